// The catalogue window: lists, paging, sorting, the search for repeats, the category
// panel, the goods card from the catalogue and the price-tag list.
#include "goods/sprtow.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <limits>

#include "core/shared.h"
#include "goods/towar.h"
#include "goods/wwodtow.h"
#include "goods/zennik.h"
#include "tests/goods/catalogue/catalogue_fixture.h"

namespace goods::test {
namespace {

class SprTowTest : public CatalogueTest {
 protected:
  // One group, category 1 "Вино" and `n` goods in it named "Товар 1"…
  void catalogue(int n) {
    putGrup({grup(1, "Напитки")});
    putKat({kat(1, 1, "Вино")});
    std::vector<rec::Towar> rows;
    for (int i = 1; i <= n; ++i) rows.push_back(tow(i, 1, "Товар " + std::to_string(i), i));
    putTow(rows);
  }
  // The list positions shown in column 0 of the grid's data rows.
  static std::vector<std::string> shownPositions(SprTow& f) {
    std::vector<std::string> out;
    for (int r = 1; r < f.Grid.rows(); ++r) out.push_back(f.Grid.cell(r, 0));
    return out;
  }
  static std::vector<std::int32_t> codesInOrder(SprTow& f) {
    std::vector<std::int32_t> out;
    for (std::int32_t p = 1; p <= f.KolTow; ++p) out.push_back(f.SpisTow[static_cast<std::size_t>(f.IndTow[static_cast<std::size_t>(p)])].Kod);
    return out;
  }
  void open(std::function<void(SprTow&, User&)> script) {
    s.showModal<SprTow>([script](SprTow& f, User& u) {
      script(f, u);
      if (f.isShown()) u.closeBox(f);
    });
  }
};

TEST_F(SprTowTest, PagingShowsSixteenRowsAndKeepsTheLastPageFull) {
  struct Case {
    int goods;
    bool scrollShown;
    int scrollMax;
    int rows;  // grid rows incl. the header
  } cases[] = {{0, false, 1, 2}, {16, false, 1, 17}, {17, true, 2, 17}, {40, true, 25, 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goods);
    catalogue(c.goods);
    open([&](SprTow& f, User&) {
      EXPECT_EQ(f.VScroll1.visible(), c.scrollShown);
      EXPECT_EQ(f.VScroll1.max(), c.scrollMax);
      EXPECT_EQ(f.VScroll1.largeChange(), 15);
      EXPECT_EQ(f.Grid.rows(), c.rows);
      EXPECT_EQ(f.panCount.caption(), std::to_string(c.goods));
      EXPECT_EQ(f.Grid.cell(1, 0), c.goods ? "1" : "");
    });
  }
}

TEST_F(SprTowTest, OpeningTheCatalogueCreatesNoFile) {
  open([&](SprTow& f, User&) { EXPECT_EQ(f.panCount.caption(), "0"); });
  // An empty Towar6.YY made by a reader would make the year opening look done.
  for (const char* name : {"Towar6.24", "Grup.24", "Kateg.24"}) EXPECT_FALSE(fixtures::Db::exists(db.path(name))) << name;
}

TEST_F(SprTowTest, GoodsFilesThatCanBeReadButNotWrittenAreListed) {
  catalogue(5);
  // Owned by another account: this one may read them, not write them. The superuser
  // may write anything, so the catalogue is opened under an unprivileged uid then.
  for (const std::string& dir : {db.root(), db.baza(), db.app()}) ::chmod(dir.c_str(), 0755);
  for (const char* name : {"Towar6.24", "Grup.24", "Kateg.24"}) ::chmod(db.path(name).c_str(), 0444);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    std::string shown;
    s.showModal<SprTow>([&](SprTow& f, User& u) {
      shown = f.panCount.caption();
      u.closeBox(f);
    });
    ::_exit(shown == "5" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(towFile().size(), 5u);
}

// A goods file that is there and cannot be read (a folder in its place) is told by name
// when the catalogue opens, never shown as an empty list without a word; the lists of
// the other files are shown.
TEST_F(SprTowTest, AnUnreadableGoodsFileIsToldByName) {
  struct Case {
    const char* file;
    int groups, categories, goods;  // listed
  } cases[] = {{"Grup.24", 0, 1, 3}, {"Kateg.24", 1, 0, 3}, {"Towar6.24", 1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    catalogue(3);
    fixtures::Db::remove(db.path(c.file));
    fixtures::Db::makeDir(db.path(c.file));
    s.onMsgBox(ui::test::textHas("Не удается прочитать файл ") && ui::test::textHas(c.file) &&
                   ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    open([&](SprTow& f, User&) {
      EXPECT_EQ(f.gk.KolGrup, c.groups);
      EXPECT_EQ(f.gk.KolKat, c.categories);
      EXPECT_EQ(f.panCount.caption(), std::to_string(c.goods));
    });
    s.forgetScripts();
    EXPECT_EQ(s.journal().messages.size(), 1u);
    s.clearJournal();
    fixtures::Db::remove(db.path(c.file));
  }
}

TEST_F(SprTowTest, ScrollingPagesThroughListPositions) {
  catalogue(40);
  open([&](SprTow& f, User& u) {
    u.scrollTo(f.VScroll1, 2);
    EXPECT_EQ(f.Grid.cell(1, 0), "2");
    EXPECT_EQ(f.Grid.cell(16, 0), "17");
    f.VScroll1.userStep(15);  // a click in the track: the last row of the page comes first
    EXPECT_EQ(f.Grid.cell(1, 0), "17");
    // A page start beyond KolTow - 15 is lowered so that 16 rows show.
    f.PokazStr(38);
    EXPECT_EQ(f.Grid.cell(1, 0), "25");
    EXPECT_EQ(f.Grid.cell(16, 0), "40");
  });
}

TEST_F(SprTowTest, EmptyListDoubleClickDoesNothing) {
  catalogue(0);
  open([&](SprTow& f, User& u) {
    u.gridDblClick(f.Grid, 1, 1);
    EXPECT_EQ(f.TekTow, 0);
  });
}

TEST_F(SprTowTest, RowShowsTheColumnsOfTheItem) {
  putGrup({grup(1, "Напитки")});
  putKat({kat(1, 1, "Вино")});
  rec::Towar t = tow(1, 1, "*Советское", 1234.5);
  t.Nds = 18;
  t.Limit = 3;
  t.KolUpak = money(0.5);
  t.Price = true;
  t.Stel = 5;
  t.NacenWal = money(7);
  t.Otxod = 2;
  putTow({t});
  open([&](SprTow& f, User&) {
    const std::vector<std::string> want = {"1", "1", "Вино *Советское", "1 234,50", "617,25", "18", "3", "0,5",
                                           "+", "5", "0",  "0",              "7,00",     "2"};
    for (int c = 0; c < 14; ++c) EXPECT_EQ(f.Grid.cell(1, c), want[static_cast<std::size_t>(c)]) << c;
    EXPECT_EQ(f.Grid.cell(0, 6), "Ли- мит");
  });
}

TEST_F(SprTowTest, SortKeys) {
  putGrup({grup(1, "Напитки")});
  putKat({kat(1, 1, "Вино"), kat(2, 1, "Аперитив")});
  auto placed = [](std::int32_t kod, std::int16_t kat, std::string naz, std::int16_t stel, std::int16_t pol) {
    rec::Towar t = tow(kod, kat, std::move(naz));
    t.Stel = stel;
    t.Pol = pol;
    return t;
  };
  putTow({placed(1, 1, "Б", 12, 0), placed(2, 1, "А", 5, 0), placed(3, 2, "В", 105, 0), placed(4, 2, "Г", 10, 9)});
  open([&](SprTow& f, User&) {
    f.SortTow(6, false);  // " 5" < "10" (105 counts as 10) < "12"
    EXPECT_EQ(codesInOrder(f), (std::vector<std::int32_t>{2, 3, 4, 1}));
    f.SortTow(0, true);  // by code, descending: file order reversed
    EXPECT_EQ(codesInOrder(f), (std::vector<std::int32_t>{4, 3, 2, 1}));
    f.SortTow(1, false);  // category name first, then own name
    EXPECT_EQ(codesInOrder(f), (std::vector<std::int32_t>{3, 4, 2, 1}));
  });
}

TEST_F(SprTowTest, SortPanelStartsFromThePage) {
  catalogue(20);
  open([&](SprTow& f, User& u) {
    u.click(f.cmdSort);
    EXPECT_TRUE(f.panSort.visible());
    u.click(f.optSort[2]);
    u.click(f.chkSort);
    u.click(f.cmdSortNac);
    EXPECT_FALSE(f.panSort.visible());
    EXPECT_EQ(f.VidSort, 2);
    EXPECT_EQ(f.Grid.cell(1, 1), "20");  // dearest first
  });
}

TEST_F(SprTowTest, RepeatSearchFindsOnlyEqualNamesOfOneCategory) {
  putGrup({grup(1, "Напитки")});
  putKat({kat(1, 1, "Вино"), kat(2, 1, "Сок")});
  std::vector<rec::Towar> rows;
  for (int i = 1; i <= 20; ++i) rows.push_back(tow(i, 1, "Товар " + std::to_string(i)));
  rows[4].Naz = "Яблочный";  // 5 and 6: same name, other category
  rows[5] = tow(6, 2, "Яблочный");
  rows[9].Naz = "Груша";  // 10 and 11: case differs
  rows[10].Naz = "груша";
  rows[14].Naz = "Слива";  // 15 and 16: a pair
  rows[15].Naz = "Слива";
  putTow(rows);
  open([&](SprTow& f, User& u) {
    u.click(f.cmdFind);
    EXPECT_EQ(f.VScroll1.value(), 5);  // the last page start: the pair 15/16 shows on it
    EXPECT_EQ(f.Grid.cell(11, 1), "15");
    u.click(f.cmdFind);  // the page is held at the end: the same pair again
    EXPECT_EQ(f.VScroll1.value(), 5);
  });
}

TEST_F(SprTowTest, ShortOrCorruptGoodsFileListsWhatItCan) {
  putGrup({grup(1, "Напитки")});
  putKat({kat(1, 1, "Вино")});
  rec::Towar lost = tow(2, 999, "Без категории");
  std::string bytes(250, '\0');
  tow(1, 1, "Целый").encode(reinterpret_cast<std::uint8_t*>(bytes.data()));
  lost.encode(reinterpret_cast<std::uint8_t*>(bytes.data()) + 100);
  fixtures::Db::writeBytes(db.path("Towar6.24"), bytes);
  open([&](SprTow& f, User&) {
    EXPECT_EQ(f.KolTow, 2);
    EXPECT_EQ(f.Grid.cell(1, 2), "Вино Целый");
    EXPECT_EQ(f.Grid.cell(2, 2), "");
    EXPECT_GT(s.journal().beeps, 0);
  });
}

TEST_F(SprTowTest, ByNameItemsWithoutCategoryGetAnEmptyKey) {
  putGrup({grup(1, "Напитки")});
  putKat({kat(1, 1, "Вино")});
  // 1 and 2 name no category: both keys are empty, so neither their own names nor
  // anything else reorders them, and they come before the named items.
  putTow({tow(1, 998, "Яблоко"), tow(2, 999, "Абрикос"), tow(3, 1, "Белое")});
  open([&](SprTow& f, User&) {
    const int before = s.journal().beeps;
    f.SortTow(1, false);
    EXPECT_EQ(codesInOrder(f), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(s.journal().beeps - before, 2);
  });
}

// The sort by name leaves the goods where the Shell sort of their printed names by
// character codes leaves them, equal names included: letter case, Latin and Cyrillic,
// Ё, names that differ only in blanks, and items whose category names no entry.
TEST_F(SprTowTest, ByNameOrderIsTheShellSortOfThePrintedNames) {
  putGrup({grup(1, "Напитки")});
  putKat({kat(1, 1, "Вино"), kat(2, 1, "вино"), kat(3, 1, "Wine"), kat(4, 1, "  Ёлки "), kat(5, 1, "Елки")});
  const std::vector<std::string> pieces = {"Чай", "чай", "ЧАЙ", "Ёж", "ёж", "Еж", "tea", "Tea", " ", "  ",
                                           "-",   "1",   "10",  "№",  "«",  "я",  "Я",   "z",   "€"};
  std::vector<rec::Towar> rows;
  std::uint32_t seed = 3;
  const auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (std::int32_t i = 1; i <= 600; ++i) {
    std::string naz;
    for (std::uint32_t k = 0, n = 1 + next(3); k < n; ++k) naz += pieces[next(static_cast<std::uint32_t>(pieces.size()))];
    const std::uint32_t kat = next(7);  // 6: a category that names no entry
    rows.push_back(tow(i, static_cast<std::int16_t>(kat == 6 ? 999 : kat + 1), naz));
  }
  putTow(rows);
  open([&](SprTow& f, User& u) {
    for (const bool down : {false, true}) {
      SCOPED_TRACE(down ? "descending" : "ascending");
      // The order the printed names as texts are given by the sort of any key.
      std::vector<core::SortKey> keys(static_cast<std::size_t>(f.KolTow) + 1, core::SortKey{0.0});
      std::vector<std::int32_t> want(keys.size(), 0);
      for (std::int32_t p = 1; p <= f.KolTow; ++p) {
        const rec::Towar& t = f.SpisTow[static_cast<std::size_t>(p)];
        const rec::TowKat* k = f.gk.kat(t.Kat);
        keys[static_cast<std::size_t>(p)] = k ? printedName(k->Naz, t.Naz) : std::string();
        want[static_cast<std::size_t>(p)] = p;
      }
      if (down)
        core::SortVarDown(keys, f.KolTow, want);
      else
        core::SortVarUp(keys, f.KolTow, want);
      u.click(f.cmdSort);
      u.click(f.optSort[1]);
      if (f.chkSort.checked() != down) u.click(f.chkSort);
      u.click(f.cmdSortNac);
      EXPECT_EQ(f.IndTow, want);
    }
  });
}

TEST_F(SprTowTest, GroupAndCategoryClicksFilterAndEnableButtons) {
  putGrup({grup(1, "Напитки"), grup(2, "Еда")});
  putKat({kat(1, 1, "Вино"), kat(2, 2, "Хлеб"), kat(3, 1, "*Старое")});
  putTow({tow(1, 1, "А"), tow(2, 2, "Б"), tow(3, 3, "В")});
  open([&](SprTow& f, User& u) {
    EXPECT_EQ(f.KolTow, 3);
    EXPECT_FALSE(f.cmdWwodTow.enabled());
    EXPECT_FALSE(f.cmdRedGru.enabled());
    u.select(f.cboGrup, base::padRight("Напитки", 22));
    EXPECT_EQ(f.TekGrup, 1);
    EXPECT_TRUE(f.cmdWwodKat.enabled());
    EXPECT_EQ(f.cboKat.listCount(), 3);
    EXPECT_EQ(f.KolTow, 2);
    u.select(f.cboKat, base::padRight("*Старое", 18));
    EXPECT_FALSE(f.cmdWwodTow.enabled());  // a deleted category takes no new goods
    EXPECT_TRUE(f.cmdRedKat.enabled());
    u.select(f.cboKat, base::padRight("Вино", 18));
    EXPECT_TRUE(f.cmdWwodTow.enabled());
    EXPECT_EQ(f.Grid.cell(1, 2), "А");
  });
}

TEST_F(SprTowTest, CategoryPanelWritesTheCategoryItWasOpenedFor) {
  putGrup({grup(1, "Напитки")});
  putKat({kat(1, 1, "Вино"), kat(2, 1, "Сок")});
  open([&](SprTow& f, User& u) {
    u.select(f.cboGrup, base::padRight("Напитки", 22));
    u.select(f.cboKat, base::padRight("Вино", 18));
    u.click(f.cmdRedKat);
    EXPECT_EQ(f.txtRedKat.text(), "Вино");
    u.select(f.cboKat, base::padRight("Сок", 18));  // the lists stay usable
    f.txtRedKat.setText("Вино красное");
    u.click(f.Command1);
    EXPECT_FALSE(f.panRedKat.visible());
  });
  const auto cats = katFile();
  EXPECT_EQ(cats[0].Naz, "Вино красное");
  EXPECT_EQ(cats[1].Naz, "Сок");
}

// Esc closes the panel in front as its "Отказаться" does, and with no panel open the
// window.
TEST_F(SprTowTest, EscClosesThePanelInFrontThenTheWindow) {
  catalogue(5);
  putKat({kat(1, 1, "Вино")});
  bool closedByEsc = false;
  open([&](SprTow& f, User& u) {
    // The sort panel: closed without sorting.
    u.click(f.cmdSort);
    ASSERT_TRUE(f.panSort.visible());
    u.key(f.optSort[2], ui::Key::Escape);
    EXPECT_FALSE(f.panSort.visible());
    EXPECT_EQ(f.VidSort, 0);
    // The category panel: closed without saving.
    u.select(f.cboGrup, base::padRight("Напитки", 22));
    u.select(f.cboKat, base::padRight("Вино", 18));
    u.click(f.cmdRedKat);
    ASSERT_TRUE(f.panRedKat.visible());
    u.type(f.txtRedKat, "x");
    u.key(f.txtRedKat, ui::Key::Escape);
    EXPECT_FALSE(f.panRedKat.visible());
    // The price-tag list: the mode ends, the list is dropped.
    u.click(f.cmdZen);
    u.gridDblClick(f.Grid, 1, 1);
    ASSERT_EQ(f.labKolZ.caption(), "1");
    u.key(f.listTowZenn, ui::Key::Escape);
    EXPECT_FALSE(f.panSpisok.visible());
    EXPECT_EQ(f.RegZen, 0);
    EXPECT_TRUE(f.isLoaded());
    // No panel open: the window closes.
    u.key(f.Grid, ui::Key::Escape);
    closedByEsc = !f.isLoaded();
  });
  EXPECT_TRUE(closedByEsc);
  EXPECT_EQ(katFile()[0].Naz, "Вино");
}

TEST_F(SprTowTest, MovingACategoryToAnotherGroupTakesItOffTheList) {
  putGrup({grup(1, "Напитки"), grup(2, "Еда")});
  putKat({kat(1, 1, "Вино"), kat(2, 1, "Сок")});
  open([&](SprTow& f, User& u) {
    u.select(f.cboGrup, base::padRight("Напитки", 22));
    u.select(f.cboKat, base::padRight("Сок", 18));
    u.click(f.cmdRedKat);
    u.select(f.cboKatRedGrup, base::padRight("Еда", 22));
    u.click(f.Command1);
    EXPECT_EQ(f.cboKat.listCount(), 2);  // "Вино" and the entry for all
    EXPECT_EQ(f.TekKat, 0);
  });
  EXPECT_EQ(katFile()[1].Grup, 2);
}

TEST_F(SprTowTest, NewGroupAndCategoryFromTheWindow) {
  open([&](SprTow& f, User& u) {
    answerWwod("Напитки");
    u.click(f.cmdNewGru);
    EXPECT_EQ(f.TekGrup, 1);
    EXPECT_EQ(f.panScGrup.caption(), "1");
    EXPECT_EQ(f.panScKat.caption(), "0");
    answerWwod("Вино");
    u.click(f.cmdWwodKat);
    EXPECT_EQ(f.TekKat, 1);
    EXPECT_TRUE(f.cmdWwodTow.enabled());
    EXPECT_TRUE(f.cmdWwodTow.hasFocus());
    // The category counter follows each category added.
    EXPECT_EQ(f.panScKat.caption(), "1");
    answerWwod("Пиво");
    u.click(f.cmdWwodKat);
    EXPECT_EQ(f.panScKat.caption(), "2");
  });
  EXPECT_EQ(grupFile().size(), 1u);
  EXPECT_EQ(katFile().size(), 2u);
}

TEST_F(SprTowTest, NewItemThroughTheCardRebuildsTheList) {
  catalogue(2);
  open([&](SprTow& f, User& u) {
    u.select(f.cboGrup, base::padRight("Напитки", 22));
    u.select(f.cboKat, base::padRight("Вино", 18));
    s.onModal<WwodTow>([](WwodTow& c, User& cu) {
      EXPECT_EQ(c.caption(), "Ввод нового товара");  // the caption says what the card does
      cu.type(c.txtWwodNaz, "Новое");
      cu.click(c.cmdZapTow);
    });
    u.click(f.cmdWwodTow);
    EXPECT_EQ(f.KolTow, 3);
    EXPECT_EQ(f.Grid.cell(3, 2), "Новое");
  });
  EXPECT_EQ(towFile().size(), 3u);
}

TEST_F(SprTowTest, EditThroughTheCardRepaintsTheRowInPlace) {
  catalogue(3);
  open([&](SprTow& f, User& u) {
    s.onModal<WwodTow>([](WwodTow& c, User& cu) {
      EXPECT_EQ(c.caption(), "Редактирование товара");
      cu.type(c.txtZenTow, "99");
      cu.click(c.cmdZapTow);
    });
    u.gridDblClick(f.Grid, 2, 1);
    EXPECT_EQ(f.Grid.cell(2, 3), "99,00");
    EXPECT_EQ(f.Grid.cell(2, 0), "2");
    s.onModal<WwodTow>([](WwodTow& c, User& cu) { cu.click(c.cmdOtkazNewTow); });
    u.gridDblClick(f.Grid, 1, 1);
    EXPECT_EQ(f.Grid.cell(1, 3), "1,00");
  });
  EXPECT_EQ(towFile()[1].ZenOtp, money(99));
}

TEST_F(SprTowTest, PriceTagsAddRemoveAndCancel) {
  catalogue(5);
  open([&](SprTow& f, User& u) {
    u.click(f.cmdZen);
    EXPECT_TRUE(f.panSpisok.visible());
    EXPECT_EQ(f.labKolZ.caption(), "0");
    for (int r : {1, 2, 3}) u.gridDblClick(f.Grid, r, 1);
    auto& list = core::g().SpisZen;
    ASSERT_EQ(list.size(), 4u);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)].Nom, i);
    EXPECT_EQ(list[1].Predpr, "Магазин №1");
    EXPECT_EQ(list[1].Kat, "Вино");
    EXPECT_EQ(list[1].Naz, "Товар 1");
    EXPECT_EQ(list[1].Zena, "1,00");
    EXPECT_EQ(list[1].KodTow, "Код товара 1");
    EXPECT_EQ(f.listTowZenn.listIndex(), 2);
    EXPECT_EQ(f.labKolZ.caption(), "3");
    // A list with lines can be printed and its settings opened.
    EXPECT_TRUE(f.cmdPrintZen.enabled());
    EXPECT_TRUE(f.cmdNastrZen.enabled());

    u.select(f.listTowZenn, 1);
    u.dblClick(f.listTowZenn);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].Nom, 3);
    EXPECT_EQ(f.listTowZenn.list(1), "Вино Товар 3");
    EXPECT_EQ(ParamZen(f.listTowZenn.listIndex()), std::to_string(f.listTowZenn.listIndex() + 1));

    // Two more tags: numbered by the list's length when made (3 and 4). Lines 1 and 3 go.
    for (int r : {4, 5}) u.gridDblClick(f.Grid, r, 1);
    u.select(f.listTowZenn, 0);
    u.select(f.listTowZenn, 2, ui::ShiftMask::Ctrl);
    u.key(f.listTowZenn, ui::Key::Delete);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].Nom, 3);
    EXPECT_EQ(list[1].Naz, "Товар 3");
    EXPECT_EQ(list[2].Nom, 4);
    EXPECT_EQ(list[2].Naz, "Товар 5");
    EXPECT_EQ(f.labKolZ.caption(), "2");

    u.click(f.cmdOtkazPrintZen);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_FALSE(f.panSpisok.visible());
    EXPECT_EQ(f.RegZen, 0);
  });
  EXPECT_EQ(ParamZen(-1), "0");
}

// A goods item that cannot be reckoned with is listed without its prices and pack
// quantity, named once while the catalogue is open, and gets no price tag.
TEST_F(SprTowTest, ADamagedItemShowsNoFiguresAndGetsNoTag) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  catalogue(2);
  std::vector<rec::Towar> rows = towFile();
  rows[1].ZenPrix = rec::Cy::fromTicks(kMin);
  putTow(rows);
  const std::string bytes = fixtures::Db::readBytes(db.path("Towar6.24"));
  const std::string named = "Не удается вычислить числа записи файла " + db.path("Towar6.24") +
                            ": товар № 2 «Товар 2» — в ней отрицательное число там, где его не может быть, запись "
                            "повреждена.";
  s.onMsgBox(textHas(named + " Она показана в списке без цен и количества в упаковке."), ui::MsgResult::Ok);
  open([&](SprTow& f, User& u) {
    EXPECT_EQ(f.Grid.cell(1, 3), "1,00");
    EXPECT_EQ(f.Grid.cell(1, 4), "0,50");
    for (const int col : {3, 4, 7}) EXPECT_EQ(f.Grid.cell(2, col), "") << col;
    EXPECT_EQ(f.Grid.cell(2, 2), "Вино Товар 2");
    // Listed again for another category: not named again.
    u.select(f.cboKat, 0);
    u.select(f.cboKat, 1);
    u.click(f.cmdZen);
    s.onMsgBox(ui::test::textIs(named + " Ценник не выписан.") && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
    u.gridDblClick(f.Grid, 2, 1);
    u.gridDblClick(f.Grid, 1, 1);
    ASSERT_EQ(core::g().SpisZen.size(), 2u);
    EXPECT_EQ(core::g().SpisZen[1].Naz, "Товар 1");
    u.click(f.cmdOtkazPrintZen);
  });
  EXPECT_EQ(s.journal().messages.size(), 2u);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("Towar6.24")), bytes);
}

TEST_F(SprTowTest, Help) {
  catalogue(1);
  open([&](SprTow& f, User& u) {
    s.onMsgBox(ui::test::titleIs("Помощь") && textHas("двойной щелчок на нужной строке"), ui::MsgResult::Ok);
    u.click(f.cmdHelp);
  });
}

// Opening the catalogue writes nothing to the unit dictionary, missing or empty, and takes
// no lock for it (another workstation holds it, and no question comes).
TEST_F(SprTowTest, OpeningWritesNoUnit) {
  catalogue(1);
  fs::ExclusiveLock holder;
  ASSERT_EQ(holder.tryLock(db.path("basa.out")), 0);
  open([](SprTow& f, User&) { EXPECT_EQ(f.panCount.caption(), "1"); });
  EXPECT_FALSE(fixtures::Db::exists(db.path("EdIzm.dat")));
  fixtures::Db::writeBytes(db.path("EdIzm.dat"), "");
  open([](SprTow& f, User&) { EXPECT_EQ(f.panCount.caption(), "1"); });
  EXPECT_EQ(fixtures::Db::readBytes(db.path("EdIzm.dat")), "");
}

}  // namespace
}  // namespace goods::test

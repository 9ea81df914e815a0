// The sales archive of a month opened from the hub: the selection and its filters, the
// cells and totals, paging, the sorts, the printed list and a month of an earlier year.
#include <functional>
#include <limits>

#include "analysis/frm_arhiv.h"
#include "core/damaged.h"
#include "core/files.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/ui/input.h"
#include "printing/preview/f_prn_lst.h"
#include "tests/analysis/analysis_fixture.h"

namespace analysis::test {
namespace {

using Row = std::vector<std::string>;

rec::ArhProd arh(float nomDok, std::int16_t skl, std::int32_t tow, std::int16_t post, double dataPrix, double dataOtp,
                 double kol, double zen, double zenOtp, double sumOtp, double nacen) {
  rec::ArhProd a;
  a.NomDok = nomDok;
  a.Skl = skl;
  a.Tow = tow;
  a.Post = post;
  a.DataPrix = dataPrix;
  a.DataOtp = dataOtp;
  a.KolPrix = money(kol);
  a.ZenPrix = a.ZenPrix2 = money(zen);
  a.ZenOtp = money(zenOtp);
  a.SumOtp = money(sumOtp);
  a.NacenReal = money(nacen);
  return a;
}

double d(int day, int month) { return base::dateSerial(2005, month, day); }

std::string dots(std::string s, std::size_t w = 35) {
  while (base::charCount(s) < w) s += '.';
  return s;
}
std::string dashes(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "—";
  return s;
}

class ArhivTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    registerReportWindows();
    db.put<rec::TowGrup>("\\Grup.05", {grup(1, "Бакалея"), grup(2, "Напитки")});
    db.put<rec::TowKat>("\\Kateg.05", {kat(1, 1, "Крупа"), kat(2, 2, "Соки")});
    db.put<rec::Towar>("\\Towar6.05", {towar(1, 1, "Гречка"), towar(2, 2, "Сок"), towar(3, 9, "Мука"),
                                       towar(4, 1, std::string(40, 'W'))});
    db.put<rec::Kontragent>("\\Post2.05", {card(1, "Ясень"), card(2, "Альфа"), card(3, "Бета")});
  }

  // Five rows: a batch sold on its receipt date; one without sales; one of goods 99
  // without receipt date from production; one whose category has no record and whose
  // supplier has no card; one more of Гречка.
  void fiveRows() {
    db.put<rec::ArhProd>("\\032005\\Skl2.Arh",
                         {arh(1, 1, 1, 1, d(1, 3), d(1, 3), 10, 2.5, 4, 40, 15),
                          arh(2, 2, 2, 2, d(1, 2), d(10, 3), 5, 3, 5, 0, 0),
                          arh(3, 1, 99, 0, 0, d(5, 3), 1, 1, 3, 2, 1),
                          arh(4, 1, 3, 9, d(1, 3), d(3, 3), 3, 0.3333, 2, 3, 0.99),
                          arh(5, 1, 1, 3, d(1, 3), d(2, 3), 7, 1, 2, 10, 3)});
  }

  void manyRows(int n) {
    std::vector<rec::ArhProd> v;
    for (int k = 1; k <= n; ++k) v.push_back(arh(static_cast<float>(k), 1, 1, 1, d(1, 3), d(2, 3), k, 1, 2, 2, 1));
    db.put<rec::ArhProd>("\\032005\\Skl2.Arh", v);
  }

  void withArhiv(const std::function<void(FrmArhiv&, User&)>& script, const std::function<void(Prosm4&)>& setup = {}) {
    Prosm4& h = open();
    if (setup) setup(h);
    bool shown = false;
    s.onModal<FrmArhiv>([&](FrmArhiv& f, User& fu) {
      shown = true;
      script(f, fu);
      fu.menu(f.mnuEnd);
    });
    u.click(h.Label4[1]);
    u.click(h.cmdArh);
    EXPECT_TRUE(shown);
    ui::unload<Prosm4>();
  }

  static Row row(const FrmArhiv& f, int r) {
    Row v;
    for (int c = 0; c < 18; ++c) v.push_back(f.Grid.cell(r, c));
    return v;
  }
  static Row column(const FrmArhiv& f, int c, int rows) {
    Row v;
    for (int r = 1; r <= rows; ++r) v.push_back(f.Grid.cell(r, c));
    return v;
  }

  std::vector<std::string> print(FrmArhiv& f, User& fu) {
    std::vector<std::string> lines;
    std::string kind;
    s.onModal<printing::FPrnLst>([&](printing::FPrnLst& p, User& pu) {
      lines = items(p.List1);
      kind = p.List1.tag;
      pu.closeBox(p);
    });
    fu.menu(f.mnuPrint);
    EXPECT_EQ(kind, "40");
    return lines;
  }
};

TEST_F(ArhivTest, CellsAndTotals) {
  fiveRows();
  const auto before = bazaFiles();
  withArhiv([&](FrmArhiv& f, User&) {
    EXPECT_EQ(f.caption(), "АРХИВ ПРОДАЖ за 03-2005");
    ASSERT_EQ(f.Grid.rows(), 7);
    Row r1 = row(f, 1);
    r1[4] = base::trim(r1[4]);
    EXPECT_EQ(r1, (Row{"1", " Г", "Крупа Гречка", "01-03-2005", "Ясень", "1", "1", "10", "2.5", "25", "1", "10.0",
                       "01-03-2005", "40", "15.00", "60", "1", "4"}));
    // No sales: an empty percent.
    EXPECT_EQ(row(f, 2)[15], "");
    EXPECT_EQ(row(f, 2)[10], "38");
    // No receipt date: empty period and units a day; goods 99: empty name.
    const Row r3 = row(f, 3);
    EXPECT_EQ((Row{r3[2], base::trim(r3[4]), r3[10], r3[11], r3[15]}), (Row{" ", "Производство", "", "", "100"}));
    // A category and a supplier without a record: empty cells; 0.3333 × 3 rounded to 1.
    const Row r4 = row(f, 4);
    EXPECT_EQ((Row{r4[2], r4[4], r4[9], r4[10]}), (Row{" Мука", "", "1", "3"}));
    // Totals of the rounded purchase values: 25 + 15 + 1 + 1 + 7; percent
    // (15 + 1 + 0.99 + 3) / 49 → 41.
    const Row t = row(f, 6);
    EXPECT_EQ((Row{t[2], t[9], t[13], t[14], t[15]}), (Row{" ВСЕГО: 5", "49.00", "55.00", "19.99", "41.00"}));
    EXPECT_FALSE(f.VScroll1.visible());
  });
  EXPECT_EQ(bazaFiles(), before);
}

// A row that cannot be reckoned with (a figure at an end of the money range its
// declaration refuses, a purchase value beyond it, or a negative figure where it may only
// be zero or more) is left out of the list and the totals, and named once when the
// archive opens.
TEST_F(ArhivTest, ARowThatCannotBeReckonedWithIsLeftOutAndNamed) {
  constexpr std::int64_t kBottom = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* name;
    std::function<void(rec::ArhProd&)> damage;
    bool negative;
  };
  const Case cases[] = {
      {"purchase value beyond the range",
       [](rec::ArhProd& a) {
         a.ZenPrix2 = money(100000000);
         a.KolPrix = money(10000000);
       },
       false},
      {"quantity of -5.00", [](rec::ArhProd& a) { a.KolPrix = money(-5); }, true},
      {"price at the bottom", [](rec::ArhProd& a) { a.ZenPrix2 = rec::Cy::fromTicks(kBottom); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fiveRows();
    std::vector<rec::ArhProd> rows = db.get<rec::ArhProd>("\\032005\\Skl2.Arh");
    rows[1].Part = 17;
    c.damage(rows[1]);
    db.put<rec::ArhProd>("\\032005\\Skl2.Arh", rows);
    s.clearJournal();
    s.onMsgBox(ui::test::textIs("Не удается вычислить числа записи файла " + core::arhFile(db.path("032005")) +
                                ": запись № 2 (партия 17)" +
                                (c.negative ? " — в ней отрицательное число там, где его не может быть, "
                                            : " — они выходят за допустимые пределы, ") +
                                "запись повреждена. Она не показана в списке и не вошла в итоги: итоги неполные.") &&
                   ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    withArhiv([&](FrmArhiv& f, User& fu) {
      EXPECT_EQ(column(f, 6, 4), (Row{"1", "3", "4", "5"}));
      const Row t = row(f, 5);
      EXPECT_EQ((Row{t[2], t[9], t[13], t[14], t[15]}), (Row{" ВСЕГО: 4", "34.00", "55.00", "19.99", "59.00"}));
      fu.menu(f.mnuSort[5]);  // sorted: not named again
    });
    EXPECT_EQ(s.journal().messages.size(), 1u);
  }
}

// A sales sum at the top of the range reads sound (its declaration admits it): the row
// is listed and named nowhere; only the sales total it takes out of the range is not
// shown, and the other totals and the percent are.
TEST_F(ArhivTest, ASoundRowWhoseSalesSumTheTotalCannotHoldIsListed) {
  fiveRows();
  std::vector<rec::ArhProd> rows = db.get<rec::ArhProd>("\\032005\\Skl2.Arh");
  rows[1].SumOtp = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
  db.put<rec::ArhProd>("\\032005\\Skl2.Arh", rows);
  s.clearJournal();
  withArhiv([&](FrmArhiv& f, User&) {
    const Row t = row(f, 6);
    EXPECT_EQ((Row{t[2], t[9], t[13], t[14], t[15]}),
              (Row{" ВСЕГО: 5", "49.00", std::string(core::kTotalBeyondRange), "19.99", "41.00"}));
  });
  EXPECT_TRUE(s.journal().messages.empty());
}

TEST_F(ArhivTest, NoSalesLeavesTheTotalPercentEmpty) {
  fiveRows();
  withArhiv(
      [&](FrmArhiv& f, User&) {
        ASSERT_EQ(f.Grid.rows(), 3);
        EXPECT_EQ(f.Grid.cell(1, 6), "2");
        EXPECT_EQ(f.Grid.cell(2, 2), " ВСЕГО: 1");
        EXPECT_EQ(f.Grid.cell(2, 15), "");
      },
      [&](Prosm4& h) {
        u.spinUp(h.Spin5);
        u.spinUp(h.Spin5);
      });
}

TEST_F(ArhivTest, Filters) {
  fiveRows();
  struct Case {
    const char* name;
    ArhivFilter f;
    std::vector<float> noms;
  };
  const std::vector<Case> cases = {
      {"none", {}, {1, 2, 3, 4, 5}},
      {"warehouse 2", {2, 0, 0, 0}, {2}},
      {"supplier Ясень", {0, 0, 0, 1}, {1}},
      {"group Бакалея: lookups that fail are left out", {0, 1, 0, 0}, {1, 5}},
      {"category Соки", {0, 0, 2, 0}, {2}},
      {"category 9 of goods 3", {0, 0, 9, 0}, {4}},
      {"warehouse 1 and group Напитки", {1, 2, 0, 0}, {}},
  };
  const std::string baza = core::g().PathBaza;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ArhivData data = ArhivData::load(fs::join(baza, "\\032005"), c.f);
    std::vector<float> noms;
    for (std::size_t i = 1; i < data.SpisArh.size(); ++i) noms.push_back(data.SpisArh[i].NomDok);
    EXPECT_EQ(noms, c.noms);
  }
  // The hub's group as the window reads it.
  withArhiv([&](FrmArhiv& f, User&) { EXPECT_EQ(column(f, 6, 3), (Row{"1", "5", ""})); },
            [&](Prosm4& h) { u.select(h.cboGrup, base::fitWidth("Бакалея", 22)); });
}

TEST_F(ArhivTest, Paging) {
  struct Case {
    int n;
    bool visible;
    int max;
    int gridRows;
  };
  for (const Case& c : std::vector<Case>{{0, false, 1, 3}, {16, false, 1, 18}, {17, true, 2, 18}, {40, true, 25, 18}}) {
    SCOPED_TRACE(c.n);
    manyRows(c.n);
    withArhiv([&](FrmArhiv& f, User& fu) {
      EXPECT_EQ(f.VScroll1.visible(), c.visible);
      EXPECT_EQ(f.VScroll1.max(), c.max);
      EXPECT_EQ(f.Grid.rows(), c.gridRows);
      if (c.n == 0) {
        EXPECT_EQ(row(f, 1), Row(18, ""));
        EXPECT_EQ(row(f, 2), Row(18, ""));  // no totals
        EXPECT_EQ(print(f, fu), (std::vector<std::string>{std::string(32, ' ') + "АРХИВ ПРОДАЖ за 03-2005",
                                                          dashes(73),
                                                          base::padRight("       НАИМЕНОВАНИЕ ТОВАРА", 42) +
                                                              "КОЛ-ВО ЦЕНА_ПОК. ЦЕНА_ОТП.",
                                                          dashes(73), dashes(73)}));
      }
      if (c.n == 16) {
        EXPECT_EQ(f.Grid.cell(17, 2), " ВСЕГО: 16");
      }
      if (c.n != 40) return;
      EXPECT_EQ(f.Grid.cell(16, 0), "16");
      // Dragging shows the row number; releasing hides it and shows the page.
      ui::input::dragThumb(f.VScroll1, 25);
      EXPECT_TRUE(f.panKurs.visible());
      EXPECT_EQ(f.panKurs.caption(), "Строка:25");
      ui::input::releaseThumb(f.VScroll1);
      EXPECT_FALSE(f.panKurs.visible());
      EXPECT_EQ(f.Grid.cell(1, 0), "25");
      EXPECT_EQ(f.Grid.cell(16, 0), "40");
      EXPECT_EQ(f.Grid.cell(17, 2), " ВСЕГО: 40");
      // A sort keeps the scroll value and shows page 1.
      fu.scrollTo(f.VScroll1, 10);
      fu.menu(f.mnuSort[5]);
      EXPECT_EQ(f.VScroll1.value(), 10);
      EXPECT_EQ(f.Grid.cell(1, 0), "1");
    });
  }
}

TEST_F(ArhivTest, Sorts) {
  fiveRows();
  struct Case {
    int i;
    Row noms;
  };
  const std::vector<Case> cases = {
      {3, {"4", "2", "5", "3", "1"}},  // "", Альфа, Бета, Производство, Ясень
      {4, {"3", "2", "4", "5", "1"}},  // the longest selling period first
      {5, {"3", "4", "2", "5", "1"}},  // quantity
      {9, {"2", "3", "4", "5", "1"}},  // sales sum
      {0, {"1", "2", "3", "4", "5"}},
  };
  withArhiv([&](FrmArhiv& f, User& fu) {
    EXPECT_TRUE(f.mnuSort[0].checked());
    EXPECT_EQ(f.Grid.colWidth(1), 1);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.i);
      fu.menu(f.mnuSort[c.i]);
      EXPECT_EQ(column(f, 6, 5), c.noms);
      for (int k = 0; k < 11; ++k) EXPECT_EQ(f.mnuSort[k].checked(), k == c.i);
    }
    // By name: the letter only where it changes (the two Гречка rows in either order).
    fu.menu(f.mnuSort[1]);
    EXPECT_EQ(f.Grid.colWidth(1), 300);
    EXPECT_EQ(column(f, 1, 5), (Row{" ", " Г", "", " М", " С"}));
    EXPECT_EQ(column(f, 2, 5), (Row{" ", "Крупа Гречка", "Крупа Гречка", " Мука", "Соки Сок"}));
    // The ticked item does nothing.
    f.Grid.setCell(1, 2, "отметка");
    fu.menu(f.mnuSort[1]);
    EXPECT_EQ(f.Grid.cell(1, 2), "отметка");
  });
}

TEST_F(ArhivTest, PrintKeepsArchiveOrder) {
  db.put<rec::ArhProd>("\\032005\\Skl2.Arh", {arh(1, 1, 2, 1, d(1, 3), d(1, 3), 1234.5, 2.5, 4, 40, 15),
                                              arh(2, 1, 4, 1, d(1, 3), d(2, 3), 2, 1.125, 2, 3, 1)});
  const std::string head = base::padRight("       НАИМЕНОВАНИЕ ТОВАРА", 42) + "КОЛ-ВО ЦЕНА_ПОК. ЦЕНА_ОТП.";
  const std::string l1 = dots("Сок") + " " + "    1 234.50" + "       2.5" + "        4.";
  // 40 letters without a blank: cut hard at 35.
  const std::string l2a = std::string(35, 'W');
  const std::string l2b = dots(std::string(5, 'W')) + " " + "        2.00" + "     1.125" + "        2.";
  withArhiv(
      [&](FrmArhiv& f, User& fu) {
        fu.menu(f.mnuSort[9]);  // sales sum: row 2 first on the screen
        EXPECT_EQ(f.Grid.cell(1, 6), "2");
        EXPECT_EQ(print(f, fu), (std::vector<std::string>{std::string(32, ' ') + "АРХИВ ПРОДАЖ за 03-2005",
                                                          "Поставщик: " + f.data.SpisPost[1].NazKr,
                                                          dashes(73), head, dashes(73), l1, l2a, l2b, dashes(73)}));
      },
      [&](Prosm4& h) { u.select(h.cboPost, base::fitWidth("Ясень", 35)); });
  // Without a supplier filter there is no supplier line; the heading's labels end over
  // the values (columns 48, 58, 68).
  withArhiv([&](FrmArhiv& f, User& fu) {
    const std::vector<std::string> lines = print(f, fu);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], dashes(73));
    EXPECT_EQ(base::charCount(lines[2]), base::charCount(l1));
    EXPECT_EQ(lines[2].substr(lines[2].size() - std::string(" ЦЕНА_ОТП.").size()), " ЦЕНА_ОТП.");
  });
}

// The printed list says which rows it left out, and a figure wider than its column is
// cut and marked, not cut into a smaller one.
TEST_F(ArhivTest, PrintNamesTheRowsLeftOutAndCutsNoFigureShort) {
  std::vector<rec::ArhProd> rows = {arh(1, 1, 2, 1, d(1, 3), d(1, 3), 1234567890, 0.01, 4, 40, 15),
                                    arh(2, 1, 1, 1, d(1, 3), d(2, 3), 2, 1, 2, 3, 1)};
  rows[1].Part = 17;
  rows[1].KolPrix = money(-5);
  db.put<rec::ArhProd>("\\032005\\Skl2.Arh", rows);
  s.onMsgBox(ui::test::textHas("запись № 2 (партия 17)"), ui::MsgResult::Ok);
  withArhiv([&](FrmArhiv& f, User& fu) {
    const std::vector<std::string> lines = print(f, fu);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], dots("Сок") + " " + "  1 234 567…" + "      0.01" + "        4.");
    EXPECT_EQ(lines[5], dashes(73));
    EXPECT_EQ(lines[6], "Список неполный: в него не вошла запись № 2 (партия 17) — ее числа повреждены.");
  });
}

TEST_F(ArhivTest, EarlierYearTakesItsOwnNames) {
  db.put<rec::TowKat>("\\Kateg.04", {kat(1, 1, "Злаки")});
  db.put<rec::Towar>("\\Towar6.04", {towar(1, 1, "Пшено")});
  db.put<rec::Kontragent>("\\Post2.04", {card(1, "Старый")});
  db.put<rec::ArhProd>("\\032004\\Skl2.Arh", {arh(1, 1, 1, 1, d(1, 3) - 365, d(2, 3) - 365, 1, 1, 2, 2, 1)});
  const auto before = bazaFiles();
  withArhiv([&](FrmArhiv& f, User&) {
    EXPECT_EQ(f.caption(), "АРХИВ ПРОДАЖ за 03-2004");
    EXPECT_EQ(f.Grid.cell(1, 2), "Злаки Пшено");
    EXPECT_EQ(base::trim(f.Grid.cell(1, 4)), "Старый");
  }, [&](Prosm4& h) { u.spinDown(h.SpinGod); });
  EXPECT_EQ(bazaFiles(), before);
}

TEST_F(ArhivTest, MissingMonthIsEmptyAndCreatesNothing) {
  const auto before = bazaFiles();
  withArhiv([&](FrmArhiv& f, User&) {
    EXPECT_EQ(f.Grid.rows(), 3);
    EXPECT_FALSE(f.VScroll1.visible());
  });
  EXPECT_EQ(bazaFiles(), before);
}

// A file of the month that is there but cannot be read (a folder in its place) is told
// with its name and the reason; the window still shows what it could read.
TEST_F(ArhivTest, UnreadableFileIsToldAndTheRestShown) {
  struct Case {
    const char* what;
    const char* damaged;
    int rows;  // grid rows shown (header, rows, totals)
  };
  const Case cases[] = {
      {"the archive", "032005/Skl2.Arh", 3},
      {"the goods of the year", "Towar6.05", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fiveRows();
    const std::string damaged = db.path(c.damaged);
    fixtures::Db::remove(damaged);
    fixtures::Db::makeDir(damaged);
    std::vector<std::string> told;
    s.onMsgBox(ui::test::anyBox(), [&](const ui::MsgBoxRequest& r) {
      EXPECT_EQ(r.title, "Внимание!");
      told.push_back(r.text);
      return ui::MsgResult::Ok;
    });
    withArhiv([&](FrmArhiv& f, User&) { EXPECT_EQ(f.Grid.rows(), c.rows); });
    s.forgetScripts();
    EXPECT_EQ(told, std::vector<std::string>{"Не удается прочитать файл " + damaged + ": Ошибка доступа к пути или файлу"});
    fixtures::Db::remove(damaged);
    if (std::string(c.what) == "the goods of the year")
      db.put<rec::Towar>("\\Towar6.05", {towar(1, 1, "Гречка"), towar(2, 2, "Сок"), towar(3, 9, "Мука"),
                                         towar(4, 1, std::string(40, 'W'))});
  }
}

}  // namespace
}  // namespace analysis::test

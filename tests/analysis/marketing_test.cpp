// The marketing window opened from the hub: the figures of a build, the group and
// category filter, paging, sorts, searches, the goods card, the orders window, the
// printed list and the panel of a goods item's clients and suppliers.
#include "analysis/marketing.h"
#include "core/files.h"
#include "core/forms/wwod.h"
#include "goods/wwodtow.h"
#include "platform/base/text.h"
#include "platform/ui/input.h"
#include "printing/preview/f_prn_lst.h"
#include "tests/analysis/analysis_fixture.h"

namespace analysis::test {
namespace {

rec::StatTow link(std::int32_t tow, std::int16_t kontr, double kolObsh, double kolZak, double dataPosl = 0,
                  double dataZak = 0, double zenZak = 0, std::int16_t period = 0) {
  rec::StatTow s;
  s.Tow = tow;
  s.Kontr = kontr;
  s.KolObsh = money(kolObsh);
  s.KolZak = money(kolZak);
  s.DataPosl = dataPosl;
  s.DataZak = dataZak;
  s.ZenZak = money(zenZak);
  s.Period = period;
  return s;
}

using Row = std::vector<std::string>;

class MarketingTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    registerReportWindows();
    db.put<rec::TowGrup>("\\Grup.05", {grup(1, "Бакалея"), grup(2, "Напитки")});
    db.put<rec::TowKat>("\\Kateg.05", {kat(1, 1, "Крупа"), kat(2, 2, "Соки"), kat(3, 2, "Воды")});
    db.put<rec::Kontragent>("\\Post2.05", {card(1, "Ясень"), card(2, "Альфа")});
    db.put<rec::Kontragent>("\\Klient2.05", {card(1, "Клиент А"), card(2, "Клиент Б")});
  }

  // The five goods of the build: Гречка has every term of the need set.
  void buildFixture() {
    db.put<rec::Towar>("\\Towar6.05", {towar(1, 1, "Гречка", 10), towar(2, 1, "Рис", 5), towar(3, 2, "Сок", 0),
                                       towar(4, 0, "Соль", 0), towar(5, 1, "*Пшено", 0)});
    db.put<rec::StatTow>("\\Stat\\KliSta2.dat", {link(1, 1, 6, 1), link(1, 2, 0, 2), link(1, 1, 0, 0),
                                                 link(0, 0, 0, 0), link(99, 1, 5, 5)});
    db.put<rec::StatTow>("\\Stat\\PosSta2.dat", {link(1, 1, 0, 4), link(99, 1, 0, 2)});
    db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 1, 1, 4, 2), batch(2, 1, 2, 3), batch(3, 99, 1, 5)});
  }

  // `n` goods of category 1 with codes 1..n and names "Товар 01" .. .
  void manyGoods(int n) {
    std::vector<rec::Towar> t;
    for (int k = 1; k <= n; ++k) t.push_back(towar(k, 1, "Товар " + std::string(k < 10 ? "0" : "") + std::to_string(k)));
    db.put<rec::Towar>("\\Towar6.05", t);
  }

  // Opens the window from the hub (set up by `setup`) and runs `script` in it.
  void withMarketing(const std::function<void(Marketing&, User&)>& script,
                     const std::function<void(Prosm4&)>& setup = {}) {
    Prosm4& h = open();
    if (setup) setup(h);
    bool shown = false;
    s.onModal<Marketing>([&](Marketing& f, User& fu) {
      shown = true;
      script(f, fu);
      fu.menu(f.mnuEnd);
    });
    u.click(h.Label4[0]);
    u.click(h.cmdMarketing);
    EXPECT_TRUE(shown);
    ui::unload<Prosm4>();
  }

  static Row row(const Marketing& f, int r) {
    Row v;
    for (int c = 0; c < 14; ++c) v.push_back(f.Grid1.cell(r, c));
    return v;
  }
  // Column c of every grid row below the header.
  static Row column(const Marketing& f, int c) {
    Row v;
    for (int r = 1; r < f.Grid1.rows(); ++r) v.push_back(f.Grid1.cell(r, c));
    return v;
  }
  static Row names(const Marketing& f) { return column(f, 2); }
};

TEST_F(MarketingTest, BuildSumsEveryFileIntoTheRows) {
  buildFixture();
  // A torn last record of the client chain is left out.
  fixtures::Db::writeBytes(db.path("Stat/KliSta2.dat"),
                           fixtures::Db::readBytes(db.path("Stat/KliSta2.dat")) + std::string(30, '\x01'));
  const auto before = bazaFiles();
  withMarketing(
      [&](Marketing& f, User&) {
        EXPECT_EQ(f.caption(), " Маркетинг");
        ASSERT_EQ(f.Grid1.rows(), 6);
        // 10 − 7 + 2 + 3 − 4 = 4; sales 6 (0 adds nothing), client orders 1 + 2 + 0.
        EXPECT_EQ(row(f, 1), (Row{"1", "1", "Крупа Гречка", "6.", "0", "0", "0.00", "10", "7", "2", "3", "4", "4", ""}));
        EXPECT_EQ(row(f, 2), (Row{"2", "2", "Крупа Рис", "0.", "0", "0", "0.00", "5", "0", "0", "0", "0", "5", ""}));
        EXPECT_EQ(row(f, 3)[12], "");  // norm 0 without movement: neither
        EXPECT_EQ(row(f, 3)[13], "");
        EXPECT_EQ(row(f, 4)[2], " Соль");
        EXPECT_EQ(row(f, 5)[2], "Крупа *Пшено");  // deleted goods stay
        EXPECT_FALSE(f.VScroll1.visible());
        EXPECT_FALSE(f.mnuKli.enabled());  // no orders window yet
        EXPECT_FALSE(f.mnuPost.enabled());
      },
      [&](Prosm4& h) {  // the hub's warehouse does not limit the stock
        u.spinUp(h.Spin5);
        u.spinUp(h.Spin5);
      });
  // A client link, a supplier link and a batch of goods 99: one beep each.
  EXPECT_EQ(s.journal().beeps, 3);
  EXPECT_EQ(bazaFiles(), before);
}

// A batch that cannot be reckoned with adds nothing and a goods card that cannot be has
// no row: both are named once in the opening.
TEST_F(MarketingTest, ADamagedBatchOrCardIsLeftOutAndNamed) {
  buildFixture();
  // Гречка's batch of 4, 2 reserved, and Рис.
  damageBatchAndRice(
      -4, [](rec::Towar& t) { t.ZenPrix = money(-1); }, "Она не учтена в анализе ассортимента: его цифры неполные.");
  withMarketing([&](Marketing& f, User& fu) {
    ASSERT_EQ(f.Grid1.rows(), 5);
    // 10 − 3 + 0 + 3 − 4 = 6.
    EXPECT_EQ(row(f, 1), (Row{"1", "1", "Крупа Гречка", "6.", "0", "0", "0.00", "10", "3", "0", "3", "4", "6", ""}));
    EXPECT_EQ(names(f), (Row{"Крупа Гречка", "Соки Сок", " Соль", "Крупа *Пшено"}));
    fu.menu(f.mnuSort[1]);  // listed again: not named again
  });
  EXPECT_EQ(s.journal().messages.size(), 2u);
}

TEST_F(MarketingTest, LongFilesAreSummedToTheirLastRecord) {
  db.put<rec::Towar>("\\Towar6.05", {towar(1, 1, "Гречка", 0), towar(2, 1, "Рис", 0), towar(3, 2, "Сок", 0)});
  // 4 102 client links of one sale each over goods 1, 2, 3 in turn, then one of goods
  // 99 as the very last record and a torn tail; 2 048 and 2 049 supplier links; 6 001
  // batches of one unit each, the last of them of goods 2.
  std::vector<rec::StatTow> kli;
  for (int i = 0; i < 4102; ++i) kli.push_back(link(i % 3 + 1, 1, 1, 0));
  kli.push_back(link(99, 1, 1, 0));
  db.put<rec::StatTow>("\\Stat\\KliSta2.dat", kli);
  fixtures::Db::writeBytes(db.path("Stat/KliSta2.dat"),
                           fixtures::Db::readBytes(db.path("Stat/KliSta2.dat")) + std::string(59, '\x01'));
  std::vector<rec::StatTow> post(2048, link(1, 1, 0, 1));
  post.insert(post.end(), 2049, link(3, 1, 0, 1));
  db.put<rec::StatTow>("\\Stat\\PosSta2.dat", post);
  std::vector<rec::Partija> batches;
  for (int i = 0; i < 6000; ++i) batches.push_back(batch(static_cast<std::int16_t>(i + 1), 1, 1, 1));
  batches.push_back(batch(6001, 2, 1, 1));
  db.put<rec::Partija>("\\Sklad4.dat", batches);
  withMarketing([&](Marketing& f, User&) {
    ASSERT_EQ(f.Grid1.rows(), 4);
    const auto sums = [&](int r) { return Row{row(f, r)[3], row(f, r)[8], row(f, r)[11]}; };
    EXPECT_EQ(sums(1), (Row{"1368.", "6000", "2048"}));
    EXPECT_EQ(sums(2), (Row{"1367.", "1", "0"}));
    EXPECT_EQ(sums(3), (Row{"1367.", "0", "2049"}));
  });
  EXPECT_EQ(s.journal().beeps, 1);  // the link of goods 99
}

TEST_F(MarketingTest, MissingFilesGiveNoFiguresAndCreateNothing) {
  db.put<rec::Towar>("\\Towar6.05", {towar(1, 1, "Гречка", 2)});
  const auto before = bazaFiles();
  withMarketing([&](Marketing& f, User&) {
    EXPECT_EQ(row(f, 1), (Row{"1", "1", "Крупа Гречка", "0.", "0", "0", "0.00", "2", "0", "0", "0", "0", "2", ""}));
  });
  EXPECT_EQ(s.journal().beeps, 0);
  EXPECT_EQ(bazaFiles(), before);
}

TEST_F(MarketingTest, FilterKeepsGroupAndCategory) {
  buildFixture();
  struct Case {
    const char* name;
    std::int16_t grup, kat;
    std::vector<std::int32_t> codes;
  };
  const std::vector<Case> cases = {
      {"all groups, category Соки", 0, 2, {3}},
      {"group Бакалея, all categories", 1, 0, {1, 2, 5}},
      {"a category outside the group", 1, 2, {}},
      {"group Напитки: category 0 fails", 2, 0, {3}},
      {"no filter: every goods item, deleted ones too", 0, 0, {1, 2, 3, 4, 5}},
  };
  const MarketingRefs refs = MarketingRefs::load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<StrAnaliz> rows = buildAnalysis(refs, c.grup, c.kat);
    std::vector<std::int32_t> codes;
    for (std::size_t i = 1; i < rows.size(); ++i) codes.push_back(rows[i].Kod);
    EXPECT_EQ(codes, c.codes);
  }
  // The hub's filter as the window reads it.
  withMarketing([&](Marketing& f, User&) { EXPECT_EQ(names(f), (Row{"Крупа Гречка", "Крупа Рис", "Крупа *Пшено"})); },
                [&](Prosm4& h) { u.select(h.cboGrup, base::fitWidth("Бакалея", 22)); });
}

TEST_F(MarketingTest, PagingAndKeys) {
  struct Case {
    int n;
    bool visible;
    int max;
    int gridRows;
  };
  for (const Case& c : std::vector<Case>{{0, false, 1, 2}, {16, false, 1, 17}, {17, true, 2, 17}, {40, true, 25, 17}}) {
    SCOPED_TRACE(c.n);
    manyGoods(c.n);
    withMarketing([&](Marketing& f, User& fu) {
      EXPECT_EQ(f.VScroll1.visible(), c.visible);
      EXPECT_EQ(f.VScroll1.max(), c.max);
      EXPECT_EQ(f.Grid1.rows(), c.gridRows);
      if (c.n == 0) {
        EXPECT_EQ(row(f, 1), Row(14, ""));
      }
      if (c.n != 40) return;
      fu.scrollTo(f.VScroll1, 25);
      EXPECT_EQ(f.Grid1.cell(1, 0), "25");
      EXPECT_EQ(f.Grid1.cell(16, 0), "40");
      fu.scrollTo(f.VScroll1, 10);
      fu.key(f.Grid1, ui::Key::PageUp);  // not above 15: nothing
      EXPECT_EQ(f.VScroll1.value(), 10);
      fu.key(f.Grid1, ui::Key::PageDown);
      EXPECT_EQ(f.VScroll1.value(), 25);
      EXPECT_EQ(f.Grid1.cell(1, 0), "25");
      fu.scrollTo(f.VScroll1, 11);
      fu.key(f.Grid1, ui::Key::PageDown);  // 11 + 15 beyond 25: nothing
      EXPECT_EQ(f.VScroll1.value(), 11);
      fu.key(f.Grid1, ui::Key::Down);
      EXPECT_EQ(f.Grid1.cell(1, 0), "12");
      fu.key(f.Grid1, ui::Key::Up);
      EXPECT_EQ(f.Grid1.cell(1, 0), "11");
    });
  }
}

const std::vector<rec::StatTow> kKli = {link(1, 1, 4, 1), link(3, 2, 2, 0), link(4, 1, 3, 0), link(5, 1, 1, 2)};

class MarketingSortTest : public MarketingTest {
 protected:
  void SetUp() override {
    MarketingTest::SetUp();
    // Sales, markup earned, norm, stock, reserved, client and supplier orders.
    db.put<rec::Towar>("\\Towar6.05", {towar(1, 1, "Гречка", 3, 0, 20), towar(2, 2, "Апельсиновый", 1, 0, 1),
                                       towar(3, 1, "Овёс", 8, 0, -6), towar(4, 2, "Томатный", 0, 0, 9),
                                       towar(5, 1, "Булгур", 2, 0, 0)});
    // Sales: 1 → 4 (markup 5 a unit), 4 → 3 (3), 3 → 2 (−3), 5 → 1 (0), 2 none.
    db.put<rec::StatTow>("\\Stat\\KliSta2.dat", kKli);
    db.put<rec::StatTow>("\\Stat\\PosSta2.dat", {link(2, 1, 0, 6), link(3, 2, 0, 1)});
    db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 1, 1, 1), batch(2, 2, 1, 2, 1), batch(3, 4, 1, 7), batch(4, 3, 2, 0.5)});
    // Needs: 1: 3−1+1 = 3; 2: 1−2+1−6 = −6; 3: 8−0.5−1 = 6.5; 4: 0−7 = −7; 5: 2+2 = 4.
  }
};

TEST_F(MarketingSortTest, EveryOrder) {
  struct Case {
    int n;
    Row codes;
  };
  const std::vector<Case> cases = {
      {1, {"5", "1", "3", "2", "4"}},   // "КрупаБулгур" … by category and name
      {3, {"1", "4", "3", "5", "2"}},   // sales descending
      {5, {"1", "4", "2", "5", "3"}},   // markup earned 20, 9, 1, 0, −6
      {6, {"3", "1", "5", "2", "4"}},   // norm
      {8, {"4", "2", "1", "3", "5"}},   // stock 7, 2, 1, 0.5, 0
      {12, {"3", "5", "1", "2", "4"}},  // need 6.5, 4, 3, −6, −7
      {13, {"4", "2", "1", "5", "3"}},
  };
  withMarketing([&](Marketing& f, User& fu) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.n);
      fu.menu(f.mnuSort[c.n]);
      EXPECT_EQ(column(f, 1), c.codes);
      for (int k = 0; k < 14; ++k) EXPECT_EQ(f.mnuSort[k].checked(), k == c.n);
    }
    // Markup a unit 5, 3, then 0 for goods 5 and for goods 2 without sales (in either
    // order), then −3.
    fu.menu(f.mnuSort[4]);
    const Row m = column(f, 1);
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ((Row{m[0], m[1], m[4]}), (Row{"1", "4", "3"}));
    EXPECT_EQ(std::min(m[2], m[3]) + std::max(m[2], m[3]), "25");
    // The ticked item does nothing, not even a redraw.
    f.Grid1.setCell(1, 2, "отметка");
    fu.menu(f.mnuSort[4]);
    EXPECT_EQ(f.Grid1.cell(1, 2), "отметка");
  });
}

TEST_F(MarketingSortTest, OrderSurvivesTheOrdersWindowAndRowsKeepTheirNumbers) {
  std::vector<int> opened;
  setOrdersWindow([&] {
    opened.push_back(core::g().TekOper);
    // An order changed meanwhile: client orders of goods 1 grow by 10.
    std::vector<rec::StatTow> kli = kKli;
    kli.push_back(link(1, 1, 0, 10));
    db.put<rec::StatTow>("\\Stat\\KliSta2.dat", kli);
  });
  withMarketing(
      [&](Marketing& f, User& fu) {
        EXPECT_EQ(column(f, 0), (Row{"1", "2", "3"}));  // goods 1, 3, 5 of group 1
        fu.menu(f.mnuSort[12]);
        EXPECT_EQ(column(f, 0), (Row{"2", "3", "1"}));  // filtered row numbers, not positions
        EXPECT_EQ(column(f, 1), (Row{"3", "5", "1"}));
        ASSERT_TRUE(f.mnuKli.enabled());
        fu.menu(f.mnuKli);
        EXPECT_EQ(f.TekSort, 12);
        EXPECT_TRUE(f.mnuSort[12].checked());
        EXPECT_EQ(column(f, 1), (Row{"1", "3", "5"}));  // rebuilt: need of goods 1 now 13
        fu.menu(f.mnuPost);
      },
      [&](Prosm4& h) { u.select(h.cboGrup, base::fitWidth("Бакалея", 22)); });
  setOrdersWindow({});
  EXPECT_EQ(opened, (std::vector<int>{23, 24}));
}

TEST_F(MarketingTest, SortKeepsTheScrollValue) {
  manyGoods(40);
  withMarketing([&](Marketing& f, User& fu) {
    fu.scrollTo(f.VScroll1, 10);
    fu.menu(f.mnuSort[1]);
    EXPECT_EQ(f.VScroll1.value(), 10);
    EXPECT_EQ(f.Grid1.cell(1, 1), "1");  // page 1 shown
  });
}

class MarketingFindTest : public MarketingTest {
 protected:
  void reply(std::string text) {
    s.onModal<core::FrmWwod1>([text](core::FrmWwod1& w, User& wu) {
      wu.key(w.Text1, ui::Key::Delete);
      if (!text.empty()) wu.type(w.Text1, text);
      wu.click(w.Command1);
    });
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> v;
    for (const auto& m : s.journal().messages) v.push_back(m.text);
    return v;
  }
};

TEST_F(MarketingFindTest, Searches) {
  db.put<rec::Towar>("\\Towar6.05", {towar(1, 1, "Гречка"), towar(2, 2, "ЁЛКА"), towar(3, 1, "Рис"),
                                     towar(4, 2, "Гранат"), towar(5, 1, "Пшено"), towar(6, 1, "Соль"),
                                     towar(7, 1, "Сахар"), towar(8, 1, "Мука"), towar(9, 1, "Мёд"),
                                     towar(10, 1, "Чай")});
  withMarketing([&](Marketing& f, User& fu) {
    // Case ignored, Ё included; the hit at position 2 selected from column 2.
    reply("ёлк");
    s.onMsgBox(ui::test::textHas("Искать дальше?"), ui::MsgResult::Yes);
    s.onMsgBox(ui::test::textHas("Конец поиска"), ui::MsgResult::Ok);
    fu.menu(f.mnuFindName);
    EXPECT_EQ(f.Grid1.selection(), (ui::Grid::Sel{2, 2, 2, 13}));
    EXPECT_EQ(f.PoiskNaz, "ёлк");
    EXPECT_EQ(titles(), (std::vector<std::string>{"Искать дальше?", "Конец поиска"}));

    // An empty reply matches every row in turn.
    s.clearJournal();
    reply("");
    for (int k = 0; k < 10; ++k) s.onMsgBox(ui::test::textHas("Искать дальше?"), ui::MsgResult::Yes);
    s.onMsgBox(ui::test::textHas("Конец поиска"), ui::MsgResult::Ok);
    fu.menu(f.mnuFindName);
    EXPECT_EQ(titles().size(), 11u);

    // By code: a hit at position 3 selects grid row 3; "Нет" stops.
    s.clearJournal();
    reply("3");
    s.onMsgBox(ui::test::textHas("Искать дальше?"), ui::MsgResult::No);
    fu.menu(f.mnuFindKod);
    EXPECT_EQ(f.Grid1.selection(), (ui::Grid::Sel{3, 2, 3, 13}));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Искать дальше?"}));

    // An empty code looks for code 0.
    s.clearJournal();
    reply("");
    s.onMsgBox(ui::test::textHas("Конец поиска"), ui::MsgResult::Ok);
    fu.menu(f.mnuFindKod);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Конец поиска"}));
  });
}

TEST_F(MarketingTest, CardRewritesTheRow) {
  buildFixture();
  withMarketing([&](Marketing& f, User& fu) {
    // The card cancelled: the row stays.
    const Row before = row(f, 2);
    bool offeredDelete = true;
    s.onModal<goods::WwodTow>([&](goods::WwodTow& c, User& cu) {
      offeredDelete = c.cmdDelTow.visible();
      cu.click(c.cmdOtkazNewTow);
    });
    s.onPopup("Редактировать товар");
    fu.gridClick(f.Grid1, 2, 3);
    fu.gridRightClick(f.Grid1, 100, 100);
    EXPECT_FALSE(offeredDelete);
    EXPECT_EQ(row(f, 2), before);

    // A new norm of Рис: 3 → need 3; of Гречка 6 → need 0, written as "0".
    const auto save = [&](const std::string& limit) {
      s.onModal<goods::WwodTow>([limit](goods::WwodTow& c, User& cu) {
        c.txtLimit.setText(limit);
        cu.click(c.cmdZapTow);
      });
      s.onPopup("Редактировать товар");
    };
    save("3");
    fu.gridClick(f.Grid1, 2, 3);
    fu.gridDblClick(f.Grid1, 2, 3);
    EXPECT_EQ(f.Grid1.cell(2, 7), "3");
    EXPECT_EQ(f.Grid1.cell(2, 12), "3");
    EXPECT_EQ(f.Grid1.cell(2, 13), "");
    save("6");
    fu.gridClick(f.Grid1, 1, 3);
    fu.gridRightClick(f.Grid1, 100, 100);
    EXPECT_EQ(f.Grid1.cell(1, 7), "6");
    EXPECT_EQ(f.Grid1.cell(1, 12), "0");
    // The next page display shows the need as it always does: 0 as an empty cell.
    fu.menu(f.mnuSort[1]);
    fu.menu(f.mnuSort[0]);
    EXPECT_EQ(f.Grid1.cell(1, 12), "");
  });
}

class MarketingPrintTest : public MarketingTest {
 protected:
  std::vector<std::string> print(Marketing& f, User& fu) {
    std::vector<std::string> lines;
    std::string kind;
    s.onModal<printing::FPrnLst>([&](printing::FPrnLst& p, User& pu) {
      lines = items(p.List1);
      kind = p.List1.tag;
      pu.closeBox(p);
    });
    fu.menu(f.mnuPrint);
    EXPECT_EQ(kind, "38");
    return lines;
  }
};

std::string dots(std::string s) {
  while (base::charCount(s) < 45) s += '.';
  return s;
}
std::string dashes(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "—";
  return s;
}
const std::vector<std::string> kHead = {
    std::string(32, ' ') + "СПИСОК ТОВАРОВ ДЛЯ АНАЛИЗА", dashes(112),
    " Код             Наименование                      Общее  Наценка Получена Ли- Оста- Отло- Кли- Пос- Дефи- Изли-",
    "товара             товара                          кол-во  на ед.  нацен.$ мит  ток  жено  енты тавщ. цит   шки",
    dashes(112)};

TEST_F(MarketingPrintTest, EmptyList) {
  withMarketing([&](Marketing& f, User& fu) {
    std::vector<std::string> want = kHead;
    want.push_back(dashes(112));
    EXPECT_EQ(print(f, fu), want);
  });
}

TEST_F(MarketingPrintTest, ItemsInDisplayOrder) {
  // "Крупа " + 39 characters = 45; one more = 46.
  const std::string n39 = "Овсянка хлопья быстрого приготовления X";
  db.put<rec::Towar>("\\Towar6.05", {towar(1, 1, n39, 5, 0, 25.5), towar(2, 1, n39 + "L", 0, 0, 0)});
  db.put<rec::StatTow>("\\Stat\\KliSta2.dat", {link(1, 1, 10, 2)});
  db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, 3.5)});
  withMarketing([&](Marketing& f, User& fu) {
    fu.menu(f.mnuSort[8]);  // stock descending: goods 2 first
    std::vector<std::string> want = kHead;
    // Goods 2: 46 characters → two lines; no sales: blanks and "0"; surplus 3.5 → 4.
    want.push_back("    2 " + base::padRight("Крупа Овсянка хлопья быстрого приготовления", 45));
    want.push_back(std::string(6, ' ') + dots("XL") + "      " + "     0" + "         0" +
                   "   0" + "     3.5" + "   0" + "   0" + "   0" + "      " + "   4");
    // Goods 1: 45 characters → one line without dots; markup 25.5 / 10 → 3; need 5 + 2 = 7.
    want.push_back(std::string("    1 ") + "Крупа " + n39 + "    10" + "     3" + "        26" + "   5" + "      0." + "   0" +
                   "   2" + "   0" + "     7" + "    ");
    want.push_back(dashes(112));
    EXPECT_EQ(print(f, fu), want);
  });
}

TEST_F(MarketingTest, EmptyRowOpensNoPopup) {
  withMarketing([&](Marketing& f, User& fu) {
    fu.gridDblClick(f.Grid1, 1, 3);
    EXPECT_EQ(f.TekStroka, 0);
    EXPECT_TRUE(s.journal().popups.empty());
    s.onMsgBox(ui::test::textHas("сделайте двойной щелчок"), ui::MsgResult::Ok);
    fu.menu(f.mnuZenn);
    ASSERT_EQ(s.journal().messages.size(), 1u);
    EXPECT_EQ(s.journal().messages[0].title, "Дополнительные возможности");
  });
}

TEST_F(MarketingTest, PartiesPanel) {
  db.put<rec::Towar>("\\Towar6.05", {towar(1, 1, "Гречка"), towar(2, 2, "Сок")});
  std::vector<rec::StatTow> chain;
  for (int i = 1; i <= 5000; ++i) chain.push_back(link(0, 0, 0, 0));  // freed links
  chain[99] = link(1, 2, 12.5, 0, base::dateSerial(2005, 2, 1), base::dateSerial(2005, 3, 2), 8.1255, 7);
  chain[2999] = link(1, 9, 0, 1.5);  // a client beyond the cards
  chain[4999] = link(1, 1, 0, 0);     // dates 0
  db.put<rec::StatTow>("\\Stat\\KliSta2.dat", chain);
  db.put<rec::StatTow>("\\Stat\\PosSta2.dat", {link(2, 1, 0, 0), link(1, 0, 3, 0)});
  withMarketing([&](Marketing& f, User& fu) {
    s.onPopup("Показать клиентов");
    fu.gridClick(f.Grid1, 1, 2);
    fu.gridRightClick(f.Grid1, 100, 100);
    EXPECT_EQ(f.lab1.caption(), "Крупа Гречка");
    EXPECT_EQ(f.Grid1.coveredBy(), nullptr);
    EXPECT_TRUE(f.Grid2.inSight());
    ASSERT_EQ(f.Grid2.rows(), 4);
    EXPECT_EQ(f.Grid2.cell(0, 1), "     Клиент");
    std::vector<Row> rows;
    for (int r = 1; r < 4; ++r) {
      Row v;
      for (int c = 0; c < 10; ++c) v.push_back(f.Grid2.cell(r, c));
      rows.push_back(v);
    }
    EXPECT_EQ(rows, (std::vector<Row>{
                        {"100", "Клиент Б", "12.5", "7", "01-02-2005", "02-03-2005", "8.1255", "0.", "2", "100"},
                        {"3000", "", "0.", "0", "", "", "0.00", "1.5", "9", "3000"},
                        {"5000", "Клиент А", "0.", "0", "", "", "0.00", "0.", "1", "5000"}}));

    // The suppliers' panel replaces header and rows; production has its name.
    s.onPopup("Показать поставщиков");
    fu.gridRightClick(f.Grid1, 100, 100);
    ASSERT_EQ(f.Grid2.rows(), 2);
    EXPECT_EQ(f.Grid2.cell(0, 1), "Поставщик");
    EXPECT_EQ(f.Grid2.cell(1, 1), "Производство");
    fu.click(f.cmdCloseFind);
    EXPECT_FALSE(f.Grid2.inSight());

    // No link: the header and one empty row.
    s.onPopup("Показать клиентов");
    fu.gridClick(f.Grid1, 2, 2);
    fu.gridRightClick(f.Grid1, 100, 100);
    EXPECT_EQ(f.Grid2.rows(), 2);
    EXPECT_EQ(f.Grid2.cell(1, 1), "");
    EXPECT_EQ(f.lab1.caption(), "Соки Сок");
  });
}

// A link of the clients' statistics that cannot be reckoned with is named once in the
// opening and the panel of its goods' clients shows no row of it.
TEST_F(MarketingTest, PartiesPanelLeavesADamagedLinkOut) {
  db.put<rec::Towar>("\\Towar6.05", {towar(1, 1, "Гречка")});
  std::vector<rec::StatTow> chain = {link(1, 2, 12.5, 0), link(1, 1, 3, 0)};
  chain[1].ZenZak = money(-5);
  db.put<rec::StatTow>("\\Stat\\KliSta2.dat", chain);
  s.onMsgBox(ui::test::textIs("Не удается вычислить числа записи файла " + core::g().PathKliSta +
                              ": запись № 2 — в ней отрицательное число там, где его не может быть, запись повреждена. " +
                              std::string(kLeftOutOfMarketing.one)),
             ui::MsgResult::Ok);
  withMarketing([&](Marketing& f, User& fu) {
    s.onPopup("Показать клиентов");
    fu.gridClick(f.Grid1, 1, 2);
    fu.gridRightClick(f.Grid1, 100, 100);
    ASSERT_EQ(f.Grid2.rows(), 2);
    EXPECT_EQ(f.Grid2.cell(1, 1), "Клиент Б");
    EXPECT_EQ(f.Grid2.cell(1, 2), "12.5");
  });
  EXPECT_EQ(s.journal().messages.size(), 1u);
}

}  // namespace
}  // namespace analysis::test

// The stock window opened from the control and analysis hub as its user opens it:
// the period and caption of each mode, the grid page with its totals and paging, and
// what the opening loads and writes.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/forms/common.h"
#include "core/records/money_text.h"
#include "tests/fixtures/batch_damage.h"
#include "tests/stock/fixture.h"

namespace stock::test {
namespace {

void setPeriod(analysis::Prosm4& h, const char* mes, const char* god) {
  h.LabMes.setCaption(mes);
  h.LabGod.setCaption(god);
}

TEST_F(StockTest, PeriodAndCaptionByModeAndMonth) {
  // Each stock file holds one batch whose code tells which file was read.
  db.put<rec::Partija>("\\Sklad4.dat", {batch(1)});
  rec::Partija feb = batch(1);
  feb.Kod = 2;
  feb.Skl = 3;
  db.put<rec::Partija>("\\022006\\Sklad4.dat", {rec::Partija{}, feb});
  rec::Partija nov = batch(1);
  nov.Kod = 3;
  db.put<rec::Partija>("\\112005\\Sklad4.dat", {rec::Partija{}, rec::Partija{}, nov});
  db.put<rec::Towar>("\\Towar6.05", {towar(1, 1, "Прошлогодний")});
  fixtures::Db::makeDir(db.path("\\042006"));

  struct Case {
    const char* name;
    int button;  // 0 cmdPrais, 1 cmdSrok, 2 cmdNacen
    const char *mes, *god;
    int spinSkl;
    std::vector<int> codes;
    const char* caption;
    const char* yy;  // the year of the goods file read
  };
  const std::vector<Case> cases = {
      {"the working month", 0, "05", "2006", 0, {1}, "ТОВАРЫ НА СКЛАДАХ на текущий момент", "06"},
      {"an earlier month of the year, warehouse 3", 0, "02", "2006", 3, {2},
       "ТОВАРЫ НА СКЛАДЕ 3 (Склад №3) на конец 02-2006", "06"},
      {"a month of another year", 0, "11", "2005", 0, {3}, "ТОВАРЫ НА СКЛАДАХ на конец 11-2005", "05"},
      {"mode 1 ignores the month", 1, "02", "2006", 0, {1}, "ТОВАРЫ НА СКЛАДАХ", "06"},
      {"mode 2 ignores the month", 2, "02", "2006", 0, {1}, "ТОВАРЫ НА СКЛАДАХ", "06"},
      {"a month without its folder", 0, "03", "2006", 0, {}, "ТОВАРЫ НА СКЛАДАХ на конец 03-2006", "06"},
      {"a folder without the stock file", 0, "04", "2006", 0, {}, "ТОВАРЫ НА СКЛАДАХ на конец 04-2006", "06"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec::Partija sr = batch(1);
    sr.SrokGodn = today + 1;  // inside the 10 days of mode 1
    sr.ZenOtp = money(100);   // no markup: below the 10 % of mode 2
    db.put<rec::Partija>("\\Sklad4.dat", {sr});
    const auto before = db.snapshot();
    const Seen seen = open(
        [&](analysis::Prosm4& h) -> ui::Button& {
          return c.button == 0 ? h.cmdPrais : c.button == 1 ? h.cmdSrok : h.cmdNacen;
        },
        [&](analysis::Prosm4& h) {
          setPeriod(h, c.mes, c.god);
          while (static_cast<int>(base::val(h.labSkl.caption())) != c.spinSkl) u.spinUp(h.Spin5);
        });
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_EQ(shownCodes(seen.st), c.codes);
    EXPECT_EQ(seen.st.PathTowar1, db.path(std::string("\\Towar6.") + c.yy));
    EXPECT_EQ(seen.st.PathGrup1, db.path(std::string("\\Grup.") + c.yy));
    EXPECT_EQ(seen.st.PathKateg1, db.path(std::string("\\Kateg.") + c.yy));
    EXPECT_EQ(seen.st.PathPost1, db.path(std::string("\\Post2.") + c.yy));
    EXPECT_EQ(seen.st.MasTow[1].Naz, std::string(c.yy) == "05" ? "Прошлогодний" : "Яблочный");
    if (c.codes.empty()) {
      ASSERT_EQ(seen.grid.size(), 2u);
      EXPECT_EQ(seen.grid[1][1], "      ВСЕГО: 0");
    }
    EXPECT_EQ(db.snapshot(), before) << "the opening wrote a file";
    while (static_cast<int>(base::val(hub().labSkl.caption())) != 0) u.spinUp(hub().Spin5);
  }
}

// A stock file that is there but cannot be read (a folder in its place) is told with its
// name and the reason, not shown as a stock without goods; the window opens with the
// empty list and its dictionaries.
TEST_F(StockTest, UnreadableStockFileIsTold) {
  struct Case {
    const char* what;
    const char *mes, *god;
    const char* damaged;
    const char* caption;
  };
  const Case cases[] = {
      {"the working month", "05", "2006", "Sklad4.dat", "ТОВАРЫ НА СКЛАДАХ на текущий момент"},
      {"an earlier month", "02", "2006", "022006/Sklad4.dat", "ТОВАРЫ НА СКЛАДАХ на конец 02-2006"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string damaged = db.path(c.damaged);
    fixtures::Db::makeDir(damaged);
    std::vector<std::string> told;
    s.onMsgBox(ui::test::anyBox(), [&](const ui::MsgBoxRequest& r) {
      EXPECT_EQ(r.title, "Внимание!");
      told.push_back(r.text);
      return ui::MsgResult::Ok;
    });
    const Seen seen = openStock([&](analysis::Prosm4& h) { setPeriod(h, c.mes, c.god); });
    s.forgetScripts();
    EXPECT_EQ(told, std::vector<std::string>{"Не удается прочитать файл " + damaged + ": Ошибка доступа к пути или файлу"});
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_EQ(seen.st.KolPart, 0);
    ASSERT_EQ(seen.grid.size(), 2u);
    EXPECT_EQ(seen.grid[1][1], "      ВСЕГО: 0");
    EXPECT_EQ(seen.lstPost, std::vector<std::string>{base::padRight("Альфа", 35)});
    fixtures::Db::remove(damaged);
  }
}

TEST_F(StockTest, ThresholdsFromTheHubTexts) {
  rec::Partija a = batch(1);
  a.SrokGodn = today + 7;
  rec::Partija b = batch(2);
  b.SrokGodn = today + 9;
  db.put<rec::Partija>("\\Sklad4.dat", {a, b});
  struct Case {
    const char* text;
    std::int16_t porog;
    std::vector<int> codes;
    int beeps;
  };
  const std::vector<Case> cases = {{"8", 8, {1}, 0}, {"7.6", 8, {1}, 0}, {"abc", 0, {}, 1}, {"99999", 0, {}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Seen seen = open([](analysis::Prosm4& h) -> ui::Button& { return h.cmdSrok; },
                           [&](analysis::Prosm4& h) {
                             u.click(h.Label4[0]);
                             u.click(h.txtSrok);
                             h.txtSrok.selectAll();
                             u.type(h.txtSrok, c.text);
                           });
    EXPECT_EQ(seen.st.Porog, c.porog);
    EXPECT_EQ(shownCodes(seen.st), c.codes);
    EXPECT_EQ(seen.beeps, c.beeps);
  }
  // Enter in the markup box opens the selection by markup with the percent typed.
  analysis::Prosm4& h = hub();
  bool shown = false;
  s.onModal<FrmPrais>([&](FrmPrais& f, User& fu) {
    shown = true;
    EXPECT_EQ(f.RegimPrais, 2);
    EXPECT_EQ(f.Porog, 7);
    fu.menu(f.mnuEnd);
  });
  u.click(h.txtInfl);
  h.txtInfl.selectAll();
  u.type(h.txtInfl, "7");
  u.key(h.txtInfl, ui::Key::Enter);
  EXPECT_TRUE(shown);
}

TEST_F(StockTest, HubSupplierFilter) {
  db.put<rec::Kontragent>("\\Post2.06", {post(1, "Альфа"), post(2, "Бета"), post(3, "Гамма"), post(4, "Дельта")});
  std::vector<rec::Partija> rows = batches(4);
  rows[1].Post = 4;
  rows[3].Post = 4;
  db.put<rec::Partija>("\\Sklad4.dat", rows);
  const Seen seen = openStock([&](analysis::Prosm4& h) { u.select(h.cboPost, base::padRight("Дельта", 35)); });
  EXPECT_EQ(seen.st.FiltrPost, 4);
  EXPECT_EQ(shownCodes(seen.st), (std::vector<int>{2, 4}));
}

class PageTest : public StockTest, public ::testing::WithParamInterface<char> {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    base::setDecimalSeparator(GetParam());
  }
  std::string dec(const std::string& s) const {
    std::string out = s;
    for (char& c : out)
      if (c == '.') c = GetParam();
    return out;
  }
};

TEST_P(PageTest, RowsTotalsAndPaging) {
  struct Case {
    int n, first;
    int firstShown, lastShown;
    bool bar;
    int max;
  };
  const std::vector<Case> cases = {{0, 1, 0, 0, false, 1},   {10, 1, 1, 10, false, 1}, {16, 1, 1, 16, false, 1},
                                   {17, 1, 1, 16, true, 2},  {17, 5, 2, 17, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " rows from " + std::to_string(c.first));
    db.put<rec::Partija>("\\Sklad4.dat", batches(c.n));
    const Seen seen = openStock({}, [&](FrmPrais& f, User&) {
      if (c.first != 1) f.ZagrStr(c.first);
    });
    EXPECT_EQ(seen.barVisible, c.bar);
    EXPECT_EQ(seen.barMax, c.max);
    const int shown = c.n == 0 ? 0 : c.lastShown - c.firstShown + 1;
    ASSERT_EQ(static_cast<int>(seen.grid.size()), shown + 2);  // header, rows, totals
    for (int r = 1; r <= shown; ++r) EXPECT_EQ(seen.grid[static_cast<std::size_t>(r)][0], std::to_string(c.firstShown + r - 1));
    EXPECT_EQ(seen.grid.back()[1], "      ВСЕГО: " + std::to_string(c.n));
  }
}

TEST_P(PageTest, KeysAndTheThumb) {
  db.put<rec::Partija>("\\Sklad4.dat", batches(40));
  openStock({}, [&](FrmPrais& f, User& fu) {
    ASSERT_EQ(f.VScroll1.max(), 25);
    struct Case {
      int from, key, to;
    };
    const Case cases[] = {{10, 33, 10}, {16, 33, 1}, {15, 34, 15}, {10, 34, 25}, {1, 38, 1}, {2, 38, 1},
                          {25, 40, 25}, {24, 40, 25}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key));
      fu.scrollTo(f.VScroll1, c.from);
      EXPECT_EQ(f.Grid.cell(1, 0), std::to_string(c.from));
      fu.key(f.Grid, c.key);
      EXPECT_EQ(f.VScroll1.value(), c.to);
      EXPECT_EQ(f.Grid.cell(1, 0), std::to_string(c.to));
    }
    fu.scrollTo(f.VScroll1, 1);
    fu.dragThumb(f.VScroll1, {10, 25});
    EXPECT_EQ(f.panKurs.caption(), "Строка:25");
    EXPECT_FALSE(f.panKurs.visible());
    EXPECT_EQ(f.Grid.cell(1, 0), "25");
    EXPECT_EQ(f.Grid.cell(16, 0), "40");
    EXPECT_EQ(f.Grid.rows(), 18);
  });
}

TEST_P(PageTest, CellsOfABatchAndOfTheTotals) {
  core::g().UserKlass = 2;
  db.put<rec::SprNaz>("\\Stran.dat", {naz(1, "Италия")});
  rec::Partija p = batch(1, 1, 3);
  p.Post = 0;
  p.Stran = 1;
  p.NomDok = 12;
  p.ZenPrix = money(10.5);
  p.ZenOtp = money(12.25);
  p.KursPrix = 25.37f;
  p.Rezerv = money(0.5);
  p.SumOtp = money(24.5);
  p.NacenReal = money(3.5);
  p.Stel = 5;
  p.TamDekl = "10130010";
  p.ZenOtpWal = 0.49f;
  rec::Partija q = batch(2, 77, 1);  // goods beyond the table
  q.ZenPrix = money(0);
  db.put<rec::Partija>("\\Sklad4.dat", {p, q});
  const Seen seen = openStock();
  ASSERT_EQ(seen.grid.size(), 4u);
  const std::vector<std::string>& r = seen.grid[1];
  EXPECT_EQ(r[1], "Соки Яблочный");
  EXPECT_EQ(r[2], "02-05-2006");
  EXPECT_EQ(r[3], base::padRight("Производство", 35));
  EXPECT_EQ(r[5], "12");
  EXPECT_EQ(r[6], "3");
  EXPECT_EQ(r[7], dec("10.50"));
  EXPECT_EQ(r[8], dec("31.50"));
  EXPECT_EQ(r[10], dec("0.5"));
  EXPECT_EQ(r[11], dec("12.25"));
  EXPECT_EQ(r[12], dec("36.75"));
  EXPECT_EQ(r[13], "");
  EXPECT_EQ(r[16], dec("16.7"));
  EXPECT_EQ(r[18], dec("10.50"));
  EXPECT_EQ(seen.widths[18], 1);
  EXPECT_EQ(r[19], dec("25.37"));
  EXPECT_EQ(r[20], dec("5.25"));
  EXPECT_EQ(r[21], "1");
  EXPECT_EQ(r[22], dec("0.49"));
  EXPECT_EQ(r[23], "");
  EXPECT_EQ(r[24], "5");
  EXPECT_EQ(r[27], base::padRight("Италия", 30));
  EXPECT_EQ(r[28], base::padRight("10130010", 25));
  // The second batch: its goods are not in the table and its purchase price is 0.
  EXPECT_EQ(seen.grid[2][1], "");
  EXPECT_EQ(seen.grid[2][16], "");
  EXPECT_EQ(seen.grid[2][27], "");
  EXPECT_EQ(seen.beeps, 1) << "one beep for the page";
  const std::vector<std::string>& t = seen.grid[3];
  EXPECT_EQ(t[1], "      ВСЕГО: 2");
  EXPECT_EQ(t[12], dec("146.75\r(31.50)"));  // 36.75 + 110; 31.50 + 0
  EXPECT_EQ(t[0], " ");
  EXPECT_EQ(t[6], "4");
}

// Every total of a sum keeps its kopecks, as the batch rows show theirs, however long the
// sum: "60600000000010.10", not "60600000000010.1"; the quantities stay as they are.
TEST_P(PageTest, EveryTotalKeepsItsKopecks) {
  struct Case {
    const char* name;
    double kol, zenPrix, zenOtp, sumOtp, nacenReal;
    std::vector<std::pair<int, std::string>> cells;  // column, text with '.' for the separator
  };
  const std::vector<Case> cases = {
      {"long sums",
       101, 300000000000.3, 600000000000.1, 1000.5, 20.7,
       {{6, "101"},
        {8, "30300000000030.30"},
        {9, "101"},
        {12, "60600000000010.10\r(30300000000030.30)"},
        {14, "1000.50"},
        {15, "20.70"},
        {20, "30299999999979.80"}}},
      {"short sums",
       1.5, 10, 21, 7, 3,
       {{6, "1.5"}, {8, "15.00"}, {9, "1.5"}, {12, "31.50\r(15.00)"}, {14, "7.00"}, {15, "3.00"}, {20, "16.50"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec::Partija p = batch(1, 1, c.kol);
    p.ZenPrix = money(c.zenPrix);
    p.ZenOtp = money(c.zenOtp);
    p.SumOtp = money(c.sumOtp);
    p.NacenReal = money(c.nacenReal);
    db.put<rec::Partija>("\\Sklad4.dat", {p});
    const Seen seen = openStock();
    ASSERT_EQ(seen.grid.size(), 3u);
    for (const auto& [col, text] : c.cells) EXPECT_EQ(seen.grid[2][static_cast<std::size_t>(col)], dec(text)) << col;
  }
}

INSTANTIATE_TEST_SUITE_P(Separators, PageTest, ::testing::Values(',', '.'),
                         [](const auto& info) { return info.param == ',' ? std::string("Comma") : std::string("Point"); });

TEST_F(StockTest, LoadReadsTheDictionariesAndWritesNothing) {
  fixtures::Db::writeBytes(db.path("\\EdIzm.dat"), "");
  db.put<rec::Kontragent>("\\Post2.06", {post(1, "Бета"), post(2, "Альфа", today - 3)});
  db.put<rec::TowGrup>("\\Grup.06", {grup(1, "Напитки")});
  db.put<rec::SprNaz>("\\Stran.dat", {naz(1, "Италия  "), naz(2, "Чили")});
  // A warehouse added by another workstation since start-up.
  db.put<rec::SprNaz>("\\Otd.dat", {naz(1, "Основной"), naz(2, "Магазин"), naz(3, "Склад №3"), naz(4, "Новый")});
  db.put<rec::Partija>("\\Sklad4.dat", batches(3));
  const Seen seen = openStock({}, [&](FrmPrais& f, User&) {
    // What a later command may change does not survive the window.
    f.VidSort = 5;
    f.chkSort.setValue(true);
  });
  // An empty unit dictionary reads as unit 1 "шт" and stays empty.
  ASSERT_EQ(seen.st.MasEdIzm.size(), 2u);
  EXPECT_EQ(seen.st.MasEdIzm[1].Kod, 1);
  EXPECT_EQ(seen.st.MasEdIzm[1].Naz, "шт");
  EXPECT_EQ(fixtures::Db::readBytes(db.path("\\EdIzm.dat")), "");
  EXPECT_FALSE(fixtures::Db::exists(db.path("\\Konfig3.dat")));
  EXPECT_EQ(seen.st.KonfZen.Kolonok, 0);
  EXPECT_EQ(seen.lstPost, (std::vector<std::string>{"  ***" + base::padRight("Альфа", 35), base::padRight("Бета", 35)}));
  EXPECT_EQ(seen.st.MasPost[0].NazKr, "Производство");
  EXPECT_EQ(seen.lstSklad.size(), 4u);
  EXPECT_EQ(seen.lstSklad[3], "4 - " + base::padRight("Новый", 30));
  EXPECT_EQ(core::g().KolSklad, 4);
  EXPECT_EQ(core::g().Sklady[4].Naz, "Новый");
  EXPECT_EQ(seen.lstGrup, (std::vector<std::string>{base::padRight("Напитки", 22)}));
  EXPECT_EQ(seen.lstKat, (std::vector<std::string>{base::padRight("Соки", 18)}));
  EXPECT_EQ(seen.cboStran1, (std::vector<std::string>{"", "Италия", "Чили"}));
  EXPECT_EQ(seen.st.OtborKat, (std::vector<std::int16_t>{0, -1}));

  // The next opening starts again from key 0 ascending, with the totals of its own fill.
  db.put<rec::Partija>("\\Sklad4.dat", {});
  openStock({}, [&](FrmPrais& f, User&) {
    EXPECT_EQ(f.VidSort, 0);
    EXPECT_FALSE(f.SortDesc);
    EXPECT_FALSE(f.chkSort.checked());
    EXPECT_EQ(f.ItogSumOst, rec::Cy{});
    EXPECT_EQ(f.ItogProcNac, rec::Cy{});
    EXPECT_EQ(f.KolPart, 0);
  });
}

// A batch whose figures the totals cannot reckon stays in the list with its own figures
// and is left out of every total, named once: again in the other currency view it is not
// told twice. Each figure a batch is reckoned by in turn, beyond the money range or
// negative where it may not be (told as such).
TEST_F(StockTest, ADamagedBatchIsListedLeftOutOfTheTotalsAndNamedOnce) {
  const std::vector<fixtures::BatchDamage> cases(std::begin(fixtures::kBatchDamages), std::end(fixtures::kBatchDamages));
  for (const fixtures::BatchDamage& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<rec::Partija> b = {batch(1, 1, 2), batch(2, 1, 3), batch(3, 1, 4)};
    c.apply(b[1]);
    db.put<rec::Partija>("\\Sklad4.dat", b);
    s.onMsgBox(ui::test::textIs(core::damagedText(db.path("Sklad4.dat"), "партия 2",
                                                  "Она показана в списке, но не вошла в итог: итог неполный.",
                                                  c.negative ? core::Damage::Negative : core::Damage::Range)) &&
                   ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    const std::size_t told = s.journal().messages.size();
    const Seen seen = openStock({}, [&](FrmPrais& f, User& fu) {
      EXPECT_EQ(shownCodes(f), (std::vector<int>{1, 2, 3}));
      EXPECT_EQ(f.ItogOst, money(6));
      EXPECT_EQ(f.ItogSumOst, money(660));
      EXPECT_EQ(f.ItogSumOstPrix, money(600));
      EXPECT_EQ(f.ItogSumPrix, money(600));
      fu.menu(f.mnuDol);
      EXPECT_EQ(f.ItogOst, money(6));
      fu.menu(f.mnuRubl);
    });
    EXPECT_EQ(s.journal().messages.size(), told + 1);
    EXPECT_EQ(seen.grid.back()[1], "      ВСЕГО: 3");
  }
}

// Sound batches whose sum at the sale price would leave the money range are all listed
// and none is called damaged: that total (and the markup over it) says it cannot be
// shown, the others are shown as summed. A damaged batch beside them is still named and
// left out.
TEST_F(StockTest, ATotalOfSoundBatchesBeyondTheRangeIsNotShownAndNamesNoBatch) {
  const auto nearHalfTop = [](std::int16_t kod) {
    rec::Partija p = batch(kod);
    p.ZenOtp = rec::Cy::fromTicks(5'000'000'000'000'000'000);    // 500 000 000 000 000.00
    p.ZenPrix = rec::Cy::fromTicks(4'000'000'000'000'000'000);   // 400 000 000 000 000.00
    return p;
  };
  const std::string beyond(core::kTotalBeyondRange);
  static const rec::MoneyFormat kSum("0.00##");
  struct Case {
    const char* name;
    bool damagedBeside;
  };
  for (const Case& c : {Case{"two sound batches", false}, Case{"and a damaged one", true}}) {
    SCOPED_TRACE(c.name);
    std::vector<rec::Partija> b = {nearHalfTop(1), nearHalfTop(2)};
    if (c.damagedBeside) {
      b.push_back(batch(3, 1, 3));
      fixtures::kBatchDamages[0].apply(b.back());
      s.onMsgBox(ui::test::textIs(core::damagedText(db.path("Sklad4.dat"), "партия 3",
                                                    "Она показана в списке, но не вошла в итог: итог неполный.")),
                 ui::MsgResult::Ok);
    }
    db.put<rec::Partija>("\\Sklad4.dat", b);
    const std::size_t told = s.journal().messages.size();
    const Seen seen = openStock({}, [&](FrmPrais& f, User& fu) {
      // The currency view reckons the same batches: none is called damaged there either.
      fu.menu(f.mnuDol);
      fu.menu(f.mnuRubl);
    });
    EXPECT_EQ(s.journal().messages.size(), told + (c.damagedBeside ? 1 : 0));
    EXPECT_EQ(shownCodes(seen.st), c.damagedBeside ? (std::vector<int>{1, 2, 3}) : (std::vector<int>{1, 2}));
    EXPECT_EQ(seen.st.Damaged.names(),
              c.damagedBeside ? std::vector<std::string>{"партия 3"} : std::vector<std::string>{});
    const std::vector<std::string>& total = seen.grid.back();
    EXPECT_EQ(total[1], c.damagedBeside ? "      ВСЕГО: 3" : "      ВСЕГО: 2");
    EXPECT_EQ(total[12], beyond + "\r(" + kSum(rec::Cy::fromTicks(8'000'000'000'000'000'000)) + ")");
    EXPECT_EQ(total[8], kSum(rec::Cy::fromTicks(8'000'000'000'000'000'000)));
    EXPECT_EQ(total[20], kSum(rec::Cy::fromTicks(2'000'000'000'000'000'000)));
    EXPECT_EQ(total[16], beyond);
    EXPECT_EQ(total[9], core::forms::moneyText(money(2)));
  }
}

// A sound batch whose receipt at its purchase price (quantity received × purchase price)
// would leave the money range is no damaged one: it is listed with its figures, named
// nowhere, and its receipt sum and that column's total say they cannot be shown; every
// other total counts it. So in the currency view and with many such batches.
TEST_F(StockTest, ASoundBatchWhoseReceiptSumLeavesTheRangeIsListedAndNamedNowhere) {
  const std::string beyond(core::kTotalBeyondRange);
  static const rec::MoneyFormat kSum("0.00##");
  struct Case {
    const char* name;
    int count;          // batches 2.. whose receipt leaves the range, besides batch 1
    double kolPrix;     // each one's quantity received at the purchase price 100.00; 0: the top
  };
  for (const Case& c : {Case{"a quantity received at the top of the range", 1, 0},
                        Case{"one received 10 000 000 000 000", 1, 1e13},
                        Case{"twelve received 10 000 000 000 000 each", 12, 1e13}}) {
    SCOPED_TRACE(c.name);
    std::vector<rec::Partija> b = {batch(1, 1, 2)};
    for (int i = 0; i < c.count; ++i) {
      rec::Partija p = batch(static_cast<std::int16_t>(i + 2), 1, 3);
      p.KolPrix = c.kolPrix == 0 ? rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 9) : money(c.kolPrix);
      b.push_back(p);
    }
    db.put<rec::Partija>("\\Sklad4.dat", b);
    s.clearJournal();
    std::vector<std::string> inDollars;
    const Seen seen = openStock({}, [&](FrmPrais& f, User& fu) {
      fu.menu(f.mnuDol);
      inDollars = {f.Grid.cell(f.Grid.rows() - 1, 8), f.Grid.cell(2, 8)};
      EXPECT_TRUE(f.Damaged.empty());
      fu.menu(f.mnuRubl);
    });
    EXPECT_EQ(s.journal().messages.size(), 0u);
    std::vector<int> codes;
    for (int i = 1; i <= c.count + 1; ++i) codes.push_back(i);
    EXPECT_EQ(shownCodes(seen.st), codes);
    EXPECT_TRUE(seen.st.Damaged.empty());
    ASSERT_EQ(seen.grid.size(), static_cast<std::size_t>(c.count) + 3);
    EXPECT_EQ(seen.grid[1][8], kSum(money(200)));
    for (int r = 2; r <= c.count + 1; ++r) {
      EXPECT_EQ(seen.grid[static_cast<std::size_t>(r)][8], beyond) << "row " << r;
      EXPECT_EQ(seen.grid[static_cast<std::size_t>(r)][12], kSum(money(330))) << "row " << r;
      EXPECT_EQ(seen.grid[static_cast<std::size_t>(r)][20], kSum(money(30))) << "row " << r;
    }
    const std::vector<std::string>& total = seen.grid.back();
    EXPECT_EQ(total[1], "      ВСЕГО: " + std::to_string(c.count + 1));
    EXPECT_EQ(total[8], beyond);
    EXPECT_EQ(total[9], core::forms::moneyText(money(2 + 3 * c.count)));
    EXPECT_EQ(total[12], kSum(money(220 + 330 * c.count)) + "\r(" + kSum(money(200 + 300 * c.count)) + ")");
    EXPECT_EQ(total[20], kSum(money(20 + 30 * c.count)));
    // At the purchase rate of 25 only the receipt at the top still leaves the range.
    if (c.kolPrix == 0)
      EXPECT_EQ(inDollars, (std::vector<std::string>{beyond, beyond}));
    else
      EXPECT_EQ(inDollars[1], kSum(money(c.kolPrix * 4)));
  }
}

}  // namespace
}  // namespace stock::test

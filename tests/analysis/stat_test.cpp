// The sales analysis: the month and year rules over one month of dispatch notes, the
// ranking, the pages of the grid, the period spinners and a period without folder, as
// the user sees them in the window opened from the hub.
#include <functional>
#include <limits>

#include "analysis/frm_stat.h"
#include "core/files.h"
#include "platform/base/text.h"
#include "tests/analysis/analysis_fixture.h"

namespace analysis::test {
namespace {

using rec::Cy;

rec::NaklSha sha(std::int16_t nom, std::int16_t vid, std::int16_t kontr, double sumDok, double sumSeb, float kurs,
                 bool neprow = false) {
  rec::NaklSha h;
  h.Nom = nom;
  h.Vid = vid;
  h.Kontr = kontr;
  h.SumDok = money(sumDok);
  h.SumSeb = money(sumSeb);
  h.Kurs = kurs;
  h.Neprow = neprow;
  return h;
}
rec::NaklSod sod(std::int32_t nomDok, std::int32_t tow, std::int16_t post, double kol, double zenOtp, double zenPrix) {
  rec::NaklSod l;
  l.NomDok = nomDok;
  l.Tow = tow;
  l.Post = post;
  l.Kol = money(kol);
  l.ZenOtp = money(zenOtp);
  l.ZenPrix = money(zenPrix);
  return l;
}

class StatTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    core::g().TekKurs.Kurs = money(30);
    db.put<rec::TowGrup>("\\Grup.05", {grup(1, "Бакалея", 2), grup(2, "Напитки", 1)});
    db.put<rec::TowKat>("\\Kateg.05", {kat(1, 1, "Крупа"), kat(2, 2, "Соки")});
    db.put<rec::Towar>("\\Towar6.05",
                       {towar(1, 1, "Гречка", 0, 0, 10), towar(2, 2, "Сок", 0, 0, 4), towar(3, 1, "Пшено")});
    db.put<rec::Kontragent>("\\Post2.05", {card(1, "Ясень"), card(2, "Альфа")});
    db.put<rec::Kontragent>("\\Klient2.05", {card(1, "Клиент А", 7), card(2, "Клиент Б", 5)});
    db.put<rec::NaklSha>("\\032005\\Rasx3.Sha",
                         {sha(1, 1, 1, 100, 60, 2), sha(2, 2, 1, 50, 40, 2), sha(3, 3, 2, 40, 40, 2),
                          sha(4, 5, 2, 80, 50, 4), sha(5, 1, 1, 30, 20, 2, true), sha(6, 5, 2, 1000, 0, 0)});
    db.put<rec::NaklSod>("\\032005\\Rasx5.Sod",
                         {sod(1, 1, 1, 2, 30, 20), sod(2, 1, 1, 1, 50, 40), sod(3, 2, 2, 1, 40, 40),
                          sod(4, 2, 2, 4, 20, 12.5), sod(5, 1, 1, 1, 30, 20), sod(6, 2, 2, 1, 1000, 0),
                          sod(1, 9, 1, 1, 5, 2),  // a goods code beyond the goods file
                          sod(77, 1, 1, 1, 100, 0),  // a line whose note has no header
                          sod(1, 3, 1, 0, 10, 5)});
  }

  // Opens the analysis from the hub and runs `script` in it.
  void withStat(const std::function<void(FrmStat&, User&)>& script) {
    registerReportWindows();
    Prosm4& h = open();
    bool shown = false;
    s.onModal<FrmStat>([&](FrmStat& f, User& fu) {
      shown = true;
      script(f, fu);
      fu.closeBox(f);
    });
    u.click(h.Label4[3]);
    u.click(h.cmdOtc[7]);
    EXPECT_TRUE(shown);
    EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
  }

  static std::vector<std::string> row(const FrmStat& f, int r) {
    std::vector<std::string> v;
    for (int c = 0; c < 6; ++c) v.push_back(f.Grid.cell(r, c));
    return v;
  }
  static std::vector<std::vector<std::string>> rows(const FrmStat& f) {
    std::vector<std::vector<std::string>> v;
    for (int r = 1; r < f.Grid.rows(); ++r) v.push_back(row(f, r));
    return v;
  }
  using Rows = std::vector<std::vector<std::string>>;
};

TEST_F(StatTest, MonthAndYearRules) {
  struct Case {
    const char* name;
    Subject subject;
    bool year;
    bool ue;
    std::vector<double> nacen;  // by entry 0..n
    std::vector<double> sum;
    std::vector<double> kol;
    double itog;
  };
  const std::vector<Case> cases = {
      // Kinds 1 and 5 and the "Непроводная" note count; 2 and 3 do not; the line of goods
      // 9 enters only the total; the line without header nothing.
      {"goods", Subject::Goods, false, false, {0, 30, 1030, 0}, {0, 90, 1080, 0}, {0, 3, 5, 0}, 1063},
      // Each note divided by its own rate; the note at rate 0 adds nothing.
      {"goods in units", Subject::Goods, false, true, {0, 15, 7.5, 0}, {0, 45, 20, 0}, {0, 3, 4, 0}, 24},
      {"categories", Subject::Categories, false, false, {0, 30, 1030}, {0, 90, 1080}, {0, 0, 0}, 1063},
      {"groups in units", Subject::Groups, false, true, {0, 15, 7.5}, {0, 45, 20}, {0, 0, 0}, 24},
      {"suppliers", Subject::Suppliers, false, false, {0, 33, 1030}, {0, 95, 1080}, {0, 0, 0}, 1063},
      {"clients", Subject::Clients, false, false, {0, 50, 1030}, {0, 130, 1080}, {0, 0, 0}, 1080},
      {"clients in units", Subject::Clients, false, true, {0, 25, 7.5}, {0, 65, 20}, {0, 0, 0}, 32.5},
      {"goods of the year", Subject::Goods, true, false, {0, 300, 120, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 420},
      {"groups of the year in units", Subject::Groups, true, true, {0, 2, 1}, {0, 0, 0}, {0, 0, 0}, 3},
  };
  const SalesData d = SalesData::load(db.path("032005"));
  const auto cy = [](const std::vector<double>& v) {
    std::vector<Cy> out;
    for (double x : v) out.push_back(money(x));
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SalesTotals t = c.year ? yearRule(d, c.subject, !c.ue, money(30)) : monthRule(d, c.subject, !c.ue);
    EXPECT_EQ(t.NacenStat, cy(c.nacen));
    EXPECT_EQ(t.SumStat, cy(c.sum));
    EXPECT_EQ(t.KolStat, cy(c.kol));
    EXPECT_EQ(t.ItogNacen, money(c.itog));
  }
}

// A note or a line that cannot be reckoned with (a negative figure where it may only be
// zero or more, or figures beyond the money range), or a card whose markup cannot be, adds
// nothing and is noted under its file: a damaged note with its lines.
TEST_F(StatTest, ARecordThatCannotBeReckonedWithAddsNothingAndIsNoted) {
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
  const std::string month = db.path("032005");
  struct Case {
    const char* name;
    std::function<void(std::vector<rec::NaklSha>&, std::vector<rec::NaklSod>&, std::vector<rec::Towar>&)> damage;
    bool year;
    std::string file, record;
    bool negative;
    std::vector<double> nacen, sum, kol;
    double itog;
  };
  const std::vector<Case> cases = {
      {"a line's price of -30.00", [](auto&, auto& l, auto&) { l[0].ZenOtp = money(-30); }, false,
       core::rasx5File(month), "строка 1 накладной № 1 от 01.03.2005", true, {0, 10, 1030, 0}, {0, 30, 1080, 0},
       {0, 1, 5, 0}, 1043},
      {"a line beyond any sum",
       [](auto&, auto& l, auto&) {
         l[0].Kol = money(900000000);
         l[0].ZenOtp = money(900000000);
       },
       false, core::rasx5File(month), "строка 1 накладной № 1 от 01.03.2005", false, {0, 10, 1030, 0},
       {0, 30, 1080, 0}, {0, 1, 5, 0}, 1043},
      {"a note of -5.00", [](auto& h, auto&, auto&) { h[0].SumDok = money(-5); }, false, core::rasx3File(month),
       "накладная № 1 от 01.03.2005", true, {0, 10, 1030, 0}, {0, 30, 1080, 0}, {0, 1, 5, 0}, 1040},
      {"a goods card of a negative price", [](auto&, auto&, auto& t) { t[0].ZenOtp = money(-1); }, true,
       core::towarFile("05"), "товар «Гречка» (запись № 1)", true, {0, 0, 120, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 120},
      {"a goods card's markup beyond the range at the rate",
       [](auto&, auto&, auto& t) { t[0].NacenWal = rec::Cy::fromTicks(kTop / 2); }, true, core::towarFile("05"),
       "товар «Гречка» (запись № 1)", false, {0, 0, 120, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 120},
  };
  const auto cy = [](const std::vector<double>& v) {
    std::vector<Cy> out;
    for (double x : v) out.push_back(money(x));
    return out;
  };
  const std::vector<rec::NaklSha> notes = db.get<rec::NaklSha>("\\032005\\Rasx3.Sha");
  const std::vector<rec::NaklSod> lines = db.get<rec::NaklSod>("\\032005\\Rasx5.Sod");
  const std::vector<rec::Towar> goods = db.get<rec::Towar>("\\Towar6.05");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<rec::NaklSha> h = notes;
    std::vector<rec::NaklSod> l = lines;
    std::vector<rec::Towar> t = goods;
    h[0].Data = base::dateSerial(2005, 3, 1);
    c.damage(h, l, t);
    db.put<rec::NaklSha>("\\032005\\Rasx3.Sha", h);
    db.put<rec::NaklSod>("\\032005\\Rasx5.Sod", l);
    db.put<rec::Towar>("\\Towar6.05", t);
    const SalesData d = SalesData::load(month);
    DamagedByFile damaged;
    const SalesTotals r = c.year ? yearRule(d, Subject::Goods, true, money(30), damaged)
                                 : monthRule(d, Subject::Goods, true, damaged);
    EXPECT_EQ(r.NacenStat, cy(c.nacen));
    EXPECT_EQ(r.SumStat, cy(c.sum));
    EXPECT_EQ(r.KolStat, cy(c.kol));
    EXPECT_EQ(r.ItogNacen, money(c.itog));
    std::size_t noted = 0;
    for (const auto& [file, records] : damaged) noted += records.names().size();
    EXPECT_EQ(noted, 1u);
    EXPECT_EQ(damaged[c.file].text(c.file, kLeftOutOfAnalysis),
              "Не удается вычислить числа записи файла " + c.file + ": " + c.record +
                  (c.negative ? " — в ней отрицательное число там, где его не может быть, "
                              : " — они выходят за допустимые пределы, ") +
                  "запись повреждена. Она не вошла в анализ продаж: итоги неполные.");
  }
  // The window names a record once in the opening, whatever views follow.
  std::vector<rec::NaklSod> l = lines;
  l[0].ZenOtp = money(-30);
  db.put<rec::NaklSod>("\\032005\\Rasx5.Sod", l);
  db.put<rec::Towar>("\\Towar6.05", goods);
  s.onMsgBox(ui::test::textHas(": строка 1 накладной № 1 от 01.03.2005 — ") && ui::test::titleIs("Внимание!"),
             ui::MsgResult::Ok);
  withStat([&](FrmStat& f, User& fu) {
    EXPECT_EQ(f.panSumNac.caption(), "1043");
    fu.click(f.Option3D1[0]);
    fu.click(f.Option3D1[4]);
  });
  EXPECT_EQ(s.journal().messages.size(), 1u);
}

// A card whose markup the national view cannot take at the rate is left out of the
// conventional view too, where it would fit: the window shows no figure of a card it
// names when the money is switched.
TEST_F(StatTest, ACardTheOtherMoneyCannotTakeIsLeftOutOfBothViews) {
  const std::string month = db.path("032005");
  std::vector<rec::Towar> t = db.get<rec::Towar>("\\Towar6.05");
  t[0].NacenWal = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() / 2);
  db.put<rec::Towar>("\\Towar6.05", t);
  const SalesData d = SalesData::load(month);
  for (const bool national : {true, false}) {
    SCOPED_TRACE(national ? "national" : "conventional");
    DamagedByFile damaged;
    const SalesTotals r = yearRule(d, Subject::Goods, national, money(30), damaged);
    EXPECT_EQ(r.NacenStat[1], money(0));
    EXPECT_EQ(damaged[core::towarFile("05")].names(), std::vector<std::string>{"товар «Гречка» (запись № 1)"});
  }
}

TEST_F(StatTest, TheWindowShowsTheViewsTheUserChooses) {
  withStat([&](FrmStat& f, User& fu) {
    EXPECT_EQ(f.caption(), "Статистика продаж за 03-2005");
    EXPECT_TRUE(f.Option3D1[4].value());
    // The groups of the month at load.
    EXPECT_EQ(rows(f), (Rows{{"1", "Напитки", "1 030.00", "1 080.00", "0.", ""},
                             {"2", "Бакалея", "30.00", "90.00", "0.", ""}}));
    EXPECT_EQ(f.panSumNac.caption(), "1063");
    fu.click(f.Option3D1[0]);
    EXPECT_EQ(rows(f), (Rows{{"1", "2 Соки Сок", "1 030.00", "1 080.00", "5.", "216.00"},
                             {"2", "1 Крупа Гречка", "30.00", "90.00", "3.", "30.00"},
                             {"3", "3 Крупа Пшено", "0.00", "0.00", "0.", ""}}));
    fu.click(f.chkUE);
    EXPECT_EQ(row(f, 1), (std::vector<std::string>{"1", "1 Крупа Гречка", "15.00", "45.00", "3.", "15.00"}));
    EXPECT_EQ(f.panSumNac.caption(), "24");
    fu.click(f.chkAllGod);
    EXPECT_EQ(rows(f), (Rows{{"1", "1 Крупа Гречка", "10.00", "0.00", "0.", ""},
                             {"2", "2 Соки Сок", "4.00", "0.00", "0.", ""},
                             {"3", "3 Крупа Пшено", "0.00", "0.00", "0.", ""}}));
    fu.click(f.chkUE);  // national currency: the yearly totals at the current rate
    EXPECT_EQ(row(f, 1)[2], "300.00");
    fu.click(f.Option3D1[1]);
    EXPECT_EQ(row(f, 1)[1], "Бакалея Крупа");
    // A step of the period with "Клиенты" chosen shows the groups of the new period.
    fixtures::Db::makeDir(db.path("022005"));
    fu.click(f.Option3D1[3]);
    fu.click(f.chkAllGod);
    EXPECT_EQ(row(f, 1)[1], "Клиент Б");
    fu.spinDown(f.SpinMes);
    EXPECT_EQ(f.caption(), "Статистика продаж за 02-2005");
    EXPECT_TRUE(f.Option3D1[4].value());
    EXPECT_FALSE(f.Option3D1[3].value());
    EXPECT_EQ(rows(f), (Rows{{"1", "Бакалея", "0.00", "0.00", "0.", ""}, {"2", "Напитки", "0.00", "0.00", "0.", ""}}));
  });
}

// The month's dispatch notes that are there but cannot be read (a folder in place of the
// lines) are told with the file and the reason, not shown as a month without sales.
TEST_F(StatTest, UnreadableNotesAreTold) {
  const std::string damaged = db.path("032005/Rasx5.Sod");
  fixtures::Db::remove(damaged);
  fixtures::Db::makeDir(damaged);
  std::vector<std::string> told;
  s.onMsgBox(ui::test::anyBox(), [&](const ui::MsgBoxRequest& r) {
    EXPECT_EQ(r.title, "Внимание!");
    told.push_back(r.text);
    return ui::MsgResult::Ok;
  });
  withStat([&](FrmStat& f, User&) { EXPECT_EQ(f.caption(), "Статистика продаж за 03-2005"); });
  s.forgetScripts();
  EXPECT_EQ(told, std::vector<std::string>{"Не удается прочитать файл " + damaged + ": Ошибка доступа к пути или файлу"});
}

TEST_F(StatTest, APeriodWithoutFolderKeepsWhatWasLoaded) {
  withStat([&](FrmStat& f, User& fu) {
    fu.click(f.Option3D1[3]);
    s.onMsgBox(ui::test::textIs("В этом месяце операции не проводились!") && ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    fu.spinDown(f.SpinGod);
    EXPECT_EQ(f.LabMes.caption(), "03");
    EXPECT_EQ(f.LabGod.caption(), "2005");
    EXPECT_EQ(f.caption(), "Статистика продаж за 03-2005");
    EXPECT_TRUE(f.Option3D1[4].value());
    EXPECT_EQ(row(f, 1)[1], "Напитки");
    EXPECT_EQ(row(f, 1)[2], "1 030.00");
  });
}

TEST_F(StatTest, AnEarlierYearReadsItsOwnFilesAndCreatesNothing) {
  db.put<rec::Towar>("\\Towar6.04", {towar(1, 1, "Старое имя")});
  db.put<rec::NaklSha>("\\032004\\Rasx3.Sha", {sha(1, 6, 1, 10, 4, 1)});
  db.put<rec::NaklSod>("\\032004\\Rasx5.Sod", {sod(1, 1, 1, 2, 5, 2)});
  const auto before = bazaFiles();
  withStat([&](FrmStat& f, User& fu) {
    fu.spinDown(f.SpinGod);
    EXPECT_EQ(f.caption(), "Статистика продаж за 03-2004");
    fu.click(f.Option3D1[0]);
    EXPECT_EQ(rows(f), (Rows{{"1", "1  Старое имя", "6.00", "10.00", "2.", "5.00"}}));
    // No category or group file of 2004: the groups view is empty, with the total.
    fu.click(f.Option3D1[4]);
    EXPECT_EQ(f.Grid.rows(), 2);
    EXPECT_EQ(row(f, 1), std::vector<std::string>(6, ""));
    EXPECT_EQ(f.panSumNac.caption(), "6");
  });
  EXPECT_EQ(bazaFiles(), before);
}

TEST_F(StatTest, RankingAndPages) {
  // The passes of gaps 4, 2, 1 leave equal markups in their own order.
  std::vector<Cy> keys{Cy{}};
  for (double k : {1, 3, 3, 1, 2, 3, 2}) keys.push_back(money(k));
  std::vector<std::int32_t> codes{0, 1, 2, 3, 4, 5, 6, 7};
  SortSalesDesc(keys, 7, codes, 1);
  EXPECT_EQ(codes, (std::vector<std::int32_t>{0, 3, 2, 6, 5, 7, 4, 1}));
  std::vector<Cy> want{Cy{}};
  for (double k : {3, 3, 3, 2, 2, 1, 1}) want.push_back(money(k));
  EXPECT_EQ(keys, want);

  // Negative markups rank below the goods without sales.
  db.put<rec::NaklSod>("\\032005\\Rasx5.Sod", {sod(1, 1, 1, 1, 10, 15), sod(1, 2, 1, 1, 12, 10)});
  withStat([&](FrmStat& f, User& fu) {
    fu.click(f.Option3D1[0]);
    EXPECT_EQ(rows(f), (Rows{{"1", "2 Соки Сок", "2.00", "12.00", "1.", "12.00"},
                             {"2", "3 Крупа Пшено", "0.00", "0.00", "0.", ""},
                             {"3", "1 Крупа Гречка", "-5.00", "10.00", "1.", "10.00"}}));
  });

  // Pages of twelve: 12 goods without a scroll bar, 13 with one running 1 .. 2.
  for (int n : {12, 13}) {
    SCOPED_TRACE(n);
    std::vector<rec::Towar> goods;
    for (int k = 1; k <= n; ++k) goods.push_back(towar(k, 1, "Т" + std::to_string(k), 0, 0, 100 - k));
    db.put<rec::Towar>("\\Towar6.05", goods);
    withStat([&](FrmStat& f, User& fu) {
      fu.click(f.Option3D1[0]);
      fu.click(f.chkAllGod);
      fu.click(f.chkUE);
      EXPECT_EQ(f.Grid.rows(), 13);
      EXPECT_EQ(f.VScroll1.visible(), n == 13);
      EXPECT_EQ(f.VScroll1.max(), n == 13 ? 2 : 1);
      EXPECT_EQ(row(f, 1)[0], "1");
      if (n == 13) {
        fu.scrollTo(f.VScroll1, 2);
        EXPECT_EQ(f.Grid.rows(), 13);
        EXPECT_EQ(row(f, 1)[0], "2");
        EXPECT_EQ(row(f, 1)[1], "2 Крупа Т2");
        EXPECT_EQ(row(f, 12)[0], "13");
        EXPECT_EQ(row(f, 12)[2], "87.00");
        // A new view starts at the first position again.
        fu.click(f.Option3D1[4]);
        EXPECT_EQ(f.VScroll1.value(), 1);
      }
    });
    ui::unload<Prosm4>();
  }
}

}  // namespace
}  // namespace analysis::test

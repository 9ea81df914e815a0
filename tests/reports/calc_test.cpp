// The goods report computation on one month of three warehouses: which document goes
// into which grid and account column, the folding of the days before the range, the
// opening stock and the balances.
#include <algorithm>
#include <functional>
#include <limits>

#include "core/files.h"
#include "tests/reports/fixture.h"

namespace reports::test {
namespace {

struct RowView {
  int kind;
  std::string nomTxt, name;
  std::vector<std::string> sums;  // columns 4..10, "" for an empty cell
};

std::vector<RowView> view(const std::vector<ReportRow>& rows) {
  std::vector<RowView> out;
  for (const ReportRow& r : rows) {
    RowView v{static_cast<int>(r.kind), r.nomTxt, r.name, {}};
    for (const auto& s : r.sums) v.sums.push_back(s ? base::format(s->toDouble(), "0.00") : "");
    out.push_back(std::move(v));
  }
  return out;
}

std::vector<std::string> sums(const ReportRow& r) {
  std::vector<std::string> out;
  for (const auto& s : r.sums) out.push_back(s ? base::format(s->toDouble(), "0.00") : "");
  return out;
}

void expectRows(const std::vector<ReportRow>& got, const std::vector<RowView>& want) {
  const auto v = view(got);
  ASSERT_EQ(v.size(), want.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_EQ(v[i].kind, want[i].kind);
    EXPECT_EQ(v[i].name, want[i].name);
    EXPECT_EQ(v[i].sums, want[i].sums);
  }
}

struct Case {
  const char* what;
  int d1, d2, skl;
  std::vector<RowView> prix, rasx;
  std::vector<std::string> prixTotal, rasxTotal;
  const char *sal1, *salNac1, *sal2, *salNac2;
};

const std::vector<Case> kCases = {
    {"all warehouses, the whole month", 1, 29, 0,
     {{1, "0015", "Альфа", {"30.00", "100.00", "", "", "", "", "130.00"}},
      {1, "12/A", "Бета", {"50.00", "", "200.00", "", "", "", "250.00"}},
      {1, "7", "Производство", {"10.00", "", "", "50.00", "", "", "60.00"}},
      {1, "8", "Возврат Гамма", {"5.00", "", "", "", "", "40.00", "45.00"}},
      {1, "9", "Альфа", {"1.00", "10.00", "", "", "", "", "11.00"}},
      {4, "0", "Дооценка", {"12.00", "", "", "", "", "", "12.00"}}},
     {{2, "1", "Гамма", {"30.00", "70.00", "", "", "", "", "100.00"}},
      {2, "2", "Дельта", {"10.00", "", "30.00", "", "", "", "40.00"}},
      {2, "3", "Гамма", {"5.00", "", "", "20.00", "", "", "25.00"}},
      {2, "4", "Возврат Бета", {"0.00", "", "", "", "15.00", "", "15.00"}},
      {2, "5", "Списание товаров", {"1.00", "", "", "", "", "5.00", "6.00"}},
      {4, "0", "Уценка", {"3.00", "", "", "", "", "", "3.00"}},
      {4, "0", "Уценка", {"0.00", "", "", "", "", "", "0.00"}}},
     {"108.00", "110.00", "200.00", "50.00", "0.00", "40.00", "508.00"},
     {"49.00", "70.00", "30.00", "20.00", "15.00", "5.00", "189.00"},
     "41.50", "9.50", "360.50", "68.50"},
    {"warehouse 3: transfers in and out by the act's warehouses", 1, 29, 3,
     {{1, "7", "Производство", {"10.00", "", "", "50.00", "", "", "60.00"}},
      {1, "9", "Альфа", {"1.00", "10.00", "", "", "", "", "11.00"}},
      {3, "1", "Перемещение с 12 на 3 склад", {"25.00", "", "", "", "", "", "100.00"}},
      {3, "4", "Перемещение с 3 на 3  склад", {"15.00", "", "", "", "", "", "20.00"}},
      {4, "0", "Дооценка", {"12.00", "", "", "", "", "", "12.00"}}},
     {{2, "3", "Гамма", {"5.00", "", "", "20.00", "", "", "25.00"}},
      {2, "5", "Списание товаров", {"1.00", "", "", "", "", "5.00", "6.00"}},
      {3, "2", "Перемещение с 3 на 1  склад", {"10.00", "", "", "", "", "", "50.00"}},
      {4, "0", "Уценка", {"0.00", "", "", "", "", "", "0.00"}}},
     {"63.00", "10.00", "0.00", "50.00", "0.00", "0.00", "203.00"},
     {"16.00", "0.00", "0.00", "20.00", "0.00", "5.00", "81.00"},
     "4.00", "2.00", "126.00", "49.00"},
    {"warehouse 1: the transfer from 100 to 12 stored as \"с 100 на 1\" is not its", 1, 29, 1,
     {{1, "0015", "Альфа", {"30.00", "100.00", "", "", "", "", "130.00"}},
      {1, "8", "Возврат Гамма", {"5.00", "", "", "", "", "40.00", "45.00"}},
      {3, "2", "Перемещение с 3 на 1  склад", {"10.00", "", "", "", "", "", "50.00"}}},
     {{2, "1", "Гамма", {"30.00", "70.00", "", "", "", "", "100.00"}},
      {2, "4", "Возврат Бета", {"0.00", "", "", "", "15.00", "", "15.00"}},
      {4, "0", "Уценка", {"3.00", "", "", "", "", "", "3.00"}},
      {4, "0", "Уценка", {"0.00", "", "", "", "", "", "0.00"}}},
     {"45.00", "100.00", "0.00", "0.00", "0.00", "40.00", "225.00"},
     {"33.00", "70.00", "0.00", "0.00", "15.00", "0.00", "118.00"},
     "37.50", "7.50", "144.50", "19.50"},
    {"days 5 to 9: days 3 and 4 folded in, later days left out", 5, 9, 0,
     {{1, "12/A", "Бета", {"50.00", "", "200.00", "", "", "", "250.00"}},
      {1, "7", "Производство", {"10.00", "", "", "50.00", "", "", "60.00"}},
      {1, "8", "Возврат Гамма", {"5.00", "", "", "", "", "40.00", "45.00"}},
      {4, "0", "Дооценка", {"12.00", "", "", "", "", "", "12.00"}}},
     {{2, "2", "Дельта", {"10.00", "", "30.00", "", "", "", "40.00"}},
      {2, "3", "Гамма", {"5.00", "", "", "20.00", "", "", "25.00"}},
      {4, "0", "Уценка", {"3.00", "", "", "", "", "", "3.00"}},
      {4, "0", "Уценка", {"0.00", "", "", "", "", "", "0.00"}}},
     {"77.00", "0.00", "200.00", "50.00", "0.00", "40.00", "367.00"},
     {"18.00", "0.00", "30.00", "20.00", "0.00", "0.00", "68.00"},
     "71.50", "9.50", "370.50", "68.50"},
    {"days 10 to 5: no rows, days 1 to 9 folded in", 10, 5, 0, {}, {},
     {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
     {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
     "370.50", "68.50", "370.50", "68.50"},
};

TEST_F(ReportsTest, ComputationOfOneMonth) {
  writeMonth();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const TowOtcResult r = compute(c.d1, c.d2, c.skl);
    expectRows(r.prix, c.prix);
    expectRows(r.rasx, c.rasx);
    EXPECT_EQ(sums(r.prixTotal), c.prixTotal);
    EXPECT_EQ(sums(r.rasxTotal), c.rasxTotal);
    EXPECT_EQ(r.prixTotal.name, "    ИТОГО");
    EXPECT_EQ(m(r.sal1), c.sal1);
    EXPECT_EQ(m(r.salNac1), c.salNac1);
    EXPECT_EQ(m(r.sal2), c.sal2);
    EXPECT_EQ(m(r.salNac2), c.salNac2);
    EXPECT_FALSE(r.missingStockCopy);
  }
}

TEST_F(ReportsTest, TheTransferMarkupIsTheActContentsTotal) {
  writeMonth();
  // 10 units at 2.50 over the old price.
  const auto lines = ZagrAktSod(db.path("022004\\Akt3.Sod"), 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].Skl2, 3);
  EXPECT_EQ(ZagrAktSod(db.path("022004\\Akt3.Sod"), 9).size(), 1u);
  EXPECT_EQ(m(*compute(1, 29, 3).prix[2].sums[0]), "25.00");
}

TEST_F(ReportsTest, AMonthWithoutFilesAndTheStockCopyOfDecember) {
  struct StockCase {
    const char* what;
    int mes, god;
    std::vector<std::string> folders;  // month folders that exist; the first one holds the copy
    bool copy;                         // whether that folder holds Sklad4.dat
    const char* sal1;
    bool missing;
  };
  const std::vector<StockCase> cases = {
      {"first month of a database", 2, 2004, {"022004"}, false, "0.00", false},
      {"previous month's copy", 2, 2004, {"012004", "022004"}, true, "37.50", false},
      {"January takes December of the year before", 1, 2005, {"122004", "012005"}, true, "37.50", false},
      {"no folder for January: the copy of the last month opened", 2, 2004, {"112003", "022004"}, true, "37.50", false},
      {"the previous month's folder without its copy", 2, 2004, {"012004", "022004"}, false, "0.00", true},
  };
  for (const StockCase& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::Db fresh;
    fresh.connect(base::dateSerial(2005, 3, 12));
    for (const std::string& f : c.folders) fixtures::Db::makeDir(fresh.path(f));
    if (c.copy)
      fresh.put<rec::Partija>("\\" + c.folders[0] + "\\Sklad4.dat",
                              {batch(1, 1, 3, 10, 12.5), batch(2, 1, 0, 10, 50)});
    mes = c.mes;
    god = c.god;
    const TowOtcResult r = compute(1, 31, 0);
    EXPECT_EQ(m(r.sal1), c.sal1);
    EXPECT_EQ(m(r.salNac1), c.copy ? "7.50" : "0.00");
    EXPECT_EQ(m(r.sal2), c.sal1);
    EXPECT_TRUE(r.prix.empty());
    EXPECT_TRUE(r.rasx.empty());
    EXPECT_EQ(sums(r.prixTotal), std::vector<std::string>(7, "0.00"));
    EXPECT_EQ(r.missingStockCopy.has_value(), c.missing);
    if (c.missing) {
      EXPECT_NE(r.missingStockCopy->find("012004"), std::string::npos);
    }
    // Nothing was created by reading.
    EXPECT_FALSE(fixtures::Db::exists(fresh.path(c.folders.back() + "\\Prix3.Sha")));
    EXPECT_FALSE(fixtures::Db::exists(fresh.path("Post2.04")));
  }
}

TEST_F(ReportsTest, TornHeadersUnknownCodesAndReadErrors) {
  writeMonth();
  // Another workstation is appending a fourth note: 20 bytes of it are written.
  std::string bytes = fixtures::Db::readBytes(db.path("022004\\Prix3.Sha")).substr(0, 3 * rec::NaklSha::kSize);
  bytes += std::string(20, '\x01');
  fixtures::Db::writeBytes(db.path("022004\\Prix3.Sha"), bytes);
  // A supplier code beyond the card file leaves the name empty.
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 2, feb(4), 77, "1", 70, 100, 1)});
  TowOtcResult r = compute(1, 29, 0);
  EXPECT_EQ(r.prix.size(), 4u);  // three notes and the revaluation
  EXPECT_EQ(r.prix[2].name, "Производство");
  ASSERT_FALSE(r.rasx.empty());
  EXPECT_EQ(r.rasx[0].name, "");
  EXPECT_EQ(m(r.rasx[0].sums[4]), "70.00");

  // A folder standing where a file should be: the computation ends naming the file.
  fixtures::Db::remove(db.path("022004\\Rasx3.Sha"));
  fixtures::Db::makeDir(db.path("022004\\Rasx3.Sha"));
  try {
    compute(1, 29, 0);
    ADD_FAILURE() << "no read failure";
  } catch (const fs::Unreadable& e) {
    EXPECT_NE(e.message().find("Не удается прочитать файл "), std::string::npos);
    EXPECT_NE(e.message().find("Rasx3.Sha"), std::string::npos);
  }
}

}  // namespace
}  // namespace reports::test

namespace reports::test {
namespace {

// Transfers between the firm's own warehouses move value, they neither make nor lose
// it: the warehouses' reports add up to the report of all warehouses, for every range.
TEST_F(ReportsTest, WarehousesAddUpToAll) {
  db.put<rec::Kontragent>("\\Post2.04", {card(1, "Альфа")});
  db.put<rec::Kontragent>("\\Klient2.04", {card(1, "Гамма")});
  db.put<rec::Partija>("\\012004\\Sklad4.dat",
                       {batch(1, 1, 3, 10, 12.5), batch(2, 2, 7, 1.25, 2.35), batch(3, 3, 11, 3.33, 4.44)});
  db.put<rec::NaklSha>("\\022004\\Prix3.Sha", {note(1, 0, feb(2), 1, "1", 100, 130, 1), note(2, 5, feb(9), 1, "2", 20, 27, 2),
                                               note(3, 2, feb(15), 1, "3", 8, 9.5, 3)});
  db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 0, feb(4), 1, "1", 7, 10, 1), note(2, 3, feb(11), 30002, "2", 3, 3.3, 3),
                                               note(3, 2, feb(20), 1, "3", 1, 1, 2)});
  db.put<rec::AktSha>("\\022004\\Akt2.Sha", {akt(1, 1, feb(5), 1, 25, "с 1 на 2"), akt(2, 3, feb(12), 2, 44.4, "с 3 на 1")});
  db.put<rec::AktSod>("\\022004\\Akt3.Sod", {aktLine(1, 1, 10, 12.5, 2, 1, 2), aktLine(2, 1, 3.33, 4.44, 10, 3, 1)});
  db.put<rec::AktSha>("\\022004\\Ocen2.Sha", {akt(1, 0, feb(6), 0, 2.2, "Дооценка"), akt(2, 0, feb(18), 0, -1.1, "Уценка")});
  db.put<rec::AktSod>("\\022004\\Ocen3.Sod", {aktLine(1, 1, 1.25, 1.56, 7, 2), aktLine(2, 1, 4.44, 4.33, 10, 3)});
  for (auto [d1, d2] : {std::pair{1, 29}, {5, 12}, {13, 29}, {1, 1}}) {
    SCOPED_TRACE(std::to_string(d1) + ".." + std::to_string(d2));
    const TowOtcResult all = compute(d1, d2, 0);
    rec::Cy sal1, nac1, sal2, nac2;
    for (int skl = 1; skl <= 3; ++skl) {
      const TowOtcResult one = compute(d1, d2, skl);
      sal1 += one.sal1;
      nac1 += one.salNac1;
      sal2 += one.sal2;
      nac2 += one.salNac2;
    }
    EXPECT_EQ(m(sal1), m(all.sal1));
    EXPECT_EQ(m(nac1), m(all.salNac1));
    EXPECT_EQ(m(sal2), m(all.sal2));
    EXPECT_EQ(m(nac2), m(all.salNac2));
  }
}

}  // namespace
}  // namespace reports::test

namespace reports::test {
namespace {

// A record the report cannot reckon with (a figure at an end of the money range its
// declaration refuses, or a negative one where it may only be zero or more) is left out of the report: its row,
// its grid's totals and the balances go without it, the rest stays, and it is noted
// under its file by the name the user knows it by.
TEST_F(ReportsTest, ARecordThatCannotBeReckonedWithIsLeftOutOfTheReportAndNoted) {
  constexpr std::int64_t kBottom = std::numeric_limits<std::int64_t>::min();
  const std::string month = core::monthFolderOf(2, 2004);
  struct Case {
    const char* what;
    int skl;
    std::function<void()> damage;
    std::string file, name;
    bool negative;
    bool prix;          // the grid its row was in
    const char* nomTxt;  // its row's number; nullptr for a batch of the opening stock
    const char* sal1;    // the balance at the start without it
  };
  const auto damageNote = [&](const char* file, std::size_t i, std::function<void(rec::NaklSha&)> f) {
    return [=, this] {
      std::vector<rec::NaklSha> v = db.get<rec::NaklSha>(file);
      f(v[i]);
      db.put<rec::NaklSha>(file, v);
    };
  };
  const std::vector<Case> cases = {
      {"a receipt of -5.00", 0, damageNote("\\022004\\Prix3.Sha", 0, [](rec::NaklSha& h) { h.SumDok = money(-5); }),
       core::prix3File(month), "накладная № 0015 от 03.02.2004", true, true, "0015", "41.50"},
      {"a dispatch at the bottom", 0,
       damageNote("\\022004\\Rasx3.Sha", 1, [](rec::NaklSha& h) { h.SumSeb = rec::Cy::fromTicks(kBottom); }),
       core::rasx3File(month), "накладная № 2 от 08.02.2004", true, false, "2", "41.50"},
      {"a batch of the opening stock", 0,
       [&] {
         db.put<rec::Partija>("\\012004\\Sklad4.dat",
                              {batch(1, 1, -3, 10, 12.5), batch(2, 3, 2, 1, 2), batch(3, 3, 0, 1, 99)});
       },
       core::monthSkladFile(core::monthFolderOf(1, 2004)), "партия 1", true, true, nullptr, "4.00"},
      {"a line of a transfer", 3,
       [&] {
         db.put<rec::AktSod>("\\022004\\Akt3.Sod", {aktLine(1, 1, 10, 12.5, -10, 12, 3), aktLine(2, 1, 4, 5, 10, 3, 1),
                                                    aktLine(3, 1, 1, 2, 1, 5, 12), aktLine(4, 1, 2, 5, 5, 3, 3),
                                                    aktLine(5, 1, 1, 2, 1, 100, 12)});
       },
       core::aktSodFile(month), "строка 1 акта № 1 от 05.02.2004", true, true, "1", "4.00"},
      {"a revaluation at the bottom", 0,
       [&] {
         std::vector<rec::AktSha> v = db.get<rec::AktSha>("\\022004\\Ocen2.Sha");
         v[0].Sum = rec::Cy::fromTicks(kBottom);
         db.put<rec::AktSha>("\\022004\\Ocen2.Sha", v);
       },
       core::ocenShaFile(month), "акт № 0 от 06.02.2004", false, true, "0", "41.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeMonth();
    const TowOtcResult sound = compute(1, 29, c.skl);
    c.damage();
    DamagedByFile damaged;
    const TowOtcResult r = compute(1, 29, c.skl, damaged);
    // Only the damaged record is noted.
    std::size_t noted = 0;
    for (const auto& [file, d] : damaged) noted += d.names().size();
    EXPECT_EQ(noted, 1u);
    ASSERT_EQ(damaged[c.file].names(), std::vector<std::string>{c.name});
    EXPECT_EQ(damaged[c.file].text(c.file, kLeftOutOfReport),
              "Не удается вычислить числа записи файла " + c.file + ": " + c.name +
                  (c.negative ? " — в ней отрицательное число там, где его не может быть, "
                              : " — они выходят за допустимые пределы, ") +
                  "запись повреждена. Она не вошла в отчет: отчет неполный.");
    EXPECT_EQ(m(r.sal1), c.sal1);
    const std::vector<ReportRow>& before = c.prix ? sound.prix : sound.rasx;
    const std::vector<ReportRow>& after = c.prix ? r.prix : r.rasx;
    const ReportRow& total = c.prix ? r.prixTotal : r.rasxTotal;
    const ReportRow& soundTotal = c.prix ? sound.prixTotal : sound.rasxTotal;
    if (!c.nomTxt) {
      EXPECT_EQ(view(after).size(), view(before).size());
      EXPECT_EQ(sums(total), sums(soundTotal));
      continue;
    }
    // Its row is gone and the grid's totals go without its sums.
    std::vector<std::string> kept;
    rec::Cy itog;
    for (const ReportRow& row : before) {
      if (row.nomTxt == c.nomTxt && (row.kind == DocKind::Akt) == (c.skl != 0)) {
        itog = *row.sums[kColItog];
        continue;
      }
      kept.push_back(row.nomTxt);
    }
    std::vector<std::string> got;
    for (const ReportRow& row : after) got.push_back(row.nomTxt);
    EXPECT_EQ(got, kept);
    EXPECT_EQ(m(total.sums[kColItog]), m(*soundTotal.sums[kColItog] - itog));
  }
}

// A receipt whose sum is at the top of the money range reads sound (its declaration
// admits it): it keeps its row and is noted nowhere; the receipts' total it takes out of
// the range is not shown.
TEST_F(ReportsTest, ASoundReceiptAtTheTopKeepsItsRowAndItsTotalIsNotShown) {
  writeMonth();
  const TowOtcResult sound = compute(1, 29, 0);
  std::vector<rec::NaklSha> v = db.get<rec::NaklSha>("\\022004\\Prix3.Sha");
  v[0].SumDok = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
  db.put<rec::NaklSha>("\\022004\\Prix3.Sha", v);
  DamagedByFile damaged;
  const TowOtcResult r = compute(1, 29, 0, damaged);
  for (const auto& [file, d] : damaged) EXPECT_TRUE(d.names().empty()) << file;
  std::vector<std::string> want, got;
  for (const ReportRow& row : sound.prix) want.push_back(row.nomTxt);
  for (const ReportRow& row : r.prix) got.push_back(row.nomTxt);
  EXPECT_EQ(got, want);
  EXPECT_TRUE(r.prixTotal.beyond[kColItog]);
}

// A transfer whose sound lines' markups near the top of the money range sum beyond it:
// its row stays, its markup and the markup sums it goes into are not shown, and no
// record is named. A damaged line of another act beside it is still named.
TEST_F(ReportsTest, ATransferWhoseLinesSumBeyondTheRangeKeepsItsRowAndNamesNoAct) {
  for (const bool damagedBeside : {false, true}) {
    SCOPED_TRACE(damagedBeside ? "and a damaged line" : "sound lines only");
    writeMonth();
    std::vector<rec::AktSod> l = db.get<rec::AktSod>("\\022004\\Akt3.Sod");
    l[0] = aktLine(1, 1, 0, 0, 1, 12, 3);
    l[0].ZenNow = rec::Cy::fromTicks(5'000'000'000'000'000'000);  // 500 000 000 000 000
    l.insert(l.begin() + 1, l[0]);
    if (damagedBeside) l.push_back(aktLine(2, 1, 1, 2, -1, 3, 1));
    db.put<rec::AktSod>("\\022004\\Akt3.Sod", l);
    DamagedByFile damaged;
    const TowOtcResult r = compute(1, 29, 3, damaged);
    std::vector<std::string> named;
    for (const auto& [file, d] : damaged)
      for (const std::string& n : d.names()) named.push_back(n);
    if (damagedBeside) {
      ASSERT_EQ(named.size(), 1u);
      EXPECT_EQ(named[0].rfind("строка 2 акта № 2", 0), 0u) << named[0];
    } else {
      EXPECT_TRUE(named.empty());
    }
    const auto act = std::find_if(r.prix.begin(), r.prix.end(),
                                  [](const ReportRow& row) { return row.kind == DocKind::Akt && row.nomTxt == "1"; });
    ASSERT_NE(act, r.prix.end());
    EXPECT_TRUE(act->beyond[kColNacen]);
    EXPECT_TRUE(r.prixTotal.beyond[kColNacen]);
    EXPECT_FALSE(r.prixTotal.beyond[kColItog]);
    EXPECT_TRUE(r.salBeyond[3]);  // the markup in the closing balance
    EXPECT_FALSE(r.salBeyond[2]);
  }
}

}  // namespace
}  // namespace reports::test

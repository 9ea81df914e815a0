// Records whose figures cannot be reckoned: the free quantity of a batch, sums that
// leave the damaged records out whatever their order, and the words that name them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "core/damaged.h"
#include "core/records/dispatch07.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "core/records/settings02.h"
#include "platform/base/number.h"
#include "platform/fs/record_file.h"
#include "tests/fixtures/db.h"

namespace {

using rec::Cy;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

Cy ticks(std::int64_t t) { return Cy::fromTicks(t); }

TEST(Damaged, FreeQuantityIsNoneOnlyWhenTheDifferenceLeavesTheRange) {
  struct Case {
    std::int64_t ostatok, rezerv;
    std::optional<std::int64_t> free;
  };
  const Case cases[] = {
      {50000, 20000, 30000},
      {0, 20000, -20000},
      {kMax, 0, kMax},
      {kMin + 1, 1, kMin},
      {50000, kMin + 1, std::nullopt},  // a reserve no document could hold
      {kMin, 1, std::nullopt},
      {-1, kMax, kMin},
  };
  for (const Case& c : cases) {
    rec::Partija p;
    p.Ostatok = ticks(c.ostatok);
    p.Rezerv = ticks(c.rezerv);
    const std::optional<Cy> free = core::freeQuantity(p);
    ASSERT_EQ(free.has_value(), c.free.has_value()) << c.ostatok << " - " << c.rezerv;
    if (free) {
      EXPECT_EQ(free->ticks, *c.free);
    }
  }
}

// Only a record damaged as read (no amounts: its declarations call it damaged, or its
// figures cannot be reckoned) is left out. Sound records whose sum leaves the money range
// are none of them damaged, wherever they stand: that column's total is beyond, the other
// columns summed. The total is the exact sum, whatever the order of the records.
TEST(Damaged, SumsLeaveOutOnlyADamagedRecordAndMarkATotalOfSoundOnesBeyondTheRange) {
  using Row = std::optional<std::array<Cy, 2>>;
  const Row huge = std::array<Cy, 2>{ticks(kMax - 10), ticks(1)};
  const Row low = std::array<Cy, 2>{ticks(kMin + 10), ticks(1)};
  const Row a = std::array<Cy, 2>{ticks(100), ticks(7)}, b = std::array<Cy, 2>{ticks(-40), ticks(5)};
  const Row back = std::array<Cy, 2>{ticks(-200), ticks(0)};
  struct Case {
    std::vector<Row> rows;
    std::vector<std::size_t> leftOut;
    std::array<bool, 2> beyond;
    std::int64_t sum0, sum1;  // of the columns not beyond
  };
  const std::vector<Case> cases = {
      {{a, b}, {}, {false, false}, 60, 12},
      {{huge, a, b}, {}, {true, false}, 0, 13},
      {{a, huge, b}, {}, {true, false}, 0, 13},
      {{a, b, huge}, {}, {true, false}, 0, 13},
      {{a, std::nullopt, b}, {1}, {false, false}, 60, 12},  // no amounts at all
      {{huge, huge, a}, {}, {true, false}, 0, 9},
      {{huge, std::nullopt, huge}, {1}, {true, false}, 0, 2},
      {{huge}, {}, {false, false}, kMax - 10, 1},  // alone it is in range and counted
      {{huge, a, back}, {}, {false, false}, kMax - 110, 8},  // back within the range at the end
      {{low, b}, {}, {true, false}, 0, 6},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const core::RangedSums<2> r = core::sumLeavingOut(cases[i].rows);
    EXPECT_EQ(r.leftOut, cases[i].leftOut) << "case " << i;
    EXPECT_EQ(r.beyond, cases[i].beyond) << "case " << i;
    EXPECT_EQ(r.anyBeyond(), cases[i].beyond[0] || cases[i].beyond[1]) << "case " << i;
    EXPECT_EQ(r.sum[0].ticks, cases[i].sum0) << "case " << i;
    EXPECT_EQ(r.sum[1].ticks, cases[i].sum1) << "case " << i;
    EXPECT_EQ(r.total(0).has_value(), !cases[i].beyond[0]) << "case " << i;
    // Summed record by record: each one told summed or left out as it comes.
    core::SumsLeavingOut<2> one;
    std::vector<std::size_t> refused;
    for (std::size_t j = 0; j < cases[i].rows.size(); ++j)
      if (!one.add(cases[i].rows[j])) refused.push_back(j);
    EXPECT_EQ(refused, cases[i].leftOut) << "case " << i;
    EXPECT_EQ(one.sums().leftOut, cases[i].leftOut) << "case " << i;
    EXPECT_EQ(one.sums().beyond, cases[i].beyond) << "case " << i;
    EXPECT_EQ(one.sums().sum, r.sum) << "case " << i;
  }
  // A total beyond the range is shown as the one wording, never as a figure.
  const auto money = [](Cy v) { return std::to_string(v.ticks); };
  EXPECT_EQ(core::shownTotal(core::sumLeavingOut(std::vector<Row>{huge, a}).total(0), money),
            "Итог не показан: он вышел бы за допустимые пределы.");
  EXPECT_EQ(core::shownTotal(core::sumLeavingOut(std::vector<Row>{a, b}).total(0), money), "60");
  EXPECT_EQ(core::totalsBeyondText("Операция не проведена."),
            "Итоги не вычислены: они вышли бы за допустимые пределы. Операция не проведена.");
}

TEST(Damaged, TheWarningNamesTheRecordsOnceForTheSameOnes) {
  core::DamagedRecords d;
  const core::DamagedRecords::Effect effect{"Одна.", "Несколько."};
  EXPECT_FALSE(d.news("/b/Sklad4.dat", effect, "Внимание!"));
  d.note(core::batchName(7));
  d.note(core::batchName(7));
  const std::optional<core::Notice> n = d.news("/b/Sklad4.dat", effect, "Внимание!");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->text,
            "Не удается вычислить числа записи файла /b/Sklad4.dat: партия 7 — они выходят за допустимые пределы, запись "
            "повреждена. Одна.");
  EXPECT_EQ(n->title, "Внимание!");
  EXPECT_EQ(n->icon, ui::Icon::Warning);
  // The same records read again are not told again; another one joins and only it is
  // told.
  d.clear();
  d.note(core::batchName(7));
  EXPECT_FALSE(d.news("/b/Sklad4.dat", effect, "Внимание!"));
  d.note(core::batchName(9));
  const std::optional<core::Notice> two = d.news("/b/Sklad4.dat", effect, "Внимание!");
  ASSERT_TRUE(two);
  EXPECT_EQ(two->text,
            "Не удается вычислить числа записи файла /b/Sklad4.dat: партия 9 — они выходят за допустимые пределы, запись "
            "повреждена. Одна.");
  // Two new ones are told together, as several.
  d.clear();
  d.note(core::batchName(3));
  d.note(core::batchName(7));
  d.note(core::batchName(4));
  const std::optional<core::Notice> more = d.news({}, effect, "Внимание!");
  ASSERT_TRUE(more);
  EXPECT_EQ(more->text,
            "Не удается вычислить числа записей: партия 3, партия 7, партия 4 — они выходят за допустимые пределы, записи "
            "повреждены. Несколько.");
}

// Readings of one file under changing filters, each giving another subset of its damaged
// records: each record is named in the first reading that meets it and never again; a
// record of the same name in another file is another record.
TEST(Damaged, EachDamagedRecordIsNamedOnceWhateverSubsetsTheReadingsMeet) {
  core::DamagedRecords d;
  const core::DamagedRecords::Effect effect{"Одна.", "Несколько."};
  struct Reading {
    std::string file;
    std::vector<std::string> met;
    std::vector<std::string> told;  // the names in the warning; none: no warning
  };
  const std::string orders = "/b/ZakazKli.Sha";
  const std::vector<Reading> readings = {
      {orders, {"заказ № 2", "заказ № 9"}, {"заказ № 2", "заказ № 9"}},  // all clients
      {orders, {"заказ № 2"}, {}},                                    // the client of order 2
      {orders, {"заказ № 9"}, {}},                                    // the client of order 9
      {orders, {}, {}},                                               // a client without
      {orders, {"заказ № 2", "заказ № 9"}, {}},                       // all clients again
      {orders, {"заказ № 9", "заказ № 11"}, {"заказ № 11"}},          // one more met
      {"/b/ZakazPos.Sha", {"заказ № 2"}, {"заказ № 2"}},               // another file
  };
  for (std::size_t i = 0; i < readings.size(); ++i) {
    const Reading& r = readings[i];
    d.clear();
    for (const std::string& n : r.met) d.note(n);
    const std::optional<core::Notice> n = d.news(r.file, effect, "Внимание!");
    if (r.told.empty()) {
      EXPECT_FALSE(n) << "reading " << i << ": " << n->text;
      continue;
    }
    ASSERT_TRUE(n) << "reading " << i;
    core::DamagedRecords expected;
    for (const std::string& t : r.told) expected.note(t);
    EXPECT_EQ(n->text, expected.text(r.file, effect)) << "reading " << i;
  }
}

// A column whose figures may only be zero or more (an order's sum or payment, a note's
// sums, a price) leaves out a record with a negative figure, however small and wherever
// it stands; a column that may take either sign (a saldo, a markup) counts it.
TEST(Damaged, ANegativeFigureIsDamagedOnlyWhereTheColumnTakesNone) {
  using core::Sign;
  using Row = std::optional<std::array<Cy, 2>>;
  const auto row = [](std::int64_t a, std::int64_t b) { return Row{std::array<Cy, 2>{ticks(a), ticks(b)}}; };
  constexpr std::int64_t kOne = 10000;  // 1.00
  struct Case {
    const char* what;
    std::array<Sign, 2> signs;
    std::vector<Row> rows;
    std::vector<std::size_t> leftOut;
    std::int64_t sum0, sum1;
  };
  const Case cases[] = {
      {"either sign: the bottom of the range counted", {Sign::Either, Sign::Either},
       {row(100, 1), row(kMin + 5, 2)}, {}, kMin + 105, 3},
      {"not negative: the bottom of the range left out", {Sign::NotNegative, Sign::Either},
       {row(100, 1), row(kMin + 5, 2), row(50, 4)}, {1}, 150, 5},
      {"not negative: a small negative left out", {Sign::NotNegative, Sign::Either},
       {row(-kOne, 7), row(100, 1)}, {0}, 100, 1},
      {"zero is sound", {Sign::NotNegative, Sign::NotNegative}, {row(0, 0), row(100, 1)}, {}, 100, 1},
      {"either-sign column negative, the other sound", {Sign::NotNegative, Sign::Either},
       {row(100, -kOne), row(200, -5)}, {}, 300, -kOne - 5},
      {"negative in the second column", {Sign::Either, Sign::NotNegative},
       {row(100, 1), row(200, -1)}, {1}, 100, 1},
      {"a negative left out, the sound ones beyond the range named none", {Sign::NotNegative, Sign::Either},
       {row(kMax - 10, 1), row(-kOne, 1), row(100, 1), row(kMax - 20, 1)}, {1}, 0, 3},
      {"no amounts and a negative", {Sign::NotNegative, Sign::Either}, {std::nullopt, row(-1, 0), row(5, 5)}, {0, 1}, 5, 5},
  };
  for (const Case& c : cases) {
    const core::RangedSums<2> r = core::sumLeavingOut(c.rows, c.signs);
    EXPECT_EQ(r.leftOut, c.leftOut) << c.what;
    EXPECT_EQ(r.sum[0].ticks, c.sum0) << c.what;
    EXPECT_EQ(r.sum[1].ticks, c.sum1) << c.what;
  }
  // One column: the total leaves the negative one out and notes it by its name, only
  // where the column takes no negative.
  const std::vector<Cy> amounts = {ticks(100), ticks(kMin + 2 * kOne), ticks(-kOne), ticks(50)};
  const auto name = [](std::size_t i) { return "заказ № " + std::to_string(i + 1); };
  core::DamagedRecords orders;
  EXPECT_EQ(core::totalLeavingOut(amounts, Sign::NotNegative, name, orders), ticks(150));
  EXPECT_EQ(orders.names(), (std::vector<std::string>{"заказ № 2", "заказ № 3"}));
  core::DamagedRecords saldos;
  EXPECT_EQ(core::totalLeavingOut(amounts, name, saldos), ticks(kMin + kOne + 150));
  EXPECT_TRUE(saldos.empty());
  EXPECT_EQ(core::totalLeavingOut(amounts, Sign::Either, name, saldos), ticks(kMin + kOne + 150));
  EXPECT_TRUE(saldos.empty());
  // Sound amounts whose total leaves the range: none, and no record named.
  core::DamagedRecords big;
  EXPECT_EQ(core::totalLeavingOut({ticks(kMax - 5), ticks(100), ticks(-kOne)}, Sign::NotNegative, name, big),
            std::nullopt);
  EXPECT_EQ(big.names(), (std::vector<std::string>{"заказ № 3"}));
}

// A record whose figure that may only be zero or more is negative cannot be reckoned
// with: it is named, and said to hold a negative figure.
TEST(Damaged, ANegativeFigureWhereNoneIsAllowedNamesItsRecord) {
  EXPECT_NO_THROW(core::requireNotNegative("/b/ZakazKli.Sha", "заказ № 9", {ticks(0), ticks(kMax)}));
  for (const std::int64_t bad : {kMin, std::int64_t{-10000}, std::int64_t{-1}}) {
    try {
      core::requireNotNegative("/b/ZakazKli.Sha", "заказ № 9", {ticks(100), ticks(bad)});
      ADD_FAILURE() << bad << " taken";
    } catch (const core::DamagedRecord& e) {
      EXPECT_EQ(e.text(),
                "Не удается вычислить числа записи файла /b/ZakazKli.Sha: заказ № 9 — в ней отрицательное число там, где "
                "его не может быть, запись повреждена.")
          << bad;
    }
  }
}

// A batch is damaged when any figure a window reckons with it leaves the money range;
// large figures within it are sound.
TEST(Damaged, ABatchReckonsOnlyWhenEveryFigureItIsTakenByStaysInTheRange) {
  const auto batch = [](double ostatok, double zenOtp, double zenPrix) {
    rec::Partija p;
    p.Ostatok = Cy::fromDouble(ostatok);
    p.ZenOtp = Cy::fromDouble(zenOtp);
    p.ZenPrix = Cy::fromDouble(zenPrix);
    p.ZenOtpWal = static_cast<float>(zenOtp / 30);
    return p;
  };
  struct Case {
    const char* name;
    rec::Partija p;
    bool sound;
  };
  const auto with = [&](auto change) {
    rec::Partija p = batch(5, 10, 8);
    change(p);
    return p;
  };
  const Case cases[] = {
      {"plain", batch(5, 10, 8), true},
      {"large and sound", batch(100000, 9000000000, 8000000000), true},
      {"nothing bought for", batch(5, 10, 0), true},
      {"sold at a loss", batch(5, 8, 10), true},
      {"reserve", with([](rec::Partija& p) { p.Rezerv = ticks(kMin + 1); }), false},
      {"sale sum", with([](rec::Partija& p) { p.ZenOtp = ticks(kMax - 7); }), false},
      {"purchase sum", with([](rec::Partija& p) { p.ZenPrix = ticks(kMin + 3); }), false},
      {"markup sum", with([](rec::Partija& p) {
         p.Ostatok = ticks(10000);
         p.ZenOtp = ticks(kMax / 2 + 2);  // each sum in range, their difference not
         p.ZenPrix = ticks(kMin / 2 + 1);
       }), false},
      {"markup percent", with([](rec::Partija& p) {
         p.Ostatok = ticks(1);
         p.ZenPrix = ticks(1);
         p.ZenOtp = Cy::fromDouble(100000000000);
       }), false},
      {"price in conventional units", with([](rec::Partija& p) { p.ZenOtpWal = 1e30f; }), false},
      {"price in conventional units not a number",
       with([](rec::Partija& p) { p.ZenOtpWal = std::numeric_limits<float>::quiet_NaN(); }), false},
      {"negative sale price", with([](rec::Partija& p) { p.ZenOtp = Cy::fromDouble(-5); }), false},
      {"purchase price with a damaged byte", with([](rec::Partija& p) { p.ZenPrix = Cy::fromDouble(-7205759403774.85); }),
       false},
      {"negative remainder", with([](rec::Partija& p) { p.Ostatok = Cy::fromDouble(-1); }), false},
      {"negative reserve", with([](rec::Partija& p) { p.Rezerv = Cy::fromDouble(-1); }), false},
      {"negative price in conventional units", with([](rec::Partija& p) { p.ZenOtpWal = -1; }), false},
      {"all sold", with([](rec::Partija& p) { p.Ostatok = Cy{}; }), true},
  };
  for (const Case& c : cases) EXPECT_EQ(core::batchReckons(c.p, 30), c.sound) << c.name;
}

// A list of batches leaves a sound batch with nothing left out silently, and a batch with
// a negative remainder (or any other damage) out too, but named, with how it is damaged:
// a negative remainder is no sold-out batch.
TEST(Damaged, AListOfBatchesNamesADamagedBatchBeforeItTakesItForSoldOut) {
  const auto batch = [](double ostatok) {
    rec::Partija p;
    p.Ostatok = Cy::fromDouble(ostatok);
    p.ZenOtp = Cy::fromDouble(50);
    p.ZenPrix = Cy::fromDouble(40);
    p.ZenOtpWal = 50.0f / 30;
    return p;
  };
  struct Case {
    const char* name;
    rec::Partija p;
    bool soldOut, listed;
    std::optional<core::Damage> named;
  };
  rec::Partija soldOutDamaged = batch(0);
  soldOutDamaged.ZenPrix = Cy::fromDouble(-5);
  rec::Partija bottom = batch(0);
  bottom.Ostatok = Cy::fromTicks(std::numeric_limits<std::int64_t>::min());
  rec::Partija rate = batch(3);
  rate.ZenOtpWal = 1e30f;
  // A reservation takes only what is free: more reserved than is left is damage.
  rec::Partija overReserved = batch(1);
  overReserved.Rezerv = Cy::fromDouble(2);
  rec::Partija soldOutReserved = batch(0);
  soldOutReserved.Rezerv = Cy::fromDouble(1);
  rec::Partija allReserved = batch(2);
  allReserved.Rezerv = Cy::fromDouble(2);
  const Case cases[] = {
      {"reserved beyond its remainder", overReserved, false, false, core::Damage::Negative},
      {"sold out and still reserved", soldOutReserved, true, false, core::Damage::Negative},
      {"reserved to its last unit: listed", allReserved, false, true, std::nullopt},
      {"in stock", batch(3), false, true, std::nullopt},
      {"a thousandth left", batch(0.001), false, true, std::nullopt},
      {"sold out", batch(0), true, false, std::nullopt},
      {"negative remainder", batch(-5), false, false, core::Damage::Negative},
      {"remainder at the bottom of the range", bottom, false, false, core::Damage::Negative},
      {"sold out with a negative price", soldOutDamaged, false, false, core::Damage::Negative},
      {"price in conventional units out of the range", rate, false, false, core::Damage::Range},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::soldOut(c.p), c.soldOut) << c.name;
    core::DamagedRecords d;
    EXPECT_EQ(core::listsBatch(c.p, 7, 30, d), c.listed) << c.name;
    EXPECT_EQ(d.has("партия 7"), c.named.has_value()) << c.name;
    if (c.named) {
      const std::string told = d.text("Sklad4.dat", core::kLeftOutOfList);
      EXPECT_NE(told.find(*c.named == core::Damage::Negative ? "отрицательное число" : "выходят за допустимые пределы"),
                std::string::npos)
          << c.name << ": " << told;
    }
  }
}

// The records named in one text are said to be out of the range, to hold a negative
// figure, or both, as each was found.
// The opening of a typed figure's refusal: the value as a text box shows it (every
// decimal it has, none trailing, the workstation's separator), then where it was not put.
TEST(Damaged, ARefusedTypedValueIsToldAsTheTextBoxShowsIt) {
  const struct {
    Cy value;
    char separator;
    const char* told;
  } cases[] = {
      {ticks(kMax), '.', "Значение 922337203685477.5807 не внесено в цену строки 1"},
      {ticks(kMin), '.', "Значение -922337203685477.5808 не внесено в цену строки 1"},
      {ticks(305000), ',', "Значение 30,5 не внесено в цену строки 1"},
      {ticks(310000), '.', "Значение 31 не внесено в цену строки 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    base::setDecimalSeparator(c.separator);
    EXPECT_EQ(core::notEnteredText(c.value, "цену строки 1"), c.told);
  }
  base::resetDecimalSeparator();
}

TEST(Damaged, TheTextSaysHowTheRecordsAreDamaged) {
  struct Case {
    std::vector<core::Damage> damages;
    const char* why;
  } cases[] = {
      {{core::Damage::Range}, "запись № 1 — они выходят за допустимые пределы, запись повреждена."},
      {{core::Damage::Negative}, "запись № 1 — в ней отрицательное число там, где его не может быть, запись повреждена."},
      {{core::Damage::Negative, core::Damage::Negative},
       "запись № 1, запись № 2 — в них отрицательные числа там, где их не может быть, записи повреждены."},
      {{core::Damage::Negative, core::Damage::Range},
       "запись № 1, запись № 2 — их числа выходят за допустимые пределы или отрицательны там, где не могут быть "
       "отрицательными, записи повреждены."},
  };
  for (const Case& c : cases) {
    core::DamagedRecords d;
    for (std::size_t i = 0; i < c.damages.size(); ++i) d.note(core::recordName(static_cast<std::int64_t>(i) + 1), c.damages[i]);
    EXPECT_EQ(d.text("F", {}), std::string("Не удается вычислить числа ") + (c.damages.size() == 1 ? "записи" : "записей") +
                                   " файла F: " + c.why);
  }
}

// Each record type's declared figures: a sound record reckons; a figure that may only be
// zero or more is damaged when negative, a figure of either sign is not; a figure the
// record reckons of its own is damaged when it leaves the range.
TEST(Damaged, ARecordReckonsByItsDeclaredFigures) {
  const Cy top = ticks(kMax - 7);
  const auto batch = [](auto change) {
    rec::Partija p;
    p.Ostatok = Cy::fromDouble(3);
    p.ZenPrix = Cy::fromDouble(8);
    p.ZenOtp = Cy::fromDouble(10);
    change(p);
    return p;
  };
  const auto line = [](auto change) {
    rec::NaklSod d;
    d.Kol = Cy::fromDouble(3);
    d.ZenPost = d.ZenPrix = Cy::fromDouble(8);
    d.ZenOtp = d.ZenSkl = Cy::fromDouble(10);
    change(d);
    return d;
  };
  const auto order = [](auto change) {
    rec::ZakSha z;
    z.Sum = Cy::fromDouble(600);
    z.Opl = Cy::fromDouble(100);
    change(z);
    return z;
  };
  const auto orderLine = [](auto change) {
    rec::ZakSod l;
    l.Kol = Cy::fromDouble(3);
    l.Zen = Cy::fromDouble(450);
    change(l);
    return l;
  };
  const auto card = [](auto change) {
    rec::Kontragent k;
    change(k);
    return k;
  };
  const auto same = [](auto&) {};
  struct Row {
    const char* name;
    std::optional<core::Damage> got, expected;
  };
  const Row rows[] = {
      {"batch", core::damageOf(batch(same)), std::nullopt},
      {"batch sold at a loss", core::damageOf(batch([](auto& p) { p.ZenOtp = Cy::fromDouble(5); })), std::nullopt},
      {"batch price -5.00", core::damageOf(batch([](auto& p) { p.ZenOtp = Cy::fromDouble(-5); })), core::Damage::Negative},
      {"batch remainder at the top", core::damageOf(batch([&](auto& p) { p.Ostatok = top; })), core::Damage::Range},
      {"batch reserve at the bottom", core::damageOf(batch([](auto& p) { p.Rezerv = ticks(kMin); })),
       core::Damage::Negative},
      {"note line", core::damageOf(line(same)), std::nullopt},
      {"note line quantity -2", core::damageOf(line([](auto& d) { d.Kol = Cy::fromDouble(-2); })), core::Damage::Negative},
      {"note line price at the top", core::damageOf(line([&](auto& d) { d.ZenSkl = top; })), core::Damage::Range},
      {"note line sale at the bottom", core::damageOf(line([](auto& d) { d.ZenOtp = ticks(kMin); })),
       core::Damage::Negative},
      {"order", core::damageOf(order(same)), std::nullopt},
      {"order payment -1.00", core::damageOf(order([](auto& z) { z.Opl = Cy::fromDouble(-1); })), core::Damage::Negative},
      {"order sum at the top", core::damageOf(order([&](auto& z) { z.Sum = top; })), std::nullopt},
      {"order line", core::damageOf(orderLine(same)), std::nullopt},
      {"order line price -450.00", core::damageOf(orderLine([](auto& l) { l.Zen = Cy::fromDouble(-450); })),
       core::Damage::Negative},
      {"order line quantity at the top", core::damageOf(orderLine([&](auto& l) { l.Kol = top; })), core::Damage::Range},
      {"card saldo negative", core::damageOf(card([](auto& k) { k.Saldo = Cy::fromDouble(-5); })), std::nullopt},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.expected) << r.name;
}

// The rate of the conventional unit by its record's declaration, the one rule of every
// reader of Curs.dat: a rate above zero and short of the top of the money range reckons;
// a negative one is damaged by its sign, one of zero or at the top by its range. The
// write check refuses the same rates, naming the figure, and writes nothing.
TEST(Damaged, ARateReckonsOnlyAboveZeroAndShortOfTheTopOfTheRange) {
  struct Case {
    const char* name;
    Cy rate;
    std::optional<core::Damage> damage;
  };
  const Case cases[] = {
      {"30.00", Cy::fromDouble(30), std::nullopt},
      {"0.0001", ticks(1), std::nullopt},
      {"one tick short of the top", ticks(kMax - 1), std::nullopt},
      {"zero", Cy{}, core::Damage::Range},
      {"at the top", ticks(kMax), core::Damage::Range},
      {"-5.00", Cy::fromDouble(-5), core::Damage::Negative},
      {"at the bottom", ticks(kMin), core::Damage::Negative},
  };
  fixtures::TempDir dir;
  const std::string path = dir.path() + "/Curs.dat";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec::Kurs k;
    k.Data = 45300;
    k.Kurs = c.rate;
    EXPECT_EQ(core::damageOf(k), c.damage);
    EXPECT_EQ(core::reckons(k), !c.damage);
    const fs::RecordFile<rec::Kurs> f(path);
    f.rewrite({});
    if (c.damage) {
      EXPECT_THROW(f.append(k), fs::DamagedWrite);
      EXPECT_EQ(f.count(), 0);
    } else {
      f.append(k);
      ASSERT_EQ(f.count(), 1);
      EXPECT_EQ(f.read(1).Kurs, c.rate);
    }
  }
}

// A line's sum at the edge where its quantity times its price stops fitting 64 bits of
// ticks, on either side, and at the end of the money range: every record that reckons a
// quantity at a price decides alike, sound up to the end of the range, damaged beyond it.
TEST(Damaged, ASumAtAPriceIsReckonedAlikeOnEitherSideOf64Bits) {
  struct Edge {
    const char* name;
    std::int64_t kol, price;  // ticks
    std::optional<core::Damage> expected;
  } edges[] = {
      {"ticks² just fit 64 bits", 3037000499, 3037000499, std::nullopt},
      {"ticks² just do not", 3037000500, 3037000500, std::nullopt},
      {"the sum at the end of the range", 20000, 4611686018427387900, std::nullopt},
      {"the sum a tick beyond it", 20000, 4611686018427387904, core::Damage::Range},
  };
  for (const Edge& e : edges) {
    const Cy kol = ticks(e.kol), price = ticks(e.price);
    rec::Partija p;
    p.Ostatok = kol;
    p.ZenOtp = p.ZenPrix = price;
    rec::NaklSod d;
    d.Kol = kol;
    d.ZenPost = d.ZenPrix = d.ZenOtp = d.ZenSkl = price;
    rec::ZakSod z;
    z.Kol = kol;
    z.Zen = price;
    rec::AktSod a;
    a.Kol = kol;
    a.ZenStar = a.ZenNow = price;
    EXPECT_EQ(core::damageOf(p), e.expected) << "batch, " << e.name;
    EXPECT_EQ(core::damageOf(d), e.expected) << "note line, " << e.name;
    EXPECT_EQ(core::damageOf(z), e.expected) << "order line, " << e.name;
    EXPECT_EQ(core::damageOf(a), e.expected) << "act line, " << e.name;
  }
}

// A batch's markup percent at the end of the money range: with a purchase price of one
// tick the sale price's ticks times 100, less 100, in percent; the last sale price whose
// markup fits is sound, the next is damaged by its range, and the figure named is the
// markup. Prices within 2^32 of each other and far beyond it are judged alike.
TEST(Damaged, ABatchMarkupPercentIsSoundUpToTheEndOfTheRange) {
  struct Case {
    const char* name;
    std::int64_t zenOtp, zenPrix;  // ticks
    bool sound;
  } cases[] = {
      {"sale 2^32 - 1 ticks over one", 4294967295, 1, true},
      {"sale 2^32 ticks over one", 4294967296, 1, true},
      {"the last sale whose markup fits", 9223372036855, 1, true},
      {"one tick more", 9223372036856, 1, false},
      {"the same quotient at larger prices", 9223372036855 * 1000, 1000, true},
      {"beyond it at larger prices", 9223372036856 * 1000, 1000, false},
      {"the top sale over one tick", kMax, 1, false},
      {"the top sale over the top purchase", kMax, kMax, true},
      {"a sale of nothing", 0, 7, true},
      {"nothing bought for", kMax, 0, true},
  };
  for (const Case& c : cases) {
    rec::Partija p;
    p.ZenOtp = ticks(c.zenOtp);
    p.ZenPrix = ticks(c.zenPrix);
    const std::optional<rec::WrongFigure> w = rec::wrongFigure(p);
    EXPECT_EQ(!w, c.sound) << c.name;
    if (w) {
      EXPECT_EQ(w->name, "ZenOtp / ZenPrix") << c.name;
      EXPECT_FALSE(w->negative) << c.name;
    }
  }
}

// A batch's rate of receipt is stored as a single-precision value: at or below the last
// one whose ticks fit the money range it is sound, the next one up, an endless one and
// the largest are damaged by their range, one not a number by its sign; 0 is no rate.
TEST(Damaged, ABatchRateOfReceiptIsSoundUpToTheEndOfTheRange) {
  struct Case {
    const char* name;
    float rate;
    std::optional<core::Damage> damage;
  } cases[] = {
      {"25", 25.0f, std::nullopt},
      {"none", 0.0f, std::nullopt},
      {"none, negative zero", -0.0f, std::nullopt},
      {"the smallest", std::numeric_limits<float>::denorm_min(), std::nullopt},
      {"the last that fits", 922337180385280.0f, std::nullopt},
      {"the next one up", 922337247494144.0f, core::Damage::Range},
      {"the largest", std::numeric_limits<float>::max(), core::Damage::Range},
      {"endless", std::numeric_limits<float>::infinity(), core::Damage::Range},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), core::Damage::Negative},
      {"-1", -1.0f, core::Damage::Negative},
  };
  for (const Case& c : cases) {
    rec::Partija p;
    p.KursPrix = c.rate;
    EXPECT_EQ(core::damageOf(p), c.damage) << c.name;
    if (c.damage) {
      EXPECT_EQ(rec::wrongFigure(p)->name, "KursPrix") << c.name;
    }
  }
}

// Whether a double is an amount is told by its ticks' range alone, as rounding it to whole
// ticks with halves to even (nearbyint) and looking at the result tells.
TEST(Damaged, ADoubleHoldsAnAmountExactlyWhereItsRoundedTicksDo) {
  const auto rounded = [](double v) {
    if (!std::isfinite(v)) return false;
    const double t = std::nearbyint(v * 10000.0);
    return t >= -9223372036854775808.0 && t < 9223372036854775808.0;
  };
  const double top = 922337203685477.5808;
  std::vector<double> values = {0.0, -0.0, 0.00005, -0.00005, 1.5, -2.5, top, -top,
                                std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::denorm_min()};
  for (const double edge : {top, -top, 450359962737.04955, -450359962737.04955}) {
    double up = edge, down = edge;
    for (int i = 0; i < 40; ++i) {
      up = std::nextafter(up, std::numeric_limits<double>::infinity());
      down = std::nextafter(down, -std::numeric_limits<double>::infinity());
      values.push_back(up);
      values.push_back(down);
    }
  }
  for (const double v : values) {
    EXPECT_EQ(Cy::holds(v), rounded(v)) << std::hexfloat << v;
    EXPECT_EQ(Cy::tryFromDouble(v).has_value(), rounded(v)) << std::hexfloat << v;
  }
}

// The check of a batch, which settles most figures from the stored ticks, names the same
// figure as reckoning every figure in turn would, over remainders and prices at the edges
// of 32 and 64 bits and of the money range, of either sign.
TEST(Damaged, ABatchIsJudgedAsReckoningEachOfItsFiguresJudgesIt) {
  const std::int64_t edges[] = {0,          1,          -1,         9999,       2147483647, 2147483648, 3037000499,
                                3037000500, 4294967295, 4294967296, 4611686018427387904,     kMax / 10000,
                                kMax - 1,   kMax,       kMin,       kMin + 1,   -3037000500, -4294967296};
  for (const std::int64_t ostatok : edges)
    for (const std::int64_t zenOtp : edges)
      for (const std::int64_t zenPrix : edges) {
        rec::Partija p;
        p.Ostatok = ticks(ostatok);
        p.ZenOtp = ticks(zenOtp);
        p.ZenPrix = ticks(zenPrix);
        // Each figure in turn: the fields that may only be zero or more in their order, then
        // every figure the batch reckons, reckoned.
        std::optional<rec::WrongFigure> expected;
        if (zenPrix < 0) expected = rec::WrongFigure{"ZenPrix", true};
        else if (zenOtp < 0) expected = rec::WrongFigure{"ZenOtp", true};
        else if (ostatok < 0) expected = rec::WrongFigure{"Ostatok", true};
        for (const rec::Reckoned<rec::Partija>& f : rec::Partija::reckoned()) {
          if (expected) break;
          try {
            if (rec::wrongSign(f.reckon(p), f.sign)) expected = rec::WrongFigure{f.name, true};
          } catch (const base::VbError& e) {
            ASSERT_EQ(e.number(), 6);
            expected = rec::WrongFigure{f.name, false};
          }
        }
        const std::optional<rec::WrongFigure> got = rec::wrongFigure(p);
        ASSERT_EQ(got.has_value(), expected.has_value()) << ostatok << " " << zenOtp << " " << zenPrix;
        if (got) {
          EXPECT_EQ(got->name, expected->name) << ostatok << " " << zenOtp << " " << zenPrix;
          EXPECT_EQ(got->negative, expected->negative) << ostatok << " " << zenOtp << " " << zenPrix;
        }
      }
}

// The first figure of `r` that cannot be reckoned with, found by judging each field's sign
// in its order and then reckoning every figure the record reckons, none taken as sound
// unreckoned.
template <class T>
std::optional<rec::WrongFigure> reckoningEachFigure(const T& r) {
  std::optional<rec::WrongFigure> w;
  const auto look = [&](const auto& d) {
    if constexpr (requires { d.wrong(r); }) {
      if (!w) w = d.wrong(r);
    }
  };
  std::apply([&](const auto&... d) { (look(d), ...); }, rec::kLayout<T>);
  for (const rec::Reckoned<T>& f : T::reckoned()) {
    if (w) break;
    try {
      if (rec::wrongSign(f.reckon(r), f.sign)) w = rec::WrongFigure{f.name, true};
    } catch (const base::VbError& e) {
      if (e.number() != 6) throw;
      w = rec::WrongFigure{f.name, false};
    }
  }
  return w;
}

// The check of a note line, an act line and an order line, which settles their sums at
// their prices from the stored ticks, names the same figure as reckoning every figure in
// turn would, over quantities and prices at the edges of 32 and 64 bits and of the money
// range, of either sign.
TEST(Damaged, NoteActAndOrderLinesAreJudgedAsReckoningEachOfTheirFiguresJudgesThem) {
  const std::int64_t edges[] = {0,          1,          -1,         9999,       2147483647, 2147483648, 3037000499,
                                3037000500, 4294967295, 4294967296, 4611686018427387904,     kMax / 10000,
                                kMax - 1,   kMax,       kMin,       kMin + 1,   -3037000500, -4294967296};
  const auto same = [](const std::optional<rec::WrongFigure>& got, const std::optional<rec::WrongFigure>& want) {
    return got.has_value() == want.has_value() && (!got || (got->name == want->name && got->negative == want->negative));
  };
  int damaged = 0;
  for (const std::int64_t kol : edges)
    for (const std::int64_t a : edges)
      for (const std::int64_t b : edges) {
        rec::NaklSod note;
        note.Kol = ticks(kol);
        note.ZenPost = ticks(b);
        note.ZenPrix = ticks(b);
        note.ZenOtp = ticks(a);
        note.ZenSkl = ticks(a);
        EXPECT_TRUE(same(rec::wrongFigure(note), reckoningEachFigure(note))) << "note line " << kol << " " << a << " " << b;
        // Only the difference of the sale and purchase sums can be out of range alone.
        note.ZenPost = note.ZenSkl = Cy{};
        EXPECT_TRUE(same(rec::wrongFigure(note), reckoningEachFigure(note))) << "note line " << kol << " " << a << " " << b;
        rec::AktSod act;
        act.Kol = ticks(kol);
        act.ZenNow = ticks(a);
        act.ZenStar = ticks(b);
        EXPECT_TRUE(same(rec::wrongFigure(act), reckoningEachFigure(act))) << "act line " << kol << " " << a << " " << b;
        rec::ZakSod order;
        order.Kol = ticks(kol);
        order.Zen = ticks(a);
        EXPECT_TRUE(same(rec::wrongFigure(order), reckoningEachFigure(order))) << "order line " << kol << " " << a;
        damaged += rec::wrongFigure(act).has_value();
      }
  // The edges hold sound lines and lines damaged by their range and by their signs.
  EXPECT_GT(damaged, 0);
  EXPECT_LT(damaged, static_cast<int>(std::size(edges) * std::size(edges) * std::size(edges)));
}

// A sum out of the range met while reckoning with a record names the innermost record;
// other errors and results within the range pass as they are.
TEST(Damaged, ReckoningWithARecordNamesItWhenASumLeavesTheRange) {
  EXPECT_EQ(core::reckonWith("/b/Sklad4.dat", core::batchName(2), [] { return ticks(5) + ticks(6); }), ticks(11));
  const std::string text =
      "Не удается вычислить числа записи файла /b/Sklad4.dat: партия 2 — они выходят за допустимые пределы, запись "
      "повреждена.";
  try {
    core::reckonWith("/b/Klient2.24", core::recordName(4), [] {
      core::reckonWith("/b/Sklad4.dat", core::batchName(2), [] { return ticks(kMax) + ticks(1); });
    });
    ADD_FAILURE() << "no overflow";
  } catch (const core::DamagedRecord& e) {
    EXPECT_EQ(e.number(), 6);
    EXPECT_EQ(e.text(), text);
    EXPECT_EQ(std::string(e.what()), base::errorText(6) + ": " + text);
  }
  try {
    core::reckonWith("/b/Sklad4.dat", core::batchName(2), [] { throw base::VbError(57, "/b/Sklad4.dat"); });
    ADD_FAILURE() << "no error";
  } catch (const core::DamagedRecord&) {
    ADD_FAILURE() << "an I/O error named as damage";
  } catch (const base::VbError& e) {
    EXPECT_EQ(e.number(), 57);
  }
  EXPECT_EQ(core::recordName(4), "запись № 4");
}

}  // namespace

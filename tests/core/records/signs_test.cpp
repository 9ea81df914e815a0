// The money figures declared either sign are exactly those the list of either-sign
// figures holds, each with its reason: a money field or a reckoned figure declared either
// sign without a reason to be, or held to zero or more where a negative is sound, fails.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "core/records/records.h"
#include "core/records/signs.h"
#include "tests/core/records/all_records.h"

namespace rec {
namespace {

using Figure = std::pair<std::string, std::string>;  // record, figure

template <class T>
std::string typeName() {
  std::string n = ::testing::internal::GetTypeName<T>();
  if (n.rfind("rec::", 0) == 0) n.erase(0, 5);
  return n;
}

// Every money figure of T: its money fields and the figures it reckons of its own, with
// whether each is declared either sign.
template <class T>
void collect(std::set<Figure>& either, std::set<Figure>& all) {
  const std::string record = typeName<T>();
  for (const FieldInfo& f : fieldTable<T>()) {
    if (f.kind != "cy") continue;
    all.insert({record, std::string(f.name)});
    if (f.sign == Sign::Either) either.insert({record, std::string(f.name)});
  }
  if constexpr (requires { T::reckoned(); }) {
    for (const auto& r : T::reckoned()) {
      all.insert({record, std::string(r.name)});
      if (r.sign == Sign::Either) either.insert({record, std::string(r.name)});
    }
  }
}

template <class... T>
std::pair<std::set<Figure>, std::set<Figure>> moneyFigures(::testing::internal::ProxyTypeList<T...>*) {
  std::set<Figure> either, all;
  (collect<T>(either, all), ...);
  return {either, all};
}

TEST(EitherSign, EveryFigureDeclaredEitherSignIsListedWithItsReasonAndNoOther) {
  const auto [declared, all] = moneyFigures(static_cast<test::AllRecords*>(nullptr));
  std::set<Figure> listed;
  for (const EitherSign& e : kEitherSign) {
    const Figure f{std::string(e.record), std::string(e.figure)};
    EXPECT_TRUE(listed.insert(f).second) << e.record << "." << e.figure << " is listed twice";
    EXPECT_FALSE(e.reason.empty()) << e.record << "." << e.figure << " is listed without its reason";
    EXPECT_TRUE(all.count(f)) << e.record << "." << e.figure << " is listed but is no money figure of its record";
  }
  for (const Figure& f : declared)
    EXPECT_TRUE(listed.count(f)) << f.first << "." << f.second
                                 << " is declared either sign but not listed with a reason in core/records/signs.h";
  for (const Figure& f : listed)
    EXPECT_TRUE(!all.count(f) || declared.count(f))
        << f.first << "." << f.second << " is listed either sign but declared zero or more";
}

// The figures that the Parts keep at zero or more though they were once taken as they
// were: the goods statistics and an account-card entry other than the opening.
TEST(EitherSign, StatisticsAndAccountEntriesAreZeroOrMore) {
  const Cy minus5 = Cy::fromTicks(-50000);
  struct Case {
    const char* name;
    bool damaged;
    bool expected;
  };
  const auto statWith = [&](Cy StatTow::*field) {
    StatTow s;
    s.*field = minus5;
    return wrongFigure(s).has_value();
  };
  const auto entry = [&](std::int16_t vid, Cy sum, Cy sumSeb) {
    KrtOper e;
    e.Vid = vid;
    e.Sum = sum;
    e.SumSeb = sumSeb;
    return wrongFigure(e).has_value();
  };
  const Cy hundred = Cy::fromTicks(1000000);
  const Case cases[] = {
      {"statistics price", statWith(&StatTow::ZenZak), true},
      {"statistics quantity bought", statWith(&StatTow::KolObsh), true},
      {"statistics quantity on order", statWith(&StatTow::KolZak), true},
      {"a sound statistics row", wrongFigure(StatTow{}).has_value(), false},
      {"opening entry of a negative saldo", entry(VidKrtOper::NachSaldo, -hundred, Cy{}), false},
      {"payment of -100", entry(VidKrtOper::RascetNal, -hundred, hundred), true},
      {"goods of -100", entry(VidKrtOper::Towar, -hundred, hundred), true},
      {"saldo lowered by -100", entry(VidKrtOper::UmenSaldo, -hundred, hundred), true},
      {"payment at purchase prices of -100", entry(VidKrtOper::RascetNal, hundred, -hundred), true},
      {"a sound payment", entry(VidKrtOper::RascetNal, hundred, hundred), false},
      {"a payment of 0", entry(VidKrtOper::RascetBeznal, Cy{}, Cy{}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.damaged, c.expected) << c.name;
}

}  // namespace
}  // namespace rec

namespace rec {
namespace {

// Every stored rate of the conventional unit is declared once, as a rate: above zero and
// an amount short of the top of the money range. A rate of zero is no rate: damaged in
// the rate history, which holds only rates set, and none (sound) in a record written while
// no rate was set.
TEST(Rates, EveryStoredRateIsAboveZeroAndAnAmount) {
  enum class Is { Sound, Negative, Range };
  const auto is = [](const std::optional<WrongFigure>& w) {
    return !w ? Is::Sound : w->negative ? Is::Negative : Is::Range;
  };
  // The record of each kind with its rate at `v` (floating point, or money for the history).
  const auto history = [&](double v) {
    Kurs k;
    k.Data = 45300;
    k.Kurs = Cy::tryFromDouble(v).value_or(Cy::fromTicks(v < 0 ? std::numeric_limits<std::int64_t>::min()
                                                                  : std::numeric_limits<std::int64_t>::max()));
    return is(wrongFigure(k));
  };
  const auto stored = [&](double v) {
    const float f = static_cast<float>(v);
    KrtOper e;
    e.Kurs = f;
    VurnOper j;
    j.Kurs = f;
    NaklSha n;
    n.Kurs = f;
    Partija p;
    p.KursPrix = f;
    KasOrder o;
    o.Kurs = f;
    ArhProd s;
    s.KursPrix = f;
    const Is a = is(wrongFigure(e));
    EXPECT_EQ(is(wrongFigure(j)), a) << v;
    EXPECT_EQ(is(wrongFigure(n)), a) << v;
    EXPECT_EQ(is(wrongFigure(p)), a) << v;
    EXPECT_EQ(is(wrongFigure(o)), a) << v;
    EXPECT_EQ(is(wrongFigure(s)), a) << v;
    return a;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    double v;
    Is history, stored;
  } cases[] = {
      {"a rate of 30", 30, Is::Sound, Is::Sound},
      {"a rate of 0.0001", 0.0001, Is::Sound, Is::Sound},
      {"no rate (0)", 0, Is::Range, Is::Sound},
      {"below zero", -5, Is::Negative, Is::Negative},
      {"not a number", nan, Is::Negative, Is::Negative},
      {"infinite", inf, Is::Range, Is::Range},
      {"beyond the money range", 1e30, Is::Range, Is::Range},
      {"just beyond the money range", 1e15, Is::Range, Is::Range},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!std::isnan(c.v)) {
      EXPECT_EQ(history(c.v), c.history);
    }
    EXPECT_EQ(stored(c.v), c.stored);
  }
  // The top of the money range, which only the history's money field can hold.
  EXPECT_EQ(history(922337203685477.5807), Is::Range);
  // Every stored rate is declared zero or more, so the tools that damage figures by their
  // declarations damage it.
  for (const FieldInfo& f : {fieldOf<Kurs>("Kurs"), fieldOf<KrtOper>("Kurs"), fieldOf<VurnOper>("Kurs"),
                             fieldOf<NaklSha>("Kurs"), fieldOf<Partija>("KursPrix"), fieldOf<KasOrder>("Kurs"),
                             fieldOf<ArhProd>("KursPrix")})
    EXPECT_EQ(f.sign, Sign::NotNegative) << f.name;
}

}  // namespace
}  // namespace rec

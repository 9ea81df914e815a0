// The stock window's batch list without the window: the mode tests and the hub's
// filters, the totals, and the sort of the display order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "stock/selection.h"
#include "stock/stock_list.h"
#include "tests/fixtures/db.h"
#include "tests/fixtures/random_names.h"

namespace stock {
namespace {

using fixtures::money;

rec::Partija batch(std::int16_t kod, double ostatok = 1, double zenPrix = 100, double zenOtp = 110, float kursPrix = 25) {
  rec::Partija p;
  p.Kod = kod;
  p.Tow = 1;
  p.Skl = 1;
  p.Post = 1;
  p.KolPrix = money(ostatok);
  p.Ostatok = money(ostatok);
  p.ZenPrix = money(zenPrix);
  p.ZenOtp = money(zenOtp);
  p.KursPrix = kursPrix;
  return p;
}

class StockListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(today);
    st.PathSklad = db.path("Sklad4.dat");
    st.WorkDate = today;
    st.Kurs = 25;
    st.MasTow = {rec::Towar{}, rec::Towar{}};
    st.MasTow[1].Kod = 1;
    st.MasTow[1].Kat = 1;
    st.MasTow[1].Naz = "Яблочный";
    st.MasKat = {rec::TowKat{}, rec::TowKat{}};
    st.MasKat[1].Kod = 1;
    st.MasKat[1].Grup = 1;
    st.MasKat[1].Naz = "Соки";
    // The tables as the window reads them from their files.
    st.MasTow[1] = fixtures::asStored(st.MasTow[1]);
    st.MasKat[1] = fixtures::asStored(st.MasKat[1]);
    st.MasPost = {rec::Kontragent{}, rec::Kontragent{}};
    st.MasPost[0].NazKr = "Производство";
    st.MasPost[1].NazKr = "Альфа";
  }
  // Writes the stock file and fills the list; the batch codes kept, in file order.
  std::vector<int> fill(const std::vector<rec::Partija>& rows, int* beeps = nullptr) {
    db.put<rec::Partija>("\\Sklad4.dat", rows);
    const int b = ZagrPart(st);
    if (beeps) *beeps = b;
    std::vector<int> out;
    for (std::int32_t i = 1; i <= st.KolPart; ++i) out.push_back(st.MasPart[static_cast<std::size_t>(i)].Kod);
    return out;
  }
  std::vector<int> order() const {
    std::vector<int> out;
    for (std::int32_t p = 1; p <= st.KolPart; ++p)
      out.push_back(st.MasPart[static_cast<std::size_t>(st.IndPart[static_cast<std::size_t>(p)])].Kod);
    return out;
  }

  const double today = base::dateSerial(2006, 5, 15);
  core::ScopedGlobals globals;
  fixtures::Db db;
  StockState st;
};

TEST_F(StockListTest, ModesAndFiltersKeepTheirBatches) {
  const double d = today;
  auto dated = [](rec::Partija p, double srok) {
    p.SrokGodn = srok;
    return p;
  };
  auto with = [](rec::Partija p, auto set) {
    set(p);
    return p;
  };
  struct Case {
    const char* name;
    std::int16_t regim, porog;
    std::vector<rec::Partija> rows;
    std::vector<int> kept;
    int beeps;
    std::int16_t filtrPost = 0, filtrGrup = 0;
    float kurs = 25;
  };
  const std::vector<Case> cases = {
      {"remainder 0 never, 0.0001 listed, -1 listed as damaged", 0, 0, {batch(1, 0), batch(2, -1), batch(3, 0.0001)},
       {2, 3}, 0},
      {"mode 1, 10 days", 1, 10,
       {dated(batch(1), d + 10), dated(batch(2), d - 5), dated(batch(3), d + 11), batch(4), dated(batch(5, 0), d)},
       {1, 2}, 0},
      {"mode 2, 10 percent", 2, 10, {batch(1, 1, 100, 110), batch(2, 1, 100, 109)}, {2}, 0},
      {"mode 2, purchase price 0 dropped with a beep", 2, 10, {batch(1, 1, 0, 110), batch(2, 1, 100, 109)}, {2}, 1},
      {"mode 2, purchase rate 0 counts -100 %", 2, 10, {batch(1, 1, 100, 500, 0)}, {1}, 1},
      {"mode 2, threshold -5: below cost only", 2, -5,
       {batch(1, 1, 100, 90), batch(2, 1, 100, 100), batch(3, 1, 100, 96)}, {1}, 0},
      {"supplier 4 from the hub", 0, 0,
       {with(batch(1), [](rec::Partija& p) { p.Post = 4; }), batch(2), with(batch(3), [](rec::Partija& p) { p.Post = 4; })},
       {1, 3}, 0, 4},
      {"group filter, goods beyond the table dropped with a beep", 0, 0,
       {batch(1), with(batch(2), [](rec::Partija& p) { p.Tow = 77; })}, {1}, 1, 0, 1},
      {"no filter: goods beyond the table still listed", 0, 0, {with(batch(1), [](rec::Partija& p) { p.Tow = 77; })},
       {1}, 0},
      // A rate is above zero by its declaration: a batch whose purchase rate is no number
      // is damaged, listed as damaged as any other, with no beep.
      {"mode 2, a purchase rate that is not a number: listed as damaged", 2, 10,
       {batch(1, 1, 100, 109, std::nanf(""))}, {1}, 0},
      {"mode 2, current rate 0", 2, 10, {batch(1, 1, 100, 109), batch(2, 1, 100, 105)}, {}, 2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    st.RegimPrais = c.regim;
    st.Porog = c.porog;
    st.FiltrPost = c.filtrPost;
    st.FiltrGrup = c.filtrGrup;
    st.Kurs = c.kurs;
    int beeps = 0;
    EXPECT_EQ(fill(c.rows, &beeps), c.kept);
    EXPECT_EQ(beeps, c.beeps);
  }
}

// A negative remainder is no sold-out batch but a damaged one: the list and the selection
// show it among the damaged (left out of the totals, named, as negative), while a sound
// batch with nothing left is left out silently.
TEST_F(StockListTest, ANegativeRemainderIsNamedNotTakenForSoldOut) {
  rec::Partija bottom = batch(3);
  bottom.Ostatok = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min());
  const std::vector<rec::Partija> rows = {batch(1, 2), batch(2, -5), bottom, batch(4, 0)};
  const auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    std::vector<int> got;
    for (std::int32_t i = 1; i <= st.KolPart; ++i) got.push_back(st.MasPart[static_cast<std::size_t>(i)].Kod);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(st.Damaged.names(), (std::vector<std::string>{"партия 2", "партия 3"}));
    EXPECT_NE(st.Damaged.text(st.PathSklad, core::kLeftOutOfTotal).find("отрицательн"), std::string::npos);
    EXPECT_EQ(st.ItogOst, money(2));
    EXPECT_EQ(st.ItogSumOst, money(220));
  };
  EXPECT_EQ(fill(rows), (std::vector<int>{1, 2, 3}));
  check("the list");
  Otbor o;
  o.OtbSkl = {0, -1};
  o.OtbPost = {0, -1};
  st.OtborKat = {0, -1};
  st.VidWal = 1;
  EXPECT_EQ(OtborPart(st, o), 0);
  check("the selection");
}

// The markup mode cannot test a batch whose figures cannot be reckoned: a sale price at
// the top of the money range whose remainder's sum leaves the range (its markup would be
// endless) or below zero. It lists it with its own figures, leaves it out of the totals
// and names it, in the first fill and in the selection alike; it never drops it without a
// word.
TEST_F(StockListTest, TheMarkupModeNamesADamagedBatchInsteadOfDroppingIt) {
  rec::Partija top = batch(2, 2);
  top.ZenOtp = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
  const std::vector<rec::Partija> rows = {batch(1, 1, 100, 105), top, batch(3, 1, 100, -5), batch(4, 1, 100, 150)};
  st.RegimPrais = kRegimNacen;
  st.Porog = 10;
  const auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    std::vector<int> got;
    for (std::int32_t i = 1; i <= st.KolPart; ++i) got.push_back(st.MasPart[static_cast<std::size_t>(i)].Kod);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(st.Damaged.names(), (std::vector<std::string>{"партия 2", "партия 3"}));
    EXPECT_EQ(st.ItogOst, money(1));
    EXPECT_EQ(st.ItogSumOst, money(105));
  };
  EXPECT_EQ(fill(rows), (std::vector<int>{1, 2, 3}));
  check("the list");
  Otbor o;
  o.OtbSkl = {0, -1};
  o.OtbPost = {0, -1};
  st.OtborKat = {0, -1};
  st.VidWal = 1;
  EXPECT_EQ(OtborPart(st, o), 0);
  check("the selection");
}

// A batch whose figure takes a national total out of the money range reads sound (its
// declaration admits the figure): it is named nowhere, and that total is marked as not
// shown; the currency view, where the division by the rate brings the sum back into the
// range, sums it.
TEST_F(StockListTest, TheCurrencyViewLeavesOutWhatTheNationalTotalsCouldNotTake) {
  rec::Partija a = batch(1), top = batch(2), c = batch(3);
  a.SumOtp = money(50);
  top.SumOtp = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 10);
  c.SumOtp = money(100);
  EXPECT_EQ(fill({a, top, c}), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(st.Damaged.names().empty());
  EXPECT_TRUE(st.ItogBeyond[Itogi::SumOtp]);
  sumTotals(st, 2);
  EXPECT_TRUE(st.Damaged.names().empty());
  EXPECT_FALSE(st.ItogBeyond[Itogi::SumOtp]);
  EXPECT_GT(st.ItogSumOtp, money(6));
  sumTotals(st, 1);
  EXPECT_TRUE(st.ItogBeyond[Itogi::SumOtp]);
}

// The first fill and the selection sum their totals as they take each batch: the same
// totals as those summed again over the whole table, with a sound batch's receipt sum
// beyond the money range marking that total alone and a damaged batch left out and
// named, wherever it stands.
TEST_F(StockListTest, TotalsSummedAsBatchesAreTakenAreThoseOfTheWholeTable) {
  rec::Partija bigReceipt = batch(2);
  bigReceipt.KolPrix = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() / 2);
  rec::Partija damaged = batch(3, 2);
  damaged.ZenOtp = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
  struct Case {
    const char* what;
    std::vector<rec::Partija> rows;
    std::vector<std::string> named;
    bool receiptBeyond;
    rec::Cy ost, sumOst;
  };
  const std::vector<Case> cases = {
      {"sound batches", {batch(1), batch(4, 3)}, {}, false, money(4), money(440)},
      {"a receipt sum beyond the range", {batch(1), bigReceipt, batch(4, 3)}, {}, true, money(5), money(550)},
      {"a damaged batch first", {damaged, batch(1), batch(4, 3)}, {"партия 3"}, false, money(4), money(440)},
      {"a damaged batch last, a receipt sum beyond", {bigReceipt, batch(1), damaged}, {"партия 3"}, true, money(2),
       money(220)},
      {"no batch", {}, {}, false, rec::Cy{}, rec::Cy{}},
  };
  const auto totals = [&] {
    return std::pair{std::vector<std::int64_t>{st.ItogSumPrix.ticks, st.ItogKolPrix.ticks, st.ItogOst.ticks,
                                               st.ItogSumOst.ticks, st.ItogNacenOst.ticks, st.ItogSumOstPrix.ticks,
                                               st.ItogSumOtp.ticks, st.ItogNacenReal.ticks, st.ItogProcNac.ticks},
                     st.ItogBeyond};
  };
  Otbor o;
  o.OtbSkl = {0, -1};
  o.OtbPost = {0, -1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto check = [&](const char* how) {
      SCOPED_TRACE(how);
      EXPECT_EQ(st.Damaged.names(), c.named);
      EXPECT_EQ(st.ItogBeyond[Itogi::SumPrix], c.receiptBeyond);
      for (const Itogi::Column k : {Itogi::KolPrix, Itogi::Ost, Itogi::SumOst, Itogi::NacenOst, Itogi::SumOstPrix})
        EXPECT_FALSE(st.ItogBeyond[k]) << k;
      EXPECT_EQ(st.ItogOst, c.ost);
      EXPECT_EQ(st.ItogSumOst, c.sumOst);
      const auto asTaken = totals();
      sumTotals(st, 1);
      EXPECT_EQ(totals(), asTaken);
      EXPECT_EQ(st.Damaged.names(), c.named);
    };
    fill(c.rows);
    check("the first fill");
    st.OtborKat = {0, -1};
    st.VidWal = 1;
    OtborPart(st, o);
    check("the selection");
  }
}

TEST_F(StockListTest, CountryBeyondTheDictionaryIsNoneInTheCopyOnly) {
  st.MasStran = {rec::SprNaz{}, rec::SprNaz{}};
  rec::Partija p = batch(1);
  p.Stran = 5;
  rec::Partija q = batch(2);
  q.Stran = 1;
  db.put<rec::Partija>("\\Sklad4.dat", {p, q});
  const auto before = db.snapshot();
  ZagrPart(st);
  ASSERT_EQ(st.KolPart, 2);
  EXPECT_EQ(st.MasPart[1].Stran, 0);
  EXPECT_EQ(st.MasPart[2].Stran, 1);
  EXPECT_EQ(db.snapshot(), before);
}

TEST_F(StockListTest, MissingFolderOrFileGivesAnEmptyTableAndCreatesNothing) {
  for (const char* folder : {"\\032006", "\\042006"}) {
    SCOPED_TRACE(folder);
    if (std::string(folder) == "\\042006") fixtures::Db::makeDir(db.path(folder));
    st.PathSklad = db.path(std::string(folder) + "\\Sklad4.dat");
    const auto before = db.snapshot();
    EXPECT_EQ(ZagrPart(st), 0);
    EXPECT_EQ(st.KolPart, 0);
    EXPECT_EQ(st.ItogSumOst, rec::Cy{});
    EXPECT_EQ(db.snapshot(), before);
    EXPECT_FALSE(fixtures::Db::exists(db.path(std::string(folder) + "\\Sklad4.dat")));
  }
}

TEST_F(StockListTest, TornStockFileCountsWholeRecords) {
  db.put<rec::Partija>("\\Sklad4.dat", {batch(1), batch(2)});
  std::string bytes = fixtures::Db::readBytes(db.path("\\Sklad4.dat"));
  bytes.resize(bytes.size() - 10);
  fixtures::Db::writeBytes(db.path("\\Sklad4.dat"), bytes);
  ZagrPart(st);
  EXPECT_EQ(st.KolPart, 1);
}

TEST_F(StockListTest, TotalsRoundLineAmountsBeforeSumming) {
  // Remainder 1 at sale price 0.125 gives 0.13 a line: two lines 0.26 (not 0.25).
  rec::Partija a = batch(1, 1, 0.0625, 0.125);
  a.SumOtp = money(0.1234);
  a.NacenReal = money(0.0055);
  rec::Partija b = a;
  b.Kod = 2;
  fill({a, b});
  EXPECT_EQ(st.ItogSumOst, money(0.26));
  EXPECT_EQ(st.ItogSumOstPrix, money(0.12));  // 0.0625 → 0.06 twice
  EXPECT_EQ(st.ItogNacenOst, money(0.12));    // 0.0625 → 0.06 twice
  EXPECT_EQ(st.ItogSumOtp, money(0.2468));
  EXPECT_EQ(st.ItogNacenReal, money(0.011));
  EXPECT_EQ(st.ItogOst, money(2));
  EXPECT_EQ(st.ItogKolPrix, money(2));
  EXPECT_EQ(st.ItogSumPrix, money(0.12));
  EXPECT_EQ(st.ItogProcNac, money(116.6667));  // 0.26 / 0.12 × 100 − 100

  // All purchase prices 0: no average markup.
  st.ItogProcNac = money(5);
  fill({batch(1, 2, 0, 10), batch(2, 3, 0, 10)});
  EXPECT_EQ(st.ItogSumOstPrix, rec::Cy{});
  EXPECT_EQ(st.ItogProcNac, rec::Cy{});
  EXPECT_EQ(st.ItogSumOst, money(50));

  // An empty file: every total 0 and the totals row counts none.
  fill({});
  for (rec::Cy v : {st.ItogKolPrix, st.ItogSumPrix, st.ItogOst, st.ItogSumOst, st.ItogSumOstPrix, st.ItogNacenOst,
                    st.ItogSumOtp, st.ItogNacenReal, st.ItogProcNac})
    EXPECT_EQ(v, rec::Cy{});
  EXPECT_EQ(totalsCells(st)[1], "      ВСЕГО: 0");
}

TEST_F(StockListTest, SortKeysAndDirections) {
  // Key 0: the table's order or its exact reverse.
  fill({batch(3), batch(7), batch(9)});
  SortPart(st, 0, true);
  EXPECT_EQ(order(), (std::vector<int>{9, 7, 3}));
  SortPart(st, 0, false);
  EXPECT_EQ(order(), (std::vector<int>{3, 7, 9}));

  // Key 7: the storage place in three right-aligned two-character fields.
  EXPECT_EQ(placeKey(5, 12, 3), " 512 3");
  EXPECT_EQ(placeKey(123, 1, 1).substr(0, 2), "12");
  {
    std::vector<rec::Partija> rows = {batch(1), batch(2), batch(3)};
    rows[0].Stel = 10;
    rows[1].Stel = 9;
    rows[2].Stel = 9;
    rows[2].Pol = 1;
    fill(rows);
    SortPart(st, 7, false);
    EXPECT_EQ(order(), (std::vector<int>{2, 3, 1}));
  }

  // Key 1: category and goods name by code point, case not folded.
  {
    const std::vector<std::string> names = {"яблоко", "Банан", "ёлка", "Арбуз", "Ёж", "абрикос"};
    st.MasTow.assign(1, rec::Towar{});
    st.MasKat.assign(1, rec::TowKat{});
    std::vector<rec::Partija> rows;
    for (std::size_t i = 0; i < names.size(); ++i) {
      rec::TowKat k;
      k.Kod = static_cast<std::int16_t>(i + 1);
      k.Naz = names[i];
      st.MasKat.push_back(fixtures::asStored(k));
      rec::Towar t;
      t.Kod = static_cast<std::int32_t>(i + 1);
      t.Kat = k.Kod;
      t.Naz = "x";
      st.MasTow.push_back(fixtures::asStored(t));
      rec::Partija p = batch(static_cast<std::int16_t>(i + 1));
      p.Tow = t.Kod;
      rows.push_back(p);
    }
    rows.push_back(batch(7));
    rows.back().Tow = 99;  // beyond the goods: no key
    fill(rows);
    EXPECT_EQ(SortPart(st, 1, false), 1);
    EXPECT_EQ(order(), (std::vector<int>{7, 5, 4, 2, 6, 1, 3}));
    SortPart(st, 1, true);
    EXPECT_EQ(order(), (std::vector<int>{3, 1, 6, 2, 4, 5, 7}));

    // Renamed in place (the tables of the same size): the next sort follows the new
    // names, not the order of the sort before; renamed back, the first order again.
    std::vector<rec::TowKat> before = st.MasKat;
    for (std::size_t i = 1; i < st.MasKat.size(); ++i) {
      rec::TowKat k = st.MasKat[i];
      k.Naz = std::string(1, static_cast<char>('a' + (st.MasKat.size() - i)));  // the reverse of the codes
      st.MasKat[i] = fixtures::asStored(k);
    }
    SortPart(st, 1, false);
    EXPECT_EQ(order(), (std::vector<int>{7, 6, 5, 4, 3, 2, 1}));
    st.MasKat = before;
    SortPart(st, 1, false);
    EXPECT_EQ(order(), (std::vector<int>{7, 5, 4, 2, 6, 1, 3}));
  }

  // Key 3: own production by its name among the suppliers.
  {
    st.MasPost.resize(3);
    st.MasPost[1].NazKr = "Ясень";
    st.MasPost[2].NazKr = "Альфа";
    std::vector<rec::Partija> rows = {batch(1), batch(2), batch(3)};
    rows[0].Post = 1;
    rows[1].Post = 0;
    rows[2].Post = 2;
    fill(rows);
    SortPart(st, 3, false);
    EXPECT_EQ(order(), (std::vector<int>{3, 2, 1}));
  }

  // Key 8: the share of the markup; a sale price of 0 first ascending, last descending.
  {
    fill({batch(1, 1, 100, 125), batch(2, 1, 100, 110), batch(3, 1, 100, 0), batch(4, 1, 100, 110)});
    SortPart(st, 8, false);
    EXPECT_EQ(order(), (std::vector<int>{3, 2, 4, 1}));
    SortPart(st, 8, true);
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 4, 3}));
  }

  // Equal keys stay in batch order either way.
  fill({batch(1), batch(2), batch(3)});
  SortPart(st, 4, false);
  EXPECT_EQ(order(), (std::vector<int>{1, 2, 3}));
  SortPart(st, 4, true);
  EXPECT_EQ(order(), (std::vector<int>{1, 2, 3}));
}

// The display order as it was made before the keys were ranked: a key per row (a text
// or a number) and a stable sort comparing them. Kept here as the reference the sort
// must keep to, ties included.
namespace former {

struct Key {
  bool ok = false;
  bool text = false;
  double num = 0;
  std::string str;
};

bool less(const Key& a, const Key& b) { return a.text ? a.str < b.str : a.num < b.num; }

template <class T>
const T* at(const std::vector<T>& v, std::int64_t code) {
  if (code < 0 || static_cast<std::uint64_t>(code) >= v.size()) return nullptr;
  return &v[static_cast<std::size_t>(code)];
}
bool usable(double d) { return std::isfinite(d) && d != 0; }

Key keyOf(const StockState& s, const rec::Partija& p, std::int16_t key) {
  Key k;
  k.ok = true;
  const auto number = [&](double v) {
    k.num = v;
    if (std::isnan(v)) k.ok = false;
  };
  switch (key) {
    case 1: {
      k.text = true;
      const rec::Towar* t = at(s.MasTow, p.Tow);
      const rec::TowKat* c = t ? at(s.MasKat, t->Kat) : nullptr;
      if (!c) return Key{};
      k.str = std::string(base::trimView(c->Naz)) + std::string(base::trimView(t->Naz));
      break;
    }
    case 2: number(p.DataPrix); break;
    case 3: {
      k.text = true;
      const rec::Kontragent* post = at(s.MasPost, p.Post);
      if (!post) return Key{};
      k.str = base::padRight(post->NazKr, 35);
      break;
    }
    case 4: number(p.Skl); break;
    case 5: number(p.Ostatok.toDouble()); break;
    case 6: number(p.DataOtp); break;
    case 7:
      k.text = true;
      k.str = placeKey(p.Stel, p.Pol, p.Mest);
      break;
    case 8: {
      if (p.ZenOtp.ticks == 0) return Key{};
      double v = 0;
      if (s.VidWal == 1) {
        v = 100 - p.ZenPrix.toDouble() / p.ZenOtp.toDouble() * 100;
      } else {
        if (!usable(p.KursPrix) || !usable(s.Kurs)) return Key{};
        v = 100 - (p.ZenPrix.toDouble() / static_cast<double>(p.KursPrix)) /
                      (p.ZenOtp.toDouble() / static_cast<double>(s.Kurs)) * 100;
      }
      if (!std::isfinite(v)) return Key{};
      number(v);
      break;
    }
    case 9: number(p.Tow); break;
    case 10: number(p.Rezerv.toDouble()); break;
    default: return Key{};
  }
  return k;
}

// The order of rows 1..n and the count of rows without a key.
std::pair<std::vector<std::int32_t>, int> order(const StockState& s, std::int16_t key, bool descending) {
  const std::int32_t n = s.KolPart;
  std::vector<std::int32_t> ind;
  std::vector<Key> keys(static_cast<std::size_t>(n) + 1);
  int bad = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    ind.push_back(i);
    keys[static_cast<std::size_t>(i)] = keyOf(s, s.MasPart[static_cast<std::size_t>(i)], key);
    if (!keys[static_cast<std::size_t>(i)].ok) ++bad;
  }
  std::stable_sort(ind.begin(), ind.end(), [&](std::int32_t a, std::int32_t b) {
    const Key& x = keys[static_cast<std::size_t>(a)];
    const Key& y = keys[static_cast<std::size_t>(b)];
    if (x.ok != y.ok) return descending ? x.ok : !x.ok;
    return x.ok && (descending ? less(y, x) : less(x, y));
  });
  return {ind, bad};
}

}  // namespace former

// Names where the orders have their rules: letter case, Ё, Latin and Cyrillic, digits,
// blanks inside and around (names that differ only in blanks), and repeated names.
std::string randomName(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {"а", "А", "ё", "Ё", "е", "ж", "я", "Я", "a", "A", "z",
                                                  "Z", "0", "9", " ", "  ", "-", "Сок", "сок", "\t"};
  static const std::vector<std::string> whole = {"Сок", "Сок ", "  Сок", "Сок  яблочный", "Сок яблочный", "сок", ""};
  return fixtures::randomName(rng, pieces, whole);
}

TEST_F(StockListTest, EveryKeyOrdersAsTheFormerComparatorOnRandomTables) {
  std::mt19937 rng(2006);
  const auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int table = 0; table < 60; ++table) {
    st.MasKat.assign(1, rec::TowKat{});
    for (int k = 1; k <= 8; ++k) {
      rec::TowKat c;
      c.Kod = static_cast<std::int16_t>(k);
      c.Naz = randomName(rng);
      st.MasKat.push_back(fixtures::asStored(c));
    }
    st.MasTow.assign(1, rec::Towar{});
    for (int k = 1; k <= 40; ++k) {
      rec::Towar t;
      t.Kod = k;
      t.Kat = static_cast<std::int16_t>(in(-1, 9));  // now and then beyond the categories
      t.Naz = randomName(rng);
      st.MasTow.push_back(fixtures::asStored(t));
    }
    st.MasPost.assign(5, rec::Kontragent{});
    for (rec::Kontragent& k : st.MasPost) k.NazKr = randomName(rng);
    st.VidWal = table % 3 == 0 ? 2 : 1;
    st.Kurs = table % 5 == 0 ? 0 : 25;
    st.MasPart.assign(1, rec::Partija{});
    const int n = in(0, 150);
    for (int i = 1; i <= n; ++i) {
      rec::Partija p = batch(static_cast<std::int16_t>(i), in(0, 3), in(0, 4) * 50, in(0, 3) * 60, static_cast<float>(in(0, 2) * 10));
      p.Tow = in(-1, 42);
      p.Post = static_cast<std::int16_t>(in(-1, 5));
      p.Skl = static_cast<std::int16_t>(in(1, 3));
      p.DataPrix = in(0, 3) == 0 ? -0.0 : 38800 + in(0, 3);
      p.DataOtp = in(0, 2) == 0 ? std::numeric_limits<double>::quiet_NaN() : in(0, 3);
      p.Stel = static_cast<std::int16_t>(in(-12, 130));
      p.Pol = static_cast<std::int16_t>(in(0, 3));
      p.Mest = static_cast<std::int16_t>(in(0, 11));
      p.Rezerv = money(in(0, 2));
      p.Ostatok = money(in(-1, 2));
      st.MasPart.push_back(p);
    }
    st.KolPart = n;
    for (std::int16_t key = 0; key <= 10; ++key)
      for (const bool descending : {false, true}) {
        SCOPED_TRACE("table " + std::to_string(table) + ", key " + std::to_string(key) + (descending ? " down" : " up"));
        const int bad = SortPart(st, key, descending);
        const std::vector<std::int32_t> got(st.IndPart.begin() + 1, st.IndPart.end());
        if (key == 0) {
          std::vector<std::int32_t> want;
          for (std::int32_t i = 1; i <= n; ++i) want.push_back(descending ? n + 1 - i : i);
          ASSERT_EQ(got, want);
          continue;
        }
        const auto [want, wantBad] = former::order(st, key, descending);
        ASSERT_EQ(got, want);
        ASSERT_EQ(bad, wantBad);
      }
  }
}

TEST_F(StockListTest, ConventionalUnitCellsDivideByTheirOwnRates) {
  base::setDecimalSeparator(',');
  st.Kurs = 2;
  fill({batch(1, 3, 10, 12, 2.5f), batch(2, 1, 10, 12, 0)});
  st.VidWal = 2;
  int beeps = 0;
  const RowCells a = rowCells(st, 1, beeps);
  EXPECT_EQ(a[7], "4,00");    // 10 / 2.5
  EXPECT_EQ(a[8], "12,00");   // 3 × 10 / 2.5
  EXPECT_EQ(a[11], "6,00");   // 12 / 2
  EXPECT_EQ(a[16], "50,0");   // 6 against 4
  EXPECT_EQ(a[20], "6,00");   // 3 × (6 − 4)
  EXPECT_EQ(beeps, 0);
  const RowCells b = rowCells(st, 2, beeps);  // purchase rate 0: purchase amounts cannot be shown
  EXPECT_EQ(b[7], "");
  EXPECT_EQ(b[16], "");
  EXPECT_EQ(b[11], "6,00");
  EXPECT_GT(beeps, 0);
  base::resetDecimalSeparator();
}

// A damaged batch shows its own figures as stored and nothing reckoned from them: in the
// currency view its prices and sums, each divided by a rate, stay empty as its sums do,
// when its declarations call it damaged (a negative price); a sound batch beside it is
// shown whole, and so is one whose sum of sales only takes the total out of the money
// range (its declaration admits it: it reads sound).
TEST_F(StockListTest, ADamagedBatchShowsNoFigureOfTheCurrencyView) {
  base::setDecimalSeparator(',');
  st.Kurs = 2;
  rec::Partija damaged = batch(1, 3, 10, -5, 2.5f), sound = batch(2, 3, 10, 12, 2.5f), top = batch(3, 3, 10, 12, 2.5f);
  for (rec::Partija* p : {&damaged, &sound, &top}) {
    p->SumOtp = money(24);
    p->NacenReal = money(4);
  }
  top.SumOtp = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 10);
  fill({damaged, sound, top});
  ASSERT_EQ(st.Damaged.names(), (std::vector<std::string>{"партия 1"}));
  const auto cells = [&](std::int32_t j) {
    int beeps = 0;
    const RowCells c = rowCells(st, j, beeps);
    return std::vector<std::string>{c[7], c[8], c[11], c[12], c[14], c[15], c[16], c[18], c[20]};
  };
  st.VidWal = 2;
  EXPECT_EQ(cells(1), (std::vector<std::string>(9)));
  EXPECT_NE(cells(3), (std::vector<std::string>(9)));
  EXPECT_EQ(cells(2), (std::vector<std::string>{"4,00", "12,00", "6,00", "18,00", "12,00", "2,00", "50,0", "4,00",
                                                "6,00"}));
  st.VidWal = 1;
  EXPECT_EQ(cells(1), (std::vector<std::string>{"10,00", "", "-5,00", "", "24,00", "4,00", "", "10,00", ""}));
  base::resetDecimalSeparator();
}

TEST(SingleText, SevenDigitsAndTheWorkstationSeparator) {
  struct Case {
    float v;
    char sep;
    const char* text;
  };
  const Case cases[] = {{25.37f, ',', "25,37"}, {25.37f, '.', "25.37"}, {12, ',', "12"},     {0, ',', "0"},
                        {-0.5f, ',', "-0,5"},   {1e8f, '.', "1E+08"},   {1.5e-5f, '.', "1.5E-05"},
                        {1234567.f, ',', "1234567"}, {0.1f, ',', "0,1"}};
  for (const Case& c : cases) {
    base::setDecimalSeparator(c.sep);
    EXPECT_EQ(base::singleText(c.v), c.text) << c.v;
  }
  base::resetDecimalSeparator();
}

TEST_F(StockListTest, SelectionPassesOverCodesBeyondTheTablesAndSumsInTheView) {
  Otbor o;
  o.OtbSkl = {0, -1};       // warehouse 1
  o.OtbPost = {-1, -1};     // own production and supplier 1
  st.OtborKat = {0, -1};
  struct Case {
    const char* what;
    rec::Partija p;
    bool kept, beep;
  };
  rec::Partija skl = batch(2), post = batch(3), tow = batch(4), own = batch(5), kat = batch(6);
  skl.Skl = 4;
  post.Post = 9;
  tow.Tow = 7;
  own.Post = 0;
  st.MasTow.push_back(rec::Towar{});
  st.MasTow[2].Kat = 5;
  kat.Tow = 2;
  const std::vector<Case> cases = {{"a plain batch", batch(1), true, false},
                                   {"warehouse beyond the list", skl, false, true},
                                   {"supplier beyond the list", post, false, true},
                                   {"goods beyond the table", tow, false, true},
                                   {"own production", own, true, false},
                                   {"category beyond the table", kat, false, true}};
  std::vector<rec::Partija> rows;
  std::vector<int> want;
  int beeps = 0;
  for (const Case& c : cases) {
    rows.push_back(c.p);
    if (c.kept) want.push_back(c.p.Kod);
    beeps += c.beep ? 1 : 0;
  }
  db.put<rec::Partija>("\\Sklad4.dat", rows);
  st.VidWal = 2;
  EXPECT_EQ(OtborPart(st, o), beeps);
  std::vector<int> got;
  for (std::int32_t i = 1; i <= st.KolPart; ++i) got.push_back(st.MasPart[static_cast<std::size_t>(i)].Kod);
  EXPECT_EQ(got, want);
  EXPECT_EQ(st.ItogSumOst, money(2 * 110.0 / 25)) << "the totals in the view in force";
}

}  // namespace
}  // namespace stock

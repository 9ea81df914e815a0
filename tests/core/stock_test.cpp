// The stock a posting takes and the records new batches take: a remainder below the
// least quantity that a document still holds stays its batch, a record is free only
// with nothing reserved on it, and a refusal names a quantity with the digits it has.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/lock.h"
#include "core/notes.h"
#include "core/records/receipt06.h"
#include "core/reserve.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "tests/fixtures/db.h"

namespace {

using fixtures::money;
using rec::Cy;

rec::Partija batch(std::int16_t kod, double ostatok, double rezerv) {
  rec::Partija p;
  p.Kod = kod;
  p.Tow = 100 + kod;
  p.Ostatok = money(ostatok);
  p.Rezerv = money(rezerv);
  return p;
}

// A posting takes q of a batch and uses up what it held of the reservation: what is
// left of the remainder and of the reservation.
TEST(TakingStock, ARemainderBelowTheLeastQuantityIsNoneOnlyWhenNobodyHoldsIt) {
  struct Case {
    const char* name;
    double ostatok, rezerv, q, reserved;
    double ostatokAfter, rezervAfter;
  };
  const std::vector<Case> cases = {
      {"part taken", 10, 4, 3, 3, 7, 1},
      {"all taken", 2, 2, 2, 2, 0, 0},
      {"the least quantity left", 0.002, 0.002, 0.001, 0.001, 0.001, 0.001},
      {"less than the least left, nothing reserved: none", 0.0015, 0.001, 0.001, 0.001, 0, 0},
      {"less than the least left that another note holds stays", 10, 10, 9.9995, 9.9995, 0.0005, 0.0005},
      {"the note holding it takes the last of it", 0.0005, 0.0005, 0.0005, 0.0005, 0, 0},
      {"taken without a reservation, another note holds the rest", 1.0005, 0.0005, 1, 0, 0.0005, 0.0005},
      {"taken without a reservation, nobody holds the rest", 1.0005, 0, 1, 0, 0, 0},
      {"more used than reserved leaves no reservation", 5, 1, 2, 2, 3, 0},
      {"more taken than there was is none", 1, 1, 2, 2, 0, 0},
      {"more taken than there was, another note's reservation stays", 1, 3, 2, 1, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec::Partija b = batch(1, c.ostatok, c.rezerv);
    core::takeStock(b, money(c.q), money(c.reserved));
    EXPECT_EQ(b.Ostatok, money(c.ostatokAfter));
    EXPECT_EQ(b.Rezerv, money(c.rezervAfter));
    if (c.q == c.reserved) {
      rec::Partija r = batch(1, c.ostatok, c.rezerv);
      core::takeReserved(r, money(c.q));
      EXPECT_EQ(r.raw, b.raw);
      EXPECT_EQ(r.Ostatok, b.Ostatok);
      EXPECT_EQ(r.Rezerv, b.Rezerv);
    }
  }
  // A reservation used up in place is lowered to its last ten-thousandth, never below 0.
  rec::Partija inPlace = batch(1, 10, 0.0015);
  core::useUpReserve(inPlace, money(0.001));
  EXPECT_EQ(inPlace.Rezerv, money(0.0005));
  core::useUpReserve(inPlace, money(1));
  EXPECT_EQ(inPlace.Rezerv, Cy{});
  EXPECT_EQ(inPlace.Ostatok, money(10));
  // A damaged batch whose difference leaves the money range is refused.
  rec::Partija damaged;
  damaged.Rezerv = Cy::fromTicks(std::numeric_limits<std::int64_t>::min() + 5);
  EXPECT_THROW(core::useUpReserve(damaged, money(1)), base::VbError);
  damaged.Ostatok = damaged.Rezerv;
  EXPECT_THROW(core::takeStock(damaged, money(1), {}), base::VbError);
}

TEST(TakingStock, ARefusalNamesAQuantityWithTheDigitsItHas) {
  base::setDecimalSeparator(',');
  struct Case {
    double q;
    const char* text;
  };
  const std::vector<Case> cases = {
      {1, "1"},        {0.9995, "0,9995"}, {2.5, "2,5"},  {0, "0"},
      {0.0005, "0,0005"}, {1500, "1500"},    {-1, "-1"},   {12.345, "12,345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(core::quantityText(money(c.q)), c.text);
  }
  EXPECT_EQ(core::onlyLeftText(2, money(1)), "в партии 2 осталось только 1.");
  EXPECT_EQ(core::onlyLeftText(17, money(0.9995)), "в партии 17 осталось только 0,9995.");
  base::resetDecimalSeparator();
  EXPECT_EQ(core::onlyLeftText(3, money(2.5)), "в партии 3 осталось только 2.5.");
}

class FreeRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(45366);
    fixtures::Db::writeBytes(db.path("basa.out"), "");
  }
  core::ScopedGlobals globals;
  fixtures::Db db;
};

// The one test of a free record, and the records new batches take.
TEST_F(FreeRecords, ARecordIsFreeWithTooLittleLeftAndNothingReserved) {
  struct Case {
    const char* name;
    double ostatok, rezerv;
    bool free;
  };
  const std::vector<Case> cases = {
      {"empty", 0, 0, true},
      {"less than the least left", 0.0009, 0, true},
      {"a negative remainder: damaged, kept", -1, 0, false},
      {"the least quantity left", 0.001, 0, false},
      {"stock", 5, 0, false},
      {"emptied, a note still holds a reservation on it", 0, 0.0005, false},
      {"less than the least left, held by a note", 0.0005, 0.0005, false},
      {"the least negative remainder: damaged, kept", -0.0001, 0, false},
      {"less than the least left, held by nobody", 0.0005, 0, true},
  };
  std::vector<rec::Partija> stock;
  std::vector<std::int64_t> free;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const rec::Partija p = batch(static_cast<std::int16_t>(stock.size() + 1), c.ostatok, c.rezerv);
    EXPECT_EQ(core::slotIsFree(p), c.free);
    EXPECT_EQ(core::slotIsFree(p.Ostatok, p.Rezerv), c.free);
    stock.push_back(p);
    if (c.free) free.push_back(static_cast<std::int64_t>(stock.size()));
  }
  db.put<rec::Partija>("Sklad4.dat", stock);
  const std::int64_t n = static_cast<std::int64_t>(stock.size());
  // The free records in order, then records appended after the last.
  const std::vector<std::vector<std::int64_t>> wanted = {
      {}, {free[0]}, {free[0], free[1], free[2]}, {free[0], free[1], free[2], n + 1, n + 2}};
  for (const auto& w : wanted) EXPECT_EQ(core::batchSlots(core::readStockBytes(), w.size()), w);

  // A posting's working set keeps the free records as it writes.
  core::PostingLock lock;
  ASSERT_TRUE(lock.take());
  core::StockSet set;
  EXPECT_EQ(set.count(), n);
  EXPECT_EQ(set.freeSlots(), free.size());
  EXPECT_EQ(set.slot(), free[0]);
  set.put(free[0], batch(static_cast<std::int16_t>(free[0]), 3, 0));  // a split took it
  EXPECT_EQ(set.slot(), free[1]);
  set.put(4, batch(4, 0.0005, 0));  // a write-off left too little and nobody holds it
  EXPECT_EQ(set.freeSlots(), free.size());
  for (std::int64_t b : {free[1], free[2]}) set.put(b, batch(static_cast<std::int16_t>(b), 1, 0));
  EXPECT_EQ(set.slot(), 4);
  set.put(4, batch(4, 1, 0));
  EXPECT_EQ(set.slot(), n + 1);
  set.put(n + 1, batch(static_cast<std::int16_t>(n + 1), 2, 0));
  EXPECT_EQ(set.count(), n + 1);
  EXPECT_EQ(set.get(n + 1).Ostatok, money(2));
  EXPECT_EQ(set.get(4).Ostatok, money(1));
  EXPECT_EQ(set.slot(), n + 2);
  ASSERT_TRUE(lock.release());
  const auto stored = db.get<rec::Partija>("Sklad4.dat");
  ASSERT_EQ(stored.size(), static_cast<std::size_t>(n + 1));
  EXPECT_EQ(stored[3].Ostatok, money(1));
  EXPECT_EQ(stored[static_cast<std::size_t>(n)].Ostatok, money(2));
}

}  // namespace

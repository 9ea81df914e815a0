// Cash and bank orders: their numbering, the texts that mark order payments, and a
// posting of order, account-card entry and journal entry that is all or nothing.
#include "core/kasorder.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/globals.h"
#include "core/krt.h"
#include "core/lock.h"
#include "parties/vurn.h"
#include "platform/base/cp1251.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/fault.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace operations::test {
namespace {

using fixtures::money;

// Gives each test a connected database with an empty folder for January 2024, and no write set to
// fail.
class KasOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(base::dateSerial(2024, 1, 15));
    // Replaces sleeping with nothing, so that code which waits does not slow the tests.
    core::setSleepHook([](int) {});
    core::g().TekKurs.Kurs = money(2);
    fixtures::Db::makeDir(db.path("012024"));
    fs::fault::reset();
  }
  void TearDown() override {
    // The fault setting and the sleep hook are not members of the fixture, so they would outlive
    // it and reach the next test unless they are put back here.
    fs::fault::reset();
    core::setSleepHook({});
  }
  // Nom is left unset on purpose, because AppendKasOrder gives the number.
  static rec::KasOrder payment(double sum) {
    rec::KasOrder o;
    o.Vid = rec::VidOrder::Prixod;
    o.Data = base::dateSerial(2024, 1, 15);
    o.Dt = 50;
    o.Kt = 62;
    o.Sum = money(sum);
    o.KasBank = 1;
    return o;
  }
  // The 34 bytes of Sod of order n as stored.
  std::string storedSod(int n) const {
    // A record is 64 bytes with Sod in its last 34, from byte 30 on. For order 2 the text starts
    // at 1 * 64 + 30 = 94. Reading raw bytes keeps the padding and the code page visible.
    return fixtures::Db::readBytes(db.path("012024/Ord.Dat")).substr(static_cast<std::size_t>(n - 1) * 64 + 30, 34);
  }
  // Sod is stored in code page 1251, one byte to a character, so 34 characters fill exactly 34
  // bytes.
  static std::string cp1251(std::string_view utf8) { return base::utf8ToCp1251Lossy(utf8); }

  core::ScopedGlobals globals;
  fixtures::Db db;
  ui::test::Harness s;
};

TEST_F(KasOrderTest, OrdersAreNumberedFromOneInEachMonth) {
  std::int16_t a = 0, b = 0;
  {
    // The inner block ends the lock's life before the file is read back.
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    a = core::AppendKasOrder(payment(10), core::OrderSod::plain("Первый"));
    b = core::AppendKasOrder(payment(20), core::OrderSod::plain("Второй"));
    ASSERT_TRUE(lock.release());
  }
  // The number is the record's position in the file counted from 1, so the first order of a month
  // without a file gets 1.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  const auto file = db.get<rec::KasOrder>("\\012024\\Ord.Dat");
  ASSERT_EQ(file.size(), 2u);
  EXPECT_EQ(file[0].Nom, 1);
  EXPECT_EQ(file[1].Nom, 2);
  EXPECT_EQ(file[1].Sum, money(20));
  EXPECT_EQ(file[1].Sod, "Второй");
}

TEST_F(KasOrderTest, TextsOfOrderPayments) {
  const std::string longName = "Торговый дом Северная звезда и Ко";  // 33 characters
  struct Case {
    const char* what;
    core::OrderSod sod;
    std::string stored;  // the 34 characters of Sod
  };
  // An order payment is a mark, the number padded to 5 and the name cut or padded to 28: 1 + 5 +
  // 28 = 34. A refund has no fixed columns, so a longer number leaves less for the name:
  // "Возвр.зак.№7 " takes 13 characters and leaves 21, with 12345 it takes 17 and leaves 17. A
  // typed name loses a leading mark to a blank, or it would read as an order payment.
  const std::vector<Case> cases = {
      {"prepayment of order 7", core::OrderSod::prepayment(7, "Ромашка"),
       "`7    " + base::padRight("Ромашка", 28)},
      {"payment of the rest of order 7", core::OrderSod::payment(7, "Ромашка"),
       "~7    " + base::padRight("Ромашка", 28)},
      {"a long name is cut to 28", core::OrderSod::payment(12345, longName), "~12345" + base::left(longName, 28)},
      {"refund of order 7", core::OrderSod::refund(7, longName), base::left("Возвр.зак.№7 " + longName, 34)},
      {"refund of order 12345 keeps fewer letters of the name", core::OrderSod::refund(12345, longName),
       base::left("Возвр.зак.№12345 " + longName, 34)},
      {"a name typed with a leading ~", core::OrderSod::plain("~Рога"), base::padRight(" Рога", 34)},
      {"a name typed with a leading grave accent", core::OrderSod::plain("`Рога"), base::padRight(" Рога", 34)},
      {"a mark inside the text stays", core::OrderSod::plain("Рога~`"), base::padRight("Рога~`", 34)},
  };
  core::PostingLock lock;
  ASSERT_TRUE(lock.take());
  for (const Case& c : cases) core::AppendKasOrder(payment(1), c.sod);
  ASSERT_TRUE(lock.release());
  // The orders went in table order into an empty month, so case i is order i + 1.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(storedSod(static_cast<int>(i) + 1), cp1251(cases[i].stored));
  }
  // charCount counts letters, not UTF-8 bytes. The text is already cut to 34 before it reaches the
  // record.
  EXPECT_EQ(base::charCount(core::OrderSod::refund(12345, longName).text()), 34u);
}

// Order numbers are 16-bit signed, so 32767 is the last one that fits.
TEST_F(KasOrderTest, AMonthHoldsAtMost32767Orders) {
  db.put<rec::KasOrder>("\\012024\\Ord.Dat", std::vector<rec::KasOrder>(32767));
  const std::string before = fixtures::Db::readBytes(db.path("012024/Ord.Dat"));
  core::PostingLock lock;
  ASSERT_TRUE(lock.take());
  try {
    core::AppendKasOrder(payment(1), core::OrderSod::plain("Лишний"));
    ADD_FAILURE() << "the 32768th order was written";
  } catch (const base::VbError& e) {
    // Basic's error 6 is Overflow.
    EXPECT_EQ(e.number(), 6);
  }
  // Nothing is to be kept from this posting, so the lock is given up and not released as a
  // finished one.
  lock.abandon();
  EXPECT_EQ(fixtures::Db::readBytes(db.path("012024/Ord.Dat")), before);
}

TEST_F(KasOrderTest, OrdersAreAppendedOnlyUnderThePostingLock) {
  // A missing lock is a mistake in the calling code, hence std::logic_error and not a VbError. It
  // must be noticed before the file is created.
  EXPECT_THROW(core::AppendKasOrder(payment(1), core::OrderSod::plain("А")), std::logic_error);
  EXPECT_FALSE(fixtures::Db::exists(db.path("012024/Ord.Dat")));
}

// An order payment writes the cash order, the client's account-card entry and the
// journal entry. Whichever of its writes fails, the three files stay as they were.
TEST_F(KasOrderTest, APostingWhoseWriteFailsLeavesEveryFileAsItWas) {
  // The three files already hold records, so a failed posting has old content to preserve, and the
  // successful one must continue the numbering at order 2 and journal entry 3.
  db.put<rec::KasOrder>("\\012024\\Ord.Dat", {payment(5)});
  db.put<rec::KrtOper>("\\012024\\Kli.Krt", {rec::KrtOper{}});
  db.put<rec::VurnOper>("\\012024\\Vurn.vur", {rec::VurnOper{}, rec::VurnOper{}});
  const auto before = db.snapshot();
  // The order comes first because its number goes into NomDok of the other two records. An
  // exception from any append leaves the block without release(), and the posting must then be
  // undone.
  auto post = [] {
    core::PostingLock lock;
    // Not a VbError, so a refused lock ends the test and is not counted as a failed write.
    if (!lock.take()) throw std::runtime_error("lock refused");
    const std::int16_t nom = core::AppendKasOrder(payment(600), core::OrderSod::payment(7, "Ромашка"));
    rec::KrtOper k;
    k.Kontr = 4;
    k.NomDok = nom;
    k.Vid = rec::VidKrtOper::RascetNal;
    k.Sum = k.SumSeb = money(600);
    core::AppendKrt(1, k);
    rec::VurnOper v;
    v.Oper = rec::KodOper::OplZakaz;
    v.NomDok = nom;
    v.Dt = 50;
    v.Kt = 62;
    v.Sum = money(600);
    v.Sod = "7    Ромашка";
    parties::AppendVurn({v}, parties::VurnNom::Own);
    // Releasing can fail as well. Turning that into a VbError lets the loop treat it like any
    // other failed write.
    if (!lock.release()) throw base::VbError(57, lock.error());
  };
  int failures = 0;
  // Round k makes the k-th write fail. Once k exceeds the number of writes, the posting goes
  // through and the loop ends, so the test need not know how many there are.
  for (long k = 1;; ++k) {
    SCOPED_TRACE("write " + std::to_string(k) + " fails");
    fs::fault::reset();
    fs::fault::failAt(k);
    bool threw = false;
    try {
      post();
    } catch (const base::VbError&) {
      threw = true;
    }
    // In the last round the fault was never reached and is still armed; it must not hit anything
    // later.
    fs::fault::reset();
    if (!threw) break;
    ++failures;
    // Stops the test at once, since the next round would otherwise start from files that are
    // already changed.
    ASSERT_EQ(db.snapshot(), before);
    ASSERT_LT(k, 50) << "the posting never got through";
  }
  EXPECT_GE(failures, 3) << "each of the three appends can fail";
  EXPECT_EQ(db.get<rec::KasOrder>("\\012024\\Ord.Dat").size(), 2u);
  EXPECT_EQ(db.get<rec::KrtOper>("\\012024\\Kli.Krt")[1].NomDok, 2.0f);
  EXPECT_EQ(db.get<rec::VurnOper>("\\012024\\Vurn.vur")[2].Nom, 3);
}

}  // namespace
}  // namespace operations::test

// The counterpart cards: the number a new card takes, its store under the lock, and
// the re-read of a card inside a posting.
#include "parties/kontr.h"

#include <unistd.h>

#include <limits>
#include <set>

#include "core/damaged.h"
#include "platform/base/error.h"
#include "tests/fixtures/worker_wait.h"
#include "tests/parties/parties_fixture.h"

namespace parties::test {
namespace {

// Throughout these tests card() takes the number, the name, the date of the last posting and, when
// given, the date of deletion; without the fourth argument the card counts as in use.
class KontrTest : public PartiesTest {
 protected:
  // June 2023 and January 2024 are under twelve months apart but in different calendar years, so
  // the cases turn on the change of year and not on a full year having passed.
  const double kLastYear = base::dateSerial(2023, 6, 1);
  const double kThisYear = base::dateSerial(2024, 1, 10);
  const double kTwoYearsAgo = base::dateSerial(2022, 3, 1);
};

TEST_F(KontrTest, NewCardNumbering) {
  struct Case {
    const char* what;
    std::vector<rec::Kontragent> cards;  // the file before
    std::string tail;                    // bytes after the whole cards
    std::int16_t expected;
  };
  // A card's number is free again only when it is both deleted and last posted in an earlier year.
  // The date of deletion does not matter: card 1 deleted in 2024 but last posted in 2023 is taken
  // at once.
  const std::vector<Case> cases = {
      {"an empty file: the first card is 1", {}, "", 1},
      {"the only deleted card was last posted this year: appended",
       {card(1, "А", kThisYear, kThisYear), card(2, "Б", kThisYear)}, "", 3},
      {"two deleted cards posted in earlier years: the lower number",
       {card(1, "А", kThisYear), card(2, "Б", kTwoYearsAgo, kLastYear), card(3, "В", kLastYear, kLastYear)}, "", 2},
      {"deleted this year, last posted last year: reused at once",
       {card(1, "А", kLastYear, kThisYear)}, "", 1},
      {"a card in use from an earlier year is not taken", {card(1, "А", kLastYear)}, "", 2},
      {"three cards and a torn tail of 300 bytes: the tail is overwritten",
       {card(1, "А", kThisYear), card(2, "Б", kThisYear), card(3, "В", kThisYear)}, std::string(300, 'x'), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putKli(c.cards);
    // The tail goes on after putKli has written the whole cards, so the file ends in bytes that
    // form no card of their own.
    if (!c.tail.empty()) fixtures::Db::writeBytes(db.path("Klient2.24"), fixtures::Db::readBytes(db.path("Klient2.24")) + c.tail);
    rec::Kontragent k = card(0, "Новый", today);
    k.Saldo = money(0);
    const KontrZapis r = AddKontr(Party::Client, k);
    EXPECT_EQ(r.zapis, Zapis::Saved);
    EXPECT_EQ(r.card.Kod, c.expected);
    const auto file = kliFile();
    // Stops the test here if the file is too short, since the next lines index it by the expected
    // number.
    ASSERT_GE(file.size(), static_cast<std::size_t>(c.expected));
    EXPECT_EQ(file[c.expected - 1].Kod, c.expected);
    EXPECT_EQ(file[c.expected - 1].NazKr, "Новый");
    // Reuse keeps the count and appending adds one: three cards with number 2 reused stay max(3,
    // 2) = 3, two cards with number 3 appended become max(2, 3) = 3.
    EXPECT_EQ(file.size(), std::max(c.cards.size(), static_cast<std::size_t>(c.expected)));
    // A remainder would mean that part of the torn tail outlived the new card.
    EXPECT_EQ(fixtures::Db::readBytes(db.path("Klient2.24")).size() % rec::Kontragent::kSize, 0u);
    fixtures::Db::remove(db.path("Klient2.24"));
  }
}

TEST_F(KontrTest, ACardFreeForReuseIsFoundAnywhereInALongFile) {
  struct Case {
    int cards;  // in use this year
    int free;   // the one free for reuse, 0 for none
    std::int16_t expected;
  };
  // The free numbers lie on both sides of 2048, just past 4096 and on the last card, places where
  // a search reading the file in blocks could skip a card. With none free, the new card follows
  // the last: 4096 gives 4097.
  for (const Case& c : std::vector<Case>{{4100, 2048, 2048}, {4100, 2049, 2049}, {4100, 4097, 4097},
                                          {4100, 4100, 4100}, {4096, 0, 4097}, {4097, 0, 4098}}) {
    SCOPED_TRACE(std::to_string(c.cards) + " cards, free " + std::to_string(c.free));
    std::vector<rec::Kontragent> cards;
    // Numbering starts at 1, so a free value of 0 matches no card and the whole file stays in use.
    for (int i = 1; i <= c.cards; ++i)
      cards.push_back(i == c.free ? card(static_cast<std::int16_t>(i), "К", kLastYear, kLastYear)
                                  : card(static_cast<std::int16_t>(i), "К", kThisYear));
    putKli(cards);
    EXPECT_EQ(AddKontr(Party::Client, card(0, "Новый", today)).card.Kod, c.expected);
    EXPECT_EQ(kliFile()[static_cast<std::size_t>(c.expected) - 1].NazKr, "Новый");
  }
}

TEST_F(KontrTest, AReusedCardIsOverwrittenWhole) {
  rec::Kontragent old = card(1, "Старый", kLastYear, kLastYear);
  // These fields are filled only in the old card. Any of them surviving would show that the new
  // card was merged into the old one, which would hand a new supplier somebody else's balance.
  old.Saldo = money(150);
  old.SumProd = money(40);
  old.StatHead = 7;
  old.Adres = "Адрес старого";
  putPost({old});
  const KontrZapis r = AddKontr(Party::Supplier, card(0, "Новый", today));
  ASSERT_EQ(r.card.Kod, 1);
  const rec::Kontragent now = postFile()[0];
  EXPECT_EQ(now.NazKr, "Новый");
  EXPECT_EQ(now.Saldo, money(0));
  EXPECT_EQ(now.SumProd, money(0));
  EXPECT_EQ(now.StatHead, 0);
  EXPECT_EQ(now.Adres, "");
  // A deletion date left behind would make the new card look deleted from the start.
  EXPECT_EQ(now.DataUdal, 0);
}

TEST_F(KontrTest, The30000thCardIsRefusedAndNothingWritten) {
  std::vector<rec::Kontragent> cards(kMaxKontrKod);
  // Every number from 1 to 29999 is taken and posted this year, so nothing can be reused and
  // appending would need number 30000.
  for (int i = 0; i < kMaxKontrKod; ++i) cards[i] = card(static_cast<std::int16_t>(i + 1), "К", kThisYear);
  putKli(cards);
  const std::string before = fixtures::Db::readBytes(db.path("Klient2.24"));
  const KontrZapis r = AddKontr(Party::Client, card(0, "Лишний", today));
  EXPECT_EQ(r.zapis, Zapis::Full);
  EXPECT_EQ(r.card.Kod, 0);
  ASSERT_TRUE(r.notice);
  EXPECT_EQ(r.notice->text, "Достигнуто наибольшее число карточек (29999). Новую карточку записать нельзя.");
  EXPECT_EQ(fixtures::Db::readBytes(db.path("Klient2.24")), before);
  // A card free for reuse still takes its number.
  cards[5].DataUdal = kLastYear;
  // Index 5 is card 6. Both dates have to change, because a deleted card posted this year still
  // keeps its number.
  cards[5].DataOper = kLastYear;
  putKli(cards);
  EXPECT_EQ(AddKontr(Party::Client, card(0, "Шестой", today)).card.Kod, 6);
}

TEST_F(KontrTest, LockCancelledWritesNothing) {
  putKli({card(1, "А", kThisYear)});
  const auto before = db.snapshot();
  {
    // The inner block ends the busy state before the second snapshot is taken.
    BusyDatabase busy(*this);
    EXPECT_EQ(AddKontr(Party::Client, card(0, "Новый", today)).zapis, Zapis::Cancelled);
  }
  EXPECT_EQ(db.snapshot(), before);
}

TEST_F(KontrTest, UpdateRereadsTheCardAndRefusesCodesTheFileDoesNotHold) {
  rec::Kontragent c = card(2, "Б", kThisYear);
  c.Saldo = money(500);
  putKli({card(1, "А", kThisYear), c});
  // UpdateKontr is called with the posting lock already held by the caller, unlike AddKontr, which
  // the other tests call without one.
  core::PostingLock lock;
  ASSERT_TRUE(lock.take());
  const rec::Kontragent w = UpdateKontr(Party::Client, 2, [](rec::Kontragent& k) { k.Saldo -= money(100); });
  EXPECT_EQ(w.Saldo, money(400));
  // With two cards in the file, 0 and -1 lie below the first and 3 just past the last. 40000 does
  // not fit the 16-bit Kod and would turn into -25536 if it were narrowed before the check.
  for (const std::int32_t bad : {0, -1, 3, 40000})
    EXPECT_THROW(UpdateKontr(Party::Client, bad, [](rec::Kontragent&) {}), base::VbError) << bad;
  EXPECT_TRUE(lock.release());
  EXPECT_EQ(kliFile()[1].Saldo, money(400));
  EXPECT_EQ(kliFile().size(), 2u);
}

// A saldo at the bottom of the money range has no size: the card is damaged, and no
// change is reckoned from it, not even one that would bring it back into the range.
TEST_F(KontrTest, ACardWhoseSaldoIsAtTheBottomOfTheRangeIsNotChanged) {
  rec::Kontragent c = card(1, "А", kThisYear);
  // The lowest 64-bit value has no positive counterpart: its size would be one more than the
  // maximum, so negating it overflows.
  c.Saldo.ticks = std::numeric_limits<std::int64_t>::min();
  putKli({c});
  const auto before = db.snapshot();
  core::PostingLock lock;
  ASSERT_TRUE(lock.take());
  EXPECT_THROW(UpdateKontr(Party::Client, 1, [](rec::Kontragent& k) { k.Saldo += money(100); }), core::DamagedRecord);
  EXPECT_TRUE(lock.release());
  EXPECT_EQ(db.snapshot(), before);
  EXPECT_FALSE(core::reckons(c));
  // The top of the range is still accepted, since its negation fits.
  c.Saldo.ticks = std::numeric_limits<std::int64_t>::max();
  EXPECT_TRUE(core::reckons(c));
}

TEST_F(KontrTest, AFailedWriteLeavesNothingHalfWritten) {
  putKli({card(1, "А", kThisYear)});
  const auto before = db.snapshot();
  fs::fault::failAt(1);
  const KontrZapis r = AddKontr(Party::Client, card(0, "Новый", today));
  EXPECT_EQ(r.zapis, Zapis::Failed);
  ASSERT_TRUE(r.notice);
  // Only the start of the text is fixed; what follows the line break is left open.
  EXPECT_EQ(r.notice->text.rfind("Не удалось записать карточку.\r", 0), 0u) << r.notice->text;
  // The fault is cleared first so that taking the snapshot cannot run into it.
  fs::fault::reset();
  EXPECT_EQ(db.snapshot(), before);
}

// Two workstations adding cards at the same time: every card gets a number of its own
// and none is lost.
TEST_F(KontrTest, TwoWorkstationsAddingCardsGetDifferentNumbers) {
  core::setSleepHook({});  // real pauses between tries of the lock
  constexpr int kEach = 15;
  // On a slow disk one workstation may wait long enough to be asked; it tries again.
  for (int i = 0; i < 2 * kEach; ++i) s.onMsgBox(textHas("База данных занята"), ui::MsgResult::Retry);
  const pid_t pid = fixtures::forkWorker([&] {
    bool ok = true;
    // The worker reports through its exit code, since a failed expectation in the child would not
    // reach the parent's test result. After the first failure it adds no more cards.
    for (int i = 0; i < kEach; ++i) ok = ok && AddKontr(Party::Client, card(0, "Второе " + std::to_string(i), today)).zapis == Zapis::Saved;
    return ok ? 0 : 1;
  });
  ASSERT_GE(pid, 0);
  for (int i = 0; i < kEach; ++i)
    EXPECT_EQ(AddKontr(Party::Client, card(0, "Первое " + std::to_string(i), today)).zapis, Zapis::Saved);
  // The file is read only once the worker has finished; earlier, its last cards could still be
  // absent.
  ASSERT_EQ(fixtures::waitWorker(pid).exitCode, 0);
  s.forgetScripts();
  const auto file = kliFile();
  ASSERT_EQ(file.size(), 2u * kEach);
  std::set<std::string> names;
  for (std::size_t i = 0; i < file.size(); ++i) {
    // The order in which the two processes' cards interleave is not fixed, but position i must
    // hold number i + 1.
    EXPECT_EQ(file[i].Kod, static_cast<std::int16_t>(i + 1));
    names.insert(file[i].NazKr);
  }
  // All 30 names differ, so a smaller set would mean that one card was written twice in place of
  // another.
  EXPECT_EQ(names.size(), 2u * kEach);
}

}  // namespace
}  // namespace parties::test

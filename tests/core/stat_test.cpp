/*
 * Drives the per-counterpart goods statistics through real files and checks what the writers leave
 * there. A counterpart's rows form a doubly linked chain of 1-based record numbers, entered
 * through StatHead on its card, so a test has two files to agree: the rows and the cards. Orders
 * put a quantity on order, notes add to the total dispatched, and StatSub takes the order back
 * off; the order of these calls and WorkDate decide the period and the price. The later tests
 * cover where new rows are placed, how freed records are reused, damaged links and outdated copies
 * of a card.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/globals.h"
#include "core/lock.h"
#include "core/stat.h"
#include "platform/base/error.h"
#include "tests/fixtures/db.h"

namespace {

using fixtures::money;
using rec::StatTow;

constexpr double kDay = 45366;  // 15 March 2024

rec::NaklSod note(std::int32_t tow, double kol, double zenOtp, double zenPrix = 0) {
  rec::NaklSod n;
  n.Tow = tow;
  n.Kol = money(kol);
  n.ZenOtp = money(zenOtp);
  n.ZenPrix = money(zenPrix);
  return n;
}
rec::ZakSod order(std::int32_t tow, double kol, double zen) {
  rec::ZakSod z;
  z.Tow = tow;
  z.Kol = money(kol);
  z.Zen = money(zen);
  return z;
}
// Nom is the row's own record number, so it has to match the position at which the row is stored.
// Zero in prev or next means no neighbour.
StatTow row(std::int32_t nom, std::int32_t tow, std::int16_t kontr, std::int32_t prev, std::int32_t next) {
  StatTow r;
  r.Nom = nom;
  r.Tow = tow;
  r.Kontr = kontr;
  r.Prev = prev;
  r.Next = next;
  return r;
}

// The client has code 3 and its card is record 3, hence at(2) in storedCard(). The database must
// be connected before any path or card is used, and the Stat folder must exist before the first
// row is written.
class Stat : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(kDay);
    fixtures::Db::makeDir(db.path("Stat"));
    client.Kod = 3;
    std::vector<rec::Kontragent> cards(3);
    for (int i = 0; i < 3; ++i) cards[i].Kod = static_cast<std::int16_t>(i + 1);
    db.put<rec::Kontragent>("Klient2.24", cards);
  }
  // Reads the file afresh on each call, so a test sees what was stored and not what the caller's
  // copies hold. A file not yet created gives an empty vector.
  std::vector<StatTow> rows() const { return db.get<StatTow>("Stat/KliSta2.dat"); }
  rec::Kontragent storedCard() const { return db.get<rec::Kontragent>("Klient2.24").at(2); }

  // Declared before db, so it is constructed first and destroyed last.
  core::ScopedGlobals globals;
  fixtures::Db db;
  rec::Kontragent client;
};

TEST_F(Stat, TwoLinesOfOneGoodsMakeOneRow) {
  // The lines are posted one after the other: the first creates the row, the second updates it as
  // a further dispatch on the same day. That is why quantities add up to 2 + 3 = 5 while the price
  // is the last one, 11.
  core::StatAddDoc(1, client, {note(7, 2, 10), note(7, 3, 11)}, core::g().PathKli);
  const auto r = rows();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Nom, 1);
  EXPECT_EQ(r[0].Kontr, 3);
  EXPECT_EQ(r[0].KolObsh, money(5));
  EXPECT_EQ(r[0].DataPosl, kDay);
  EXPECT_EQ(r[0].Period, 6);  // 10, then (0 + 10) / 2 + 1
  EXPECT_EQ(r[0].ZenZak, money(11));
  EXPECT_EQ(client.StatHead, 1);
  EXPECT_EQ(storedCard().StatHead, 1);
}

TEST_F(Stat, OrderThenDeliveryThenFullDispatch) {
  core::StatAdd(1, client, {order(9, 4, 50)}, core::g().PathKli);
  StatTow r = rows().at(0);
  EXPECT_EQ(r.KolZak, money(4));
  EXPECT_EQ(r.DataZak, kDay);
  EXPECT_EQ(r.Period, 0);
  EXPECT_EQ(r.DataPosl, 0);

  // The order left DataPosl at 0, so the note two days later has no earlier dispatch to measure
  // from and the period starts at 10.
  core::g().WorkDate = kDay + 2;
  core::StatAddDoc(1, client, {note(9, 1, 60)}, core::g().PathKli);
  r = rows().at(0);
  EXPECT_EQ(r.Period, 10);
  EXPECT_EQ(r.KolObsh, money(1));
  EXPECT_EQ(r.ZenZak, money(50));  // still on order: the order price stays

  // StatSub gets the head's number, not the card, so it relies on StatAdd having filled
  // client.StatHead. It runs before the second note: with nothing left on order, that note's price
  // 70 replaces the order price 50.
  core::StatSub(1, client.StatHead, {order(9, 4, 50)});
  r = rows().at(0);
  EXPECT_EQ(r.KolZak, money(0));
  EXPECT_EQ(r.DataPosl, kDay + 2);
  core::StatAddDoc(1, client, {note(9, 4, 70)}, core::g().PathKli);
  r = rows().at(0);
  EXPECT_EQ(r.Period, 6);  // (0 + 10) / 2 + 1
  EXPECT_EQ(r.KolObsh, money(5));
  EXPECT_EQ(r.ZenZak, money(70));
}

TEST_F(Stat, OrderedRowDispatchedInFullGetsPeriodOne) {
  core::StatAdd(1, client, {order(9, 4, 50)}, core::g().PathKli);
  core::g().WorkDate = kDay + 3;
  // Clearing the order sets DataPosl while Period is still 0. The note that follows therefore
  // finds a dispatch date and averages, giving 1 instead of the starting 10.
  core::StatSub(1, client.StatHead, {order(9, 4, 50)});
  core::StatAddDoc(1, client, {note(9, 4, 65)}, core::g().PathKli);
  const StatTow r = rows().at(0);
  EXPECT_EQ(r.Period, 1);  // (0 + 0) / 2 + 1
  EXPECT_EQ(r.KolObsh, money(4));
  EXPECT_EQ(r.KolZak, money(0));
  EXPECT_EQ(r.ZenZak, money(65));
  EXPECT_EQ(r.DataZak, kDay);
  EXPECT_EQ(r.DataPosl, kDay + 3);
}

TEST_F(Stat, StatSubNeverLeavesANegativeOrTinyRemainder) {
  struct Case {
    double onOrder, taken, left;
  };
  // 2 - 5 is held at 0, 2 - 1.9995 leaves 0.0005, which counts as nothing, and 2 - 1.5 leaves a
  // real 0.5. Only a remainder of zero closes the order and sets DataPosl.
  for (const Case c : {Case{2, 5, 0}, Case{2, 1.9995, 0}, Case{2, 1.5, 0.5}}) {
    db.remove(db.path("Stat/KliSta2.dat"));
    rec::Kontragent k = client;
    // Only this copy's head is reset. From the second pass on the stored card still names record 1
    // of a file just removed, and StatAdd has to begin again at record 1.
    k.StatHead = 0;
    core::g().WorkDate = kDay;
    core::StatAdd(1, k, {order(4, c.onOrder, 1)}, core::g().PathKli);
    core::g().WorkDate = kDay + 1;
    // Goods 5 has no row in the chain, so StatSub must also get past an order line it can't find.
    core::StatSub(1, k.StatHead, {order(4, c.taken, 1), order(5, 1, 1)});
    const StatTow r = rows().at(0);
    EXPECT_EQ(r.KolZak, money(c.left)) << c.taken;
    EXPECT_EQ(r.DataPosl, c.left == 0 ? kDay + 1 : 0) << c.taken;
  }
}

TEST_F(Stat, ProductionAndEmptyNotesTouchNothing) {
  rec::Kontragent production;
  core::StatAddDoc(2, production, {note(1, 1, 1)}, core::g().PathPost);
  core::StatAddDoc(1, client, {}, core::g().PathKli);
  // The Stat folder exists, so a missing file shows that nothing was written, not that writing was
  // impossible.
  EXPECT_FALSE(fixtures::Db::exists(db.path("Stat/PosSta2.dat")));
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(client.StatHead, 0);
}

TEST_F(Stat, NewRowsGoAfterTheEndAndAreLinked) {
  // These 100 records hold no goods, yet none is reused: a record is taken again only when the
  // list of deleted records names it. The new rows become records 101 to 103, which are r[100] to
  // r[102].
  db.put<StatTow>("Stat/KliSta2.dat", std::vector<StatTow>(100, row(0, 0, 0, 0, 0)));
  core::StatAddDoc(1, client, {note(1, 1, 1), note(2, 1, 1), note(3, 1, 1)}, core::g().PathKli);
  const auto r = rows();
  ASSERT_EQ(r.size(), 103u);
  EXPECT_EQ(client.StatHead, 101);
  EXPECT_EQ(r[100].Next, 102);
  EXPECT_EQ(r[101].Prev, 101);
  EXPECT_EQ(r[101].Next, 103);
  EXPECT_EQ(r[102].Prev, 102);
  EXPECT_EQ(r[102].Next, 0);
  std::vector<StatTow> chain;
  core::ZagrStat(client, 1, chain);
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[2].Tow, 3);
}

TEST_F(Stat, DeletingEveryRowFromTheLastFreesEachOnce) {
  core::StatAddDoc(1, client, {note(1, 1, 1), note(2, 1, 1), note(3, 1, 1)}, core::g().PathKli);
  std::vector<StatTow> chain;
  core::ZagrStat(client, 1, chain);
  ASSERT_EQ(chain.size(), 3u);
  // The caller's copies keep their links as first read.
  core::DelStat(client, 1, chain[2]);
  EXPECT_EQ(rows()[1].Next, 0);
  EXPECT_EQ(storedCard().StatHead, 1);  // the last row touches no card
  // chain[1] still says Next is 3, a record already freed. DelStat has to go by the stored links;
  // following the copy would write a Prev into record 3, which the loop below would find.
  core::DelStat(client, 1, chain[1]);
  core::DelStat(client, 1, chain[0]);
  EXPECT_EQ(client.StatHead, 0);
  EXPECT_EQ(storedCard().StatHead, 0);
  for (const StatTow& r : rows()) {
    EXPECT_EQ(r.Tow, 0);
    EXPECT_EQ(r.Next, 0);
    EXPECT_EQ(r.Prev, 0);
  }
  // The caller's row is cleared as well but keeps its record number.
  EXPECT_EQ(chain[0].Tow, 0);
  EXPECT_EQ(chain[0].Nom, 1);
  const std::string stem = db.path("Stat/KliSta2");
  // Each call takes one number off the list. Records come back in the order they were freed, 3, 2,
  // 1, and 0 means the list is empty.
  EXPECT_EQ(core::GetDelRec(stem), 3);
  EXPECT_EQ(core::GetDelRec(stem), 2);
  EXPECT_EQ(core::GetDelRec(stem), 1);
  EXPECT_EQ(core::GetDelRec(stem), 0);
}

TEST_F(Stat, FreedRowsAreReusedButNeverOneInUse) {
  core::StatAddDoc(1, client, {note(1, 1, 1), note(2, 1, 1)}, core::g().PathKli);
  std::vector<StatTow> chain;
  core::ZagrStat(client, 1, chain);
  core::DelStat(client, 1, chain[1]);  // frees record 2
  // A stale entry naming the live record 1 must not be handed out.
  const std::string stem = db.path("Stat/KliSta2");
  // The list now names records 2 and 1. Goods 5 takes record 2; record 1 still holds goods and is
  // passed over, so goods 6 is appended as record 3.
  core::AddDelRec(stem, 1);
  rec::Kontragent other;
  other.Kod = 2;
  core::StatAddDoc(1, other, {note(5, 1, 1), note(6, 1, 1)}, core::g().PathKli);
  const auto r = rows();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(other.StatHead, 2);
  EXPECT_EQ(r[1].Tow, 5);
  EXPECT_EQ(r[1].Kontr, 2);
  EXPECT_EQ(r[2].Tow, 6);
  EXPECT_EQ(r[0].Tow, 1);  // client 3's row untouched
  EXPECT_EQ(r[0].Kontr, 3);
}

TEST_F(Stat, BrokenChainsEndTheWalk) {
  struct Case {
    const char* name;
    std::vector<StatTow> chain;  // records 1.. of the file
    std::size_t expected;
  };
  // The second cycle runs 1, 2, 3 and back to 2, so comparing each link with the head alone would
  // never stop it. Expected counts the rows met before the bad link.
  const std::vector<Case> cases = {
      {"cycle", {row(1, 1, 3, 0, 2), row(2, 2, 3, 1, 1)}, 2},
      {"cycle back to the second row", {row(1, 1, 3, 0, 2), row(2, 2, 3, 1, 3), row(3, 4, 3, 2, 2)}, 3},
      {"link beyond the end", {row(1, 1, 3, 0, 99)}, 1},
      {"link to a freed row", {row(1, 1, 3, 0, 2), row(2, 0, 0, 0, 0)}, 1},
      {"row of another counterpart", {row(1, 1, 3, 0, 2), row(2, 2, 4, 1, 0)}, 1},
      {"self link", {row(1, 1, 3, 1, 1)}, 1},
  };
  for (const Case& c : cases) {
    // The chain sits in a larger file: rows of another client follow it, so no walk
    // can end only because it ran out of records.
    std::vector<StatTow> file = c.chain;
    while (file.size() < 9) {
      const auto n = static_cast<std::int32_t>(file.size() + 1);
      file.push_back(row(n, 50 + n, 1, 0, 0));
    }
    db.put<StatTow>("Stat/KliSta2.dat", file);
    // The head is set in the caller's copy and in the stored card, because the writers join the
    // chain the stored card names.
    client.StatHead = 1;
    std::vector<rec::Kontragent> cards = db.get<rec::Kontragent>("Klient2.24");
    cards.at(2).StatHead = 1;
    db.put<rec::Kontragent>("Klient2.24", cards);
    std::vector<StatTow> chain;
    core::ZagrStat(client, 1, chain);
    ASSERT_EQ(chain.size(), c.expected) << c.name;
    for (std::size_t i = 0; i < chain.size(); ++i) EXPECT_EQ(chain[i].Nom, static_cast<std::int32_t>(i + 1)) << c.name;
    // A writer on such a chain ends too and adds its goods at the end of what it found,
    // keeping every row it found.
    core::StatAdd(1, client, {order(77, 1, 1)}, core::g().PathKli);
    std::vector<StatTow> after;
    core::ZagrStat(client, 1, after);
    ASSERT_EQ(after.size(), c.expected + 1) << c.name;
    for (std::size_t i = 0; i < chain.size(); ++i) EXPECT_EQ(after[i].Tow, chain[i].Tow) << c.name;
    EXPECT_EQ(after.back().Tow, 77) << c.name;
    EXPECT_EQ(after.back().Nom, 10) << c.name;  // after the end of the file
    // The other client's rows are untouched.
    const auto stored = rows();
    for (std::size_t i = c.chain.size(); i < 9; ++i) EXPECT_EQ(stored[i].Kontr, 1) << c.name;
    // Nothing is checked after this call: it only has to come back from the chain without
    // throwing.
    core::StatSub(1, client.StatHead, {order(77, 1, 1)});
  }
}

TEST_F(Stat, ANewHeadChangesOnlyTheStoredCardsHead) {
  // Another workstation posted to the card after this one read it.
  const rec::Kontragent stale = db.get<rec::Kontragent>("Klient2.24").at(2);
  std::vector<rec::Kontragent> cards = db.get<rec::Kontragent>("Klient2.24");
  cards[2].Saldo = money(1234.5);
  cards[2].NacenWal = money(77);
  cards[2].NazKr = "Renamed";
  db.put<rec::Kontragent>("Klient2.24", cards);

  rec::Kontragent mine = stale;
  core::StatAddDoc(1, mine, {note(1, 1, 1), note(2, 1, 1)}, core::g().PathKli);
  rec::Kontragent stored = storedCard();
  EXPECT_EQ(stored.StatHead, 1);
  EXPECT_EQ(stored.Saldo, money(1234.5));
  EXPECT_EQ(stored.NacenWal, money(77));
  EXPECT_EQ(stored.NazKr, "Renamed");
  EXPECT_EQ(mine.StatHead, 1);      // the caller's copy learns the head
  EXPECT_EQ(mine.Saldo, money(0));  // and nothing else

  // The head row deleted through a copy that never saw the chain: the stored head moves on.
  std::vector<StatTow> chain;
  core::ZagrStat(stored, 1, chain);
  // DelStat must compare the row with the stored head, 1, since this copy's 0 would suggest the
  // row isn't the head. Record 2 then becomes the head and loses its Prev.
  rec::Kontragent older = stale;  // StatHead 0 in this copy
  core::DelStat(older, 1, chain[0]);
  stored = storedCard();
  EXPECT_EQ(stored.StatHead, 2);
  EXPECT_EQ(older.StatHead, 2);
  EXPECT_EQ(stored.Saldo, money(1234.5));
  EXPECT_EQ(rows()[1].Prev, 0);
}

TEST_F(Stat, ACopyWithAnOldHeadJoinsTheStoredChain) {
  // A copy takes the posting, so client keeps head 0 and can stand for a card read earlier.
  rec::Kontragent first = client;
  core::StatAddDoc(1, first, {note(1, 1, 1)}, core::g().PathKli);
  // A copy read before the chain began: its rows join the stored chain, no second chain.
  rec::Kontragent second = client;
  ASSERT_EQ(second.StatHead, 0);
  core::StatAdd(1, second, {order(2, 3, 1)}, core::g().PathKli);
  EXPECT_EQ(second.StatHead, 1);
  EXPECT_EQ(storedCard().StatHead, 1);
  std::vector<StatTow> chain;
  core::ZagrStat(storedCard(), 1, chain);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[0].Tow, 1);
  EXPECT_EQ(chain[1].Tow, 2);
}

TEST_F(Stat, WritersReportAFileThatCannotBeRead) {
  fixtures::Db::remove(db.path("Stat"));
  fixtures::Db::makeDir(db.path("Stat/KliSta2.dat"));  // a folder in place of the file
  const auto before = db.snapshot();
  EXPECT_THROW(core::StatAddDoc(1, client, {note(1, 1, 1)}, core::g().PathKli), base::VbError);
  EXPECT_THROW(core::StatAdd(1, client, {order(1, 1, 1)}, core::g().PathKli), base::VbError);
  // The failed calls must not leave the card with a head that names a row never written.
  EXPECT_EQ(db.snapshot(), before);
  // A card beyond the counterpart file is no card to start a chain for.
  rec::Kontragent unknown;
  unknown.Kod = 9;
  // With the folder gone the statistics file can be created, so the last refusal comes from code 9
  // alone: the counterpart file has three cards.
  fixtures::Db::remove(db.path("Stat/KliSta2.dat"));
  EXPECT_THROW(core::StatAddDoc(1, unknown, {note(1, 1, 1)}, core::g().PathKli), base::VbError);
}

TEST_F(Stat, ZagrStatKodListsOneGoodsAcrossCounterparts) {
  // No row is linked and no card has a head, so the rows can only be found by going through the
  // whole file. Record 4 is a freed row, which a search for goods 0 must not return.
  db.put<StatTow>("Stat/PosSta2.dat", {row(1, 8, 1, 0, 0), row(2, 9, 2, 0, 0), row(3, 8, 2, 0, 0), row(4, 0, 0, 0, 0)});
  std::vector<StatTow> found;
  core::ZagrStatKod(2, found, 8);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Kontr, 1);
  EXPECT_EQ(found[1].Kontr, 2);
  std::vector<StatTow> none;
  core::ZagrStatKod(2, none, 0);
  EXPECT_TRUE(none.empty());
}

}  // namespace

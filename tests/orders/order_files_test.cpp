// The order files: numbering a new order and taking orders out with a remainder re-filed.
#include <gtest/gtest.h>

#include "core/order_files.h"
#include "tests/orders/orders_fixture.h"

namespace orders_test {
namespace {

using core::OrderFiles;
using core::OrderKind;
using rec::ZakSha;
using rec::ZakSod;

// Stores client and supplier order files in a test database, numbers or removes orders through the
// core code, and compares the records left afterwards. Record 1 of a header file is a counter and
// orders start at record 2; their goods lie in a separate line file, tied to them by order number
// and party. Numbering and rewriting both need the posting lock, so the tests take it before
// either step and release it before checking the stored files. Changes made to a read copy stay in
// memory until it is written.
constexpr char kKliSha[] = "\\ZakazKli.Sha";
constexpr char kKliSod[] = "\\ZakKli3.Sod";
constexpr char kPosSha[] = "\\ZakazPos.Sha";

class OrderFilesTest : public OrdersTest {
 public:
  // Numbers a client order under a lock taken here; 0 after a refusal (its text kept).
  std::int16_t number(core::OrderKind kind = core::OrderKind::Client) {
    core::PostingLock lock;
    EXPECT_TRUE(lock.take());
    try {
      const core::NewOrderNumber n = core::TakeOrderNumber(kind);
      at = n.headerRecord;
      EXPECT_TRUE(lock.release());
      return n.nom;
    } catch (const core::OrderRefused& e) {
      // A refusal leaves the position from the last successful numbering in place, so only the
      // returned 0 and this text tell of it.
      refusal = e.what();
      lock.abandon();
      return 0;
    }
  }
  std::int64_t at = 0;
  // Kept from call to call, so a test that checks it for several cases clears it before each one.
  std::string refusal;
};

// The new number is the first one above the counter that neither a header nor a line uses. With
// counter 4 and headers 5, 7 and 6 that is 8, and a line of 8 without a header pushes it to 9.
// Gaps above the counter are filled: counter 0 with orders 1 and 3 gives 2. Numbers below it are
// not reused: counter 9 with order 3 gives 10. The header's record follows the last one, but is at
// least 2, as record 1 is the counter's.
TEST_F(OrderFilesTest, NumberingTable) {
  struct Case {
    const char* name;
    std::vector<ZakSha> sha;  // from record 1
    std::vector<ZakSod> sod;
    std::int16_t nom;
    std::int64_t at;
  };
  const ZakSha c0 = header(0, 0, 0);
  const ZakSha c4 = header(4, 0, 0);
  const std::vector<Case> cases = {
      {"empty file", {}, {}, 1, 2},
      {"counter 0, orders 1 to 3", {c0, header(1, 3, 1), header(2, 3, 1), header(3, 3, 1)}, {}, 4, 5},
      {"counter 0, orders 1 and 3", {c0, header(1, 3, 1), header(3, 3, 1)}, {}, 2, 4},
      {"counter 4, headers 5 7 6", {c4, header(5, 3, 1), header(7, 3, 1), header(6, 3, 1)}, {}, 8, 5},
      {"an orphan line of 8", {c4, header(5, 3, 1), header(7, 3, 1), header(6, 3, 1)}, {line(8, 2, 1, 1, 1)}, 9, 5},
      {"counter past a removed order", {header(9, 0, 0), header(3, 3, 1)}, {}, 10, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the empty case would find the headers of the case before it.
    fixtures::Db::remove(db.path(kKliSha));
    if (!c.sha.empty()) db.put<ZakSha>(kKliSha, c.sha);
    db.put<ZakSod>(kKliSod, c.sod);
    EXPECT_EQ(number(), c.nom);
    EXPECT_EQ(at, c.at);
    const std::vector<ZakSha> after = db.get<ZakSha>(kKliSha);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0].Nom, c.nom);
    // The counter's other fields are the last header's (record 1 itself when none).
    const ZakSha last = c.sha.size() > 1 ? c.sha.back() : (c.sha.empty() ? ZakSha{} : c.sha[0]);
    EXPECT_EQ(after[0].Kontr, last.Kontr);
    EXPECT_EQ(after[0].Sum, last.Sum);
    // The new header is left to the caller: four records stay four, although the position returned
    // is 5.
    EXPECT_EQ(after.size(), std::max<std::size_t>(c.sha.size(), 1));  // only the counter written
  }
}

// Each kind counts in its own file: the two supplier orders do not move the client number from 1,
// and the supplier file stays the same byte for byte until its own numbering gives 3.
TEST_F(OrderFilesTest, ClientAndSupplierNumberApart) {
  db.put<ZakSha>(kPosSha, {header(0, 0, 0), header(1, 2, 5, 0, 0), header(2, 2, 5, 0, 0)});
  const std::string pos = bytes(kPosSha);
  EXPECT_EQ(number(core::OrderKind::Client), 1);
  EXPECT_EQ(bytes(kPosSha), pos);
  EXPECT_EQ(number(core::OrderKind::Supplier), 3);
  EXPECT_EQ(db.get<ZakSha>(kKliSha)[0].Nom, 1);
}

TEST_F(OrderFilesTest, NumberingPastTheLimitsIsRefusedAndWritesNothing) {
  struct Case {
    const char* name;
    std::vector<ZakSha> sha;
  };
  // Orders take every number from 1 up behind a counter of 0. With 32767 records the numbers end
  // at 32766, so 32767 would still fit the 16-bit field, but the new header would need record
  // 32768.
  std::vector<ZakSha> full(core::kMaxOrderRecords, header(0, 1, 1));
  full[0] = header(0, 0, 0);
  for (std::size_t i = 1; i < full.size(); ++i) full[i].Nom = static_cast<std::int16_t>(i);
  const std::vector<Case> cases = {
      {"counter at 32767", {header(32767, 0, 0), header(12, 3, 1)}},
      {"32767 records", full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.put<ZakSha>(kKliSha, c.sha);
    db.put<ZakSod>(kKliSod, {line(12, 3, 1, 1, 1)});
    const auto before = db.snapshot();
    refusal.clear();
    EXPECT_EQ(number(), 0);
    EXPECT_FALSE(refusal.empty());
    EXPECT_EQ(db.snapshot(), before);
  }
}

// The header and line are passed in with number 0 and get theirs here: counter 4 gives 5, which is
// taken, so 6. No lock is needed because nothing is written.
TEST_F(OrderFilesTest, AddOrderNumbersAndAppends) {
  db.put<ZakSha>(kKliSha, {header(4, 0, 0), header(5, 3, 10)});
  core::OrderFiles f = core::OrderFiles::read(core::OrderKind::Client);
  const std::int16_t nom = f.addOrder(header(0, 2, 7), {line(0, 2, 11, 1, 7)});
  EXPECT_EQ(nom, 6);
  EXPECT_EQ(f.headers[0].Nom, 6);
  EXPECT_EQ(f.headers.back().Nom, 6);
  EXPECT_EQ(f.lines.back().NomZak, 6);
}

TEST_F(OrderFilesTest, RemovalTable) {
  // Orders 3 (client 2), 5 (client 4) and 7 (client 2), with a line of number 5 of
  // another client, which belongs to no order of client 4.
  const std::vector<ZakSha> sha = {header(9, 1, 111, 22, 0), header(3, 2, 10), header(5, 4, 20), header(7, 2, 30)};
  const std::vector<ZakSod> sod = {line(5, 4, 1, 1, 10), line(3, 2, 1, 1, 10), line(5, 4, 2, 1, 10),
                                   line(7, 2, 1, 3, 10), line(5, 2, 9, 1, 1)};
  struct Case {
    const char* name;
    std::int16_t nom;
    bool remainder;
    std::vector<std::int16_t> shaAfter;   // numbers from record 2
    std::vector<std::int32_t> sodAfter;   // goods of the lines, in order
  };
  const std::vector<Case> cases = {
      {"first order", 3, false, {5, 7}, {1, 2, 1, 9}},
      {"middle order with a remainder", 5, true, {3, 7, 5}, {1, 1, 9, 2}},
      {"last order", 7, false, {3, 5}, {1, 1, 2, 9}},
      {"no such order", 8, false, {3, 5, 7}, {1, 1, 2, 1, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.put<ZakSha>(kKliSha, sha);
    db.put<ZakSod>(kKliSod, sod);
    // A copy left over by an interrupted rewrite, longer than what comes now.
    db.put<ZakSha>("\\ZakazKli.Sh_", std::vector<ZakSha>(9, header(99, 9, 9)));
    db.put<ZakSod>("\\ZakKli3.So_", std::vector<ZakSod>(9, line(99, 9, 99, 9, 9)));
    const std::string record1 = bytes(kKliSha).substr(0, ZakSha::kSize);
    {
      core::PostingLock lock;
      ASSERT_TRUE(lock.take());
      core::OrderFiles f = core::OrderFiles::read(core::OrderKind::Client);
      const auto h = f.findHeader(c.nom);
      // An unknown order has no party to look up, so 0 is passed and the removal must leave every
      // header and line in place.
      const std::int16_t party = h ? f.headers[*h].Kontr : 0;
      f.removeOrder(c.nom, party);
      if (c.remainder) f.append(header(5, 4, 10, 10), {line(5, 4, 2, 1, 10)});
      f.write();
      ASSERT_TRUE(lock.release());
    }
    EXPECT_EQ(bytes(kKliSha).substr(0, ZakSha::kSize), record1);
    // A tail surviving from the longer leftover copy would show up here as extra orders numbered
    // 99, and below as goods 99.
    std::vector<std::int16_t> noms;
    for (std::size_t i = 1; i < db.get<ZakSha>(kKliSha).size(); ++i) noms.push_back(db.get<ZakSha>(kKliSha)[i].Nom);
    EXPECT_EQ(noms, c.shaAfter);
    std::vector<std::int32_t> tows;
    for (const ZakSod& l : db.get<ZakSod>(kKliSod)) tows.push_back(l.Tow);
    EXPECT_EQ(tows, c.sodAfter);
    EXPECT_FALSE(fixtures::Db::exists(db.path("\\ZakazKli.Sh_")));
    EXPECT_FALSE(fixtures::Db::exists(db.path("\\ZakKli3.So_")));
  }
}

// The 20 and 27 stray bytes are each less than a record and are not counted. Two whole headers
// remain, so number 3 goes to record 3, the place where the torn bytes begin.
TEST_F(OrderFilesTest, TornFilesCountWholeRecords) {
  db.put<ZakSha>(kKliSha, {header(2, 0, 0), header(2, 3, 5)});
  fixtures::Db::writeBytes(db.path(kKliSha), bytes(kKliSha) + std::string(20, '\x07'));
  db.put<ZakSod>(kKliSod, {line(2, 3, 1, 1, 5)});
  fixtures::Db::writeBytes(db.path(kKliSod), bytes(kKliSod) + std::string(27, '\x07'));
  const core::OrderFiles f = core::OrderFiles::read(core::OrderKind::Client);
  EXPECT_EQ(f.headers.size(), 2u);
  EXPECT_EQ(f.lines.size(), 1u);
  EXPECT_EQ(number(), 3);
  EXPECT_EQ(at, 3);
}

// Reading is allowed without the lock; writing and taking a number are not, and they throw a logic
// error instead of the refusal a user would be shown.
TEST_F(OrderFilesTest, WritingWithoutTheLockIsAProgrammingError) {
  const core::OrderFiles f = core::OrderFiles::read(core::OrderKind::Client);
  EXPECT_THROW(f.write(), std::logic_error);
  EXPECT_THROW(core::TakeOrderNumber(core::OrderKind::Client), std::logic_error);
}

}  // namespace
}  // namespace orders_test

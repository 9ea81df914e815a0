// The reservation service: a batch's reservation taken, changed and given back in one
// hold with its journal row, the remainder question asked under the lock, a batch that
// changed meanwhile refused, and a failed write that leaves nothing changed and names
// its reason and file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/connect.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/receipt06.h"
#include "core/reserve.h"
#include "platform/base/error.h"
#include "platform/fs/fault.h"
#include "platform/fs/lock.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace {

using core::Reserved;
using fixtures::money;
using rec::Cy;

constexpr std::int64_t kMaxTicks = std::numeric_limits<std::int64_t>::max();

rec::Partija batch(double rezerv) {
  rec::Partija p;
  p.Kod = 1;
  p.Tow = 101;
  p.Skl = 1;
  p.Post = 5;
  p.Ostatok = money(10);
  p.Rezerv = money(rezerv);
  return p;
}

class ReserveService : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(45366);
    core::setSleepHook([](int) {});
    fs::fault::reset();
  }
  void TearDown() override {
    fs::fault::reset();
    fs::fault::setStopHandler({});
    core::setSleepHook({});
  }
  void put(const rec::Partija& p) const { db.put<rec::Partija>("Sklad4.dat", {p}); }
  rec::Partija stock() const { return db.get<rec::Partija>("Sklad4.dat").at(0); }
  // A workstation without a journal.
  void noJournal() const {
    std::filesystem::remove(db.appPath("Wrem.dat"));
    std::filesystem::remove(db.appPath("WremBaza.set"));
    std::filesystem::remove_all(db.path("Rezerv"));
  }
  // The files of the database folder with their bytes (the program folder's journal may
  // keep rows no count covers).
  std::map<std::string, std::string> database() const {
    const std::string folder = db.baza().substr(db.root().size() + 1);
    std::map<std::string, std::string> out;
    for (const auto& [name, bytes] : db.snapshot())
      if (name.starts_with(folder)) out.emplace(name, bytes);
    return out;
  }
  // The journal's rows that a recovery would give back (rows 1..count).
  std::vector<std::pair<std::int32_t, Cy>> committedRows() const {
    std::vector<std::pair<std::int32_t, Cy>> out;
    if (!std::filesystem::exists(db.appPath("WremBaza.set"))) return out;
    const std::string set = fixtures::Db::readBytes(db.appPath("WremBaza.set"));
    const std::string id = set.substr(set.find('\n') + 1, 16);
    const std::string cnt = db.path("Rezerv/" + id + ".cnt");
    if (!std::filesystem::exists(cnt)) return out;
    const std::string c = fixtures::Db::readBytes(cnt);
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(c[static_cast<std::size_t>(i)])) << (8 * i);
    const std::string bytes = fixtures::Db::readBytes(db.appPath("Wrem.dat"));
    for (std::size_t i = 0; i < n && (i + 1) * 12 <= bytes.size(); ++i) {
      const auto r = rec::WremRezerv::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + i * 12);
      out.emplace_back(r.Part, r.Kol);
    }
    return out;
  }

  ui::test::Harness h;
  core::ScopedGlobals globals;
  fixtures::Db db;
};

enum class Op { Reserve, Change, Release };

TEST_F(ReserveService, EachOutcomeOfAReservationChangeAndRelease) {
  struct Case {
    const char* what;
    Op op;
    std::function<void(rec::Partija&)> before;  // the batch as another workstation left it
    double held, q;
    std::optional<bool> answer;  // to the remainder question; none: it must not be asked
    double askedFree;
    Reserved outcome;
    double quantity, rezervAfter;
    std::vector<std::pair<std::int32_t, Cy>> rows;
    bool supplier = false;  // the batch must still be supplier 5's
    core::BelowLeast belowLeast = core::BelowLeast::Offered;
  };
  const auto rez = [](double r) { return [r](rec::Partija& p) { p.Rezerv = money(r); }; };
  const std::vector<Case> cases = {
      {"free", Op::Reserve, rez(2), 0, 4, std::nullopt, 0, Reserved::Done, 4, 6, {{1, money(4)}}},
      {"less free, Yes takes it", Op::Reserve, rez(7), 0, 5, true, 3, Reserved::Partial, 3, 10, {{1, money(3)}}},
      {"less free, No changes nothing", Op::Reserve, rez(7), 0, 5, false, 3, Reserved::Declined, 0, 7, {}},
      {"taken meanwhile", Op::Reserve, rez(10), 0, 1, std::nullopt, 0, Reserved::NothingFree, 0, 10, {}},
      {"less than the least free, Yes takes it", Op::Reserve, rez(9.9995), 0, 1, true, 0.0005, Reserved::Partial,
       0.0005, 10, {{1, money(0.0005)}}},
      {"less than the least free, No changes nothing", Op::Reserve, rez(9.9995), 0, 1, false, 0.0005,
       Reserved::Declined, 0, 9.9995, {}},
      {"less than the least free is nothing to a supplier return", Op::Reserve, rez(9.9995), 0, 1, std::nullopt, 0,
       Reserved::NothingFree, 0, 9.9995, {}, true, core::BelowLeast::Nothing},
      {"the least free is offered to a supplier return", Op::Reserve, rez(9.999), 0, 1, true, 0.001,
       Reserved::Partial, 0.001, 10, {{1, money(0.001)}}, true, core::BelowLeast::Nothing},
      {"more reserved than there is", Op::Reserve, rez(10.5), 0, 1, std::nullopt, 0, Reserved::NothingFree, 0, 10.5,
       {}},
      {"other goods", Op::Reserve, [](rec::Partija& p) { p.Tow = 102; }, 0, 1, std::nullopt, 0, Reserved::Changed, 0,
       0, {}},
      {"another warehouse", Op::Reserve, [](rec::Partija& p) { p.Skl = 2; }, 0, 1, std::nullopt, 0,
       Reserved::Changed, 0, 0, {}},
      {"another supplier", Op::Reserve, [](rec::Partija& p) { p.Post = 6; }, 0, 1, std::nullopt, 0,
       Reserved::Changed, 0, 0, {}, true},
      {"the same supplier", Op::Reserve, rez(0), 0, 1, std::nullopt, 0, Reserved::Done, 1, 1, {{1, money(1)}}, true},
      // A batch whose figures cannot be reckoned (here a negative sale price) is refused as read.
      {"a damaged batch", Op::Reserve, [](rec::Partija& p) { p.ZenOtp = money(-5); }, 0, 1, std::nullopt, 0,
       Reserved::Damaged, 0, 0, {}},
      {"a change on a damaged batch", Op::Change,
       [](rec::Partija& p) {
         p.Rezerv = money(4);
         p.ZenPrix = money(-5);
       },
       4, 6, std::nullopt, 0, Reserved::Damaged, 0, 4, {}},
      {"change within what is free", Op::Change, rez(6), 4, 8, std::nullopt, 0, Reserved::Done, 8, 10,
       {{1, money(-4)}, {1, money(8)}}},
      {"change beyond, Yes", Op::Change, rez(9), 4, 8, true, 5, Reserved::Partial, 5, 10,
       {{1, money(-4)}, {1, money(5)}}},
      {"change beyond, No", Op::Change, rez(9), 4, 8, false, 5, Reserved::Declined, 0, 9, {}},
      {"change with nothing free", Op::Change, [](rec::Partija& p) { p.Ostatok = money(5); p.Rezerv = money(9); },
       4, 8, std::nullopt, 0, Reserved::NothingFree, 0, 9, {}},
      {"release", Op::Release, rez(6), 4, 0, std::nullopt, 0, Reserved::Done, 0, 2, {{1, money(-4)}}},
      {"release leaves what another note holds, however little", Op::Release, rez(4.0005), 4, 0, std::nullopt, 0,
       Reserved::Done, 0, 0.0005, {{1, money(-4)}}},
      {"change down to none leaves what another note holds", Op::Change, rez(4.0005), 4, 0, std::nullopt, 0,
       Reserved::Done, 0, 0.0005, {{1, money(-4)}, {1, Cy{}}}},
      {"release of more than is reserved", Op::Release, rez(3), 5, 0, std::nullopt, 0, Reserved::Done, 0, 0,
       {{1, money(-5)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    noJournal();
    rec::Partija p = batch(0);
    c.before(p);
    put(p);
    const auto before = stock();
    int asked = 0;
    const core::AskRemainder ask = [&](Cy free) {
      ++asked;
      EXPECT_EQ(free, money(c.askedFree));
      // Asked while the hold lasts: another workstation cannot take the lock.
      fs::ExclusiveLock other;
      EXPECT_NE(other.tryLock(db.path("basa.out")), 0);
      return c.answer.value_or(true);
    };
    const core::BatchRef ref{1, 101, 1, c.supplier ? std::optional<std::int32_t>(5) : std::nullopt};
    core::ReserveResult r;
    if (c.op == Op::Reserve) r = core::reserveBatch(ref, money(c.q), ask, c.belowLeast);
    if (c.op == Op::Change) r = core::changeReserve(ref, money(c.held), money(c.q), ask);
    if (c.op == Op::Release) r = core::releaseBatch(1, money(c.held));
    EXPECT_EQ(r.what, c.outcome);
    EXPECT_EQ(asked, c.answer ? 1 : 0);
    EXPECT_EQ(r.reason, "");
    ASSERT_TRUE(r.batch.has_value());
    EXPECT_EQ(stock().Rezerv, money(c.rezervAfter));
    EXPECT_EQ(r.batch->Rezerv, stock().Rezerv);  // the batch as stored, or as read when refused
    if (r.ok()) {
      EXPECT_EQ(r.quantity, money(c.quantity));
    } else {
      EXPECT_EQ(stock().Rezerv, before.Rezerv);
    }
    EXPECT_EQ(committedRows(), c.rows);
  }
}

// A note reserved the last 0.0005 of batch 1; meanwhile the batch may have been emptied
// and its record taken by a new batch of the same goods, which another note holds 2 of.
// The note's release, its leaving, its change and the give-back at the next start touch
// the record only while it still holds the note's batch.
TEST_F(ReserveService, AReservationGoesBackOnlyToTheBatchItWasTakenOn) {
  enum class Way { Release, Leave, Change, Restart };
  struct Case {
    const char* what;
    Way way;
    bool reused;
    Reserved outcome;
    double rezervAfter;
  };
  const std::vector<Case> cases = {
      {"release", Way::Release, false, Reserved::Done, 2},
      {"release after reuse", Way::Release, true, Reserved::Done, 2},
      {"leave", Way::Leave, false, Reserved::Done, 2},
      {"leave after reuse", Way::Leave, true, Reserved::Done, 2},
      {"change", Way::Change, false, Reserved::Done, 3},
      {"change after reuse", Way::Change, true, Reserved::Changed, 2},
      {"give-back at the start", Way::Restart, false, Reserved::Done, 2},
      {"give-back at the start after reuse", Way::Restart, true, Reserved::Done, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    noJournal();
    put(batch(2));
    const core::BatchRef ref{1, 101, 1, std::nullopt};
    ASSERT_EQ(core::reserveBatch(ref, money(0.0005), {}).what, Reserved::Done);
    ASSERT_EQ(stock().Rezerv, money(2.0005));
    if (c.reused) {
      rec::Partija fresh = batch(2);
      fresh.Ostatok = money(5);
      fresh.NomDok = 8;
      fresh.DataPrix = 45366;
      put(fresh);
    }
    const auto rowsBefore = committedRows();
    Reserved what = Reserved::Done;
    switch (c.way) {
      case Way::Release:
        what = core::releaseBatch(1, money(0.0005)).what;
        break;
      case Way::Leave:
        what = core::leaveBatches({{1, money(0.0005)}}).what;
        break;
      case Way::Change:
        what = core::changeReserve(ref, money(0.0005), money(1), {}).what;
        break;
      case Way::Restart:
        h.onMsgBox(ui::test::textHas("База данных восстановлена!"), ui::MsgResult::Ok);
        ASSERT_TRUE(core::RecoverReservations());
        break;
    }
    EXPECT_EQ(what, c.outcome);
    EXPECT_EQ(stock().Rezerv, money(c.rezervAfter));
    if (c.reused && c.way == Way::Release) {
      EXPECT_EQ(committedRows(), rowsBefore);  // nothing given back, nothing journalled
    }
  }
}

// A remainder below the least quantity that its holder gives back (a release, a document
// left, the give-back at the next start) is none once nothing else is reserved on the
// batch, as after a posting; what another document holds keeps the remainder, and a
// remainder of the least quantity stays whatever is reserved.
TEST_F(ReserveService, ARemainderBelowTheLeastGivenBackWithNothingElseReservedIsNone) {
  enum class Way { Release, ReleaseSeveral, Leave, Restart };
  struct Case {
    const char* what;
    Way way;
    double ostatok, others;
    double ostatokAfter;
  };
  const std::vector<Case> cases = {
      {"release", Way::Release, 0.0005, 0, 0},
      {"release of several", Way::ReleaseSeveral, 0.0005, 0, 0},
      {"leave", Way::Leave, 0.0009, 0, 0},
      {"give-back at the start", Way::Restart, 0.0005, 0, 0},
      {"release, another note holds some", Way::Release, 0.0005, 0.0002, 0.0005},
      {"give-back at the start, another note holds some", Way::Restart, 0.0005, 0.0002, 0.0005},
      {"release of the least quantity", Way::Release, 0.001, 0, 0.001},
      {"give-back of the least quantity at the start", Way::Restart, 0.001, 0, 0.001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    noJournal();
    rec::Partija p = batch(c.others);
    p.Ostatok = money(c.ostatok);
    put(p);
    const core::BatchRef ref{1, 101, 1, std::nullopt};
    const double held = c.ostatok - c.others;
    ASSERT_EQ(core::reserveBatch(ref, money(held), [](Cy) { return true; }).what, Reserved::Done);
    Reserved what = Reserved::Done;
    switch (c.way) {
      case Way::Release:
        what = core::releaseBatch(1, money(held)).what;
        break;
      case Way::ReleaseSeveral:
        what = core::releaseBatches({{1, money(held)}}).what;
        break;
      case Way::Leave:
        what = core::leaveBatches({{1, money(held)}}).what;
        break;
      case Way::Restart:
        h.onMsgBox(ui::test::textHas("База данных восстановлена!"), ui::MsgResult::Ok);
        ASSERT_TRUE(core::RecoverReservations());
        break;
    }
    EXPECT_EQ(what, Reserved::Done);
    EXPECT_EQ(stock().Rezerv, money(c.others));
    EXPECT_EQ(stock().Ostatok, money(c.ostatokAfter));
  }
}

// A reservation on a batch whose free quantity leaves the money range (a damaged record)
// is refused before it is reckoned: the batch as read comes back for the window to name,
// nothing is written and no "Переполнение" is told as a failed write.
TEST_F(ReserveService, ABatchWhoseFiguresLeaveTheRangeIsRefusedAsRead) {
  rec::Partija p = batch(0);
  p.Ostatok = Cy::fromTicks(kMaxTicks);
  p.Rezerv = Cy::fromTicks(-10000);  // a damaged record: more than the whole range free
  put(p);
  const auto before = db.snapshot();
  const core::ReserveResult r = core::reserveBatch({1, 101, 1, std::nullopt}, money(1), {});
  EXPECT_EQ(r.what, Reserved::Damaged);
  EXPECT_EQ(r.reason, "");
  ASSERT_TRUE(r.batch.has_value());
  EXPECT_EQ(r.batch->Rezerv, p.Rezerv);
  EXPECT_EQ(db.snapshot(), before);
  EXPECT_TRUE(committedRows().empty());
}

// A batch whose reservation less the document's leaves the money range: a document that
// goes on (releaseBatches) is refused whole, naming the batch; a document left
// (leaveBatches) gives back every other batch, leaves that one as it is, notes it and
// settles the journal, so that the next start has nothing to give back.
TEST_F(ReserveService, LeavingGivesBackAllButADamagedBatchAndSettlesTheJournal) {
  noJournal();
  rec::Partija a = batch(0), b = batch(1);
  b.Kod = 2;
  db.put<rec::Partija>("Sklad4.dat", {a, b});
  ASSERT_EQ(core::reserveBatch({1, 101, 1, std::nullopt}, money(2), {}).what, Reserved::Done);
  ASSERT_EQ(core::reserveBatch({2, 101, 1, std::nullopt}, money(3), {}).what, Reserved::Done);
  std::vector<rec::Partija> rows = db.get<rec::Partija>("Sklad4.dat");
  rows[0].Rezerv = Cy::fromTicks(std::numeric_limits<std::int64_t>::min() + 1);
  db.put<rec::Partija>("Sklad4.dat", rows);
  const std::vector<core::WremRow> held = {{1, money(2)}, {2, money(3)}, {1, money(1)}};

  const auto before = db.snapshot();
  const core::ReleaseResult kept = core::releaseBatches(held);
  EXPECT_EQ(kept.what, Reserved::Failed);
  EXPECT_NE(kept.reason.find(db.path("Sklad4.dat") + ": партия 1 — "), std::string::npos) << kept.reason;
  EXPECT_EQ(db.snapshot(), before);

  const core::ReleaseResult left = core::leaveBatches(held);
  EXPECT_EQ(left.what, Reserved::Done);
  EXPECT_EQ(left.damaged, std::vector<std::int32_t>{1});
  const std::vector<rec::Partija> after = db.get<rec::Partija>("Sklad4.dat");
  EXPECT_EQ(after[0].Rezerv, rows[0].Rezerv);
  EXPECT_EQ(after[1].Rezerv, money(1));
  EXPECT_FALSE(std::filesystem::exists(db.appPath("Wrem.dat")));
  EXPECT_TRUE(committedRows().empty());
  const std::optional<core::Notice> n = core::damagedLeft(left, "Внимание!");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->text, "Не удается вычислить числа записи файла " + db.path("Sklad4.dat") +
                         ": партия 1 — в ней отрицательное число там, где его не может быть, запись повреждена. Резерв "
                         "документа в ней не снят, остальные резервы документа сняты.");
  EXPECT_EQ(n->icon, ui::Icon::Warning);
  core::ReleaseResult none;
  none.what = Reserved::Done;
  EXPECT_FALSE(core::damagedLeft(none, "Внимание!"));
  // The next start says nothing (an unscripted box fails).
  EXPECT_TRUE(core::RecoverReservations());
}

// A document left with nothing held settles a journal still in place: here one naming a
// batch whose record another batch has taken since (its release gave nothing back and
// left the row). The next start then says nothing. Without a journal no hold is taken:
// a busy database is not waited for.
TEST_F(ReserveService, LeavingADocumentThatHoldsNothingSettlesAJournalStillThere) {
  noJournal();
  put(batch(2));
  ASSERT_EQ(core::reserveBatch({1, 101, 1, std::nullopt}, money(1), {}).what, Reserved::Done);
  rec::Partija other = batch(0);
  other.NomDok = 8;
  put(other);
  EXPECT_EQ(core::releaseBatch(1, money(1)).what, Reserved::Done);
  ASSERT_EQ(committedRows().size(), 1u);

  EXPECT_EQ(core::leaveBatches({}).what, Reserved::Done);
  EXPECT_FALSE(std::filesystem::exists(db.appPath("Wrem.dat")));
  EXPECT_TRUE(committedRows().empty());
  EXPECT_TRUE(!std::filesystem::exists(db.path("Rezerv")) || std::filesystem::is_empty(db.path("Rezerv")));
  EXPECT_EQ(stock().Rezerv, Cy{});
  const std::size_t shown = h.journal().messages.size();
  EXPECT_TRUE(core::RecoverReservations());
  EXPECT_EQ(h.journal().messages.size(), shown);

  fs::ExclusiveLock holder;
  ASSERT_EQ(holder.tryLock(db.path("basa.out")), 0);
  EXPECT_EQ(core::leaveBatches({}).what, Reserved::Done);
  EXPECT_EQ(core::leaveBatches({{1, Cy{}}}).what, Reserved::Done);
  EXPECT_EQ(core::releaseBatches({}).what, Reserved::Done);
  EXPECT_EQ(h.journal().messages.size(), shown);
}

// Every write of a reservation, a change and a release made to fail in turn: the stock
// file and the committed journal stay as they were, and the reason names the file.
TEST_F(ReserveService, AFailedWriteChangesNothingAndNamesItsFile) {
  struct Case {
    const char* what;
    std::function<core::ReserveResult()> run;
    double rezervAfter;
  };
  const core::BatchRef ref{1, 101, 1, std::nullopt};
  const std::vector<Case> cases = {
      {"reserve", [&] { return core::reserveBatch(ref, money(4), {}); }, 6},
      {"change", [&] { return core::changeReserve(ref, money(2), money(3), {}); }, 3},
      {"release", [&] { return core::releaseBatch(1, money(2)); }, 0},
  };
  for (const Case& c : cases) {
    int failures = 0;
    for (long k = 1;; ++k) {
      SCOPED_TRACE(std::string(c.what) + ", write " + std::to_string(k));
      ASSERT_LE(k, 40);
      noJournal();
      put(batch(2));
      const auto before = database();
      const std::string full = db.path("some.file");
      fs::fault::setStopHandler([&] { throw base::VbError(61, full); });
      fs::fault::killAt(k);
      const core::ReserveResult r = c.run();
      fs::fault::reset();
      fs::fault::setStopHandler({});
      if (r.ok()) {
        EXPECT_EQ(stock().Rezerv, money(c.rezervAfter));
        break;
      }
      ++failures;
      EXPECT_EQ(r.what, Reserved::Failed);
      // A write names the full disk; the commit says it was the device's.
      EXPECT_TRUE(r.reason == "Диск заполнен: " + full ||
                  r.reason == "Ошибка ввода-вывода устройства: Диск заполнен: " + full)
          << r.reason;
      EXPECT_EQ(database(), before);
      EXPECT_TRUE(committedRows().empty());
    }
    EXPECT_GE(failures, 3) << c.what;  // the journal row, its count and the commit
  }
}

}  // namespace

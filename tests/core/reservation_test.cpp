// The reservation journal: rows journalled by ZapWrem in the hold that reserves, the
// count of committed rows kept in the database folder, SettleWrem, and the recovery at
// start-up with the journals it trusts, drops, keeps aside or refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/connect.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/receipt06.h"
#include "platform/base/error.h"
#include "platform/fs/fault.h"
#include "platform/fs/lock.h"
#include "platform/fs/record_file.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace {

using fixtures::money;
using ui::test::textHas;

constexpr char kId[] = "0123456789ABCDEF";
constexpr char kOtherId[] = "FEDCBA9876543210";

rec::WremRezerv wrem(std::int32_t part, double kol) {
  rec::WremRezerv w;
  w.Part = part;
  w.Kol = money(kol);
  return w;
}

rec::Partija batch(std::int16_t kod, double rezerv) {
  rec::Partija p;
  p.Kod = kod;
  p.Tow = 100 + kod;
  p.Ostatok = money(1000);
  p.Rezerv = money(rezerv);
  return p;
}

std::string countBytes(std::int32_t n) {
  std::string b(4, '\0');
  const auto u = static_cast<std::uint32_t>(n);
  for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>(u >> (8 * i));
  return b;
}

class Reservations : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(45366);
    core::setSleepHook([](int) {});
    fs::fault::reset();
  }
  void TearDown() override {
    fs::fault::reset();
    core::setSleepHook({});
  }

  // The journal's files written directly: rows (and a torn tail), the owner file with
  // its lines as given, and a count.
  void rows(const std::vector<rec::WremRezerv>& rs, const std::string& tail = {}) const {
    std::string bytes(rs.size() * rec::WremRezerv::kSize, '\0');
    for (std::size_t i = 0; i < rs.size(); ++i) rs[i].encode(reinterpret_cast<std::uint8_t*>(bytes.data()) + i * 12);
    fixtures::Db::writeBytes(db.appPath("Wrem.dat"), bytes + tail);
  }
  void owner(const std::string& text) const { fixtures::Db::writeBytes(db.appPath("WremBaza.set"), text); }
  void count(const std::string& id, const std::string& bytes) const {
    fixtures::Db::writeBytes(db.path("Rezerv/" + id + ".cnt"), bytes);
  }
  std::string countFile(const std::string& id) const { return db.path("Rezerv/" + id + ".cnt"); }
  void stock(const std::vector<double>& rezerv) const {
    std::vector<rec::Partija> s;
    for (std::size_t i = 0; i < rezerv.size(); ++i) s.push_back(batch(static_cast<std::int16_t>(i + 1), rezerv[i]));
    db.put<rec::Partija>("Sklad4.dat", s);
  }
  std::vector<double> rezerv() const {
    std::vector<double> out;
    for (const rec::Partija& p : db.get<rec::Partija>("Sklad4.dat")) out.push_back(p.Rezerv.toDouble());
    return out;
  }
  // The files of the journals set aside.
  std::vector<std::string> aside() const {
    std::vector<std::string> out;
    if (!std::filesystem::is_directory(db.appPath("Wrem"))) return out;
    for (const auto& e : std::filesystem::directory_iterator(db.appPath("Wrem"))) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<rec::WremRezerv> journalRows() const {
    const std::string bytes = fixtures::Db::readBytes(db.appPath("Wrem.dat"));
    std::vector<rec::WremRezerv> out;
    for (std::size_t off = 0; off + 12 <= bytes.size(); off += 12)
      out.push_back(rec::WremRezerv::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + off));
    return out;
  }
  std::vector<std::string> ownerLines() const {
    std::vector<std::string> lines;
    std::string text = fixtures::Db::readBytes(db.appPath("WremBaza.set"));
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') {
        lines.push_back(text.substr(start, i - start));
        start = i + 1;
      }
    return lines;
  }

  // A window's hold that reserves (q > 0) or releases (q < 0) on one batch, as the
  // reserving windows do it.
  bool change(std::int32_t b, double q) {
    core::PostingLock lock;
    if (!lock.take()) return false;
    const fs::RecordFile<rec::Partija> sklad(core::dbFile("\\Sklad4.dat"));
    rec::Partija p = sklad.read(b);
    p.Rezerv = money(std::max(0.0, p.Rezerv.toDouble() + q));
    sklad.write(b, p);
    try {
      core::ZapWrem(b, money(q));
    } catch (const base::VbError&) {
      lock.abandon();
      return false;
    }
    return lock.release();
  }
  // A hold that settles: the window's rows released and the journal settled.
  bool leave(const std::vector<std::pair<std::int32_t, double>>& held) {
    core::PostingLock lock;
    if (!lock.take()) return false;
    try {
      const fs::RecordFile<rec::Partija> sklad(core::dbFile("\\Sklad4.dat"));
      for (const auto& [b, q] : held) {
        rec::Partija p = sklad.read(b);
        p.Rezerv = money(std::max(0.0, p.Rezerv.toDouble() - q));
        sklad.write(b, p);
      }
      core::SettleWrem();
    } catch (const base::VbError&) {
      lock.abandon();
      return false;
    }
    return lock.release();
  }

  void expectRestored() {
    h.onMsgBox(textHas("Предыдущий сеанс работы с программой был завершен аварийно!\rБаза данных восстановлена!") &&
                   ui::test::titleIs("Информация"),
               ui::MsgResult::Ok);
  }

  // The counts in the database folder.
  std::vector<std::string> counts() const {
    std::vector<std::string> out;
    if (!std::filesystem::is_directory(db.path("Rezerv"))) return out;
    for (const auto& e : std::filesystem::directory_iterator(db.path("Rezerv"))) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  ui::test::Harness h;
  core::ScopedGlobals globals;
  fixtures::Db db;
};

TEST_F(Reservations, AHoldJournalsItsRowsAndCountsThemInTheDatabase) {
  stock({10, 10, 10});
  ASSERT_TRUE(change(2, 3));
  const std::vector<std::string> first = ownerLines();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0], db.baza());
  EXPECT_EQ(first[1].size(), 16u);
  EXPECT_EQ(fixtures::Db::readBytes(countFile(first[1])), countBytes(1));
  // Three rows in one hold: each sees the count the previous one set.
  {
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    for (std::int32_t b : {1, 2, 3}) ASSERT_NO_THROW(core::ZapWrem(b, money(b)));
    ASSERT_TRUE(lock.release());
  }
  EXPECT_EQ(fixtures::Db::readBytes(countFile(first[1])), countBytes(4));
  const auto journal = journalRows();
  ASSERT_EQ(journal.size(), 4u);
  EXPECT_EQ(journal[0].Part, 2);
  EXPECT_EQ(journal[3].Part, 3);
  EXPECT_EQ(journal[3].Kol, money(3));
  EXPECT_EQ(ownerLines(), first);  // the same journal goes on
}

TEST_F(Reservations, AnAbandonedHoldLeavesItsRowUncounted) {
  stock({10, 10});
  ASSERT_TRUE(change(1, 4));
  const std::string id = ownerLines().at(1);
  {
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    ASSERT_NO_THROW(core::ZapWrem(2, money(6)));
    lock.abandon();
  }
  EXPECT_EQ(fixtures::Db::readBytes(countFile(id)), countBytes(1));
  EXPECT_EQ(fixtures::Db::readBytes(db.appPath("Wrem.dat")).size(), 24u);  // the row is there, uncounted
  // The next hold writes over the uncounted row.
  ASSERT_TRUE(change(2, 5));
  const auto journal = journalRows();
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[1].Kol, money(5));
  expectRestored();
  EXPECT_TRUE(core::RecoverReservations());
  EXPECT_EQ(rezerv(), (std::vector<double>{10, 10}));
}

TEST_F(Reservations, SettlingRemovesTheCountInTheHoldAndTheJournalAfterIt) {
  stock({10, 10});
  ASSERT_TRUE(change(1, 4));
  ASSERT_TRUE(change(2, 1));
  const std::string id = ownerLines().at(1);
  ASSERT_TRUE(leave({{1, 4}, {2, 1}}));
  EXPECT_EQ(rezerv(), (std::vector<double>{10, 10}));
  EXPECT_FALSE(fixtures::Db::exists(countFile(id)));
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("Wrem.dat")));
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("WremBaza.set")));
  EXPECT_TRUE(core::RecoverReservations());  // nothing left, nothing said
  EXPECT_EQ(rezerv(), (std::vector<double>{10, 10}));
  // The next reservation begins a journal of its own.
  ASSERT_TRUE(change(1, 2));
  EXPECT_NE(ownerLines().at(1), id);
  EXPECT_EQ(journalRows().size(), 1u);
}

// The release that gives back the journal's last reservation settles it in its own hold:
// the count goes with the batch's change, the journal after the commit, and the next
// start has nothing to give back or to tell. Rows of one hold that hold nothing begin no
// journal; a release whose hold is undone settles nothing.
TEST_F(Reservations, TheReleaseOfTheLastReservationSettlesTheJournal) {
  stock({10, 10});
  ASSERT_TRUE(change(1, 4));
  ASSERT_TRUE(change(2, 1));
  const std::string id = ownerLines().at(1);
  ASSERT_TRUE(change(1, -4));
  EXPECT_EQ(fixtures::Db::readBytes(countFile(id)), countBytes(3));  // batch 2 still held
  {
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    ASSERT_NO_THROW(core::ZapWrem(2, money(-1)));
    lock.abandon();
  }
  EXPECT_EQ(fixtures::Db::readBytes(countFile(id)), countBytes(3));
  EXPECT_TRUE(fixtures::Db::exists(db.appPath("Wrem.dat")));
  ASSERT_TRUE(change(2, -1));
  EXPECT_FALSE(fixtures::Db::exists(countFile(id)));
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("Wrem.dat")));
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("WremBaza.set")));
  EXPECT_EQ(rezerv(), (std::vector<double>{10, 10}));
  const std::size_t shown = h.journal().messages.size();
  EXPECT_TRUE(core::RecoverReservations());
  EXPECT_EQ(h.journal().messages.size(), shown);
  {
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    ASSERT_NO_THROW(core::ZapWrem({{1, money(2)}, {1, money(-2)}}));
    ASSERT_TRUE(lock.release());
  }
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("Wrem.dat")));
  EXPECT_TRUE(counts().empty());
  // The next reservation begins a journal of its own.
  ASSERT_TRUE(change(2, 2));
  EXPECT_NE(ownerLines().at(1), id);
  EXPECT_EQ(journalRows().size(), 1u);
}

// The program's end gives back what the journal still holds and settles it, with no word;
// without a journal it takes no hold (a busy database is not waited for).
TEST_F(Reservations, TheProgramsEndGivesBackWhatTheJournalStillHolds) {
  stock({10, 10});
  ASSERT_TRUE(change(1, 3));
  ASSERT_TRUE(change(2, 4));
  ASSERT_TRUE(change(2, -1));
  const std::string id = ownerLines().at(1);
  count(kOtherId, countBytes(7));  // another workstation's journal
  const std::size_t shown = h.journal().messages.size();
  EXPECT_TRUE(core::SettleWremAtEnd());
  EXPECT_EQ(h.journal().messages.size(), shown);
  EXPECT_EQ(rezerv(), (std::vector<double>{10, 10}));
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("Wrem.dat")));
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("WremBaza.set")));
  EXPECT_EQ(counts(), (std::vector<std::string>{std::string(kOtherId) + ".cnt"}));
  EXPECT_FALSE(core::PostingLock::heldByThisProgram());
  EXPECT_TRUE(core::RecoverReservations());
  EXPECT_EQ(h.journal().messages.size(), shown);
  fs::ExclusiveLock other;
  ASSERT_EQ(other.tryLock(db.path("basa.out")), 0);
  EXPECT_TRUE(core::SettleWremAtEnd());
  EXPECT_EQ(h.journal().messages.size(), shown);
}

// What the end cannot settle stays as it is for the next start: a journal of another
// database, one without an identity or whose count cannot be trusted, and any journal
// when the user gives up waiting for the lock. A journal none of whose rows committed
// gives nothing back and goes.
TEST_F(Reservations, TheProgramsEndLeavesToTheNextStartWhatItCannotSettle) {
  struct Case {
    const char* name;
    std::string owner;
    std::string count;  // Rezerv\<kId>.cnt ("-" for none)
    bool busy;          // another workstation holds the lock; the question is answered Cancel
    bool settled;
  };
  const std::string own = core::g().PathBaza + "\n" + kId + "\n";
  const std::vector<Case> cases = {
      {"another database's", std::string("/elsewhere\n") + kId + "\n", countBytes(1), false, false},
      {"without an identity", core::g().PathBaza + "\n", "-", false, false},
      {"a count that cannot be trusted", own, std::string(3, '\x01'), false, false},
      {"the lock not taken", own, countBytes(1), true, false},
      {"no row committed", own, "-", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db::remove(db.path("Rezerv"));
    stock({10});
    rows({wrem(1, 3)});
    owner(c.owner);
    if (c.count != "-") count(kId, c.count);
    const std::string journal = fixtures::Db::readBytes(db.appPath("Wrem.dat"));
    std::optional<fs::ExclusiveLock> other;
    if (c.busy) {
      other.emplace();
      ASSERT_EQ(other->tryLock(db.path("basa.out")), 0);
      h.onMsgBox(textHas("База данных занята"), ui::MsgResult::Cancel);
    }
    const std::size_t shown = h.journal().messages.size();
    EXPECT_EQ(core::SettleWremAtEnd(), c.settled);
    EXPECT_EQ(h.journal().messages.size(), shown + (c.busy ? 1 : 0));
    EXPECT_EQ(rezerv(), std::vector<double>{10});
    EXPECT_EQ(fixtures::Db::exists(db.appPath("Wrem.dat")), !c.settled);
    if (!c.settled) {
      EXPECT_EQ(fixtures::Db::readBytes(db.appPath("Wrem.dat")), journal);
      EXPECT_EQ(fixtures::Db::readBytes(db.appPath("WremBaza.set")), c.owner);
    }
    if (c.count != "-") {
      EXPECT_EQ(fixtures::Db::readBytes(countFile(kId)), c.count);
    }
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
    fixtures::Db::remove(db.appPath("Wrem.dat"));
    fixtures::Db::remove(db.appPath("WremBaza.set"));
  }
}

TEST_F(Reservations, ASettleThatFailsKeepsTheJournalAndItsCount) {
  stock({10});
  ASSERT_TRUE(change(1, 4));
  const std::string id = ownerLines().at(1);
  const auto before = db.snapshot();
  for (long k = 1; k <= 12; ++k) {
    fs::fault::failAt(k);
    const bool saved = leave({{1, 4}});
    fs::fault::reset();
    if (saved) break;
    EXPECT_EQ(db.snapshot(), before) << "write " << k;
  }
  EXPECT_FALSE(fixtures::Db::exists(countFile(id)));
  EXPECT_EQ(rezerv(), std::vector<double>{10});
}

TEST_F(Reservations, ZapWremAndSettleWremNeedTheLock) {
  EXPECT_THROW(core::ZapWrem(1, money(1)), std::logic_error);
  EXPECT_THROW(core::SettleWrem(), std::logic_error);
}

TEST_F(Reservations, RecoveryGivesBackTheCommittedRowsOnly) {
  struct Case {
    const char* name;
    std::vector<rec::WremRezerv> rows;
    std::string owner;                 // WremBaza.set ("-" for none)
    std::string count;                 // Rezerv\<kId>.cnt ("-" for none)
    std::vector<double> before, after;
    bool told;  // "База данных восстановлена!": whenever committed rows held a reservation
  };
  const std::string base = core::g().PathBaza;
  const std::vector<Case> cases = {
      {"identity without a count: nothing", {wrem(1, 3), wrem(2, 2)}, base + "\n" + kId + "\n", "-", {10, 10}, {10, 10}, false},
      {"a journal without rows", {}, base + "\n" + kId + "\n", countBytes(0), {10}, {10}, false},
      {"every reservation given back", {wrem(1, 3), wrem(2, 2), wrem(1, -3), wrem(2, -2)}, base + "\n" + kId + "\n",
       countBytes(4), {10, 10}, {10, 10}, false},
      {"one of two given back", {wrem(1, 3), wrem(2, 2), wrem(1, -3)}, base + "\n" + kId + "\n", countBytes(3),
       {10, 10}, {10, 8}, true},
      {"rows beyond the count ignored", {wrem(1, 3), wrem(2, 2), wrem(1, 4), wrem(2, 5)}, base + "\n" + kId + "\n",
       countBytes(2), {10, 10}, {7, 8}, true},
      {"count of every row", {wrem(1, 3), wrem(1, -1)}, base + "\n" + kId + "\n", countBytes(2), {10}, {8}, true},
      {"no identity line: the whole journal", {wrem(1, 3), wrem(2, 2), wrem(1, 4)}, base + "\n", "-", {10, 10}, {3, 8}, true},
      {"no owner file: the whole journal", {wrem(2, 2)}, "-", "-", {10, 10}, {10, 8}, true},
      {"rows of a batch summed", {wrem(2, 2), wrem(2, 3), wrem(2, -1)}, base + "\n" + kId + "\r\n",
       countBytes(3), {1, 7, 1}, {1, 3, 1}, true},
      {"batch 0, negative, beyond the end", {wrem(0, 1), wrem(-3, 1), wrem(3, 1), wrem(99, 1)}, base + "\n" + kId + "\n",
       countBytes(4), {4, 4}, {4, 4}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db::remove(db.path("Rezerv"));
    stock(c.before);
    rows(c.rows);
    if (c.owner != "-") owner(c.owner);
    if (c.count != "-") count(kId, c.count);
    count(kOtherId, countBytes(7));  // another workstation's journal: not this one's
    if (c.told) expectRestored();
    const std::size_t shown = h.journal().messages.size();
    EXPECT_TRUE(core::RecoverReservations());
    EXPECT_EQ(h.journal().messages.size(), shown + (c.told ? 1 : 0));
    EXPECT_EQ(rezerv(), c.after);
    EXPECT_FALSE(fixtures::Db::exists(db.appPath("Wrem.dat")));
    EXPECT_FALSE(fixtures::Db::exists(db.appPath("WremBaza.set")));
    EXPECT_FALSE(fixtures::Db::exists(countFile(kId)));
    EXPECT_EQ(fixtures::Db::readBytes(countFile(kOtherId)), countBytes(7));
    EXPECT_TRUE(aside().empty());
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
  }
}

// What a killed run left of its journal in the program folder goes at the next start:
// temporary copies of the journal's files and an owner file without its journal. What is
// not its journal's stays, and nothing in the database folder is touched.
TEST_F(Reservations, RecoveryRemovesWhatAKilledRunLeftOfItsJournal) {
  stock({4});
  owner(std::string("/elsewhere\n") + kId + "\n");  // its Wrem.dat was deleted before it
  std::filesystem::create_directories(db.appPath("Wrem"));
  const std::vector<std::string> leftovers = {db.appPath(".Wrem.dat.tmp4242_0"), db.appPath(".WremBaza.set.tmp4242_1"),
                                              db.appPath(".WREM.DAT.tmp17_3"),
                                              db.appPath("Wrem/." + std::string(kOtherId) + ".dat.tmp99_0")};
  const std::vector<std::string> kept = {
      db.appPath(".Baza.set.tmp4242_2"),     // not the journal's
      db.appPath(".Wrem.dat.tmpx_1"),        // not a name the program gives
      db.appPath("Wrem.dat.tmp5_0"),         // no temporary copy
      db.path(".Wrem.dat.tmp5_0"),           // in the database folder
      countFile(kOtherId),                   // another workstation's count
      db.appPath("Wrem/0011223344556677.dat"),  // a journal set aside for another database
      db.appPath("Wrem/0011223344556677.set")};
  for (const std::string& f : leftovers) fixtures::Db::writeBytes(f, "x");
  for (const std::string& f : kept) fixtures::Db::writeBytes(f, "x");
  fixtures::Db::writeBytes(db.appPath("Wrem/0011223344556677.set"), "/elsewhere\n0011223344556677\n");
  fixtures::Db::writeBytes(db.appPath("Wrem/0011223344556677.dat"), std::string(12, '\0'));

  EXPECT_TRUE(core::RecoverReservations());
  for (const std::string& f : leftovers) EXPECT_FALSE(fixtures::Db::exists(f)) << f;
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("WremBaza.set")));
  for (const std::string& f : kept) EXPECT_TRUE(fixtures::Db::exists(f)) << f;
  EXPECT_EQ(rezerv(), (std::vector<double>{4}));
}

// A journal written before journals had an identity gets one with its count before it is
// given back. A run killed after that count was committed and before the journal's
// owner file named it leaves the journal set aside under that identity: the next start
// gives it back once and leaves no count of it behind. Other workstations' counts stay.
TEST_F(Reservations, AJournalGivenItsIdentityByAKilledRunLeavesNoCountBehind) {
  stock({10, 10});
  const std::string base = core::g().PathBaza;
  fixtures::Db::writeBytes(db.appPath(std::string("Wrem/") + kId + ".set"), base + "\n");
  std::string bytes(2 * rec::WremRezerv::kSize, '\0');
  wrem(1, 3).encode(reinterpret_cast<std::uint8_t*>(bytes.data()));
  wrem(2, 2).encode(reinterpret_cast<std::uint8_t*>(bytes.data()) + rec::WremRezerv::kSize);
  fixtures::Db::writeBytes(db.appPath(std::string("Wrem/") + kId + ".dat"), bytes);
  count(kId, countBytes(2));
  count(kOtherId, countBytes(7));
  expectRestored();
  EXPECT_TRUE(core::RecoverReservations());
  EXPECT_EQ(rezerv(), (std::vector<double>{7, 8}));
  EXPECT_EQ(counts(), (std::vector<std::string>{std::string(kOtherId) + ".cnt"}));
  EXPECT_TRUE(aside().empty());
}

// The same journal without an identity, the recovery killed at each of its writes in
// turn: the next start gives every row back exactly once and leaves only the other
// workstations' counts in the database folder.
TEST_F(Reservations, ARecoveryKilledAtAnyWriteGivesBackOnceAndLeavesNoCount) {
  const std::string base = core::g().PathBaza;
  bool finished = false;
  int kills = 0;
  for (long k = 1; k < 60 && !finished; ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    fixtures::Db::remove(db.path("Rezerv"));
    fixtures::Db::remove(db.appPath("Wrem"));
    stock({10, 10});
    rows({wrem(1, 3), wrem(2, 2), wrem(1, 4)});
    owner(base + "\n");
    count(kOtherId, countBytes(7));
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      h.onMsgBox(ui::test::anyBox(), ui::MsgResult::Ok);
      fs::fault::reset();
      fs::fault::killAt(k);
      core::RecoverReservations();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status)) {
      finished = true;
    } else {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), SIGKILL);
      ++kills;
      h.onMsgBox(ui::test::anyBox(), ui::MsgResult::Ok);
      EXPECT_TRUE(core::RecoverReservations());
      h.forgetScripts();
    }
    EXPECT_EQ(rezerv(), (std::vector<double>{3, 8}));
    EXPECT_EQ(counts(), (std::vector<std::string>{std::string(kOtherId) + ".cnt"}));
    EXPECT_TRUE(aside().empty());
    EXPECT_FALSE(fixtures::Db::exists(db.appPath("Wrem.dat")));
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(kills, 3);
}

TEST_F(Reservations, CancelledLockKeepsTheJournal) {
  stock({7});
  rows({wrem(1, 7)});
  fs::ExclusiveLock other;
  ASSERT_EQ(other.tryLock(db.path("basa.out")), 0);
  h.onMsgBox(textHas("База данных занята"), ui::MsgResult::Cancel);
  EXPECT_FALSE(core::RecoverReservations());
  EXPECT_TRUE(fixtures::Db::exists(db.appPath("Wrem.dat")));
  EXPECT_EQ(rezerv(), std::vector<double>{7});
}

// Damaged and foreign journals: nothing is given back that cannot be trusted, the journal
// is kept (aside, so that this workstation can go on reserving) with a warning, and
// nothing crashes.
TEST_F(Reservations, RecoverySkipsWhatItCannotTrust) {
  struct Case {
    const char* name;
    std::vector<rec::WremRezerv> rows;
    std::string tail;   // bytes after the whole rows
    std::string owner;  // WremBaza.set
    std::string count;  // Rezerv\<kId>.cnt ("-" for none)
    std::vector<double> after;
    const char* warning;  // the start of the warning
  };
  const std::string base = core::g().PathBaza;
  const std::string own = base + "\n" + kId + "\n";
  const char* damaged = "Предыдущий сеанс работы с программой был завершен аварийно!\rЖурнал резервов товаров ";
  const std::vector<Case> cases = {
      {"fewer rows than the count", {wrem(1, 3)}, "", own, countBytes(2), {10, 10}, damaged},
      {"torn row counted", {wrem(1, 3)}, std::string(7, '\x01'), own, countBytes(2), {10, 10}, damaged},
      {"count file torn", {wrem(1, 3)}, "", own, std::string(3, '\x01'), {10, 10}, damaged},
      {"count file too long", {wrem(1, 3)}, "", own, countBytes(1) + countBytes(1), {10, 10}, damaged},
      {"count below zero", {wrem(1, 3)}, "", own, countBytes(-1), {10, 10}, damaged},
      {"junk identity", {wrem(1, 3)}, "", base + "\nnot-an-identity\n", "-", {10, 10}, damaged},
      {"junk database line", {wrem(1, 3)}, "", std::string("\x01\xFF/x\n") + kId + "\n", countBytes(1), {10, 10},
       "Предыдущий сеанс работы с программой был завершен аварийно при работе с базой данных ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db::remove(db.path("Rezerv"));
    fixtures::Db::remove(db.appPath("Wrem"));
    stock({10, 10});
    rows(c.rows, c.tail);
    owner(c.owner);
    if (c.count != "-") count(kId, c.count);
    const std::string kept = fixtures::Db::readBytes(db.appPath("Wrem.dat"));
    h.onMsgBox(textHas(c.warning) && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
    EXPECT_TRUE(core::RecoverReservations());
    EXPECT_EQ(rezerv(), c.after);
    // Kept aside whole, with the file naming its database.
    const auto names = aside();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(fixtures::Db::readBytes(db.appPath("Wrem/" + names[0])), kept);
    EXPECT_EQ(fixtures::Db::readBytes(db.appPath("Wrem/" + names[1])), c.owner);
    if (c.count != "-") {
      EXPECT_EQ(fixtures::Db::readBytes(countFile(kId)), c.count);
    }
    // The workstation goes on: a reservation begins a journal of its own.
    ASSERT_TRUE(change(2, 1));
    EXPECT_EQ(rezerv(), (std::vector<double>{10, 11}));
    EXPECT_EQ(aside().size(), 2u);
    ASSERT_TRUE(leave({{2, 1}}));
    fixtures::Db::remove(db.appPath("Wrem"));
  }
}

// A journal row its batch cannot give back is named by its journal, row and batch, and
// that batch is left as it is, at the start and at the program's end alike: a row that
// releases more than the rows before it reserved would raise the reservation, rows whose
// sum leaves the money range cannot be reckoned. The rest are given back and the journal
// goes: the batch is for the administrator to mend.
TEST_F(Reservations, ARowItsBatchCannotGiveBackIsNamedAndItsBatchLeft) {
  struct Case {
    const char* name;
    std::vector<rec::WremRezerv> rows;
    std::vector<double> before, after;
    const char* named;  // the row named
    bool negative;      // told as a negative figure, else as out of the range
  };
  const char* negative = " — в ней отрицательное число там, где его не может быть, запись повреждена. ";
  const char* range = " — они выходят за допустимые пределы, запись повреждена. ";
  const std::vector<Case> cases = {
      {"a row of -5.00", {wrem(1, -5), wrem(2, 1)}, {1, 5}, {1, 4}, "запись № 1 (партия 1)", true},
      {"a release of more than was reserved", {wrem(1, 2), wrem(2, 1), wrem(1, -3)}, {2, 5}, {2, 4},
       "запись № 3 (партия 1)", true},
      {"rows whose sum leaves the range", {wrem(1, 0), wrem(2, 1), wrem(1, 1)}, {1, 5}, {1, 4},
       "запись № 3 (партия 1)", false},
  };
  for (const bool atEnd : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (atEnd ? ", at the end" : ", at the start"));
      fixtures::Db::remove(db.path("Rezerv"));
      stock(c.before);
      std::vector<rec::WremRezerv> rs = c.rows;
      if (rs[0].Kol.ticks == 0) rs[0].Kol = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
      rows(rs);
      owner(core::g().PathBaza + "\n" + kId + "\n");
      count(kId, countBytes(static_cast<std::int32_t>(rs.size())));
      if (!atEnd) expectRestored();
      h.onMsgBox(textHas("Не удается вычислить числа записи файла " + db.appPath("Wrem.dat") + ": " + c.named +
                         (c.negative ? negative : range) +
                         "Резерв этой партии не снят, остальные резервы сняты.") &&
                     ui::test::titleIs("Внимание!"),
                 ui::MsgResult::Ok);
      EXPECT_TRUE(atEnd ? core::SettleWremAtEnd() : core::RecoverReservations());
      EXPECT_EQ(rezerv(), c.after);
      EXPECT_FALSE(fixtures::Db::exists(db.appPath("Wrem.dat")));
      EXPECT_FALSE(fixtures::Db::exists(countFile(kId)));
      EXPECT_FALSE(core::PostingLock::heldByThisProgram());
    }
  }
}

// A journal's rows holding more of a batch than the batch holds in reserve (the
// administrator lowered the reservation on the batch's card after the power cut) are no
// damaged rows: the batch gives back what it holds, never going below 0, the start and
// the program's end say plainly where the reservation was already cleared, name nothing
// damaged, and the journal goes.
TEST_F(Reservations, RowsAboveAReserveClearedOnTheBatchCardGiveBackWhatItHolds) {
  struct Case {
    const char* name;
    std::vector<rec::WremRezerv> rows;
    std::vector<double> before, after;
    const char* told;
  };
  const char* one = "Резерв партии 1 уже снят на её карточке.";
  const std::vector<Case> cases = {
      {"a row above the reservation", {wrem(2, 1), wrem(1, 3)}, {1, 5}, {0, 4}, one},
      {"the reservation cleared", {wrem(1, 1)}, {0}, {0}, one},
      {"rows summing above the reservation", {wrem(1, 2), wrem(1, 3), wrem(2, 1), wrem(1, 4)}, {7, 5}, {0, 4}, one},
      {"a row at the top of the range", {wrem(1, 0), wrem(2, 1)}, {1, 5}, {0, 4}, one},
      {"two batches", {wrem(1, 2), wrem(2, 2)}, {1, 0}, {0, 0}, "Резервы партий 1, 2 уже сняты на их карточках."},
  };
  for (const bool atEnd : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (atEnd ? ", at the end" : ", at the start"));
      fixtures::Db::remove(db.path("Rezerv"));
      stock(c.before);
      std::vector<rec::WremRezerv> rs = c.rows;
      if (rs[0].Kol.ticks == 0) rs[0].Kol = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
      rows(rs);
      owner(core::g().PathBaza + "\n" + kId + "\n");
      count(kId, countBytes(static_cast<std::int32_t>(rs.size())));
      if (!atEnd) expectRestored();
      h.onMsgBox(ui::test::textIs(c.told) && ui::test::titleIs("Информация") &&
                     ui::test::iconIs(ui::Icon::Info),
                 ui::MsgResult::Ok);
      const std::size_t shown = h.journal().messages.size();
      EXPECT_TRUE(atEnd ? core::SettleWremAtEnd() : core::RecoverReservations());
      EXPECT_EQ(h.journal().messages.size(), shown + (atEnd ? 1 : 2));
      EXPECT_EQ(rezerv(), c.after);
      EXPECT_FALSE(fixtures::Db::exists(db.appPath("Wrem.dat")));
      EXPECT_FALSE(fixtures::Db::exists(countFile(kId)));
      EXPECT_FALSE(core::PostingLock::heldByThisProgram());
      h.forgetScripts();
    }
  }
}

// A row a window journalled (it reserved 1 of batch 1), the program stopped, the batch's
// reservation cleared on its card: the next start gives back nothing more, calls no row
// damaged and says where the reservation was cleared.
TEST_F(Reservations, TheStartAfterTheCardClearedAJournalledReserveSaysSo) {
  stock({0, 5});
  ASSERT_TRUE(change(1, 1));
  ASSERT_TRUE(change(2, 2));
  ASSERT_EQ(rezerv(), (std::vector<double>{1, 7}));
  stock({0, 7});  // the card's "Отложено" cleared on batch 1
  expectRestored();
  h.onMsgBox(ui::test::textIs("Резерв партии 1 уже снят на её карточке.") && ui::test::titleIs("Информация"),
             ui::MsgResult::Ok);
  const std::size_t shown = h.journal().messages.size();
  EXPECT_TRUE(core::RecoverReservations());
  EXPECT_EQ(h.journal().messages.size(), shown + 2);
  EXPECT_EQ(rezerv(), (std::vector<double>{0, 5}));
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("Wrem.dat")));
}

// A batch whose own figures cannot be reckoned with is named by itself in the stock
// file, not by the journal's row, and left byte for byte as it is, at the start and at
// the program's end alike; the other batches are given back and the journal goes.
TEST_F(Reservations, ABatchThatCannotBeReckonedWithIsNamedByItselfAndLeft) {
  struct Case {
    const char* name;
    std::function<void(rec::Partija&)> damage;
    bool negative;  // told as a negative figure, else as out of the range
  };
  const char* negative = " — в ней отрицательное число там, где его не может быть, запись повреждена. ";
  const char* range = " — они выходят за допустимые пределы, запись повреждена. ";
  const std::vector<Case> cases = {
      {"a purchase price of -5.00", [](rec::Partija& p) { p.ZenPrix = money(-5); }, true},
      {"a remainder whose purchase sum leaves the range",
       [](rec::Partija& p) {
         p.ZenPrix = money(2);
         p.Ostatok = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
       },
       false},
      {"a reservation of -5.00", [](rec::Partija& p) { p.Rezerv = money(-5); }, true},
  };
  for (const bool atEnd : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (atEnd ? ", at the end" : ", at the start"));
      fixtures::Db::remove(db.path("Rezerv"));
      std::vector<rec::Partija> s = {batch(1, 1), batch(2, 5)};
      c.damage(s[0]);
      db.put<rec::Partija>("Sklad4.dat", s);
      const std::string before = fixtures::Db::readBytes(db.path("Sklad4.dat"));
      rows({wrem(1, 1), wrem(2, 1)});
      owner(core::g().PathBaza + "\n" + kId + "\n");
      count(kId, countBytes(2));
      if (!atEnd) expectRestored();
      h.onMsgBox(textHas("Не удается вычислить числа записи файла " + core::skladFile() + ": партия 1" +
                         (c.negative ? negative : range) +
                         "Резерв этой партии не снят, остальные резервы сняты.") &&
                     ui::test::titleIs("Внимание!"),
                 ui::MsgResult::Ok);
      EXPECT_TRUE(atEnd ? core::SettleWremAtEnd() : core::RecoverReservations());
      const std::string after = fixtures::Db::readBytes(db.path("Sklad4.dat"));
      ASSERT_EQ(after.size(), before.size());
      EXPECT_EQ(after.substr(0, rec::Partija::kSize), before.substr(0, rec::Partija::kSize));
      EXPECT_EQ(db.get<rec::Partija>("Sklad4.dat").at(1).Rezerv, money(4));
      EXPECT_FALSE(fixtures::Db::exists(db.appPath("Wrem.dat")));
      EXPECT_FALSE(core::PostingLock::heldByThisProgram());
    }
  }
}

TEST_F(Reservations, AFolderInPlaceOfTheJournalIsKeptAndWarnedOf) {
  stock({10});
  fixtures::Db::makeDir(db.appPath("Wrem.dat"));
  owner(core::g().PathBaza + "\n" + kId + "\n");
  count(kId, countBytes(1));
  h.onMsgBox(textHas("Журнал резервов товаров"), ui::MsgResult::Ok);
  EXPECT_TRUE(core::RecoverReservations());
  EXPECT_EQ(rezerv(), std::vector<double>{10});
  EXPECT_TRUE(change(1, 1));
}

TEST_F(Reservations, AnotherDatabasesJournalWaitsAsideForItsNextConnection) {
  fixtures::Db other;
  other.put<rec::Partija>("Sklad4.dat", {batch(1, 7)});
  stock({10});
  // Reserved in the other database, and the program died there.
  core::g().PathBaza = other.baza();
  ASSERT_TRUE(change(1, 7));  // Rezerv 7 → 14 there
  const std::string otherId = ownerLines().at(1);
  // Started again on this database: the other's journal goes aside, with the warning.
  core::g().PathBaza = db.baza();
  h.onMsgBox(textHas("при работе с базой данных " + other.baza() + ".\rРезервы товаров этой базы будут восстановлены "
                     "при следующем подключении к ней.") &&
                 ui::test::titleIs("Внимание!"),
             ui::MsgResult::Ok);
  EXPECT_TRUE(core::RecoverReservations());
  EXPECT_EQ(aside(), (std::vector<std::string>{otherId + ".dat", otherId + ".set"}));
  // It never blocks this database: reservations here are journalled as usual.
  ASSERT_TRUE(change(1, 2));
  EXPECT_EQ(rezerv(), std::vector<double>{12});
  EXPECT_NE(ownerLines().at(1), otherId);
  ASSERT_TRUE(leave({{1, 2}}));
  // A second start here leaves it alone.
  EXPECT_TRUE(core::RecoverReservations());
  EXPECT_EQ(aside().size(), 2u);
  // Connected to the other database again: its reservations are given back.
  core::g().PathBaza = other.baza();
  expectRestored();
  EXPECT_TRUE(core::RecoverReservations());
  EXPECT_EQ(other.get<rec::Partija>("Sklad4.dat").at(0).Rezerv, money(7));
  EXPECT_TRUE(aside().empty());
  EXPECT_FALSE(fixtures::Db::exists(other.path("Rezerv/" + otherId + ".cnt")));
}

TEST_F(Reservations, ARecoveryThatCannotBeWrittenKeepsTheJournalAndLetsTheProgramGoOn) {
  stock({10, 10});
  ASSERT_TRUE(change(1, 3));
  ASSERT_TRUE(change(2, 4));
  const std::string id = ownerLines().at(1);
  const auto before = rezerv();
  // Every write of the recovery in turn fails, until one recovery goes through.
  long k = 1;
  for (;; ++k) {
    ASSERT_LE(k, 40);
    std::string told;
    h.onMsgBox(ui::test::anyBox(), [&](const ui::MsgBoxRequest& r) {
      told = r.text;
      return ui::MsgResult::Ok;
    });
    fs::fault::failAt(k);
    EXPECT_TRUE(core::RecoverReservations());
    fs::fault::reset();
    if (told.find("База данных восстановлена!") != std::string::npos) break;
    EXPECT_NE(told.find("Резервы товаров восстановить не удалось"), std::string::npos) << "write " << k;
    // Nothing given back, the journal kept aside with its count.
    EXPECT_EQ(rezerv(), before) << "write " << k;
    EXPECT_EQ(fixtures::Db::readBytes(countFile(id)), countBytes(2)) << "write " << k;
    EXPECT_EQ(aside(), (std::vector<std::string>{id + ".dat", id + ".set"})) << "write " << k;
    // Meanwhile the workstation reserves and settles with a journal of its own.
    ASSERT_TRUE(change(1, 1));
    ASSERT_TRUE(leave({{1, 1}}));
  }
  EXPECT_GT(k, 1);
  EXPECT_EQ(rezerv(), (std::vector<double>{10, 10}));
  EXPECT_TRUE(aside().empty());
  EXPECT_FALSE(fixtures::Db::exists(countFile(id)));
}

}  // namespace

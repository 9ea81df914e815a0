// A whole posting in a separate program, failed or killed at every one of its writes.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/journal.h"
#include "platform/fs/record_file.h"
#include "posting.h"
#include "support.h"

namespace journal_test {
namespace {

using Picture = std::map<std::string, std::string>;

class JournalPosting : public Folders {
 protected:
  void SetUp() override {
    Folders::SetUp();
    makeDatabase(db);
    before = picture(db);
    // The posting carried out in full, and the number of writes it makes.
    ASSERT_EQ(runWorker({"post", db, prog, "none", "0"}).exitCode, 0);
    after = picture(db);
    std::ifstream(prog + "/writes.txt") >> writes;
    ASSERT_GT(writes, 10);
    ASSERT_NE(before, after);
    ASSERT_EQ(after.count("basa.jrn"), 0u);
  }
  void reset() {
    clearDb();
    makeDatabase(db);
  }
  // The next taker of the lock: a frame begun and committed with nothing written.
  void nextTaker() {
    core::PostingFrame frame;
    frame.begin(db);
    frame.commit();
  }

  Picture before, after;
  long writes = 0;
};

TEST_F(JournalPosting, AFailedWriteLeavesTheFolderAsItWas) {
  long rolledBack = 0;
  for (long k = 1; k <= writes; ++k) {
    SCOPED_TRACE("failing write " + std::to_string(k));
    reset();
    const Outcome o = runWorker({"post", db, prog, "fail", std::to_string(k)});
    if (o.exitCode == 3) {
      ++rolledBack;
      EXPECT_EQ(picture(db), before);
    } else {
      // Only the removal of the kept old files comes after the commit point.
      ASSERT_EQ(o.exitCode, 0);
      nextTaker();
      EXPECT_EQ(picture(db), after);
    }
  }
  EXPECT_GT(rolledBack, writes / 2);
}

TEST_F(JournalPosting, AKilledWriterIsRolledBackByTheNextTaker) {
  long hot = 0;
  bool committed = false;
  for (long k = 1; k <= writes; ++k) {
    SCOPED_TRACE("killed at write " + std::to_string(k));
    reset();
    const Outcome o = runWorker({"post", db, prog, "kill", std::to_string(k)});
    ASSERT_EQ(o.signal, SIGKILL);
    if (has("basa.jrn")) ++hot;
    nextTaker();
    const Picture now = picture(db);
    if (now == after) {
      committed = true;
    } else {
      EXPECT_FALSE(committed) << "a posting that reached its commit point came undone";
      EXPECT_EQ(now, before);
    }
  }
  EXPECT_TRUE(committed);
  EXPECT_GT(hot, writes / 2);
}

TEST_F(JournalPosting, RecoveryAtStartUpRestoresAKilledPosting) {
  // Killed while writing its records: the journal is complete, the data half-written.
  long k = writes;
  for (; k > 0; --k) {
    reset();
    ASSERT_EQ(runWorker({"post", db, prog, "kill", std::to_string(k)}).signal, SIGKILL);
    if (has("basa.jrn") && picture(db) != before) break;
  }
  ASSERT_GT(k, 0);
  EXPECT_TRUE(core::recoverHotJournal(db));
  EXPECT_EQ(picture(db), before);
  EXPECT_FALSE(core::recoverHotJournal(db));
}

// Files replaced whole wait for the commit and are renamed into place there one after
// another: a writer killed at any write, between two of those renames too, is undone
// whole by the next taker, or stands whole once it reached its commit point.
TEST_F(JournalPosting, AKillBetweenTheRenamesOfACommitUndoesThemAll) {
  const auto fresh = [&] {
    clearDb();
    makeDatabase(db);
    std::filesystem::create_directory(db + "/m");
  };
  fresh();
  const Picture start = picture(db);
  ASSERT_EQ(runWorker({"replace", db, prog, "none", "0"}).exitCode, 0);
  const Picture done = picture(db);
  long n = 0;
  std::ifstream(prog + "/writes.txt") >> n;
  ASSERT_GT(n, 4);
  bool between = false, committed = false;
  for (long k = 1; k <= n; ++k) {
    SCOPED_TRACE("killed at write " + std::to_string(k));
    fresh();
    ASSERT_EQ(runWorker({"replace", db, prog, "kill", std::to_string(k)}).signal, SIGKILL);
    const Picture killed = picture(db);
    int replaced = 0;
    for (const char* name : kReplacedNames) replaced += killed.count(name) && killed.at(name) == done.at(name);
    if (replaced > 0 && replaced < 4) between = true;
    nextTaker();
    const Picture now = picture(db);
    if (now == done) {
      committed = true;
    } else {
      EXPECT_FALSE(committed) << "a posting that reached its commit point came undone";
      EXPECT_EQ(now, start);
    }
  }
  EXPECT_TRUE(between);
  EXPECT_TRUE(committed);
}

TEST_F(JournalPosting, TwoProcessesPostingAtOnceEachPostWhole) {
  clearDb();
  put("basa.out", "");
  const int each = 15;
  // The second writer is killed in the middle of one of its postings.
  const pid_t one = startWorker({"count", db, std::to_string(each), "1"});
  const pid_t two = startWorker({"count", db, std::to_string(each), "2", "17"});
  EXPECT_EQ(waitWorker(one).exitCode, 0);
  EXPECT_EQ(waitWorker(two).signal, SIGKILL);
  nextTaker();

  const fs::RawRecordFile counter(at("cnt.dat"), 8);
  const fs::RawRecordFile log(at("log.dat"), 16);
  std::uint8_t b[8];
  counter.read(1, b);
  const std::int64_t n = b[0] | b[1] << 8;
  ASSERT_EQ(log.count(), n);  // every posting whole: counter and log agree
  EXPECT_GE(n, each);
  EXPECT_LT(n, 2 * each);
  std::map<int, int> byId;
  const std::vector<std::uint8_t> all = log.readAll();
  for (std::int64_t i = 0; i < n; ++i) {
    EXPECT_EQ(all[static_cast<std::size_t>(i) * 16], static_cast<std::uint8_t>(i + 1)) << "log record " << i + 1;
    ++byId[all[static_cast<std::size_t>(i) * 16 + 8]];
  }
  EXPECT_EQ(byId[1], each);
  EXPECT_GE(byId[2], 1);
  EXPECT_FALSE(has("basa.jrn"));
}

}  // namespace
}  // namespace journal_test

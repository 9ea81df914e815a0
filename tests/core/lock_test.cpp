/*
 * Checks how a posting takes, keeps and gives back the lock on basa.out, and that its file changes
 * are kept only after a successful release. The fixture connects a scratch database and swaps the
 * real sleep for a hook, so retries are counted instead of waited for. Contention comes from a
 * forked process, failed writes from the fault counter, and message boxes are answered by scripts
 * set up before the call under test. The last tests use the same fixture for the timed wait and
 * for centring a form.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <new>
#include <stdexcept>

#include "core/globals.h"
#include "core/lock.h"
#include "core/shared.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "core/records/core01.h"
#include "platform/fs/fault.h"
#include "platform/fs/lock.h"
#include "platform/fs/record_file.h"
#include "platform/ui/app.h"
#include "platform/ui/form.h"
#include "platform/ui/error.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace {

using ui::test::textHas;

// Holds basa.out from another process until the object goes.
class OtherWorkstation {
 public:
  // Returns only after the child has reported through the ready pipe that it holds the lock, so a
  // test cannot try the lock before it is taken.
  explicit OtherWorkstation(const std::string& lockFile) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      // The child must drop its own copy of the write end, or the read below would never see end
      // of file and the destructor's waitpid would hang.
      close(release[1]);
      fs::ExclusiveLock l;
      const char ok = l.tryLock(lockFile) == 0 ? '1' : '0';
      if (write(ready[1], &ok, 1) != 1) _exit(2);
      char c;
      // Blocks until the parent closes its end of the pipe; read then returns 0 and the child
      // ends.
      while (read(release[0], &c, 1) > 0) {
      }
      // Skips the exit handlers and stdio buffers inherited from the test process, which must run
      // and be flushed only there.
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char ok = '0';
    if (read(ready[0], &ok, 1) != 1 || ok != '1') throw std::runtime_error("the other process has no lock");
    close(ready[0]);
  }
  // Closing the pipe is the signal to the child; waiting for its exit means it is gone before the
  // test continues.
  ~OtherWorkstation() {
    close(release_);
    int status = 0;
    waitpid(pid_, &status, 0);
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

class Lock : public ::testing::Test {
 protected:
  void SetUp() override {
    // Day serial of 15.03.2024.
    db.connect(45366);
    core::setSleepHook([this](int ms) {
      ++sleeps;
      slept += ms;
    });
  }
  // The hook captures this fixture, so it must go before the fixture does.
  void TearDown() override { core::setSleepHook({}); }
  ui::test::Harness h;
  core::ScopedGlobals globals;
  fixtures::Db db;
  int sleeps = 0;
  long slept = 0;
};

// Failures 1 to 100 are each followed by a pause and the 101st asks. Retry starts a new count, so
// the second question comes after 200 pauses, and Cancel makes take() return false.
TEST_F(Lock, BusyDatabaseAsksEvery101stFailureAndCancelAbandons) {
  OtherWorkstation other(db.path("basa.out"));
  std::vector<int> askedAfter;
  h.onMsgBox(textHas("База данных занята") && ui::test::titleIs("Сообщение: " + base::errorText(70)),
             [&](const ui::MsgBoxRequest&) {
               askedAfter.push_back(sleeps);
               return ui::MsgResult::Retry;
             });
  h.onMsgBox(textHas("База данных занята"), [&](const ui::MsgBoxRequest&) {
    askedAfter.push_back(sleeps);
    return ui::MsgResult::Cancel;
  });
  core::PostingLock lock;
  EXPECT_FALSE(lock.take());
  EXPECT_FALSE(lock.held());
  EXPECT_FALSE(core::PostingLock::heldByThisProgram());
  // 100 paced failures before each question: a real wait, not microseconds.
  EXPECT_EQ(askedAfter, (std::vector<int>{100, 200}));
  EXPECT_EQ(slept, 200L * core::kLockRetryPauseMs);
}

TEST_F(Lock, UnreachableFolderEndsTheProgramAtTheSixthFailure) {
  // The folder does not exist, so this failure is not a busy lock and follows the shorter path:
  // five pauses, then the end of the program on the sixth failure.
  core::g().PathBaza = db.root() + "/gone";
  h.onMsgBox(textHas("База данных недоступна. Проверьте локальную сеть!") && ui::test::titleIs("Сообщение") &&
                 ui::test::iconIs(ui::Icon::Error),
             ui::MsgResult::Ok);
  core::PostingLock lock;
  EXPECT_THROW(lock.take(), ui::ProgramEnd);
  EXPECT_EQ(sleeps, 5);
}

TEST_F(Lock, GuardReleasesOnEveryPathAndRefusesASecondTake) {
  {
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    EXPECT_TRUE(core::PostingLock::heldByThisProgram());
    core::PostingLock second;
    // A nested take is a programming error and throws at once instead of waiting for itself; the
    // first guard keeps its lock.
    EXPECT_THROW(second.take(), std::logic_error);
    EXPECT_TRUE(lock.held());
  }
  EXPECT_FALSE(core::PostingLock::heldByThisProgram());
  fs::ExclusiveLock probe;
  EXPECT_EQ(probe.tryLock(db.path("basa.out")), 0);  // given back by the destructor
  probe.unlock();
  core::PostingLock never;
  EXPECT_TRUE(never.release());  // nothing held, nothing to save
  EXPECT_EQ(sleeps, 0);
}

// A posting that writes two files of the database folder; `how` decides how it ends.
enum class End { Release, ReleaseAfterSwallowedFailure, CommitFails, LeaveScope, Abandon };

TEST_F(Lock, APostingIsSavedOnlyByAReleaseThatSaysSo) {
  struct Case {
    const char* name;
    End end;
    bool saved;
  } cases[] = {
      {"released", End::Release, true},
      {"a write failed and the caller went on", End::ReleaseAfterSwallowedFailure, false},
      {"the commit failed", End::CommitFails, false},
      {"scope left without a release", End::LeaveScope, false},
      {"abandoned", End::Abandon, false},
  };
  // Makes the lock file part of the first snapshot, so its creation cannot show up as a change.
  fixtures::Db::writeBytes(db.path("basa.out"), "");
  for (const Case& c : cases) {
    // Each case starts from one record in a.dat and none in b.dat, because the saved case changes
    // both.
    db.put<rec::DelNom>("a.dat", {rec::DelNom{}});
    db.put<rec::DelNom>("b.dat", {});
    const auto before = db.snapshot();
    bool ranAfterCommit = false;
    bool answer = false;
    std::string error;
    fs::fault::reset();
    {
      core::PostingLock lock;
      ASSERT_TRUE(lock.take());
      core::PostingLock::afterCommit([&] { ranAfterCommit = true; });
      rec::DelNom d;
      d.Nom = 7;
      fs::RecordFile<rec::DelNom>(db.path("a.dat")).write(1, d);
      // Armed after the write to a.dat, so the append to b.dat is the step that fails.
      if (c.end == End::ReleaseAfterSwallowedFailure) fs::fault::failAt(1);
      try {
        fs::RecordFile<rec::DelNom>(db.path("b.dat")).append(d);
      } catch (const base::VbError&) {
        // a caller that passes over the failed step
      }
      if (c.end == End::ReleaseAfterSwallowedFailure) {
        // The lock remembers the failure although the caller swallowed the exception; that is why
        // the later release() refuses to save.
        EXPECT_TRUE(lock.failed()) << c.name;
      }
      // Both files have been written by now, so this fault strikes inside release().
      if (c.end == End::CommitFails) fs::fault::failAt(2);  // the records written at the commit
      if (c.end == End::Abandon) lock.abandon();
      if (c.end != End::LeaveScope && c.end != End::Abandon) {
        answer = lock.release();
        error = lock.error();
      }
    }
    // Disarms a fault that was not used up, before the files are read back and the next case
    // begins.
    fs::fault::reset();
    EXPECT_EQ(answer, c.saved) << c.name;
    EXPECT_EQ(ranAfterCommit, c.saved) << c.name;
    // Only a release that failed leaves a text; the cases that never call release() keep the empty
    // string.
    EXPECT_EQ(error.empty(), c.saved || c.end == End::LeaveScope || c.end == End::Abandon) << c.name;
    EXPECT_FALSE(core::PostingLock::heldByThisProgram()) << c.name;
    if (c.saved) {
      EXPECT_EQ(db.get<rec::DelNom>("a.dat").at(0).Nom, 7) << c.name;
      EXPECT_EQ(db.get<rec::DelNom>("b.dat").size(), 1u) << c.name;
    } else {
      // Covers a.dat too: its write succeeded, yet it must be undone together with the failed
      // step.
      EXPECT_EQ(db.snapshot(), before) << c.name;
    }
  }
}

TEST_F(Lock, AfterCommitNeedsTheLock) {
  EXPECT_THROW(core::PostingLock::afterCommit([] {}), std::logic_error);
}

TEST_F(Lock, PauzaWaitsOnTheMonotonicClockAcrossMidnight) {
  // Starts 0.2 s before midnight, so a 0.5 s wait ends on the next day, where a time of day would
  // have jumped from 86399.8 back to 0.3.
  h.setNow(base::dateSerial(2024, 3, 15) + base::timeSerial(23, 59, 59) + 0.8 / 86400);
  // The pauses move the harness clock; with a hook that did nothing, the wait would see no time
  // pass.
  core::setSleepHook([this](int ms) { h.advance(std::chrono::milliseconds(ms)); });
  const std::int64_t start = h.elapsedMs();
  core::Pauza(0.5f);
  const std::int64_t waited = h.elapsedMs() - start;
  EXPECT_GE(waited, 500);
  EXPECT_LT(waited, 510);
}

// Out of memory while the window events run: they get one more turn, the user is told
// (titled with the program's title), and the wait goes on to its end. Other errors are
// passed over.
TEST_F(Lock, PauzaToldOfMemoryRunningOutAndWaitsOn) {
  core::setSleepHook([this](int ms) { h.advance(std::chrono::milliseconds(ms)); });
  ui::app().setTitle("Vantorel");
  int turns = 0;
  // Each handler arms the next one before it ends: the first turn runs out of memory, the second
  // is the extra turn, and the third throws an ordinary error that must add no message.
  h.onDoEvents([&] {
    ++turns;
    h.onDoEvents([&] {  // the extra turn
      ++turns;
      h.onDoEvents([&] {
        ++turns;
        throw base::VbError(57, "a failing handler");
      });
    });
    throw std::bad_alloc();
  });
  h.onMsgBox(ui::test::textIs("Не хватает памяти! Сделайте перезагрузку компьютера и вновь запустите программу... ") &&
                 ui::test::titleIs("Vantorel") && ui::test::iconIs(ui::Icon::Error),
             ui::MsgResult::Ok);
  const std::int64_t start = h.elapsedMs();
  core::Pauza(0.2f);
  EXPECT_GE(h.elapsedMs() - start, 200);
  EXPECT_EQ(turns, 3);
  EXPECT_EQ(h.journal().messages.size(), 1u);
}

TEST_F(Lock, CenterFormPlacesTheWindowInTheMiddleOfTheScreen) {
  h.setScreen(12000, 9000);
  struct Case {
    ui::Twips w, h, left, top;
  };
  // Half of the free space on each side: (12000 - 4000) / 2 = 4000 and (9000 - 2000) / 2 = 3500. A
  // form larger than the screen gets negative positions, (12000 - 14000) / 2 = -1000, and is not
  // clamped to 0.
  for (const Case c : {Case{4000, 2000, 4000, 3500}, Case{14000, 10000, -1000, -500}}) {
    ui::Form f("frmTest");
    f.setSize(c.w, c.h);
    core::CenterForm(f);
    EXPECT_EQ(f.left(), c.left);
    EXPECT_EQ(f.top(), c.top);
  }
  EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
  // One hourglass and one reset for each of the two calls.
  EXPECT_EQ(h.journal().pointers, (std::vector<ui::Pointer>{ui::Pointer::Hourglass, ui::Pointer::Default,
                                                            ui::Pointer::Hourglass, ui::Pointer::Default}));
}

}  // namespace

/*
 * Checks that an exclusive lock on a path has one holder at a time, both inside one process and
 * between processes, and that killing the holder frees it. tryLock answers with a number: 0 when
 * the lock is taken, 70 when another object holds it, 76 when the folder is missing. Child
 * processes pass that number back as their exit code.
 */
#include "platform/fs/lock.h"

#include <unistd.h>

#include "temp_dir.h"
#include "tests/fixtures/worker_wait.h"

namespace {

using Lock = fs_test::TempDir;

// Runs `f` in a child process and returns its exit code.
int inChild(const std::function<int()>& f) { return fixtures::waitWorker(fixtures::forkWorker(f)).exitCode; }

TEST_F(Lock, ASecondHolderInTheSameProcessIsRefused) {
  fs::ExclusiveLock first, second;
  EXPECT_EQ(first.tryLock(at("basa.out")), 0);
  EXPECT_TRUE(first.held());
  EXPECT_EQ(second.tryLock(at("basa.out")), 70);
  EXPECT_FALSE(second.held());
  EXPECT_EQ(first.tryLock(at("basa.out")), 0);  // the holder keeps it
  first.unlock();
  EXPECT_EQ(second.tryLock(at("basa.out")), 0);
  fs::ExclusiveLock moved = std::move(second);
  EXPECT_TRUE(moved.held());
  EXPECT_FALSE(second.held());
  // Moving a held lock hands it on without releasing it, so `first` is still refused.
  EXPECT_EQ(first.tryLock(at("basa.out")), 70);
}

TEST_F(Lock, AHolderInAnotherProcessIsRefused) {
  fs::ExclusiveLock mine;
  ASSERT_EQ(mine.tryLock(at("basa.out")), 0);
  EXPECT_EQ(inChild([&] {
              fs::ExclusiveLock theirs;
              return theirs.tryLock(at("basa.out"));
            }),
            70);
  mine.unlock();
  EXPECT_EQ(inChild([&] {
              fs::ExclusiveLock theirs;
              return theirs.tryLock(at("basa.out"));
            }),
            0);
}

TEST_F(Lock, TheLockDiesWithItsProcess) {
  int ready[2];
  // The parent's read blocks until the child has tried the lock; otherwise `mine` could get there
  // first.
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = fixtures::forkWorker([&] {
    fs::ExclusiveLock held;
    const char c = held.tryLock(at("basa.out")) == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    ::pause();
    return 0;
  });
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  fs::ExclusiveLock mine;
  EXPECT_EQ(mine.tryLock(at("basa.out")), 70);
  ::kill(pid, SIGKILL);
  // kill only sends the signal, so the lock may outlast it until the child has ended.
  fixtures::waitWorker(pid);
  EXPECT_EQ(mine.tryLock(at("basa.out")), 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(Lock, AMissingFolderIsReported) {
  fs::ExclusiveLock l;
  EXPECT_EQ(l.tryLock(at("gone/basa.out")), 76);
  EXPECT_FALSE(l.held());
}

}  // namespace

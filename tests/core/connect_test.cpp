#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "core/connect.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/receipt06.h"
#include "platform/fs/lock.h"
#include "platform/ui/headless/harness.h"
#include "platform/fs/path.h"
#include "tests/fixtures/db.h"
#include "tests/fixtures/unprivileged.h"

namespace {

using fixtures::money;
using ui::test::textHas;

TEST(TestPath, ProbeLeavesNothingBehind) {
  fixtures::Db db;
  const auto before = db.snapshot();
  EXPECT_EQ(core::TestPath(db.baza()), 0);
  EXPECT_EQ(db.snapshot(), before);
  // 76 covers whatever is not an existing folder given by an absolute path: missing, a plain file,
  // empty or relative.
  EXPECT_EQ(core::TestPath(db.root() + "/missing"), 76);
  EXPECT_FALSE(fixtures::Db::exists(db.root() + "/missing"));
  fixtures::Db::writeBytes(db.root() + "/a file", "x");
  EXPECT_EQ(core::TestPath(db.root() + "/a file"), 76);
  EXPECT_EQ(core::TestPath(""), 76);
  EXPECT_EQ(core::TestPath("relative/folder"), 76);
}

// The probe never opens a file of the folder, whatever its name: a user's own "test.dat"
// in any letter case (even read-only, even a folder of that name) stays as it was.
TEST(TestPath, FilesOfTheFolderAreNeverTouched) {
  fixtures::Db db;
  for (const char* name : {"Test.dat", "test.dat", "TEST.DAT"}) fixtures::Db::writeBytes(db.path(name), name);
  // Four names differing only in case need a case-sensitive file system to exist side by side.
  fixtures::Db::makeDir(db.path("tEST.dAT"));
  ::chmod(db.path("test.dat").c_str(), 0444);
  // Taken after the chmod, so the test's own setup does not count as a change.
  const auto before = db.snapshot();
  EXPECT_EQ(core::TestPath(db.baza()), 0);
  EXPECT_EQ(core::TestPath(db.baza() + "/"), 0);
  EXPECT_EQ(db.snapshot(), before);
}

TEST(TestPath, WriteProtectedFolderIsRefused) {
  fixtures::Db db;
  // Permission bits do not hold back root, so the refusals can only be seen without privileges.
  fixtures::runUnprivileged(db.root(), [&] {
    ASSERT_EQ(::chmod(db.baza().c_str(), 0555), 0);
    EXPECT_EQ(core::TestPath(db.baza()), 70);
    ASSERT_EQ(::chmod(db.baza().c_str(), 0755), 0);
    EXPECT_EQ(fs::listDirectory(db.baza()), std::vector<std::string>{"basa.out"});
    // A folder that cannot even be looked into is refused as well.
    ASSERT_EQ(::chmod(db.baza().c_str(), 0), 0);
    EXPECT_NE(core::TestPath(db.baza()), 0);
    ASSERT_EQ(::chmod(db.baza().c_str(), 0755), 0);
  });
}

class Connect : public ::testing::Test {
 protected:
  void SetUp() override {
    core::g().PathApp = db.app();
    // The hook captures this, so TearDown has to clear it before the fixture is destroyed.
    core::setDatabaseListHook([this](core::DatabaseListCall call) {
      calls.push_back(call);
      if (answers.empty()) return false;
      const std::string folder = answers.front();
      answers.erase(answers.begin());
      // A confirmed folder goes both into the globals and into Baza.set; a declined list changes
      // neither.
      core::g().PathBaza = folder;
      fixtures::Db::writeText(db.appPath("Baza.set"), {folder});
      return true;
    });
  }
  void TearDown() override { core::setDatabaseListHook({}); }
  ui::test::Harness h;
  core::ScopedGlobals globals;
  fixtures::Db db;
  std::vector<core::DatabaseListCall> calls;
  std::vector<std::string> answers;  // folders the user confirms, in order
};

TEST_F(Connect, NoBazaSetOpensTheListAtOnce) {
  EXPECT_FALSE(core::ConnectBaza());
  EXPECT_EQ(calls, std::vector<core::DatabaseListCall>{core::DatabaseListCall::Choose});
  EXPECT_TRUE(h.journal().messages.empty());

  // The declined first attempt wrote no Baza.set, so the second starts from the same state; only
  // the recorded calls need clearing.
  calls.clear();
  answers = {db.baza()};
  EXPECT_TRUE(core::ConnectBaza());
  EXPECT_EQ(core::g().PathBaza, db.baza());
}

TEST_F(Connect, EmptyBazaSetSaysSoThenShowsTheList) {
  fixtures::Db::writeBytes(db.appPath("Baza.set"), "");
  answers = {db.baza()};
  h.onMsgBox(ui::test::textIs("Не найдена база данных!") && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
  EXPECT_TRUE(core::ConnectBaza());
  EXPECT_EQ(calls, std::vector<core::DatabaseListCall>{core::DatabaseListCall::AfterUnreadable});
  EXPECT_EQ(core::g().PathBaza, db.baza());
}

TEST_F(Connect, DeadFolderShowsTheNetworkMessageEachTime) {
  const std::string dead = db.root() + "/dead";
  fixtures::Db::writeText(db.appPath("Baza.set"), {dead});
  answers = {db.root() + "/dead2"};
  for (const std::string& f : {dead, db.root() + "/dead2"})
    h.onMsgBox(textHas("Не удется найти компьютер или сетевое имя.") &&
                   ui::test::titleIs("Ошибка при подключении к " + f),
               ui::MsgResult::Ok);
  EXPECT_FALSE(core::ConnectBaza());
  // One request follows the failure of dead and is answered with dead2; the next follows the
  // failure of dead2, finds the queue empty and ends the attempt with false.
  EXPECT_EQ(calls.size(), 2u);
}

}  // namespace

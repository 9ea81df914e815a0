#include <gtest/gtest.h>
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
#include "tests/fixtures/db.h"

namespace {

using fixtures::money;
using ui::test::textHas;

TEST(TestPath, ProbeLeavesNothingBehind) {
  fixtures::Db db;
  EXPECT_EQ(core::TestPath(db.baza()), 0);
  EXPECT_FALSE(fixtures::Db::exists(db.path("Test.dat")));
  EXPECT_EQ(core::TestPath(db.root() + "/missing"), 76);
  EXPECT_FALSE(fixtures::Db::exists(db.root() + "/missing"));
  EXPECT_EQ(core::TestPath(""), 76);
  EXPECT_EQ(core::TestPath("relative/folder"), 76);
}

TEST(TestPath, WriteProtectedFolderIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not refuse the superuser";
  fixtures::Db db;
  std::filesystem::permissions(db.baza(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_NE(core::TestPath(db.baza()), 0);
  std::filesystem::permissions(db.baza(), std::filesystem::perms::owner_all);
  EXPECT_FALSE(fixtures::Db::exists(db.path("Test.dat")));
}

class Connect : public ::testing::Test {
 protected:
  void SetUp() override {
    core::g().PathApp = db.app();
    core::setDatabaseListHook([this](core::DatabaseListCall call) {
      calls.push_back(call);
      if (answers.empty()) return false;
      const std::string folder = answers.front();
      answers.erase(answers.begin());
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
  EXPECT_EQ(calls.size(), 2u);
}

}  // namespace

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
  p.Rezerv = money(rezerv);
  return p;
}

class Recovery : public ::testing::Test {
 protected:
  void SetUp() override {
    db.connect(45366);
    core::setSleepHook([](int) {});
  }
  void TearDown() override { core::setSleepHook({}); }
  void journal(const std::vector<rec::WremRezerv>& rows, std::string tail = {}) {
    std::string bytes(rows.size() * rec::WremRezerv::kSize, '\0');
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].encode(reinterpret_cast<std::uint8_t*>(bytes.data()) + i * 12);
    fixtures::Db::writeBytes(db.appPath("Wrem.dat"), bytes + tail);
  }
  std::vector<rec::Partija> stock() const { return db.get<rec::Partija>("Sklad4.dat"); }
  void expectRestoredMessage() {
    h.onMsgBox(textHas("Предыдущий сеанс работы с программой был завершен аварийно!\rБаза данных восстановлена!") &&
                   ui::test::titleIs("Информация"),
               ui::MsgResult::Ok);
  }

  ui::test::Harness h;
  core::ScopedGlobals globals;
  fixtures::Db db;
};

TEST_F(Recovery, RowsOfABatchAreSummedThenFlooredAtZero) {
  struct Case {
    const char* name;
    std::vector<rec::WremRezerv> rows;
    std::string tornTail;
    std::vector<double> before, after;
  };
  const std::vector<Case> cases = {
      {"2 + 3 + 4 against 7", {wrem(2, 2), wrem(2, 3), wrem(2, 4)}, "", {1, 7, 1}, {1, 0, 1}},
      {"+5 and -5 with 2 of others", {wrem(1, 5), wrem(1, -5)}, "", {2, 0}, {2, 0}},
      {"batch 0, negative, beyond the end", {wrem(0, 1), wrem(-3, 1), wrem(3, 1), wrem(99, 1)}, "", {4, 4}, {4, 4}},
      {"torn last row ignored", {wrem(1, 1)}, std::string("\x01\x00\x00\x00\x40", 5), {3}, {2}},
      {"releases only", {wrem(1, -2)}, "", {3}, {5}},
  };
  for (const Case& c : cases) {
    std::vector<rec::Partija> s;
    for (std::size_t i = 0; i < c.before.size(); ++i) s.push_back(batch(static_cast<std::int16_t>(i + 1), c.before[i]));
    db.put<rec::Partija>("Sklad4.dat", s);
    journal(c.rows, c.tornTail);
    expectRestoredMessage();
    EXPECT_TRUE(core::RecoverReservations()) << c.name;
    const auto got = stock();
    ASSERT_EQ(got.size(), c.before.size()) << c.name;  // no batch appended
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].Rezerv, money(c.after[i])) << c.name << " batch " << i + 1;
      EXPECT_EQ(got[i].Tow, 101 + static_cast<std::int32_t>(i)) << c.name;
    }
    EXPECT_FALSE(fixtures::Db::exists(db.appPath("Wrem.dat"))) << c.name;
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
  }
}

TEST_F(Recovery, CancelledLockKeepsTheJournal) {
  db.put<rec::Partija>("Sklad4.dat", {batch(1, 7)});
  journal({wrem(1, 7)});
  fs::ExclusiveLock other;
  ASSERT_EQ(other.tryLock(db.path("basa.out")), 0);
  h.onMsgBox(textHas("База данных занята"), ui::MsgResult::Cancel);
  EXPECT_FALSE(core::RecoverReservations());
  EXPECT_TRUE(fixtures::Db::exists(db.appPath("Wrem.dat")));
  EXPECT_EQ(stock()[0].Rezerv, money(7));
}

TEST_F(Recovery, JournalOfAnotherDatabaseIsKeptWithAWarning) {
  db.put<rec::Partija>("Sklad4.dat", {batch(1, 7)});
  const std::string myBase = core::g().PathBaza;
  core::g().PathBaza = db.root() + "/other";
  ASSERT_TRUE(core::ZapWrem(1, money(7)));
  core::g().PathBaza = myBase;
  h.onMsgBox(textHas(db.root() + "/other") && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
  EXPECT_TRUE(core::RecoverReservations());
  EXPECT_TRUE(fixtures::Db::exists(db.appPath("Wrem.dat")));
  EXPECT_EQ(stock()[0].Rezerv, money(7));
  // Reservations made here cannot be journalled beside the other database's rows.
  EXPECT_FALSE(core::ZapWrem(1, money(1)));
  EXPECT_EQ(fixtures::Db::readBytes(db.appPath("Wrem.dat")).size(), 12u);
}

TEST_F(Recovery, ZapWremJournalsForThisDatabase) {
  db.put<rec::Partija>("Sklad4.dat", {batch(1, 0), batch(2, 0)});
  // The reserving windows change Rezerv under the lock and journal each change.
  ASSERT_TRUE(core::ZapWrem(2, money(3)));
  ASSERT_TRUE(core::ZapWrem(1, money(1)));
  ASSERT_TRUE(core::ZapWrem(2, money(-1)));
  db.put<rec::Partija>("Sklad4.dat", {batch(1, 1), batch(2, 2)});
  expectRestoredMessage();
  EXPECT_TRUE(core::RecoverReservations());
  EXPECT_EQ(stock()[0].Rezerv, money(0));
  EXPECT_EQ(stock()[1].Rezerv, money(0));
  // No journal: nothing to do, no message.
  EXPECT_TRUE(core::RecoverReservations());
}

TEST(TestPath, ProbeLeavesNothingBehind) {
  fixtures::Db db;
  const auto before = db.snapshot();
  EXPECT_EQ(core::TestPath(db.baza()), 0);
  EXPECT_EQ(db.snapshot(), before);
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
  fixtures::Db::makeDir(db.path("tEST.dAT"));
  ::chmod(db.path("test.dat").c_str(), 0444);
  const auto before = db.snapshot();
  EXPECT_EQ(core::TestPath(db.baza()), 0);
  EXPECT_EQ(core::TestPath(db.baza() + "/"), 0);
  EXPECT_EQ(db.snapshot(), before);
}

TEST(TestPath, WriteProtectedFolderIsRefused) {
  fixtures::Db db;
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

// The database backup: settings window defaults, the space check, a native copy of
// awkward names, and failures reported as failures.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <map>

#include "platform/fs/path.h"
#include "shell/backup.h"
#include "shell/mdi_form1.h"
#include "tests/shell/shell_fixture.h"

namespace shell::test {
namespace {

using ui::test::textHas;
using ui::test::titleIs;

class BackupTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    placeA = db.root() + "/place A";
    placeB = db.root() + "/place B";
    fixtures::Db::makeDir(placeA);
    fixtures::Db::makeDir(placeB);
    setBackupPlaces([this] { return std::vector<std::string>{placeA, placeB}; });
    fixtures::Db::writeBytes(db.path("Sklad4.dat"), std::string(1000, 'x'));
    fixtures::Db::writeBytes(db.path("Stat/KliSta2.dat"), std::string(24, 'y'));
  }
  // The files under a folder with their bytes.
  static std::map<std::string, std::string> files(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const std::string& name : fs::listDirectory(dir)) {
      const std::string p = dir + "/" + name;
      struct stat st {};
      if (::lstat(p.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
      if (S_ISDIR(st.st_mode)) {
        for (auto& [k, v] : files(p)) out[name + "/" + k] = v;
      } else {
        out[name] = fixtures::Db::readBytes(p);
      }
    }
    return out;
  }
  std::string placeA, placeB;
};

TEST_F(BackupTest, WindowOffersTheFirstPlaceAndTheDefaultFolderWithoutSettings) {
  s.showModal<FileCopyReserv>([&](FileCopyReserv& f, ui::test::User& user) {
    EXPECT_EQ(f.Drive1.drive(), placeA);
    EXPECT_EQ(f.labPath.caption(), "Копия_baza");
    EXPECT_EQ(f.Check1.value(), 0);
    EXPECT_EQ(f.dbSize(), 1024);
    EXPECT_FALSE(f.labErr.visible());
    user.click(f.cmdClose);
  });
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("CopyBaze.dat")));
}

TEST_F(BackupTest, SavedSettingsComeBackAndStartTheBackupAtLoad) {
  s.showModal<FileCopyReserv>([&](FileCopyReserv& f, ui::test::User& user) {
    user.select(f.Drive1, 1);
    user.click(f.Check1);
    user.click(f.cmdSave);
  });
  const auto stored = db.get<rec::NastrCopy>("../app/CopyBaze.dat");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].Avto, 1);
  EXPECT_EQ(backupTarget(stored[0]), placeB + "/Копия_baza");
  EXPECT_EQ(fixtures::Db::readBytes(db.appPath("CopyBaze.dat")).substr(4, 2), "  ");  // the unused drive: blanks
  s.showModal<FileCopyReserv>([&](FileCopyReserv& f, ui::test::User& user) {
    EXPECT_EQ(f.Drive1.drive(), placeB);
    EXPECT_EQ(f.labPath.caption(), "Копия_baza");
    EXPECT_EQ(f.Check1.value(), 1);
    user.click(f.cmdClose);
  });
  // Every start of the program now makes the copy.
  startedBefore();
  s.onMsgBox(textHas("Создана резервная копия") && titleIs(placeB + "/Копия_baza"), ui::MsgResult::Ok);
  ui::form<MDIForm1>().show();
  EXPECT_EQ(files(placeB + "/Копия_baza")["Sklad4.dat"], std::string(1000, 'x'));
}

TEST_F(BackupTest, LowSpaceShowsTheWarningAndDisablesTheButton) {
  setDiskFreeHook([&](const std::string& drive, std::int64_t& total, std::int64_t& free) {
    total = 1 << 30;
    free = drive == placeB ? 100 : 1 << 20;
  });
  s.showModal<FileCopyReserv>([&](FileCopyReserv& f, ui::test::User& user) {
    user.select(f.Drive1, 1);
    EXPECT_TRUE(f.labErr.visible());
    EXPECT_FALSE(f.cmdCopy.enabled());
    user.select(f.Drive1, 0);
    EXPECT_FALSE(f.labErr.visible());
    EXPECT_TRUE(f.cmdCopy.enabled());
    user.click(f.cmdClose);
  });
}

// Each file is written beside its earlier copy before replacing it, so the room needed is
// the growth of the files copied plus the largest of them; an earlier copy's own room is
// not free while its replacement is written.
TEST_F(BackupTest, SpaceCheckCountsTheRoomOfTheCopyBeingWritten) {
  const std::string target = placeA + "/Копия_baza";
  std::int64_t freeBytes = 0;
  setDiskFreeHook([&](const std::string&, std::int64_t& total, std::int64_t& free) {
    total = 1 << 30;
    free = freeBytes;
  });
  struct Case {
    const char* name;
    bool earlierCopy;  // an older copy of the same files in the target
    std::int64_t free;
    bool made;
  };
  // The database: 1000 + 24 bytes; the largest file 1000 bytes.
  const Case cases[] = {
      {"no copy yet, room for the files only", false, 1024, false},
      {"no copy yet, room for the files and the largest again", false, 2024, true},
      {"an earlier copy, less room than the largest file", true, 999, false},
      {"an earlier copy, room for the largest file", true, 1000, true},
  };
  for (const Case& c : cases) {
    fixtures::Db::remove(target);
    if (c.earlierCopy) {
      fixtures::Db::writeBytes(target + "/Sklad4.dat", std::string(1000, 'o'));
      fixtures::Db::writeBytes(target + "/Stat/KliSta2.dat", std::string(24, 'o'));
      const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
      for (const char* f : {"/Sklad4.dat", "/Stat/KliSta2.dat"}) ::utimensat(AT_FDCWD, (target + f).c_str(), old, 0);
    }
    freeBytes = c.free;
    if (c.made)
      s.onMsgBox(textHas("Создана резервная копия") && titleIs(target), ui::MsgResult::Ok);
    else
      s.onMsgBox(textHas("не хватает свободного места") && titleIs("Внимание!"), ui::MsgResult::Ok);
    EXPECT_EQ(CopyBaza(db.baza(), target), c.made) << c.name;
    const std::string expected = c.made ? std::string(1000, 'x') : c.earlierCopy ? std::string(1000, 'o') : "";
    EXPECT_EQ(files(target)["Sklad4.dat"], expected) << c.name;
  }
}

// A backup that breaks off half-way leaves every file of the earlier copy whole: each is
// either the earlier copy or the new one, never a part.
TEST_F(BackupTest, ABackupThatFailsHalfWayKeepsTheEarlierCopyWhole) {
  const std::string target = placeA + "/Копия";
  const char* names[] = {"a.dat", "b.dat", "c.dat", "Sklad4.dat"};
  for (const char* f : names) fixtures::Db::writeBytes(db.path(f), std::string(90000, f[0]));
  // The earlier copy: other bytes, an older time, so every file is copied again.
  auto earlierCopy = [&] {
    fixtures::Db::remove(target);
    for (const char* f : names) {
      fixtures::Db::writeBytes(target + "/" + f, std::string(70000, 'o'));
      const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
      ::utimensat(AT_FDCWD, (target + "/" + f).c_str(), old, 0);
    }
  };
  bool made = false;
  long k = 1;
  for (; !made && k < 20; ++k) {
    earlierCopy();
    fs::fault::reset();
    fs::fault::failAt(k);
    s.clearJournal();
    s.onMsgBox(ui::test::anyBox(), ui::MsgResult::Ok);
    made = CopyBaza(db.baza(), target);
    fs::fault::reset();
    EXPECT_EQ(s.journal().messages.at(0).text.find("не создана") != std::string::npos, !made) << k;
    for (const char* f : names) {
      const std::string bytes = fixtures::Db::readBytes(target + "/" + f);
      EXPECT_TRUE(bytes == std::string(70000, 'o') || bytes == std::string(90000, f[0])) << "write " << k << ": " << f;
    }
    for (const auto& [name, bytes] : files(target))
      if (name.rfind(".", 0) == 0) ADD_FAILURE() << "a temporary copy was left: " << name;
  }
  EXPECT_TRUE(made);
  EXPECT_GT(k, 4);  // the copy broke off at each of the files before it went through

  // The disk takes no more bytes in the middle of a file: the earlier copy stays whole.
  earlierCopy();
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 80000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  s.onMsgBox(textHas("не создана") && titleIs("Внимание!"), ui::MsgResult::Ok);
  made = CopyBaza(db.baza(), target);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(made);
  for (const char* f : names) {
    const std::string bytes = fixtures::Db::readBytes(target + "/" + f);
    EXPECT_TRUE(bytes == std::string(70000, 'o')) << f << " holds " << bytes.size() << " bytes";
  }
}

// The probe of the backup place never touches a file of the user's there, whatever its
// letter case (the home folder is the default place).
TEST_F(BackupTest, TheProbeLeavesTheUsersOwnTestFileAlone) {
  for (const char* name : {"Test.dat", "test.dat", "TEST.DAT"}) fixtures::Db::writeBytes(placeA + "/" + name, name);
  s.onMsgBox(textHas("Создана резервная копия"), ui::MsgResult::Ok);
  ASSERT_TRUE(CopyBaza(db.baza(), placeA + "/Копия_baza"));
  for (const char* name : {"Test.dat", "test.dat", "TEST.DAT"})
    EXPECT_EQ(fixtures::Db::readBytes(placeA + "/" + name), name);
  EXPECT_EQ(files(placeA).size(), 3u + files(placeA + "/Копия_baza").size());
}

TEST_F(BackupTest, NamesWithBlanksAndQuotesAreCopiedIntact) {
  fixtures::Db::writeBytes(db.path("a \"quoted\" name; $(true) .dat"), "q");
  fixtures::Db::writeBytes(db.path("folder with blanks/inner 'x'.dat"), "w");
  fixtures::Db::makeDir(db.path("empty folder"));
  fixtures::Db::writeBytes(db.root() + "/elsewhere/big.dat", std::string(5000, 'e'));
  ASSERT_EQ(::symlink((db.root() + "/elsewhere").c_str(), db.path("link").c_str()), 0);  // not followed
  const std::string target = placeA + "/Копия \"база\" $HOME";
  s.onMsgBox(textHas("Создана резервная копия"), ui::MsgResult::Ok);
  ASSERT_TRUE(CopyBaza(db.baza(), target));

  auto copied = files(target);
  EXPECT_EQ(copied, files(db.baza()));
  EXPECT_TRUE(fs::isDirectory(target + "/empty folder"));
  EXPECT_FALSE(fs::exists(target + "/link"));
  EXPECT_EQ(DirSize(db.baza()), 1000 + 24 + 1 + 1);
}

TEST_F(BackupTest, ARepeatedBackupCopiesOnlyFilesNewerThanTheirCopy) {
  const struct {
    const char* name;
    int copyAge;  // seconds the copy's time lies before the original's (negative: after)
    bool replaced;
  } cases[] = {{"older.dat", 10, true}, {"same.dat", 0, false}, {"newer.dat", -10, false}};
  for (const auto& c : cases) fixtures::Db::writeBytes(db.path(c.name), "original");
  const std::string target = placeA + "/Копия";
  s.onMsgBox(textHas("Создана резервная копия"), ui::MsgResult::Ok);
  ASSERT_TRUE(CopyBaza(db.baza(), target));

  struct stat kept {};
  ASSERT_EQ(::stat(db.path("Sklad4.dat").c_str(), &kept), 0);
  struct stat copy {};
  ASSERT_EQ(::stat((target + "/Sklad4.dat").c_str(), &copy), 0);
  EXPECT_EQ(copy.st_mtim.tv_sec, kept.st_mtim.tv_sec);  // the copy keeps the original's time
  EXPECT_EQ(copy.st_mtim.tv_nsec, kept.st_mtim.tv_nsec);

  for (const auto& c : cases) {
    const std::string copied = target + "/" + c.name;
    struct stat st {};
    ASSERT_EQ(::stat(db.path(c.name).c_str(), &st), 0);
    fixtures::Db::writeBytes(copied, "stale copy");
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec -= c.copyAge;
    ASSERT_EQ(::utimensat(AT_FDCWD, copied.c_str(), times, 0), 0);
  }
  fixtures::Db::writeBytes(target + "/only in the copy.dat", "kept");
  s.onMsgBox(textHas("Создана резервная копия"), ui::MsgResult::Ok);
  ASSERT_TRUE(CopyBaza(db.baza(), target));
  for (const auto& c : cases)
    EXPECT_EQ(fixtures::Db::readBytes(target + "/" + c.name), c.replaced ? "original" : "stale copy") << c.name;
  EXPECT_EQ(fixtures::Db::readBytes(target + "/only in the copy.dat"), "kept");
}

TEST_F(BackupTest, ACopyIntoTheDatabaseFolderItselfIsRefused) {
  s.onMsgBox(textHas("не создана") && titleIs("Внимание!"), ui::MsgResult::Ok);
  EXPECT_FALSE(CopyBaza(db.baza(), db.path("Копия")));
  EXPECT_FALSE(fs::exists(db.path("Копия")));
}

TEST_F(BackupTest, FailuresAreReportedNotCalledSuccess) {
  s.onMsgBox(textHas("недоступен"), ui::MsgResult::Ok);
  EXPECT_FALSE(CopyBaza(db.baza(), db.root() + "/no such place/Копия"));

  fs::fault::failAt(2);  // the copy breaks off on the way
  s.onMsgBox(textHas("не создана") && titleIs("Внимание!"), ui::MsgResult::Ok);
  EXPECT_FALSE(CopyBaza(db.baza(), placeA + "/Копия"));
  for (const auto& m : s.journal().messages) EXPECT_EQ(m.text.find("Создана"), std::string::npos);
}

}  // namespace
}  // namespace shell::test

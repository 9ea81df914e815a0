// Names resolved once for the time of a hold: the same answers as without it, files made
// in the hold found by the next read, nothing kept from one hold to the next, and a fixed
// number of calls to the folder per file however many records are read.
#include "platform/fs/hold.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/base/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/frame.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/fs/text_file.h"
#include "temp_dir.h"
#include "tests/fixtures/fs_calls.h"

namespace {

using fs_test::errorOf;

using Hold = fs_test::TempDir;
using fixtures::fscalls::Counting;

struct Rec {
  static constexpr std::size_t kSize = 4;
  std::uint8_t raw[kSize] = {};
  std::int32_t a = 0;
  static Rec decode(const std::uint8_t* b) {
    Rec r;
    std::memcpy(r.raw, b, kSize);
    std::memcpy(&r.a, b, kSize);
    return r;
  }
  void encode(std::uint8_t* b) const { std::memcpy(b, &a, kSize); }
};

using File = fs::RecordFile<Rec>;

Rec withA(std::int32_t a) {
  Rec r;
  r.a = a;
  return r;
}

std::string records(std::initializer_list<std::int32_t> values) {
  std::string out;
  for (std::int32_t v : values) out.append(reinterpret_cast<const char*>(&v), sizeof v);
  return out;
}

TEST_F(Hold, NamesResolveAsWithoutAHold) {
  ::mkdir(at("Stat").c_str(), 0777);
  put("Stat/KliSta2.del", "x");
  put("Bazadat.ini", "y");
  put("Ёлка.dat", "z");
  put("a.dat", "lower");
  put("A.dat", "upper");
  const std::string outside = dir + "-outside";
  const char* given[] = {
      "\\BazaDat.ini", "\\Bazadat.ini", "\\STAT\\KliSta2.Del", "\\stat\\klista2.del", "\\ёЛКА.DAT",
      "\\stat\\New.Dat",  // a new file keeps the spelling given
      "\\Nope\\Deeper.dat", "\\A.dat", "\\a.dat", "\\A.DAT", "\\Stat", "\\STAT\\", "\\Stat\\\\KliSta2.del",
      "\\Stat\\..\\Bazadat.ini", "",
  };
  std::vector<std::string> without;
  for (const char* g : given) without.push_back(fs::resolve(fs::join(dir, g)));
  const std::string outsideWithout = fs::resolve(outside + "/X.dat");
  // Twice in one hold: the answer kept is the answer.
  fs::ResolveHold hold(dir);
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < std::size(given); ++i)
      EXPECT_EQ(fs::resolve(fs::join(dir, given[i])), without[i]) << given[i] << ", pass " << pass;
    EXPECT_EQ(fs::resolve(outside + "/X.dat"), outsideWithout);
  }
  EXPECT_TRUE(fs::exists(fs::join(dir, "\\BAZADAT.INI")));
  EXPECT_TRUE(fs::isDirectory(fs::join(dir, "\\stat")));
  EXPECT_FALSE(fs::exists(fs::join(dir, "\\Baza.set")));
  EXPECT_EQ(fs::fileLength(fs::join(dir, "\\a.DAT")), 5);
}

TEST_F(Hold, AFolderGivenRelativeToTheWorkingFolder) {
  ::mkdir(at("Base").c_str(), 0777);
  put("Base/Towar6.26", records({7, 8}));
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  {
    fs::ResolveHold hold("base");
    const File f("base/TOWAR6.26");
    EXPECT_EQ(fs::resolve("base/TOWAR6.26"), "Base/Towar6.26");
    EXPECT_EQ(f.count(), 2);
    EXPECT_EQ(f.read(2).a, 8);
  }
  ASSERT_EQ(::chdir(cwd), 0);
}

TEST_F(Hold, AFileMadeInTheHoldIsFoundByTheNextRead) {
  put("Other.dat", records({1}));
  fs::ResolveHold hold(dir);
  // Looked at while missing, under two spellings, then made under the program's.
  const File lower(at("new.dat"));
  const File proper(at("New.dat"));
  EXPECT_FALSE(lower.exists());
  EXPECT_EQ(lower.count(), 0);
  EXPECT_EQ(lower.read(1).a, 0);
  proper.write(2, withA(42));
  EXPECT_TRUE(std::filesystem::exists(at("New.dat")));
  EXPECT_FALSE(std::filesystem::exists(at("new.dat")));
  EXPECT_TRUE(lower.exists());
  EXPECT_EQ(lower.count(), 2);
  EXPECT_EQ(lower.read(2).a, 42);
  EXPECT_EQ(fs::resolve(at("NEW.DAT")), at("New.dat"));
  // Appended and written again: the length and the bytes read are the new ones.
  EXPECT_EQ(lower.append(withA(5)), 3);
  EXPECT_EQ(proper.count(), 3);
  lower.write(1, withA(9));
  EXPECT_EQ(proper.read(1).a, 9);
  // A folder made in the hold and a file in it.
  fs::makeDirectory(at("M04"));
  const File inFolder(at("m04/Dwig.dwg"));
  inFolder.write(1, withA(3));
  EXPECT_TRUE(std::filesystem::exists(at("M04/Dwig.dwg")));
  EXPECT_EQ(File(at("M04/DWIG.DWG")).read(1).a, 3);
}

TEST_F(Hold, WhatThisProgramRemovesOrReplacesIsNotServedStale) {
  put("Ord.Dat", records({1, 2, 3}));
  put("Ord.Sod", records({4}));
  fs::ResolveHold hold(dir);
  const File ord(at("ORD.DAT"));
  EXPECT_EQ(ord.read(3).a, 3);
  ord.rewrite({withA(10)});  // a new file under the name
  EXPECT_EQ(ord.count(), 1);
  EXPECT_EQ(ord.read(1).a, 10);
  const File sod(at("ord.sod"));
  EXPECT_EQ(sod.read(1).a, 4);
  fs::removeFile(at("Ord.Sod"));
  EXPECT_FALSE(sod.exists());
  EXPECT_EQ(sod.count(), 0);
  EXPECT_EQ(sod.read(1).a, 0);
  fs::renameOver(at("Ord.Dat"), at("Ord.Bak"));
  EXPECT_EQ(ord.count(), 0);
  EXPECT_EQ(File(at("ord.bak")).read(1).a, 10);
}

TEST_F(Hold, WhatAnotherWorkstationChangesBetweenHoldsIsSeenByTheNext) {
  // What the other workstation does, given the path of Kli.Krt as it stands.
  const auto writeAt = [](const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  };
  struct Case {
    const char* what;
    std::function<void(const std::string&)> meanwhile;
    std::int64_t count;
    std::int32_t first;
  } cases[] = {
      {"replaced by a rename", [&](const std::string& p) {
         writeAt(p + ".tmp", records({5, 6}));
         std::filesystem::rename(p + ".tmp", p);
       }, 2, 5},
      {"removed", [](const std::string& p) { std::filesystem::remove(p); }, 0, 0},
      {"renamed to another letter case", [](const std::string& p) {
         const std::string folder = std::filesystem::path(p).parent_path().string();
         std::filesystem::rename(p, folder + "/kli.krt");
       }, 3, 1},
      {"grown", [&](const std::string& p) { writeAt(p, records({1, 2, 3, 4})); }, 4, 1},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    put("Kli.Krt", records({1, 2, 3}));
    const File f(at("KLI.Krt"));
    {
      fs::ResolveHold hold(dir);
      EXPECT_EQ(f.count(), 3) << c.what;
      EXPECT_EQ(f.read(1).a, 1) << c.what;
    }
    c.meanwhile(at("Kli.Krt"));
    fs::ResolveHold hold(dir);
    EXPECT_EQ(f.count(), c.count) << c.what;
    EXPECT_EQ(f.read(1).a, c.first) << c.what;
    EXPECT_EQ(f.exists(), c.count > 0) << c.what;
  }
}

TEST_F(Hold, MissingFilesAndFolders) {
  ::mkdir(at("Sklad4.dat").c_str(), 0777);
  fs::ResolveHold hold(dir);
  const File inMissingFolder(at("M13/Rasx5.Sod"));
  EXPECT_EQ(errorOf([&] { inMissingFolder.read(1); }), 76);
  EXPECT_EQ(errorOf([&] { inMissingFolder.write(1, withA(1)); }), 76);
  EXPECT_FALSE(std::filesystem::exists(at("M13")));
  const File missing(at("Rasx5.Sod"));
  EXPECT_EQ(missing.read(1).a, 0);
  EXPECT_TRUE(missing.readAll().empty());
  EXPECT_EQ(fs::fileLength(at("Rasx5.Sod")), -1);
  EXPECT_EQ(entries(), 1u);  // reading creates nothing
  EXPECT_EQ(errorOf([&] { File(at("SKLAD4.DAT")).read(1); }), 75);
}

TEST_F(Hold, APostingFrameUnderTheHoldReadsWhatItWrote) {
  put("Sklad4.dat", records({1, 2}));
  {
    fs::Frame frame(dir, "basa.jrn");
    fs::ResolveHold hold(dir);
    const File sklad(at("sklad4.DAT"));
    const File made(at("Prix5.Sod"));
    EXPECT_EQ(sklad.read(2).a, 2);
    sklad.write(2, withA(20));
    sklad.append(withA(30));
    made.write(1, withA(7));
    EXPECT_EQ(sklad.count(), 3);
    EXPECT_EQ(sklad.read(2).a, 20);
    EXPECT_EQ(made.read(1).a, 7);
    frame.commit();
    EXPECT_EQ(sklad.count(), 3);
    EXPECT_EQ(sklad.read(3).a, 30);
    EXPECT_EQ(File(at("PRIX5.SOD")).read(1).a, 7);
  }
  EXPECT_EQ(get("Sklad4.dat"), records({1, 20, 30}));
  EXPECT_EQ(get("Prix5.Sod"), records({7}));
  {
    fs::Frame frame(dir, "basa.jrn");
    fs::ResolveHold hold(dir);
    File(at("Prix5.Sod")).write(2, withA(8));
    File(at("Sklad4.dat")).write(1, withA(100));
    EXPECT_EQ(File(at("prix5.sod")).count(), 2);
    frame.rollback();
  }
  EXPECT_EQ(get("Sklad4.dat"), records({1, 20, 30}));
  EXPECT_EQ(get("Prix5.Sod"), records({7}));
}

// A file replaced whole inside a posting waits for the commit; a listing of the folder
// puts it in place meanwhile, and a commit puts the rest. Each time the name holds another
// file: what the hold read of the one before is not served again.
TEST_F(Hold, AReplacementPutInPlaceByThePostingIsReadAsItStandsNow) {
  put("Ost.dat", records({1, 2, 3}));
  put("Kli.dat", records({4, 5}));
  {
    fs::Frame frame(dir, "basa.jrn");
    fs::ResolveHold hold(dir);
    const File ost(at("OST.DAT"));
    const File kli(at("kli.DAT"));
    EXPECT_EQ(ost.read(3).a, 3);
    EXPECT_EQ(kli.count(), 2);
    fs::writeFileAtomic(at("Ost.dat"), records({7}));
    (void)fs::listDirectory(dir);  // the waiting replacement goes into place
    EXPECT_EQ(ost.count(), 1);
    EXPECT_EQ(ost.read(1).a, 7);
    EXPECT_EQ(ost.read(3).a, 0);
    fs::writeFileAtomic(at("Kli.dat"), records({8, 9, 10}));
    frame.commit();
    EXPECT_EQ(kli.count(), 3);
    EXPECT_EQ(kli.read(3).a, 10);
  }
  EXPECT_EQ(get("Ost.dat"), records({7}));
  EXPECT_EQ(get("Kli.dat"), records({8, 9, 10}));
}

// A change drops only the answers it can make wrong: a write of one file, or a file made
// under another name, leaves the other files' answers kept (no call for them again),
// while the name made is found at once, under any spelling, also when it was looked up
// missing before.
TEST_F(Hold, AChangeDropsOnlyTheAnswersItCanMakeWrong) {
  const char* kept[] = {"ZakazKli.Sha", "ZakKli3.Sod", "ZakazPos.Sha", "ZakPos3.Sod"};
  for (const char* n : kept) put(n, records({1, 2}));
  put("Klient2.24", records({3}));
  const auto readKept = [&] {
    std::int64_t sum = 0;
    for (const char* n : kept) {
      const File f(at(n));
      sum += f.count() + f.read(2).a;
    }
    return sum;
  };
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"another file written", [&] { File(at("KLIENT2.24")).write(2, withA(4)); }},
      {"another file appended to", [&] { File(at("Klient2.24")).append(withA(5)); }},
      {"a file made beside them", [&] { File(at("Ord.Nds")).write(1, withA(6)); }},
      {"another file replaced whole", [&] { fs::writeFileAtomic(at("Klient2.24"), records({7})); }},
      {"another file removed", [&] { fs::removeFile(at("klient2.24")); }},
      {"a folder made", [&] { fs::makeDirectory(at("M04")); }},
  };
  for (const Case& c : cases) {
    fs::ResolveHold hold(dir);
    (void)File(at("NEW.DAT")).exists();  // looked up while missing
    EXPECT_EQ(readKept(), 4 * 4) << c.what;
    c.change();
    {
      Counting counting;
      EXPECT_EQ(readKept(), 4 * 4) << c.what;
      EXPECT_EQ(counting.counts().metadata(), 0) << c.what;
    }
    // Made now under the program's spelling: found at once under the one looked up.
    File(at("New.dat")).write(1, withA(8));
    EXPECT_TRUE(File(at("NEW.DAT")).exists()) << c.what;
    EXPECT_EQ(File(at("NEW.DAT")).read(1).a, 8) << c.what;
    EXPECT_EQ(fs::resolve(at("new.DAT")), at("New.dat")) << c.what;
    std::filesystem::remove(at("New.dat"));
    put("Klient2.24", records({3}));
  }
}

// The program folder, held beside the database folder: its names resolved once, reached
// only when a name in it is looked up, and a file made there found at once.
TEST_F(Hold, ASecondFolderIsReachedAtItsFirstName) {
  ::mkdir(at("Base").c_str(), 0777);
  ::mkdir(at("App").c_str(), 0777);
  put("Base/Sklad4.dat", records({1}));
  fs::ResolveHold hold(at("Base"), at("App"));
  {
    Counting counting;
    EXPECT_EQ(File(at("Base/Sklad4.dat")).read(1).a, 1);
    EXPECT_TRUE(counting.counts().folders.count(at("App")) == 0);
  }
  const std::string set = at("App/WremBaza.set");
  EXPECT_FALSE(fs::readFile(set).has_value());
  {
    Counting counting;
    EXPECT_FALSE(fs::readFile(fs::join(at("App"), "\\WREMBAZA.SET")).has_value());
    EXPECT_FALSE(fs::exists(set));
    EXPECT_EQ(counting.counts().metadata(), 0);
  }
  fs::writeFileAtomic(set, "base\n");
  EXPECT_EQ(fs::readFile(fs::join(at("App"), "\\WREMBAZA.SET")), "base\n");
  EXPECT_EQ(fs::resolve(fs::join(at("App"), "\\wrembaza.SET")), set);
  fs::removeFile(set);
  EXPECT_FALSE(fs::exists(fs::join(at("App"), "\\WremBaza.SET")));
}

TEST_F(Hold, CallsToTheFolderDoNotGrowWithTheRecordsRead) {
  ::mkdir(at("M04").c_str(), 0777);
  std::string many;
  for (int i = 1; i <= 500; ++i) many += records({i});
  put("M04/Rasx5.Sod", many);
  put("Rasx3.sod", many);
  const auto callsFor = [&](int n) {
    fs::ResolveHold hold(dir);
    Counting counting;
    // Counts and single reads, as a posting makes them: one file spelt as on disk, one
    // spelt otherwise.
    const File lines(at("M04/Rasx5.Sod"));
    const File other(at("RASX3.SOD"));
    std::int64_t sum = 0;
    for (int i = 1; i <= n; ++i) {
      if (lines.readIfHeld(i)) sum += lines.read(i).a;
      sum += other.read(i).a + other.count();
    }
    EXPECT_EQ(sum, static_cast<std::int64_t>(n) * (n + 1) + static_cast<std::int64_t>(n) * 500);
    return counting.counts();
  };
  const auto few = callsFor(5);
  const auto more = callsFor(500);
  EXPECT_EQ(more.metadata(), few.metadata());
  EXPECT_EQ(more.opens, few.opens);
  // The file spelt as on disk: its status and one open. The other: a look for the name
  // as written, the folder listed once (opened and read), its status and one open.
  EXPECT_EQ(more.listings, 1);
  EXPECT_LE(more.metadata(), 2 + 5);
  EXPECT_EQ(more.syncs, 0);
}

}  // namespace

/*
 * Checks how backslash names become real paths, and how file operations behave on top of that
 * lookup. join turns a folder and a name into one path, and resolve then matches it against what
 * is on disk without regard to case. The operations are called with spellings that differ from the
 * disk, and the results are read back under the stored names. Failed operations are compared by
 * error number.
 */
#include "platform/fs/path.h"

#include <sys/stat.h>

#include "platform/base/date.h"
#include "platform/base/error.h"
#include "temp_dir.h"

namespace {

using fs_test::errorOf;

using Path = fs_test::TempDir;

// Exactly one slash ends up between folder and name, whether or not the folder ends in one or the
// name starts with a backslash. An empty folder gives a relative path, and an empty name gives the
// folder alone.
TEST(Join, BackslashNamesJoinToAFolder) {
  struct Case {
    const char* folder;
    const char* name;
    const char* want;
  } cases[] = {
      {"/data/base", "\\Stat\\KliSta2.dat", "/data/base/Stat/KliSta2.dat"},
      {"/data/base/", "\\basa.out", "/data/base/basa.out"},
      {"/data/base", "Towar6.26", "/data/base/Towar6.26"},
      {"/", "\\x", "/x"},
      {"", "\\x", "x"},
      {"/data", "", "/data"},
  };
  for (const Case& c : cases) EXPECT_EQ(fs::join(c.folder, c.name), c.want);
}

TEST_F(Path, ExistingNamesResolveWithoutRegardToCase) {
  ::mkdir(at("Stat").c_str(), 0777);
  put("Stat/KliSta2.del", "x");
  put("Bazadat.ini", "y");
  put("Ёлка.dat", "z");
  struct Case {
    std::string given, want;
  } cases[] = {
      {"\\BazaDat.ini", "Bazadat.ini"},
      {"\\STAT\\KliSta2.Del", "Stat/KliSta2.del"},
      {"\\ёЛКА.DAT", "Ёлка.dat"},
      {"\\stat\\New.Dat", "Stat/New.Dat"},   // a new file keeps the spelling given
      {"\\Nope\\Deeper.dat", "Nope/Deeper.dat"},
  };
  for (const Case& c : cases) EXPECT_EQ(fs::resolve(fs::join(dir, c.given)), at(c.want)) << c.given;
  EXPECT_TRUE(fs::exists(fs::join(dir, "\\BAZADAT.INI")));
  EXPECT_TRUE(fs::isDirectory(fs::join(dir, "\\stat")));
  EXPECT_FALSE(fs::exists(fs::join(dir, "\\Baza.set")));
}

// Needs a case-sensitive file system, since elsewhere the second put would overwrite the first
// file. A.DAT matches neither name exactly, and A.dat wins because 'A' (0x41) sorts before 'a'
// (0x61).
TEST_F(Path, AnExactNameWinsOverOtherSpellings) {
  put("a.dat", "lower");
  put("A.dat", "upper");
  EXPECT_EQ(fs::resolve(at("A.dat")), at("A.dat"));
  EXPECT_EQ(fs::resolve(at("a.dat")), at("a.dat"));
  EXPECT_EQ(fs::resolve(at("A.DAT")), at("A.dat"));  // the first in byte order, every time
}

// The steps run in order on the same folder, each relying on the files the earlier ones left.
TEST_F(Path, FileOperations) {
  put("One.dat", "12345");
  EXPECT_EQ(fs::fileLength(at("one.DAT")), 5);
  EXPECT_EQ(fs::fileLength(at("missing")), -1);
  // A folder gives -1 just as a missing file does, so -1 alone does not prove that the name is
  // free.
  EXPECT_EQ(fs::fileLength(dir), -1);
  EXPECT_NEAR(fs::modificationDate(at("ONE.dat")), base::clock().now(), 1.0 / 24);
  EXPECT_EQ(fs::modificationDate(at("missing")), 0);

  fs::copyFile(at("one.dat"), at("Two.dat"));
  EXPECT_EQ(get("Two.dat"), "12345");
  put("Three.dat", "abc");
  fs::copyFile(at("three.dat"), at("two.dat"));  // replaces the existing file
  EXPECT_EQ(get("Two.dat"), "abc");

  // The moved content lands under the spelling already on disk, Two.dat, not under the two.DAT
  // that was passed.
  fs::renameOver(at("ONE.DAT"), at("two.DAT"));
  EXPECT_EQ(get("Two.dat"), "12345");
  EXPECT_FALSE(fs::exists(at("One.dat")));

  fs::removeFile(at("two.dat"));
  EXPECT_FALSE(fs::exists(at("Two.dat")));

  fs::makeDirectory(at("Sub"));
  fs::makeDirectory(at("SUB"));  // already there
  EXPECT_TRUE(fs::isDirectory(at("sub")));

  ::chmod(at("Three.dat").c_str(), 0444);
  fs::clearReadOnly(at("three.dat"));
  struct stat st {};
  ::stat(at("Three.dat").c_str(), &st);
  EXPECT_TRUE(st.st_mode & S_IWUSR);

  const auto names = fs::listDirectory(dir);
  // Three.dat and Sub remain: One.dat was renamed away, Two.dat removed, and SUB made no second
  // folder. Folders are listed along with files.
  EXPECT_EQ(names.size(), 2u);
  EXPECT_TRUE(fs::listDirectory(at("missing")).empty());
}

TEST_F(Path, ACopyReplacesItsTargetOnlyWhenItDiffers) {
  const std::string big(3 * 1024 * 1024 + 17, 'b');  // beyond any one read of the comparison
  std::string bigChangedAtTheEnd = big;
  // Only the last byte differs, so a comparison that stopped after its first block would wrongly
  // keep the old target.
  bigChangedAtTheEnd.back() = 'c';
  struct Case {
    const char* what;
    std::string from, to;
    mode_t fromMode, toMode;
    bool replaced;
  } cases[] = {
      {"the same bytes", "12345", "12345", 0644, 0644, false},
      {"the same bytes, a large file", big, big, 0644, 0644, false},
      {"the same length, other bytes", "12345", "12346", 0644, 0644, true},
      {"a large file changed at its end", big, bigChangedAtTheEnd, 0644, 0644, true},
      {"a shorter copy", "12345", "1234", 0644, 0644, true},
      {"a longer copy", "1234", "12345", 0644, 0644, true},
      {"the same bytes, other permissions", "12345", "12345", 0644, 0600, true},
      {"an empty file", "", "x", 0644, 0644, true},
      {"the same empty file", "", "", 0644, 0644, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put("From.dat", c.from);
    put("To.dat", c.to);
    ::chmod(at("From.dat").c_str(), c.fromMode);
    ::chmod(at("To.dat").c_str(), c.toMode);
    struct stat before {};
    ASSERT_EQ(::stat(at("To.dat").c_str(), &before), 0);
    fs::copyFile(at("from.dat"), at("to.dat"));
    EXPECT_TRUE(get("To.dat") == c.from);
    struct stat after {};
    ASSERT_EQ(::stat(at("To.dat").c_str(), &after), 0);
    // The mask 07777 drops the file type bits and keeps the permission bits. A copy takes over the
    // source's mode, which is why equal bytes with modes 0644 and 0600 still count as a
    // difference.
    EXPECT_EQ(after.st_mode & 07777, c.fromMode);
    // A copy made anew is a new file renamed into place; one kept is the same file.
    EXPECT_EQ(after.st_ino != before.st_ino, c.replaced);
    EXPECT_EQ(fs::listDirectory(dir).size(), 2u);  // no temporary file left behind
  }
}

TEST_F(Path, FailuresCarryTheWorkstationNumbers) {
  put("file", "x");
  struct Case {
    const char* what;
    std::function<void()> op;
    int number;
  } cases[] = {
      {"remove missing", [&] { fs::removeFile(at("nothing")); }, 53},
      {"remove folder", [&] { ::mkdir(at("d").c_str(), 0777); fs::removeFile(at("d")); }, 75},
      {"rename missing", [&] { fs::renameOver(at("nothing"), at("b")); }, 53},
      {"copy missing", [&] { fs::copyFile(at("nothing"), at("b")); }, 53},
      {"copy into missing folder", [&] { fs::copyFile(at("file"), at("no/where")); }, 76},
      {"folder over a file", [&] { fs::makeDirectory(at("file")); }, 75},
      {"folder in missing folder", [&] { fs::makeDirectory(at("no/where")); }, 76},
      {"clear missing", [&] { fs::clearReadOnly(at("nothing")); }, 53},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.op), c.number) << c.what;
  // None of the failures may touch the existing file, including the attempt to make a folder over
  // it.
  EXPECT_EQ(get("file"), "x");
}

}  // namespace

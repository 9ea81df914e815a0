/*
 * Checks copying a folder tree, adding up its size and asking for free space, on real folders
 * built for each test. Symbolic links are neither followed nor copied, so what they point to adds
 * nothing to the size. Names at the target match without regard to letter case, which lets a
 * repeated copy replace files instead of doubling them.
 */
#include "platform/fs/tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/error.h"
#include "platform/fs/path.h"
#include "temp_dir.h"

namespace {

using Tree = fs_test::TempDir;

TEST_F(Tree, CopiesFilesAndFoldersButNoLinks) {
  ::mkdir(at("base").c_str(), 0777);
  ::mkdir(at("base/Stat").c_str(), 0777);
  ::mkdir(at("outside").c_str(), 0777);
  put("base/Towar6.26", "abc");
  put("base/Stat/KliSta2.dat", std::string(1000, 'k'));
  put("outside/secret", "s");
  ::symlink(at("outside").c_str(), at("base/link").c_str());
  ::symlink(at("outside/secret").c_str(), at("base/Stat/file-link").c_str());

  int calls = 0;
  // 3 bytes and 1000 bytes make 1003; the one byte behind the links is left out.
  EXPECT_EQ(fs::treeSize(at("base"), [&] { ++calls; }), 1003);
  EXPECT_GT(calls, 0);
  fs::copyTree(at("base"), at("copy"), {});
  EXPECT_EQ(get("copy/Towar6.26"), "abc");
  EXPECT_EQ(get("copy/Stat/KliSta2.dat"), std::string(1000, 'k'));
  struct stat st {};
  // lstat looks at the entry itself, so even a link copied with a dead target would be noticed.
  EXPECT_NE(::lstat(at("copy/link").c_str(), &st), 0);
  EXPECT_NE(::lstat(at("copy/Stat/file-link").c_str(), &st), 0);
  EXPECT_EQ(fs::treeSize(at("copy")), 1003);

  // A second copy over the first replaces its files, whatever their letter case there.
  put("base/Towar6.26", "new");
  ::rename(at("copy/Stat").c_str(), at("copy/STAT").c_str());
  ::rename(at("copy/Towar6.26").c_str(), at("copy/towar6.26").c_str());
  put("base/Stat/KliSta2.dat", "k2");
  fs::copyTree(at("base"), at("copy"));
  EXPECT_EQ(get("copy/towar6.26"), "new");
  EXPECT_EQ(get("copy/STAT/KliSta2.dat"), "k2");
  // Still two entries: the renamed file and folder were reused, with no second spelling beside
  // them.
  EXPECT_EQ(fs::listDirectory(at("copy")).size(), 2u);
}

TEST_F(Tree, RefusesACopyIntoItselfAndAMissingSource) {
  ::mkdir(at("base").c_str(), 0777);
  put("base/a", "1");
  EXPECT_THROW(fs::copyTree(at("base"), at("base/Arhiv")), base::VbError);
  EXPECT_THROW(fs::copyTree(at("base"), at("base")), base::VbError);
  // The refusal has to come before the target folder is made.
  EXPECT_FALSE(fs::exists(at("base/Arhiv")));
  EXPECT_THROW(fs::copyTree(at("none"), at("copy")), base::VbError);
  EXPECT_THROW(fs::treeSize(at("none")), base::VbError);
  // A sibling whose name merely begins with the source's name is fine.
  fs::copyTree(at("base"), at("base2"));
  EXPECT_EQ(get("base2/a"), "1");
}

TEST_F(Tree, FreeSpace) {
  EXPECT_GT(fs::freeSpace(dir), 0);
  EXPECT_EQ(fs::freeSpace(at("none")), -1);
}

}  // namespace

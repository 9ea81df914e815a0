#include "platform/fs/text_file.h"

#include "platform/base/error.h"
#include "temp_dir.h"

namespace {

using TextFile = fs_test::TempDir;

TEST_F(TextFile, LinesAreWindows1251WithCrLf) {
  fs::writeTextLines(at("Baza.set"), {"/srv/База", "", "шт"});
  EXPECT_EQ(get("Baza.set"), "/srv/\xC1\xE0\xE7\xE0\r\n\r\n\xF8\xF2\r\n");
  EXPECT_EQ(fs::readTextLines(at("baza.SET")), (std::vector<std::string>{"/srv/База", "", "шт"}));
  EXPECT_EQ(entries(), 1u);
}

TEST_F(TextFile, LineEndsOfEveryKind) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"\r\n\r\n", {"", ""}},
      {" 12 \r\n", {" 12 "}},
      {std::string("\x98\xFF\0", 3), {std::string("\xEF\xBF\xBD\xD1\x8F\0", 6)}},
  };
  for (const Case& c : cases) {
    put("BazaDat.ini", c.bytes);
    EXPECT_EQ(fs::readTextLines(at("BazaDat.ini")), c.lines);
  }
  EXPECT_FALSE(fs::readTextLines(at("missing.ini")).has_value());
  EXPECT_FALSE(fs::readTextLines(dir).has_value());
}

TEST_F(TextFile, TextWithoutAWindows1251FormIsRefusedAndNothingIsWritten) {
  put("Sod.txt", "old\r\n");
  try {
    fs::writeTextLines(at("Sod.txt"), {"fine", "漢字"});
    FAIL();
  } catch (const base::VbError& e) {
    EXPECT_EQ(e.number(), 5);
  }
  EXPECT_EQ(get("Sod.txt"), "old\r\n");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(TextFile, ExactBytes) {
  const std::string bytes("\0\x01\xFF\r\n", 5);
  fs::writeFileAtomic(at("b.bin"), bytes);
  EXPECT_EQ(fs::readFile(at("B.BIN")), bytes);
  for (const std::size_t size : {std::size_t{0}, std::size_t{65535}, std::size_t{65536}, std::size_t{200000}}) {
    std::string big(size, 'q');
    if (size > 0) big.back() = 'z';
    fs::writeFileAtomic(at("b.bin"), big);
    EXPECT_EQ(fs::readFile(at("b.bin")), big) << size;
  }
  EXPECT_FALSE(fs::readFile(at("nothing")).has_value());
  try {
    fs::writeFileAtomic(at("no/such/b.bin"), "x");
    FAIL();
  } catch (const base::VbError& e) {
    EXPECT_EQ(e.number(), 76);
  }
}

}  // namespace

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

// The lines held in one buffer are the lines readTextLines gives for the same bytes.
TEST_F(TextFile, PackedLinesAreTheLinesOfTheSameBytes) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"CR LF", "a\r\nbc\r\n\r\nd\r\n"},
      {"LF", "a\nbc\n\nd\n"},
      {"CR", "a\rbc\r\rd\r"},
      {"last line without an end", "a\r\nlast"},
      {"mixed ends, LF CR is two", "a\n\rb\r\r\nc"},
      {"only line ends", "\r\n\n\r"},
      {"Cyrillic", "\xD1\xF7\xE5\xF2 \xB9 5\r\n\xF8\xF2\r\n\xA8\xB8"},
      {"no character and NUL", std::string("\x98\xFF\0\r\n\0", 6)},
      {"three-byte forms only", std::string(70000, '\x85')},
      {"a line end a byte", std::string(300000, '\n')},
      {"a large file", [] {
         std::string s;
         for (int i = 0; i < 40000; ++i) s += "\xCA\xEE\xE4 " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
         return s;
       }()},
  };
  for (const Case& c : cases) {
    put("Sod.txt", c.bytes);
    const auto expected = fs::readTextLines(at("Sod.txt"));
    ASSERT_TRUE(expected) << c.what;
    const auto lines = fs::readTextLinesPacked(at("sod.TXT"));
    ASSERT_TRUE(lines) << c.what;
    EXPECT_EQ(lines->size(), expected->size()) << c.what;
    EXPECT_EQ(lines->empty(), expected->empty()) << c.what;
    EXPECT_EQ(lines->strings(), *expected) << c.what;
    std::size_t i = 0;
    for (const std::string_view line : *lines) {
      ASSERT_LT(i, expected->size()) << c.what;
      EXPECT_EQ(line, (*lines)[i]) << c.what;
      EXPECT_EQ(line, (*expected)[i++]) << c.what;
    }
  }
  EXPECT_FALSE(fs::readTextLinesPacked(at("missing.txt")).has_value());
  EXPECT_FALSE(fs::readTextLinesPacked(dir).has_value());
}

// A file longer than its size as the file was opened (a file of the process folder tells
// no size) is still read to its end.
TEST_F(TextFile, AFileLongerThanItsToldSizeIsReadToItsEnd) {
  for (const char* file : {"/proc/self/mountinfo", "/proc/version"}) {
    const auto bytes = fs::readFile(file);
    ASSERT_TRUE(bytes) << file;
    EXPECT_FALSE(bytes->empty()) << file;
    const auto lines = fs::readTextLinesPacked(file);
    ASSERT_TRUE(lines) << file;
    EXPECT_EQ(lines->strings(), fs::decodeTextLines(*bytes)) << file;
  }
}

// Lines already in UTF-8 are held as they are: a line end inside one stays in it.
TEST_F(TextFile, PackedLinesOfStringsAreTheStrings) {
  const std::vector<std::string> strings = {"Чай", "", "a\r\nb", std::string("\0x", 2)};
  fs::TextLines lines(strings);
  EXPECT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "a\r\nb");
  EXPECT_EQ(lines.strings(), strings);
  fs::TextLines moved = std::move(lines);
  EXPECT_EQ(moved.strings(), strings);
  EXPECT_TRUE(lines.empty());  // NOLINT(bugprone-use-after-move): a moved-from one is empty
  EXPECT_TRUE(fs::TextLines(std::vector<std::string>{}).empty());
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

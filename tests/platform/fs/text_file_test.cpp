/*
 * Checks the reading and writing of Windows-1251 text files and of raw bytes, against real files
 * in a fresh folder per test. Lines go in as UTF-8, the bytes on disk are compared, and the lines
 * must come back the same; the decoder is also run on the bytes alone and has to agree with the
 * file reader. A file that cannot be read gives an empty optional, while a refused write raises a
 * numbered error. The read observer test has to take its observer off again, or later reads would
 * still be recorded.
 */
#include "platform/fs/text_file.h"

#include "platform/base/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/path.h"
#include "platform/fs/read_observer.h"
#include "temp_dir.h"

namespace {

using TextFile = fs_test::TempDir;

TEST_F(TextFile, LinesAreWindows1251WithCrLf) {
  fs::writeTextLines(at("Baza.set"), {"/srv/База", "", "шт"});
  // Each Cyrillic letter is one byte on disk, the empty line is a bare CR LF, and the last line is
  // ended too.
  EXPECT_EQ(get("Baza.set"), "/srv/\xC1\xE0\xE7\xE0\r\n\r\n\xF8\xF2\r\n");
  // The name differs in letter case from the one written, and still has to find the same file.
  EXPECT_EQ(fs::readTextLines(at("baza.SET")), (std::vector<std::string>{"/srv/База", "", "шт"}));
  // One entry means the write left no helper file beside the result.
  EXPECT_EQ(entries(), 1u);
}

TEST_F(TextFile, LineEndsOfEveryKind) {
  // A large file: many lines, their ends CR LF or LF.
  std::string large;
  std::vector<std::string> largeLines;
  for (int i = 0; i < 40000; ++i) {
    large += "\xCA\xEE\xE4 " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
    largeLines.push_back("Код " + std::to_string(i));
  }
  std::string ellipses;
  for (int i = 0; i < 70000; ++i) ellipses += "…";
  // Byte 0x98 has no character in Windows-1251 and becomes U+FFFD (EF BF BD), 0xFF becomes the two
  // bytes of "я", and NUL stays an ordinary character. An end closes a line rather than opening
  // one, so "a\r" is one line. In "a\n\rb\r\r\nc" the ends are LF, CR, CR and CR LF, which gives
  // five lines, two of them empty.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty file", "", {}},
      {"one line without an end", "a", {"a"}},
      {"CR LF, the last line without an end", "a\r\nb", {"a", "b"}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"CR", "a\rb\r", {"a", "b"}},
      {"only line ends", "\r\n\r\n", {"", ""}},
      {"blanks kept", " 12 \r\n", {" 12 "}},
      {"no character and NUL", std::string("\x98\xFF\0", 3), {std::string("\xEF\xBF\xBD\xD1\x8F\0", 6)}},
      {"empty lines between", "a\r\nbc\r\n\r\nd\r\n", {"a", "bc", "", "d"}},
      {"empty lines between, LF", "a\nbc\n\nd\n", {"a", "bc", "", "d"}},
      {"empty lines between, CR", "a\rbc\r\rd\r", {"a", "bc", "", "d"}},
      {"mixed ends, LF CR is two", "a\n\rb\r\r\nc", {"a", "", "b", "", "c"}},
      {"mixed line ends only", "\r\n\n\r", {"", "", ""}},
      {"Cyrillic", "\xD1\xF7\xE5\xF2 \xB9 5\r\n\xF8\xF2\r\n\xA8\xB8", {"Счет № 5", "шт", "Ёё"}},
      {"NUL lines", std::string("\x98\xFF\0\r\n\0", 6),
       {std::string("\xEF\xBF\xBD\xD1\x8F\0", 6), std::string(1, '\0')}},
      {"three-byte forms only", std::string(70000, '\x85'), {ellipses}},
      {"a line end a byte", std::string(300000, '\n'), std::vector<std::string>(300000)},
      {"a large file", large, largeLines},
  };
  for (const Case& c : cases) {
    put("BazaDat.ini", c.bytes);
    EXPECT_EQ(fs::readTextLines(at("BazaDat.ini")), c.lines) << c.what;
    EXPECT_EQ(fs::decodeTextLines(c.bytes), c.lines) << c.what;
  }
  // No value is different from an empty file, which gives a value holding zero lines; a folder
  // counts as unreadable.
  EXPECT_FALSE(fs::readTextLines(at("missing.ini")).has_value());
  EXPECT_FALSE(fs::readTextLines(dir).has_value());
}

// A file longer than its size as the file was opened (a file of the process folder tells
// no size) is still read to its end.
TEST_F(TextFile, AFileLongerThanItsToldSizeIsReadToItsEnd) {
  for (const char* file : {"/proc/self/mountinfo", "/proc/version"}) {
    const auto bytes = fs::readFile(file);
    ASSERT_TRUE(bytes) << file;
    EXPECT_FALSE(bytes->empty()) << file;
    const auto lines = fs::readTextLines(file);
    ASSERT_TRUE(lines) << file;
    // The file is read twice, so the comparison relies on its content staying the same in between.
    EXPECT_EQ(*lines, fs::decodeTextLines(*bytes)) << file;
  }
}

TEST_F(TextFile, TextWithoutAWindows1251FormIsRefusedAndNothingIsWritten) {
  put("Sod.txt", "old\r\n");
  try {
    // The first line could be encoded and the second cannot, so the check has to cover all lines
    // before the old file is replaced.
    fs::writeTextLines(at("Sod.txt"), {"fine", "漢字"});
    FAIL();
  } catch (const base::VbError& e) {
    EXPECT_EQ(e.number(), 5);
  }
  EXPECT_EQ(get("Sod.txt"), "old\r\n");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(TextFile, ExactBytes) {
  // The length is passed because the leading NUL would otherwise end the string at once.
  const std::string bytes("\0\x01\xFF\r\n", 5);
  fs::writeFileAtomic(at("b.bin"), bytes);
  EXPECT_EQ(fs::readFile(at("B.BIN")), bytes);
  // The sizes take in nothing at all, both sides of 64 KiB, and a file several times that long.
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

// A whole-file read of bytes, and the source of a copy, is told to the read observer as
// read whole: record size 0, first 1, the bytes read as its count; a missing file reads
// nothing and is not told.
struct SeenBytes {
  std::string path;
  std::size_t size;
  std::int64_t first, count;
  bool whole;
  bool operator==(const SeenBytes&) const = default;
};
std::vector<SeenBytes> seenBytes;

TEST_F(TextFile, AWholeFileReadIsToldToTheReadObserver) {
  fs::writeFileAtomic(at("k.dat"), std::string(300, 'k'));
  seenBytes.clear();
  fs::setReadObserver([](const std::string& path, std::size_t size, std::int64_t first, std::int64_t count,
                         bool whole) { seenBytes.push_back({path, size, first, count, whole}); });
  EXPECT_TRUE(fs::readFile(at("k.dat")).has_value());
  EXPECT_FALSE(fs::readFile(at("none.dat")).has_value());
  fs::copyFile(at("k.dat"), at("copy.dat"));  // the copy reads its source whole
  fs::setReadObserver(nullptr);
  EXPECT_TRUE(fs::readFile(at("k.dat")).has_value());
  // The observer reports the resolved path, so the expected one goes through resolve as well.
  const std::string k = fs::resolve(at("k.dat"));
  // One record is the direct read and one the source of the copy; the read after the observer was
  // removed adds none.
  EXPECT_EQ(seenBytes, (std::vector<SeenBytes>{{k, 0, 1, 300, true}, {k, 0, 1, 300, true}}));
}

}  // namespace

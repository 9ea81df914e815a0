/*
 * Checks the conversion between CP1251 bytes and UTF-8 in both directions. All 256 byte values are
 * compared with iconv and converted back, then fixed examples pin down known characters, NUL bytes
 * and text that has no CP1251 form. Strict conversion answers with an empty optional for such
 * text, while the lossy one puts a question mark.
 */
#include "platform/base/cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// The system's own converter serves as an independent reference for the table.
std::string referenceDecode(unsigned char b) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  char in[1] = {static_cast<char>(b)};
  char out[8] = {};
  char* ip = in;
  char* op = out;
  std::size_t il = 1, ol = sizeof out;
  const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  // No byte decodes to this text, so a refusal by iconv shows up as a mismatch in the caller.
  if (r == static_cast<std::size_t>(-1)) return "<none>";
  // iconv moves op past what it wrote, so the difference is the length, 3 bytes for the euro sign.
  return std::string(out, static_cast<std::size_t>(op - out));
}

TEST(Cp1251, EveryByteMatchesTheReferenceAndRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = base::cp1251ToUtf8(byte);
    // The one byte without a character in CP1251. It decodes to U+FFFD, which has no byte to go
    // back to, so the round trip ends here.
    if (b == 0x98) {
      EXPECT_EQ(utf8, "\xEF\xBF\xBD");
      EXPECT_FALSE(base::utf8ToCp1251(utf8).has_value());
      continue;
    }
    EXPECT_EQ(utf8, referenceDecode(static_cast<unsigned char>(b)));
    EXPECT_EQ(base::utf8ToCp1251(utf8), byte);
    EXPECT_EQ(base::cp1251Byte(base::cp1251CodePoint(static_cast<unsigned char>(b))), static_cast<unsigned char>(b));
  }
}

TEST(Cp1251, KnownCharacters) {
  struct Case {
    const char* utf8;
    std::string bytes;
  } cases[] = {
      {"шт", "\xF8\xF2"},
      {"Ё", "\xA8"},
      {"ё", "\xB8"},
      {"€", "\x88"},
      {"№", "\xB9"},
      {"А я", "\xC0\x20\xFF"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(base::utf8ToCp1251(c.utf8), c.bytes);
    EXPECT_EQ(base::cp1251ToUtf8(c.bytes), c.utf8);
  }
  EXPECT_EQ(static_cast<unsigned char>(base::utf8ToCp1251("шт")->at(0)), 248);
  EXPECT_EQ(static_cast<unsigned char>(base::utf8ToCp1251("шт")->at(1)), 242);
}

TEST(Cp1251, NulBytesAreKept) {
  // The length is given because the constructor would otherwise stop at the NUL and keep only "a".
  const std::string bytes("a\0b", 3);
  EXPECT_EQ(base::cp1251ToUtf8(bytes), bytes);
  EXPECT_EQ(base::utf8ToCp1251(bytes), bytes);
}

TEST(Cp1251, TextWithoutAFormIsRefused) {
  // Besides characters outside the table, the list has bytes that are not UTF-8, a sequence cut
  // off after its first byte, and U+FFFD itself.
  const char* refused[] = {"漢", "Цена 漢", "ü", "\xF0\x9F\x98\x80", "\xFF\xFE", "abc\xD0", "\xEF\xBF\xBD"};
  for (const char* t : refused) {
    SCOPED_TRACE(t);
    EXPECT_FALSE(base::utf8ToCp1251(t).has_value());
    EXPECT_FALSE(base::encodableCp1251(t));
  }
  EXPECT_TRUE(base::encodableCp1251("Цена € 5"));
  // One question mark for each character, not for each of its three UTF-8 bytes.
  EXPECT_EQ(base::utf8ToCp1251Lossy("A漢Я"), "A?\xDF");
}

}  // namespace

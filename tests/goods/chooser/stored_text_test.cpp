// The goods lists' binary keys and capitals made from stored Windows-1251 bytes answer what
// base answers for the decoded text, for every byte and for texts of any bytes.
#include "goods/stored_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/base/cp1251.h"
#include "platform/base/text.h"

namespace {

// Each byte string is decoded to text, and the byte functions must agree with the base functions
// run on that text. The final bytesOf check needs decoding to lose nothing, even for 0x98, which
// Windows-1251 leaves unassigned.
TEST(StoredText, KeysAndCapitalsOfBytesAreThoseOfTheirText) {
  // The literals are split after \x98 because a following b would be read as another hex digit.
  // The explicit length 3 keeps the zero byte, which would otherwise end the string.
  std::vector<std::string> texts = {"", "Чай зелёный", "ЁЛКА ёлка", "a  b", " lead", "\x98", "a\x98" "b",
                                    std::string("a\0b", 3), "\xFF\x80\xB9\xAB"};
  for (int b = 0; b < 256; ++b) texts.emplace_back(1, static_cast<char>(b));
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 rng(17);
  for (int k = 0; k < 2000; ++k) {
    std::string t(rng() % 70, ' ');
    for (char& c : t) c = static_cast<char>(rng() % 256);
    texts.push_back(t);
  }
  for (const std::string& bytes : texts) {
    const std::string text = base::cp1251ToUtf8(bytes);
    // Starting from a filled string proves that the key is appended and does not replace what is
    // there.
    std::string bin = "prefix";
    goods::appendBinaryKeyOfBytes(bin, bytes);
    ASSERT_EQ(bin, "prefix" + base::binaryKey(text)) << text;
    std::string upper;
    goods::upperBytes(bytes, upper);
    ASSERT_EQ(base::cp1251ToUtf8(upper), base::ucase(text)) << text;
    std::string back;
    ASSERT_TRUE(goods::bytesOf(text, back)) << text;
    ASSERT_EQ(back, bytes);
  }
  std::string out;
  EXPECT_FALSE(goods::bytesOf("漢字", out));    // no Windows-1251 byte
  EXPECT_FALSE(goods::bytesOf("a\xFF" "b", out));  // no valid UTF-8
}

TEST(StoredText, TrimmedFieldIsTheTrimmedTextOfTheField) {
  struct Case {
    std::string field;
    std::string want;
  };
  // Zero bytes go from the end but stop the trimming at the front: three zeros give an empty text,
  // while blank, zero, a keeps its zero.
  const Case cases[] = {
      {"Чай      ", "Чай"},
      {"  Чай  зелёный  ", "Чай  зелёный"},
      {std::string("Чай \0 \0", 7), "Чай"},
      {std::string(" \0a  ", 5), std::string("\0a", 2)},
      {"      ", ""},
      {std::string("\0\0\0", 3), ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::string bytes = *base::utf8ToCp1251(c.field);
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_EQ(base::cp1251ToUtf8(goods::trimmedField(p, bytes.size())), c.want) << c.field;
  }
}

}  // namespace

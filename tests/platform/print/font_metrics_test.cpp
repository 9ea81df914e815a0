/*
 * Checks how font names map to the Liberation families and how text is measured in twips,
 * twentieths of a point. A requested size is first rounded to whole pixels of the device, and
 * widths and heights follow from that effective size. That is why the coarse screen grid and the
 * fine printer grid give different results for the same font. The last tests point the metrics at
 * a folder with no fonts or with damaged ones, where an approximation must still give usable
 * sizes.
 */
#include "platform/print/font_metrics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/text.h"

namespace {

using print::Family;
using print::StandardMetrics;

ui::Font font(std::string name, double size, bool bold = false) {
  ui::Font f;
  f.name = std::move(name);
  f.size = size;
  f.bold = bold;
  return f;
}

TEST(FontNames, MapToTheLiberationFamilies) {
  struct Case {
    const char* name;
    Family family;
  } cases[] = {
      {"MS Sans Serif", Family::Sans},      {"Arial", Family::Sans},
      {"arial cyr", Family::Sans},          {"Courier New", Family::Mono},
      {"COURIER NEW CYR", Family::Mono},    {" Courier New Cyr ", Family::Mono},
      {"Times New Roman", Family::Serif},   {"Times New Roman Cyr", Family::Serif},
      {"Wingdings", Family::Sans},          {"", Family::Sans},
  };
  // Letter case and blanks around the name do not matter, and an unknown or empty name falls back
  // to Sans.
  for (const auto& c : cases) EXPECT_EQ(print::familyOf(c.name), c.family) << c.name;
  EXPECT_EQ(print::familyName(Family::Mono), "Liberation Mono");
  // Each family has a workstation name that maps back to it.
  for (const Family f : print::kFamilies) EXPECT_EQ(print::familyOf(print::workstationName(f)), f);
  EXPECT_EQ(print::workstationName(Family::Serif), "Times New Roman");
  EXPECT_EQ(print::fontFileName(Family::Serif, true, false), "LiberationSerif-Bold.ttf");
  EXPECT_EQ(print::fontFileName(Family::Sans, false, false), "LiberationSans-Regular.ttf");
}

TEST(StandardMetrics, EffectiveSizeIsWholePixelsAt96Dpi) {
  // At 96 dpi a pixel is 0.75 points, and the size goes to the nearest whole pixel: 10 points are
  // 13.33 pixels, so 13, which is 9.75 points. Less than one pixel, zero and negative sizes become
  // one pixel, 0.75 points.
  struct Case {
    double requested, effective;
  } cases[] = {
      {8, 8.25}, {8.25, 8.25}, {9, 9}, {10, 9.75}, {12, 12}, {14, 14.25},
      {11.25, 11.25}, {11.35, 11.25}, {11.65, 12}, {0.1, 0.75}, {0, 0.75}, {-3, 0.75},
  };
  const auto& m = StandardMetrics::screen();
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(m.effectiveSize(font("Courier New Cyr", c.requested)), c.effective)
        << c.requested;
  }
  // The "larger" loop of the previews: from 11.25 the first size that changes.
  double s = 11.25 + 0.10;
  while (m.effectiveSize(font("Courier New Cyr", s)) == 11.25) s += 0.05;
  // 11.25 points are 15 pixels, and 16 is reached from 15.5 pixels, or 11.625 points. In steps of
  // 0.05 from 11.35 the first size past that is 11.65.
  EXPECT_NEAR(s, 11.65, 1e-9);
  EXPECT_DOUBLE_EQ(m.effectiveSize(font("Courier New Cyr", s)), 12);
  // A printer's grid is much finer.
  EXPECT_DOUBLE_EQ(StandardMetrics::printer().effectiveSize(font("Arial Cyr", 10.01)), 10);
}

TEST(StandardMetrics, MonoHasOneWidthForEveryCharacter) {
  const auto& m = StandardMetrics::printer();
  const ui::Font f = font("Courier New Cyr", 10);
  ASSERT_TRUE(m.hasFontFile(f));
  std::string chars;
  for (char c = ' '; c <= '~'; ++c) chars += c;
  chars += "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя№—";
  const ui::Twips one = m.textWidth(f, "0");
  // That is 6 points at 20 twips each.
  EXPECT_EQ(one, 120);  // 0.6 em of 10 points
  // The loop goes by code point, since a Cyrillic letter takes two bytes in UTF-8 and a single
  // byte of it could not be measured.
  for (char32_t c : base::toU32(chars)) {
    const std::string s = base::fromU32(std::u32string(1, c));
    EXPECT_EQ(m.textWidth(f, s), one) << s;
  }
  // 26 characters of 10 points are about 3120 twips; bold keeps the pitch.
  EXPECT_NEAR(m.textWidth(f, std::string(26, 'x')), 3120, 1);
  // The Cyrillic string is 52 bytes long but has to count as 26 characters.
  EXPECT_EQ(m.textWidth(f, std::string(26, 'x')), m.textWidth(font("Courier New", 10, true), [] { std::string s; for (int i = 0; i < 26; ++i) s += "Ж"; return s; }()));
}

TEST(StandardMetrics, SansIsProportionalAndMeasuresCyrillic) {
  const auto& m = StandardMetrics::screen();
  const ui::Font f = font("Arial Cyr", 12);
  ASSERT_TRUE(m.hasFontFile(f));
  EXPECT_GT(m.textWidth(f, "W"), 2 * m.textWidth(f, "i"));
  EXPECT_GT(m.textWidth(f, "Ш"), m.textWidth(f, "г"));
  EXPECT_GT(m.textWidth(font("Arial Cyr", 12, true), "Привет"), m.textWidth(f, "Привет"));
  EXPECT_GT(m.textWidth(f, "Привет"), 0);
  // Widths add up (within rounding) and scale with the size.
  const ui::Twips a = m.textWidth(f, "Цена"), b = m.textWidth(f, " 125 руб.");
  EXPECT_NEAR(m.textWidth(f, "Цена 125 руб."), a + b, 1);
  // 12 and 24 points are exactly 16 and 32 pixels, so the width can double. With 10 and 20 points
  // the grid would give 13 and 27 pixels, which is not twice as much.
  EXPECT_NEAR(m.textWidth(font("Arial Cyr", 24), "Цена"), 2 * a, 1);
  // The widest line of a text with line breaks.
  EXPECT_EQ(m.textWidth(f, "ab\r\nWWWW\nc"), m.textWidth(f, "WWWW"));
  EXPECT_EQ(m.textWidth(f, ""), 0);
}

TEST(StandardMetrics, HeightsFollowTheEffectiveSize) {
  const auto& printer = StandardMetrics::printer();
  EXPECT_NEAR(printer.textHeight(font("Courier New Cyr", 10)), 227, 1);  // 1.133 em
  const auto& screen = StandardMetrics::screen();
  // 10 points on the screen are 9.75: the line is lower than on paper.
  EXPECT_LT(screen.textHeight(font("Courier New Cyr", 10)),
            printer.textHeight(font("Courier New Cyr", 10)));
  // Both sizes are 11 pixels on the screen, hence the same height.
  EXPECT_EQ(screen.textHeight(font("Arial", 8)), screen.textHeight(font("Arial", 8.25)));
  EXPECT_GT(screen.ascent(font("Arial", 12)), 0);
  // The ascent runs from the top of the line to the baseline, so room for descenders has to remain
  // below it.
  EXPECT_LT(screen.ascent(font("Arial", 12)), screen.textHeight(font("Arial", 12)));
}

// Makes an empty folder to be passed as the font folder. The test name is part of the folder name,
// which keeps the tests of this fixture out of each other's files.
class MissingFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vantorel-fonts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(MissingFonts, FallBackToAFixedApproximation) {
  StandardMetrics m(96, dir_.string());
  const ui::Font mono = font("Courier New Cyr", 9), sans = font("Arial", 9);
  EXPECT_FALSE(m.hasFontFile(mono));
  // Without a font file the fixed pitch still has to hold, and by characters rather than bytes.
  EXPECT_EQ(m.textWidth(mono, "ШШШШ"), 4 * m.textWidth(mono, "i"));
  EXPECT_GT(m.textWidth(sans, "Текст"), 0);
  EXPECT_GT(m.textHeight(sans), 0);
  // 9 points are exactly 12 pixels, and the rounding needs no font file.
  EXPECT_DOUBLE_EQ(m.effectiveSize(sans), 9);
}

TEST_F(MissingFonts, DamagedFilesAreNotRead) {
  // A truncated copy of a real font, and a file of garbage claiming many tables.
  const auto real = std::filesystem::path(print::kDefaultFontDir) / "LiberationMono-Regular.ttf";
  std::ifstream in(real, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A font that is not installed leaves bytes empty, and the 600-byte write below would then read
  // past its end.
  ASSERT_GT(bytes.size(), 2000u);
  std::ofstream(dir_ / "LiberationMono-Regular.ttf", std::ios::binary).write(bytes.data(), 600);
  // The table count of a TrueType header is two bytes, here 65535, while the file ends after 64
  // bytes.
  std::string garbage(64, '\xff');
  std::ofstream(dir_ / "LiberationSans-Regular.ttf", std::ios::binary) << garbage;
  StandardMetrics m(96, dir_.string());
  EXPECT_FALSE(m.hasFontFile(font("Courier New", 10)));
  EXPECT_FALSE(m.hasFontFile(font("Arial", 10)));
  // A file that is present but unusable leads to the same kind of approximation as a missing one.
  EXPECT_GT(m.textWidth(font("Courier New", 10), "abc"), 0);
  EXPECT_GT(m.textWidth(font("Arial", 10), "abc"), 0);
}

}  // namespace

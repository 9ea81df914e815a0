/*
 * Checks printing through Qt at three levels: font lookup, drawing into an in-memory image, and
 * whole documents written as PDF files. Canvas positions go in as twips and land in the image at
 * 15 twips to a pixel, so those tests divide by 15 before looking at columns. The PDF tests share
 * a fixture that gives each test its own temporary folder and an opener that records paths instead
 * of starting a viewer. Printed text becomes a file in the Print subfolder at endDoc, or is
 * dropped by killDoc, so the name and opener are set before endDoc.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/print/qt/image_canvas.h"
#include "platform/print/qt/qt_painting.h"
#include "platform/print/qt/qt_printer.h"

namespace {

namespace stdfs = std::filesystem;

ui::Font font(std::string name, double size, bool underline = false) {
  ui::Font f;
  f.name = std::move(name);
  f.size = size;
  f.underline = underline;
  return f;
}

TEST(QtFonts, SystemNamesResolveToTheLiberationFamilies) {
  struct Case {
    const char* name;
    const char* family;
    bool fixed;
  } cases[] = {
      {"Courier New Cyr", "Liberation Mono", true},
      {"Courier New", "Liberation Mono", true},
      {"Arial Cyr", "Liberation Sans", false},
      {"MS Sans Serif", "Liberation Sans", false},
      {"Times New Roman Cyr", "Liberation Serif", false},
  };
  for (const auto& c : cases) {
    // QFontInfo describes the font Qt really matched, so this also fails when the Liberation fonts
    // are not installed.
    const QFontInfo info(print::toQFontPoints(font(c.name, 10)));
    EXPECT_EQ(info.family().toStdString(), c.family) << c.name;
    EXPECT_EQ(info.fixedPitch(), c.fixed) << c.name;
  }
  // Sizes are the effective ones.
  EXPECT_DOUBLE_EQ(print::toQFontPoints(font("Arial", 10)).pointSizeF(), 9.75);
  // The printer metrics use the full 10 points: 200 pixels is 20 a point, where 9.75 points would
  // give 195.
  EXPECT_EQ(print::toQFont(font("Arial", 10), print::StandardMetrics::printer()).pixelSize(), 200);
}

// Columns of `img` in rows [top, bottom) that hold ink (anti-aliased edges included).
std::vector<bool> darkColumns(const QImage& img, int top, int bottom) {
  std::vector<bool> dark(static_cast<std::size_t>(img.width()), false);
  // Rows are clamped to the image, so a range that reaches outside it never asks for a missing
  // pixel.
  for (int y = std::max(0, top); y < std::min(bottom, img.height()); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      // Grey runs from 0 (black) to 255 (white); a fringe of 200 or lighter still counts as blank.
      if (qGray(img.pixel(x, y)) < 200) dark[static_cast<std::size_t>(x)] = true;
    }
  }
  return dark;
}

TEST(ImageCanvas, DrawsTextWhereTheMetricsSay) {
  print::ImageCanvas c(6000, 600);
  c.setFont(font("Arial Cyr", 12));
  c.setCurrentX(300);
  const std::string text = "Цена WWWiii";
  const ui::Twips w = c.textWidth(text);
  c.print(text);
  const auto dark = darkColumns(c.image(), 0, c.image().height());
  int first = -1, last = -1;
  for (int x = 0; x < static_cast<int>(dark.size()); ++x) {
    if (!dark[static_cast<std::size_t>(x)]) continue;
    if (first < 0) first = x;
    last = x;
  }
  ASSERT_GE(first, 0);
  // 300 twips is pixel 20; the tolerance leaves room for the blank edge a glyph may have beside
  // its ink.
  EXPECT_NEAR(first, 300 / 15, 2);
  EXPECT_NEAR(last, (300 + w) / 15, 3);
}

TEST(ImageCanvas, UnderlineSpansTrailingBlanks) {
  // The run without underline shows that ink found among the blanks comes from the underline and
  // not from the letters.
  for (bool underline : {false, true}) {
    print::ImageCanvas c(6000, 600);
    c.setFont(font("Courier New Cyr", 10, underline));
    const ui::Twips word = c.textWidth("ПРИХОД");
    const ui::Twips all = c.textWidth("ПРИХОД          ");
    c.print("ПРИХОД          ");
    const auto dark = darkColumns(c.image(), 0, c.image().height());
    int inBlanks = 0;
    // 150 twips, or 10 pixels, are left out at both ends, so neither the last letter nor the end
    // of the line affects the count.
    for (int x = (word + 150) / 15; x < (all - 150) / 15; ++x) inBlanks += dark[static_cast<std::size_t>(x)];
    if (underline) {
      // The right side is the number of columns scanned less two, which allows for rounding in the
      // divisions by 15.
      EXPECT_GT(inBlanks, (all - word - 300) / 15 - 2);
    } else {
      EXPECT_EQ(inBlanks, 0);
    }
  }
}

TEST(ImageCanvas, ClearBoxesAndResize) {
  print::ImageCanvas c(1500, 1500);
  EXPECT_EQ(c.image().width(), 100);
  c.setForeColor(0x0000FF);  // red
  // The box covers pixels 10 to 50 both ways, so pixel (20, 20) tests its filling and not its
  // outline.
  c.box(150, 150, 750, 750, true);
  EXPECT_EQ(c.image().pixel(20, 20), qRgb(255, 0, 0));
  c.resize(3000, 750);
  EXPECT_EQ(c.image().width(), 200);
  EXPECT_EQ(c.image().pixel(20, 20), qRgb(255, 0, 0));
  // Column 150 exists only since the resize from 100 to 200 pixels: old drawing is kept and the
  // added part is white.
  EXPECT_EQ(c.image().pixel(150, 20), qRgb(255, 255, 255));
  c.setBackColor(0x00FF00);
  c.clear();
  EXPECT_EQ(c.image().pixel(20, 20), qRgb(0, 255, 0));
  EXPECT_EQ(c.currentX(), 0);
}

class PdfPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time in separate folders.
    dir_ = stdfs::temp_directory_path() /
           ("vantorel-print-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(dir_);
    stdfs::create_directories(dir_);
    printer_.setProgramFolder(dir_.string());
    printer_.setOpener([this](const std::string& path) { opened_.push_back(path); });
  }
  void TearDown() override { stdfs::remove_all(dir_); }

  std::vector<std::string> files() const {
    std::vector<std::string> out;
    if (!stdfs::exists(dir_ / "Print")) return out;
    for (const auto& e : stdfs::directory_iterator(dir_ / "Print")) out.push_back(e.path().filename());
    // Directory order is unspecified, so the names are sorted to make comparisons stable.
    std::sort(out.begin(), out.end());
    return out;
  }

  stdfs::path dir_;
  print::QtPrinter printer_{print::QtPrinter::Destination::Pdf};
  std::vector<std::string> opened_;
};

TEST_F(PdfPrinter, EachDocumentGetsItsOwnFileAndIsOpened) {
  ASSERT_TRUE(printer_.toPdf());
  EXPECT_GT(printer_.pageHeight(), printer_.pageWidth());
  for (int i = 0; i < 2; ++i) {
    printer_.setDocumentName("Счет/фактура");
    printer_.print("Итого");
    printer_.endDoc();
  }
  // The slash cannot stand in a file name and becomes an underscore. The second file sorts first
  // because a blank comes before a dot.
  EXPECT_EQ(files(), (std::vector<std::string>{"Счет_фактура (2).pdf", "Счет_фактура.pdf"}));
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[1], printer_.lastPdf());
  EXPECT_EQ(stdfs::path(opened_[0]).filename(), "Счет_фактура.pdf");
}

TEST_F(PdfPrinter, AnAbandonedDocumentLeavesNothing) {
  printer_.print("половина");
  printer_.killDoc();
  printer_.endDoc();  // nothing under way any more: nothing is written
  EXPECT_TRUE(files().empty());
  EXPECT_TRUE(opened_.empty());
}

TEST_F(PdfPrinter, AFolderThatCannotBeWrittenIsAPrinterError) {
  // A plain file takes the name of the output folder, so the folder cannot be created.
  std::ofstream(dir_ / "Print") << "not a folder";
  printer_.print("текст");
  EXPECT_THROW(printer_.endDoc(), print::PrinterError);
  // A failed endDoc still ends the document, so the printer is not left in the middle of one.
  EXPECT_FALSE(printer_.inDocument());
  EXPECT_TRUE(opened_.empty());

  // This printer was given no program folder, and it fails at the first print already.
  print::QtPrinter nowhere(print::QtPrinter::Destination::Pdf);
  EXPECT_THROW(nowhere.print("текст"), print::PrinterError);
}

TEST_F(PdfPrinter, ADocumentWithoutANameIsNamedAfterItsHeading) {
  // A line with a number sign is preferred to earlier lines, and a date line under it is joined
  // on. Otherwise the first line that is not blank serves, with its runs of blanks reduced to one;
  // blank output gets a fixed name.
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string file;
  } cases[] = {
      {"kind and number, the date under it",
       {"ООО \"Ромашка\"", "", "         НАКЛАДНАЯ № 15         ", "        от 13-12-2026", "  № Товар   Кол-во"},
       "НАКЛАДНАЯ № 15 от 13-12-2026.pdf"},
      {"one line with the date", {"СЧЕТ-ФАКТУРА № 7/2 от 01-12-2026", "Продавец"}, "СЧЕТ-ФАКТУРА № 7_2 от 01-12-2026.pdf"},
      {"no number: the first line", {"", "   Остатки   товаров  ", "на складе"}, "Остатки товаров.pdf"},
      {"nothing printed but blanks", {"   "}, "Vantorel.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A file left by the previous case would add a second entry to the list.
    stdfs::remove_all(dir_ / "Print");
    printer_.setDocumentName("");
    for (const std::string& l : c.lines) printer_.print(l);
    printer_.endDoc();
    EXPECT_EQ(files(), std::vector<std::string>{c.file});
  }
  // A name given by the program wins over the heading.
  stdfs::remove_all(dir_ / "Print");
  printer_.setDocumentName("Баланс");
  printer_.print("НАКЛАДНАЯ № 15");
  printer_.endDoc();
  EXPECT_EQ(files(), std::vector<std::string>{"Баланс.pdf"});
}

TEST_F(PdfPrinter, APdfNothingCouldOpenIsNamedToTheUser) {
  std::vector<std::string> told;
  printer_.setUnopenedNotice([&](const std::string& path) { told.push_back(path); });
  // Returning false means nothing took the file, which is what triggers the notice; the PDF itself
  // stays on disk.
  printer_.setOpener([](const std::string&) { return false; });
  printer_.print("ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР № 3");
  printer_.endDoc();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], printer_.lastPdf());
  EXPECT_EQ(stdfs::path(told[0]).filename(), "ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР № 3.pdf");
  EXPECT_TRUE(stdfs::exists(told[0]));
  EXPECT_NE(print::unopenedText(told[0]).find(told[0]), std::string::npos);
  // Opened: nothing to tell.
  printer_.setOpener([](const std::string&) { return true; });
  printer_.print("текст");
  printer_.endDoc();
  EXPECT_EQ(told.size(), 1u);
}

}  // namespace

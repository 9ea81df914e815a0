// Vessbo: the voucher lines into the named frames of the installed template.
#include "office/vessbo/vessbo.h"

#include <gtest/gtest.h>

#include "platform/automation/odt.h"
#include "platform/ui/headless/harness.h"
#include "tests/office/companion_fixture.h"

using office::TextDocument;
using office::test::Workstation;

namespace {

const std::vector<std::string> kEight = {"05 марта 2024 г.", "ООО Ромашка", "40702810900000000001", "ПАО Банк",
                                         "1500=50", "Одна тысяча пятьсот", "50", "Торговая выручка"};

// The frames of the voucher by the line each shows; the kopeck frames show theirs as
// the third word of "(прописью) руб. ХХ коп.".
const std::vector<std::pair<std::string, int>> kFrames = {
    {"Text Box 57", 1}, {"Text Box 63", 1}, {"Text Box 66", 1},                                         // date
    {"Text Box 58", 2}, {"Text Box 80", 2}, {"Text Box 65", 2}, {"Text Box 84", 2}, {"Text Box 73", 2},  // firm
    {"Text Box 74", 2},
    {"Text Box 59", 3}, {"Text Box 64", 3}, {"Text Box 76", 3},  // account
    {"Text Box 81", 4}, {"Text Box 83", 4}, {"Text Box 86", 4},  // bank
    {"Text Box 61", 5}, {"Text Box 67", 5}, {"Text Box 75", 5},  // amount
    {"Text Box 62", 6}, {"Text Box 71", 6},                      // in words
    {"Text Box 78", 7}, {"Text Box 79", 7},                      // kopecks
    {"Text Box 82", 8}, {"Text Box 85", 8}, {"Text Box 87", 8},  // basis
};

// Adds no blank before "коп.", so the caller passes it with the word: "50 " gives "(прописью) руб.
// 50 коп.".
std::string kopecks(const std::string& word) { return "(прописью) руб. " + word + "коп."; }

// What a frame shows after a run with `lines`.
std::string expected(const TextDocument& templ, const std::string& frame, int line,
                     const std::vector<std::string>& lines) {
  if (static_cast<std::size_t>(line) > lines.size()) return templ.frameText(frame);
  // A line that is present but empty is a value like any other and empties its frame, which is not
  // the same as a missing line.
  const std::string& v = lines[static_cast<std::size_t>(line - 1)];
  if (line == 7) return kopecks(v + " ");
  return v;
}

}  // namespace

TEST(Vessbo, LinesGoIntoTheirFramesOfTheInstalledTemplate) {
  // Takes the lines by value, so kEight stays as it is for the other cases. The index starts at 0:
  // 6 is the kopecks line, 1 the firm.
  auto with = [](std::vector<std::string> lines, std::size_t i, std::string v) {
    lines[i] = std::move(v);
    return lines;
  };
  std::vector<std::string> ten = kEight;
  ten.push_back("девятая");
  ten.push_back("десятая");
  struct Case {
    const char* what;
    std::vector<std::string> lines;
  } cases[] = {
      {"eight lines", kEight},
      {"empty kopecks", with(kEight, 6, "")},
      {"empty firm", with(kEight, 1, "")},
      {"six lines", {kEight.begin(), kEight.begin() + 6}},
      {"ten lines", ten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workstation w;
    const std::string templ = w.installed("Vessbo.odt");
    const std::string bytes = office::test::readBytes(templ);
    w.sod(c.lines);
    {
      ui::test::Harness h;
      office::vessbo(w.run({templ}));
    }
    ASSERT_EQ(w.opened, std::vector<std::string>{w.app + "/Temp.odt"});
    TextDocument out = TextDocument::open(w.opened[0]);
    // Supplies the placeholder texts that expected() returns for missing lines. Opening it after
    // the run is sound because the byte comparison below shows the template unchanged.
    TextDocument original = TextDocument::open(templ);
    for (const auto& [frame, line] : kFrames) EXPECT_EQ(out.frameText(frame), expected(original, frame, line, c.lines)) << frame;
    EXPECT_EQ(office::test::readBytes(templ), bytes);
  }
}

TEST(Vessbo, KopeckFramesAndPlaceholdersAsTheUserSeesThem) {
  // The same facts spelt out: the blank after the kopecks, and the placeholders that
  // stay when Sod.txt is short.
  Workstation w;
  const std::string templ = w.installed("Vessbo.odt");
  std::vector<std::string> six(kEight.begin(), kEight.begin() + 6);
  w.sod(six);
  {
    ui::test::Harness h;
    office::vessbo(w.run({templ}));
  }
  ASSERT_EQ(w.opened.size(), 1u);
  TextDocument out = TextDocument::open(w.opened[0]);
  // The text is written out here and not built with kopecks(), so a mistake in that helper cannot
  // hide one in the program.
  EXPECT_EQ(out.frameText("Text Box 78"), "(прописью) руб. ХХ коп.");
  EXPECT_EQ(out.frameText("Text Box 82"), "Основание");
  EXPECT_EQ(out.frameText("Text Box 61"), "1500=50");

  // A new workstation, so the full voucher does not meet the Temp.odt of the short one.
  Workstation w2;
  const std::string templ2 = w2.installed("Vessbo.odt");
  w2.sod(kEight);
  {
    ui::test::Harness h;
    office::vessbo(w2.run({templ2}));
  }
  ASSERT_EQ(w2.opened.size(), 1u);
  EXPECT_EQ(TextDocument::open(w2.opened[0]).frameText("Text Box 79"), "(прописью) руб. 50 коп.");
}

TEST(Vessbo, FrameMissingFromTheTemplateDropsItsValueAndIsNamed) {
  Workstation w;
  const std::string templ = w.app + "/Vessbo.odt";
  // Renames one frame in a copy of the installed template, which keeps the frame and its text but
  // takes away the name that Vessbo looks for.
  office::test::editPackage(office::test::installedTemplate("Vessbo.odt"), templ, "content.xml",
                            "draw:name=\"Text Box 80\"", "draw:name=\"Рамка\"");
  // Makes sure that the rename took effect; otherwise the message box expected below would have no
  // cause.
  ASSERT_FALSE(TextDocument::open(templ).hasFrame("Text Box 80"));
  w.sod(kEight);
  {
    ui::test::Harness h;
    // A missing frame is reported by name but does not end the run: Temp.odt is still written and
    // opened with the other frames filled.
    h.onMsgBox(ui::test::textIs("В шаблоне " + templ + " нет полей \"Text Box 80\": их значения в документ не вставлены.") &&
                   ui::test::titleIs("Печать"),
               ui::MsgResult::Ok);
    office::vessbo(w.run({templ}));
  }
  ASSERT_EQ(w.opened, std::vector<std::string>{w.app + "/Temp.odt"});
  TextDocument out = TextDocument::open(w.opened[0]);
  EXPECT_EQ(out.frameText("Text Box 61"), "1500=50");
  EXPECT_EQ(out.frameText("Рамка"), "Организация");  // the renamed frame is not filled either
  EXPECT_EQ(out.frameText("Text Box 62"), "Одна тысяча пятьсот");
}

// Dorvix8: the lines of Sod.txt into the template's markers, a copy saved and opened.
#include "office/dorvix8/dorvix8.h"

#include <gtest/gtest.h>

#include "platform/automation/odt.h"
#include "platform/ui/headless/harness.h"
#include "tests/office/companion_fixture.h"

using office::test::Workstation;
using ui::test::textHas;
using ui::test::textIs;
using ui::test::titleIs;

namespace {

// Three markers; the third is split over three formatting spans, as editing leaves it.
const std::string kThreeMarkers =
    "<text:p text:style-name=\"P1\">A&lt;Z&gt;</text:p>"
    "<text:p text:style-name=\"P2\">&lt;Z&gt;B</text:p>"
    "<text:p text:style-name=\"P3\">C <text:span text:style-name=\"T1\">&lt;</text:span>"
    "<text:span text:style-name=\"T2\">Z</text:span>&gt; D</text:p>";

}  // namespace

// Markers take the lines of Sod.txt in document order, one line each. Surplus lines are dropped,
// and markers left without a line stay as <Z>. A backtick starts a new paragraph: a`b in the first
// marker gives "Aa" and "b". Inserted text is not searched again, so a line that itself reads <Z>
// stays put and the next line goes to the second marker.
TEST(Dorvix8, LinesFillTheMarkersInOrder) {
  struct Case {
    std::string sod;  // the bytes of Sod.txt
    std::vector<std::string> paragraphs;
  } cases[] = {
      {"a\r\nb\r\n", {"Aa", "bB", "C <Z> D"}},
      {"a\r\nb\r\nc\r\n", {"Aa", "bB", "C c D"}},
      {"a\r\nb\r\nc\r\nd\r\n", {"Aa", "bB", "C c D"}},
      {"a\r\nb\r\n\r\n", {"Aa", "bB", "C  D"}},  // the empty last line removes its marker
      {"a`b\r\ny\r\nz\r\n", {"Aa", "b", "yB", "C z D"}},
      {"<Z>\r\ny\r\nz\r\n", {"A<Z>", "yB", "C z D"}},
      {"  x  \r\n&<>\r\n\xF8\xF2\r\n", {"A  x  ", "&<>B", "C шт D"}},
      {"", {"A<Z>", "<Z>B", "C <Z> D"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sod);
    Workstation w;
    const std::string templ = w.app + "/Nakladn8.odt";
    office::test::writeOdt(templ, kThreeMarkers);
    const std::string bytes = office::test::readBytes(templ);
    // Written as raw bytes, not through w.sod, because the cases need an empty file and
    // Windows-1251 codes given directly.
    office::test::writeBytes(w.app + "/Sod.txt", c.sod);
    {
      ui::test::Harness h;
      office::dorvix8(w.run({templ}));
    }
    // The fatal form is needed, as opened[0] is read next. Even an empty Sod.txt yields a document
    // that is opened.
    ASSERT_EQ(w.opened, std::vector<std::string>{w.app + "/Temp.odt"});
    pugi::xml_document xml;
    ASSERT_TRUE(office::test::loadContent(w.opened[0], xml));
    // paragraphs() turns text:s elements back into blanks, so the outer blanks of "  x  " compare
    // equal however the document stores them.
    EXPECT_EQ(office::test::paragraphs(xml.document_element()), c.paragraphs);
    EXPECT_EQ(office::test::readBytes(templ), bytes);
  }
}

// In the second case only the lock file exists, without any Temp.odt, so the lock alone is enough
// to move the output on to Temp1.odt.
TEST(Dorvix8, OutputAvoidsLockedNamesAndTheTemplateItself) {
  struct Case {
    const char* lock;      // a lock file of the office suite in the program folder
    const char* template_; // the template's name in the program folder
    const char* output;
  } cases[] = {
      {"", "ScetFak.odt", "Temp.odt"},
      {".~lock.Temp.odt#", "ScetFak.odt", "Temp1.odt"},
      {"", "Temp.odt", "Temp1.odt"},  // filling a filled copy again leaves that copy as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    Workstation w;
    const std::string templ = w.app + "/" + c.template_;
    office::test::writeOdt(templ, kThreeMarkers);
    const std::string bytes = office::test::readBytes(templ);
    // An empty name means the case has no lock file.
    if (*c.lock) office::test::writeBytes(w.app + "/" + c.lock, "lock");
    w.sod({"1", "2", "3"});
    {
      ui::test::Harness h;
      office::dorvix8(w.run({templ}));
    }
    EXPECT_EQ(w.opened, std::vector<std::string>{w.app + "/" + c.output});
    EXPECT_EQ(office::test::readBytes(templ), bytes);
  }
}

// Covers the three stages at which a run can fail: reading the template, saving the copy and
// opening it. The error box must name the file concerned, which is the template in the first case
// and the output in the other two.
TEST(Dorvix8, RunThatProducesNoDocumentSaysWhy) {
  struct Case {
    const char* what;
    std::function<std::string(Workstation&)> setUp;  // returns the template path
    std::string messagePart;                          // the file the message names
    bool opened;                                      // the opener was tried
  } cases[] = {
      {"a text file named .odt",
       [](Workstation& w) {
         office::test::writeBytes(w.app + "/ScetFak.odt", "это не документ\r\n");
         return w.app + "/ScetFak.odt";
       },
       "ScetFak.odt", false},
      {"a folder where the output goes",
       [](Workstation& w) {
         // The inner folder x makes Temp.odt non-empty, so a plain remove cannot clear it out of
         // the way.
         std::filesystem::create_directories(w.app + "/Temp.odt/x");
         office::test::writeOdt(w.app + "/ScetFak.odt", kThreeMarkers);
         return w.app + "/ScetFak.odt";
       },
       "Temp.odt", false},
      {"nothing to open the document with",
       [](Workstation& w) {
         // The opener records the path before it answers false, so the attempt still shows up in
         // w.opened.
         w.openerWorks = false;
         office::test::writeOdt(w.app + "/ScetFak.odt", kThreeMarkers);
         return w.app + "/ScetFak.odt";
       },
       "Temp.odt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workstation w;
    w.sod({"1", "2", "3"});
    const std::string templ = c.setUp(w);
    // Read before the run, so the comparison at the end shows that a failed run leaves the
    // template as it was, even when that is only a text file.
    const std::string bytes = office::test::readBytes(templ);
    {
      ui::test::Harness h;
      h.onMsgBox(textHas(c.messagePart) && titleIs("Печать") && ui::test::iconIs(ui::Icon::Error), ui::MsgResult::Ok);
      office::dorvix8(w.run({templ}));
    }
    EXPECT_EQ(!w.opened.empty(), c.opened);
    EXPECT_EQ(office::test::readBytes(templ), bytes);
  }
}

TEST(Dorvix8, WriteProtectedProgramFolderIsReportedNotTakenForASave) {
  Workstation w;
  const std::string templ = w.app + "/ScetFak.odt";
  office::test::writeOdt(templ, kThreeMarkers);
  w.sod({"1", "2", "3"});
  // When the test runs as root the child switches to another user, who must still be able to read
  // the template and Sod.txt; only writing to the folder is to fail.
  chmod(templ.c_str(), 0644);
  chmod((w.app + "/Sod.txt").c_str(), 0644);
  // Done after the files are in place, since nothing can be created in the folder from here on.
  chmod(w.app.c_str(), 0555);
  // Expectations that fail in the child, and its changes to w, do not reach the parent's memory,
  // so the result travels as an exit code: 1 for a failed expectation, 2 for a document opened
  // although it was not saved, 3 for a folder that is still writable.
  int rc = office::test::asUnprivileged([&] {
    if (access(w.app.c_str(), W_OK) == 0) return 3;  // still writable: the case would test nothing
    {
      ui::test::Harness h;
      h.onMsgBox(textHas("Не удается сохранить документ " + w.app + "/Temp.odt") && titleIs("Печать"), ui::MsgResult::Ok);
      office::dorvix8(w.run({templ}));
    }
    if (!w.opened.empty()) return 2;
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  // Write permission is given back so that the files in the folder can be deleted afterwards.
  chmod(w.app.c_str(), 0755);
  EXPECT_EQ(rc, 0);
  EXPECT_FALSE(std::filesystem::exists(w.app + "/Temp.odt"));
}

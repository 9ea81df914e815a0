// The checks every Word companion makes before it works: the path argument, the
// template file and the exchange file of the program folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include "office/dorvix8/dorvix8.h"
#include "office/lumeva/lumeva.h"
#include "office/morvane/morvane.h"
#include "office/quillet/quillet.h"
#include "office/vessbo/vessbo.h"
#include "platform/ui/headless/harness.h"
#include "tests/office/companion_fixture.h"

using office::test::Workstation;
using ui::test::iconIs;
using ui::test::textIs;
using ui::test::titleIs;

namespace {

// One row for each companion lets a test run the same check over all of them. sodMessage is also a
// switch: for an empty string *p.sodMessage is the closing zero, so a test then expects no message
// box or skips the program.
struct Program {
  const char* name;
  void (*work)(const office::Run&);
  const char* sodMessage;  // "" when the program reads no exchange file
};

const Program kPrograms[] = {
    {"Dorvix8", office::dorvix8, "Не найден файл содержания "},
    {"Vessbo", office::vessbo, "Не найден файл содержания счет-фактуры "},
    {"Lumeva", office::lumeva, "Не найден файл содержания "},
    {"Quillet", office::quillet, ""},
    {"Morvane", office::morvane, ""},
};

ui::test::Match printBox(const std::string& text) {
  return textIs(text) && titleIs("Печать") && iconIs(ui::Icon::Error);
}

// A workstation where every program would do its whole work: a template with a table
// of one tag, one tag in Sod.txt, the database with its settings.
void prepare(Workstation& w) {
  // Each program finds what it needs here, so a message box in a test comes from the one thing
  // that test breaks afterwards. The tag is nine lines long and closed by an empty line, the shape
  // Lumeva reads.
  w.installed("Zennik1.odt");
  w.settings(0, 1);
  std::vector<std::string> tag(9, "x");
  tag.push_back("");
  w.sod(tag);
}

// Restores the current folder at the end of a scope.
struct CurrentFolder {
  // The old folder is stored before the body changes it. The current folder belongs to the whole
  // process, so without the destructor a failed ASSERT, which returns early, would leave later
  // tests in the wrong folder.
  explicit CurrentFolder(const std::string& to) : saved(std::filesystem::current_path()) { std::filesystem::current_path(to); }
  ~CurrentFolder() { std::filesystem::current_path(saved); }
  std::filesystem::path saved;
};

}  // namespace

TEST(CompanionFrame, PathChecksComeFirstAndEndTheRun) {
  Workstation w;
  prepare(w);
  const std::string good = w.app + "/Zennik1.odt";
  // A file that exists but has no bytes must give the same message as a missing one.
  office::test::writeBytes(w.app + "/empty.odt", "");
  // The message repeats the argument untrimmed. A path with one leading blank therefore gives two
  // blanks after "шаблона", one from the message and one from the path. Only an argument made
  // wholly of blanks counts as no name.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "Не указано имя файла шаблона!"},
      {{"   "}, "Не указано имя файла шаблона!"},
      {{"  ", ""}, "Не указано имя файла шаблона!"},
      {{w.app + "/nothing.odt"}, "Не найден файл шаблона " + w.app + "/nothing.odt"},
      {{w.app + "/empty.odt"}, "Не найден файл шаблона " + w.app + "/empty.odt"},
      {{good + "  "}, "Не найден файл шаблона " + good + "  "},
      {{" " + good}, "Не найден файл шаблона  " + good},
      {{"\"" + good + "\""}, "Не найден файл шаблона \"" + good + "\""},
      {{w.app}, "Не найден файл шаблона " + w.app},
  };
  for (const Program& p : kPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + " [" + office::pathArgument(c.args) + "]");
      // Taken before the run and compared after it, so a Temp.odt or any other new file left by a
      // refused run shows up.
      const auto before = office::test::listing(w.dir.path());
      {
        ui::test::Harness h;
        h.onMsgBox(printBox(c.message), ui::MsgResult::Ok);
        p.work(w.run(c.args));
      }
      EXPECT_TRUE(w.opened.empty());
      EXPECT_EQ(office::test::listing(w.dir.path()), before);
    }
  }
}

TEST(CompanionFrame, PathInSeveralArgumentsIsJoinedByOneBlank) {
  for (const Program& p : kPrograms) {
    // The template below is a bare paragraph with two placeholders. Lumeva needs a table and
    // Vessbo needs named frames, so neither could do its work on it.
    if (std::string(p.name) == "Vessbo" || std::string(p.name) == "Lumeva") continue;
    SCOPED_TRACE(p.name);
    Workstation w;
    w.sod({"первое", "второе"});
    std::filesystem::create_directories(w.dir / "My Templates");
    const std::string templ = w.dir / "My Templates/x.odt";
    office::test::writeOdt(templ, "<text:p>&lt;Z&gt; и &lt;Z&gt;</text:p>");
    const std::string bytes = office::test::readBytes(templ);
    {
      ui::test::Harness h;
      // The shell would split an unquoted path at its blank. "<dir>/My" and "Templates/x.odt" must
      // become "<dir>/My Templates/x.odt" again, or the template is not found.
      p.work(w.run({w.dir / "My", "Templates/x.odt"}));
    }
    ASSERT_EQ(w.opened.size(), 1u);
    if (std::string(p.name) == "Dorvix8") {
      // Dorvix8 fills a copy: the first <Z> takes the first line of Sod.txt and the second <Z> the
      // second.
      EXPECT_EQ(w.opened[0], w.app + "/Temp.odt");
      EXPECT_EQ(office::TextDocument::open(w.opened[0]).plainText(), "первое и второе");
    } else {
      EXPECT_EQ(w.opened[0], templ);  // the file itself, for editing
    }
    EXPECT_EQ(office::test::readBytes(templ), bytes);
  }
}

TEST(CompanionFrame, ExchangeFileIsTakenFromTheProgramFolderOnly) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    Workstation w;
    prepare(w);
    // Vessbo needs its own template with the frames; the others use the Zennik1.odt that prepare
    // installed.
    const std::string templ = std::string(p.name) == "Vessbo" ? w.installed("Vessbo.odt") : w.app + "/Zennik1.odt";
    const std::string bytes = office::test::readBytes(templ);
    // A Sod.txt in the current folder is no Sod.txt of the program folder.
    std::filesystem::create_directories(w.dir / "cwd");
    // Moved, not copied: the program folder must have no Sod.txt, while the current folder offers
    // one that a relative path would find.
    std::filesystem::rename(w.app + "/Sod.txt", w.dir / "cwd/Sod.txt");
    // Declared after w, so it is destroyed first and the process has left the workstation's folder
    // before w goes.
    CurrentFolder cwd(w.dir / "cwd");
    // Must follow the move, or the moved Sod.txt itself would count as a change.
    const auto before = office::test::listing(w.dir.path());
    {
      ui::test::Harness h;
      if (*p.sodMessage) h.onMsgBox(printBox(p.sodMessage + w.app + "/Sod.txt"), ui::MsgResult::Ok);
      p.work(w.run({templ}));
    }
    if (*p.sodMessage) {
      EXPECT_TRUE(w.opened.empty());
      EXPECT_EQ(office::test::listing(w.dir.path()), before);
    } else {
      EXPECT_EQ(w.opened, std::vector<std::string>{templ});
    }
    EXPECT_EQ(office::test::readBytes(templ), bytes);
  }
}

TEST(CompanionFrame, UnreadableExchangeFileGivesTheExchangeFileMessage) {
  // A Sod.txt that exists but cannot be read (a folder of that name).
  for (const Program& p : kPrograms) {
    if (!*p.sodMessage) continue;
    SCOPED_TRACE(p.name);
    Workstation w;
    prepare(w);
    const std::string templ = std::string(p.name) == "Vessbo" ? w.installed("Vessbo.odt") : w.app + "/Zennik1.odt";
    // The file has to go first, because a folder cannot be created under a name that a file holds.
    std::filesystem::remove(w.app + "/Sod.txt");
    std::filesystem::create_directories(w.app + "/Sod.txt");
    {
      ui::test::Harness h;
      h.onMsgBox(printBox(p.sodMessage + w.app + "/Sod.txt"), ui::MsgResult::Ok);
      p.work(w.run({templ}));
    }
    EXPECT_TRUE(w.opened.empty());
    EXPECT_FALSE(std::filesystem::exists(w.app + "/Temp.odt"));
  }
}

TEST(CompanionFrame, OpenersReportWhenNothingCanOpenTheFile) {
  for (auto work : {office::quillet, office::morvane}) {
    Workstation w;
    const std::string doc = w.installed("Zennik2.odt");
    // The opener now reports failure, yet w.opened still records the attempt, so the last check
    // shows that the file was tried exactly once.
    w.openerWorks = false;
    {
      ui::test::Harness h;
      h.onMsgBox(printBox("Не удается открыть документ " + doc + ": не найдена программа для его открытия."),
                 ui::MsgResult::Ok);
      work(w.run({doc}));
    }
    EXPECT_EQ(w.opened, std::vector<std::string>{doc});
  }
}

// The modal protocol: hide-not-close answers, implicit fresh reloads, a form that
// unloads itself in Load, Activate when a modal child closes, program end from a
// nested dialog, message boxes and their journal, and what a script may not leave.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "platform/ui/headless/harness.h"
#include "platform/ui/ui.h"

namespace {

// Handlers append here in the order they run. The vector outlives each test, so a test that reads
// it clears it first.
std::vector<std::string> g_log;

// A chooser answering in a Tag and hiding; its close box writes nothing.
class Chooser : public ui::Form {
 public:
  ui::ListBox List1{*this, "List1"};
  ui::Button cmdWyb{*this, "cmdWyb"};
  Chooser() : ui::Form("Chooser") {
    setCaption("Выбор");
    List1.move(100, 100, 3000, 1500);
    cmdWyb.move(100, 1800, 1200, 375);
    for (const char* t : {"Гвозди", "Шурупы"}) List1.addItem(t);
    Load = [] { g_log.push_back("Chooser.Load"); };
    Unload = [](bool&) { g_log.push_back("Chooser.Unload"); };
    Activate = [] { g_log.push_back("Chooser.Activate"); };
    // The answer sits in the button's tag because hide() keeps the form loaded: Hub can still read
    // it after showModal() returns.
    cmdWyb.Click = [this] {
      cmdWyb.tag = List1.text();
      hide();
    };
  }
};

// Owner of the chooser. It copies the answer into its own field before unloading the chooser,
// since the tag goes with the form.
class Hub : public ui::Form {
 public:
  ui::Button cmdChoose{*this, "cmdChoose"};
  ui::Button cmdNested{*this, "cmdNested"};
  std::string answer;
  Hub() : ui::Form("Hub") {
    cmdChoose.move(100, 100, 1200, 375);
    cmdNested.move(100, 600, 1200, 375);
    Activate = [] { g_log.push_back("Hub.Activate"); };
    Unload = [](bool&) { g_log.push_back("Hub.Unload"); };
    cmdChoose.Click = [this] {
      // Comes back both when the chooser hid itself and when its close box unloaded it; the next
      // two lines serve both cases.
      ui::form<Chooser>().showModal();
      answer = ui::form<Chooser>().cmdWyb.tag;  // after a close box: a fresh chooser, empty Tag
      // Drops the hidden chooser, or the fresh one that the read above has just loaded, so the
      // next click starts from a new form.
      ui::unload<Chooser>();
    };
  }
};

// Writes its defaults and unloads itself inside Load: showing it does nothing.
class SelfClosing : public ui::Form {
 public:
  SelfClosing() : ui::Form("SelfClosing") {
    Load = [this] {
      g_log.push_back("SelfClosing.Load");
      unload();
    };
    // An entry from here would show that the form was displayed after all; the test expects none.
    Activate = [] { g_log.push_back("SelfClosing.Activate"); };
  }
};

// Refuses its close box while it holds lines.
class Document : public ui::Form {
 public:
  ui::ListBox Lines{*this, "Lines"};
  Document() : ui::Form("Document") {
    // Refuses for the close box alone, so this handler does not hold back an unload made from
    // code. With an empty list the close box goes through.
    QueryUnload = [this](bool& cancel, ui::CloseReason reason) {
      if (reason == ui::CloseReason::ControlMenu && Lines.listCount() > 0) cancel = true;
    };
  }
};

TEST(Modal, HiddenDialogLeavesItsAnswerAndActivatesTheOwnerAgain) {
  g_log.clear();
  ui::test::Harness s;
  auto& hub = ui::form<Hub>();
  hub.show();
  // The script must be in place before the click, because the click does not return until the
  // chooser has been answered.
  s.onModal<Chooser>([](Chooser& f, ui::test::User& u) {
    u.select(f.List1, "Шурупы");
    u.click(f.cmdWyb);
  });
  s.user().click(hub.cmdChoose);
  EXPECT_EQ(hub.answer, "Шурупы");
  EXPECT_FALSE(ui::isLoaded<Chooser>());
  // The second Hub.Activate comes before Chooser.Unload: hiding ends the modal state first, and
  // Hub's click handler unloads the chooser only after showModal() has returned.
  EXPECT_EQ(g_log, (std::vector<std::string>{"Hub.Activate", "Chooser.Load", "Chooser.Activate", "Hub.Activate",
                                             "Chooser.Unload"}));
}

TEST(Modal, CloseBoxUnloadsAndTheNextReadFindsAFreshFormWithAnEmptyTag) {
  g_log.clear();
  ui::test::Harness s;
  auto& hub = ui::form<Hub>();
  hub.show();
  s.onModal<Chooser>([](Chooser& f, ui::test::User& u) {
    u.select(f.List1, 0);
    // Marks this particular object. Had it survived the close box, the hub would have read "stale"
    // as its answer.
    f.cmdWyb.tag = "stale";
    u.closeBox(f);
  });
  s.user().click(hub.cmdChoose);
  EXPECT_EQ(hub.answer, "") << "a fresh chooser answers with an empty Tag: cancel";
  // The first Chooser.Unload is the close box. The second Load comes from reading the tag, and the
  // second Unload from Hub's own unload call. That second chooser is never shown, so it logs no
  // Activate.
  EXPECT_EQ(g_log, (std::vector<std::string>{"Hub.Activate", "Chooser.Load", "Chooser.Activate",
                                             "Chooser.Unload", "Hub.Activate", "Chooser.Load", "Chooser.Unload"}));
}

TEST(Modal, FormUnloadedInItsOwnLoadIsNotShown) {
  g_log.clear();
  ui::test::Harness s;
  ui::form<SelfClosing>().show();  // no script needed: nothing is shown
  ui::form<SelfClosing>();         // the stale object was dropped: a fresh load
  // One Load for each form<SelfClosing>() call: had the first object been kept, the second call
  // would have logged nothing.
  EXPECT_EQ(g_log, (std::vector<std::string>{"SelfClosing.Load", "SelfClosing.Load"}));
  EXPECT_FALSE(ui::isLoaded<SelfClosing>());
}

TEST(Modal, CloseBoxRefusedByQueryUnloadKeepsTheForm) {
  ui::test::Harness s;
  s.showModal<Document>([](Document& f, ui::test::User& u) {
    // A single line is enough to make QueryUnload refuse the first close box.
    f.Lines.addItem("строка");
    u.closeBox(f);
    EXPECT_TRUE(f.isLoaded() && f.isShown());
    // Removes the reason for refusing, so the second close box succeeds. A script that returned
    // with the form still open would itself be reported as a failure.
    f.Lines.clear();
    u.closeBox(f);
  });
  EXPECT_FALSE(ui::isLoaded<Document>());
}

TEST(Modal, ProgramEndFromANestedDialogUnwindsWithoutUnloadEvents) {
  g_log.clear();
  ui::test::Harness s;
  auto& hub = ui::form<Hub>();
  hub.show();
  s.onModal<Chooser>([](Chooser&, ui::test::User&) {
    EXPECT_EQ(ui::msgBox("Выйти?", ui::Buttons::YesNo, ui::Icon::Question), ui::MsgResult::Yes);
    ui::app().end();
  });
  // Queued before the click too, as the box comes up inside the chooser's script while the click
  // is still running.
  s.onMsgBox(ui::test::textIs("Выйти?"), ui::MsgResult::Yes);
  // The exception leaves end(), passes through the script, showModal() and Hub's click handler,
  // and arrives here. Hub's unload line is skipped on the way, which is why no Unload is logged
  // below.
  EXPECT_THROW(s.user().click(hub.cmdChoose), ui::ProgramEnd);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "Chooser.Unload"), 0);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "Hub.Unload"), 0);
  EXPECT_TRUE(ui::app().modalStack().empty());
}

// ProgramEnd must not derive from std::exception. If it did, the inner handler would swallow it
// and a program's ordinary error guard could stop the program from ending.
TEST(Modal, ProgramEndIsNotCaughtByErrorGuards) {
  ui::test::Harness s;
  bool guarded = false;
  try {
    try {
      ui::app().end();
    } catch (const std::exception&) {
      guarded = true;  // a guard written for errors
    }
  } catch (const ui::ProgramEnd&) {
  }
  EXPECT_FALSE(guarded);
}

TEST(MessageBoxes, AnswersReachTheCallerAndTheJournalKeepsThem) {
  ui::test::Harness s;
  // Serves as the title of boxes that name none: the first message is journalled under it, while
  // the second brings its own title.
  ui::app().setTitle("Склад");
  // The scripts stand in the same order as the calls they answer.
  s.onMsgBox(ui::test::titleIs("Склад") && ui::test::iconIs(ui::Icon::Warning), ui::MsgResult::Cancel);
  s.onMsgBox(ui::test::textHas("Удалить"), ui::MsgResult::No);
  s.onInputBox(std::optional<std::string>("5"));
  // An empty optional is a different answer from an empty string, and the caller gets it back as
  // std::nullopt.
  s.onInputBox(std::nullopt);
  EXPECT_EQ(ui::msgBox("Нет связи", ui::Buttons::RetryCancel, ui::Icon::Warning), ui::MsgResult::Cancel);
  EXPECT_EQ(ui::msgBox("Удалить строку?", ui::Buttons::YesNo, ui::Icon::Question, "Удаление"), ui::MsgResult::No);
  EXPECT_EQ(ui::inputBox("Количество", "", "1"), "5");
  EXPECT_EQ(ui::inputBox("Количество"), std::nullopt);
  ui::app().beep();
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  const auto& j = s.journal();
  // Stops the test here on a wrong count, since the lines below index both entries.
  ASSERT_EQ(j.messages.size(), 2u);
  EXPECT_EQ(j.messages[0].title, "Склад");
  EXPECT_EQ(j.messages[0].buttons, ui::Buttons::RetryCancel);
  EXPECT_EQ(j.messages[1].title, "Удаление");
  EXPECT_EQ(j.messages[1].answer, ui::MsgResult::No);
  EXPECT_EQ(j.inputs[0].title, "Склад");
  // The journal keeps the default that was offered, "1", and not the scripted answer "5".
  EXPECT_EQ(j.inputs[0].deflt, "1");
  EXPECT_EQ(j.beeps, 1);
  EXPECT_EQ(j.pointers, (std::vector<ui::Pointer>{ui::Pointer::Hourglass}));
}

TEST(MessageBoxes, AMessageBoxRaisesNoActivateOrFocusEvents) {
  g_log.clear();
  ui::test::Harness s;
  auto& hub = ui::form<Hub>();
  hub.show();
  // Drops the Hub.Activate logged by show(), so that anything found at the end comes from the
  // message box.
  g_log.clear();
  s.onMsgBox(ui::test::anyBox(), ui::MsgResult::Ok);
  // Replaces the handler set in Hub's constructor: this click opens a box instead of the chooser.
  hub.cmdChoose.Click = [] { ui::msgBox("Готово"); };
  s.user().click(hub.cmdChoose);
  EXPECT_TRUE(g_log.empty());
}

// The failures below are expected: they are the driver reporting a faulty program.
TEST(Scripts, UnscriptedThingsFailTheTestInsteadOfHanging) {
  // One faulty program: a name for the trace, the action, and a piece of text its failure message
  // must contain.
  struct Case {
    const char* what;
    std::function<void(ui::test::Harness&)> act;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"unscripted message box", [](ui::test::Harness&) { ui::msgBox("Внимание"); }, "unscripted message box"},
      {"unscripted modal form", [](ui::test::Harness&) { ui::form<Chooser>().showModal(); }, "unscripted modal window"},
      {"script leaves the form open",
       [](ui::test::Harness& s) { s.showModal<Chooser>([](Chooser&, ui::test::User&) {}); }, "still open"},
      {"answer the box does not offer",
       [](ui::test::Harness& s) {
         // Yes is not among the OkCancel buttons, so the script itself is at fault although its
         // matcher accepts the box.
         s.onMsgBox(ui::test::anyBox(), ui::MsgResult::Yes);
         ui::msgBox("Сообщение", ui::Buttons::OkCancel);
       },
       "does not offer"},
      {"box not matching its script",
       [](ui::test::Harness& s) {
         s.onMsgBox(ui::test::textHas("Удалить"), ui::MsgResult::Ok);
         ui::msgBox("Сохранить?");
       },
       "does not match"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::testing::TestPartResultArray failures;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      // Declared after the reporter and so destroyed before it: whatever the harness reports, up
      // to and including its destruction, lands in `failures` and not in the real test result.
      ui::test::Harness s;
      // A fault is both recorded as a test failure and thrown, so the faulty program does not run
      // on.
      EXPECT_THROW(c.act(s), ui::test::ScriptFailure);
    }
    ASSERT_GE(failures.size(), 1);
    // Looks at the first report alone, so the fault has to be reported ahead of anything that
    // follows from it.
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find(c.expected), std::string::npos)
        << failures.GetTestPartResult(0).message();
  }
}

}  // namespace

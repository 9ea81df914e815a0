// The same user actions, done by the test driver and as key and mouse events sent to
// the Qt widgets, raise the same model events in the same order and leave the same
// state.
#include <gtest/gtest.h>

#include <QTimer>
#include <QCoreApplication>
#include <functional>

#include "platform/ui/headless/harness.h"
#include "platform/ui/qt/qt_ui.h"
#include "tests/platform/ui/qt/drivers.h"
#include "tests/platform/ui/qt/forms.h"

namespace uiqt_test {
namespace {

struct Outcome {
  std::vector<std::string> events;
  std::vector<std::string> state;
};

// Where two journals part, with a few events before it.
std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "none";
  std::string out = "at event " + std::to_string(i) + ":";
  for (std::size_t k = i >= 3 ? i - 3 : 0; k < i + 3; ++k)
    out += "\n  " + (k < a.size() ? a[k] : std::string("(end)")) + "  |  " + (k < b.size() ? b[k] : std::string("(end)"));
  return out;
}

void installQt() {
  static int argc = 1;
  static char name[] = "uiqt_test";
  static char* argv[] = {name, nullptr};
  ui::qt::install(argc, argv);
}

// Runs `act` once under the test driver and once under Qt; each run starts afresh.
Outcome underHeadless(const std::function<void(Driver&, ui::test::Harness&)>& act) {
  journal().clear();
  Outcome o;
  {
    ui::test::Harness s;
    HeadlessDriver d(s.user());
    act(d, s);
    o.events = journal();
  }
  ui::app().reset();
  journal().clear();
  return o;
}

Outcome underQt(const std::function<void(Driver&, ui::test::Harness*)>& act) {
  journal().clear();
  installQt();
  Outcome o;
  QtDriver d;
  act(d, nullptr);
  o.events = journal();
  ui::qt::uninstall();
  ui::app().reset();
  journal().clear();
  return o;
}

std::vector<std::string> stateOf(const ProbeForm& f) {
  return {"Text1=" + f.Text1.text(),
          "Text1.sel=" + std::to_string(f.Text1.selStart()) + "+" + std::to_string(f.Text1.selLength()),
          "Text2=" + f.Text2.text(),
          "List1=" + std::to_string(f.List1.listIndex()),
          "Grid1=" + std::to_string(f.Grid1.row()) + "," + std::to_string(f.Grid1.col()),
          "VScroll1=" + std::to_string(f.VScroll1.value()),
          "Check1=" + std::to_string(f.Check1.value()),
          "Option1=" + std::to_string(f.Option1.value()),
          "focus=" + (f.activeControl() ? f.activeControl()->fullName() : std::string("-"))};
}

// A person working through the probe window: typing with the window's key preview and
// a comma rewritten, a key filter, Enter and Esc reaching the Default and Cancel
// buttons, Tab, check and option boxes, a list, a grid, a scroll bar and a spinner.
void workThrough(Driver& d, ProbeForm& f) {
  d.click(f.Text1);
  d.type(f.Text1, "12,5");
  // Tab along the first row (the button and the list beside the box), then down.
  d.key(f.Text1, ui::Key::Tab);
  d.key(f.Command1, ui::Key::Tab);
  d.key(f.List1, ui::Key::Tab);
  d.type(f.Text2, "a7");
  d.key(f.Text2, ui::Key::Back);
  d.type(f.Text2, "9");
  d.key(f.Text2, ui::Key::Enter);
  d.key(f.Text2, ui::Key::Escape);
  d.click(f.Check1);
  d.click(f.Option2);
  d.click(f.Option1);
  d.select(f.List1, 2);
  d.key(f.List1, ui::Key::Down);
  d.type(f.List1, "б");  // the list adds no search of its own
  d.gridClick(f.Grid1, 2, 1);
  d.key(f.Grid1, ui::Key::Right);
  d.gridDblClick(f.Grid1, 3, 2);
  d.arrow(f.VScroll1, +1);
  d.arrow(f.VScroll1, +1);
  d.arrow(f.VScroll1, -1);
  d.spinUp(f.Spin1);
  d.spinDown(f.Spin1);
  d.click(f.Label1);
  d.click(f.Command1);
  d.click(f.Text1);
  d.key(f.Text1, ui::Key::End);
  d.type(f.Text1, "Жz");
  d.key(f.Text1, ui::Key::Left, ui::ShiftMask::Shift);
  d.key(f.Text1, 'A', ui::ShiftMask::Ctrl);
}

TEST(QtEquivalence, TheProbeWindowSeesTheSameEventsUnderBothWindowSystems) {
  std::vector<std::string> headlessState, qtState;
  const Outcome headless = underHeadless([&](Driver& d, ui::test::Harness&) {
    auto& f = ui::form<ProbeForm>();
    f.show();
    workThrough(d, f);
    headlessState = stateOf(f);
  });
  const Outcome qt = underQt([&](Driver& d, ui::test::Harness*) {
    auto& f = ui::form<ProbeForm>();
    f.show();
    workThrough(d, f);
    ui::qt::flush();
    qtState = stateOf(f);
  });
  ASSERT_GT(headless.events.size(), 40u);
  EXPECT_EQ(qt.events, headless.events) << "Qt | driver " << firstDifference(qt.events, headless.events);
  EXPECT_EQ(qtState, headlessState);
  // The rules the scenario exercises did take effect.
  EXPECT_EQ(headlessState[0], "Text1=12.5Жz");
  EXPECT_EQ(headlessState[2], "Text2=9");
}

TEST(QtEquivalence, TheInputDialogAnswersAlikeUnderBothWindowSystems) {
  struct Case {
    const char* name;
    int numeric, maxLength;
    const char* deflt;
    const char* typed;
    int key;
    const char* answer;
  } cases[] = {
      {"numbers: a point becomes the comma", 1, 0, "", "12.5x", ui::Key::Enter, "12,5"},
      {"typing replaces the selected default", 1, 0, "7", "45", ui::Key::Enter, "45"},
      {"the longest answer", 0, 3, "", "абвгд", ui::Key::Enter, "абв"},
      {"Esc cancels", 0, 0, "старое", "новое", ui::Key::Escape, ".."},
  };
  for (const Case& c : cases) {
    const auto script = [&c](Driver& d) {
      auto& f = ui::form<FrmWwod1>();
      d.type(f.Text1, c.typed);
      d.key(f.Text1, c.key);
    };
    std::string headlessAnswer, qtAnswer;
    const Outcome headless = underHeadless([&](Driver& d, ui::test::Harness& s) {
      s.onModal<FrmWwod1>([&](FrmWwod1&, ui::test::User&) { script(d); });
      headlessAnswer = WwodText("Ввод", "Значение:", c.deflt, c.numeric, c.maxLength);
    });
    const Outcome qt = underQt([&](Driver& d, ui::test::Harness*) {
      QTimer::singleShot(0, qApp, [&] { script(d); });
      qtAnswer = WwodText("Ввод", "Значение:", c.deflt, c.numeric, c.maxLength);
    });
    EXPECT_EQ(headlessAnswer, c.answer) << c.name;
    EXPECT_EQ(qtAnswer, c.answer) << c.name;
    EXPECT_EQ(qt.events, headless.events) << c.name << ": " << firstDifference(qt.events, headless.events);
  }
}

}  // namespace
}  // namespace uiqt_test

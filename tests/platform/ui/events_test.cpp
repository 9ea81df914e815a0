// Changes made by code raise exactly the events the windows rely on, and the
// operations the window system refuses raise UiError with its number.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/headless/harness.h"
#include "platform/ui/ui.h"

namespace {

// A form whose every handler writes into a log.
class EventForm : public ui::Form {
 public:
  ui::TextBox Text1{*this, "Text1"};
  ui::ListBox List1{*this, "List1"};
  ui::ListBox ListMulti{*this, "ListMulti"};
  ui::ComboBox Combo1{*this, "Combo1"};
  ui::ComboBox ComboEdit{*this, "ComboEdit"};
  ui::CheckBox Check1{*this, "Check1"};
  ui::CheckBox Check3D{*this, "Check3D"};
  ui::Frame Frame1{*this, "Frame1"};
  // Its parent is Frame1, not the form, so these three buttons (indexes 0 to 2) form their own
  // option group apart from optOther. Index 3 is the first one refused.
  ui::ControlArray<ui::OptionButton> opt{Frame1, "opt", 3};
  ui::OptionButton optOther{*this, "optOther"};
  ui::ScrollBar VScroll1{*this, "VScroll1"};
  ui::DriveList Drive1{*this, "Drive1"};
  ui::Button Command1{*this, "Command1"};
  ui::Grid Grid1{*this, "Grid1"};
  // Gets one entry per handler call, in call order. Tests compare it as a whole, so an unexpected
  // extra event fails just as a missing one does.
  std::vector<std::string> log;

  EventForm() : ui::Form("EventForm") {
    // Builds a handler that appends a fixed name. The inner lambda copies s, because the argument
    // is gone by the time the event fires, while this ties the handler to the form's address.
    auto rec = [this](std::string s) { return [this, s] { log.push_back(s); }; };
    Text1.Change = rec("Text1.Change");
    List1.Click = rec("List1.Click");
    ListMulti.Click = rec("ListMulti.Click");
    Combo1.Click = rec("Combo1.Click");
    ComboEdit.Change = rec("ComboEdit.Change");
    ComboEdit.Click = rec("ComboEdit.Click");
    Check1.Click = rec("Check1.Click");
    // Reads the value inside the handler, so the entry also shows that the new value is already in
    // place when Click runs.
    Check3D.Click = [this] { log.push_back("Check3D.Click " + std::to_string(Check3D.value())); };
    // The control array has one handler for its elements and passes it the index of the one that
    // changed, hence "opt.Click 1" for opt[1].
    opt.Click = [this](int i) { log.push_back("opt.Click " + std::to_string(i)); };
    optOther.Click = rec("optOther.Click");
    VScroll1.Change = rec("VScroll1.Change");
    VScroll1.Scroll = rec("VScroll1.Scroll");
    Drive1.Change = rec("Drive1.Change");
    Command1.Click = rec("Command1.Click");
    Grid1.Click = rec("Grid1.Click");
    Resize = rec("Resize");
    ListMulti.setMultiSelect(ui::ListBox::MultiSelect::Extended);
    ComboEdit.setStyle(ui::ComboBox::Style::DropDownCombo);
    // With this encoding a ticked box reads -1, while Check1 keeps its default, where ticked is 1.
    Check3D.setEncoding(ui::CheckBox::Encoding::ZeroMinusOne);
    for (auto* l : {static_cast<ui::ListLike*>(&List1), static_cast<ui::ListLike*>(&ListMulti),
                    static_cast<ui::ListLike*>(&Combo1), static_cast<ui::ListLike*>(&ComboEdit)}) {
      l->addItem("один");
      l->addItem("два");
      l->addItem("три");
    }
    // "/" is the current drive afterwards: setting it again is expected to raise nothing. Setting
    // "/media" is accepted and raises Change although the list holds "/media/usb", while
    // "/nowhere" is refused with 68.
    Drive1.setDrives({"/", "/media/usb"});
    // The range 1 to 20 with the value at 1 is what later cases count on: 0 and 21 lie just
    // outside it, and setting 1 again is no change.
    VScroll1.setMin(1);
    VScroll1.setMax(20);
    VScroll1.setValue(1);
    Text1.setText("abc");  // design time: no event
    // The width case later sets 6000, which must differ from the 12000 here for Resize to be
    // raised.
    setSize(12000, 9000);
    // Stacks the controls 500 twips apart at a height of 400, so they do not overlap. The
    // thirteenth starts at 100 + 12 * 500 = 6100 and ends at 6500, inside the form's 9000.
    ui::Twips top = 100;
    for (ui::Control* c : std::vector<ui::Control*>{&Text1, &List1, &ListMulti, &Combo1, &ComboEdit, &Check1, &Check3D,
                                                     &Frame1, &optOther, &VScroll1, &Drive1, &Command1, &Grid1}) {
      c->move(100, top, 3000, 400);
      top += 500;
    }
    // The last button runs from 1900 to 2700 across and from 50 to 350 down, which fits the
    // frame's 3000 by 400.
    for (int i = 0; i < 3; ++i) opt[i].move(100 + 900 * i, 50, 800, 300);
  }
};

// One change made by code and the complete log it must leave. An empty events list means the
// change has to stay silent.
struct ChangeCase {
  const char* what;
  std::function<void(EventForm&)> act;
  std::vector<std::string> events;
};

// The table fixes where setting the present value is silent and where it is not. Text, check box,
// scroll bar, drive and an option already on raise nothing, but setting the list index raises
// Click even for the line already chosen or for -1. Turning an option off is silent as well.
TEST(ProgrammaticChanges, RaiseTheEventsTheWindowsRelyOn) {
  const std::vector<ChangeCase> cases = {
      {"text to another text", [](EventForm& f) { f.Text1.setText("abd"); }, {"Text1.Change"}},
      {"text to the same text", [](EventForm& f) { f.Text1.setText("abc"); }, {}},
      {"selected text replaced", [](EventForm& f) { f.Text1.selectAll(); f.Text1.setSelText("x"); }, {"Text1.Change"}},
      {"list index set", [](EventForm& f) { f.List1.setListIndex(1); }, {"List1.Click"}},
      {"list index set to the selected one",
       [](EventForm& f) { f.List1.setListIndex(1); f.List1.setListIndex(1); },
       {"List1.Click", "List1.Click"}},
      {"list index cleared", [](EventForm& f) { f.List1.setListIndex(-1); }, {"List1.Click"}},
      {"multi-select Selected(i)",
       [](EventForm& f) { f.ListMulti.setSelected(0, true); f.ListMulti.setSelected(2, true); },
       {"ListMulti.Click", "ListMulti.Click"}},
      {"combo list index", [](EventForm& f) { f.Combo1.setListIndex(2); }, {"Combo1.Click"}},
      {"drop-down list text selects its line", [](EventForm& f) { f.Combo1.setText("два"); }, {"Combo1.Click"}},
      {"editable combo text", [](EventForm& f) { f.ComboEdit.setText("пять"); }, {"ComboEdit.Change"}},
      {"editable combo pick: Click only", [](EventForm& f) { f.ComboEdit.setListIndex(0); }, {"ComboEdit.Click"}},
      {"check box ticked", [](EventForm& f) { f.Check1.setValue(1); }, {"Check1.Click"}},
      {"check box set to its value", [](EventForm& f) { f.Check1.setValue(0); }, {}},
      {"threed check box passes -1", [](EventForm& f) { f.Check3D.setValue(-1); }, {"Check3D.Click -1"}},
      {"option on", [](EventForm& f) { f.opt[1].setValue(true); }, {"opt.Click 1"}},
      {"option on when already on",
       [](EventForm& f) { f.opt[1].setValue(true); f.opt[1].setValue(true); },
       {"opt.Click 1"}},
      {"option off and on again",
       [](EventForm& f) { f.opt[1].setValue(true); f.opt[1].setValue(false); f.opt[1].setValue(true); },
       {"opt.Click 1", "opt.Click 1"}},
      {"scroll value", [](EventForm& f) { f.VScroll1.setValue(5); }, {"VScroll1.Change"}},
      {"scroll same value", [](EventForm& f) { f.VScroll1.setValue(1); }, {}},
      {"drive changed", [](EventForm& f) { f.Drive1.setDrive("/media"); }, {"Drive1.Change"}},
      {"drive set to the same", [](EventForm& f) { f.Drive1.setDrive("/"); }, {}},
      {"button pressed by code", [](EventForm& f) { f.Command1.press(); }, {"Command1.Click"}},
      {"grid row/col/text by code",
       [](EventForm& f) { f.Grid1.setRow(1); f.Grid1.setCol(1); f.Grid1.setText("x"); },
       {}},
      {"form width", [](EventForm& f) { f.setWidth(6000); }, {"Resize"}},
      {"form maximised", [](EventForm& f) { f.setWindowState(ui::WindowState::Maximized); }, {"Resize"}},
      {"form moved only", [](EventForm& f) { f.setLeft(100); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases start from the values the constructor set, such as the text "abc" and scroll value
    // 1, so no case may see what another left behind.
    ui::test::Harness s;
    auto& f = ui::form<EventForm>();
    // Drops whatever creating the form may have logged, so the comparison covers the change alone.
    f.log.clear();
    c.act(f);
    EXPECT_EQ(f.log, c.events);
  }
}

TEST(ProgrammaticChanges, ChangeHandlersMayChangeTheTextAgain) {
  ui::test::Harness s;
  auto& f = ui::form<EventForm>();
  int passes = 0;
  // Keeps digits only: each rewrite raises Change again until nothing changes.
  f.Text1.Change = [&] {
    ++passes;
    std::string t = f.Text1.text();
    std::string d;
    for (char c : t)
      if (c >= '0' && c <= '9') d += c;
    // Cuts one character off the end instead of assigning d, so the handler is entered again from
    // inside its own setText. "12ab" becomes "12a" on the first pass and "12" on the second, and
    // the third finds t equal to d and stops.
    if (!t.empty() && t != d) f.Text1.setText(t.substr(0, t.size() - 1));
  };
  f.Text1.setText("12ab");
  EXPECT_EQ(f.Text1.text(), "12");
  // One pass for the text set by the test and one for each of the two rewrites. A box that held
  // back nested Change events would stop at 1 and leave "12a".
  EXPECT_EQ(passes, 3);
}

TEST(ProgrammaticChanges, OptionGroupsAreExclusivePerContainer) {
  ui::test::Harness s;
  auto& f = ui::form<EventForm>();
  // optOther sits on the form itself and is switched on first, so that the later changes inside
  // Frame1 have a chance to disturb it.
  f.optOther.setValue(true);
  f.opt[0].setValue(true);
  // Switching on opt[2] has to switch off opt[0], because both live in Frame1.
  f.opt[2].setValue(true);
  EXPECT_FALSE(f.opt[0].value());
  EXPECT_TRUE(f.opt[2].value());
  EXPECT_TRUE(f.optOther.value()) << "an option in another container stays on";
}

TEST(ProgrammaticChanges, NoEventsBeforeLoadOrAfterUnload) {
  ui::test::Harness s;
  EventForm f;  // not loaded: design time
  f.Text1.setText("x");
  // Changes the line as well as the text, because both raise an event on a loaded form. Here
  // neither may reach the log.
  f.List1.setListIndex(0);
  EXPECT_TRUE(f.log.empty());
  f.load();
  f.unload();
  // Loading and unloading may log entries of their own. Clearing here leaves just the change made
  // after the unload to be judged.
  f.log.clear();
  // The object outlives its unloading, so the assignment must still work without an exception and
  // without an event.
  f.Text1.setText("y");
  EXPECT_TRUE(f.log.empty());
}

// A call that must throw UiError, with the number the error has to carry.
struct Refusal {
  const char* what;
  std::function<void(EventForm&)> act;
  int number;
};

// The number depends on the operation, not just on the bad value: index 3 gives 380 when set as
// the list index but 381 when passed to list(). Focus that cannot be given is 5, text over the
// capacity 7, a missing array element 340 and an unknown drive 68. Focus cases that show the form
// first clear the log again, so events from showing it are not taken for events of the refusal.
TEST(Refusals, RaiseUiErrorWithTheOriginalNumberAndKeepTheState) {
  const std::vector<Refusal> cases = {
      {"list index past the end", [](EventForm& f) { f.List1.setListIndex(3); }, 380},
      {"List(i) past the end", [](EventForm& f) { (void)f.List1.list(3); }, 381},
      {"ItemData(-1)", [](EventForm& f) { (void)f.List1.itemData(-1); }, 381},
      {"RemoveItem past the end", [](EventForm& f) { f.List1.removeItem(7); }, 381},
      {"Selected past the end", [](EventForm& f) { f.ListMulti.setSelected(9, true); }, 381},
      {"drop-down list text not in the list", [](EventForm& f) { f.Combo1.setText("нет"); }, 380},
      {"scroll value above Max", [](EventForm& f) { f.VScroll1.setValue(21); }, 380},
      {"scroll value below Min", [](EventForm& f) { f.VScroll1.setValue(0); }, 380},
      {"check box value 5", [](EventForm& f) { f.Check1.setValue(5); }, 380},
      {"focus on a hidden control", [](EventForm& f) { f.show(); f.log.clear(); f.Text1.setVisible(false); f.Text1.setFocus(); }, 5},
      {"focus on a disabled container's child",
       [](EventForm& f) { f.show(); f.log.clear(); f.Frame1.setEnabled(false); f.opt[0].setFocus(); }, 5},
      {"focus on a form not shown", [](EventForm& f) { f.Text1.setFocus(); }, 5},
      {"text over the capacity",
       [](EventForm& f) { f.Text1.setText(std::string(ui::TextBox::kCapacity + 1, 'a')); }, 7},
      {"no such array element", [](EventForm& f) { (void)f.opt[3]; }, 340},
      {"unknown drive", [](EventForm& f) { f.Drive1.setDrive("/nowhere"); }, 68},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui::test::Harness s;
    auto& f = ui::form<EventForm>();
    f.log.clear();
    try {
      c.act(f);
      // Reached when the call returns normally. ADD_FAILURE records the failure and lets the
      // remaining cases run.
      ADD_FAILURE() << "no error";
    } catch (const ui::UiError& e) {
      EXPECT_EQ(e.number(), c.number);
    }
    EXPECT_TRUE(f.log.empty()) << "a refused change raises nothing";
    // These two are the constructor's values. They are checked after each case, so a setter that
    // stores its value before refusing it is caught, for example one leaving 21 in the bar.
    EXPECT_EQ(f.VScroll1.value(), 1);
    EXPECT_EQ(f.Text1.text(), "abc");
  }
}

TEST(ScrollBar, RangeValueAndDragRules) {
  // The action also receives the simulated user, because dragging the thumb and pressing keys
  // follow other event rules than setting the value in code.
  struct Case {
    const char* what;
    std::function<void(EventForm&, ui::test::User&)> act;
    int value;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {"Max set below Value clamps with Change",
       [](EventForm& f, ui::test::User&) { f.VScroll1.setValue(15); f.log.clear(); f.VScroll1.setMax(10); }, 10,
       {"VScroll1.Change"}},
      {"Max set above Value: nothing", [](EventForm& f, ui::test::User&) { f.VScroll1.setMax(30); }, 1, {}},
      {"value set during a rebuild raises Change at once",
       [](EventForm& f, ui::test::User&) {
         // This still runs the handler installed by the constructor. Its entry is wiped by the
         // clear below, after the handler has been replaced.
         f.VScroll1.setValue(7);
         // Logs the value seen inside the handler, to show that it has already been clamped when
         // Change runs.
         f.VScroll1.Change = [&f] { f.log.push_back("page " + std::to_string(f.VScroll1.value())); };
         f.log.clear();
         f.VScroll1.setMax(1);  // the rebuild hides the bar and sets Max 1
         // Marks the moment setMax returned. "page 1" must stand before it, which proves that
         // Change runs inside setMax and is not queued for later.
         f.log.push_back("rebuild goes on");
       },
       1, {"page 1", "rebuild goes on"}},
      {"thumb drag: Scroll per move, Change on release",
       [](EventForm& f, ui::test::User& u) { u.dragThumb(f.VScroll1, {4, 9, 12}); }, 12,
       {"VScroll1.Scroll", "VScroll1.Scroll", "VScroll1.Scroll", "VScroll1.Change"}},
      {"thumb dragged back to its start: no Change",
       [](EventForm& f, ui::test::User& u) { u.dragThumb(f.VScroll1, {5, 1}); }, 1,
       {"VScroll1.Scroll", "VScroll1.Scroll"}},
      {"arrow key at the top: nothing", [](EventForm& f, ui::test::User& u) { u.key(f.VScroll1, ui::Key::Up); }, 1, {}},
      {"page down by LargeChange",
       [](EventForm& f, ui::test::User& u) { f.VScroll1.setLargeChange(15); u.key(f.VScroll1, ui::Key::PageDown); },
       16, {"VScroll1.Change"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui::test::Harness s;
    auto& f = ui::form<EventForm>();
    // Showing comes before the clear, so anything it logs stays out of the comparison. The user's
    // drags and keys then act on a visible form.
    f.show();
    f.log.clear();
    c.act(f, s.user());
    // Value and log are both checked because they can disagree. Dragging to 5 and back to 1 ends
    // at the starting value with two Scrolls and no Change, while PageDown with LargeChange 15
    // goes from 1 to 16 with a Change.
    EXPECT_EQ(f.VScroll1.value(), c.value);
    EXPECT_EQ(f.log, c.events);
  }
}

TEST(Lists, SortedListsReturnTheNewIndexAndKeepBlanksFirst) {
  ui::test::Harness s;
  auto& f = ui::form<EventForm>();
  // Removes the three lines from the constructor, so that the order checked below comes from the
  // five texts added here.
  f.List1.clear();
  f.List1.setSorted(true);
  for (const char* t : {"Яблоко", "абрикос", "Banana", "   Все группы", "1 сорт"}) {
    // Without an index the sorted list picks the place itself. The returned index and newIndex()
    // must both name it, since callers use either one to attach data.
    int i = f.List1.addItem(t);
    EXPECT_EQ(f.List1.list(i), t);
    EXPECT_EQ(f.List1.newIndex(), i);
    // The datum is the text's length in bytes, and 6 belongs to "Banana" alone. That line goes in
    // at 0 and is pushed to 1 by "   Все группы" and to 2 by "1 сорт", where its datum is looked
    // up afterwards.
    f.List1.setItemData(i, static_cast<int>(std::string(t).size()));
  }
  std::vector<std::string> lines;
  for (int i = 0; i < f.List1.listCount(); ++i) lines.push_back(f.List1.list(i));
  // "абрикос" stands before "Яблоко", so letter case does not decide the order. Plain byte order
  // would put the capital Я first.
  EXPECT_EQ(lines, (std::vector<std::string>{"   Все группы", "1 сорт", "Banana", "абрикос", "Яблоко"}));
  EXPECT_EQ(f.List1.itemData(2), 6);  // the datum travelled with its line
  // A line keeps its text only up to a NUL.
  int i = f.List1.addItem(std::string("ab\0cd", 5), 0);
  // The string was built with an explicit length of 5, since a bare literal would already end at
  // the NUL and test nothing.
  EXPECT_EQ(f.List1.list(i), "ab");
}

// A list filled all at once shows what the same lines added one by one show: the
// same lines in the same order with the same data, the same selection and new index.
TEST(Lists, BulkFillShowsWhatFillingLineByLineShows) {
  using Line = ui::ListLike::Line;
  // One starting state for both lists and the lines then added to them by the two routes.
  struct Case {
    const char* what;
    bool sorted;
    std::vector<std::string> present;  // added one by one first
    int selected;                      // ListIndex set before the fill
    int rewrite;                       // line rewritten in place before the fill (-1: none)
    std::vector<Line> lines;
  };
  // Picked to strain the ordering: pairs differing in letter case, ё beside е, exact duplicates,
  // digits, a leading blank, an empty text, a lone 0xFF byte and an embedded NUL. The data 1 to 14
  // are distinct, so equal texts that change places, such as "ель" with 3 and 9, still show up.
  const std::vector<Line> tricky = {{"ёж", 1},  {"Ель", 2},  {"ель", 3},   {"Еж", 4},  {"10", 5},
                                    {"9", 6},   {" я", 7},   {"\xFF", 8},  {"ель", 9}, {"zebra", 10},
                                    {"Zebra", 11}, {"", 12}, {std::string("ab\0c", 4), 13}, {"ёж", 14}};
  // The rewrite case turns "а", "б", "в", "г" into "а", "я", "в", "г". The list is then out of
  // order when the fill begins, and both routes must still place the new lines alike.
  const std::vector<Case> cases = {
      {"sorted, empty at first", true, {}, -1, -1, tricky},
      {"sorted, merged into present lines, equal ones after them", true, {"ель", "Ель", "а", "9"}, 2, -1, tricky},
      {"sorted, a present line rewritten out of order", true, {"а", "б", "в", "г"}, 3, 1, tricky},
      {"unsorted: appended", false, {"в", "а"}, 0, -1, tricky},
      {"one line", true, {"а", "в"}, 1, -1, {{"б", 42}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::test::Harness s;
    auto& f = ui::form<EventForm>();
    std::vector<ui::ListLike*> lists = {&f.List1, &f.ListMulti};  // one by one, at once
    for (ui::ListLike* l : lists) {
      l->clear();
      l->setSorted(c.sorted);
      for (const std::string& t : c.present) l->addItem(t);
      // Chosen before the fill, so lines inserted above it can shift the selection. The final
      // check asks that both lists end on the same index.
      if (c.selected >= 0) l->setListIndex(c.selected);
      if (c.rewrite >= 0) l->setList(c.rewrite, "я");
    }
    for (const Line& line : c.lines) {
      f.List1.addItem(line.text);
      // newIndex() tells where the line landed. In a sorted list that is usually not the end, so
      // the datum must be attached through it.
      f.List1.setItemData(f.List1.newIndex(), line.data);
    }
    f.ListMulti.addItems(c.lines);
    // Stops here if the counts differ, because the loop below would otherwise ask the shorter list
    // for lines it does not have.
    ASSERT_EQ(f.ListMulti.listCount(), f.List1.listCount());
    for (int i = 0; i < f.List1.listCount(); ++i) {
      EXPECT_EQ(f.ListMulti.list(i), f.List1.list(i)) << i;
      EXPECT_EQ(f.ListMulti.itemData(i), f.List1.itemData(i)) << i;
    }
    EXPECT_EQ(f.ListMulti.newIndex(), f.List1.newIndex());
    EXPECT_EQ(f.ListMulti.listIndex(), f.List1.listIndex());
  }
}

// Many random lines, sorted at once and one by one, come out alike.
TEST(Lists, BulkFillOfManyLinesKeepsTheOrderOfLineByLine) {
  ui::test::Harness s;
  auto& f = ui::form<EventForm>();
  // A small set with case pairs, ё beside е, and Latin a beside Cyrillic а, so that random lines
  // often differ just in the places where ordering is delicate.
  const std::vector<std::string> pieces = {"а", "А", "е", "Ё", "ё", "я", "a", "Z", " ", "1", "-", "Товар "};
  std::vector<ui::ListLike::Line> lines;
  // The fixed seed gives the same 3000 lines on every run, so a failure can be repeated. The
  // unsigned arithmetic wraps around by definition.
  unsigned seed = 1;
  for (int k = 0; k < 3000; ++k) {
    std::string t;
    for (int n = 0; n < 5; ++n) {
      seed = seed * 1103515245u + 12345u;
      // Takes the higher bits, because the low bits of such a generator repeat after a short
      // cycle.
      t += pieces[(seed >> 16) % pieces.size()];
    }
    lines.push_back({t, k});
  }
  f.List1.clear();
  f.ListMulti.clear();
  f.List1.setSorted(true);
  f.ListMulti.setSorted(true);
  // addItem returns the place where the line landed, and that index goes straight to setItemData,
  // so the datum k stays with its text.
  for (const auto& line : lines) f.List1.setItemData(f.List1.addItem(line.text), line.data);
  f.ListMulti.addItems(lines);
  for (int i = 0; i < f.List1.listCount(); ++i) {
    // Stops at the first difference, since one misplaced line shifts those after it and would
    // flood the output.
    ASSERT_EQ(f.ListMulti.list(i), f.List1.list(i)) << i;
    ASSERT_EQ(f.ListMulti.itemData(i), f.List1.itemData(i)) << i;
  }
}

// Two lists alike, one holding its lines' texts, the other making each line from its
// datum when asked: texts[d] is the line of datum d.
class MadeLinesForm : public ui::Form {
 public:
  ui::ListBox Stored{*this, "Stored"};
  ui::ListBox Made{*this, "Made"};
  std::vector<std::string> texts;
  int made = 0;  // lines made so far
  std::vector<std::string> log;

  MadeLinesForm() : ui::Form("MadeLinesForm") {
    Stored.move(0, 0, 2000, 2000);
    Made.move(2100, 0, 2000, 2000);
    Stored.setSorted(true);
    Made.setSorted(true);
    // The list keeps just the datum and calls this whenever it needs the text. at() throws for a
    // datum without a text, and the counter lets the test prove that no line was made too early.
    Made.setLineText([this](std::int32_t d) {
      ++made;
      return texts.at(static_cast<std::size_t>(d));
    });
    // Both handlers write the same form of entry apart from the list's name, which lets the test
    // compare the two logs entry by entry.
    Stored.Click = [this] { log.push_back("Stored.Click " + std::to_string(Stored.listIndex())); };
    Made.Click = [this] { log.push_back("Made.Click " + std::to_string(Made.listIndex())); };
  }
};

// A list whose lines are made when shown shows, selects, finds and places lines as the
// same list holding their texts does, and makes no line until one is asked for.
TEST(Lists, LinesMadeWhenShownActAsStoredLines) {
  ui::test::Harness h;
  auto& f = ui::form<MadeLinesForm>();
  f.texts = {"ёж", "Ель", "ель", "Еж", "10", "9", " я", "zebra", "Zebra", "", std::string("ab\0c", 4), "ёж", "Ель"};
  std::vector<ui::ListLike::Line> lines;
  // The datum is the text's position in texts, which is exactly what the line maker looks up.
  for (std::size_t d = 0; d < f.texts.size(); ++d) lines.push_back({f.texts[d], static_cast<std::int32_t>(d)});
  f.Stored.addItems(lines);
  // The owner orders the data (here: as the stored list did) and hands them over.
  std::vector<std::int32_t> rows;
  for (int i = 0; i < f.Stored.listCount(); ++i) rows.push_back(f.Stored.itemData(i));
  f.Made.setRows(rows);
  // Handing over 13 rows must not ask for a single text, although the list is marked as sorted. It
  // takes the order as given.
  EXPECT_EQ(f.made, 0);
  EXPECT_EQ(f.Made.listIndex(), -1);
  // Compares the two lists line by line and then the selection. The new index is left out on
  // request, because a sorted bulk fill and a handover of ready rows end on different lines.
  const auto alike = [&](bool sameNewIndex) {
    // Inside a lambda a failed ASSERT leaves just the lambda, so the test itself goes on after it.
    ASSERT_EQ(f.Made.listCount(), f.Stored.listCount());
    for (int i = 0; i < f.Stored.listCount(); ++i) {
      EXPECT_EQ(f.Made.list(i), f.Stored.list(i)) << i;  // a NUL ends the made line as well
      EXPECT_EQ(f.Made.itemData(i), f.Stored.itemData(i)) << i;
    }
    EXPECT_EQ(f.Made.listIndex(), f.Stored.listIndex());
    EXPECT_EQ(f.Made.text(), f.Stored.text());
    if (sameNewIndex) {
      EXPECT_EQ(f.Made.newIndex(), f.Stored.newIndex());
    }
  };
  alike(false);  // the rows were handed over in their order: the last one given is last
  EXPECT_EQ(f.Made.newIndex(), f.Made.listCount() - 1);

  // The user's selection by line, by click and by keys; the harness finds lines by text.
  f.show();
  // Five selections on each list, one after the other, so entries 0 to 4 of the log belong to
  // Stored and 5 to 9 to Made.
  ui::test::User u(h);
  for (ui::ListBox* l : {&f.Stored, &f.Made}) {
    u.select(*l, "Zebra");
    u.key(*l, ui::Key::Down);
    u.key(*l, ui::Key::End);
    u.key(*l, ui::Key::Up);
    u.select(*l, 2);
  }
  // The loop below indexes up to entry 9, so a missing Click has to end the test here.
  ASSERT_EQ(f.log.size(), 10u);
  // Cuts off the six letters of "Stored" and puts "Made" in front: "Stored.Click 2" becomes
  // "Made.Click 2", which entry k + 5 must equal.
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ("Made" + f.log[k].substr(6), f.log[k + 5]) << k;
  EXPECT_EQ(f.log[4], "Stored.Click 2");
  // Makes sure that looking for "Zebra" really chose a line, since two lists failing alike would
  // pass the comparison above.
  EXPECT_NE(f.log[0], "Stored.Click -1");
  alike(false);
  EXPECT_EQ(f.Made.findLine("ель"), f.Stored.findLine("ель"));
  EXPECT_EQ(f.Made.findLine("нет"), -1);

  // A line added later lands where the stored list puts its text; the selection follows.
  for (const std::string& t : {std::string("Ель"), std::string("а"), std::string(" "), std::string("яя")}) {
    // The text has to be in place before addRow, because Made can learn where the row belongs only
    // by asking the line maker. The first new datum is 13.
    f.texts.push_back(t);
    f.Stored.setItemData(f.Stored.addItem(t), static_cast<std::int32_t>(f.texts.size() - 1));
    EXPECT_EQ(f.Made.addRow(static_cast<std::int32_t>(f.texts.size() - 1)), f.Stored.newIndex()) << t;
    alike(true);
  }

  // What a line shows follows its datum's text once the owner says it changed.
  const int at = f.Made.listIndex();
  f.texts.at(static_cast<std::size_t>(f.Made.itemData(at))) = "переписано";
  f.Made.lineChanged(at);
  EXPECT_EQ(f.Made.text(), "переписано");
  EXPECT_EQ(f.Made.listIndex(), at);

  // Lines by text are refused: the list makes its own.
  for (const std::function<void()>& refused : std::vector<std::function<void()>>{
           [&] { f.Made.addItem("x"); }, [&] { f.Made.addItems(std::vector<std::string>{"x"}); },
           [&] { f.Made.setList(0, "x"); }, [&] { f.Stored.setRows({1}); }, [&] { f.Stored.addRow(1); },
           [&] { f.Made.setLineText([](std::int32_t) { return std::string(); }); }}) {
    // Both directions are refused with 5: Made takes no texts and no second line maker while it
    // holds rows, and Stored, having no line maker, takes no rows.
    try {
      refused();
      ADD_FAILURE() << "not refused";
    } catch (const ui::UiError& e) {
      EXPECT_EQ(e.number(), 5);
    }
  }
  f.Made.clear();
  EXPECT_EQ(f.Made.listCount(), 0);
  EXPECT_EQ(f.Made.listIndex(), -1);
}

TEST(Lists, RemovingTheSelectedLineLeavesNoSelection) {
  ui::test::Harness s;
  auto& f = ui::form<EventForm>();
  f.List1.setListIndex(2);
  f.List1.removeItem(0);
  EXPECT_EQ(f.List1.listIndex(), 1);
  f.List1.removeItem(1);
  EXPECT_EQ(f.List1.listIndex(), -1);
  EXPECT_EQ(f.List1.text(), "");
}

TEST(Lists, FontChangeShortensTheListToWholeLines) {
  ui::test::Harness s;
  auto& f = ui::form<EventForm>();
  f.List1.setHeight(1000);
  // Asks for 9.8 points but 9.75 are used, so a font read back need not equal the one set.
  f.List1.setFont(ui::Font{"Courier New Cyr", 9.8, true});
  EXPECT_EQ(f.List1.font().size, 9.75) << "the size read back is the size really used";
  ui::Twips line = ui::app().metrics().textHeight(f.List1.font());
  // The height less 60 must be a multiple of the line height. With lines of 200 twips, for
  // instance, 1000 would shrink to 4 * 200 + 60 = 860.
  EXPECT_EQ((f.List1.height() - 60) % line, 0);
  EXPECT_LE(f.List1.height(), 1000);
}

TEST(TextBox, TypingHonoursMaxLengthLockedAndTheCodePage) {
  ui::test::Harness s;
  auto& f = ui::form<EventForm>();
  f.show();
  f.Text1.setText("");
  f.Text1.setMaxLength(4);
  // Four characters but six bytes in UTF-8, so the limit of 4 must count characters for the whole
  // text to fit.
  s.user().type(f.Text1, "ab€c");  // the euro sign has a Windows-1251 form
  EXPECT_EQ(f.Text1.text(), "ab€c");
  s.user().type(f.Text1, "d");
  EXPECT_EQ(f.Text1.text(), "ab€c") << "MaxLength stops typing";
  // Zero lifts the limit, so what is refused next is refused for its characters and not for its
  // length.
  f.Text1.setMaxLength(0);
  s.user().type(f.Text1, "中é");  // neither has a Windows-1251 form
  EXPECT_EQ(f.Text1.text(), "ab€c");
  // Two backspaces remove "c" and the whole euro sign, not just the last of its three bytes.
  s.user().type(f.Text1, "\b\b");
  EXPECT_EQ(f.Text1.text(), "ab");
  f.Text1.setLocked(true);
  s.user().type(f.Text1, "zz");
  EXPECT_EQ(f.Text1.text(), "ab");
}

TEST(TextBox, MultiLineBoxRefusesTextBeyondItsMaxLength) {
  ui::test::Harness s;
  auto& f = ui::form<EventForm>();
  f.Text1.setMultiLine(true);
  f.Text1.setMaxLength(65000);
  // Exactly the limit is accepted. One character more must throw and leave these 65000 standing.
  f.Text1.setText(std::string(65000, 'x'));
  EXPECT_THROW(f.Text1.setText(std::string(65001, 'y')), ui::UiError);
  EXPECT_EQ(f.Text1.text().size(), 65000u);
}

}  // namespace

// Typing over an editable combo's text leaves no line chosen; choosing a line again
// shows it. A drop-down list is not typed into.
TEST(UserInput, TypingOverAnEditableComboDropsItsChosenLine) {
  ui::test::Harness s;
  auto& f = ui::form<EventForm>();
  f.show();
  ui::test::User u(s);
  u.select(f.ComboEdit, 1);
  ASSERT_EQ(f.ComboEdit.listIndex(), 1);
  ASSERT_EQ(f.ComboEdit.text(), "два");
  f.log.clear();
  // The typed letter replaces the text that choosing the line put there, so the result is "x" and
  // not "дваx". The line is dropped without a Click, leaving Change as the one event.
  u.type(f.ComboEdit, "x");
  EXPECT_EQ(f.ComboEdit.listIndex(), -1);
  EXPECT_EQ(f.ComboEdit.text(), "x");
  EXPECT_EQ(f.log, (std::vector<std::string>{"ComboEdit.Change"}));
  u.select(f.ComboEdit, 2);
  EXPECT_EQ(f.ComboEdit.listIndex(), 2);
  // Deleting counts as typing too: a single backspace is enough to drop the chosen line.
  u.type(f.ComboEdit, "\b");
  EXPECT_EQ(f.ComboEdit.listIndex(), -1);
}

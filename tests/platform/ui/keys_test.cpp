// Key routing: the form's preview, then Enter/Esc to the Default/Cancel buttons,
// then the control, with a KeyAscii that handlers rewrite or zero; and focus rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/headless/harness.h"
#include "platform/ui/input.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/ui.h"

namespace {

class KeyForm : public ui::Form {
 public:
  ui::TextBox Text1{*this, "Text1"};
  ui::TextBox Text2{*this, "Text2"};
  ui::ListBox List1{*this, "List1"};
  ui::Panel Panel1{*this, "Panel1"};
  ui::Button cmdOk{*this, "cmdOk"};
  ui::Button cmdCancel{Panel1, "cmdCancel"};
  std::vector<std::string> log;
  // Per-case behaviour switches.
  bool zeroInPreview = false;  // the form's KeyPress zeroes every character
  bool digitsOnly = false;     // Text1 keeps codes 44-57 and Backspace
  bool commaToPoint = false;   // Text1 turns a comma into a full stop
  bool enterMovesFocus = false;

  KeyForm() : ui::Form("KeyForm") {
    Text1.move(100, 100, 2000, 300);
    Text2.move(100, 500, 2000, 300);
    List1.move(100, 900, 2000, 900);
    Panel1.move(2500, 100, 1500, 1500);
    cmdOk.move(100, 2000, 1000, 375);
    cmdCancel.move(100, 100, 1000, 375);
    for (const char* t : {"a", "b", "c"}) List1.addItem(t);
    KeyDown = [this](int& k, int) { log.push_back("Form.KeyDown " + std::to_string(k)); };
    KeyPress = [this](int& k) {
      log.push_back("Form.KeyPress " + std::to_string(k));
      if (zeroInPreview) k = 0;
    };
    Text1.KeyDown = [this](int& k, int) { log.push_back("Text1.KeyDown " + std::to_string(k)); };
    Text1.KeyPress = [this](int& k) {
      log.push_back("Text1.KeyPress " + std::to_string(k));
      if (digitsOnly && !(k >= 44 && k <= 57) && k != 8) k = 0;
      if (commaToPoint && k == ',') k = '.';
      if (enterMovesFocus && k == 13) {
        k = 0;
        Text2.setFocus();
      }
    };
    Text1.KeyUp = [this](int& k, int) { log.push_back("Text1.KeyUp " + std::to_string(k)); };
    Text2.KeyUp = [this](int& k, int) { log.push_back("Text2.KeyUp " + std::to_string(k)); };
    Text1.LostFocus = [this] { log.push_back("Text1.LostFocus"); };
    Text2.GotFocus = [this] { log.push_back("Text2.GotFocus"); };
    List1.Click = [this] { log.push_back("List1.Click " + std::to_string(List1.listIndex())); };
    cmdOk.Click = [this] { log.push_back("cmdOk.Click"); };
    cmdCancel.Click = [this] { log.push_back("cmdCancel.Click"); };
  }
};

struct KeyCase {
  const char* what;
  bool preview, hasDefault, hasCancel, zeroInPreview, digitsOnly, commaToPoint, enterMovesFocus;
  enum class Target { Text1, List1 } target;
  int key;  // a key code, or 0 to type `text`
  const char* text;
  std::vector<std::string> log;
  const char* text1;  // Text1's text afterwards
};

TEST(KeyRouting, Table) {
  using T = KeyCase::Target;
  const std::vector<KeyCase> cases = {
      {"plain character", false, false, false, false, false, false, false, T::Text1, 0, "x",
       {"Text1.KeyDown 88", "Text1.KeyPress 120", "Text1.KeyUp 88"}, "x"},
      {"preview sees the key first", true, false, false, false, false, false, false, T::Text1, 0, "x",
       {"Form.KeyDown 88", "Text1.KeyDown 88", "Form.KeyPress 120", "Text1.KeyPress 120", "Text1.KeyUp 88"}, "x"},
      {"preview zeroes the character", true, false, false, true, false, false, false, T::Text1, 0, "x",
       {"Form.KeyDown 88", "Text1.KeyDown 88", "Form.KeyPress 120", "Text1.KeyUp 88"}, ""},
      {"Enter reaches the default button before the control", false, true, false, false, true, false, false,
       T::Text1, ui::Key::Enter, "", {"cmdOk.Click", "Text1.KeyUp 13"}, ""},
      {"Enter with preview: the form first, then the default button", true, true, false, false, false, false, false,
       T::Text1, ui::Key::Enter, "", {"Form.KeyDown 13", "cmdOk.Click", "Text1.KeyUp 13"}, ""},
      {"Enter without a default button goes to the control", false, false, false, false, false, false, false,
       T::Text1, ui::Key::Enter, "", {"Text1.KeyDown 13", "Text1.KeyPress 13", "Text1.KeyUp 13"}, ""},
      {"Esc reaches the cancel button on a panel", false, false, true, false, false, false, false, T::Text1,
       ui::Key::Escape, "", {"cmdCancel.Click", "Text1.KeyUp 27"}, ""},
      {"digit filter drops letters, keeps digits", false, false, false, false, true, false, false, T::Text1, 0, "1a",
       {"Text1.KeyDown 49", "Text1.KeyPress 49", "Text1.KeyUp 49", "Text1.KeyDown 65", "Text1.KeyPress 97",
        "Text1.KeyUp 65"},
       "1"},
      {"a typed comma becomes a full stop", false, false, false, false, false, true, false, T::Text1, 0, ",",
       {"Text1.KeyDown 188", "Text1.KeyPress 44", "Text1.KeyUp 188"}, "."},
      {"Enter swallowed and the focus moved; KeyUp goes to the new control", false, false, false, false, false, false,
       true, T::Text1, ui::Key::Enter, "",
       {"Text1.KeyDown 13", "Text1.KeyPress 13", "Text1.LostFocus", "Text2.GotFocus", "Text2.KeyUp 13"}, ""},
      {"arrow down in a list moves the selection with Click", false, false, false, false, false, false, false,
       T::List1, ui::Key::Down, "", {"List1.Click 0"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui::test::Harness s;
    auto& f = ui::form<KeyForm>();
    f.setKeyPreview(c.preview);
    f.cmdOk.setDefault(c.hasDefault);
    f.cmdCancel.setCancel(c.hasCancel);
    f.zeroInPreview = c.zeroInPreview;
    f.digitsOnly = c.digitsOnly;
    f.commaToPoint = c.commaToPoint;
    f.enterMovesFocus = c.enterMovesFocus;
    f.show();
    ui::Control& target = c.target == T::Text1 ? static_cast<ui::Control&>(f.Text1) : f.List1;
    ui::input::focus(target);
    f.log.clear();
    if (c.key)
      s.user().key(target, c.key);
    else
      s.user().type(target, c.text);
    EXPECT_EQ(f.log, c.log);
    EXPECT_EQ(f.Text1.text(), c.text1);
  }
}

// A character typed into a box and refused there beeps once; a key taken, or used by
// a handler for something else, does not.
TEST(KeyRouting, ACharacterRefusedByABoxBeeps) {
  struct Case {
    const char* what;
    bool zeroInPreview, digitsOnly, enterMovesFocus, locked;
    int maxLength;
    bool inList;  // typed into the list instead of the box
    const char* text;
    int beeps;
    const char* text1;
  } cases[] = {
      {"a digit the filter lets pass", false, true, false, false, 0, false, "12", 0, "12"},
      {"letters the box's filter drops", false, true, false, false, 0, false, "1a2b", 2, "12"},
      {"a character the form's preview drops", true, false, false, false, 0, false, "x", 1, ""},
      {"past the box's longest text", false, false, false, false, 3, false, "abcd", 1, "abc"},
      {"into a locked box", false, false, false, true, 0, false, "a", 1, ""},
      {"Enter swallowed to move the focus", false, false, true, false, 0, false, "\r", 0, ""},
      {"a letter a list takes for its search", false, false, false, false, 0, true, "b", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::test::Harness s;
    auto& f = ui::form<KeyForm>();
    f.setKeyPreview(c.zeroInPreview);
    f.zeroInPreview = c.zeroInPreview;
    f.digitsOnly = c.digitsOnly;
    f.enterMovesFocus = c.enterMovesFocus;
    f.Text1.setLocked(c.locked);
    f.Text1.setMaxLength(c.maxLength);
    f.List1.KeyPress = [](int& k) { k = 0; };
    f.show();
    ui::Control& target = c.inList ? static_cast<ui::Control&>(f.List1) : f.Text1;
    ui::input::focus(target);
    s.user().type(target, c.text);
    EXPECT_EQ(s.journal().beeps, c.beeps);
    EXPECT_EQ(f.Text1.text(), c.text1);
  }
}

// Keys that select text in an edit, as on every desktop, and what typing then does.
TEST(TextSelection, KeysSelectAndTypingReplacesTheSelection) {
  constexpr int S = ui::ShiftMask::Shift, C = ui::ShiftMask::Ctrl;
  struct Stroke {
    int key, shift;
  };
  struct Case {
    const char* what;
    int caret;  // where the caret stands first
    std::vector<Stroke> keys;
    int selStart, selLength;
    const char* typed;  // then typed
    const char* text;   // the text afterwards
  } cases[] = {
      {"Ctrl+A selects everything; typing replaces the default", 3, {{'A', C}}, 0, 12, "Альфа", "Альфа"},
      {"Shift+Home from the end", 12, {{ui::Key::Home, S}}, 0, 12, "", "Ваша фирма 1"},
      {"Shift+End from the middle", 5, {{ui::Key::End, S}}, 5, 7, "банк", "Ваша банк"},
      {"Shift+Left twice", 12, {{ui::Key::Left, S}, {ui::Key::Left, S}}, 10, 2, "2", "Ваша фирма2"},
      {"Shift+Right then Shift+Left shrinks back", 0,
       {{ui::Key::Right, S}, {ui::Key::Right, S}, {ui::Key::Left, S}}, 0, 1, "Н", "Наша фирма 1"},
      {"Shift+Left past the anchor turns the selection", 5,
       {{ui::Key::Right, S}, {ui::Key::Left, S}, {ui::Key::Left, S}}, 4, 1, "", "Ваша фирма 1"},
      {"Shift+Home after Shift+Right keeps the anchor", 5, {{ui::Key::Right, S}, {ui::Key::Home, S}}, 0, 5, "", ""},
      {"Left without Shift drops the selection at its start", 12, {{ui::Key::Home, S}, {ui::Key::Left, 0}}, 0, 0,
       "", ""},
      {"Right without Shift drops it at its end", 0, {{'A', C}, {ui::Key::Right, 0}}, 12, 0, "!", "Ваша фирма 1!"},
      {"Shift stops at the ends", 12, {{ui::Key::Right, S}}, 12, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::test::Harness s;
    auto& f = ui::form<KeyForm>();
    f.Text1.setText("Ваша фирма 1");
    f.show();
    ui::input::focus(f.Text1);
    f.Text1.setSelStart(c.caret);
    for (const Stroke& k : c.keys) s.user().key(f.Text1, k.key, k.shift);
    EXPECT_EQ(f.Text1.selStart(), c.selStart);
    EXPECT_EQ(f.Text1.selLength(), c.selLength);
    EXPECT_EQ(f.Text1.text(), "Ваша фирма 1");  // selecting changes no text
    if (*c.typed) {
      s.user().type(f.Text1, c.typed);
      EXPECT_EQ(f.Text1.text(), c.text);
    }
  }
}

// A selection made with the mouse keeps its anchor where the drag started: Shift and
// the arrows move the end the drag left the caret at, whichever way it went.
TEST(TextSelection, ShiftMovesTheCaretEndOfADraggedSelection) {
  constexpr int S = ui::ShiftMask::Shift;
  struct Case {
    const char* what;
    int from, to;  // the drag, in characters of "Ваша фирма 1"
    int key, shift;
    int selStart, selLength;
    bool caretAtStart;
  } cases[] = {
      {"leftward, Shift+Left grows it to the left", 10, 5, ui::Key::Left, S, 4, 6, true},
      {"leftward, Shift+Right shrinks it from the left", 10, 5, ui::Key::Right, S, 6, 4, true},
      {"leftward, Shift+Home reaches the start", 10, 5, ui::Key::Home, S, 0, 10, true},
      {"leftward, Shift+End turns it past the anchor", 10, 5, ui::Key::End, S, 10, 2, false},
      {"leftward over one character, Shift+Right empties it", 6, 5, ui::Key::Right, S, 6, 0, false},
      {"rightward, Shift+Left shrinks it from the right", 5, 10, ui::Key::Left, S, 5, 4, false},
      {"rightward, Shift+Home turns it past the anchor", 5, 10, ui::Key::Home, S, 0, 5, true},
      {"leftward, Left drops it at its start", 10, 5, ui::Key::Left, 0, 5, 0, false},
      {"leftward, Right drops it at its end", 10, 5, ui::Key::Right, 0, 10, 0, false},
  };
  struct ComboForm : ui::Form {
    ui::ComboBox Combo1{*this, "Combo1"};
    ComboForm() : ui::Form("ComboForm") {
      Combo1.move(100, 100, 2000, 315);
      Combo1.setStyle(ui::ComboBox::Style::DropDownCombo);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      ui::test::Harness s;
      auto& f = ui::form<KeyForm>();
      f.Text1.setText("Ваша фирма 1");
      f.show();
      s.user().dragSelect(f.Text1, c.from, c.to);
      EXPECT_EQ(f.Text1.caretAtSelStart(), c.to < c.from);
      s.user().key(f.Text1, c.key, c.shift);
      EXPECT_EQ(f.Text1.selStart(), c.selStart);
      EXPECT_EQ(f.Text1.selLength(), c.selLength);
      EXPECT_EQ(f.Text1.caretAtSelStart(), c.caretAtStart);
    }
    {
      SCOPED_TRACE("editable combo");
      ui::test::Harness s;
      auto& f = ui::form<ComboForm>();
      f.Combo1.setText("Ваша фирма 1");
      f.show();
      s.user().dragSelect(f.Combo1, c.from, c.to);
      s.user().key(f.Combo1, c.key, c.shift);
      EXPECT_EQ(f.Combo1.selStart(), c.selStart);
      EXPECT_EQ(f.Combo1.selLength(), c.selLength);
      EXPECT_EQ(f.Combo1.caretAtSelStart(), c.caretAtStart);
    }
  }
}

TEST(TextSelection, ShiftExtendsASelectionMadeByCodeFromItsStart) {
  ui::test::Harness s;
  auto& f = ui::form<KeyForm>();
  f.Text1.setText("12345");
  f.show();
  ui::input::focus(f.Text1);
  f.Text1.setSelStart(1);
  f.Text1.setSelLength(2);  // "23", caret after it
  s.user().key(f.Text1, ui::Key::Right, ui::ShiftMask::Shift);
  EXPECT_EQ(f.Text1.selStart(), 1);
  EXPECT_EQ(f.Text1.selLength(), 3);
  EXPECT_EQ(f.Text1.selText(), "234");
}

TEST(TextSelection, ALineEndIsSteppedOverWhole) {
  ui::test::Harness s;
  auto& f = ui::form<KeyForm>();
  f.Text1.setMultiLine(true);
  f.Text1.setText("ab\r\ncd");
  f.show();
  ui::input::focus(f.Text1);
  f.Text1.setSelStart(4);
  s.user().key(f.Text1, ui::Key::Left, ui::ShiftMask::Shift);
  EXPECT_EQ(f.Text1.selStart(), 2);
  EXPECT_EQ(f.Text1.selText(), "\r\n");
  s.user().key(f.Text1, ui::Key::Right);
  EXPECT_EQ(f.Text1.selStart(), 4);
  s.user().key(f.Text1, ui::Key::Left);
  EXPECT_EQ(f.Text1.selStart(), 2);
}

TEST(TextSelection, AnEditableComboSelectsLikeATextBox) {
  struct ComboForm : ui::Form {
    ui::ComboBox Combo1{*this, "Combo1"};
    ComboForm() : ui::Form("ComboForm") {
      Combo1.move(100, 100, 2000, 315);
      Combo1.setStyle(ui::ComboBox::Style::DropDownCombo);
    }
  };
  ui::test::Harness s;
  auto& f = ui::form<ComboForm>();
  f.Combo1.setText("Ваша фирма 1");
  f.show();
  ui::input::focus(f.Combo1);
  f.Combo1.setSelStart(12);
  s.user().key(f.Combo1, ui::Key::Home, ui::ShiftMask::Shift);
  EXPECT_EQ(f.Combo1.selLength(), 12);
  s.user().key(f.Combo1, 'A', ui::ShiftMask::Ctrl);
  s.user().type(f.Combo1, "ООО");
  EXPECT_EQ(f.Combo1.text(), "ООО");
}

TEST(KeyRouting, EscIgnoresACancelButtonOnAHiddenPanel) {
  ui::test::Harness s;
  auto& f = ui::form<KeyForm>();
  f.cmdCancel.setCancel(true);
  f.show();
  f.Panel1.setVisible(false);
  f.log.clear();
  s.user().key(f.Text1, ui::Key::Escape);
  EXPECT_EQ(f.log, (std::vector<std::string>{"Text1.KeyDown 27", "Text1.KeyPress 27", "Text1.KeyUp 27"}));
}

// A window whose exit is a menu entry: Esc chooses it unless a cancel button is in reach
// (a panel's "Отказаться" in front); a window that names no entry keeps Esc for its control.
TEST(KeyRouting, EscChoosesTheExitEntryWhenNoCancelButtonIsInReach) {
  struct MenuForm : ui::Form {
    ui::Menu mnuPrint{*this, "mnuPrint", std::string("Печать")};
    ui::Menu mnuEnd{*this, "mnuEnd", std::string("Выход")};
    ui::TextBox Text1{*this, "Text1"};
    ui::Panel panFind{*this, "panFind"};
    ui::Button cmdNoFiltr{panFind, "cmdNoFiltr"};
    std::vector<std::string> log;
    MenuForm() : ui::Form("MenuForm") {
      Text1.move(100, 100, 2000, 300);
      panFind.move(100, 600, 3000, 1000);
      cmdNoFiltr.move(100, 100, 1000, 375);
      cmdNoFiltr.setCancel(true);
      cmdNoFiltr.Click = [this] { log.push_back("Отказаться"); };
      mnuEnd.Click = [this] { log.push_back("Выход"); };
    }
  };
  struct Case {
    const char* what;
    bool named;
    bool panelShown;
    std::vector<std::string> want;
  } cases[] = {
      {"the exit named, the panel hidden", true, false, {"Выход"}},
      {"the exit named, the panel in front", true, true, {"Отказаться"}},
      {"no exit named", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::test::Harness s;
    auto& f = ui::form<MenuForm>();
    if (c.named) ui::setCancelMenu(f, &f.mnuEnd);
    f.show();
    f.panFind.setVisible(c.panelShown);
    s.user().key(f.Text1, ui::Key::Escape);
    EXPECT_EQ(f.log, c.want);
    ui::unload<MenuForm>();
  }
}

// A window with an exit entry that Esc takes, left loaded as a program leaves its
// windows when it ends.
class ExitMenuForm : public ui::Form {
 public:
  ui::Menu mnuEnd{*this, "mnuEnd", std::string("Выход")};
  ExitMenuForm() : ui::Form("ExitMenuForm") {}
};

// At the program's end the default windows go after the exits Esc takes were first
// used or before: either way the program ends, with nothing touched after it was gone.
TEST(KeyRoutingDeathTest, AProgramEndsWithItsWindowsAndTheirExitsStillThere) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: its own first uses
  for (bool exitFirst : {false, true}) {
    SCOPED_TRACE(exitFirst ? "the exits used first" : "the windows used first");
    EXPECT_EXIT(
        {
          if (exitFirst) (void)ui::cancelMenu(ui::Form("other"));
          auto& f = ui::form<ExitMenuForm>();
          ui::setCancelMenu(f, &f.mnuEnd);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST(KeyRouting, OnlyOneDefaultButtonPerForm) {
  ui::test::Harness s;
  auto& f = ui::form<KeyForm>();
  f.cmdOk.setDefault(true);
  f.cmdCancel.setDefault(true);
  EXPECT_FALSE(f.cmdOk.isDefault());
  EXPECT_EQ(f.defaultButton(), &f.cmdCancel);
}

TEST(Focus, LostFocusMayPutTheFocusBackAndTheClickStillLands) {
  ui::test::Harness s;
  auto& f = ui::form<KeyForm>();
  f.Text1.LostFocus = [&f] {
    f.log.push_back("Text1.LostFocus");
    f.Text1.setFocus();  // a refused value: the focus goes back into the box
  };
  f.Text1.GotFocus = [&f] { f.log.push_back("Text1.GotFocus"); };
  f.show();
  ASSERT_EQ(f.activeControl(), &f.Text1);
  f.log.clear();
  s.user().click(f.cmdOk);
  EXPECT_EQ(f.log, (std::vector<std::string>{"Text1.LostFocus", "Text1.GotFocus", "cmdOk.Click"}));
  EXPECT_EQ(f.activeControl(), &f.Text1);
}

TEST(Focus, ClickDoesNotLandWhenLostFocusDisabledItsTarget) {
  ui::test::Harness s;
  auto& f = ui::form<KeyForm>();
  f.Text1.LostFocus = [&f] {
    f.cmdOk.setEnabled(false);
    f.Text1.setFocus();
  };
  f.show();
  f.log.clear();
  s.user().click(f.cmdOk);
  EXPECT_TRUE(f.log.empty());
}

TEST(Focus, OneFocusedControlAndFirstInTabOrderOnShow) {
  ui::test::Harness s;
  auto& f = ui::form<KeyForm>();
  f.Text1.setTabIndex(5);
  f.Text2.setTabIndex(1);
  f.show();
  EXPECT_EQ(f.activeControl(), &f.Text2);
  f.List1.setFocus();
  EXPECT_TRUE(f.List1.hasFocus());
  EXPECT_FALSE(f.Text2.hasFocus());
}

// A window whose edit panel is shown and hidden by stacking order only, as about
// forty panels of the program are: behind the main panel it is neither seen nor used.
class StackForm : public ui::Form {
 public:
  ui::Panel panMain{*this, "panMain"};
  ui::TextBox txtFind{panMain, "txtFind"};
  ui::Button cmdFind{panMain, "cmdFind"};
  ui::Panel panEdit{*this, "panEdit"};
  ui::TextBox txtEdit{panEdit, "txtEdit"};
  ui::Button cmdSave{panEdit, "cmdSave"};
  ui::Button cmdWide{*this, "cmdWide"};  // beyond the right edge of the narrow window
  int saves = 0;
  StackForm() : ui::Form("StackForm") {
    setBorder(ui::Border::FixedDialog);
    setClientSize(6000, 4000);
    panMain.move(0, 0, 6000, 4000);
    txtFind.move(100, 100, 2000, 300);
    cmdFind.move(100, 3500, 1000, 375);
    panEdit.move(1000, 1000, 3000, 2000);
    txtEdit.move(100, 100, 2000, 300);
    cmdSave.move(100, 1500, 1000, 375);
    cmdSave.setDefault(true);
    cmdSave.Click = [this] { ++saves; };
    cmdWide.move(6500, 100, 1000, 375);
    panEdit.zorder(1);  // behind the main panel
  }
};

std::vector<ui::Control*> tabRound(ui::Form& f, ui::test::User& u, int strokes) {
  std::vector<ui::Control*> seen;
  for (int i = 0; i < strokes && f.activeControl(); ++i) {
    u.key(*f.activeControl(), ui::Key::Tab);
    seen.push_back(f.activeControl());
  }
  return seen;
}

// Tab goes along the rows as the controls stand, whatever order the window made them in;
// controls given tab indexes keep their places in the rows, in the order of their indexes.
TEST(Focus, TabFollowsTheRowsOnTheWindow) {
  struct RowsForm : ui::Form {
    ui::Button cmdSave{*this, "cmdSave"};       // the last row
    ui::TextBox txtKpp{*this, "txtKpp"};        // row 2, right
    ui::TextBox txtInn{*this, "txtInn"};        // row 2, left
    ui::Frame fraBank{*this, "fraBank"};
    ui::TextBox txtBik{fraBank, "txtBik"};      // row 3, in a frame
    ui::TextBox txtName{*this, "txtName"};      // row 1
    ui::ListBox lstTall{*this, "lstTall"};      // row 4, left, as tall as two rows
    ui::Button cmdUp{*this, "cmdUp"};           // row 4, right, a little lower
    ui::Button cmdDown{*this, "cmdDown"};       // row 5, right
    RowsForm() : ui::Form("RowsForm") {
      setClientSize(8000, 6000);
      txtName.move(100, 100, 6000, 285);
      txtInn.move(100, 700, 1500, 285);
      txtKpp.move(1800, 730, 1500, 285);
      fraBank.move(100, 1200, 6000, 800);
      txtBik.move(120, 300, 1500, 285);
      lstTall.move(100, 2300, 3000, 1500);
      cmdUp.move(3300, 2330, 1200, 375);
      cmdDown.move(3300, 2900, 1200, 375);
      cmdSave.move(100, 5000, 1200, 375);
    }
  };
  struct Case {
    const char* what;
    bool indexed;
    std::vector<std::string> want;
  } cases[] = {
      {"as they stand", false, {"txtInn", "txtKpp", "txtBik", "lstTall", "cmdUp", "cmdDown", "cmdSave", "txtName"}},
      {"the two buttons given indexes the other way round", true,
       {"txtInn", "txtKpp", "txtBik", "lstTall", "cmdDown", "cmdUp", "cmdSave", "txtName"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::test::Harness s;
    auto& f = ui::form<RowsForm>();
    if (c.indexed) {
      f.cmdDown.setTabIndex(1);
      f.cmdUp.setTabIndex(2);
    }
    f.show();
    EXPECT_EQ(f.activeControl(), &f.txtName);
    std::vector<std::string> seen;
    for (ui::Control* k : tabRound(f, s.user(), 8)) seen.push_back(k ? k->name() : "-");
    EXPECT_EQ(seen, c.want);
    ui::unload<RowsForm>();
  }
}

// A card of filled boxes: Tab and Shift+Tab into a one-line box select its whole text, so
// what the user types replaces the old value; a multi-line box, a click and the
// program's SetFocus leave the caret where it was, and a box's own GotFocus has the
// last word.
TEST(Focus, TabIntoAFilledBoxSelectsItsTextAndTypingReplacesIt) {
  struct CardForm : ui::Form {
    ui::TextBox txtName{*this, "txtName"};
    ui::TextBox txtAddr{*this, "txtAddr"};
    ui::TextBox txtNote{*this, "txtNote"};  // multi-line
    ui::TextBox txtCode{*this, "txtCode"};  // its GotFocus puts the caret at the end
    ui::Button cmdOk{*this, "cmdOk"};
    CardForm() : ui::Form("CardForm") {
      setClientSize(6000, 4000);
      txtName.move(100, 100, 4000, 285);
      txtAddr.move(100, 500, 4000, 285);
      txtNote.setMultiLine(true);
      txtNote.move(100, 900, 4000, 600);
      txtCode.move(100, 1700, 4000, 285);
      cmdOk.move(100, 2500, 1200, 375);
      txtName.setText("ООО Альфа");
      txtAddr.setText("т. 20-30-40");
      txtNote.setText("строка");
      txtCode.setText("123");
      txtCode.GotFocus = [this] { txtCode.setSelStart(3); };
    }
  };
  enum class How { Tab, ShiftTab, Click, Code };
  struct Case {
    const char* what;
    const char* from;  // where the focus stands first
    How how;
    const char* to;    // the box the focus goes to
    bool lostFocusKeeps;  // the first box's LostFocus puts the focus back into it
    const char* focused;  // the box typed into
    const char* typed;
    const char* text;     // that box's text afterwards
  } cases[] = {
      {"Tab into a filled box", "txtName", How::Tab, "", false, "txtAddr", "Ваш адрес", "Ваш адрес"},
      {"Shift+Tab back into a filled box", "txtAddr", How::ShiftTab, "", false, "txtName", "ЗАО", "ЗАО"},
      {"Tab from the last control round to the first box", "cmdOk", How::Tab, "", false, "txtName", "ИП", "ИП"},
      {"Tab into a multi-line box", "txtAddr", How::Tab, "", false, "txtNote", "1", "1строка"},
      {"Tab into a box whose GotFocus puts the caret at the end", "txtNote", How::Tab, "", false, "txtCode", "4",
       "1234"},
      {"Tab from a box whose LostFocus keeps the focus", "txtName", How::Tab, "", true, "txtName", "Х",
       "ХООО Альфа"},
      {"a click into a filled box", "txtName", How::Click, "txtAddr", false, "txtAddr", "9", "9т. 20-30-40"},
      {"the program's SetFocus", "txtName", How::Code, "txtAddr", false, "txtAddr", "9", "9т. 20-30-40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::test::Harness s;
    auto& f = ui::form<CardForm>();
    f.show();
    const auto named = [&f](const std::string& n) -> ui::Control& {
      for (ui::Control* k : f.children())
        if (k->name() == n) return *k;
      throw std::logic_error("no control " + n);
    };
    ui::Control& from = named(c.from);
    from.setFocus();
    if (c.lostFocusKeeps) from.LostFocus = [&from] { from.setFocus(); };
    switch (c.how) {
      case How::Tab: s.user().key(from, ui::Key::Tab); break;
      case How::ShiftTab: s.user().key(from, ui::Key::Tab, ui::ShiftMask::Shift); break;
      case How::Click: s.user().click(named(c.to)); break;
      case How::Code: named(c.to).setFocus(); break;
    }
    auto& box = static_cast<ui::TextBox&>(named(c.focused));
    ASSERT_EQ(f.activeControl(), &box);
    s.user().type(box, c.typed);
    EXPECT_EQ(box.text(), c.text);
    EXPECT_EQ(f.txtAddr.text(), c.focused == std::string("txtAddr") ? c.text : "т. 20-30-40");
    ui::unload<CardForm>();
  }
}

TEST(Covering, TabPassesByWhatAPanelInFrontCovers) {
  ui::test::Harness s;
  auto& f = ui::form<StackForm>();
  f.show();
  EXPECT_EQ(f.activeControl(), &f.txtFind);
  EXPECT_EQ(tabRound(f, s.user(), 4), (std::vector<ui::Control*>{&f.cmdFind, &f.txtFind, &f.cmdFind, &f.txtFind}));
  // Brought to the front, the panel's controls take their turn where they stand; the
  // main panel's controls outside it stay reachable.
  f.panEdit.zorder(0);
  EXPECT_EQ(tabRound(f, s.user(), 4), (std::vector<ui::Control*>{&f.txtEdit, &f.cmdSave, &f.cmdFind, &f.txtFind}));
  // Widened, the window shows the button beyond its old edge.
  f.setClientSize(8000, 4000);
  const auto wide = tabRound(f, s.user(), 5);
  EXPECT_NE(std::find(wide.begin(), wide.end(), &f.cmdWide), wide.end());
}

TEST(Covering, TheFocusLeavesAControlWhenItIsCoveredAndEnterDoesNotReachIt) {
  ui::test::Harness s;
  auto& f = ui::form<StackForm>();
  f.show();
  f.panEdit.zorder(0);
  s.user().click(f.cmdSave);
  ASSERT_EQ(f.saves, 1);
  ASSERT_EQ(f.activeControl(), &f.cmdSave);
  f.panEdit.zorder(1);  // the panel closes with the focus on its button
  EXPECT_FALSE(f.cmdSave.inSight());
  EXPECT_EQ(f.cmdSave.coveredBy(), &f.panMain);
  ASSERT_NE(f.activeControl(), nullptr);
  EXPECT_NE(f.activeControl()->parent(), &f.panEdit);
  // Enter where the focus is now: the covered Default button is not pressed.
  s.user().key(*f.activeControl(), ui::Key::Enter);
  EXPECT_EQ(f.saves, 1);
  // Code cannot put the focus there either, nor can the user click it.
  EXPECT_THROW(f.txtEdit.setFocus(), ui::UiError);
  EXPECT_NE(s.user().whyUnreachable(f.cmdSave).find("covered by panMain"), std::string::npos);
  ui::input::click(f.cmdSave);
  EXPECT_EQ(f.saves, 1);
}

TEST(Covering, TheFocusLeavesAControlTheNarrowedWindowCutsOff) {
  ui::test::Harness s;
  auto& f = ui::form<StackForm>();
  f.setClientSize(8000, 4000);
  f.show();
  f.cmdWide.setFocus();
  f.setClientSize(6000, 4000);
  EXPECT_TRUE(f.cmdWide.outOfView());
  EXPECT_NE(f.activeControl(), &f.cmdWide);
  EXPECT_THROW(f.cmdWide.setFocus(), ui::UiError);
}

}  // namespace

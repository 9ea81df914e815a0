#pragma once
// User input entering the model. Both backends (the Qt widgets and the headless
// test driver) call these, so the rules live in one place.
//
// Key routing of one key stroke on the focused control `target`:
//   1. the form's KeyDown, when KeyPreview (a handler may zero the key code);
//   2. Enter / Esc: a Default / Cancel button that the user can reach (visible and
//      enabled with its containers, neither covered nor out of view) takes the key and
//      is clicked; routing ends. A focused button takes Enter itself;
//   3. the control's KeyDown;
//   4. when the key makes a character: the form's KeyPress (KeyPreview), then the
//      control's KeyPress; KeyAscii may be rewritten or zeroed by either;
//   5. the default action: the (rewritten) character goes into a text box or an
//      editable combo; arrows move a list's selection, a grid's current cell, a
//      scroll bar's value; Tab moves the focus; Space clicks a button or check box.
//      A key code zeroed in KeyDown cancels the navigation actions of its key.
// KeyUp goes to the form (KeyPreview) and then to the control focused at release.
#include <string_view>

#include "platform/ui/types.h"

namespace ui {

class Control;
class Form;
class ListBox;
class ListLike;
class Grid;
class ScrollBar;
class SpinButton;
class Menu;

namespace input {

// The character a key code types on its own (Enter 13, Esc 27, Back 8), or 0.
char32_t charOfKey(int keyCode);
// The key code of a typed character (letters and digits as their capitals, a few
// punctuation keys), 0 when unknown.
int keyOfChar(char32_t ch);

// A key pressed on `target` (steps 1–5). `ch` is the character it types (0 = none).
void keyDown(Control& target, int keyCode, int shift, char32_t ch);
// True while a key of the user is changing the text of box `c` (typed, erased),
// including the Change handlers that run meanwhile; false for a text the program sets.
bool typing(const Control& c);
// A paste into box `c`: the window system types the pasted text key by key inside the
// scope, so the box's key rules apply to each character.
class PasteScope {
 public:
  explicit PasteScope(const Control& c);
  ~PasteScope();
  PasteScope(const PasteScope&) = delete;
  PasteScope& operator=(const PasteScope&) = delete;

 private:
  const Control* savedBox_;
  unsigned long long savedNumber_;
};
// The number of the paste being typed into box `c` (each paste its own, counted from
// 1), including the handlers that run meanwhile; 0 when none is.
unsigned long long pasteOf(const Control& c);
// The key released (the form's and the focused control's KeyUp).
void keyUp(Control& target, int keyCode, int shift);
// keyDown then keyUp.
void keyStroke(Control& target, int keyCode, int shift, char32_t ch);

// Focus moved by the user (a click on a focusable control). No-op when it cannot
// take the focus or the user cannot reach it (hidden, disabled, covered, out of view).
void focus(Control& c);
// A click: the focus moves first; the click lands unless the control became hidden,
// disabled or covered meanwhile (a LostFocus handler putting the focus back does not
// stop it). A control the user cannot reach gets no click.
// Check boxes toggle, option buttons switch on, buttons click, others get Click.
void click(Control& c);
void dblClick(Control& c);
void mouseDown(Control& c, int button, int shift, Twips x, Twips y);
void mouseUp(Control& c, int button, int shift, Twips x, Twips y);
void mouseMove(Control& c, int button, int shift, Twips x, Twips y);

// The user picks line i of a list (focus first); shift: ShiftMask bits.
void selectLine(ListLike& list, int i, int shift = 0);
void gridClick(Grid& g, int r, int c);
void gridDblClick(Grid& g, int r, int c);
void spinUp(SpinButton& s);
void spinDown(SpinButton& s);
// Arrows / track clicks (delta in value units).
void scrollStep(ScrollBar& s, int delta);
void dragThumb(ScrollBar& s, int value);
void releaseThumb(ScrollBar& s);
void menuClick(Menu& m);
// The close box or the system menu's Close.
void closeBox(Form& f);
// The user made `f` the active window.
void activate(Form& f);
// The user resized `f` (outer size).
void resized(Form& f, Twips width, Twips height);

}  // namespace input
}  // namespace ui

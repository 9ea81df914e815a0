#include "platform/ui/input.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/base/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/menu.h"

namespace ui::input {

namespace {

// What the user can reach: shown and enabled with its containers, neither covered by
// a control in front nor out of view.
bool usable(const Control& c) { return c.reachable(); }

// The box whose text the user's key is changing now (see typing()).
const Control* gTyping = nullptr;

// Marks `c` as typed into for the scope's life.
struct TypingScope {
  explicit TypingScope(const Control& c) : saved(gTyping) { gTyping = &c; }
  ~TypingScope() { gTyping = saved; }
  TypingScope(const TypingScope&) = delete;
  TypingScope& operator=(const TypingScope&) = delete;
  const Control* saved;
};

// True for a box the user types text into: a text box or an editable combo.
bool isEdit(const Control& c) {
  return c.kind() == Kind::TextBox || (c.kind() == Kind::ComboBox && static_cast<const ComboBox&>(c).editable());
}

// A character that stands for itself in a text (not a control key).
bool printable(char32_t ch) { return ch >= 32 && ch != 127; }

// The default action of a typed character on the control. False when a box refused
// the character (locked, full, or not storable).
bool defaultChar(Control& target, int ka) {
  switch (target.kind()) {
    case Kind::TextBox: {
      auto& t = static_cast<TextBox&>(target);
      if (ka == 8)
        t.backspace();
      else if (ka != 27 && ka != 9)
        return t.typeChar(static_cast<char32_t>(ka));
      break;
    }
    case Kind::ComboBox: {
      auto& cb = static_cast<ComboBox&>(target);
      if (ka == 8)
        cb.backspace();
      else if (ka != 27 && ka != 9 && ka != 13)
        return cb.typeChar(static_cast<char32_t>(ka));
      break;
    }
    case Kind::Button:
      if (ka == ' ') target.raiseClick();
      break;
    case Kind::CheckBox:
      if (ka == ' ') {
        auto& cb = static_cast<CheckBox&>(target);
        cb.setValue(cb.checked() || cb.grayed() ? 0 : 1);
      }
      break;
    default:
      break;
  }
  return true;
}

void stepList(ListLike& l, int keyCode, int shift) {
  int n = l.listCount();
  if (n == 0) return;
  int page = 10;
  int i = l.listIndex();
  switch (keyCode) {
    case Key::Up: i = std::max(0, i - 1); break;
    case Key::Down: i = std::min(n - 1, i + 1); break;
    case Key::Home: i = 0; break;
    case Key::End: i = n - 1; break;
    case Key::PageUp: i = std::max(0, i - page); break;
    case Key::PageDown: i = std::min(n - 1, i < 0 ? page - 1 : i + page); break;
    default: return;
  }
  if (i == l.listIndex()) return;
  if (l.kind() == Kind::ListBox)
    static_cast<ListBox&>(l).userSelect(i, shift & ShiftMask::Shift);
  else
    l.setListIndex(i);
}

// Ctrl+A selects the whole text of an edit, as on every desktop.
bool selectsAll(int keyCode, int shift) { return keyCode == 'A' && (shift & ShiftMask::Ctrl) && !(shift & ShiftMask::Alt); }

// Tab (Shift+Tab backwards) moves the focus from `from` to the next control in tab order.
void tabFrom(Control& from, int shift) {
  Form& f = from.form();
  if (Control* next = f.nextInTabOrder(&from, shift & ShiftMask::Shift)) f.moveFocus(next, Form::FocusBy::Tab);
}

// The default action of a navigation key on the control.
void defaultKey(Control& target, int keyCode, int shift) {
  if (keyCode == Key::Tab) {
    tabFrom(target, shift);
    return;
  }
  switch (target.kind()) {
    case Kind::TextBox: {
      auto& t = static_cast<TextBox&>(target);
      if (keyCode == Key::Delete)
        t.deleteForward();
      else if (selectsAll(keyCode, shift))
        t.selectAll();
      else
        t.moveCaret(keyCode, shift);
      break;
    }
    case Kind::ComboBox: {
      auto& cb = static_cast<ComboBox&>(target);
      if (keyCode == Key::Delete)
        cb.deleteForward();
      else if (keyCode == Key::Up || keyCode == Key::Down)
        stepList(cb, keyCode, shift);
      else if (!cb.editable())
        break;
      else if (selectsAll(keyCode, shift))
        cb.selectAll();
      else
        cb.moveCaret(keyCode, shift);
      break;
    }
    case Kind::ListBox:
    case Kind::DriveList:
      stepList(static_cast<ListLike&>(target), keyCode, shift);
      break;
    case Kind::Grid:
      static_cast<Grid&>(target).moveCursor(keyCode);
      break;
    case Kind::ScrollBar: {
      auto& s = static_cast<ScrollBar&>(target);
      if (keyCode == Key::Up || keyCode == Key::Left) s.userStep(-s.smallChange());
      if (keyCode == Key::Down || keyCode == Key::Right) s.userStep(s.smallChange());
      if (keyCode == Key::PageUp) s.userStep(-s.largeChange());
      if (keyCode == Key::PageDown) s.userStep(s.largeChange());
      break;
    }
    default:
      break;
  }
}

}  // namespace

char32_t charOfKey(int keyCode) {
  switch (keyCode) {
    case Key::Enter: return U'\r';
    case Key::Escape: return 27;
    case Key::Back: return 8;
    case Key::Space: return U' ';
    default: return 0;
  }
}

// The key a Cyrillic letter is typed with on the Russian keyboard layout: KeyDown
// reports the physical key (й is typed on the Q key), as the desktop does.
int keyOfCyrillic(char32_t ch) {
  static constexpr std::u32string_view kLetters = U"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ";
  static constexpr int kKeys[] = {'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', 219, 221, 'A', 'S', 'D', 'F', 'G',
                                  'H', 'J', 'K', 'L', 186, 222, 'Z', 'X', 'C', 'V', 'B', 'N', 'M', 188, 190, 192};
  static_assert(std::size(kKeys) == kLetters.size());
  const std::size_t i = kLetters.find(base::upper(ch));
  return i == std::u32string_view::npos ? 0 : kKeys[i];
}

int keyOfChar(char32_t ch) {
  if (const int k = keyOfCyrillic(ch)) return k;
  if (ch >= U'a' && ch <= U'z') return static_cast<int>(ch - U'a' + U'A');
  if ((ch >= U'A' && ch <= U'Z') || (ch >= U'0' && ch <= U'9')) return static_cast<int>(ch);
  switch (ch) {
    case U' ': return Key::Space;
    case U'\r': case U'\n': return Key::Enter;
    case 8: return Key::Back;
    case U'\t': return Key::Tab;
    case 27: return Key::Escape;
    case U',': return 188;
    case U'-': return 189;
    case U'.': return 190;
    default: return 0;
  }
}

void keyDown(Control& target, int keyCode, int shift, char32_t ch) {
  Form& f = target.form();
  if (!f.isLoaded()) return;
  int kc = keyCode;
  if (f.keyPreview()) f.raiseKeyDown(kc, shift);
  if (!f.isLoaded()) return;
  bool navigation = kc != 0;
  // Enter and Esc reach the Default and Cancel buttons before the control.
  if (navigation && (keyCode == Key::Enter || keyCode == Key::Escape)) {
    if (keyCode == Key::Enter && target.kind() == Kind::Button && usable(target)) {
      target.raiseClick();
      return;
    }
    Button* b = keyCode == Key::Enter ? f.defaultButton() : f.cancelButton();
    if (b && usable(*b)) {
      b->raiseClick();
      return;
    }
    // Esc with no cancel button in reach: the window's exit entry, when it names one.
    if (Menu* m = keyCode == Key::Escape ? cancelMenu(f) : nullptr; m && m->reachable()) {
      menuClick(*m);
      return;
    }
  }
  if (navigation) {
    target.raiseKeyDown(kc, shift);
    navigation = kc != 0;
    if (!f.isLoaded()) return;
  }
  if (ch != 0) {
    int ka = static_cast<int>(ch);
    if (f.keyPreview()) f.raiseKeyPress(ka);
    if (ka != 0 && f.isLoaded()) target.raiseKeyPress(ka);
    bool taken = true;
    if (ka != 0 && f.isLoaded() && usable(target)) {
      const TypingScope typingScope(target);
      taken = defaultChar(target, ka);
    }
    // A character typed into a box and refused there (dropped by the box's key filter,
    // or not taken by a full, locked box) is never refused in silence: the program
    // beeps. A key the handlers used otherwise (the focus moved on) is not a refusal.
    const bool dropped = ka == 0 || !taken;
    if (dropped && printable(ch) && isEdit(target) && f.isLoaded() && target.hasFocus()) app().beep();
  }
  if (navigation && f.isLoaded() && usable(target)) {
    const TypingScope typingScope(target);
    defaultKey(target, keyCode, shift);
  } else if (navigation && f.isLoaded() && keyCode == Key::Tab) {
    // The focus left on a control disabled under it (a box's LostFocus disabled the
    // button the focus was going to) still goes on with Tab.
    tabFrom(target, shift);
  }
}

bool typing(const Control& c) { return gTyping == &c; }

namespace {
const Control* gPasteBox = nullptr;    // the box a paste is being typed into
unsigned long long gPasteNumber = 0;   // that paste's number
unsigned long long gPastes = 0;        // the pastes begun so far
}  // namespace

PasteScope::PasteScope(const Control& c) : savedBox_(gPasteBox), savedNumber_(gPasteNumber) {
  gPasteBox = &c;
  gPasteNumber = ++gPastes;
}
PasteScope::~PasteScope() {
  gPasteBox = savedBox_;
  gPasteNumber = savedNumber_;
}

unsigned long long pasteOf(const Control& c) { return gPasteBox == &c ? gPasteNumber : 0; }

void keyUp(Control& target, int keyCode, int shift) {
  Form& f = target.form();
  if (!f.isLoaded()) return;
  int kc = keyCode;
  if (f.keyPreview()) f.raiseKeyUp(kc, shift);
  if (kc == 0 || !f.isLoaded()) return;
  Control* c = f.activeControl() ? f.activeControl() : &target;
  c->raiseKeyUp(kc, shift);
}

void keyStroke(Control& target, int keyCode, int shift, char32_t ch) {
  keyDown(target, keyCode, shift, ch);
  keyUp(target, keyCode, shift);
}

void focus(Control& c) {
  Form& f = c.form();
  if (!f.isLoaded() || !c.canFocus() || !usable(c)) return;
  f.moveFocus(&c);
}

void click(Control& c) {
  Form& f = c.form();
  if (!f.isLoaded()) return;
  focus(c);
  // The click lands unless its target became hidden or disabled meanwhile.
  if (!f.isLoaded() || !usable(c)) return;
  switch (c.kind()) {
    case Kind::CheckBox: {
      auto& cb = static_cast<CheckBox&>(c);
      cb.setValue(cb.checked() || cb.grayed() ? 0 : 1);
      break;
    }
    case Kind::OptionButton:
      static_cast<OptionButton&>(c).setValue(true);
      break;
    case Kind::Menu:
      menuClick(static_cast<Menu&>(c));
      break;
    default:
      c.raiseClick();
      break;
  }
}

void dblClick(Control& c) {
  click(c);
  if (c.form().isLoaded() && usable(c)) c.raiseDblClick();
}

void mouseDown(Control& c, int button, int shift, Twips x, Twips y) {
  if (usable(c)) c.raiseMouseDown(button, shift, x, y);
}
void mouseUp(Control& c, int button, int shift, Twips x, Twips y) {
  if (usable(c)) c.raiseMouseUp(button, shift, x, y);
}
void mouseMove(Control& c, int button, int shift, Twips x, Twips y) {
  if (usable(c)) c.raiseMouseMove(button, shift, x, y);
}

void selectLine(ListLike& list, int i, int shift) {
  focus(list);
  if (!list.form().isLoaded() || !usable(list)) return;
  if (list.kind() == Kind::ListBox)
    static_cast<ListBox&>(list).userSelect(i, shift);
  else if (list.kind() == Kind::DriveList)
    static_cast<DriveList&>(list).setDrive(list.list(i));
  else
    list.setListIndex(i);
}

void gridClick(Grid& g, int r, int c) {
  focus(g);
  if (!g.form().isLoaded() || !usable(g)) return;
  g.userClick(r, c);
}

void gridDblClick(Grid& g, int r, int c) {
  gridClick(g, r, c);
  if (g.form().isLoaded() && usable(g)) g.raiseDblClick();
}

void spinUp(SpinButton& s) {
  focus(s);
  if (s.form().isLoaded() && usable(s)) s.raiseSpinUp();
}

void spinDown(SpinButton& s) {
  focus(s);
  if (s.form().isLoaded() && usable(s)) s.raiseSpinDown();
}

void scrollStep(ScrollBar& s, int delta) {
  focus(s);
  if (s.form().isLoaded() && usable(s)) s.userStep(delta);
}

void dragThumb(ScrollBar& s, int value) {
  focus(s);
  if (s.form().isLoaded() && usable(s)) s.dragTo(value);
}

void releaseThumb(ScrollBar& s) { s.releaseThumb(); }

void menuClick(Menu& m) {
  if (m.form().isLoaded() && m.reachable() && !m.isSeparator()) m.raiseClick();
}

void closeBox(Form& f) { f.requestClose(CloseReason::ControlMenu); }

void activate(Form& f) {
  if (f.isLoaded() && f.isShown()) app().activate(&f);
}

void resized(Form& f, Twips width, Twips height) { f.setSize(width, height); }

}  // namespace ui::input

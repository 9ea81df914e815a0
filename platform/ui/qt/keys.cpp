/*
 * Turns a Qt key press into a key code, shift bits and typed character. A key listed in the
 * special table is settled there and returns early. For the rest, the code comes from the typed
 * character first and from the Qt key only when that yields none.
 */
#include "platform/ui/qt/keys.h"

#include "platform/ui/input.h"
#include "platform/ui/types.h"

namespace ui::qt {

int shiftOf(Qt::KeyboardModifiers mods) {
  int s = 0;
  if (mods & Qt::ShiftModifier) s |= ShiftMask::Shift;
  if (mods & Qt::ControlModifier) s |= ShiftMask::Ctrl;
  if (mods & Qt::AltModifier) s |= ShiftMask::Alt;
  return s;
}

namespace {

// Keys that type no character of their own, by the workstation's codes.
int codeOfSpecial(int k) {
  switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Enter;
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_Backspace: return Key::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Key::Tab;
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_Shift: return Key::Shift;
    case Qt::Key_Control: return Key::Control;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    case Qt::Key_End: return Key::End;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_Insert: return Key::Insert;
    case Qt::Key_Delete: return Key::Delete;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    default: break;
  }
  // Relies on both ranges running in sequence: F5 gives Key::F1 + 4.
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return Key::F1 + (k - Qt::Key_F1);
  // Zero sends translateKey on to the typed text.
  return 0;
}

}  // namespace

KeyStroke translateKey(int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
  KeyStroke s;
  s.shift = shiftOf(mods);
  const bool ctrlOrAlt = (s.shift & (ShiftMask::Ctrl | ShiftMask::Alt)) != 0;

  if (int special = codeOfSpecial(qtKey)) {
    s.keyCode = special;
    // Tab moves the focus and types nothing; Enter, Esc, Backspace and Space type
    // their own codes (not with Ctrl or Alt held).
    if (special != Key::Tab && !ctrlOrAlt) s.ch = input::charOfKey(special);
    // Backtab shares Tab's code, so the Shift bit is what tells them apart, even if mods lacks it.
    if (qtKey == Qt::Key_Backtab) s.shift |= ShiftMask::Shift;
    return s;
  }

  char32_t typed = 0;
  if (!text.isEmpty()) {
    // Only the first code point counts; UCS-4 keeps a surrogate pair whole.
    const uint cp = text.toUcs4().value(0);
    if (cp >= 0x20 && cp != 0x7F) typed = static_cast<char32_t>(cp);
  }
  // With Ctrl or Alt held no character is reported, yet typed still picks the key code below.
  if (!ctrlOrAlt) s.ch = typed;

  if (typed) s.keyCode = input::keyOfChar(typed);
  // Qt numbers these keys as ASCII. Ctrl+C may bring text U+0003, dropped above, so Qt::Key_C
  // supplies 67.
  if (s.keyCode == 0 && ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)))
    s.keyCode = qtKey;
  return s;
}

}  // namespace ui::qt

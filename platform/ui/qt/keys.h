#pragma once
// Key strokes of the desktop as the workstation numbers them: the key code of
// KeyDown/KeyUp, the shift state bits, and the character the stroke types.
#include <QKeyEvent>

namespace ui::qt {

struct KeyStroke {
  int keyCode = 0;     // 0: a key the workstation has no code for
  int shift = 0;       // ui::ShiftMask bits
  char32_t ch = 0;     // the character typed (Enter 13, Esc 27, Back 8), 0 for none
};

KeyStroke translateKey(int qtKey, Qt::KeyboardModifiers mods, const QString& text);
inline KeyStroke translateKey(const QKeyEvent& e) { return translateKey(e.key(), e.modifiers(), e.text()); }

// The shift state bits of a set of keyboard modifiers.
int shiftOf(Qt::KeyboardModifiers mods);

}  // namespace ui::qt

#pragma once
// Small value types shared by the whole toolkit: rectangles in twips, key codes,
// mouse buttons, pointer shapes, alignments.
#include <cstdint>

#include "platform/ui/canvas.h"

namespace ui {

struct Size {
  Twips width = 0;
  Twips height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  Twips left = 0, top = 0, width = 0, height = 0;
  Twips right() const { return left + width; }
  Twips bottom() const { return top + height; }
  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(Twips x, Twips y) const { return x >= left && x < right() && y >= top && y < bottom(); }
  Rect intersect(const Rect& o) const;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Key codes as the workstation numbers them (KeyDown/KeyUp).
namespace Key {
inline constexpr int Back = 8, Tab = 9, Enter = 13, Shift = 16, Control = 17, Escape = 27, Space = 32,
                     PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39,
                     Down = 40, Insert = 45, Delete = 46, F1 = 112, F2 = 113, F3 = 114, F4 = 115,
                     F5 = 116, F6 = 117, F7 = 118, F8 = 119, F9 = 120, F10 = 121, F11 = 122, F12 = 123;
}  // namespace Key

// Shift state bits of key and mouse events.
namespace ShiftMask {
inline constexpr int None = 0, Shift = 1, Ctrl = 2, Alt = 4;
}  // namespace ShiftMask

// Mouse buttons of MouseDown/MouseUp/MouseMove.
namespace Mouse {
inline constexpr int None = 0, Left = 1, Right = 2, Middle = 4;
}  // namespace Mouse

// The screen's mouse pointer (numbers as the workstation uses them).
enum class Pointer { Default = 0, Arrow = 1, Hourglass = 11 };

enum class Align { Left = 0, Right = 1, Centre = 2 };

// Colours are 0x00BBGGRR.
constexpr std::uint32_t rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
namespace Colors {
inline constexpr std::uint32_t Black = 0x000000, White = 0xFFFFFF, Red = 0x0000FF, Blue = 0xFF0000,
                               ButtonFace = 0xC0C0C0, Window = 0xFFFFFF, WindowText = 0x000000;
}  // namespace Colors

}  // namespace ui

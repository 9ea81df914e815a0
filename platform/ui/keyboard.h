#pragma once
// How the keyboard goes through a window: the Tab order and the exit that Esc takes.
//
// Tab goes through a window's controls as they stand on it: rows from top to bottom,
// left to right in a row. Controls given a tab index of their own (setTabIndex) take the
// places they hold in that order among themselves, in the order of their indexes.
//
// Esc presses the window's cancel button; a window whose exit is a menu entry ("Выход")
// names that entry here, and Esc chooses it when the window has no cancel button.
#include <limits>

namespace ui {

class Form;
class Menu;

// The tab index of a control that was given none.
inline constexpr int kNoTabIndex = std::numeric_limits<int>::min();

void setCancelMenu(Form& f, Menu* m);
// The entry set for `f`, nullptr when none.
Menu* cancelMenu(const Form& f);

}  // namespace ui

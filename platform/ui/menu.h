#pragma once
// Menus: a form's top-level menus are Menu objects whose parent is the form; items
// are Menus whose parent is a Menu. Caption "-" makes a separator. A hidden
// top-level menu makes no menu bar entry and can still be shown as a pop-up
// (Form::popupMenu). Click is the chosen item's event.
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace ui {

class Menu : public Container {
 public:
  Menu(Container& parent, std::string name, int index = -1);
  Menu(Container& parent, std::string name, std::string caption);

  using Control::caption;
  void setCaption(std::string c);
  bool isSeparator() const { return caption_ == "-"; }
  bool checked() const { return checked_; }
  void setChecked(bool v);
  bool isTopLevel() const;
  std::vector<Menu*> items() const;  // the sub-menus, in order
  // The item with this caption among the items and their sub-items (visible ones
  // only when `visibleOnly`), or nullptr. '&' marks are ignored.
  Menu* findByCaption(std::string_view caption, bool visibleOnly = true) const;
  // Visible and enabled itself and every menu above it (up to and excluding
  // `root` when given: a pop-up's own menu may be hidden).
  bool reachable(const Menu* root = nullptr) const;

 private:
  bool checked_ = false;
};

}  // namespace ui

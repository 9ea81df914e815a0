/*
 * Keeps menus as ordinary nodes of the control tree, with no item list of its own. Caption search
 * walks down through the children, while reachability climbs through the parents. Both read the
 * tree afresh on each call.
 */
#include "platform/ui/menu.h"

namespace ui {

namespace {
// "&&" gives one '&' and a lone or trailing '&' is dropped: "A && &B" becomes "A & B".
std::string withoutMarks(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += s[i];
  }
  return out;
}
}  // namespace

Menu::Menu(Container& parent, std::string name, int index)
    : Container(Kind::Menu, &parent, std::move(name), index) {
  setTabStop(false);
}

Menu::Menu(Container& parent, std::string name, std::string caption) : Menu(parent, std::move(name), -1) {
  caption_ = std::move(caption);
}

void Menu::setCaption(std::string c) { Control::setCaption(std::move(c)); }

void Menu::setChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  changed(Prop::Menu);
}

bool Menu::isTopLevel() const { return parent() && parent()->kind() == Kind::Form; }

std::vector<Menu*> Menu::items() const {
  std::vector<Menu*> out;
  for (Control* c : children())
    if (c->kind() == Kind::Menu) out.push_back(static_cast<Menu*>(c));
  return out;
}

Menu* Menu::findByCaption(std::string_view caption, bool visibleOnly) const {
  std::string want = withoutMarks(caption);
  for (Menu* m : items()) {
    // Skips the hidden menu's whole subtree too.
    if (visibleOnly && !m->visible()) continue;
    if (!m->isSeparator() && withoutMarks(m->caption()) == want) return m;
    // Passes the raw caption, since stripping `want` again would lose a literal '&'.
    if (Menu* sub = m->findByCaption(caption, visibleOnly)) return sub;
  }
  return nullptr;
}

bool Menu::reachable(const Menu* root) const {
  // Stops at the first non-menu parent, so the form's own state does not count.
  for (const Control* c = this; c && c != root && c->kind() == Kind::Menu; c = c->parent())
    if (!c->visible() || !c->enabled()) return false;
  return true;
}

}  // namespace ui

#pragma once
// A window's layout as a table: one row per control with its caption and its place in
// twips relative to its container, read top to bottom as the user sees the panel. A
// row with no caption is a value box or a value label: the caption the user reads for
// it is the label row above it, so a missing one stands out in the table.
#include <initializer_list>

#include "platform/ui/controls.h"

namespace core::forms {

struct Place {
  ui::Control* control;
  const char* caption;  // nullptr: the control shows no caption of its own
  ui::Twips left, top, width, height;
  const char* toolTip = nullptr;
};

// Puts the caption on the kinds of control that show one.
inline void setCaptionOf(ui::Control& c, const char* text) {
  if (auto* l = dynamic_cast<ui::Label*>(&c)) l->setCaption(text);
  else if (auto* b = dynamic_cast<ui::Button*>(&c)) b->setCaption(text);
  else if (auto* k = dynamic_cast<ui::CheckBox*>(&c)) k->setCaption(text);
  else if (auto* o = dynamic_cast<ui::OptionButton*>(&c)) o->setCaption(text);
  else if (auto* f = dynamic_cast<ui::Frame*>(&c)) f->setCaption(text);
  else if (auto* p = dynamic_cast<ui::Panel*>(&c)) p->setCaption(text);
}

// Places every control of the table and sets its caption and tool tip.
inline void layOut(std::initializer_list<Place> table) {
  for (const Place& p : table) {
    p.control->move(p.left, p.top, p.width, p.height);
    if (p.caption) setCaptionOf(*p.control, p.caption);
    if (p.toolTip) p.control->setToolTipText(p.toolTip);
  }
}

}  // namespace core::forms

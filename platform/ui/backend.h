#pragma once
// What a window system must provide to the control model. The model holds every
// rule (events, focus, key routing, modality, the form registry); a backend only
// mirrors the model's state into something visible and feeds user input back
// through ui/input.h. Two backends exist: headless (tests) and Qt.
//
// Rules for a backend:
// - attach/update/detach never raise model events; programmatic pushes into widgets
//   must be made with the widgets' own signals blocked.
// - attach is called for a form when it loads, then for every control of the form
//   (parents before children, in each container's back-to-front order).
//   detach is called in the reverse order when the form unloads or is discarded; at
//   detach only the object's identity and kind may be relied on.
// - update is called after a property changed while attached; the backend reads the
//   new state from the model object.
#include <optional>
#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/types.h"

namespace ui {

class Control;
class Form;
class Menu;

// The property groups a backend is told about.
enum class Prop {
  Caption,      // caption of a form, label, button, check/option, frame, panel, menu
  Text,         // text of a text box or an editable combo, the drive of a drive list
  Selection,    // SelStart/SelLength of a text box
  Geometry,     // left/top/width/height (forms: also the window state)
  Visible,      // forms: shown or hidden (a hidden modal form ends its modal loop)
  Enabled,
  ZOrder,       // the order of the parent's children changed (sent for the parent)
  FormOrder,    // a form was brought in front of the other forms
  Font,
  Colors,       // fore, back, fill, border colours
  Look,         // everything else about the look: border style, alignment, bevel, picture,
                // password char, multi-line, scroll bars, shape kind, default/cancel, tooltip
  Value,        // check box, option button, scroll bar value and range
  Items,        // the lines of a list, combo or drive list changed (added, removed, rewritten)
  ListIndex,    // selected line(s) of a list or combo
  Cells,        // grid cell texts
  GridLayout,   // grid rows, cols, fixed rows/cols, widths, heights, alignments
  GridCursor,   // grid current cell, selection, top row, highlight
  Canvas,       // a picture box's or form's drawing was changed
  Focus,        // the form's focused control changed (sent for the form)
  Menu,         // menu caption, checked, visible, enabled
  Timer,        // timer interval or enabled
  Active,       // the program's active form changed (sent for the newly active form)
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual void attach(Control& c) = 0;
  virtual void update(Control& c, Prop p) = 0;
  virtual void detach(Control& c) = 0;

  // Runs a modal loop for a form already shown; returns when the form is hidden or
  // unloaded (or when ProgramEnd or a test failure unwinds through it).
  virtual void runModal(Form& f) = 0;

  virtual MsgResult messageBox(const MsgBoxRequest& r) = 0;
  virtual std::optional<std::string> inputBox(const InputBoxRequest& r) = 0;  // nullopt = cancel

  // Shows `menu`'s visible items as a pop-up over `f`; x/y are form client coordinates,
  // or both -1 for "at the mouse". Returns the chosen item (a leaf) or nullptr.
  virtual Menu* popupMenu(Form& f, Menu& menu, Twips x, Twips y) = 0;

  virtual void doEvents() = 0;
  virtual void beep() = 0;
  virtual void setPointer(Pointer p) = 0;
  virtual Size screenSize() const = 0;
  virtual const FontMetrics& metrics() const = 0;
  // The longest time in milliseconds between the two clicks of a double click.
  virtual int doubleClickInterval() const { return 500; }
};

}  // namespace ui

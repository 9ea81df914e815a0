#pragma once
// The base of every control and of forms. Controls are members of their form,
// created in the form's constructor with their container and name; geometry is in
// twips relative to the container. Setting properties in the constructor is design
// time and raises no events; events are raised only while the form is loaded.
//
// Event handlers are plain std::function members named as the events are
// (`Click`, `Change`, `KeyPress`, …), assigned in the form's constructor.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/backend.h"
#include "platform/ui/canvas.h"
#include "platform/ui/types.h"

namespace ui {

class Container;
class Form;

enum class Kind {
  Form, Label, TextBox, Button, CheckBox, OptionButton, Frame, Panel, PictureBox, Image, Line,
  Shape, ListBox, ComboBox, ScrollBar, SpinButton, Timer, DriveList, Grid, Menu
};
// The number of kinds, so that every kind can be gone through in order: a new kind goes
// before Menu, which stays the last.
inline constexpr int kKindCount = static_cast<int>(Kind::Menu) + 1;
const char* toString(Kind k);

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  Kind kind() const { return kind_; }
  const std::string& name() const { return name_; }
  int index() const { return index_; }   // position in a control array, -1 when none
  std::string fullName() const;          // "Text1", "optFind(3)"
  Container* parent() const { return parent_; }
  Form& form() const;                    // the form the control lives on (a form: itself)

  // Free text that other windows read and write; raises nothing.
  std::string tag;

  // ---- geometry (twips, relative to the container) ----
  Twips left() const { return rect_.left; }
  Twips top() const { return rect_.top; }
  Twips width() const { return rect_.width; }
  Twips height() const { return rect_.height; }
  Rect rect() const { return rect_; }
  void setLeft(Twips v);
  void setTop(Twips v);
  virtual void setWidth(Twips v);
  virtual void setHeight(Twips v);
  // Move with any of width/height left out (negative = keep).
  void move(Twips left, Twips top, Twips width = -1, Twips height = -1);
  // The rectangle relative to the form's client area.
  Rect formRect() const;

  // ---- state ----
  bool visible() const { return visible_; }
  virtual void setVisible(bool v);
  bool enabled() const { return enabled_; }
  void setEnabled(bool v);
  // Visible and Enabled of every container up to the form apply too.
  bool effectiveVisible() const;
  bool effectiveEnabled() const;

  // Brings the control to the front of its siblings (0) or sends it to the back (1).
  void zorder(int position = 0);

  // ---- what the user sees ----
  // A control is out of the user's sight when a sibling in front of it (of the control
  // or of one of its containers: a panel brought over it) covers it wholly, or when it
  // lies wholly outside the visible area of its containers and window (a frame beyond
  // the edge of a narrowed window). Such a control is neither seen nor used: Tab passes
  // it by, clicks do not reach it, Enter and Esc do not reach it as a Default or Cancel
  // button, code cannot put the focus on it, and the focus leaves it once it is covered.
  //
  // The sibling in front that covers the control (the one found last when several
  // do), nullptr when some part of it can be seen.
  const Control* coveredBy() const;
  // True when the control lies wholly outside the visible area of its containers.
  bool outOfView() const;
  // Shown (with its containers), not covered and not out of view.
  bool inSight() const;
  // In sight and enabled (with its containers): the user can reach it.
  bool reachable() const;

  // ---- look ----
  // The font as in effect: the size read back is the size really used (whole pixels).
  const Font& font() const { return font_; }
  virtual void setFont(const Font& f);
  void setFontName(std::string name);
  void setFontSize(double points);
  void setFontBold(bool b);
  void setFontItalic(bool b);
  void setFontUnderline(bool b);
  std::uint32_t foreColor() const { return foreColor_; }
  void setForeColor(std::uint32_t c);
  std::uint32_t backColor() const { return backColor_; }
  void setBackColor(std::uint32_t c);
  const std::string& toolTipText() const { return toolTip_; }
  void setToolTipText(std::string t);

  // ---- focus ----
  // True for the kinds that can hold the keyboard focus.
  bool canFocus() const;
  bool tabStop() const { return tabStop_; }
  void setTabStop(bool v) { tabStop_ = v; }
  int tabIndex() const { return tabIndex_; }
  void setTabIndex(int v) { tabIndex_ = v; }
  // Moves the focus here (LostFocus of the old control, then GotFocus).
  // UiError(5) when the control cannot take the focus, is hidden or disabled (itself
  // or a container), or its form is not shown.
  void setFocus();
  bool hasFocus() const;

  // ---- events common to the controls ----
  std::function<void()> Click;
  std::function<void()> DblClick;
  std::function<void()> GotFocus;
  std::function<void()> LostFocus;
  std::function<void(int& keyCode, int shift)> KeyDown;
  std::function<void(int& keyCode, int shift)> KeyUp;
  std::function<void(int& keyAscii)> KeyPress;
  std::function<void(int button, int shift, Twips x, Twips y)> MouseDown;
  std::function<void(int button, int shift, Twips x, Twips y)> MouseUp;
  std::function<void(int button, int shift, Twips x, Twips y)> MouseMove;

  // Raise the common events (used by the model's routing and by the backends'
  // input entry points; each does nothing unless the form is loaded).
  void raiseClick();
  void raiseDblClick();
  void raiseGotFocus();
  void raiseLostFocus();
  void raiseKeyDown(int& keyCode, int shift);
  void raiseKeyUp(int& keyCode, int shift);
  void raiseKeyPress(int& keyAscii);
  void raiseMouseDown(int button, int shift, Twips x, Twips y);
  void raiseMouseUp(int button, int shift, Twips x, Twips y);
  void raiseMouseMove(int button, int shift, Twips x, Twips y);

  // True while the control's form is loaded (events are raised only then).
  bool live() const;
  // True while a backend mirrors the control.
  bool attached() const { return attached_; }
  void setAttached(bool a) { attached_ = a; }

 protected:
  Control(Kind kind, Container* parent, std::string name, int index);

  // Tells the backend that a property group changed.
  void changed(Prop p);
  // Calls a handler as a model event: only while the form is loaded, counted in the
  // program's event depth.
  template <class Fn, class... A>
  void fire(const Fn& fn, A&&... a) {
    if (!fn || !live()) return;
    Application::EventScope scope(app());
    fn(std::forward<A>(a)...);
  }
  // Caption storage for the kinds that show one (exposed by them).
  const std::string& caption() const { return caption_; }
  void setCaption(std::string c);
  virtual void afterGeometryChange(const Rect& /*old*/) {}

  std::string caption_;

 private:
  friend class Container;
  friend class Form;
  Kind kind_;
  Container* parent_;
  std::string name_;
  int index_;
  Rect rect_;
  bool visible_ = true;
  bool enabled_ = true;
  bool attached_ = false;
  bool tabStop_ = true;
  int tabIndex_ = 0;
  Font font_;
  std::uint32_t foreColor_ = Colors::WindowText;
  std::uint32_t backColor_ = Colors::ButtonFace;
  std::string toolTip_;
};

// True for the kinds that are windows of their own and so lie in front of the
// lightweight ones (labels, lines, shapes, images) of the same container.
bool isWindowed(Kind k);
// The part of `c` that its containers and its window leave visible, relative to the
// form's client area (empty when none).
Rect visibleRect(const Control& c);
// The control in front of `c` that covers the point (form client coordinates), or
// nullptr.
const Control* controlInFront(const Control& c, Twips x, Twips y);

// A control that holds other controls: forms, frames, panels, picture boxes, menus.
class Container : public Control {
 public:
  // Children in back-to-front order (the last one is in front).
  const std::vector<Control*>& children() const { return children_; }
  // Every descendant, depth first, in back-to-front order at each level.
  std::vector<Control*> descendants() const;
  // The child or descendant with this name (and index), or nullptr.
  Control* find(std::string_view name, int index = -1) const;

 protected:
  using Control::Control;
  ~Container() override;

 private:
  friend class Control;
  friend class Form;
  std::vector<Control*> children_;
};

}  // namespace ui

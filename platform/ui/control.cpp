/*
 * Holds the behaviour common to controls: the tree of containers, position, visibility, colours,
 * fonts, focus and events. A setter typically ignores an equal value, stores the new one and then
 * calls changed(), which tells the backend if the control is attached. Changes that can hide or
 * cover something also ask the form to look after its focus. Whether a control can be seen is
 * worked out from the tree: rectangles are turned into form coordinates, clipped by the containers
 * and tested against the siblings in front. The order of children_ is the drawing order, back to
 * front, and these tests rely on it.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/ui/error.h"
#include "platform/ui/form.h"
#include "platform/ui/keyboard.h"

namespace ui {

// Rectangles that only touch do not overlap: left 0, width 100 against left 100 gives l = r = 100,
// so the result has zero size.
Rect Rect::intersect(const Rect& o) const {
  Twips l = std::max(left, o.left), t = std::max(top, o.top);
  Twips r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
  if (r <= l || b <= t) return {l, t, 0, 0};
  return {l, t, r - l, b - t};
}

const char* toString(Kind k) {
  switch (k) {
    case Kind::Form: return "Form";
    case Kind::Label: return "Label";
    case Kind::TextBox: return "TextBox";
    case Kind::Button: return "Button";
    case Kind::CheckBox: return "CheckBox";
    case Kind::OptionButton: return "OptionButton";
    case Kind::Frame: return "Frame";
    case Kind::Panel: return "Panel";
    case Kind::PictureBox: return "PictureBox";
    case Kind::Image: return "Image";
    case Kind::Line: return "Line";
    case Kind::Shape: return "Shape";
    case Kind::ListBox: return "ListBox";
    case Kind::ComboBox: return "ComboBox";
    case Kind::ScrollBar: return "ScrollBar";
    case Kind::SpinButton: return "SpinButton";
    case Kind::Timer: return "Timer";
    case Kind::DriveList: return "DriveList";
    case Kind::Grid: return "Grid";
    case Kind::Menu: return "Menu";
  }
  return "?";
}

// A new control goes to the end of the parent's list, which is the front of the drawing order. The
// backend is not told here, as the control is not attached yet.
Control::Control(Kind kind, Container* parent, std::string name, int index)
    : kind_(kind), parent_(parent), name_(std::move(name)), index_(index), rect_{0, 0, 1200, 375} {
  if (parent_) {
    parent_->children_.push_back(this);
    // No tab index of its own: the Tab key takes the control where it stands (keyboard.h).
    tabIndex_ = kNoTabIndex;
  }
}

// The order matters: the backend lets go while the control is still linked into the tree, then the
// form drops its references, and only then does the control leave its parent's list. form() needs
// parent_ for the second step. A control cut loose by ~Container has no parent and skips the
// unregistering.
Control::~Control() {
  if (attached_) {
    app().backend().detach(*this);
    attached_ = false;
  }
  if (parent_) {
    form().forgetControl(this);
    std::erase(parent_->children_, this);
  }
}

// A negative index marks a control outside a control array: "Text1" stays as it is, while index 2
// gives "Text1(2)".
std::string Control::fullName() const {
  return index_ < 0 ? name_ : name_ + "(" + std::to_string(index_) + ")";
}

// The topmost parent is cast without a check, so the root of the tree must be a Form.
Form& Control::form() const {
  const Control* c = this;
  while (c->parent_) c = c->parent_;
  return static_cast<Form&>(const_cast<Control&>(*c));
}

bool Control::live() const { return form().isLoaded(); }

// Call it after the field is stored, because the backend reads the new state from the object.
// Before attachment a change is only kept in the model.
void Control::changed(Prop p) {
  if (attached_) app().backend().update(*this, p);
}

void Control::setCaption(std::string c) {
  if (c == caption_) return;
  caption_ = std::move(c);
  changed(kind_ == Kind::Menu ? Prop::Menu : Prop::Caption);
}

void Control::setLeft(Twips v) { move(v, rect_.top); }
void Control::setTop(Twips v) { move(rect_.left, v); }
void Control::setWidth(Twips v) { move(rect_.left, rect_.top, v, rect_.height); }
void Control::setHeight(Twips v) { move(rect_.left, rect_.top, rect_.width, v); }

// A negative width or height keeps the present one, so setWidth(-1) changes nothing and returns
// early. The new rectangle is stored before the backend and afterGeometryChange run; the latter
// gets the old one to compare with.
void Control::move(Twips left, Twips top, Twips width, Twips height) {
  Rect old = rect_;
  Rect r{left, top, width < 0 ? rect_.width : width, height < 0 ? rect_.height : height};
  if (r == rect_) return;
  rect_ = r;
  changed(Prop::Geometry);
  afterGeometryChange(old);
  // A move may cover the control with the focus, or carry it out of view.
  form().keepFocusInSight();
}

// Adds the offsets of the containers but not the form's own position: a control at (100, 50) in a
// frame at (200, 300) gives (300, 350). The loop stops at the form because that has no parent.
Rect Control::formRect() const {
  Rect r = rect_;
  for (Container* p = parent_; p && p->parent_; p = p->parent_) {
    if (p->kind_ == Kind::Menu) break;
    r.left += p->rect_.left;
    r.top += p->rect_.top;
  }
  return r;
}

void Control::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  changed(Prop::Visible);
  if (!v && parent_) {
    // The focus cannot stay on a control that is no longer shown.
    Form& f = form();
    // Climbs from the focused control, so hiding a container also takes the focus from a control
    // deep inside it.
    for (Control* c = f.activeControl(); c; c = c->parent_)
      if (c == this) {
        f.moveFocus(nullptr);
        break;
      }
  }
  if (parent_ && (kind_ == Kind::Panel)) form().layoutAligned();
  // A control shown in front may cover the control with the focus.
  if (v && parent_ && isWindowed(kind_)) form().keepFocusInSight();
}

void Control::setEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  changed(kind_ == Kind::Timer ? Prop::Timer : Prop::Enabled);
}

// Looks at the control, its containers and the form itself. Hiding a container leaves the flags of
// its children alone, so they come back as they were when it is shown again.
bool Control::effectiveVisible() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

bool Control::effectiveEnabled() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

// Position 0 brings the control to the front, the end of the list; any other value sends it to the
// back. With A, B, C, zorder(0) on A gives B, C, A. The update goes out for the parent, since it
// is the parent's order that changed.
void Control::zorder(int position) {
  if (!parent_) {
    static_cast<Form*>(this)->zorderForm(position);
    return;
  }
  auto& sib = parent_->children_;
  std::erase(sib, this);
  if (position == 0)
    sib.push_back(this);
  else
    sib.insert(sib.begin(), this);
  if (parent_->attached_) app().backend().update(*parent_, Prop::ZOrder);
  form().keepFocusInSight();
}

bool isWindowed(Kind k) {
  switch (k) {
    case Kind::Label:
    case Kind::Line:
    case Kind::Shape:
    case Kind::Image:
    case Kind::Timer:
    case Kind::Menu:
      return false;
    // A kind not listed above counts as windowed, so a new lightweight kind must be added to the
    // list.
    default:
      return true;
  }
}

// The point is in form coordinates. At every level from the control up to the form, the siblings
// of the control or of its container are tested, since a window over the container hides the
// contents too. Children of the control itself are not looked at. The result is the first match
// from the back, not necessarily the topmost window.
const Control* controlInFront(const Control& c, Twips x, Twips y) {
  for (const Control* k = &c; k->parent(); k = k->parent()) {
    const auto& sib = k->parent()->children();
    const auto pos = std::find(sib.begin(), sib.end(), k) - sib.begin();
    for (std::size_t i = 0; i < sib.size(); ++i) {
      const Control* s = sib[i];
      if (s == k || !isWindowed(s->kind()) || !s->visible()) continue;
      // A lightweight control lies behind every window of its container.
      const bool inFront = !isWindowed(k->kind()) || static_cast<std::ptrdiff_t>(i) > pos;
      if (inFront && s->formRect().contains(x, y)) return s;
    }
  }
  return nullptr;
}

// The part left after clipping by the containers and the form's client area. Visible flags and
// covering windows play no part here.
Rect visibleRect(const Control& c) {
  const Form& f = c.form();
  // The form's own rectangle includes its position, while the client area starts at (0, 0).
  if (&c == &f) return Rect{0, 0, f.scaleWidth(), f.scaleHeight()};
  Rect vis = c.formRect();
  for (const Container* p = c.parent(); p && p != &f; p = p->parent()) vis = vis.intersect(p->formRect());
  return vis.intersect(Rect{0, 0, f.scaleWidth(), f.scaleHeight()});
}

namespace {
// Whether any visible window in front of `c` (or of one of its containers) overlaps
// `r` at all: when none does, nothing can cover it and the points need not be tried.
bool anythingInFront(const Control& c, const Rect& r) {
  // The test for "in front" must match the one in controlInFront. If this one missed a window,
  // coveredBy would report the control as uncovered without trying a point.
  for (const Control* k = &c; k->parent(); k = k->parent()) {
    const auto& sib = k->parent()->children();
    const auto pos = std::find(sib.begin(), sib.end(), k) - sib.begin();
    for (std::size_t i = 0; i < sib.size(); ++i) {
      const Control* s = sib[i];
      if (s == k || !isWindowed(s->kind()) || !s->visible()) continue;
      const bool inFront = !isWindowed(k->kind()) || static_cast<std::ptrdiff_t>(i) > pos;
      if (inFront && !s->formRect().intersect(r).empty()) return true;
    }
  }
  return false;
}
}  // namespace

const Control* Control::coveredBy() const {
  if (!parent_ || kind_ == Kind::Menu || kind_ == Kind::Timer) return nullptr;
  const Rect vis = visibleRect(*this);
  // An empty part counts as not covered; outOfView() reports that case.
  if (vis.empty() || !anythingInFront(*this, vis)) return nullptr;
  // Covered when no point of a 5 × 5 raster over the visible part can be seen.
  const Control* by = nullptr;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      // Takes the middle of each fifth: for left 0 and width 1000 the columns are 100, 300, 500,
      // 700 and 900. A strip still visible between 0 and 80 would meet no point, so the control
      // would count as covered.
      const Twips x = vis.left + vis.width * (2 * i + 1) / 10;
      const Twips y = vis.top + vis.height * (2 * j + 1) / 10;
      const Control* cov = controlInFront(*this, x, y);
      // One visible point is enough, so the search ends at the first.
      if (!cov) return nullptr;
      by = cov;
    }
  // The window over the last point tried, at the lower right; other windows may cover the rest.
  return by;
}

bool Control::outOfView() const {
  if (!parent_ || kind_ == Kind::Menu || kind_ == Kind::Timer) return false;
  return visibleRect(*this).empty();
}

// outOfView() has to be asked separately, because coveredBy() returns nullptr for a control with
// no visible part.
bool Control::inSight() const { return effectiveVisible() && !outOfView() && !coveredBy(); }

bool Control::reachable() const { return effectiveEnabled() && inSight(); }

// The size is rounded by the metrics before the comparison, so a request that ends at the present
// effective size is no change and sends no update. The setters for single font properties change a
// copy and come through here for that reason.
void Control::setFont(const Font& f) {
  Font e = f;
  e.size = app().metrics().effectiveSize(f);
  if (e == font_) return;
  font_ = e;
  changed(Prop::Font);
}
void Control::setFontName(std::string name) {
  Font f = font_;
  f.name = std::move(name);
  setFont(f);
}
void Control::setFontSize(double points) {
  Font f = font_;
  f.size = points;
  setFont(f);
}
void Control::setFontBold(bool b) {
  Font f = font_;
  f.bold = b;
  setFont(f);
}
void Control::setFontItalic(bool b) {
  Font f = font_;
  f.italic = b;
  setFont(f);
}
void Control::setFontUnderline(bool b) {
  Font f = font_;
  f.underline = b;
  setFont(f);
}
void Control::setForeColor(std::uint32_t c) {
  if (c == foreColor_) return;
  foreColor_ = c;
  changed(Prop::Colors);
}
void Control::setBackColor(std::uint32_t c) {
  if (c == backColor_) return;
  backColor_ = c;
  changed(Prop::Colors);
}
void Control::setToolTipText(std::string t) {
  if (t == toolTip_) return;
  toolTip_ = std::move(t);
  changed(Prop::Look);
}

// Decides by kind alone; setFocus() checks the present state. A new kind cannot take the focus
// until it is listed here.
bool Control::canFocus() const {
  switch (kind_) {
    case Kind::TextBox:
    case Kind::Button:
    case Kind::CheckBox:
    case Kind::OptionButton:
    case Kind::PictureBox:
    case Kind::ListBox:
    case Kind::ComboBox:
    case Kind::ScrollBar:
    case Kind::SpinButton:
    case Kind::DriveList:
    case Kind::Grid:
      return true;
    default:
      return false;
  }
}

// Raises an error rather than ignoring the call, so the caller must make sure the form is shown
// and the control enabled and in sight first.
void Control::setFocus() {
  Form& f = form();
  if (!canFocus() || !f.isLoaded() || !f.isShown() || !effectiveVisible() || !effectiveEnabled() || !inSight())
    throw UiError(Err::InvalidCall, "нельзя передать фокус элементу " + fullName());
  f.moveFocus(this);
}

// Tells whether this is its form's active control; it does not ask whether that form is the active
// one. A form itself gives false.
bool Control::hasFocus() const { return parent_ && form().activeControl() == this; }

void Control::raiseClick() { fire(Click); }
void Control::raiseDblClick() { fire(DblClick); }
void Control::raiseGotFocus() { fire(GotFocus); }
void Control::raiseLostFocus() { fire(LostFocus); }
// The key is taken by reference, here and in the next two, so a caller should read its variable
// again after the event.
void Control::raiseKeyDown(int& keyCode, int shift) { fire(KeyDown, keyCode, shift); }
void Control::raiseKeyUp(int& keyCode, int shift) { fire(KeyUp, keyCode, shift); }
void Control::raiseKeyPress(int& keyAscii) { fire(KeyPress, keyAscii); }
void Control::raiseMouseDown(int b, int s, Twips x, Twips y) { fire(MouseDown, b, s, x, y); }
void Control::raiseMouseUp(int b, int s, Twips x, Twips y) { fire(MouseUp, b, s, x, y); }
void Control::raiseMouseMove(int b, int s, Twips x, Twips y) { fire(MouseMove, b, s, x, y); }

Container::~Container() {
  // Children still registered are members destroyed later (declared after a
  // container they do not belong to) or belong to a derived part already gone;
  // cut them loose so they do not unregister from a dead parent.
  for (Control* c : children_) c->parent_ = nullptr;
}

// Lists a container directly before its contents, and siblings back to front. The list is a copy,
// so later changes to the tree do not alter it, but its pointers last only as long as the
// controls.
std::vector<Control*> Container::descendants() const {
  std::vector<Control*> out;
  for (Control* c : children_) {
    out.push_back(c);
    if (auto* k = dynamic_cast<Container*>(c)) {
      auto sub = k->descendants();
      out.insert(out.end(), sub.begin(), sub.end());
    }
  }
  return out;
}

// Name and index must both match exactly, including upper and lower case; with duplicates the
// first in the order of descendants() wins.
Control* Container::find(std::string_view name, int index) const {
  for (Control* c : descendants())
    if (c->name() == name && c->index() == index) return c;
  return nullptr;
}

}  // namespace ui

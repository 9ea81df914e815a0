#pragma once
// Forms. A window is a class derived from ui::Form whose controls are public
// members created in its constructor. One default instance per class is reached
// with ui::form<F>(), which loads it on first access (Load runs first). Unloading
// destroys the state: the next access starts from a fresh instance. The C++ object
// of an unloaded form stays valid until ui::collectUnloadedForms() runs between
// events, so a handler that unloads its own form may go on running.
//
// Lifetime and events:
//   load():      Load.
//   show():      loads if needed (a form that unloaded itself in its Load is not
//                shown: show is then a no-op), shows, Resize on the first showing,
//                Activate when it becomes the active form.
//   showModal(): as show, then returns when the form is hidden or unloaded; the
//                window that was active before gets Activate again.
//   hide():      hides (ends a modal showing).
//   unload():    QueryUnload(cancel, reason), Unload(cancel); either may cancel.
//   Resize:      on the first showing and on every size or window state change
//                while loaded.
//   KeyDown/KeyPress/KeyUp of the form: seen before the controls when KeyPreview.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "platform/ui/control.h"
#include "platform/ui/recording_canvas.h"

namespace ui {

class Menu;
class Button;

enum class Border { None = 0, FixedSingle = 1, Sizable = 2, FixedDialog = 3 };
enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };
// Why a form is asked to unload (QueryUnload's reason).
enum class CloseReason { ControlMenu = 0, Code = 1, AppWindows = 2, TaskManager = 3, MdiParent = 4 };

class Form : public Container {
 public:
  explicit Form(std::string name);
  ~Form() override;

  using Control::caption;
  void setCaption(std::string c);

  Border border() const { return border_; }
  void setBorder(Border b);
  bool controlBox() const { return controlBox_; }
  void setControlBox(bool v);
  bool minButton() const { return minButton_; }
  void setMinButton(bool v);
  bool maxButton() const { return maxButton_; }
  void setMaxButton(bool v);
  bool showInTaskbar() const { return showInTaskbar_; }
  void setShowInTaskbar(bool v);
  bool keyPreview() const { return keyPreview_; }
  void setKeyPreview(bool v) { keyPreview_ = v; }
  bool mdiChild() const { return mdiChild_; }
  void setMdiChild(bool v) { mdiChild_ = v; }

  // Outer size and place (twips, on the screen; an MDI child: in the MDI client).
  void setWidth(Twips v) override;
  void setHeight(Twips v) override;
  void setSize(Twips w, Twips h);
  // Sets the outer size so the client area is w × h.
  void setClientSize(Twips w, Twips h);
  // The client area (inside borders, caption and menu bar).
  Twips scaleWidth() const;
  Twips scaleHeight() const;
  // Puts the form in the middle of the screen.
  void centre();

  WindowState windowState() const { return state_; }
  void setWindowState(WindowState s);  // Resize when loaded

  // ---- lifetime ----
  bool isLoaded() const { return phase_ == Phase::Loaded; }
  bool isUnloaded() const { return phase_ == Phase::Unloaded; }  // unloaded: a stale object
  bool isShown() const { return visible(); }
  bool isModal() const { return modal_; }
  void setVisible(bool v) override;  // show() / hide()
  void load();
  void show();
  void showModal();
  void hide();
  // Unloads from code (QueryUnload reason Code). Returns false when cancelled.
  bool unload();
  // A close request from the window system (close box, MDI parent closing…).
  bool requestClose(CloseReason reason);
  // Brings the form in front of the other forms (position 0) or behind them.
  void zorderForm(int position = 0);
  void refresh();

  // Shows `menu`'s items as a pop-up at the mouse (or at x, y in the client area);
  // the chosen item's Click runs before this returns.
  void popupMenu(Menu& menu, Twips x = -1, Twips y = -1);

  // The form's own drawing surface (Print, Line, Cls on the form).
  RecordingCanvas& canvas() { return canvas_; }

  // ---- focus ----
  Control* activeControl() const { return focused_; }
  // The control that gets the focus when the form is shown (first by tab index).
  Control* firstFocusable() const;
  // The next control in tab order after `from` (wrapping), or nullptr.
  Control* nextInTabOrder(Control* from, bool backwards = false) const;
  Button* defaultButton() const { return defaultButton_; }
  Button* cancelButton() const { return cancelButton_; }

  // True when the form has a menu bar (a visible top-level menu).
  bool hasMenuBar() const;

  // ---- events ----
  std::function<void()> Load;
  std::function<void()> Activate;
  std::function<void()> Resize;
  std::function<void(bool& cancel)> Unload;
  std::function<void(bool& cancel, CloseReason reason)> QueryUnload;

  // ---- used by the model ----
  // How the focus arrives. Tab and Shift+Tab select the whole text of a one-line text
  // box they enter (after the old control's LostFocus, before the box's GotFocus, which
  // may place the caret otherwise), so what is typed next replaces it; a click or the
  // program's SetFocus leaves the box's caret and selection as they were.
  enum class FocusBy { Other, Tab };
  void moveFocus(Control* to, FocusBy by = FocusBy::Other);  // LostFocus / GotFocus rules
  // The focus leaves a control that is covered or out of view now: it moves on in tab
  // order to the next control the user can reach, or to none.
  void keepFocusInSight();
  void forgetControl(Control* c);   // a control is going away
  void setDefaultButton(Button* b);
  void setCancelButton(Button* b);
  void raiseActivate();
  void raiseResize();
  // Discards the form with no events (program end, test teardown).
  void discard();
  // Non-client sizes in twips.
  Twips borderWidth() const;
  Twips captionHeight() const;
  void layoutAligned();  // places panels aligned to the top/bottom

 private:
  enum class Phase { Created, Loaded, Unloaded };
  void attachAll();
  void detachAll();
  void finishUnload();
  void showWindow();
  void afterGeometryChange(const Rect& old) override;
  Phase phase_ = Phase::Created;
  Border border_ = Border::Sizable;
  bool controlBox_ = true, minButton_ = true, maxButton_ = true, showInTaskbar_ = true;
  bool keyPreview_ = false;
  bool mdiChild_ = false;
  bool modal_ = false;
  bool everShown_ = false;
  bool suppressResize_ = false;
  bool layingOut_ = false;
  bool checkingFocus_ = false;
  WindowState state_ = WindowState::Normal;
  Rect normalRect_;
  Control* focused_ = nullptr;
  Control* pendingFocus_ = nullptr;
  Button* defaultButton_ = nullptr;
  Button* cancelButton_ = nullptr;
  RecordingCanvas canvas_;
};

// The MDI parent: its client area lies below the panels aligned to its top (and
// above those aligned to its bottom); MDI children are placed in it.
class MdiForm : public Form {
 public:
  explicit MdiForm(std::string name);
  Rect clientArea() const;
};

// ---- default instances ----
namespace detail {
Form* findDefault(std::type_index t);
Form& adoptDefault(std::type_index t, std::unique_ptr<Form> f);
}  // namespace detail

// The default instance of F, created and loaded (Load first) when not loaded.
// After F unloaded itself inside that Load, the stale object is returned (showing it
// does nothing).
template <class F>
F& form() {
  if (Form* f = detail::findDefault(typeid(F))) return static_cast<F&>(*f);
  Form& f = detail::adoptDefault(typeid(F), std::make_unique<F>());
  f.load();
  return static_cast<F&>(f);
}
template <class F>
bool isLoaded() {
  Form* f = detail::findDefault(typeid(F));
  return f && f->isLoaded();
}
// Unloads the default instance of F when loaded; false when it refused.
template <class F>
bool unload() {
  Form* f = detail::findDefault(typeid(F));
  return !f || !f->isLoaded() || f->unload();
}

// Deletes the objects of unloaded default instances. Backends call it between
// events (no handler running).
void collectUnloadedForms();
// Drops every default instance and every loaded form with no events (program end,
// test teardown), then collects.
void discardAllForms();

}  // namespace ui

#include "platform/ui/form.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/error.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/menu.h"

namespace ui {

namespace {
constexpr Twips kCaption = 285;  // title bar (19 px)
constexpr Twips kMenuBar = 285;  // menu bar (19 px)

// What outlives every form: the default instances (form<F>()) and the exits that Esc
// takes on windows without a cancel button (keyboard.h). One object holds both, so that
// at the program's end the default instances are destroyed while the exits they erase
// from are still there, whatever was used first; the application is made before it and
// so outlives it too.
struct Registry {
  Registry() { (void)app(); }
  ~Registry() {
    // A form that goes may still look its siblings up: it finds none.
    auto forms = std::move(current);
    auto old = std::move(retired);
    current.clear();
    retired.clear();
    forms.clear();
    old.clear();
  }
  std::map<const Control*, Menu*> cancelMenus;
  std::map<std::type_index, std::unique_ptr<Form>> current;
  std::vector<std::unique_ptr<Form>> retired;
};
Registry& registry() {
  static Registry r;
  return r;
}

std::map<const Control*, Menu*>& cancelMenus() { return registry().cancelMenus; }

// Tab stops the user can reach: shown, enabled, neither covered nor out of view.
bool eligibleForFocus(const Control* c) {
  return c->canFocus() && c->tabStop() && c->effectiveVisible() && c->effectiveEnabled() && c->inSight();
}
}  // namespace

Form::Form(std::string name)
    : Container(Kind::Form, nullptr, std::move(name), -1),
      canvas_([this] { return Size{scaleWidth(), scaleHeight()}; }) {
  visible_ = false;
  move(0, 0, 4800, 3600);
  canvas_.onChange = [this] { changed(Prop::Canvas); };
}

Form::~Form() {
  cancelMenus().erase(this);
  if (phase_ == Phase::Loaded) phase_ = Phase::Unloaded;
  app().formUnloaded(this);
}

void Form::setCaption(std::string c) { Control::setCaption(std::move(c)); }

void Form::setBorder(Border b) {
  border_ = b;
  changed(Prop::Look);
}
void Form::setControlBox(bool v) {
  controlBox_ = v;
  changed(Prop::Look);
}
void Form::setMinButton(bool v) {
  minButton_ = v;
  changed(Prop::Look);
}
void Form::setMaxButton(bool v) {
  maxButton_ = v;
  changed(Prop::Look);
}
void Form::setShowInTaskbar(bool v) {
  showInTaskbar_ = v;
  changed(Prop::Look);
}

void Form::setWidth(Twips v) { Control::setWidth(v); }
void Form::setHeight(Twips v) { Control::setHeight(v); }
void Form::setSize(Twips w, Twips h) { move(left(), top(), w, h); }

Twips Form::borderWidth() const {
  switch (border_) {
    case Border::None: return 0;
    case Border::Sizable: return 60;
    default: return 45;
  }
}

Twips Form::captionHeight() const {
  if (border_ == Border::None) return 0;
  if (caption_.empty() && !controlBox_) return 0;
  return kCaption;
}

bool Form::hasMenuBar() const {
  for (Control* c : children())
    if (c->kind() == Kind::Menu && c->visible()) return true;
  return false;
}

void Form::setClientSize(Twips w, Twips h) {
  setSize(w + 2 * borderWidth(), h + captionHeight() + 2 * borderWidth() + (hasMenuBar() ? kMenuBar : 0));
}

Twips Form::scaleWidth() const { return std::max<Twips>(0, width() - 2 * borderWidth()); }
Twips Form::scaleHeight() const {
  return std::max<Twips>(0, height() - captionHeight() - 2 * borderWidth() - (hasMenuBar() ? kMenuBar : 0));
}

void Form::centre() {
  move((app().screenWidth() - width()) / 2, (app().screenHeight() - height()) / 2);
}

void Form::afterGeometryChange(const Rect& old) {
  if (old.width == width() && old.height == height()) return;
  layoutAligned();
  if (!suppressResize_ && isLoaded()) raiseResize();
  keepFocusInSight();
}

void Form::setWindowState(WindowState s) {
  if (s == state_) return;
  WindowState before = state_;
  state_ = s;
  suppressResize_ = true;
  if (s == WindowState::Maximized) {
    if (before == WindowState::Normal) normalRect_ = rect();
    move(0, 0, app().screenWidth(), app().screenHeight());
  } else if (s == WindowState::Normal && before == WindowState::Maximized && normalRect_.width > 0) {
    move(normalRect_.left, normalRect_.top, normalRect_.width, normalRect_.height);
  }
  suppressResize_ = false;
  changed(Prop::Geometry);
  if (isLoaded()) raiseResize();
}

void Form::layoutAligned() {
  if (layingOut_) return;
  layingOut_ = true;
  Twips top = 0, bottom = scaleHeight();
  for (Control* c : children()) {
    if (c->kind() != Kind::Panel || !c->visible()) continue;
    auto* p = static_cast<Panel*>(c);
    if (p->align() == Panel::AlignMode::Top) {
      p->move(0, top, scaleWidth(), p->height());
      top += p->height();
    }
  }
  for (auto it = children().rbegin(); it != children().rend(); ++it) {
    Control* c = *it;
    if (c->kind() != Kind::Panel || !c->visible()) continue;
    auto* p = static_cast<Panel*>(c);
    if (p->align() == Panel::AlignMode::Bottom) {
      bottom -= p->height();
      p->move(0, bottom, scaleWidth(), p->height());
    }
  }
  layingOut_ = false;
}

// ---- lifetime ----

void Form::attachAll() {
  Backend& b = app().backend();
  b.attach(*this);
  setAttached(true);
  for (Control* c : descendants()) {
    b.attach(*c);
    c->setAttached(true);
  }
}

void Form::detachAll() {
  Backend& b = app().backend();
  auto all = descendants();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if ((*it)->attached()) {
      b.detach(**it);
      (*it)->setAttached(false);
    }
  }
  if (attached()) {
    b.detach(*this);
    setAttached(false);
  }
}

void Form::load() {
  if (phase_ != Phase::Created) return;
  phase_ = Phase::Loaded;
  app().formLoaded(this);
  attachAll();
  layoutAligned();
  fire(Load);
}

void Form::showWindow() {
  if (!visible_) {
    visible_ = true;
    changed(Prop::Visible);
    app().noteShown(this);
  }
  if (!everShown_) {
    everShown_ = true;
    raiseResize();
  }
}

void Form::show() {
  if (phase_ == Phase::Unloaded) return;
  if (phase_ == Phase::Created) {
    load();
    if (phase_ != Phase::Loaded) return;
  }
  bool first = !everShown_;
  showWindow();
  if (!isLoaded() || !visible_) return;
  // A modeless window shown while a modal one is up does not take the activation.
  const auto& modal = app().modalStack();
  if (modal.empty() || std::find(modal.begin(), modal.end(), this) != modal.end()) app().activate(this);
  if (first && !focused_ && isLoaded() && visible_)
    if (Control* c = firstFocusable()) moveFocus(c);
}

void Form::showModal() {
  if (phase_ == Phase::Unloaded) return;
  if (phase_ == Phase::Created) {
    load();
    if (phase_ != Phase::Loaded) return;
  }
  if (visible_) throw UiError(Err::FormAlreadyShown, "окно " + name() + " уже показано");
  struct ModalScope {
    Form& f;
    explicit ModalScope(Form& form) : f(form) {
      f.modal_ = true;
      app().pushModal(&f);
    }
    ~ModalScope() {
      f.modal_ = false;
      app().popModal(&f);
    }
  } scope(*this);
  bool first = !everShown_;
  showWindow();
  if (isLoaded() && visible_) app().activate(this);
  if (first && !focused_ && isLoaded() && visible_)
    if (Control* c = firstFocusable()) moveFocus(c);
  if (isLoaded() && visible_) app().backend().runModal(*this);
  // The loop ended: the window that was active before becomes active again.
  modal_ = false;
  app().popModal(this);
  if (isLoaded() && visible_) {
    // Still shown (a backend gave up on it): leave it shown but not modal.
    return;
  }
  app().activateTopmost();
}

void Form::setVisible(bool v) {
  if (v)
    show();
  else
    hide();
}

void Form::hide() {
  if (!visible_) return;
  visible_ = false;
  changed(Prop::Visible);
  bool wasActive = app().activeForm() == this;
  app().noteHidden(this);
  if (wasActive && !modal_) app().activateTopmost();
}

bool Form::unload() { return requestClose(CloseReason::Code); }

bool Form::requestClose(CloseReason reason) {
  if (phase_ != Phase::Loaded) return true;
  bool cancel = false;
  fire(QueryUnload, cancel, reason);
  if (cancel) return false;
  if (phase_ != Phase::Loaded) return true;
  fire(Unload, cancel);
  if (cancel) return false;
  if (phase_ != Phase::Loaded) return true;
  finishUnload();
  return true;
}

void Form::finishUnload() {
  bool wasActive = app().activeForm() == this;
  bool wasModal = modal_;
  phase_ = Phase::Unloaded;
  if (visible_) {
    visible_ = false;
    changed(Prop::Visible);
  }
  focused_ = nullptr;
  pendingFocus_ = nullptr;
  detachAll();
  app().formUnloaded(this);
  if (wasActive && !wasModal) app().activateTopmost();
}

void Form::discard() {
  if (phase_ != Phase::Loaded) {
    phase_ = Phase::Unloaded;
    return;
  }
  phase_ = Phase::Unloaded;
  visible_ = false;
  focused_ = nullptr;
  pendingFocus_ = nullptr;
  detachAll();
  app().formUnloaded(this);
}

void Form::zorderForm(int position) {
  if (position == 0 && visible_) app().noteShown(this);
  changed(Prop::FormOrder);
}

void Form::refresh() { changed(Prop::Canvas); }

void Form::popupMenu(Menu& menu, Twips x, Twips y) {
  Menu* chosen = app().backend().popupMenu(*this, menu, x, y);
  if (chosen && chosen->reachable(&menu)) chosen->raiseClick();
}

void Form::raiseActivate() { fire(Activate); }
void Form::raiseResize() { fire(Resize); }

// ---- focus ----

void Form::moveFocus(Control* to, FocusBy by) {
  Control* from = focused_;
  if (from == to) return;
  focused_ = to;
  changed(Prop::Focus);
  // A control that was chosen but never got GotFocus (its predecessor's LostFocus
  // moved the focus on) gets no LostFocus either.
  bool fromHadFocus = from && from != pendingFocus_;
  pendingFocus_ = to;
  if (fromHadFocus) from->raiseLostFocus();
  if (focused_ != to) return;  // a LostFocus handler moved the focus elsewhere
  pendingFocus_ = nullptr;
  if (!to) return;
  if (by == FocusBy::Tab && to->kind() == Kind::TextBox && !static_cast<TextBox*>(to)->multiLine())
    static_cast<TextBox*>(to)->selectAll();
  to->raiseGotFocus();
}

void Form::keepFocusInSight() {
  if (!focused_ || checkingFocus_ || !isLoaded() || focused_ == pendingFocus_) return;
  if (!focused_->effectiveVisible() || focused_->inSight()) return;
  checkingFocus_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{checkingFocus_};
  Control* next = nextInTabOrder(focused_);
  moveFocus(next == focused_ ? nullptr : next);
}

void Form::forgetControl(Control* c) {
  if (focused_ == c) focused_ = nullptr;
  if (pendingFocus_ == c) pendingFocus_ = nullptr;
  if (defaultButton_ == c) defaultButton_ = nullptr;
  if (cancelButton_ == c) cancelButton_ = nullptr;
  std::erase_if(cancelMenus(), [c](const auto& e) { return e.first == c || e.second == c; });
}

void Form::setDefaultButton(Button* b) { defaultButton_ = b; }
void Form::setCancelButton(Button* b) { cancelButton_ = b; }

namespace {
// `v` put in the order the controls stand on the window (keyboard.h): rows from top to
// bottom, left to right in a row. A row begins at the highest control not yet placed and
// takes the controls whose top lies above the middle of that one (at most 240 twips below
// its top, so that a tall list beside a column of buttons does not swallow the column).
void layoutOrder(std::vector<Control*>& v) {
  std::vector<std::pair<Control*, Rect>> at;
  at.reserve(v.size());
  for (Control* c : v) at.emplace_back(c, c->formRect());
  std::stable_sort(at.begin(), at.end(), [](const auto& a, const auto& b) {
    return a.second.top != b.second.top ? a.second.top < b.second.top : a.second.left < b.second.left;
  });
  v.clear();
  for (auto row = at.begin(); row != at.end();) {
    const Twips below = row->second.top + std::min<Twips>(row->second.height / 2, 240);
    auto end = std::find_if(row, at.end(), [below](const auto& e) { return e.second.top > below; });
    if (end == row) ++end;
    std::stable_sort(row, end, [](const auto& a, const auto& b) { return a.second.left < b.second.left; });
    for (auto it = row; it != end; ++it) v.push_back(it->first);
    row = end;
  }
  // The controls given a tab index keep the places they take, in the order of their indexes.
  std::vector<std::size_t> places;
  std::vector<Control*> indexed;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i]->tabIndex() != kNoTabIndex) {
      places.push_back(i);
      indexed.push_back(v[i]);
    }
  std::stable_sort(indexed.begin(), indexed.end(), [](Control* a, Control* b) { return a->tabIndex() < b->tabIndex(); });
  for (std::size_t k = 0; k < places.size(); ++k) v[places[k]] = indexed[k];
}

// The controls the Tab key reaches, in its order; `from`, when given and not one of
// them, is placed among them where it stands.
std::vector<Control*> tabOrder(const Form& f, Control* from = nullptr) {
  std::vector<Control*> v;
  for (Control* c : f.descendants())
    if (eligibleForFocus(c) || c == from) v.push_back(c);
  layoutOrder(v);
  return v;
}
}  // namespace

Control* Form::firstFocusable() const {
  auto v = tabOrder(*this);
  return v.empty() ? nullptr : v.front();
}

Control* Form::nextInTabOrder(Control* from, bool backwards) const {
  auto v = tabOrder(*this, from);
  auto it = std::find(v.begin(), v.end(), from);
  if (it != v.end() && !eligibleForFocus(from)) {
    // `from` cannot take the focus: its neighbours in the order are the answer.
    it = v.erase(it);
    if (v.empty()) return nullptr;
    if (backwards) return it == v.begin() ? v.back() : *std::prev(it);
    return it == v.end() ? v.front() : *it;
  }
  if (v.empty()) return nullptr;
  if (it == v.end()) return backwards ? v.back() : v.front();
  if (backwards) return it == v.begin() ? v.back() : *std::prev(it);
  ++it;
  return it == v.end() ? v.front() : *it;
}

void setCancelMenu(Form& f, Menu* m) {
  if (m)
    cancelMenus()[&f] = m;
  else
    cancelMenus().erase(&f);
}

Menu* cancelMenu(const Form& f) {
  auto it = cancelMenus().find(&f);
  return it == cancelMenus().end() ? nullptr : it->second;
}

// ---- MDI ----

MdiForm::MdiForm(std::string name) : Form(std::move(name)) {}

Rect MdiForm::clientArea() const {
  Twips top = 0, bottom = scaleHeight();
  for (Control* c : children()) {
    if (c->kind() != Kind::Panel || !c->visible()) continue;
    auto* p = static_cast<Panel*>(c);
    if (p->align() == Panel::AlignMode::Top) top = std::max(top, p->top() + p->height());
    if (p->align() == Panel::AlignMode::Bottom) bottom = std::min(bottom, p->top());
  }
  return {0, top, scaleWidth(), std::max<Twips>(0, bottom - top)};
}

// ---- default instances ----

namespace detail {

Form* findDefault(std::type_index t) {
  Registry& r = registry();
  auto it = r.current.find(t);
  if (it == r.current.end()) return nullptr;
  if (it->second->isUnloaded()) {
    r.retired.push_back(std::move(it->second));
    r.current.erase(it);
    return nullptr;
  }
  return it->second.get();
}

Form& adoptDefault(std::type_index t, std::unique_ptr<Form> f) {
  Registry& r = registry();
  auto it = r.current.find(t);
  if (it != r.current.end()) {
    r.retired.push_back(std::move(it->second));
    r.current.erase(it);
  }
  Form& ref = *f;
  r.current.emplace(t, std::move(f));
  return ref;
}

}  // namespace detail

void collectUnloadedForms() {
  if (app().eventDepth() > 0 || !app().modalStack().empty()) return;
  Registry& r = registry();
  for (auto it = r.current.begin(); it != r.current.end();) {
    if (it->second->isUnloaded()) {
      r.retired.push_back(std::move(it->second));
      it = r.current.erase(it);
    } else {
      ++it;
    }
  }
  r.retired.clear();
}

void discardAllForms() {
  auto loaded = app().loadedForms();
  for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) (*it)->discard();
  Registry& r = registry();
  for (auto& [t, f] : r.current) r.retired.push_back(std::move(f));
  r.current.clear();
  r.retired.clear();
}

}  // namespace ui

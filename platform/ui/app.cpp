#include "platform/ui/app.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "platform/ui/error.h"
#include "platform/ui/form.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/recording_canvas.h"

namespace ui {

namespace {

// The backend in use when none is installed: mirrors nothing and refuses anything
// that needs a person.
class DetachedBackend : public Backend {
 public:
  // Doing nothing, rather than throwing, lets forms load and change without a window system; only
  // calls that need an answer from a person throw.
  void attach(Control&) override {}
  void update(Control&, Prop) override {}
  void detach(Control&) override {}
  void runModal(Form&) override { throw std::logic_error("no window system: a modal window cannot be shown"); }
  MsgResult messageBox(const MsgBoxRequest& r) override {
    throw std::logic_error("no window system: message box \"" + r.text + "\"");
  }
  std::optional<std::string> inputBox(const InputBoxRequest& r) override {
    throw std::logic_error("no window system: input box \"" + r.prompt + "\"");
  }
  Menu* popupMenu(Form&, Menu&, Twips, Twips) override {
    throw std::logic_error("no window system: pop-up menu");
  }
  void doEvents() override {}
  void beep() override {}
  void setPointer(Pointer) override {}
  // In twips: at 96 DPI a pixel is 1440 / 96 = 15 twips, so this is a screen of 800 by 600 pixels.
  Size screenSize() const override { return {12000, 9000}; }
  const FontMetrics& metrics() const override { return metrics_; }

 private:
  ApproxMetrics metrics_;
};

const char* const kDefaultTitle = "Vantorel";

}  // namespace

// The order of the members in the class matters: detached_ is declared before backend_, so it
// already exists when backend_ takes its pointer.
Application::Application()
    : title_(kDefaultTitle), detached_(std::make_unique<DetachedBackend>()), backend_(detached_.get()) {}

Application::~Application() = default;

Application& app() {
  static Application a;
  return a;
}

namespace {

// The mutex guards `post`, which one thread may replace while another is handing over work.
struct Poster {
  std::mutex m;
  std::function<void(std::function<void()>)> post;
};

Poster& poster() {
  static Poster p;
  return p;
}

}  // namespace

// The lock is held while `post` runs, so setLater cannot swap the function during the call. The
// installed function must therefore only queue the job: if it ran the job at once, a job calling
// later() would lock the same mutex again.
void later(std::function<void()> f) {
  Poster& p = poster();
  const std::lock_guard lock(p.m);
  if (!p.post || !f) return;
  // The wrapper catches everything, ProgramEnd included, so a job cannot end the program by
  // calling end().
  p.post([f = std::move(f)] {
    try {
      f();
    } catch (...) {
    }
  });
}

void setLater(std::function<void(std::function<void()>)> post) {
  Poster& p = poster();
  const std::lock_guard lock(p.m);
  p.post = std::move(post);
}

void Application::end() { throw ProgramEnd{}; }

void Application::beep() { backend_->beep(); }

void Application::doEvents() { backend_->doEvents(); }

void Application::setMousePointer(Pointer p) {
  pointer_ = p;
  backend_->setPointer(p);
}

Twips Application::screenWidth() const { return backend_->screenSize().width; }
Twips Application::screenHeight() const { return backend_->screenSize().height; }

const FontMetrics& Application::metrics() const { return backend_->metrics(); }

// The backend is not owned: it must outlive its use here or be replaced first. Nothing is attached
// or detached by the switch, so controls attached earlier are not handed over to the new one.
void Application::setBackend(Backend* b) { backend_ = b ? b : detached_.get(); }

// Only the fields are set: the backend stays installed and is not told about the pointer, and
// eventDepth_ is left to the EventScope objects still alive.
void Application::reset() {
  title_ = kDefaultTitle;
  pointer_ = Pointer::Default;
  active_ = nullptr;
  loaded_.clear();
  modal_.clear();
  zorder_.clear();
}

void Application::formLoaded(Form* f) {
  if (std::find(loaded_.begin(), loaded_.end(), f) == loaded_.end()) loaded_.push_back(f);
}

// The pointer must leave all three lists, because activateTopmost dereferences what it finds
// there. No successor is chosen here; that is a separate call to activateTopmost.
void Application::formUnloaded(Form* f) {
  std::erase(loaded_, f);
  std::erase(modal_, f);
  std::erase(zorder_, f);
  if (active_ == f) active_ = nullptr;
}

// Removes only the innermost entry: with A, B, A on the stack, popModal(A) leaves A, B.
// std::next(it).base() turns the reverse iterator into a forward one for the same element. A form
// already removed by formUnloaded is ignored.
void Application::popModal(Form* f) {
  auto it = std::find(modal_.rbegin(), modal_.rend(), f);
  if (it != modal_.rend()) modal_.erase(std::next(it).base());
}

// Erasing first keeps a form in the list once: with A, B, C, showing A gives B, C, A.
void Application::noteShown(Form* f) {
  std::erase(zorder_, f);
  zorder_.push_back(f);
}

void Application::noteHidden(Form* f) {
  std::erase(zorder_, f);
  if (active_ == f) active_ = nullptr;
}

// The form moves to the front even when it is already active. active_ is set before the event is
// raised, so a handler sees the new form in activeForm(), and activating the same form again from
// there raises no second event.
void Application::activate(Form* f) {
  if (!f) return;
  noteShown(f);
  if (active_ == f) return;
  active_ = f;
  if (f->attached()) backend_->update(*f, Prop::Active);
  f->raiseActivate();
}

void Application::activateTopmost() {
  if (active_) return;
  // While modal forms are up, only the innermost can become active.
  if (!modal_.empty()) {
    // If the innermost modal form is not loaded and shown, no form becomes active; the search
    // never falls through to the forms behind it.
    Form* m = modal_.back();
    if (m->isLoaded() && m->isShown()) activate(m);
    return;
  }
  for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it) {
    if ((*it)->isLoaded() && (*it)->isShown()) {
      // Return at once: activate() reorders zorder_, which makes the iterator invalid.
      activate(*it);
      return;
    }
  }
}

// ---- message boxes ----

bool offers(Buttons b, MsgResult r) {
  switch (b) {
    case Buttons::Ok: return r == MsgResult::Ok;
    case Buttons::OkCancel: return r == MsgResult::Ok || r == MsgResult::Cancel;
    case Buttons::YesNo: return r == MsgResult::Yes || r == MsgResult::No;
    case Buttons::YesNoCancel: return r == MsgResult::Yes || r == MsgResult::No || r == MsgResult::Cancel;
    case Buttons::RetryCancel: return r == MsgResult::Retry || r == MsgResult::Cancel;
  }
  // Reached only by a value outside the enumeration; no answer fits it.
  return false;
}

const char* toString(Buttons b) {
  switch (b) {
    case Buttons::Ok: return "OK";
    case Buttons::OkCancel: return "OK/Cancel";
    case Buttons::YesNo: return "Yes/No";
    case Buttons::YesNoCancel: return "Yes/No/Cancel";
    case Buttons::RetryCancel: return "Retry/Cancel";
  }
  return "?";
}

const char* toString(Icon i) {
  switch (i) {
    case Icon::None: return "none";
    case Icon::Info: return "info";
    case Icon::Warning: return "warning";
    case Icon::Error: return "error";
    case Icon::Question: return "question";
  }
  return "?";
}

const char* toString(MsgResult r) {
  switch (r) {
    case MsgResult::Ok: return "OK";
    case MsgResult::Cancel: return "Cancel";
    case MsgResult::Yes: return "Yes";
    case MsgResult::No: return "No";
    case MsgResult::Retry: return "Retry";
  }
  return "?";
}

// An answer that the buttons do not offer is refused, so callers only handle results they asked
// for: Yes to an OK/Cancel box raises UiError.
MsgResult msgBox(std::string_view text, Buttons buttons, Icon icon, std::string_view title) {
  MsgBoxRequest r;
  r.text = std::string(text);
  r.title = title.empty() ? app().title() : std::string(title);
  r.buttons = buttons;
  r.icon = icon;
  MsgResult answer = app().backend().messageBox(r);
  if (!offers(buttons, answer)) throw UiError(Err::InvalidCall, "такого ответа нет среди кнопок окна сообщения");
  return answer;
}

// An empty optional means the box was cancelled, which differs from an empty text that was
// confirmed.
std::optional<std::string> inputBox(std::string_view prompt, std::string_view title, std::string_view deflt) {
  InputBoxRequest r;
  r.prompt = std::string(prompt);
  r.title = title.empty() ? app().title() : std::string(title);
  r.deflt = std::string(deflt);
  return app().backend().inputBox(r);
}

}  // namespace ui

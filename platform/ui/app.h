#pragma once
// The program object: title, program end, beep, DoEvents, the screen's mouse
// pointer and size, the text metrics, and the backend in use. Forms register
// themselves here while loaded; this header does not need forms.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/canvas.h"
#include "platform/ui/types.h"

namespace ui {

class Form;

class Application {
 public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The program's title; message and input boxes without a title of their own use it.
  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }

  // Ends the program at once: throws ProgramEnd, which unwinds every modal loop;
  // no window gets an Unload event. Caught only in main.
  [[noreturn]] void end();

  void beep();
  void doEvents();  // lets pending window events (and due timer ticks) run

  Pointer mousePointer() const { return pointer_; }
  void setMousePointer(Pointer p);

  Twips screenWidth() const;
  Twips screenHeight() const;

  // Text measuring of the backend in use (an approximation when there is none).
  const FontMetrics& metrics() const;

  // The backend in use; nullptr installs the detached one, which draws nothing and
  // refuses modal windows and boxes with std::logic_error.
  Backend& backend() const { return *backend_; }
  void setBackend(Backend* b);
  bool hasBackend() const { return backend_ != detached_.get(); }

  // The form the program considers active (receives Activate when it becomes so).
  Form* activeForm() const { return active_; }
  // Every loaded form, in load order.
  const std::vector<Form*>& loadedForms() const { return loaded_; }
  // Modal forms currently shown, innermost last.
  const std::vector<Form*>& modalStack() const { return modal_; }

  // Number of model event handlers running (0 = between events).
  int eventDepth() const { return eventDepth_; }

  // Back to the state of a fresh start: default title and pointer, no active form.
  // Does not touch forms (see ui::discardAllForms in form.h).
  void reset();

  // ---- used by the model itself ----
  struct EventScope {
    explicit EventScope(Application& a) : a_(a) { ++a_.eventDepth_; }
    ~EventScope() { --a_.eventDepth_; }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;
    Application& a_;
  };
  void formLoaded(Form* f);
  void formUnloaded(Form* f);
  void pushModal(Form* f) { modal_.push_back(f); }
  void popModal(Form* f);
  void noteShown(Form* f);    // f became visible: it is the most recent window
  void noteHidden(Form* f);   // f was hidden or unloaded
  // Makes f the active form; raises its Activate when it was not active.
  void activate(Form* f);
  // After the active form went away: activates the most recent visible form.
  void activateTopmost();

 private:
  std::string title_;
  Pointer pointer_ = Pointer::Default;
  std::unique_ptr<Backend> detached_;
  Backend* backend_;
  Form* active_ = nullptr;
  std::vector<Form*> loaded_;
  std::vector<Form*> modal_;
  std::vector<Form*> zorder_;  // shown forms, most recently shown/activated last
  int eventDepth_ = 0;
};

Application& app();

// Hands `f` from any thread to the thread of the windows, where it runs once the
// windows wait for input: for what another thread learns later (an opener that failed
// after the window went on). The window system installs how (setLater; an empty one
// removes it); without one `f` is dropped. An exception from `f` is dropped.
void later(std::function<void()> f);
void setLater(std::function<void(std::function<void()>)> poster);

}  // namespace ui

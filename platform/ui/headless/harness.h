#pragma once
// The test driver: a backend that draws nothing, scripts for every modal window,
// message box, input box and pop-up menu (consumed in order), a virtual clock, and
// a journal of what the program showed. Anything unscripted fails the test (GTest
// ADD_FAILURE, then a ScriptFailure unwinds) with a text dump of the screen, so a
// test never hangs.
//
//   ui::test::Harness s;
//   s.onModal<FrmWwod1>([](FrmWwod1& f, ui::test::User& u) {
//     u.type(f.Text1, "12.5");
//     u.key(f.Text1, ui::Key::Enter);
//   });
//   s.onMsgBox(ui::test::textHas("Удалить"), ui::MsgResult::Yes);
//
// One Harness at a time. It installs itself as the program's backend and the
// virtual clock as base::clock(); its destructor discards every form (no events),
// checks that every script ran, and restores both.
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/base/date.h"
#include "platform/ui/backend.h"
#include "platform/ui/form.h"
#include "platform/ui/recording_canvas.h"

namespace ui {
class ListLike;
class Grid;
class ScrollBar;
class SpinButton;
class Menu;
}  // namespace ui

namespace ui::test {

// Thrown after a script failure was reported; unwinds to the test. Not a
// std::exception, so no guard of the program swallows it.
struct ScriptFailure {
  std::string message;
};

struct MsgRecord {
  std::string title, text;
  Icon icon = Icon::None;
  Buttons buttons = Buttons::Ok;
  MsgResult answer = MsgResult::Ok;
};
struct InputRecord {
  std::string prompt, title, deflt;
  std::optional<std::string> reply;
};
struct Journal {
  std::vector<MsgRecord> messages;
  std::vector<InputRecord> inputs;
  std::vector<std::string> popups;    // captions chosen ("" = dismissed)
  int beeps = 0;
  std::vector<Pointer> pointers;      // every pointer change, in order
  std::vector<std::string> log;       // all of the above in order, one line each
};

// Which message box a script expects.
class Match {
 public:
  Match(std::function<bool(const MsgBoxRequest&)> pred, std::string what)
      : pred_(std::move(pred)), what_(std::move(what)) {}
  bool operator()(const MsgBoxRequest& r) const { return pred_(r); }
  const std::string& describe() const { return what_; }
  Match operator&&(const Match& o) const;

 private:
  std::function<bool(const MsgBoxRequest&)> pred_;
  std::string what_;
};
Match anyBox();
Match textHas(std::string part);
Match textIs(std::string text);
Match titleIs(std::string title);
Match iconIs(Icon icon);

class Harness;

// Acts as a person: checks that the control can be reached (shown, enabled, on the
// topmost modal window, not covered by a sibling in front, not cut off by its
// container), moves the focus first, types key by key. A refused action fails the
// test saying why.
class User {
 public:
  explicit User(Harness& h) : h_(h) {}
  void click(Control& c);
  void dblClick(Control& c);
  void rightClick(Control& c, Twips x, Twips y);  // MouseDown/MouseUp, right button
  // Drags the mouse across the text of a text box or an editable combo from character
  // `from` to character `to` (either way): the box gets the focus and its Click, and
  // the selection is left as the window system leaves it, the caret at `to`.
  void dragSelect(Control& c, int from, int to);
  void hover(Control& c);                         // MouseMove
  // Types each character as a key stroke ("\r" is Enter, "\b" Backspace, "\t" Tab).
  void type(Control& c, std::string_view text);
  // Pastes `text` into a text box with Ctrl+V, as the window system does: typed key by
  // key in one paste while the box keeps the focus; a line break ends a one-line paste.
  void paste(Control& c, std::string_view text);
  void key(Control& c, int keyCode, int shift = 0);
  void select(ListLike& list, int index, int shift = 0);
  void select(ListLike& list, std::string_view line);
  void gridClick(Grid& g, int r, int c);
  void gridDblClick(Grid& g, int r, int c);
  void gridRightClick(Grid& g, Twips x, Twips y);
  void spinUp(SpinButton& s);
  void spinDown(SpinButton& s);
  // Moves the bar to `value` the way a person does: arrows when one step away,
  // otherwise the thumb is dragged and released.
  void scrollTo(ScrollBar& s, int value);
  void dragThumb(ScrollBar& s, std::initializer_list<int> values);  // Scroll each, Change on release
  void menu(Menu& m);
  void closeBox(Form& f);

  // Why the user cannot reach `c` ("" when reachable).
  std::string whyUnreachable(const Control& c) const;

 private:
  void reach(const Control& c) const;  // fails the test when unreachable
  Harness& h_;
};

class Harness {
 public:
  Harness();
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // The next modal showing of F runs `script` (scripts of one class in order).
  template <class F>
  void onModal(std::function<void(F&, User&)> script) {
    addModal(typeid(F), [s = std::move(script)](Form& f, User& u) { s(static_cast<F&>(f), u); });
  }
  // The next message box must match and is answered.
  void onMsgBox(Match m, MsgResult answer);
  void onMsgBox(Match m, std::function<MsgResult(const MsgBoxRequest&)> script);
  // The next input box gets this reply (nullopt = Cancel).
  void onInputBox(std::optional<std::string> reply);
  void onInputBox(std::function<std::optional<std::string>(const InputBoxRequest&)> script);
  // The next pop-up menu: choose the visible item with this caption ("" = dismiss).
  void onPopup(std::string itemCaption);
  // Runs once inside the next DoEvents.
  void onDoEvents(std::function<void()> action);
  // Forgets every script not yet used: for a case run in a loop where a window or box
  // may or may not appear.
  void forgetScripts();

  // Opens F modally from the test itself with `script` driving it.
  template <class F>
  void showModal(std::function<void(F&, User&)> script) {
    onModal<F>(std::move(script));
    ui::form<F>().showModal();
  }

  // Moves the virtual clock on, firing every timer tick that falls due (also from
  // inside scripts: ticks then run inside the open window or box).
  void advance(std::chrono::milliseconds ms);
  // The virtual date and time (days since 30 Dec 1899); the clock starts at
  // 15 January 2024 09:00:00.
  double now() const;
  void setNow(double vbDate);
  std::int64_t elapsedMs() const { return nowMs_; }

  const Journal& journal() const { return journal_; }
  void clearJournal() { journal_ = {}; }
  std::string dump(const Form& f) const;
  std::string dumpScreen() const;
  User& user() { return user_; }
  void setScreen(Twips width, Twips height);

  // Reports a failure with the screen's dump and throws ScriptFailure.
  [[noreturn]] void fail(const std::string& why) const;

  // ---- used by the backend ----
  struct Impl;

 private:
  friend class User;
  void addModal(std::type_index t, std::function<void(Form&, User&)> script);
  std::unique_ptr<Impl> impl_;
  User user_;
  Journal journal_;
  std::int64_t nowMs_ = 0;
  double start_ = 0;
};

// The deterministic metrics the headless backend measures with.
const FontMetrics& headlessMetrics();

}  // namespace ui::test

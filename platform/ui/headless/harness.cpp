/*
 * Runs the program's windows in a test without a display. Tests queue scripts on the harness; when
 * the program opens a modal window, message box, input box or pop-up menu, the backend takes the
 * front script and returns its reply, so scripts must be queued beforehand. The simulated user
 * checks that a control can be reached, then sends events through ui::input, whose handlers may
 * open further windows and so take further scripts. Time is one counter, nowMs_, moved by
 * advance() and read by both clock and timers. A mismatch anywhere ends in Harness::fail, which
 * throws.
 */
#include "platform/ui/headless/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <map>

#include "platform/base/text.h"
#include "platform/print/font_metrics.h"
#include "platform/ui/controls.h"
#include "platform/ui/dump.h"
#include "platform/ui/grid.h"
#include "platform/ui/input.h"
#include "platform/ui/menu.h"

namespace ui::test {

// ---- matches ----

Match Match::operator&&(const Match& o) const {
  // Both predicates are copied into the lambda, so the combined match stays valid after the two
  // operands are gone. The right one runs only when the left one accepts.
  auto a = pred_, b = o.pred_;
  return Match([a, b](const MsgBoxRequest& r) { return a(r) && b(r); }, what_ + " and " + o.what_);
}
Match anyBox() {
  return Match([](const MsgBoxRequest&) { return true; }, "any message box");
}
Match textHas(std::string part) {
  return Match([part](const MsgBoxRequest& r) { return r.text.find(part) != std::string::npos; },
               "text containing \"" + part + "\"");
}
Match textIs(std::string text) {
  return Match([text](const MsgBoxRequest& r) { return r.text == text; }, "text \"" + text + "\"");
}
Match titleIs(std::string title) {
  return Match([title](const MsgBoxRequest& r) { return r.title == title; }, "title \"" + title + "\"");
}
Match iconIs(Icon icon) {
  return Match([icon](const MsgBoxRequest& r) { return r.icon == icon; }, std::string("icon ") + toString(icon));
}

// The same Liberation-font widths as the printer and the Qt windows, so that text
// fitting and centring give the same answers in tests as on screen.
const FontMetrics& headlessMetrics() { return print::StandardMetrics::screen(); }

// ---- the backend ----

struct Harness::Impl : Backend {
  // Both readings come from the harness's nowMs_, so date and milliseconds move together and stand
  // still between calls to advance(). setNow() shifts the date alone.
  struct VirtualClock : base::Clock {
    const Harness* h = nullptr;
    double now() const override { return h->now(); }
    std::int64_t monotonicMs() const override { return h->elapsedMs(); }
  };
  struct MsgScript {
    Match match;
    std::function<MsgResult(const MsgBoxRequest&)> fn;
  };

  explicit Impl(Harness& harness) : h(harness) { clock.h = &harness; }

  Harness& h;
  VirtualClock clock;
  // One queue per window class, so the order of scripts matters only within a class. The message,
  // input and pop-up queues below are shared by the whole program, whichever window asks.
  std::map<std::type_index, std::deque<std::function<void(Form&, User&)>>> modal;
  std::deque<MsgScript> msgs;
  std::deque<std::function<std::optional<std::string>(const InputBoxRequest&)>> inputs;
  std::deque<std::string> popups;
  std::deque<std::function<void()>> idle;
  std::map<Timer*, std::int64_t> timers;  // next tick, ms of the virtual clock
  // In twips; setScreen() replaces it.
  Size screen{12000, 9000};

  // Starts a full interval from the current virtual time, dropping any part already waited. A 500
  // ms timer started at 0 and updated at 300 is next due at 800, not 500. A stopped timer leaves
  // the map, so advance() cannot tick it.
  void schedule(Control& c) {
    if (c.kind() != Kind::Timer) return;
    auto& t = static_cast<Timer&>(c);
    if (t.running())
      timers[&t] = h.nowMs_ + t.interval();
    else
      timers.erase(&t);
  }

  void attach(Control& c) override { schedule(c); }
  void update(Control& c, Prop p) override {
    if (p == Prop::Timer || p == Prop::Enabled) schedule(c);
  }
  // The map holds plain pointers, so a departing timer must be erased here or advance() would tick
  // an object that may be gone.
  void detach(Control& c) override {
    if (c.kind() == Kind::Timer) timers.erase(static_cast<Timer*>(&c));
  }

  // The lookup uses the form's run-time class, which must be exactly the F given to onModal(); a
  // script for a base class is not found.
  void runModal(Form& f) override {
    auto it = modal.find(typeid(f));
    if (it == modal.end() || it->second.empty())
      h.fail("unscripted modal window " + f.name() + " \"" + f.caption() + "\"");
    // Taken off the queue before it runs, so that a script which opens another window of the same
    // class gets the next script and not itself again.
    auto script = std::move(it->second.front());
    it->second.pop_front();
    script(f, h.user());
    // The script stands in for the whole modal loop, so it must leave the window hidden or
    // unloaded. A window left open would otherwise return to the program as if the user had
    // finished with it.
    if (f.isLoaded() && f.isShown())
      h.fail("the script for " + f.name() + " returned with the window still open");
  }

  MsgResult messageBox(const MsgBoxRequest& r) override {
    std::string what = std::string("message box \"") + r.title + "\": \"" + r.text + "\" (" + toString(r.buttons) +
                       ", " + toString(r.icon) + ")";
    if (msgs.empty()) h.fail("unscripted " + what);
    MsgScript s = std::move(msgs.front());
    msgs.pop_front();
    // Only the front script is tried: a later one that would match does not help, so boxes must
    // appear in the scripted order. A mismatch fails before the box is journalled.
    if (!s.match(r)) h.fail(what + " does not match the script's " + s.match.describe());
    // The record goes in before the answer is known, so boxes opened by the script itself are
    // listed after this one. It is found again by index because such a nested box can grow the
    // vector and invalidate a reference.
    std::size_t at = h.journal_.messages.size();
    h.journal_.messages.push_back(MsgRecord{r.title, r.text, r.icon, r.buttons, MsgResult::Ok});
    h.journal_.log.push_back(what);
    MsgResult answer = s.fn(r);
    // Rejects an answer the box has no button for, such as Yes on a box with just OK, which the
    // program could never receive from a person.
    if (!offers(r.buttons, answer))
      h.fail(what + " answered " + toString(answer) + ", which it does not offer");
    h.journal_.messages[at].answer = answer;
    return answer;
  }

  std::optional<std::string> inputBox(const InputBoxRequest& r) override {
    std::string what = "input box \"" + r.title + "\": \"" + r.prompt + "\"";
    if (inputs.empty()) h.fail("unscripted " + what);
    auto fn = std::move(inputs.front());
    inputs.pop_front();
    // Kept as an index for the same reason as in messageBox(): the reply function may open another
    // input box and grow the vector. Until it returns, the record's reply is nullopt, the same
    // value as Cancel.
    std::size_t at = h.journal_.inputs.size();
    h.journal_.inputs.push_back(InputRecord{r.prompt, r.title, r.deflt, std::nullopt});
    h.journal_.log.push_back(what);
    auto reply = fn(r);
    h.journal_.inputs[at].reply = reply;
    return reply;
  }

  Menu* popupMenu(Form& f, Menu& menu, Twips, Twips) override {
    std::string what = "pop-up menu " + menu.name() + " on " + f.name();
    if (popups.empty()) {
      std::string items;
      // Lists the visible captions so that the failure shows what the script could have chosen.
      for (Menu* m : menu.items())
        if (m->visible() && !m->isSeparator()) items += " \"" + m->caption() + "\"";
      h.fail("unscripted " + what + " (items:" + items + ")");
    }
    std::string cap = std::move(popups.front());
    popups.pop_front();
    h.journal_.popups.push_back(cap);
    h.journal_.log.push_back(what + ": \"" + cap + "\"");
    // An empty caption dismisses the menu. It is journalled above like a choice, but no item is
    // looked up.
    if (cap.empty()) return nullptr;
    Menu* m = menu.findByCaption(cap, true);
    if (!m) h.fail(what + " has no visible item \"" + cap + "\"");
    if (!m->reachable(&menu)) h.fail(what + ": item \"" + cap + "\" is disabled");
    return m;
  }

  void doEvents() override {
    std::deque<std::function<void()>> now;
    // Swapped out first, so an action queued by one of these actions waits for the next call and
    // cannot keep this loop going.
    now.swap(idle);
    for (auto& fn : now) fn();
    // Each call costs 10 ms of virtual time, so a program loop that waits on the clock while
    // calling DoEvents does come to an end, and timers falling due in between tick here.
    h.advance(std::chrono::milliseconds(10));
  }

  void beep() override {
    ++h.journal_.beeps;
    h.journal_.log.push_back("beep");
  }

  void setPointer(Pointer p) override {
    h.journal_.pointers.push_back(p);
    h.journal_.log.push_back("pointer " + std::to_string(static_cast<int>(p)));
  }

  Size screenSize() const override { return screen; }
  const FontMetrics& metrics() const override { return headlessMetrics(); }
};

// ---- Harness ----

Harness::Harness() : impl_(std::make_unique<Impl>(*this)), user_(*this) {
  // A day number plus a fraction of a day: 09:00 adds 0.375.
  start_ = base::dateSerial(2024, 1, 15) + base::timeSerial(9, 0, 0);
  // Forms and application state from an earlier test are cleared before this backend is installed,
  // so the new one starts with no windows of theirs.
  discardAllForms();
  app().reset();
  app().setBackend(impl_.get());
  base::setClock(&impl_->clock);
}

Harness::~Harness() {
  // Runs while the backend and clock are still installed, because impl_ must outlive whatever the
  // forms call on their way out.
  discardAllForms();
  // When the test is already unwinding from an exception, unused scripts are just a consequence
  // and would bury the real failure. The checks use ADD_FAILURE and not fail(), since a throw from
  // a destructor would terminate the process. Unused onDoEvents() actions are not reported.
  if (std::uncaught_exceptions() == 0) {
    for (auto& [t, q] : impl_->modal)
      if (!q.empty()) ADD_FAILURE() << q.size() << " modal script(s) for " << t.name() << " never ran";
    if (!impl_->msgs.empty())
      ADD_FAILURE() << impl_->msgs.size() << " message box script(s) never ran; next: "
                    << impl_->msgs.front().match.describe();
    if (!impl_->inputs.empty()) ADD_FAILURE() << impl_->inputs.size() << " input box script(s) never ran";
    if (!impl_->popups.empty()) ADD_FAILURE() << impl_->popups.size() << " pop-up menu script(s) never ran";
  }
  app().setBackend(nullptr);
  app().reset();
  base::setClock(nullptr);
}

void Harness::addModal(std::type_index t, std::function<void(Form&, User&)> script) {
  impl_->modal[t].push_back(std::move(script));
}

void Harness::onMsgBox(Match m, MsgResult answer) {
  // A fixed answer is wrapped as a function, so the queue has one kind of entry and the answer
  // still passes the check of offered buttons.
  impl_->msgs.push_back({std::move(m), [answer](const MsgBoxRequest&) { return answer; }});
}

void Harness::onMsgBox(Match m, std::function<MsgResult(const MsgBoxRequest&)> script) {
  impl_->msgs.push_back({std::move(m), std::move(script)});
}

void Harness::onInputBox(std::optional<std::string> reply) {
  impl_->inputs.push_back([reply](const InputBoxRequest&) { return reply; });
}

void Harness::onInputBox(std::function<std::optional<std::string>(const InputBoxRequest&)> script) {
  impl_->inputs.push_back(std::move(script));
}

void Harness::onPopup(std::string itemCaption) { impl_->popups.push_back(std::move(itemCaption)); }

// Dropped scripts no longer count as unused in the destructor. The journal and the clock are left
// alone.
void Harness::forgetScripts() {
  impl_->modal.clear();
  impl_->msgs.clear();
  impl_->inputs.clear();
  impl_->popups.clear();
  impl_->idle.clear();
}

void Harness::onDoEvents(std::function<void()> action) { impl_->idle.push_back(std::move(action)); }

// Ticks due timers in order of time, each at its own due moment. With a 100 ms timer started at 0,
// advance(250) ticks at 100 and 200, leaves the next tick at 300 and ends with the clock at 250.
void Harness::advance(std::chrono::milliseconds ms) {
  const std::int64_t target = nowMs_ + ms.count();
  for (;;) {
    Timer* next = nullptr;
    std::int64_t due = 0;
    // Searched afresh on each round, because a tick may start, stop or remove timers and would
    // invalidate a kept iterator.
    for (auto& [t, d] : impl_->timers)
      if (d <= target && (!next || d < due)) next = t, due = d;
    if (!next) break;
    // A tick handler may itself advance the clock, through DoEvents for example, and pass a time
    // found here; max keeps the clock from running backwards.
    nowMs_ = std::max(nowMs_, due);
    // Rescheduled before the tick, so a handler that stops or changes its timer has the last word.
    // The minimum of 1 ms keeps an interval of 0 from being due at the same moment forever.
    impl_->timers[next] = due + std::max(1, next->interval());
    next->tick();
  }
  nowMs_ = std::max(nowMs_, target);
}

// 86400000 is the number of milliseconds in a day, so advancing six hours (21600000 ms) adds 0.25.
double Harness::now() const { return start_ + static_cast<double>(nowMs_) / 86400000.0; }

// Moves the starting date and not the counter, so pending timers keep their due times. With
// 43200000 ms elapsed, setNow(45000) stores 44999.5, and now() gives 45000.
void Harness::setNow(double vbDate) { start_ = vbDate - static_cast<double>(nowMs_) / 86400000.0; }

std::string Harness::dump(const Form& f) const { return ui::dump(f); }
std::string Harness::dumpScreen() const { return ui::dumpScreen(); }

void Harness::setScreen(Twips width, Twips height) { impl_->screen = {width, height}; }

void Harness::fail(const std::string& why) const {
  // Recorded before the throw, so the test fails even if something catches the exception, and the
  // dump shows the windows as they were before unwinding.
  ADD_FAILURE() << why << "\n--- screen ---\n" << ui::dumpScreen();
  throw ScriptFailure{why};
}

// ---- User ----

std::string User::whyUnreachable(const Control& c) const {
  const Form& f = c.form();
  if (!f.isLoaded()) return "its window " + f.name() + " is not loaded";
  if (!f.isShown()) return "its window " + f.name() + " is not shown";
  // Only the topmost modal window takes input; anything beneath it is blocked even when shown and
  // enabled.
  const auto& modal = app().modalStack();
  if (!modal.empty() && modal.back() != &f)
    return "the modal window " + modal.back()->name() + " is open above " + f.name();
  if (!f.enabled()) return "its window " + f.name() + " is disabled";
  // Menus are checked up their chain of parent menus and skip the cover and view tests, which
  // concern controls placed on the form.
  if (c.kind() == Kind::Menu) {
    for (const Control* k = &c; k && k->kind() == Kind::Menu; k = k->parent()) {
      if (!k->visible()) return "menu " + k->fullName() + " is hidden";
      if (!k->enabled()) return "menu " + k->fullName() + " is disabled";
    }
    return "";
  }
  // For the form itself the window checks above are enough; closeBox() relies on this.
  if (&c == &f) return "";
  // Walks outwards from the control, so the message names the nearest hidden or disabled level.
  for (const Control* k = &c; k && k != &f; k = k->parent()) {
    if (!k->visible()) return k == &c ? c.fullName() + " is hidden" : "its container " + k->fullName() + " is hidden";
    if (!k->enabled())
      return k == &c ? c.fullName() + " is disabled" : "its container " + k->fullName() + " is disabled";
  }
  if (c.outOfView()) return c.fullName() + " lies outside its container's visible area";
  if (const Control* by = c.coveredBy()) return c.fullName() + " is covered by " + by->fullName();
  return "";
}

void User::reach(const Control& c) const {
  std::string why = whyUnreachable(c);
  if (!why.empty()) h_.fail("the user cannot reach " + c.fullName() + ": " + why);
}

namespace {
// The control that has the focus after the user tried to put it on `c`.
Control& focusedAfter(Harness& h, Control& c) {
  // input::focus() does nothing, without a word, for a control that cannot take the focus, and
  // focus handlers may move it on or close the window. The outcome is therefore checked here,
  // before any key is sent.
  input::focus(c);
  Form& f = c.form();
  if (!f.isLoaded() || !f.isShown()) h.fail("the window of " + c.fullName() + " closed when it took the focus");
  if (f.activeControl() != &c)
    h.fail("the focus did not stay on " + c.fullName() + " (it is on " +
           (f.activeControl() ? f.activeControl()->fullName() : std::string("nothing")) + ")");
  return c;
}
}  // namespace

void User::click(Control& c) {
  reach(c);
  if (c.kind() == Kind::Menu) {
    input::menuClick(static_cast<Menu&>(c));
    return;
  }
  input::click(c);
}

void User::dblClick(Control& c) {
  reach(c);
  input::dblClick(c);
}

void User::rightClick(Control& c, Twips x, Twips y) {
  reach(c);
  // x and y are relative to the control, so its position on the form is added for the cover test:
  // a control at left 1200 clicked at x 300 is tested at 1500.
  Rect r = c.formRect();
  if (const Control* cov = controlInFront(c, r.left + x, r.top + y))
    h_.fail("the user cannot right-click " + c.fullName() + " there: covered by " + cov->fullName());
  input::mouseDown(c, Mouse::Right, 0, x, y);
  input::mouseUp(c, Mouse::Right, 0, x, y);
}

void User::dragSelect(Control& c, int from, int to) {
  reach(c);
  const bool combo = c.kind() == Kind::ComboBox && static_cast<ComboBox&>(c).editable();
  if (c.kind() != Kind::TextBox && !combo) h_.fail("the user cannot drag across the text of " + c.fullName());
  input::click(c);
  // The click runs the program's handlers; if they unload the window there is no text left to
  // select, and the drag ends without a failure.
  if (!c.form().isLoaded()) return;
  if (c.kind() == Kind::TextBox)
    static_cast<TextBox&>(c).setSelection(from, to);
  else
    static_cast<ComboBox&>(c).setSelection(from, to);
}

void User::hover(Control& c) {
  reach(c);
  input::mouseMove(c, Mouse::None, 0, c.width() / 2, c.height() / 2);
}

void User::type(Control& c, std::string_view text) {
  reach(c);
  Control* target = &focusedAfter(h_, c);
  Form& f = c.form();
  std::u32string chars = base::toU32(text);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (i > 0) {
      // The keys go where the focus is now (an Enter may have moved it).
      if (!f.isLoaded() || !f.isShown())
        h_.fail("the window " + f.name() + " closed while \"" + std::string(text) + "\" was typed");
      // Only the first character is sure to go to `c`. In "1\n2" the Enter may move the focus, and
      // the 2 then lands in the newly focused control, as it would for a person.
      target = f.activeControl();
      if (!target) h_.fail("no control has the focus while \"" + std::string(text) + "\" is typed");
    }
    char32_t ch = chars[i];
    if (ch == U'\n') ch = U'\r';
    int key = input::keyOfChar(ch);
    int shift = (ch >= U'A' && ch <= U'Z') ? ShiftMask::Shift : 0;
    // Tab is sent with no character, so it raises no KeyPress and just moves the focus. Shift is
    // reported for the capitals A to Z alone.
    input::keyStroke(*target, key, shift, ch == U'\t' ? 0 : ch);
  }
}

void User::paste(Control& c, std::string_view text) {
  reach(c);
  Control& target = focusedAfter(h_, c);
  if (target.kind() != Kind::TextBox) h_.fail("a paste into " + target.fullName() + ", which is no text box");
  auto& t = static_cast<TextBox&>(target);
  // Gives all the strokes below one paste number, which input::pasteOf() reports for this box
  // until the scope ends.
  const input::PasteScope pasting(t);
  for (char32_t ch : base::toU32(text)) {
    if (ch == U'\n' || ch == U'\r') {
      // "12\n34" pasted into a one-line box types just 12.
      if (!t.multiLine()) break;
      ch = U'\r';
    }
    // A handler may close the window or move the focus during the paste. The rest is then dropped
    // quietly, where type() would follow the focus or fail.
    if (!t.form().isLoaded() || !t.hasFocus()) break;
    input::keyStroke(t, input::keyOfChar(ch), 0, ch);
  }
}

void User::key(Control& c, int keyCode, int shift) {
  reach(c);
  Control& target = focusedAfter(h_, c);
  char32_t ch = input::charOfKey(keyCode);
  // Key codes for letters are the capitals, so without Shift the character is lowered: 'B' is 66,
  // and 66 - 65 + 97 gives 98, 'b'.
  if (keyCode >= 'A' && keyCode <= 'Z') ch = (shift & ShiftMask::Shift) ? keyCode : keyCode - 'A' + 'a';
  if (keyCode >= '0' && keyCode <= '9' && !(shift & ShiftMask::Ctrl)) ch = static_cast<char32_t>(keyCode);
  // Must come last, to clear what the lines above set. With Ctrl held no KeyPress is raised, and
  // Ctrl+A arrives as a key that selects all instead of typing an "a".
  if (shift & ShiftMask::Ctrl) ch = 0;
  input::keyStroke(target, keyCode, shift, ch);
}

void User::select(ListLike& list, int index, int shift) {
  reach(list);
  if (index < 0 || index >= list.listCount())
    h_.fail(list.fullName() + " has no line " + std::to_string(index));
  input::selectLine(list, index, shift);
}

void User::select(ListLike& list, std::string_view line) {
  int i = list.findLine(line);
  if (i < 0) h_.fail(list.fullName() + " has no line \"" + std::string(line) + "\"");
  // The index overload makes the reachability check, so a missing line is reported first.
  select(list, i);
}

void User::gridClick(Grid& g, int r, int c) {
  reach(g);
  if (r < 0 || r >= g.rows() || c < 0 || c >= g.cols())
    h_.fail(g.fullName() + " has no cell (" + std::to_string(r) + ", " + std::to_string(c) + ")");
  input::gridClick(g, r, c);
}

void User::gridDblClick(Grid& g, int r, int c) {
  reach(g);
  if (r < 0 || r >= g.rows() || c < 0 || c >= g.cols())
    h_.fail(g.fullName() + " has no cell (" + std::to_string(r) + ", " + std::to_string(c) + ")");
  input::gridDblClick(g, r, c);
}

void User::gridRightClick(Grid& g, Twips x, Twips y) { rightClick(g, x, y); }

void User::spinUp(SpinButton& s) {
  reach(s);
  input::spinUp(s);
}

void User::spinDown(SpinButton& s) {
  reach(s);
  input::spinDown(s);
}

void User::scrollTo(ScrollBar& s, int value) {
  reach(s);
  // A bar's min may be larger than its max, so the bounds are sorted before the range check.
  int lo = std::min(s.min(), s.max()), hi = std::max(s.min(), s.max());
  if (value < lo || value > hi)
    h_.fail("the user cannot move " + s.fullName() + " to " + std::to_string(value) + " (range " +
            std::to_string(s.min()) + ".." + std::to_string(s.max()) + ")");
  int delta = value - s.value();
  if (delta == 0) return;
  // From 10, with a small change of 1 and a large change of 10, going to 20 is a single step,
  // while going to 15 drags the thumb and releases it.
  if (std::abs(delta) == s.smallChange() || std::abs(delta) == s.largeChange()) {
    input::scrollStep(s, delta);
  } else {
    input::dragThumb(s, value);
    input::releaseThumb(s);
  }
}

void User::dragThumb(ScrollBar& s, std::initializer_list<int> values) {
  reach(s);
  for (int v : values) input::dragThumb(s, v);
  input::releaseThumb(s);
}

void User::menu(Menu& m) {
  reach(m);
  if (m.isSeparator()) h_.fail("the user cannot choose the separator " + m.fullName());
  input::menuClick(m);
}

void User::closeBox(Form& f) {
  reach(f);
  // The request is sent without checking that the window closed, so a test that depends on it must
  // look for itself.
  if (!f.controlBox() || f.border() == Border::None) h_.fail("the window " + f.name() + " has no close box");
  input::closeBox(f);
}

}  // namespace ui::test

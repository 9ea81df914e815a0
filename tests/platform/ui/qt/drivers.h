#pragma once
// One person's actions done two ways: through the test driver's User, or as key and
// mouse events sent to the Qt widgets. The equivalence tests run the same actions
// through both and compare what the program saw.
#include <string_view>

#include "platform/ui/headless/harness.h"
#include "platform/ui/ui.h"

class QWidget;

namespace uiqt_test {

class Driver {
 public:
  virtual ~Driver() = default;
  virtual void click(ui::Control& c) = 0;
  virtual void dblClick(ui::Control& c) = 0;
  // Typed into the control that has the focus, which must be `c`.
  virtual void type(ui::Control& c, std::string_view text) = 0;
  virtual void key(ui::Control& c, int keyCode, int shift = 0) = 0;
  virtual void select(ui::ListBox& l, int i, int shift = 0) = 0;
  virtual void gridClick(ui::Grid& g, int r, int c) = 0;
  virtual void gridDblClick(ui::Grid& g, int r, int c) = 0;
  virtual void spinUp(ui::SpinButton& s) = 0;
  virtual void spinDown(ui::SpinButton& s) = 0;
  // One arrow of the bar: +1 towards Max, -1 towards Min.
  virtual void arrow(ui::ScrollBar& s, int direction) = 0;
  virtual void closeBox(ui::Form& f) = 0;
};

class HeadlessDriver : public Driver {
 public:
  explicit HeadlessDriver(ui::test::User& u) : u_(u) {}
  void click(ui::Control& c) override { u_.click(c); }
  void dblClick(ui::Control& c) override { u_.dblClick(c); }
  void type(ui::Control& c, std::string_view text) override { u_.type(c, text); }
  void key(ui::Control& c, int keyCode, int shift = 0) override { u_.key(c, keyCode, shift); }
  void select(ui::ListBox& l, int i, int shift = 0) override { u_.select(l, i, shift); }
  void gridClick(ui::Grid& g, int r, int c) override { u_.gridClick(g, r, c); }
  void gridDblClick(ui::Grid& g, int r, int c) override { u_.gridDblClick(g, r, c); }
  void spinUp(ui::SpinButton& s) override { u_.spinUp(s); }
  void spinDown(ui::SpinButton& s) override { u_.spinDown(s); }
  void arrow(ui::ScrollBar& s, int direction) override { u_.scrollTo(s, s.value() + direction * s.smallChange()); }
  void closeBox(ui::Form& f) override { u_.closeBox(f); }

 private:
  ui::test::User& u_;
};

class QtDriver : public Driver {
 public:
  void click(ui::Control& c) override;
  void dblClick(ui::Control& c) override;
  void type(ui::Control& c, std::string_view text) override;
  void key(ui::Control& c, int keyCode, int shift = 0) override;
  void select(ui::ListBox& l, int i, int shift = 0) override;
  void gridClick(ui::Grid& g, int r, int c) override;
  void gridDblClick(ui::Grid& g, int r, int c) override;
  void spinUp(ui::SpinButton& s) override;
  void spinDown(ui::SpinButton& s) override;
  void arrow(ui::ScrollBar& s, int direction) override;
  void closeBox(ui::Form& f) override;
};

// The widget that takes a control's mouse events (a list's or grid's viewport).
QWidget* mouseTarget(const ui::Control& c);

}  // namespace uiqt_test

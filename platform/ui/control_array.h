#pragma once
// Control arrays: elements sharing a name, told apart by Index, fixed at design
// time. The array's handlers receive the element's index first; a handler set on an
// element itself replaces the array's for that element.
//
//   ui::ControlArray<ui::OptionButton> optPrixTow{*this, "optPrixTow", {0, 1, 3, 4}};
//   optPrixTow.Click = [this](int index) { … };
//   optPrixTow[3].setValue(true);
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/error.h"

namespace ui {

template <class T>
class ControlArray {
 public:
  ControlArray(Container& parent, std::string name, std::initializer_list<int> indices) {
    for (int i : indices) add(parent, name, i);
  }
  // Elements 0 .. count-1.
  ControlArray(Container& parent, std::string name, int count) {
    for (int i = 0; i < count; ++i) add(parent, name, i);
  }
  // Elements placed in more than one container: each part names a container and the
  // indices of the elements it holds (created in the order listed).
  struct Part {
    Container& parent;
    std::vector<int> indices;
  };
  ControlArray(const std::string& name, std::initializer_list<Part> parts) {
    for (const Part& p : parts)
      for (int i : p.indices) add(p.parent, name, i);
  }
  ControlArray(const ControlArray&) = delete;
  ControlArray& operator=(const ControlArray&) = delete;

  // UiError(340) when there is no element with that index.
  T& operator[](int index) const {
    auto it = elements_.find(index);
    if (it == elements_.end()) throw UiError(Err::NoArrayElement, "no element " + std::to_string(index));
    return *it->second;
  }
  bool exists(int index) const { return elements_.count(index) != 0; }
  int count() const { return static_cast<int>(elements_.size()); }
  int lbound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
  int ubound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }
  std::vector<int> indices() const {
    std::vector<int> v;
    for (auto& [i, e] : elements_) v.push_back(i);
    return v;
  }
  // Elements in index order.
  std::vector<T*> elements() const {
    std::vector<T*> v;
    for (auto& [i, e] : elements_) v.push_back(e.get());
    return v;
  }

  std::function<void(int)> Click, DblClick, GotFocus, LostFocus, Change, Scroll, SpinUp, SpinDown, Tick;
  std::function<void(int, int& keyCode, int shift)> KeyDown, KeyUp;
  std::function<void(int, int& keyAscii)> KeyPress;
  std::function<void(int, int button, int shift, Twips x, Twips y)> MouseDown, MouseUp, MouseMove;

 private:
  void add(Container& parent, const std::string& name, int i) {
    auto e = std::make_unique<T>(parent, name, i);
    T& el = *e;
    el.Click = [this, i] { if (Click) Click(i); };
    el.DblClick = [this, i] { if (DblClick) DblClick(i); };
    el.GotFocus = [this, i] { if (GotFocus) GotFocus(i); };
    el.LostFocus = [this, i] { if (LostFocus) LostFocus(i); };
    el.KeyDown = [this, i](int& k, int s) { if (KeyDown) KeyDown(i, k, s); };
    el.KeyUp = [this, i](int& k, int s) { if (KeyUp) KeyUp(i, k, s); };
    el.KeyPress = [this, i](int& k) { if (KeyPress) KeyPress(i, k); };
    el.MouseDown = [this, i](int b, int s, Twips x, Twips y) { if (MouseDown) MouseDown(i, b, s, x, y); };
    el.MouseUp = [this, i](int b, int s, Twips x, Twips y) { if (MouseUp) MouseUp(i, b, s, x, y); };
    el.MouseMove = [this, i](int b, int s, Twips x, Twips y) { if (MouseMove) MouseMove(i, b, s, x, y); };
    if constexpr (requires { el.Change; }) el.Change = [this, i] { if (Change) Change(i); };
    if constexpr (requires { el.Scroll; }) el.Scroll = [this, i] { if (Scroll) Scroll(i); };
    if constexpr (requires { el.SpinUp; }) el.SpinUp = [this, i] { if (SpinUp) SpinUp(i); };
    if constexpr (requires { el.SpinDown; }) el.SpinDown = [this, i] { if (SpinDown) SpinDown(i); };
    if constexpr (requires { el.Tick; }) el.Tick = [this, i] { if (Tick) Tick(i); };
    elements_.emplace(i, std::move(e));
  }
  std::map<int, std::unique_ptr<T>> elements_;
};

}  // namespace ui

#pragma once
// What the windows measure again at every opening (a title's width, a caption's height,
// a list line's size, a control's font), kept by what it was measured of: the same text
// in the same font and room measures the same. Bounded: past `most` entries what was kept
// is dropped and measuring starts afresh, so that a program that shows many texts holds
// no more than that.
#include <cstddef>
#include <unordered_map>
#include <utility>

namespace ui::qt::detail {

template <class Key, class Value, class Hash>
class Measured {
 public:
  explicit Measured(std::size_t most) : most_(most) {}

  // What `key` measured when it was measured before; otherwise `measure()`, kept.
  template <class Measure>
  Value operator()(Key key, Measure&& measure) {
    if (auto it = kept_.find(key); it != kept_.end()) return it->second;
    Value value = std::forward<Measure>(measure)();
    if (kept_.size() >= most_) kept_.clear();
    kept_.emplace(std::move(key), value);
    return value;
  }

 private:
  std::size_t most_;
  std::unordered_map<Key, Value, Hash> kept_;
};

}  // namespace ui::qt::detail

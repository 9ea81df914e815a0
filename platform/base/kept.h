#pragma once
// What a list last made of a table (its order, its goods' rank) kept with the very bytes
// it was made of, so that the same list asked for again of the same table takes it over
// instead of making it afresh; a table that differs in any byte (another workstation's
// write, an item edited here) has it made again. One kept thing a kind: the last made.
#include <memory>
#include <tuple>
#include <utility>

namespace base {

template <class Made, class... Source>
class KeptMade {
 public:
  // What was kept, when it was made of what equals `source` part for part; none otherwise.
  std::shared_ptr<const Made> find(const Source&... source) const {
    if (!kept_ || !(kept_->source == std::tie(source...))) return nullptr;
    return std::shared_ptr<const Made>(kept_, &kept_->made);
  }
  // What was kept, when `same(source...)` says it was made of the same as the caller's
  // (a caller that compares its table with what was kept where it lies, without first
  // putting its source together); none otherwise.
  template <class Same>
  std::shared_ptr<const Made> findWhere(Same&& same) const {
    if (!kept_ || !std::apply(same, kept_->source)) return nullptr;
    return std::shared_ptr<const Made>(kept_, &kept_->made);
  }
  // Keeps `made`, made of `source`, in place of what was kept, and returns it.
  std::shared_ptr<const Made> keep(Made made, Source... source) {
    kept_ = std::make_shared<const Entry>(Entry{std::tuple<Source...>(std::move(source)...), std::move(made)});
    return std::shared_ptr<const Made>(kept_, &kept_->made);
  }

 private:
  struct Entry {
    std::tuple<Source...> source;
    Made made;
  };
  std::shared_ptr<const Entry> kept_;
};

}  // namespace base

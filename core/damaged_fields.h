#pragma once
// Which figures of a record break their declarations (core/damaged.h's check, field by
// field): what a window that lets the user type figures anew must have typed before it
// may put a damaged record right.
#include <string_view>
#include <tuple>
#include <vector>

#include "core/records/layout.h"

namespace core {

// The fields of `r` whose figure has a sign its declaration does not allow (a price below
// zero), by their declared names, in field order; the figures the record reckons of its
// own are not among them.
template <class T>
std::vector<std::string_view> wrongFields(const T& r) {
  std::vector<std::string_view> out;
  const auto look = [&](const auto& d) {
    if constexpr (requires { d.wrong(r); }) {
      if (d.wrong(r)) out.push_back(d.name);
    }
  };
  std::apply([&](const auto&... d) { (look(d), ...); }, rec::kLayout<T>);
  return out;
}

}  // namespace core

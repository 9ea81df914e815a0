/*
 * Keeps the openers in one map shared by the whole program and searched by window name; the scoped
 * class moves its contents aside and back.
 */
#include "analysis/registry.h"

#include <utility>

namespace analysis {
namespace {

// Built at the first call, so registration may come at any time.
std::map<std::string, ReportWindow, std::less<>>& windows() {
  static std::map<std::string, ReportWindow, std::less<>> w;
  return w;
}

}  // namespace

void registerReportWindow(std::string name, ReportWindow open) { windows()[std::move(name)] = std::move(open); }

const ReportWindow* findReportWindow(std::string_view name) {
  auto& w = windows();
  auto it = w.find(name);
  // An empty function counts as unregistered, so callers can invoke the result directly.
  return it == w.end() || !it->second ? nullptr : &it->second;
}

ScopedReportWindows::ScopedReportWindows() : saved_(std::move(windows())) { windows().clear(); }
ScopedReportWindows::~ScopedReportWindows() { windows() = std::move(saved_); }

}  // namespace analysis

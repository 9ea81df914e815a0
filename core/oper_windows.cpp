/*
 * Holds two program-wide registries, the openers of operation windows by name and the one
 * installed analysis hub, and ties operation codes to window names. Registration fills the first
 * registry, and operationAvailable looks up in it each name operWindowsFor gives. The two sides
 * meet only through the exact spelling of a name, so a name changed on one side alone leaves its
 * operation unavailable.
 */
#include "core/oper_windows.h"

#include <utility>

namespace core {
namespace {

// Built on the first call, so a registration made during static initialization in another source
// file already finds the map. std::less<> lets find() take a string_view without building a
// string.
std::map<std::string, OperWindow, std::less<>>& windows() {
  static std::map<std::string, OperWindow, std::less<>> w;
  return w;
}

AnalysisHub& installedHub() {
  static AnalysisHub hub;
  return hub;
}

}  // namespace

void setAnalysisHub(AnalysisHub hub) { installedHub() = std::move(hub); }

const AnalysisHub& analysisHub() { return installedHub(); }

void registerOperWindow(std::string name, OperWindow open) { windows()[std::move(name)] = std::move(open); }

const OperWindow* findOperWindow(std::string_view name) {
  auto& w = windows();
  auto it = w.find(name);
  // A name registered with an empty function counts as not registered.
  return it == w.end() || !it->second ? nullptr : &it->second;
}

std::vector<std::string_view> operWindowsFor(int kodOper) {
  switch (kodOper) {
    case 0:
    case 4:
      return {"NastrPri", "PriemTow"};
    case 1:
      // The receipt window registers "PriemTowZak" once it receives against a
      // supplier order.
      return {"NastrPri", "PriemTow", "PriemTowZak"};
    case 3:
      return {"WozwKli"};
    case 10:
      return {"frmNastrOtp", "frmOtpuskTow"};
    case 15:
      return {"frmOtpuskTow"};
    case 13:
      return {"WozwPost"};
    case 20:
    case 21:
    case 22:
      return {"Pereocen"};
    case 23:
    case 24:
      return {"frmZakaz"};
    case 30:
      return {"frmWyrPriem"};
    case 31:
    case 40:
    case 41:
      return {"frmRascetPost"};
    case 33:
      return {"frmPrixSr"};
    case 42:
    case 43:
      return {"frmRasxSr"};
    case 50:
    case 51:
      return {"frmPeremesh"};
    case 62:
      return {"NaklScet"};
    default:
      return {};
  }
}

bool operationAvailable(int kodOper) {
  // Tested before the list, which is empty for these two codes and would refuse them.
  if (kodOper == 32 || kodOper == 44) return true;
  auto names = operWindowsFor(kodOper);
  if (names.empty()) return false;
  for (auto n : names)
    if (!findOperWindow(n)) return false;
  return true;
}

// A moved-from map need not be empty, so clear() makes it so.
ScopedOperWindows::ScopedOperWindows() : saved_(std::move(windows())) { windows().clear(); }
ScopedOperWindows::~ScopedOperWindows() { windows() = std::move(saved_); }

}  // namespace core

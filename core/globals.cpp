#include "core/globals.h"

#include <cstdlib>
#include <utility>

#include "platform/fs/path.h"

namespace core {
namespace {
Globals gInstance;
}  // namespace

Globals& g() { return gInstance; }

void resetGlobals() { gInstance = Globals{}; }

ScopedGlobals::ScopedGlobals() : saved_(std::move(gInstance)) { gInstance = Globals{}; }
ScopedGlobals::~ScopedGlobals() { gInstance = std::move(saved_); }

std::string dbFile(std::string_view name) { return fs::resolve(fs::join(g().PathBaza, name)); }

std::string appFile(std::string_view name) { return fs::resolve(fs::join(g().PathApp, name)); }

std::string programFolder() {
  if (const char* home = std::getenv("VANTOREL_HOME"); home && *home) return home;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return fs::join(data, "vantorel");
  if (const char* home = std::getenv("HOME"); home && *home) return fs::join(home, ".local/share/vantorel");
  return "vantorel";
}

}  // namespace core

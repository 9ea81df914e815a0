/*
 * Keeps the run's one state object, which a scope can swap out and back, and resolves file names
 * against two folders stored in it.
 */
#include "core/globals.h"

#include <utility>

#include "platform/fs/path.h"
#include "platform/proc/proc.h"

namespace core {
namespace {
Globals gInstance;
}  // namespace

Globals& g() { return gInstance; }

void resetGlobals() { gInstance = Globals{}; }

// The move alone leaves plain numbers unchanged, so a fresh instance is assigned.
ScopedGlobals::ScopedGlobals() : saved_(std::move(gInstance)) { gInstance = Globals{}; }
ScopedGlobals::~ScopedGlobals() { gInstance = std::move(saved_); }

std::string dbFile(std::string_view name) { return fs::resolve(fs::join(g().PathBaza, name)); }

std::string appFile(std::string_view name) { return fs::resolve(fs::join(g().PathApp, name)); }

std::string programFolder() { return proc::programFolder(); }

}  // namespace core

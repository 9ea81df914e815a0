// Linked into every benchmark program (vantorel_bench): the program's start sets the heap
// to keep freed tables (app::keepFreedTables) before any window opens, and so does every
// benchmark program before its first benchmark, so that a window's, list's, report's or
// posting's figures carry the page faults the program has and none it does not.
#include "app/memory.h"

namespace {

const bool kHeapAsTheProgramSetsIt = app::keepFreedTables();

}  // namespace

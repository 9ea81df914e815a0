#pragma once
// Steps that may fail without stopping the work they belong to: the windows' loading and
// refreshing steps, the optional parts of an opening, a document of a printout. A failing
// step is passed over, and written to the program's log so that what failed is known.
#include <functional>
#include <source_location>

namespace core {

// Which failures pass a step over; any other goes on to the caller.
enum class Skippable {
  Workstation,         // the workstation's errors (base::VbError: window-system and file refusals)
  WorkstationOrIndex,  // those and an index out of range (std::out_of_range)
  Any,                 // any error (std::exception); the end of the program still goes on
};
// What a passed-over step does besides its line in the log.
enum class OnSkip { Nothing, Beep };

// Runs `step`; a failure of the kind given is passed over: one line naming the step's
// place in the source and the error goes to the program's log on standard error (no
// message), a beep sounds when asked, and the result is false. True when the step ran.
bool skipFailing(const std::function<void()>& step, Skippable which, OnSkip onSkip,
                 std::source_location at = std::source_location::current());

}  // namespace core

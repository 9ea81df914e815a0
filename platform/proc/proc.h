#pragma once
// Starting other programs: always with an argument vector, never through a shell,
// so blanks, quotes and ";" in an argument reach the program unchanged. Nobody waits
// for a started program; a reaper thread per child collects its exit status so no
// zombie stays behind, without touching SIGCHLD or other children of the process.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace proc {

// The folder of the running executable (from /proc/self/exe), without a trailing "/".
std::string executableFolder();

// The workstation's program folder, shared by the main program and its companions:
// $VANTOREL_HOME when set, otherwise $XDG_DATA_HOME/vantorel, otherwise
// ~/.local/share/vantorel. It holds the settings, the exchange files and the templates.
std::string programFolder();

// The full path of a companion program that lies beside the running executable
// ("Dorvix8" → "<executable folder>/Dorvix8"). Linux executables carry no ".exe":
// a trailing ".exe" in `name` is dropped.
std::string companionPath(std::string_view name);

// Tests: companions are looked up in `folder` instead of beside the running executable,
// so test processes running side by side never share their stand-ins; "" restores.
void setCompanionFolder(std::string folder);

// The full path of a system tool found in the folders of $PATH (never the current
// folder, even when $PATH names it by "" or "."); empty when none is executable.
std::string findInPath(std::string_view name);

// Starts `program` (a path with at least one "/") with `args` as argv[1..]; argv[0] is
// the program path. Returns the process id at once, without waiting. Descriptors
// above 2 are not inherited. Throws base::VbError: 53 when the file does not exist
// (or `program` is empty or not a path), 70 when it exists but cannot be executed,
// otherwise the number for the system's error.
int start(const std::string& program, const std::vector<std::string>& args = {});

// Starts `program` as start() does and waits at most `grace` for it to end: for an
// opener that hands the file on and ends, or fails at once when nothing can take it.
// Returns its exit status when it ended within `grace` (128 + the signal's number
// when a signal ended it), or -1 when it still runs (it is then collected in the
// background like any started program, and `late`, when given, is called with its
// status once it ends, on the thread that collected it). Throws as start() does.
int startAndWatch(const std::string& program, const std::vector<std::string>& args, std::chrono::milliseconds grace,
                  std::function<void(int status)> late = {});
// The grace given to the desktop's opener (xdg-open) before a window goes on: an
// opener that fails at once is told at once.
inline constexpr std::chrono::milliseconds kOpenerGrace{2000};
// How long the desktop's opener may take to find that nothing opens a file: without
// a desktop environment xdg-open tries one browser after another and can take many
// seconds to give up. An opener still running after this has handed the file on.
inline constexpr std::chrono::milliseconds kOpenerVerdict{60000};

// Hands `path` to the desktop's opener (xdg-open, found in $PATH) as its only
// argument, without a shell, and waits at most `wait` for its answer. False when no
// opener could be started or it failed within `wait`. An opener still running then
// has not answered yet: `lateFailure`, when given, is called (on another thread) if it
// fails within kOpenerVerdict after all.
bool openWithDesktop(const std::string& path, std::chrono::milliseconds wait = kOpenerGrace,
                     std::function<void()> lateFailure = {});

// Starts the companion `name` from beside the running executable (see companionPath).
int startCompanion(std::string_view name, const std::vector<std::string>& args = {});

}  // namespace proc

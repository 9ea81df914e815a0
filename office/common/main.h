#pragma once
// The entry point of a companion program: the Qt window system for its messages (and
// Lumeva's progress window), the program folder, then the program's work.
#include "office/common/companion.h"

namespace office {

// Runs `work` once with the command line after the program name, the workstation's
// program folder and `opener`, under the program title `title`; returns the exit code.
int companionMain(int argc, char** argv, const char* title, void (*work)(const Run&), Opener opener);

}  // namespace office

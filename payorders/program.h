#pragma once
// The start of the payment-order program: its program folder (the one all programs
// of the workstation share), the opener of the documents it fills, and the guard that
// lets one copy run per program folder.
#include <functional>
#include <string>

#include "core/journal.h"

namespace payorders {

// The file a running payment-order program holds in its program folder.
inline constexpr char kLockName[] = "Koltrin7.lck";

// The message that nothing could open the filled document at `path`.
std::string unopenedText(const std::string& path);

// Opens a filled document for the user; false when nothing could open it.
using Opener = std::function<bool(const std::string& path)>;

struct Setup {
  std::string folder;  // the program folder: the data files and the template
  Opener open;         // the desktop's opener unless a test puts its own
};
// The setup of this run: by default the workstation's program folder and the
// desktop's opener (an opener that fails after the window went on is told in a
// message box then).
Setup& setup();
// Back to the defaults.
void resetSetup();

// One run of the program.
class Program {
 public:
  // Takes the program folder (one copy per folder: a second start shows the message
  // and gets false, as does a folder that cannot be used), copies the missing
  // templates into it and shows the window. False when the program must end.
  bool start();

 private:
  core::ProgramFolderLock lock_;
};

}  // namespace payorders

#include "core/step.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/base/error.h"
#include "platform/ui/app.h"

namespace core {

namespace {

// The source file of a step as the source tree names it ("core/stat.cpp"): without the
// "../" of a build folder.
std::string_view sourceName(std::string_view file) {
  while (file.starts_with("../") || file.starts_with("./")) file.remove_prefix(file[1] == '/' ? 2 : 3);
  return file;
}

void skipped(const std::source_location& at, const char* what, OnSkip onSkip) {
  base::logLine("step skipped at " + std::string(sourceName(at.file_name())) + ":" + std::to_string(at.line()) + ": " +
                what);
  if (onSkip == OnSkip::Beep) ui::app().beep();
}

}  // namespace

bool skipFailing(const std::function<void()>& step, Skippable which, OnSkip onSkip, std::source_location at) {
  try {
    step();
    return true;
  } catch (const base::VbError& e) {  // window-system refusals (ui::UiError) included
    skipped(at, e.what(), onSkip);
  } catch (const std::out_of_range& e) {
    if (which == Skippable::Workstation) throw;
    skipped(at, e.what(), onSkip);
  } catch (const std::exception& e) {
    if (which != Skippable::Any) throw;
    skipped(at, e.what(), onSkip);
  }
  return false;
}

}  // namespace core

#pragma once
// The control and analysis hub that the main window's cmdViev opens. It lives in a
// library built on top of the shell, which hands its opening and its closing here when
// the program starts; without it cmdViev stays unavailable.
#include <functional>

namespace shell {

struct AnalysisHub {
  std::function<void()> show;
  std::function<void()> unload;
};
void setAnalysisHub(AnalysisHub hub);

}  // namespace shell

#pragma once
// The folders of the dispatch tests that run workstations in processes of their own
// (dispatch_worker): a database folder and program folders in a fresh temporary
// folder, no pause between tries of the lock, no fault armed.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/lock.h"
#include "platform/base/number.h"
#include "platform/fs/fault.h"
#include "tests/fixtures/db.h"
#include "tests/fixtures/paths.h"
#include "tests/fixtures/worker_wait.h"

namespace dispatch_test {

using fixtures::Outcome;
using fixtures::waitWorker;

inline pid_t startWorker(const std::vector<std::string>& args) {
  return fixtures::spawnWorker(DISPATCH_WORKER_PATH, args);
}
inline Outcome runWorker(const std::vector<std::string>& args) { return waitWorker(startWorker(args)); }

class WorkerFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    core::setSleepHook([](int) {});
    fs::fault::reset();
  }
  void TearDown() override {
    core::setSleepHook({});
    base::resetDecimalSeparator();
  }
  // The program folder `name` of a workstation, empty.
  std::string program(const std::string& name) const {
    const std::string p = top + "/" + name;
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
  }

  fixtures::TempDir tmp;  // removed with the test
  std::string top = tmp.path(), baza = top + "/baza";
};

}  // namespace dispatch_test

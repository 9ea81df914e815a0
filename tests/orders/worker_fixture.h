#pragma once
// What the order tests that run workstations in processes of their own (orders_worker)
// add to their fixture: the worker's start, a program folder for it, the recovery the
// next taker of the lock makes, and the database folder to compare.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/lock.h"
#include "tests/fixtures/paths.h"
#include "tests/fixtures/worker_wait.h"

namespace orders_test {

inline pid_t startWorker(const std::vector<std::string>& args) {
  return fixtures::spawnWorker(ORDERS_WORKER_PATH, args);
}

template <class Fixture>
class WorkerFixture : public Fixture {
 public:
  // The program folder `name` of a workstation, without the files of a run before.
  std::string prog(const char* name) const {
    const std::string p = this->db.app() + "/" + name;
    std::filesystem::create_directories(p);
    std::filesystem::remove(p + "/messages.txt");
    std::filesystem::remove(p + "/result.txt");
    return p;
  }
  // What the next taker of the lock finds: a dead writer's posting undone.
  void recover() {
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    ASSERT_TRUE(lock.release());
  }
  // The database folder without the lock's own files.
  std::map<std::string, std::string> baza() const {
    std::map<std::string, std::string> out;
    for (const auto& [name, bytes] : this->files())
      if (name.rfind("baza/", 0) == 0) out[name] = bytes;
    return out;
  }
};

}  // namespace orders_test

#pragma once
// Temporary folders and the worker program for the journal tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs/fault.h"
#include "tests/fixtures/paths.h"
#include "tests/fixtures/worker_wait.h"

namespace journal_test {

// A database folder and a program folder, fresh for each test.
class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path parent = memoryBacked && std::filesystem::is_directory("/dev/shm")
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    std::string tmpl = (parent / "vantorel-jrn-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    top = tmpl;
    db = top + "/db";
    prog = top + "/prog";
    std::filesystem::create_directory(db);
    std::filesystem::create_directory(prog);
    fs::fault::reset();
  }
  void TearDown() override {
    fs::fault::reset();
    fs::fault::setStopHandler({});
    std::error_code ec;
    std::filesystem::remove_all(top, ec);
  }
  // Empties the database folder.
  void clearDb() const {
    std::filesystem::remove_all(db);
    std::filesystem::create_directory(db);
  }
  std::string at(const std::string& name) const { return db + "/" + name; }
  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(at(name), std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string get(const std::string& name) const {
    std::ifstream in(at(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool has(const std::string& name) const { return std::filesystem::exists(at(name)); }

  std::string top, db, prog;
  // Set before SetUp by tests that run hundreds of postings: their folders then lie in
  // memory (/dev/shm when there is one), where a flush costs nothing. A process killed
  // leaves the same files there as on a disk.
  bool memoryBacked = false;
};

// The worker program started with `args`, waited for and how it ended.
using fixtures::Outcome;
using fixtures::waitWorker;
inline pid_t startWorker(const std::vector<std::string>& args) { return fixtures::spawnWorker(JOURNAL_WORKER_PATH, args); }
inline Outcome runWorker(const std::vector<std::string>& args) { return waitWorker(startWorker(args)); }

}  // namespace journal_test

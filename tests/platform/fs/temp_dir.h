/*
 * Gives each test that derives from the fixture its own folder under the system temp directory,
 * with helpers that write, read and count files there by a name relative to dir, which SetUp must
 * have filled first.
 */
#pragma once
// A fresh folder per test, removed with everything in it afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/base/error.h"

namespace fs_test {

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vantorel-fs-XXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl has to be writable and holds the real folder name
    // afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // Owner rights are added back first, because a folder left without them could not be emptied;
    // ec keeps teardown from throwing.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir, ec);
  }
  std::string at(const std::string& name) const { return dir + "/" + name; }
  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(at(name), std::ios::binary) << bytes;
  }
  std::string get(const std::string& name) const {
    std::ifstream in(at(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
  }

  std::string dir;
};

// The error number `f` raised, or 0 when it raised none.
inline int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const base::VbError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace fs_test

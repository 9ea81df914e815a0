// Opening a filled document in the desktop's application: an opener that fails at once
// (no application for the file) is reported, one that runs on has handed it over.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/automation/odt.h"

namespace {

namespace stdfs = std::filesystem;

// A folder holding a stand-in "xdg-open", put first on $PATH for the test.
class Opener : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (stdfs::temp_directory_path() / "vantorel-open-XXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    ::setenv("PATH", dir_.c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", oldPath_.c_str(), 1);
    stdfs::remove_all(dir_);
  }
  void opener(const std::string& body) {
    const std::string path = dir_ + "/xdg-open";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
  }
  std::string dir_, oldPath_;
};

TEST_F(Opener, TheDesktopsAnswerDecides) {
  const std::string doc = dir_ + "/Temp.odt";
  std::ofstream(doc) << "x";
  struct Case {
    const char* what;
    std::string body;  // empty: no opener at all
    bool opened;
  } cases[] = {
      {"handed over", "echo \"$1\" > '" + dir_ + "/seen'; exit 0", true},
      {"no application for the file", "echo 'no method available for opening' >&2; exit 3", false},
      {"the opener itself broke", "exit 1", false},
      {"no opener on the system", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stdfs::remove(dir_ + "/xdg-open");
    if (!c.body.empty()) opener(c.body);
    EXPECT_EQ(office::openDocument(doc), c.opened);
  }
  std::ifstream seen(dir_ + "/seen");
  std::string arg;
  std::getline(seen, arg);
  EXPECT_EQ(arg, doc);
}

}  // namespace

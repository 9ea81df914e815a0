#include "platform/proc/proc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "platform/base/error.h"
#include "tests/fixtures/paths.h"

namespace stdfs = std::filesystem;

namespace {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (stdfs::temp_directory_path() / "vantorel-proc-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { stdfs::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Waits up to twenty seconds for `pred` (a loaded machine starts programs slowly).
template <typename Pred>
bool waitFor(Pred pred) {
  for (int i = 0; i < 2000; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pred();
}

std::vector<std::string> readArgs(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string all = ss.str();
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == '\0') {
      out.push_back(all.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

int errorOf(const std::string& program) {
  try {
    proc::start(program, {});
  } catch (const base::VbError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace

TEST(ProcStart, ArgumentsArriveUnchangedWithoutAShell) {
  TempDir dir;
  std::string out = dir.path() + "/args";
  const std::vector<std::string> args = {
      "/home/user/Мои документы/ScetFak.odt", "\"quoted\"", "a;b", "$(touch " + dir.path() + "/pwned)",
      "", "  leading and trailing  ", "*", "back\\slash", "'single'"};
  std::vector<std::string> argv = {out};
  argv.insert(argv.end(), args.begin(), args.end());
  int pid = proc::start(VANTOREL_ARGV_DUMP, argv);
  EXPECT_GT(pid, 0);
  ASSERT_TRUE(waitFor([&] { return stdfs::exists(out); }));
  EXPECT_EQ(readArgs(out), args);
  EXPECT_FALSE(stdfs::exists(dir.path() + "/pwned"));
}

TEST(ProcStart, FinishedChildIsReapedNotLeftAZombie) {
  TempDir dir;
  std::string out = dir.path() + "/args";
  int pid = proc::start(VANTOREL_ARGV_DUMP, {out});
  ASSERT_TRUE(waitFor([&] { return stdfs::exists(out); }));
  // Once reaped, the process id no longer names a process (a zombie would keep it).
  EXPECT_TRUE(waitFor([&] { return !stdfs::exists("/proc/" + std::to_string(pid)); }));
}

TEST(ProcStart, ProgramsThatCannotStartGiveTheWorkstationsErrorNumbers) {
  TempDir dir;
  std::string plain = dir.path() + "/not-executable";
  std::ofstream(plain) << "data";
  chmod(plain.c_str(), 0644);
  struct Case {
    std::string program;
    int error;
  } cases[] = {
      {dir.path() + "/Dorvix8", 53},  // missing
      {"", 53},
      {"Dorvix8", 53},  // a bare name is never looked up
      {dir.path(), 53},  // a folder
      {plain, 70},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.program), c.error) << c.program;
}

TEST(ProcStart, AWatchedProgramReportsHowItEndedWithinTheGrace) {
  TempDir dir;
  auto script = [&](const std::string& name, const std::string& body) {
    const std::string path = dir.path() + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    return path;
  };
  const std::string ok = script("ok", "exit 0");
  const std::string noApp = script("no-app", "echo 'no application' >&2; exit 3");
  const std::string killed = script("killed", "kill -9 $$");
  const std::string viewer = script("viewer", "sleep 30");
  constexpr std::chrono::seconds kLong{20};
  EXPECT_EQ(proc::startAndWatch(ok, {"file.pdf"}, kLong), 0);
  EXPECT_EQ(proc::startAndWatch(noApp, {"file.pdf"}, kLong), 3);
  EXPECT_EQ(proc::startAndWatch(killed, {}, kLong), 128 + 9);
  // Still running when the grace ends: handed on, not waited for.
  EXPECT_EQ(proc::startAndWatch(viewer, {}, std::chrono::milliseconds(50)), -1);
  EXPECT_THROW(proc::startAndWatch(dir.path() + "/missing", {}, kLong), base::VbError);
}

// A desktop opener slow to find no application for a file (xdg-open without a desktop
// environment tries one browser after another): its failure after the wait is still told.
TEST(ProcStart, AnOpenerThatFailsAfterTheWaitIsToldLate) {
  TempDir dir;
  const std::string go = dir.path() + "/go";
  {
    // The stand-in opener answers once the test lets it: 3 ("no method available")
    // when the file it was given names "none", otherwise 0. One that starts only after
    // the test's folder is gone (a loaded machine) ends at once rather than waiting for
    // ever with the test's output still open.
    const std::string path = dir.path() + "/xdg-open";
    std::ofstream(path) << "#!/bin/sh\nwhile [ ! -e '" << go << "' ]; do [ -d '" << dir.path()
                        << "' ] || exit 0; sleep 0.02; done\n"
                        << "case \"$1\" in *none*) exit 3;; esac\nexit 0\n";
    chmod(path.c_str(), 0755);
  }
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  setenv("PATH", dir.path().c_str(), 1);
  struct Case {
    const char* what;
    std::string file;
    bool toldLate;
  } cases[] = {
      {"nothing opens it", dir.path() + "/none.pdf", true},
      {"a viewer took it", dir.path() + "/Накладная № 5.pdf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stdfs::remove(go);
    auto told = std::make_shared<std::atomic<int>>(0);
    // Not answered within the wait: counted as opened for now.
    EXPECT_TRUE(proc::openWithDesktop(c.file, std::chrono::milliseconds(20), [told] { ++*told; }));
    EXPECT_EQ(*told, 0);
    std::ofstream(go) << "";
    // The opener ends now; a failure is told once, a success never.
    if (c.toldLate) {
      EXPECT_TRUE(waitFor([&] { return *told > 0; }));
    } else {
      // Another opener run to its end gives the first one time to be collected.
      EXPECT_TRUE(proc::openWithDesktop(dir.path() + "/check.pdf", std::chrono::seconds(20)));
    }
    EXPECT_EQ(*told, c.toldLate ? 1 : 0);
  }
  // Waiting long enough, the answer comes in the call itself.
  EXPECT_FALSE(proc::openWithDesktop(dir.path() + "/none.pdf", std::chrono::seconds(20)));
  // No opener at all.
  setenv("PATH", (dir.path() + "/nothing-here").c_str(), 1);
  EXPECT_FALSE(proc::openWithDesktop(dir.path() + "/none.pdf"));
  setenv("PATH", saved.c_str(), 1);
}

TEST(ProcPaths, CompanionsLieBesideTheExecutable) {
  std::string folder = proc::executableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(stdfs::is_directory(folder));
  EXPECT_EQ(proc::companionPath("Dorvix8"), folder + "/Dorvix8");
  EXPECT_EQ(proc::companionPath("Price.EXE"), folder + "/Price");
}

TEST(ProcPaths, FindInPathSkipsTheCurrentFolder) {
  TempDir dir;
  std::string tool = dir.path() + "/vantorel-tool";
  std::ofstream(tool) << "#!/bin/sh\n";
  chmod(tool.c_str(), 0755);
  const char* old = std::getenv("PATH");
  std::string saved = old ? old : "";
  std::string cwd = stdfs::current_path().string();
  stdfs::current_path(dir.path());
  setenv("PATH", ".::relative", 1);
  EXPECT_EQ(proc::findInPath("vantorel-tool"), "");
  setenv("PATH", ("/nonexistent:" + dir.path()).c_str(), 1);
  EXPECT_EQ(proc::findInPath("vantorel-tool"), tool);
  EXPECT_EQ(proc::findInPath("missing-tool"), "");
  EXPECT_EQ(proc::findInPath("../vantorel-tool"), "");
  setenv("PATH", saved.c_str(), 1);
  stdfs::current_path(cwd);
}

TEST(ProcPaths, ProgramFolderOfEveryProgramOfTheWorkstation) {
  struct Env {
    const char* name;
    std::string saved;
    bool had;
  } env[] = {{"VANTOREL_HOME", "", false}, {"XDG_DATA_HOME", "", false}, {"HOME", "", false}};
  for (auto& e : env) {
    const char* v = std::getenv(e.name);
    e.had = v != nullptr;
    if (v) e.saved = v;
  }
  struct Case {
    const char* home;  // nullptr: unset
    const char* data;
    const char* user;
    std::string folder;
  } cases[] = {
      {"/srv/kassa 1", "/x/data", "/home/u", "/srv/kassa 1"},
      {"", "/x/data/", "/home/u", "/x/data/vantorel"},
      {nullptr, nullptr, "/home/u", "/home/u/.local/share/vantorel"},
      {nullptr, "", "/", "/.local/share/vantorel"},
  };
  for (const Case& c : cases) {
    const char* values[] = {c.home, c.data, c.user};
    for (int i = 0; i < 3; ++i) {
      if (values[i])
        setenv(env[i].name, values[i], 1);
      else
        unsetenv(env[i].name);
    }
    EXPECT_EQ(proc::programFolder(), c.folder);
  }
  for (auto& e : env) {
    if (e.had)
      setenv(e.name, e.saved.c_str(), 1);
    else
      unsetenv(e.name);
  }
}

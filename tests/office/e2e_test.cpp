// The built template filler as the main program starts it: its own process, the
// program folder from VANTOREL_HOME, the document handed to xdg-open (a recording
// stand-in first on PATH), the document then converted by the office suite.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/proc/proc.h"
#include "tests/fixtures/paths.h"
#include "tests/office/companion_fixture.h"

extern char** environ;

using office::test::TempDir;

namespace {

// Runs a program to its end (at most two minutes) with `env` added to the environment;
// its exit code, or -1.
int run(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  std::vector<std::string> envStrings = env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    bool replaced = false;
    for (const auto& mine : env) replaced = replaced || s.substr(0, s.find('=') + 1) == mine.substr(0, mine.find('=') + 1);
    if (!replaced) envStrings.push_back(s);
  }
  std::vector<char*> envp;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  for (int i = 0; i < 1200; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// Waits for `pred` while the machine is busy (at most a minute).
template <typename Pred>
bool waitFor(Pred pred) {
  for (int i = 0; i < 6000; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pred();
}

}  // namespace

TEST(Dorvix8Program, FilledDocumentOpensWithTheValuesInOrder) {
  const std::string soffice = proc::findInPath("soffice");
  const std::string pdftotext = proc::findInPath("pdftotext");
  if (soffice.empty() || pdftotext.empty()) GTEST_SKIP() << "soffice or pdftotext is not installed";
  TempDir dir;
  const std::string app = dir / "app";
  std::filesystem::create_directories(app);
  std::filesystem::create_directories(dir / "bin");
  // The recording opener: writes the file it was given, then ends.
  office::test::writeBytes(dir / "bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + dir / "opened.part" +
                                                     "\" && mv \"" + dir / "opened.part" + "\" \"" + dir / "opened" + "\"\n");
  chmod((dir / "bin/xdg-open").c_str(), 0755);
  std::filesystem::copy_file(office::test::installedTemplate("Zakaz.odt"), app + "/Zakaz.odt");
  std::vector<std::string> lines;
  for (int i = 1; i <= 30; ++i) lines.push_back("значение" + std::to_string(i));
  lines[6] = "Чай зеленый`Кофе";  // the names column, two lines
  office::test::writeBytes(app + "/Sod.txt", office::test::sodBytes(lines));

  const char* path = std::getenv("PATH");
  ASSERT_EQ(run(VANTOREL_DORVIX8, {app + "/Zakaz.odt"},
                {"VANTOREL_HOME=" + app, "PATH=" + dir / "bin" + ":" + (path ? path : "/usr/bin:/bin"),
                 "QT_QPA_PLATFORM=offscreen"}),
            0);
  ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(dir / "opened"); }));
  const std::string opened = office::test::readBytes(dir / "opened");
  EXPECT_EQ(opened, app + "/Temp.odt");

  ASSERT_EQ(run(soffice, {"-env:UserInstallation=file://" + dir / "profile", "--headless", "--convert-to", "pdf",
                          "--outdir", dir.path(), opened}),
            0);
  ASSERT_EQ(run(pdftotext, {"-layout", dir / "Temp.pdf", dir / "Temp.txt"}), 0);
  const std::string text = office::test::readBytes(dir / "Temp.txt");
  std::size_t pos = 0;
  for (const char* part : {"значение1", "значение2", "значение5", "Чай зеленый", "Кофе", "значение11", "значение15",
                           "значение16", "значение30"}) {
    auto found = text.find(part, pos);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << part << "\n" << text;
    pos = found + std::string(part).size();
  }
  EXPECT_EQ(text.find("<Z>"), std::string::npos);
}

// One document through the PDF printer, read back with the poppler tools.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/print/qt/qt_printer.h"

// POSIX leaves this declaration to the program; it hands the test's own environment on to the
// child.
extern char** environ;

namespace {

namespace stdfs = std::filesystem;

// Runs a program with an argument vector and returns what it printed (empty on failure).
std::string run(std::vector<std::string> args) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the write end of the pipe; its error output is not
  // captured.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which therefore must stay unchanged until the
  // program is started.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  // End of file arrives only once no write end is open, which is why the parent closed its own
  // copy first. Reading comes before waiting, because a child with more output than the pipe holds
  // would otherwise block and never exit.
  for (ssize_t n; rc == 0 && (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
  ::close(fds[0]);
  // Only a child that was really started is waited for; pid means nothing after a failed spawn.
  if (rc == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  return out;
}

bool have(const char* tool) {
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
    if (::access((std::string(dir) + tool).c_str(), X_OK) == 0) return true;
  }
  return false;
}

TEST(PdfOutput, LandscapePagesAndCyrillicTextSurvive) {
  if (!have("pdfinfo") || !have("pdftotext")) GTEST_SKIP() << "poppler-utils are not installed";
  // The process number keeps test runs going on at the same time out of each other's folders.
  const stdfs::path dir = stdfs::temp_directory_path() / ("vantorel-pdf-" + std::to_string(::getpid()));
  stdfs::remove_all(dir);
  stdfs::create_directories(dir);

  std::string pdf;
  print::QtPrinter printer(print::QtPrinter::Destination::Pdf);
  printer.setProgramFolder(dir.string());
  // The callback just notes the path of the PDF, which has to have arrived by the time endDoc
  // returns.
  printer.setOpener([&](const std::string& path) { pdf = path; });
  printer.setOrientation(print::Orientation::Landscape);
  printer.setDocumentName("Накладная");
  ui::Font f;
  f.name = "Courier New Cyr";
  f.size = 10;
  printer.setFont(f);
  for (int copy = 1; copy <= 2; ++copy) {
    printer.setCurrentX(200);
    printer.print("Товарная накладная № " + std::to_string(copy) + "\r\nИтого: 125,50 руб.");
    // No page is asked for after the last copy, so the count stays at two.
    if (copy < 2) printer.newPage();
  }
  printer.endDoc();
  ASSERT_FALSE(pdf.empty());

  const std::string info = run({"pdfinfo", pdf});
  const auto pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  // The label is 6 characters long, and atoi skips the blanks between it and the number.
  EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 2) << info;
  const auto at = info.find("Page size:");
  ASSERT_NE(at, std::string::npos) << info;
  double w = 0, h = 0;
  ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &w, &h), 2);
  EXPECT_GT(w, h);  // landscape
  // The long side of A4 is 297 mm, which is 841.9 points.
  EXPECT_NEAR(w, 841.9, 1);

  const std::string text = run({"pdftotext", "-layout", pdf, "-"});
  EXPECT_NE(text.find("Товарная накладная № 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Товарная накладная № 2"), std::string::npos) << text;
  EXPECT_NE(text.find("Итого: 125,50 руб."), std::string::npos) << text;
  EXPECT_NE(text.find('\f'), std::string::npos);  // two pages
  stdfs::remove_all(dir);
}

}  // namespace

// Filled documents opened by the real office suite: converted to PDF and read back.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "platform/automation/odt.h"
#include "platform/automation/sheet.h"
#include "platform/proc/proc.h"
#include "tests/fixtures/paths.h"
#include "tests/platform/automation/fixture.h"

// Handed to posix_spawn so that the child gets this process's environment.
extern char** environ;

using office::test::TempDir;

namespace {

// Runs a program to its end (at most two minutes); true when it exits with 0.
bool run(const std::string& program, const std::vector<std::string>& args) {
  // argv only borrows the characters of program and args, which outlive the call. posix_spawn
  // takes non-const pointers but does not change the strings, hence the casts.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  // The argument list has no length, so a null pointer must end it.
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns an error number and not -1, so anything but 0 means that no child was
  // started.
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // 1200 polls with 100 ms between them make the two minutes.
  for (int i = 0; i < 1200; ++i) {
    // With WNOHANG waitpid returns 0 while the child runs and its pid once it has ended. A child
    // ended by a signal fails WIFEXITED and counts as a failure.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(pid, SIGKILL);
  // After the kill this wait collects the child, so that no zombie process is left.
  waitpid(pid, &status, 0);
  return false;
}

// Converts `file` to PDF in its own office profile and returns the PDF's text.
std::string pdfText(const TempDir& dir, const std::string& file) {
  // Both paths are non-empty here because the fixture skips the test when either program is not
  // found.
  std::string soffice = proc::findInPath("soffice");
  std::string pdftotext = proc::findInPath("pdftotext");
  // With a profile of its own the conversion does not get passed to an office instance that is
  // already running under the user's profile.
  EXPECT_TRUE(run(soffice, {"-env:UserInstallation=file://" + dir.path() + "/profile", "--headless",
                            "--convert-to", "pdf", "--outdir", dir.path(), file}));
  // The converter names its result after the input: "/tmp/x/Price.xlsx" is cut to "Price.xlsx",
  // then to "Price", and the PDF is looked for as Price.pdf in the same folder.
  std::string stem = file.substr(file.rfind('/') + 1);
  stem = stem.substr(0, stem.rfind('.'));
  std::string pdf = dir / (stem + ".pdf");
  EXPECT_TRUE(run(pdftotext, {"-layout", pdf, dir / "text.txt"}));
  return office::test::readBytes(dir / "text.txt");
}

// Each search starts where the previous match ended, so the parts must appear in this order and a
// part listed twice must occur twice. Other text may stand between them. The assertion leaves only
// this helper, and the calling test goes on.
void expectInOrder(const std::string& text, const std::vector<std::string>& parts) {
  std::size_t pos = 0;
  for (const auto& p : parts) {
    auto found = text.find(p, pos);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << p << "\n" << text;
    pos = found + p.size();
  }
}

}  // namespace

class OfficeSuite : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so machines without these tools report a
    // skip and not a failure.
    if (proc::findInPath("soffice").empty() || proc::findInPath("pdftotext").empty())
      GTEST_SKIP() << "soffice or pdftotext is not installed";
  }
};

TEST_F(OfficeSuite, FilledInvoiceShowsItsValuesInOrder) {
  TempDir dir;
  auto doc = office::TextDocument::open(std::string(VANTOREL_TEMPLATE_DIR) + "/ScetFak.odt");
  // Markers are filled by position, so the list is built in template order: 5 values here, 5 from
  // the first loop, the goods column as the 11th and 14 more make 25. The angle brackets and the
  // ampersand must be escaped in the document's XML to come out unchanged.
  std::vector<std::string> values = {"17", "05-03-2025", "ООО <Торг> & сыновья", "г. Тверь", "6901000001"};
  for (int i = 6; i <= 10; ++i) values.push_back("поле" + std::to_string(i));
  // The backtick separates lines inside one value. The two goods are looked for separately below,
  // as they stand on different lines of the page.
  values.push_back("Чай зеленый`Кофе");  // two goods lines in one column
  for (int i = 12; i <= 25; ++i) values.push_back("знач" + std::to_string(i));
  doc.fillMarkers(values, true);
  std::string out = office::freeOutputPath(dir.path());
  doc.save(out);
  std::string text = pdfText(dir, out);
  expectInOrder(text, {"СЧЕТ-ФАКТУРА № 17 от 05-03-2025", "ООО <Торг> & сыновья", "г. Тверь", "поле10", "Чай зеленый",
                       "Кофе", "знач21", "знач23", "знач24", "знач25"});
  // A <Z> in the text would be a marker that was never filled.
  EXPECT_EQ(text.find("<Z>"), std::string::npos);
}

TEST_F(OfficeSuite, PriceWorkbookOpensWithTitleHeaderAndRows) {
  TempDir dir;
  // The rows differ in length on purpose: title rows have one cell, the group row two, and the
  // last goods row has no pack columns.
  std::vector<std::vector<std::string>> rows = {
      {"ПРАЙС-ЛИСТ"},
      {"ООО \"Ромашка\" г. Тверь"},
      {"Код", "НАИМЕНОВАНИЕ ТОВАРА", "Цена за ед.", "В упак.", "Цена упаков."},
      {"", "      ------ЧАЙ------"},
      {"   12", "Чай зеленый", "      150.00", "      10", "     1500.00"},
      {"   13", "Кофе молотый", "      250.50"}};
  office::priceSheet(rows, true).save(dir / "Price.xlsx");
  std::string text = pdfText(dir, dir / "Price.xlsx");
  // The page count is in none of the rows given, so it comes from the sheet's page setup, and it
  // also shows that the table fits on one page.
  expectInOrder(text, {"Страница 1 из 1", "ПРАЙС-ЛИСТ", "ООО \"Ромашка\" г. Тверь", "НАИМЕНОВАНИЕ ТОВАРА", "ЧАЙ",
                       "Чай зеленый", "1500.00", "Кофе молотый", "250.50"});
}

TEST_F(OfficeSuite, TagGridOpensWithEveryTagInOrder) {
  // Rows after the first are written out as text: the office suite must read them as rows.
  TempDir dir;
  auto doc = office::TextDocument::open(std::string(VANTOREL_TEMPLATE_DIR) + "/Zennik3.odt");
  // Seven is not a multiple of the 3 passed with it, so the case of an incomplete last group is
  // covered too.
  const int tags = 7;
  doc.buildTagGrid(tags, 3, true);
  std::vector<std::string> values;
  // Nine values per tag in marker order, 63 for the seven tags. The name, price and codes carry
  // the tag's number, so a value put into the wrong tag can be told apart.
  for (int t = 1; t <= tags; ++t)
    for (const std::string& line : std::vector<std::string>{"ООО Ромашка", "Чай", "Товар-" + std::to_string(t), "Китай", "шт",
                                    std::to_string(100 + t) + "-50", "П" + std::to_string(t), "К" + std::to_string(t), "Накл. 17"})
      values.push_back(line);
  // The result must equal the number of values: a smaller one would mean that the grid has fewer
  // markers than seven tags need.
  EXPECT_EQ(doc.fillMarkers(values, false), values.size());
  std::string out = office::freeOutputPath(dir.path());
  doc.save(out);
  std::string text = pdfText(dir, out);
  std::vector<std::string> names;
  for (int t = 1; t <= tags; ++t) names.push_back("Товар-" + std::to_string(t));
  expectInOrder(text, names);
  // The price of the last tag, 100 + 7, shows that the grid is filled to its end.
  EXPECT_NE(text.find("107-50"), std::string::npos) << text;
  EXPECT_EQ(text.find("<Z>"), std::string::npos);
}

TEST_F(OfficeSuite, WorkbookOfManyBlocksOpensWhole) {
  TempDir dir;
  std::vector<std::vector<std::string>> rows = {{"ПРАЙС-ЛИСТ"}, {"ООО \"Ромашка\""}, {"Код", "НАИМЕНОВАНИЕ ТОВАРА", "Цена за ед."}};
  const int goods = 3000;  // the sheet's text is several deflate blocks
  // The number goes into the code, name and price of each row, so row 1500 must show both "Товар
  // номер 1500" and 1500.50.
  for (int i = 1; i <= goods; ++i)
    rows.push_back({std::to_string(i), "Товар номер " + std::to_string(i) + " упаковка 100 г", std::to_string(i) + ".50"});
  office::priceSheet(rows, false).save(dir / "Price.xlsx");
  std::string text = pdfText(dir, dir / "Price.xlsx");
  // The first, middle and last goods stand for the whole sheet. The word after the number keeps
  // "Товар номер 1" from matching row 10 or 100, and each price is searched for after its own
  // name.
  expectInOrder(text, {"ПРАЙС-ЛИСТ", "Товар номер 1 упаковка", "1.50", "Товар номер 1500 упаковка", "1500.50",
                       "Товар номер 3000 упаковка", "3000.50"});
}

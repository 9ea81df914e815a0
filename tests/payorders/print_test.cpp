// The order filled into a copy of its template: the 34 frames, the messages of a
// missing template, frame or folder, and the template that never changes.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>

#include "platform/automation/odt.h"
#include "tests/fixtures/paths.h"
#include "tests/payorders/support.h"

namespace payorders::test {
namespace {

// Fills a payment order on a driven window, clicks print and reads the resulting document back.
// SetUp stores the template, one payer, one payee and a bank for each; fillOrder then gives the
// fields recognisable texts, so a value in the wrong frame shows. Expected message boxes are
// queued on s before the click that raises them, and opened collects the paths of the documents
// handed over for opening. Box texts break lines with CR LF while the expected texts have a bare
// line feed, so unixLines drops the carriage returns before the comparison.
std::string unixLines(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

class PrintTest : public PayOrdersTest {
 protected:
  void SetUp() override {
    PayOrdersTest::SetUp();
    // Kept in memory as well as copied into the test's folder, so that a test can compare the copy
    // byte for byte after printing.
    templateBytes = fixtures::Db::readBytes(std::string(VANTOREL_TEMPLATE_DIR) + "/" + kTemplate);
    ASSERT_FALSE(templateBytes.empty());
    fixtures::Db::writeBytes(at(kTemplate), templateBytes);
    // The payer refers to bank 1 and the payee to bank 2, so mixing up the two sides' bank details
    // cannot go unseen. The first bank's name has a line break to check a frame of two lines.
    put(kBankFile, std::vector{bank(1, "ПАО Банк\r\nфилиал № 2", "044525225", "30101810400000000225"),
                               bank(2, "Банк получателя", "044525111", "30101810100000000111")});
    put(kPlatelFile, std::vector{org(1, "ООО \"Альфа\"", "7701000001", "770101001", 1, "40702810000000000001")});
    put(kPolucFile, std::vector{org(1, "АО Бета", "7702000002", "770201001", 2, "40702810000000000002")});
  }

  // A complete order on the window: number 15, today, "Телеграфом", payer, payee, a
  // whole sum with words edited by hand, a purpose of two lines and every detail.
  Form1& fillOrder(bool withPayee = true) {
    Form1& f = start();
    // Only the payee needs choosing: the window comes up with the payer already in place, which
    // the test without a payee relies on.
    if (withPayee) u.select(f.cboPoluc, 0);
    retype(f.Text1[0], "15");
    u.select(f.cboVidPlat, 1);
    u.type(f.Text1[13], "1500");
    // Must follow the sum, because typing a sum rewrites the words in this box and would undo the
    // hand edit.
    retype(f.Label3, "Одна тысяча пятьсот рублей 00 копеек");
    u.click(f.Text1[14]);
    f.Text1[14].setSelText("Оплата по счету № 5\r\nНДС не облагается");  // pasted
    // Each detail box gets a text naming its own index, so box 20 holds "r20" and a wrong frame
    // tells which box it was filled from.
    for (int k = 15; k <= 20; ++k) retype(f.Text1[k], "r" + std::to_string(k));
    for (int k = 0; k < 8; ++k) retype(f.Text2[k], "b" + std::to_string(k));
    return f;
  }

  std::string templateBytes;
};

TEST_F(PrintTest, MissingOrEmptyTemplate) {
  // A file of zero length has to give the same message as no file at all.
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty);
    fixtures::Db::remove(at(kTemplate));
    if (empty) fixtures::Db::writeBytes(at(kTemplate), "");
    Form1& f = start();
    // Cleared after the start, so the pointer changes examined below are those of the click alone.
    s.clearJournal();
    s.onMsgBox(textIs("Не найден файл шаблона справки " + at(kTemplate)) && titleIs("Внимание!") &&
                   ui::test::iconIs(ui::Icon::Error),
               ui::MsgResult::Ok);
    u.click(f.cmdPrint);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(exists("Temp.odt"));
    // A non-empty list shows that the pointer was changed during the click; its last entry shows
    // that it was put back although printing stopped early.
    ASSERT_FALSE(s.journal().pointers.empty());
    EXPECT_EQ(s.journal().pointers.back(), ui::Pointer::Default);
    EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
    // The second round needs a new window and a new program, not those left by the first.
    ui::discardAllForms();
    program = Program();
  }
}

TEST_F(PrintTest, TheFramesHoldTheWindowsTextsVerbatim) {
  Form1& f = fillOrder();
  // A whole sum gets "=" once its box is left: 1500 becomes "1500=", and the frame must repeat
  // that text rather than the number.
  EXPECT_EQ(f.Text1[13].text(), "1500=");
  u.click(f.cmdPrint);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], at("Temp.odt"));
  EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
  const office::TextDocument doc = office::TextDocument::open(opened[0]);
  const std::pair<const char*, const char*> frames[] = {
      {"Text Box 3", "770201001"},
      {"Text Box 4", "770101001"},
      {"Text Box 6", "r20"},
      {"Text Box 7", "r19"},
      {"Text Box 8", "r18"},
      {"Text Box 9", "r17"},
      {"Text Box 10", "r16"},
      {"Text Box 11", "r15"},
      {"Text Box 12", "30101810100000000111"},
      {"Text Box 13", "40702810000000000002"},
      {"Text Box 14", "044525111"},
      {"Text Box 15", "Банк получателя"},
      {"Text Box 16", "30101810400000000225"},
      {"Text Box 17", "044525225"},
      {"Text Box 18", "40702810000000000001"},
      {"Text Box 19", "1500="},
      {"Text Box 20", "7701000001"},
      {"Text Box 70", "15.01.2024"},
      {"Text Box 71", "Телеграфом"},
      {"Text Box 72", "Одна тысяча пятьсот рублей 00 копеек"},
      {"Text Box 73", "ООО \"Альфа\""},
      {"Text Box 74", "ПАО Банк\nфилиал № 2"},
      {"Text Box 75", "7702000002"},
      {"Text Box 76", "АО Бета"},
      {"Text Box 77", "Оплата по счету № 5\nНДС не облагается"},
      {"Text Box 78", "15"},
      {"Rectangle 97", "b0"},
      {"Rectangle 88", "b1"},
      {"Rectangle 89", "b2"},
      {"Rectangle 90", "b3"},
      {"Rectangle 99", "b4"},
      {"Rectangle 92", "b5"},
      {"Rectangle 100", "b6"},
      {"Rectangle 83", "b7"},
  };
  for (const auto& [name, text] : frames) EXPECT_EQ(unixLines(doc.frameText(name)), text) << name;
  // The template itself never changes.
  EXPECT_EQ(fixtures::Db::readBytes(at(kTemplate)), templateBytes);
  // The order stays on the window.
  EXPECT_EQ(f.Text1[13].text(), "1500=");
}

TEST_F(PrintTest, WithoutPayeeItsFramesStayEmpty) {
  Form1& f = fillOrder(false);
  u.click(f.cmdPrint);
  ASSERT_EQ(opened.size(), 1u);
  const office::TextDocument doc = office::TextDocument::open(opened[0]);
  // These frames take the payee's own details and those of its bank. The payer's name, checked
  // after them, proves that the document was filled at all.
  for (const char* name : {"Text Box 3", "Text Box 12", "Text Box 13", "Text Box 14", "Text Box 15", "Text Box 75",
                           "Text Box 76"})
    EXPECT_EQ(doc.frameText(name), "") << name;
  EXPECT_EQ(doc.frameText("Text Box 73"), "ООО \"Альфа\"");
}

TEST_F(PrintTest, ASecondClickWhileTheFirstIsOpenMakesASecondDocument) {
  Form1& f = fillOrder();
  u.click(f.cmdPrint);
  ASSERT_EQ(opened.size(), 1u);
  const std::string first = fixtures::Db::readBytes(opened[0]);
  // The lock file beside Temp.odt marks it as in use, so the next document has to take the name
  // Temp1.odt and leave the first one's bytes alone.
  fixtures::Db::writeBytes(at(".~lock.Temp.odt#"), "user");  // the office suite has it open
  retype(f.Text1[0], "16");
  u.click(f.cmdPrint);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], at("Temp1.odt"));
  EXPECT_EQ(fixtures::Db::readBytes(opened[0]), first);
  EXPECT_EQ(office::TextDocument::open(opened[1]).frameText("Text Box 78"), "16");
  EXPECT_EQ(office::TextDocument::open(opened[0]).frameText("Text Box 78"), "15");
}

TEST_F(PrintTest, AFrameTheTemplateLacksDropsItsValue) {
  // A user's template whose payer's taxpayer-number frame was renamed.
  std::string content;
  {
    int err = 0;
    zip_t* za = zip_open(at(kTemplate).c_str(), 0, &err);
    ASSERT_NE(za, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(za, "content.xml", 0, &st), 0);
    // Sized from the archive's entry, so that a single read must return the whole of it; a short
    // read fails the test.
    content.resize(static_cast<std::size_t>(st.size));
    zip_file_t* zf = zip_fopen(za, "content.xml", 0);
    ASSERT_EQ(zip_fread(zf, content.data(), content.size()), static_cast<zip_int64_t>(content.size()));
    zip_fclose(zf);
    // The closing quote belongs to the search, otherwise a longer frame name starting with the
    // same characters could match.
    const std::string from = "draw:name=\"Text Box 20\"";
    const auto pos = content.find(from);
    ASSERT_NE(pos, std::string::npos);
    content.replace(pos, from.size(), "draw:name=\"ИНН плательщика\"");
    // The last argument 0 leaves the buffer with the caller: libzip reads it only in zip_close, so
    // content must stay unchanged until then.
    zip_source_t* src = zip_source_buffer(za, content.data(), content.size(), 0);
    ASSERT_GE(zip_file_add(za, "content.xml", src, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(za), 0);
  }
  Form1& f = fillOrder();
  s.onMsgBox(textIs("В шаблоне " + at(kTemplate) + " нет рамок \"Text Box 20\": их значения в документ не вошли.") &&
                 titleIs("Внимание!"),
             ui::MsgResult::Ok);
  u.click(f.cmdPrint);
  ASSERT_EQ(opened.size(), 1u);  // the document still opens
  const office::TextDocument doc = office::TextDocument::open(opened[0]);
  EXPECT_EQ(doc.frameText("Text Box 19"), "1500=");
  EXPECT_EQ(doc.frameText("ИНН плательщика"), "");
  // The taxpayer number must not turn up anywhere else in the document either.
  EXPECT_EQ(doc.plainText().find("7701000001"), std::string::npos);
}

TEST_F(PrintTest, AnUnwritableFolderIsReportedAndTheOrderKept) {
  Form1& f = fillOrder();
  // Done after the order is filled: the folder can still be listed and read, but no file can be
  // created in it.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  const pid_t pid = ::fork();
  // The child gives up root without affecting the test process; the group goes first, since it
  // could not be changed once the user is. Failed expectations here would not reach the parent, so
  // the result travels as the exit code: 0 when everything held, 1 when not, 3 when the rights
  // could not be dropped.
  if (pid == 0) {
    // Root writes anywhere: the folder is refused to an ordinary user only.
    if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
      ::_exit(3);
    std::string shown;
    s.onMsgBox(ui::test::anyBox(), [&](const ui::MsgBoxRequest& r) {
      shown = r.text;
      return ui::MsgResult::Ok;
    });
    u.click(f.cmdPrint);
    const bool ok = shown.find(at("Temp.odt")) != std::string::npos && opened.empty() &&
                    f.Text1[13].text() == "1500=" && f.Text1[0].text() == "15" &&
                    ui::app().mousePointer() == ui::Pointer::Default && !exists("Temp.odt");
    ::_exit(ok ? 0 : 1);
  }
  // The folder's mode is restored before any assertion can leave the test.
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::chmod(dir.path().c_str(), 0700);
  // An exit code has meaning only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(PrintTest, NothingToOpenTheDocumentWithIsReported) {
  // The document is written before the attempt to open it, so it stays in the folder when that
  // attempt fails.
  openResult = false;
  Form1& f = fillOrder();
  s.onMsgBox(textHas("Не удалось открыть документ " + at("Temp.odt")), ui::MsgResult::Ok);
  u.click(f.cmdPrint);
  EXPECT_TRUE(exists("Temp.odt"));
}

}  // namespace
}  // namespace payorders::test

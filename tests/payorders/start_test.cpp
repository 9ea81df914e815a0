// The start of the payment-order program: its files, lists, defaults, the next order
// number and one copy per program folder.
#include <random>

#include "core/journal.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "tests/payorders/support.h"

namespace payorders::test {
namespace {

TEST_F(PayOrdersTest, FirstStartInAnEmptyFolderCreatesNothing) {
  Form1& f = start();
  EXPECT_EQ(f.cboPlat.listCount(), 0);
  EXPECT_EQ(f.cboPoluc.listCount(), 0);
  EXPECT_EQ(f.cboBank.listCount(), 0);
  EXPECT_EQ(f.lstReestr.listCount(), 0);
  // The comma comes from the decimal separator that the fixture sets before each test.
  EXPECT_EQ(f.labItogo.caption(), "0,00");
  // With no last order to follow, numbering begins at 1.
  EXPECT_EQ(f.Text1[0].text(), "1");
  EXPECT_EQ(f.Text1[1].text(), "15.01.2024");
  // The filter period runs from one year before the harness clock's day up to that day.
  EXPECT_EQ(f.txtFDat1.text(), "15.01.2023");
  EXPECT_EQ(f.txtFDat2.text(), "15.01.2024");
  EXPECT_EQ(f.cboVidPlat.text(), "Почтой");
  EXPECT_EQ(f.Text1[15].text(), "01");
  EXPECT_EQ(f.Text1[19].text(), "6");
  EXPECT_EQ(f.Text2[7].text(), "01");
  EXPECT_TRUE(f.Check1.checked());
  EXPECT_FALSE(f.chkFiltr.checked());
  EXPECT_FALSE(f.chkFiltrData.checked());
  EXPECT_FALSE(f.cmdDelPeriod.enabled());
  EXPECT_FALSE(f.cmdEditPlatel.enabled());
  EXPECT_FALSE(f.cmdEditPoluc.enabled());
  EXPECT_FALSE(f.cmdEditBank.enabled());
  EXPECT_FALSE(f.panEdit.visible());
  EXPECT_FALSE(f.panFiltr.visible());
  for (const char* name : {kBankFile, kPlatelFile, kPolucFile, kReestrFile, kReestrTmp})
    EXPECT_FALSE(exists(name)) << name;
}

// Each case rewrites the payer file and starts the program anew. Code 0 marks a deleted payer:
// codes 1, 0, 3 give two list rows whose item data is 1 and 3, so a row's index must not be taken
// for its code.
TEST_F(PayOrdersTest, PayersListedByCodeDeletedOnesLeftOut) {
  const struct {
    const char* what;
    std::vector<rec::OrgRekv> payers;
    std::vector<std::string> listed;
    std::vector<int> codes;
  } cases[] = {
      {"all deleted", {org(0, "Альфа"), org(0, "Бета")}, {}, {}},
      {"code 0 between", {org(1, "Альфа", "111"), org(0, "Бета", "222"), org(3, "Гамма", "333")}, {"Альфа", "Гамма"}, {1, 3}},
      {"a torn last record", {org(1, "Альфа", "111")}, {"Альфа"}, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put(kPlatelFile, c.payers);
    // The 100 extra bytes stand for a record cut short. They must add no row, so the list still
    // holds just the one whole payer.
    if (std::string(c.what) == "a torn last record")
      fixtures::Db::writeBytes(at(kPlatelFile), fixtures::Db::readBytes(at(kPlatelFile)) + std::string(100, 'x'));
    Form1& f = start();
    ASSERT_EQ(f.cboPlat.listCount(), static_cast<int>(c.listed.size()));
    for (int i = 0; i < f.cboPlat.listCount(); ++i) {
      EXPECT_EQ(f.cboPlat.list(i), c.listed[static_cast<std::size_t>(i)]);
      EXPECT_EQ(f.cboPlat.itemData(i), c.codes[static_cast<std::size_t>(i)]);
    }
    // The counts include deleted payers: the edit button is on.
    EXPECT_TRUE(f.cmdEditPlatel.enabled());
    if (c.listed.empty()) {
      EXPECT_EQ(f.cboPlat.listIndex(), -1);
      // With nothing selected the current payer code is 0, and the edit button answers with a
      // message instead of opening the panel.
      EXPECT_EQ(f.TekPlatel(), 0);
      s.onMsgBox(textIs("Не выбран плательщик!"), ui::MsgResult::Ok);
      u.click(f.cmdEditPlatel);
      EXPECT_FALSE(f.panEdit.visible());
    } else {
      // The first listed payer is chosen and shown.
      EXPECT_EQ(f.cboPlat.listIndex(), 0);
      EXPECT_EQ(f.TekPlatel(), c.codes[0]);
      EXPECT_EQ(f.Text1[3].text(), "111");
      // A later payer keeps its own code.
      u.select(f.cboPlat, f.cboPlat.listCount() - 1);
      EXPECT_EQ(f.TekPlatel(), c.codes.back());
    }
    EXPECT_EQ(f.cboPoluc.listIndex(), -1);
    // The window is discarded before its program is replaced, and the fresh Program then lets the
    // next case start in the same folder and read the rewritten file.
    ui::discardAllForms();
    program = Program();
  }
}

// The next number is the leading number of the last order plus one: "12/3" is read as 12 and gives
// 13, and "abc" has no leading number and gives 1. The comma never counts as a decimal sign here,
// even when it is the workstation's separator, so "12,5" gives 13 while "12.5" gives 13.5.
TEST_F(PayOrdersTest, NextNumberFollowsTheLastOrderOfTheRegister) {
  // A plain number is read and written with the point on every workstation.
  const struct {
    const char* last;
    const char* next;
    char sep;
  } cases[] = {{"125", "126", '.'}, {"   125", "126", '.'}, {"12/3", "13", '.'}, {"abc", "1", '.'},
               {"", "1", '.'},      {"12.5", "13.5", '.'}, {"12.5", "13.5", ','}, {"12,5", "13", ','}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.last) + " " + c.sep);
    base::setDecimalSeparator(c.sep);
    // Order 7 comes first so that the choice of row shows: with "abc" last the result is 1, where
    // following the first or the largest number would give 8.
    put(kReestrFile, std::vector{order("7", today, 0, 10), order(c.last, today, 0, 20)});
    // A torn tail after the last whole record is no order.
    fixtures::Db::writeBytes(at(kReestrFile), fixtures::Db::readBytes(at(kReestrFile)) + std::string(300, '9'));
    Form1& f = start();
    // If the torn tail of nines were read as an order, the number offered would follow it and the
    // list would have three rows.
    EXPECT_EQ(f.Text1[0].text(), c.next);
    EXPECT_EQ(f.lstReestr.listCount(), 2);
    // The running window and program are dropped so the next case can start in this folder with
    // its own separator and register.
    ui::discardAllForms();
    program = Program();
  }
  base::resetDecimalSeparator();
}

TEST_F(PayOrdersTest, OneCopyPerProgramFolder) {
  Form1& f = start();
  EXPECT_TRUE(f.isShown());
  // A separate Program object on the same folder plays the second copy. The first is still
  // running, so start() must report the refusal in a message and return false.
  Program second;
  s.onMsgBox(textIs(core::kProgramAlreadyRunning) && titleIs("Внимание!"), ui::MsgResult::Ok);
  EXPECT_FALSE(second.start());
  // The main program's own lock does not keep the payment-order program out.
  core::ProgramFolderLock mainProgram;
  EXPECT_EQ(mainProgram.take(dir.path()), 0);
}

TEST_F(PayOrdersTest, AStaleRegisterCopyIsDeletedAtStart) {
  put(kReestrFile, std::vector{order("1", today, 0, 10)});
  // The copy holds three orders and the register one, so a list of one row proves that the copy
  // was dropped and not taken for the register.
  put(kReestrTmp, std::vector{order("1", today, 0, 10), order("2", today, 0, 20), order("3", today, 0, 30)});
  Form1& f = start();
  EXPECT_FALSE(exists(kReestrTmp));
  EXPECT_EQ(f.lstReestr.listCount(), 1);
}

TEST_F(PayOrdersTest, FilesOfAnyContentAreShownWithoutHarm) {
  // The fixed seed makes the noise the same on every run, so a failure can be repeated.
  std::mt19937 rnd(55);
  auto noise = [&](std::size_t n) {
    std::string b(n, '\0');
    for (char& c : b) c = static_cast<char>(rnd() & 0xFF);
    return b;
  };
  // Each record file gets some whole records and a few bytes over, so both random field values and
  // a cut-off tail are read. For the register that is 8 records and 451 bytes, hence the 8 rows
  // expected below.
  fixtures::Db::writeBytes(at(kBankFile), noise(rec::BankRekv::kSize * 5 + 7));
  fixtures::Db::writeBytes(at(kPlatelFile), noise(rec::OrgRekv::kSize * 6 + 100));
  fixtures::Db::writeBytes(at(kPolucFile), noise(rec::OrgRekv::kSize * 6 + 1));
  fixtures::Db::writeBytes(at(kReestrFile), noise(rec::ReestrPlat::kSize * 8 + 451));
  fixtures::Db::writeBytes(at(kTemplate), noise(3000));
  // Kept to prove at the end that starting, selecting and printing did not rewrite the register.
  const std::string register_ = fixtures::Db::readBytes(at(kReestrFile));
  // Whatever the files hold may be reported (a sum too large, a template that is no document).
  for (int i = 0; i < 200; ++i) s.onMsgBox(ui::test::anyBox(), ui::MsgResult::Ok);
  Form1& f = start();
  EXPECT_EQ(f.lstReestr.listCount(), 8);
  // At least one organisation must be listed, or the selections below would check nothing.
  EXPECT_GT(f.cboPlat.listCount() + f.cboPoluc.listCount(), 0);
  for (ui::ComboBox* list : {&f.cboPlat, &f.cboPoluc})
    for (int i = 0; i < list->listCount(); ++i) u.select(*list, i);
  for (int i = 0; i < f.lstReestr.listCount(); ++i) {
    u.select(f.lstReestr, i);
    // An order never shows requisites of an organisation other than its own.
    const int payee = f.TekPoluc();
    // Payee codes count from 1 and the array from 0, so code 3 is element 2. Code 0 means no
    // payee, and then the box must be empty and not keep the previous order's value.
    if (payee == 0)
      EXPECT_EQ(f.Text1[8].text(), "");
    else
      EXPECT_EQ(f.Text1[8].text(), base::trim(f.MasPoluc()[static_cast<std::size_t>(payee - 1)].Inn));
  }
  // The template is noise as well, so printing must not hand any document to the opener.
  u.click(f.cmdPrint);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(fixtures::Db::readBytes(at(kReestrFile)), register_);
  s.forgetScripts();
}

}  // namespace
}  // namespace payorders::test

// Payers, payees and banks: the choice and its six boxes, the entry panel, the bank
// frame, deletion and the check of double quotes.
#include <functional>

#include "platform/base/text.h"
#include "platform/fs/record_file.h"
#include "tests/payorders/support.h"

namespace payorders::test {
namespace {

// The six boxes of the payer (or payee) side: ИНН, КПП, Сч. №, Банк, БИК, Кор.счет.
std::vector<std::string> payerBoxes(const Form1& f) {
  std::vector<std::string> v;
  // The indexes of Text1 do not follow the order of the boxes; this list puts them in the order
  // named above, so that a test can compare one vector.
  for (int k : {3, 2, 6, 5, 4, 7}) v.push_back(f.Text1[k].text());
  return v;
}
std::vector<std::string> payeeBoxes(const Form1& f) {
  std::vector<std::string> v;
  // The same order for the payee: for example, box 8 is the ИНН and box 21 the КПП.
  for (int k : {8, 21, 11, 10, 9, 12}) v.push_back(f.Text1[k].text());
  return v;
}
// Six empty strings, which is what payeeBoxes() gives when nobody is chosen.
const std::vector<std::string> kEmpty(6);

TEST_F(PayOrdersTest, FirstPayerGetsCodeOneAndIsShownAtOnce) {
  // The files are put in place before start(), because the form fills its lists from them when it
  // starts.
  put(kBankFile, std::vector{bank(1, "Первый банк", "044525000", "30101810")});
  Form1& f = start();
  u.click(f.cmdNewPlatel);
  EXPECT_TRUE(f.panEdit.visible());
  // A new payer has no stored record yet, so there is nothing to delete and the button stays
  // hidden.
  EXPECT_FALSE(f.cmdDelPoluc.visible());
  EXPECT_EQ(f.activeControl(), &f.txtEditOrg[0]);
  // The panel has its own order: 0 is the name, 1 the ИНН, 2 the account and 3 the КПП. It differs
  // from that of payerBoxes(), so the comparison below also proves that the fields are not mixed
  // up.
  u.type(f.txtEditOrg[0], "ООО \"Альфа\"");
  u.type(f.txtEditOrg[1], "7701000001");
  u.type(f.txtEditOrg[2], "40702810000000000001");
  u.type(f.txtEditOrg[3], "770101001");
  u.select(f.cboBank, 0);
  EXPECT_TRUE(f.cmdEditBank.enabled());
  u.click(f.cmdSaveOrg);

  EXPECT_FALSE(f.panEdit.visible());
  EXPECT_EQ(f.RegimRed, 0);
  EXPECT_TRUE(f.cmdEditPlatel.enabled());
  EXPECT_EQ(f.cboPlat.text(), "ООО \"Альфа\"");
  // The item data holds the code of the record, not the place in the list: the entry at index 0
  // carries code 1.
  EXPECT_EQ(f.cboPlat.itemData(f.cboPlat.listIndex()), 1);
  EXPECT_EQ(f.cboPlat.toolTipText(), "ООО \"Альфа\"");
  EXPECT_EQ(payerBoxes(f), (std::vector<std::string>{"7701000001", "770101001", "40702810000000000001", "Первый банк",
                                                     "044525000", "30101810"}));
  const auto rows = get<rec::OrgRekv>(kPlatelFile);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Kod, 1);
  EXPECT_EQ(rows[0].Naz, "ООО \"Альфа\"");
  EXPECT_EQ(rows[0].Bank, 1);
  // Payers and payees share one panel and one save button, so the save must pick the file by the
  // button that opened the panel.
  EXPECT_FALSE(exists(kPolucFile));
}

TEST_F(PayOrdersTest, LongNamesAreStoredCutToTheirFields) {
  Form1& f = start();
  u.click(f.cmdNewPoluc);
  // 60 Latin letters and 60 Cyrillic ones make 120 characters. A Cyrillic letter takes two bytes
  // in UTF-8, so a cut at 100 characters keeps 40 Б, while a cut at 100 bytes would keep 20.
  std::string name = std::string(60, 'A');
  for (int i = 0; i < 60; ++i) name += "Б";
  u.type(f.txtEditOrg[0], name);
  u.type(f.txtEditOrg[1], std::string(25, '7'));
  u.click(f.cmdSaveOrg);
  const auto rows = get<rec::OrgRekv>(kPolucFile);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Naz, base::left(name, 100));
  EXPECT_EQ(rows[0].Inn, std::string(20, '7'));
  EXPECT_EQ(rows[0].Bank, 0);  // no bank chosen
  // The form shows the text as it was stored, not as it was typed, so the list and the file agree
  // without a restart.
  EXPECT_EQ(f.cboPoluc.text(), base::left(name, 100));
  EXPECT_EQ(f.Text1[8].text(), std::string(20, '7'));
}

TEST_F(PayOrdersTest, NewPayerAfterADeletedOneTakesTheNextCode) {
  // Kod 0 marks a deleted record. Бета still occupies record 2, so Гамма keeps code 3 as record 3.
  put(kPlatelFile, std::vector{org(1, "Альфа"), org(0, "Бета"), org(3, "Гамма")});
  Form1& f = start();
  u.click(f.cmdNewPlatel);
  u.type(f.txtEditOrg[0], "Дельта");
  u.click(f.cmdSaveOrg);
  const auto rows = get<rec::OrgRekv>(kPlatelFile);
  ASSERT_EQ(rows.size(), 4u);
  // The new code is the number of records plus one, 3 + 1 = 4. The place of the deleted payer is
  // not reused, since its old data must stay as it was.
  EXPECT_EQ(rows[3].Kod, 4);
  EXPECT_EQ(rows[3].Naz, "Дельта");
  EXPECT_EQ(rows[1].Kod, 0);
  EXPECT_EQ(rows[1].Naz, "Бета");
  // Four records but three entries: the deleted one is left out of the list.
  EXPECT_EQ(f.cboPlat.listCount(), 3);
  EXPECT_EQ(f.TekPlatel(), 4);
}

TEST_F(PayOrdersTest, DeletingAsksUnderTheNameAndKeepsTheRecord) {
  put(kPlatelFile, std::vector{org(1, "Альфа", "111"), org(2, "Бета", "222")});
  Form1& f = start();
  u.select(f.cboPlat, 1);
  u.click(f.cmdEditPlatel);
  EXPECT_TRUE(f.cmdDelPoluc.visible());
  // Taken with the panel already open, so the comparison after the answer No covers just the
  // delete button.
  const std::string before = fixtures::Db::readBytes(at(kPlatelFile));

  // The answer is registered before the click, because the question comes up while the click is
  // being handled.
  s.onMsgBox(textIs("Удалить плательщика?") && titleIs("Бета") && ui::test::iconIs(ui::Icon::Question),
             ui::MsgResult::No);
  u.click(f.cmdDelPoluc);
  EXPECT_TRUE(f.panEdit.visible());
  EXPECT_EQ(fixtures::Db::readBytes(at(kPlatelFile)), before);
  EXPECT_EQ(f.cboPlat.listCount(), 2);

  s.onMsgBox(textIs("Удалить плательщика?") && titleIs("Бета"), ui::MsgResult::Yes);
  u.click(f.cmdDelPoluc);
  EXPECT_FALSE(f.panEdit.visible());
  const auto rows = get<rec::OrgRekv>(kPlatelFile);
  ASSERT_EQ(rows.size(), 2u);
  // Deleting clears the code and leaves the other fields and the record itself in place; removing
  // the record would shift those after it, and their codes would no longer match their numbers.
  EXPECT_EQ(rows[1].Kod, 0);
  EXPECT_EQ(rows[1].Naz, "Бета");
  EXPECT_EQ(rows[1].Inn, "222");
  ASSERT_EQ(f.cboPlat.listCount(), 1);
  // The choice moves to a remaining payer and the boxes are filled again, so they do not go on
  // showing the deleted one.
  EXPECT_EQ(f.cboPlat.listIndex(), 0);
  EXPECT_EQ(f.TekPlatel(), 1);
  EXPECT_EQ(f.Text1[3].text(), "111");
}

TEST_F(PayOrdersTest, AfterTheLastPayeeIsDeletedNothingIsChosen) {
  put(kBankFile, std::vector{bank(1, "Банк", "044", "301")});
  put(kPolucFile, std::vector{org(1, "Альфа", "111", "222", 1, "407")});
  Form1& f = start();
  u.select(f.cboPoluc, 0);
  EXPECT_EQ(payeeBoxes(f), (std::vector<std::string>{"111", "222", "407", "Банк", "044", "301"}));
  u.click(f.cmdEditPoluc);
  s.onMsgBox(textIs("Удалить получателя?") && titleIs("Альфа"), ui::MsgResult::Yes);
  u.click(f.cmdDelPoluc);
  EXPECT_EQ(f.cboPoluc.listCount(), 0);
  // With no entry left the current code is 0 and the six boxes are cleared, including the three
  // that come from the bank.
  EXPECT_EQ(f.TekPoluc(), 0);
  EXPECT_EQ(payeeBoxes(f), kEmpty);
  // The deleted payee cannot be opened (and so not written back alive).
  s.onMsgBox(textIs("Не выбран получатель!") && titleIs("Сообщение") && ui::test::iconIs(ui::Icon::Error),
             ui::MsgResult::Ok);
  u.click(f.cmdEditPoluc);
  EXPECT_FALSE(f.panEdit.visible());
  EXPECT_EQ(get<rec::OrgRekv>(kPolucFile)[0].Kod, 0);
}

TEST_F(PayOrdersTest, ChoiceFillsAllSixBoxesFromTheChosenRecord) {
  put(kBankFile, std::vector{bank(1, "Первый\r\nбанк", "044", "301")});
  put(kPlatelFile, std::vector{org(1, "Альфа", "111", "K1", 1, "S1"), org(2, "Бета", "222", "K2", 0, "S2"),
                               org(3, "Гамма", "333", "K3", 9, "S3")});
  Form1& f = start();
  // A payer is already chosen at the start, with the boxes filled, before the test selects
  // anything.
  EXPECT_EQ(payerBoxes(f), (std::vector<std::string>{"111", "K1", "S1", "Первый\r\nбанк", "044", "301"}));
  const struct {
    int entry;
    std::vector<std::string> boxes;
  } cases[] = {
      {1, {"222", "K2", "S2", "", "", ""}},  // no bank
      {0, {"111", "K1", "S1", "Первый\r\nбанк", "044", "301"}},
      {2, {"333", "K3", "S3", "", "", ""}},  // a bank code naming no bank
  };
  // The cases go 1, 0, 2 so that both payers without a bank come right after one that has it: bank
  // boxes that were not cleared would still show the values of Альфа.
  for (const auto& c : cases) {
    u.select(f.cboPlat, c.entry);
    EXPECT_EQ(payerBoxes(f), c.boxes) << c.entry;
    // The code is the index plus one here because no record is deleted; otherwise the two would
    // drift apart.
    EXPECT_EQ(f.TekPlatel(), c.entry + 1);
  }
  // The payer without a bank stays chosen and editable, so its bank can be added.
  u.select(f.cboPlat, 1);
  u.click(f.cmdEditPlatel);
  EXPECT_TRUE(f.panEdit.visible());
  EXPECT_EQ(f.txtEditOrg[0].text(), "Бета");
  // Index -1 means that no bank is selected, and with nothing to edit the bank button is disabled.
  EXPECT_EQ(f.cboBank.listIndex(), -1);
  EXPECT_FALSE(f.cmdEditBank.enabled());
  u.select(f.cboBank, 0);
  u.click(f.cmdSaveOrg);
  EXPECT_EQ(get<rec::OrgRekv>(kPlatelFile)[1].Bank, 1);
  // Saving the chosen payer fills its boxes again, so the new bank shows without choosing the
  // payer a second time.
  EXPECT_EQ(payerBoxes(f), (std::vector<std::string>{"222", "K2", "S2", "Первый\r\nбанк", "044", "301"}));
}

TEST_F(PayOrdersTest, ThePanelSavesTheRecordItWasOpenedFor) {
  put(kPlatelFile, std::vector{org(1, "Альфа", "111"), org(2, "Бета", "222")});
  Form1& f = start();
  u.click(f.cmdEditPlatel);  // on Альфа
  retype(f.txtEditOrg[0], "Альфа плюс");
  // The list stays usable while the panel is open, so the save must remember the record it was
  // opened for. Writing to the current choice would put the name of Альфа over record 2.
  u.select(f.cboPlat, 1);  // Бета chosen meanwhile
  u.click(f.cmdSaveOrg);
  const auto rows = get<rec::OrgRekv>(kPlatelFile);
  EXPECT_EQ(rows[0].Naz, "Альфа плюс");
  EXPECT_EQ(rows[0].Inn, "111");
  EXPECT_EQ(rows[1].Naz, "Бета");
  EXPECT_EQ(rows[1].Inn, "222");
  // The entry of the saved payer is renamed in place, while the choice and the boxes stay on Бета.
  EXPECT_EQ(f.cboPlat.list(0), "Альфа плюс");
  EXPECT_EQ(f.cboPlat.list(1), "Бета");
  EXPECT_EQ(f.TekPlatel(), 2);
  EXPECT_EQ(f.Text1[3].text(), "222");

  // Deleting likewise deletes the one the panel shows.
  u.click(f.cmdEditPlatel);  // on Бета
  u.select(f.cboPlat, 0);
  // The list is on Альфа by now; the title shows that the question is about the payer in the
  // panel.
  s.onMsgBox(titleIs("Бета"), ui::MsgResult::Yes);
  u.click(f.cmdDelPoluc);
  EXPECT_EQ(get<rec::OrgRekv>(kPlatelFile)[0].Kod, 1);
  EXPECT_EQ(get<rec::OrgRekv>(kPlatelFile)[1].Kod, 0);
  ASSERT_EQ(f.cboPlat.listCount(), 1);
  EXPECT_EQ(f.cboPlat.list(0), "Альфа плюс");
}

TEST_F(PayOrdersTest, BanksKeepCodeEqualToRecordNumber) {
  put(kBankFile, std::vector{bank(1, "Банк 1"), bank(2, "Банк 2"), bank(3, "Банк 3")});
  Form1& f = start();
  u.click(f.cmdNewPlatel);
  EXPECT_FALSE(f.cmdEditBank.enabled());  // no bank chosen yet

  // A new bank given up: its code is not used.
  u.click(f.cmdNewBank);
  EXPECT_EQ(f.activeControl(), &f.txtEditBank[0]);
  u.type(f.txtEditBank[0], "Отмененный");
  u.click(f.cmdCancelBank);
  EXPECT_FALSE(f.framBank.visible());
  // Giving up writes no record, so the file still has 3 banks and the next one gets 3 + 1 = 4 as
  // its code.
  EXPECT_EQ(get<rec::BankRekv>(kBankFile).size(), 3u);

  u.click(f.cmdNewBank);
  u.type(f.txtEditBank[0], "Банк 4");
  u.type(f.txtEditBank[1], "30101810400000000225");
  u.type(f.txtEditBank[2], "044525225");
  u.click(f.cmdSaveBank);
  const auto banks = get<rec::BankRekv>(kBankFile);
  ASSERT_EQ(banks.size(), 4u);
  EXPECT_EQ(banks[3].Kod, 4);
  EXPECT_EQ(banks[3].Naz, "Банк 4");
  EXPECT_EQ(banks[3].Bik, "044525225");
  EXPECT_EQ(f.cboBank.text(), "Банк 4");
  EXPECT_EQ(f.cboBank.itemData(f.cboBank.listIndex()), 4);
  // The saved bank becomes the current one of the panel, which is how the payer saved below gets
  // code 4 without a choice from the list.
  EXPECT_EQ(f.TekBank(), 4);
  EXPECT_TRUE(f.cmdEditBank.enabled());

  // The payer saved next gets it.
  u.type(f.txtEditOrg[0], "Альфа");
  u.click(f.cmdSaveOrg);
  EXPECT_EQ(get<rec::OrgRekv>(kPlatelFile)[0].Bank, 4);
  EXPECT_EQ(f.Text1[4].text(), "044525225");

  // Editing a bank rewrites its own record and its entry.
  u.click(f.cmdEditPlatel);
  // Index 1 is the bank with code 2, stored as record 2, which is element 1 of the vector read
  // back below.
  u.select(f.cboBank, 1);
  u.click(f.cmdEditBank);
  EXPECT_EQ(f.txtEditBank[0].text(), "Банк 2");
  retype(f.txtEditBank[0], "Банк два");
  u.click(f.cmdSaveBank);
  EXPECT_EQ(get<rec::BankRekv>(kBankFile)[1].Naz, "Банк два");
  EXPECT_EQ(f.cboBank.list(1), "Банк два");
  EXPECT_EQ(f.TekBank(), 2);
}

TEST_F(PayOrdersTest, NewPayerKeepsTheBankListOnTheLastBank) {
  put(kBankFile, std::vector{bank(1, "Банк 1"), bank(2, "Банк 2")});
  put(kPlatelFile, std::vector{org(1, "Альфа", "", "", 2)});
  Form1& f = start();
  u.click(f.cmdEditPlatel);
  EXPECT_EQ(f.cboBank.text(), "Банк 2");
  u.click(f.cmdCloseEdit);
  u.click(f.cmdNewPlatel);
  // Neither closing the panel nor opening it for a new payer resets the bank list, so the bank of
  // Альфа is still selected and is saved with Бета.
  EXPECT_EQ(f.cboBank.text(), "Банк 2");
  u.type(f.txtEditOrg[0], "Бета");
  u.click(f.cmdSaveOrg);
  EXPECT_EQ(get<rec::OrgRekv>(kPlatelFile)[1].Bank, 2);
}

TEST_F(PayOrdersTest, OddDoubleQuotesAreReportedAndTheFocusGoesBack) {
  // What counts is whether the number of quotes is odd: 2 and 0 pass, 1 and 3 are reported. The
  // third case has a closed pair followed by a lone quote, so looking for one closing quote would
  // not be enough.
  const struct {
    const char* text;
    bool reported;
  } cases[] = {{"ООО \"Альфа\"", false}, {"ООО \"Альфа", true}, {"\"А\" \"Б", true}, {"Альфа", false}};
  Form1& f = start();
  u.click(f.cmdNewPlatel);
  // The name and the КПП box are both tried; the ИНН box between them serves as the place the
  // focus tries to move to.
  for (ui::TextBox* box : {&f.txtEditOrg[0], &f.txtEditOrg[3]}) {
    // The last case has no quotes, so the box is left in order and the next one can be entered
    // without a message.
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text);
      retype(*box, c.text);
      if (c.reported)
        s.onMsgBox(textIs("В этой строке отсутствуют закрывающие двойные кавычки: \"") && titleIs("Внимание!") &&
                       ui::test::iconIs(ui::Icon::Error),
                   ui::MsgResult::Ok);
      // The check runs when the focus leaves the box, so a click elsewhere is needed to set it
      // off.
      u.click(f.txtEditOrg[1]);
      EXPECT_EQ(f.activeControl(), c.reported ? box : &f.txtEditOrg[1]);
      // The message does not correct anything: the text stays as typed for the user to finish.
      EXPECT_EQ(box->text(), c.text);
    }
  }
  u.click(f.cmdNewBank);
  retype(f.txtEditBank[0], "Банк \"Б");
  s.onMsgBox(textHas("закрывающие двойные кавычки"), ui::MsgResult::Ok);
  u.click(f.txtEditBank[1]);
  EXPECT_EQ(f.activeControl(), &f.txtEditBank[0]);
}

TEST_F(PayOrdersTest, AFailedWriteChangesNothing) {
  put(kPlatelFile, std::vector{org(1, "Альфа", "111")});
  Form1& f = start();
  const std::string before = fixtures::Db::readBytes(at(kPlatelFile));
  const struct {
    const char* what;
    // open brings the form to the point just before the write. The deletion also registers its Yes
    // here, so that question is answered before the message about the failure.
    std::function<void()> open;
    ui::Button* save;
  } cases[] = {
      {"new payer", [&] { u.click(f.cmdNewPlatel); u.type(f.txtEditOrg[0], "Бета"); }, &f.cmdSaveOrg},
      {"edited payer", [&] { u.click(f.cmdEditPlatel); retype(f.txtEditOrg[0], "Альфа 2"); }, &f.cmdSaveOrg},
      {"deleted payer", [&] { u.click(f.cmdEditPlatel); s.onMsgBox(titleIs("Альфа"), ui::MsgResult::Yes); },
       &f.cmdDelPoluc},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    // The fault is set after open(), so it hits the write made by the save or delete button and
    // not the steps before it.
    fs::fault::failAt(1);
    s.onMsgBox(textHas("Не удалось записать файл " + at(kPlatelFile)) && titleIs("Внимание!"), ui::MsgResult::Ok);
    u.click(*c.save);
    // The panel stays open after a failure, so what was typed is not lost.
    EXPECT_TRUE(f.panEdit.visible());
    EXPECT_EQ(fixtures::Db::readBytes(at(kPlatelFile)), before);
    // The file, the payers in memory and the list must all keep the old state. This holds if
    // memory and list change after the write has succeeded; changing them first would show a payer
    // that is not on disk.
    EXPECT_EQ(f.MasPlatel().size(), 1u);
    EXPECT_EQ(f.MasPlatel()[0].Naz, "Альфа");
    EXPECT_EQ(f.MasPlatel()[0].Kod, 1);
    ASSERT_EQ(f.cboPlat.listCount(), 1);
    EXPECT_EQ(f.cboPlat.list(0), "Альфа");
    EXPECT_EQ(f.TekPlatel(), 1);
    // Closes the panel left open by the failure, so the next case opens it afresh.
    u.click(f.cmdCloseEdit);
  }
  // A bank likewise.
  u.click(f.cmdNewPlatel);
  u.click(f.cmdNewBank);
  u.type(f.txtEditBank[0], "Банк");
  fs::fault::failAt(1);
  s.onMsgBox(textHas("Не удалось записать файл " + at(kBankFile)), ui::MsgResult::Ok);
  u.click(f.cmdSaveBank);
  EXPECT_TRUE(f.framBank.visible());
  EXPECT_EQ(f.cboBank.listCount(), 0);
  // There was no bank file before, and the failed first write must not leave an empty or partial
  // one.
  EXPECT_FALSE(exists(kBankFile));
}

TEST_F(PayOrdersTest, NoMoreThan32767Payers) {
  // A file of 32 767 payers (a sparse file: the gap reads as zero records).
  put(kPlatelFile, std::vector{org(1, "Альфа")});
  fs::RecordFile<rec::OrgRekv>(at(kPlatelFile), fs::Count::Floor).write(kMaxKod, org(kMaxKod, "Последний"));
  Form1& f = start();
  // The zero records in the gap have code 0 and count as deleted, so just the first and the last
  // payer are listed.
  EXPECT_EQ(f.cboPlat.listCount(), 2);
  u.click(f.cmdNewPlatel);
  u.type(f.txtEditOrg[0], "Лишний");
  // The limit goes by records, not by listed payers: two are shown, yet the next code would be
  // 32768 and is refused.
  s.onMsgBox(textHas("больше добавить нельзя"), ui::MsgResult::Ok);
  u.click(f.cmdSaveOrg);
  EXPECT_EQ(fs::RecordFile<rec::OrgRekv>(at(kPlatelFile), fs::Count::Floor).count(), kMaxKod);
  EXPECT_EQ(f.cboPlat.listCount(), 2);
}

}  // namespace
}  // namespace payorders::test

namespace payorders::test {
namespace {

// A file of the program that is there and cannot be read (a folder in its place) is told
// by name at the start, never shown as an empty list without a word; the lists of the
// other files are shown.
TEST_F(PayOrdersTest, AnUnreadableListFileIsToldByName) {
  struct Case {
    const char* file;
    // How many entries each list should have: 0 for the file that cannot be read and 1 for the
    // other two. A payer is listed even when the file with its bank is unreadable.
    int banks, payers, orders;  // listed
  } cases[] = {{kBankFile, 0, 1, 1}, {kPlatelFile, 1, 0, 1}, {kReestrFile, 1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The three files are written again for each case, because the one before has replaced one of
    // them and then removed it.
    put(kBankFile, std::vector{bank(1, "Первый банк")});
    put(kPlatelFile, std::vector{org(1, "Альфа", "", "", 1)});
    put(kReestrFile, std::vector{order("1", base::dateSerial(2024, 1, 10), 0, 100, 1)});
    fixtures::Db::remove(at(c.file));
    // A folder under the name of the file exists but cannot be read as a file, which sets it apart
    // from a file that is simply absent.
    fixtures::Db::makeDir(at(c.file));
    // Registered before start(), since the lists are read and the message comes up while the form
    // is starting.
    s.onMsgBox(textHas("Не удается прочитать файл ") && textHas(c.file) && titleIs("Внимание!"), ui::MsgResult::Ok);
    Form1& f = start();
    EXPECT_EQ(f.cboBank.listCount(), c.banks);
    EXPECT_EQ(f.cboPlat.listCount(), c.payers);
    EXPECT_EQ(f.lstReestr.listCount(), c.orders);
    // The form is dropped so that the next case starts a new one, which reads the files again.
    ui::discardAllForms();
    // The folder has to go before the next case, or put() could not write a file under that name.
    fixtures::Db::remove(at(c.file));
  }
}

}  // namespace
}  // namespace payorders::test

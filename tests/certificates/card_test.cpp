// The certificate card, driven by keyboard and mouse: new and edited certificates, the
// checks that refuse a save, deletion with the freeing of its goods, and the dictionaries.
#include "platform/base/cp1251.h"
#include "platform/base/text.h"
#include "tests/certificates/cert_fixture.h"
#include "tests/fixtures/meanwhile.h"
#include "core/as_read.h"

namespace certificates::test {
namespace {

using Card = CertTest;

// The page drawn again, as "Начать" of the sort panel draws it.
void redraw(User& u, SprSert& w) {
  // The first click opens the sort panel and the second applies the order already chosen there, so
  // only the drawing changes. Tests need this after a dictionary change, since the table keeps the
  // old names until its page is drawn again.
  u.click(w.cmdSort);
  u.click(w.cmdSortNac);
}

// The card of a new certificate filled by keyboard: each field typed and left with Enter,
// the combos chosen with the mouse; Enter in the last date box lands on "Записать".
void typeNewCard(User& u, SprSert& w, const std::string& regN, const std::string& nom, const std::string& dat1 = "",
                 const std::string& dat2 = "") {
  // The helper stops at the focused "Записать" without saving, so the caller presses Enter there
  // itself. The combos are only passed with Enter and keep whatever choice they had: in a window
  // just opened that is none, and the stored codes are 0. A date left out is typed as a bare
  // Enter, which leaves the box empty.
  u.click(w.cmdNewSert);
  u.type(w.txtRegN, regN + "\r");
  EXPECT_EQ(w.activeControl(), &w.cboSpr[0]);
  u.key(w.cboSpr[0], ui::Key::Enter);
  u.key(w.cboSpr[1], ui::Key::Enter);
  EXPECT_EQ(w.activeControl(), &w.txtNom);
  u.type(w.txtNom, nom + "\r");
  u.key(w.cboSpr[2], ui::Key::Enter);
  u.type(w.txtDat1, dat1 + "\r");
  u.type(w.txtDat2, dat2 + "\r");
}

// There is no certificate file yet, so the save has to create it. The record gets code 1, which is
// also its place in the file.
TEST_F(Card, FirstCertificateTakesCodeOneAndIsStoredAsTyped) {
  putDictionaries();
  SprSert& w = open();
  u.click(w.cmdNewSert);
  EXPECT_TRUE(cardOpen(w));
  EXPECT_EQ(w.activeControl(), &w.txtRegN);
  EXPECT_FALSE(w.cmdDelSert.visible());
  u.type(w.txtRegN, "Л-1\r");
  u.select(w.cboSpr[0], 0);
  u.key(w.cboSpr[0], ui::Key::Enter);
  u.select(w.cboSpr[1], 0);
  u.key(w.cboSpr[1], ui::Key::Enter);
  // The leading blank is typed on purpose: it must reach both the record and the table, although
  // the check for duplicate numbers ignores it.
  u.type(w.txtNom, " РОСС RU.001\r");
  u.select(w.cboSpr[2], 0);
  u.key(w.cboSpr[2], ui::Key::Enter);
  u.type(w.txtDat1, "01-02-2004\r");
  u.type(w.txtDat2, "15-03-2004\r");
  // The next key is sent to this button, so the test stops here if Enter in the last date box has
  // not brought the focus to it.
  ASSERT_EQ(w.activeControl(), &w.cmdZapSert);
  u.key(w.cmdZapSert, ui::Key::Enter);

  EXPECT_FALSE(cardOpen(w));
  ASSERT_EQ(sertFile().size(), 1u);
  const rec::Sertif r = sertFile()[0];
  EXPECT_EQ(r.Kod, 1);
  EXPECT_EQ(r.Nom, " РОСС RU.001");
  EXPECT_EQ(r.NomList, "Л-1");
  EXPECT_EQ(r.Post, 1);
  EXPECT_EQ(r.Zawod, 1);
  EXPECT_EQ(r.Organ, 1);
  EXPECT_EQ(r.DataWyd, date(1, 2, 2004));
  EXPECT_EQ(r.DataSrok, date(15, 3, 2004));
  // Texts padded with blanks, as the file keeps them.
  const std::string raw = bytes("Sertif2.dat");
  // In code page 1251 a Cyrillic letter takes one byte, so "Л-1" is 3 bytes and 7 blanks in a
  // field of 10, and the number is 12 bytes and 8 blanks in a field of 20.
  EXPECT_EQ(raw.substr(6, 10), base::utf8ToCp1251Lossy("Л-1       "));
  EXPECT_EQ(raw.substr(18, 20), base::utf8ToCp1251Lossy(" РОСС RU.001        "));
  EXPECT_EQ(w.TekSert, 1);
  EXPECT_EQ(w.Grid.cell(1, 2), " РОСС RU.001");
  EXPECT_EQ(w.Grid.cell(1, 3), "!");
  EXPECT_EQ(w.panCount.caption(), "1");
  // A certificate appended to the file has no goods to free, so saving it must not create the file
  // of links.
  EXPECT_FALSE(has("TowSert2.dat"));
}

TEST_F(Card, RefusedSavesWriteNothingAndKeepTheCardOpen) {
  putDictionaries();
  putSert({sert(1, "X1"), sert(2, "Y2"), sert(3, "ABCDEFGHIJKLMNOPQRST"), sert(4, "ABC")});
  struct Case {
    std::string number, message;
  };
  // The number is cut to 20 characters, stripped of outer blanks and compared without regard to
  // case. Twenty blanks and "X" therefore count as empty, as the X is the 21st character. The 25
  // letters A to Y shrink to A to T, which is certificate 3, and " abc " meets "ABC" of
  // certificate 4.
  const Case cases[] = {
      {"", "Не введен номер сертификата!"},
      {"   ", "Не введен номер сертификата!"},
      {std::string(20, ' ') + "X", "Не введен номер сертификата!"},
      {" abc ", "Такой сертификат уже есть! Код 4"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "Такой сертификат уже есть! Код 3"},
      {" y2", "Такой сертификат уже есть! Код 2"},
  };
  SprSert& w = open();
  const std::string before = bytes("Sertif2.dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    u.click(w.cmdNewSert);
    retype(w.txtNom, c.number);
    s.onMsgBox(textIs(c.message) && titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Error), ui::MsgResult::Ok);
    u.click(w.cmdZapSert);
    EXPECT_TRUE(cardOpen(w));
    // The cutting and trimming serve the check only: the box still holds the text exactly as it
    // was typed.
    EXPECT_EQ(w.txtNom.text(), c.number);
    EXPECT_EQ(bytes("Sertif2.dat"), before);
    // The refused card is closed so that the next case starts from a new one.
    u.click(w.cmdHideSert);
  }
}

TEST_F(Card, NewCertificateTakesTheFirstFreeRecord) {
  putDictionaries();
  // Record 3 has an empty number, which is what marks it as free. The new certificate must go
  // there and take code 3, leaving the file at five records instead of growing to six.
  putSert({sert(1, "A"), sert(2, "B"), sert(3, ""), sert(4, "D"), sert(5, "E")});
  SprSert& w = open();
  typeNewCard(u, w, "", "NEW");
  u.key(w.cmdZapSert, ui::Key::Enter);
  ASSERT_EQ(sertFile().size(), 5u);
  EXPECT_EQ(sertFile()[2].Kod, 3);
  EXPECT_EQ(sertFile()[2].Nom, "NEW");
  EXPECT_EQ(w.TekSert, 3);
  // The table is in file order here, so record 3 stands in row 3.
  EXPECT_EQ(w.Grid.row(), 3);
}

TEST_F(Card, BadDatesAreRefusedOnLeavingAndOnSaving) {
  putDictionaries();
  SprSert& w = open();
  u.click(w.cmdNewSert);
  u.type(w.txtNom, "N1");
  for (ui::TextBox* box : {&w.txtDat1, &w.txtDat2}) {
    SCOPED_TRACE(box->name());
    // Leaving the box by Enter: the message, and the focus comes back.
    s.clearJournal();
    s.onMsgBox(textIs("Формат ввода даты: дд-мм-гггг") && titleIs("Сообщение"), ui::MsgResult::Ok);
    // The text has the right form but February has no 31st day, so the check must look at the
    // calendar and not only at the pattern.
    u.type(*box, "31-02-2004\r");
    EXPECT_EQ(w.activeControl(), box);
    // A mouse click on "Записать": the box's own check, then the click lands and is
    // refused with no second message.
    s.onMsgBox(textIs("Формат ввода даты: дд-мм-гггг"), ui::MsgResult::Ok);
    u.click(w.cmdZapSert);
    // The journal was cleared at the start of the round, so the two messages are the one for Enter
    // and the one for the mouse click. A third would mean that the save had complained again about
    // the same date.
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_FALSE(has("Sertif2.dat"));
    EXPECT_TRUE(cardOpen(w));
    EXPECT_EQ(w.activeControl(), box);
    // The box is emptied before the next round. Otherwise its bad date would still be there when
    // the second box is tested, and the final save would be refused too.
    retype(*box, "");
  }
  // Empty dates pass and are stored as none.
  u.click(w.cmdZapSert);
  ASSERT_EQ(sertFile().size(), 1u);
  EXPECT_EQ(sertFile()[0].DataWyd, 0);
  EXPECT_EQ(sertFile()[0].DataSrok, 0);
  // The card is opened again to see that a stored 0 comes back as an empty box and not as some
  // date.
  u.gridDblClick(w.Grid, 1, 2);
  EXPECT_EQ(w.txtDat1.text(), "");
  EXPECT_EQ(w.txtDat2.text(), "");
  EXPECT_EQ(w.Grid.cell(1, 4), "---\r ---");
}

TEST_F(Card, NoComboChoiceStoresCodeZeroAndReopensWithoutOne) {
  putDictionaries();
  SprSert& w = open();
  typeNewCard(u, w, "L", "N");
  u.key(w.cmdZapSert, ui::Key::Enter);
  ASSERT_EQ(sertFile().size(), 1u);
  EXPECT_EQ(sertFile()[0].Post, 0);
  EXPECT_EQ(sertFile()[0].Zawod, 0);
  EXPECT_EQ(sertFile()[0].Organ, 0);
  // Chosen in one card, the entries stay chosen for the next new one.
  u.gridDblClick(w.Grid, 1, 2);
  // Code 0 matches no entry, so each combo of the reopened card must be left without a choice, and
  // not at the first entry.
  for (int i = 0; i < kSprCount; ++i) EXPECT_EQ(w.cboSpr[i].listIndex(), -1) << i;
  u.select(w.cboSpr[0], 0);
  u.click(w.cmdZapSert);
  EXPECT_EQ(sertFile()[0].Post, 1);
  u.click(w.cmdNewSert);
  // A new card clears the number but not the combos, so the supplier picked in the card before is
  // still chosen.
  EXPECT_EQ(w.cboSpr[0].listIndex(), 0);
  EXPECT_EQ(w.txtNom.text(), "");
}

TEST_F(Card, NewCertificateIsShownInItsPlaceOfTheSortedTable) {
  struct Case {
    int existing;
    std::string number;
    int scroll, row;
  };
  // The table shows 16 rows, so 40 certificates scroll no further than 40 - 16 + 1 = 25. "A23Z"
  // comes 24th and becomes the top row at 24, and "A24Z" does the same at 25. "B" comes 40th, but
  // the scroll stops at 25 and leaves it in row 16. Ten certificates fit on one page, so "A06Z" is
  // simply row 7.
  const Case cases[] = {
      {39, "A23Z", 24, 1}, {39, "A24Z", 25, 1}, {39, "B", 25, 16}, {9, "A06Z", 1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    putDictionaries();
    putSert(numbered(c.existing));
    SprSert& w = open();
    u.click(w.cmdSort);
    u.click(w.optSort[1]);
    u.click(w.cmdSortNac);
    typeNewCard(u, w, "", c.number);
    u.key(w.cmdZapSert, ui::Key::Enter);
    EXPECT_EQ(w.VScroll1.value(), c.scroll);
    EXPECT_EQ(w.Grid.row(), c.row);
    EXPECT_EQ(w.Grid.cell(c.row, 2), c.number);
    // The current certificate is held by its code, the number of the appended record, and not by
    // its place in the sorted table.
    EXPECT_EQ(w.TekSert, c.existing + 1);
    EXPECT_EQ(w.VidSort, 1);
    // The window is closed and its form collected, so that the next round opens a fresh one that
    // reads the files written for it.
    u.click(w.cmdEnd);
    ui::collectUnloadedForms();
  }
}

TEST_F(Card, EditedCertificateKeepsItsPlaceAndMayTakeAnothersNumber) {
  putDictionaries();
  putSert(numbered(5));
  SprSert& w = open();
  u.click(w.cmdSort);
  u.click(w.optSort[1]);
  u.click(w.cmdSortNac);
  u.gridDblClick(w.Grid, 2, 2);
  EXPECT_TRUE(cardOpen(w));
  EXPECT_TRUE(w.cmdDelSert.visible());
  EXPECT_EQ(w.txtNom.text(), "A02");
  EXPECT_EQ(w.txtRegN.text(), "L2");
  EXPECT_EQ(w.cboSpr[0].listIndex(), 0);
  // Certificate 5 already has this number when case is ignored. A new card would be refused for
  // that, but the card of an existing certificate is saved.
  retype(w.txtNom, "a05");
  // The message asks for hyphens, yet a date typed with dots is accepted and stored as the same
  // day.
  retype(w.txtDat2, "20.03.2004");
  u.click(w.cmdZapSert);
  EXPECT_FALSE(cardOpen(w));
  EXPECT_EQ(sertFile()[1].Nom, "a05");
  EXPECT_EQ(sertFile()[1].Kod, 2);
  EXPECT_EQ(sertFile()[1].DataSrok, date(20, 3, 2004));
  // Not sorted again: by number "a05" would follow every capital letter.
  EXPECT_EQ(w.Grid.cell(2, 2), "a05");
  EXPECT_EQ(w.Grid.cell(3, 2), "A03");
  EXPECT_EQ(w.Grid.cell(2, 3), "!");
  EXPECT_EQ(w.Grid.row(), 2);
  EXPECT_EQ(w.TekSert, 2);
}

TEST_F(Card, ClosingANewCardKeepsTheCertificateHighlightedBefore) {
  putDictionaries();
  putSert(numbered(5));
  SprSert& w = open();
  u.gridClick(w.Grid, 4, 2);
  u.click(w.cmdNewSert);
  // While a new card is open no certificate is current, which the code 0 shows. Closing the card
  // must bring back the 4 that was highlighted before.
  EXPECT_EQ(w.TekSert, 0);
  u.type(w.txtNom, "unsaved");
  u.click(w.cmdHideSert);
  EXPECT_FALSE(cardOpen(w));
  EXPECT_EQ(w.TekSert, 4);
  EXPECT_EQ(sertFile().size(), 5u);
}

TEST_F(Card, CancelledLockWritesNothingAndKeepsTheCard) {
  putDictionaries();
  putSert(numbered(3));
  const std::string before = bytes("Sertif2.dat");
  SprSert& w = open();
  u.click(w.cmdNewSert);
  u.type(w.txtNom, "N");
  {
    // The database is busy only within these braces, so each attempt to save or delete meets the
    // lock while the steps between them run freely.
    BusyDatabase busy(*this);
    u.click(w.cmdZapSert);
  }
  EXPECT_TRUE(cardOpen(w));
  EXPECT_EQ(bytes("Sertif2.dat"), before);
  // The count in memory must not run ahead of the file: a certificate that was not written is not
  // counted.
  EXPECT_EQ(w.KolSert, 3);
  u.click(w.cmdHideSert);

  u.gridDblClick(w.Grid, 2, 2);
  retype(w.txtNom, "changed");
  {
    BusyDatabase busy(*this);
    u.click(w.cmdZapSert);
  }
  EXPECT_TRUE(cardOpen(w));
  // The changed number is still in the text box, but the window's own array must keep "A02" until
  // the record has really been written.
  EXPECT_EQ(w.MasSert[2].Nom, "A02");
  EXPECT_EQ(bytes("Sertif2.dat"), before);
  // The question is answered with Yes so that the deletion goes on to the lock and is stopped
  // there, not by the user's refusal.
  s.onMsgBox(textIs("Удалить сертификат?"), ui::MsgResult::Yes);
  {
    BusyDatabase busy(*this);
    u.click(w.cmdDelSert);
  }
  EXPECT_TRUE(cardOpen(w));
  EXPECT_EQ(bytes("Sertif2.dat"), before);
}

// ---------------------------------------------------------------------------
// Deletion

TEST_F(Card, DeletionFreesTheLinksAndBlanksTheRecord) {
  putDictionaries();
  putSert({sert(1, "C1", "L1"), sert(2, "B2", "L2", 1, 1, 1, date(1, 1, 2004), date(1, 1, 2005)), sert(3, "A3", "L3")});
  // Links 1, 3 and 5 name certificate 2 and have to be freed. Link 2 belongs to certificate 1 and
  // link 4 is already free, so both must come through unchanged.
  putLinks({link(1, 2, 10), link(2, 1, 11), link(3, 2, 12), link(4, 0, 0), link(5, 2, 13)});
  SprSert& w = open();
  u.click(w.cmdSort);
  u.click(w.optSort[1]);
  u.click(w.cmdSortNac);
  ASSERT_EQ(column(w, 2), (std::vector<std::string>{"A3", "B2", "C1"}));
  u.gridDblClick(w.Grid, 2, 2);
  // Sorting has put "B2" in row 2, which is also its record number. The deletion below relies on
  // the card being that of code 2.
  ASSERT_EQ(w.TekSert, 2);
  s.onMsgBox(textIs("Удалить сертификат?") && titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Question),
             ui::MsgResult::Yes);
  u.click(w.cmdDelSert);

  EXPECT_FALSE(cardOpen(w));
  const std::vector<rec::TowSert> links = linkFile();
  ASSERT_EQ(links.size(), 5u);
  // The columns are Nom, Sert and Tow. A freed link keeps its place and its own Nom and loses only
  // the other two, so the file stays five records long.
  const std::int32_t expected[5][3] = {{1, 0, 0}, {2, 1, 11}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(links[k].Nom, expected[k][0]) << k;
    EXPECT_EQ(links[k].Sert, expected[k][1]) << k;
    EXPECT_EQ(links[k].Tow, expected[k][2]) << k;
  }
  // The record is blanked and not removed, and it keeps its code. Taking it out would shift the
  // records behind it, whose codes equal their places.
  const rec::Sertif r = sertFile()[1];
  EXPECT_EQ(r.Kod, 2);
  EXPECT_EQ(r.Nom, "");
  EXPECT_EQ(r.NomList, "");
  EXPECT_EQ(r.Post + r.Zawod + r.Organ, 0);
  EXPECT_EQ(r.DataWyd, 0);
  EXPECT_EQ(r.DataSrok, 0);
  // Reloaded and sorted again: the blank number comes first.
  EXPECT_EQ(column(w, 2), (std::vector<std::string>{"", "A3", "C1"}));
  EXPECT_EQ(w.TekSert, 2);

  // The next certificate takes the freed record and starts without goods.
  typeNewCard(u, w, "", "NEW");
  u.key(w.cmdZapSert, ui::Key::Enter);
  EXPECT_EQ(sertFile()[1].Nom, "NEW");
  EXPECT_EQ(linkFile()[1].Sert, 1);
  // Code 2 is in use again, so a link left with it would hand the goods of the deleted certificate
  // to the new one.
  for (const rec::TowSert& l : linkFile()) EXPECT_NE(l.Sert, 2);
}

TEST_F(Card, CertificateWrittenIntoAFreeRecordLeavesLinksStillNamingItBehind) {
  // A new card, and the card of the free record's blank row filled in.
  for (const bool blankRow : {false, true}) {
    SCOPED_TRACE(blankRow ? "blank row" : "new card");
    putDictionaries();
    putSert({sert(1, "A"), sert(2, "")});
    // Links 1 and 3 name code 2 although its record is free. Writing a certificate into that
    // record must clear them first, or it would start with goods 10 and 12. Both ways of filling
    // the record have to do this.
    putLinks({link(1, 2, 10), link(2, 1, 11), link(3, 2, 12)});
    SprSert& w = open();
    if (blankRow) {
      u.gridDblClick(w.Grid, 2, 2);
      retype(w.txtNom, "NEW");
      u.click(w.cmdZapSert);
    } else {
      typeNewCard(u, w, "", "NEW");
      u.key(w.cmdZapSert, ui::Key::Enter);
    }
    EXPECT_EQ(sertFile()[1].Nom, "NEW");
    EXPECT_EQ(sertFile()[1].Kod, 2);
    const std::vector<rec::TowSert> links = linkFile();
    EXPECT_EQ(links[0].Sert, 0);
    EXPECT_EQ(links[0].Nom, 1);
    EXPECT_EQ(links[1].Sert, 1);
    EXPECT_EQ(links[2].Sert, 0);
    EXPECT_EQ(links[2].Tow, 0);
    u.click(w.cmdEnd);
    ui::collectUnloadedForms();
  }
}

// ---------------------------------------------------------------------------
// Dictionaries

TEST_F(Card, NewEntryInAnEmptyDictionaryIsSelectedAndTheFocusMovesOn) {
  SprSert& w = open();
  u.click(w.cmdNewSert);
  EXPECT_FALSE(w.cmdRed[0].enabled());
  // The starting "?" is a text the window would not offer, so the later comparison with an empty
  // string shows that the name box really was opened, and opened empty.
  std::string offered = "?";
  answerWwod("ООО Ромашка", &offered);
  u.click(w.cmdNew[0]);
  EXPECT_EQ(offered, "");
  ASSERT_EQ(sprData(0).size(), 1u);
  EXPECT_EQ(sprData(0)[0].Kod, 1);
  EXPECT_EQ(sprData(0)[0].Naz, "ООО Ромашка");
  // One entry takes 32 bytes: a code of two bytes and a name padded to 30, which is also why the
  // combo's text is compared with a padded name.
  EXPECT_EQ(bytes("Post.ser").size(), 32u);
  ASSERT_EQ(w.cboSpr[0].listCount(), 1);
  EXPECT_EQ(w.cboSpr[0].listIndex(), 0);
  EXPECT_EQ(w.cboSpr[0].list(0), base::padRight("ООО Ромашка", 30));
  EXPECT_EQ(w.cboSpr[0].itemData(0), 1);
  EXPECT_TRUE(w.cmdRed[0].enabled());
  EXPECT_EQ(w.activeControl(), &w.cboSpr[1]);
  EXPECT_EQ(w.KolPost, 1);

  // An empty name is accepted too; the third dictionary hands the focus to the dates.
  answerWwod("");
  u.click(w.cmdNew[2]);
  ASSERT_EQ(sprData(2).size(), 1u);
  EXPECT_EQ(sprData(2)[0].Naz, "");
  EXPECT_EQ(w.activeControl(), &w.txtDat1);
  u.type(w.txtNom, "N");
  u.click(w.cmdZapSert);
  // Nobody picked these two entries by hand: adding an entry chooses it, and the save stores the
  // code of that choice.
  EXPECT_EQ(sertFile()[0].Post, 1);
  EXPECT_EQ(sertFile()[0].Organ, 1);
  EXPECT_EQ(w.Grid.cell(1, 6), "ООО Ромашка");
}

TEST_F(Card, NewEntryBringsInTheEntriesOtherWorkstationsAdded) {
  putSpr(1, {naz(1, "Завод 1")});
  // The certificate names manufacturer 3 while the dictionary has only entry 1, so its name is
  // blank in the table until that entry arrives.
  putSert({sert(1, "A", "", 0, 3, 0)});
  SprSert& w = open();
  EXPECT_EQ(w.Grid.cell(1, 7), "");
  // A separate process adds entries 2 to 4 after this window has read the dictionary. The entry
  // added here must therefore get code 5. Counting from the window's own list would give 2 and
  // write over another's entry.
  ASSERT_EQ(runWorker({"dict", db.baza(), "1", "Завод 2", "Завод 3", "Завод 4"}).exitCode, 0);
  u.gridDblClick(w.Grid, 1, 2);
  answerWwod("Завод 5");
  u.click(w.cmdNew[1]);
  ASSERT_EQ(sprData(1).size(), 5u);
  EXPECT_EQ(sprData(1)[4].Kod, 5);
  EXPECT_EQ(w.KolZawod, 5);
  ASSERT_EQ(w.cboSpr[1].listCount(), 5);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(base::rtrim(w.cboSpr[1].list(k)), "Завод " + std::to_string(k + 1));
    EXPECT_EQ(w.cboSpr[1].itemData(k), k + 1);
  }
  EXPECT_EQ(w.cboSpr[1].listIndex(), 4);
  // The certificate's manufacturer 3 now has its name in the table.
  u.click(w.cmdHideSert);
  redraw(u, w);
  EXPECT_EQ(w.Grid.cell(1, 7), "Завод 3");
}

TEST_F(Card, FullDictionaryRefusesANewEntry) {
  std::vector<rec::SprNaz> rows;
  for (int k = 1; k <= kMaxSpr; ++k) rows.push_back(naz(static_cast<std::int16_t>(k), "Орган"));
  putSpr(2, rows);
  const std::string before = bytes("Organ.ser");
  SprSert& w = open();
  u.click(w.cmdNewSert);
  // The name is asked for before the dictionary is found to be full, so an answer is needed here
  // as well as the refusal.
  answerWwod("Ещё один");
  s.onMsgBox(textHas("32767"), ui::MsgResult::Ok);
  u.click(w.cmdNew[2]);
  // Codes are 16-bit numbers and 32767 is the largest of them, so one entry more would have no
  // valid code. The file must stay as it was.
  EXPECT_EQ(bytes("Organ.ser"), before);
  EXPECT_EQ(w.cboSpr[2].listCount(), kMaxSpr);
}

TEST_F(Card, RenameKeepsThePlaceInTheList) {
  putSpr(0, {naz(1, "Бета"), naz(2, "Альфа"), naz(3, "Гамма")});
  putSert({sert(1, "A", "", 1, 0, 0)});
  SprSert& w = open();
  u.click(w.cmdNewSert);
  u.select(w.cboSpr[0], 1);  // "Бета", code 1
  ASSERT_EQ(w.cboSpr[0].itemData(1), 1);
  std::string offered;
  answerWwod("Яблоко", &offered);
  u.click(w.cmdRed[0]);
  EXPECT_EQ(offered, "Бета");
  // By the alphabet "Яблоко" would move to the end of the list. It stays at index 1, so the
  // position chosen in the combo still means code 1.
  EXPECT_EQ(w.cboSpr[0].list(1), base::padRight("Яблоко", 30));
  EXPECT_EQ(w.cboSpr[0].itemData(1), 1);
  EXPECT_EQ(w.cboSpr[0].listIndex(), 1);
  EXPECT_EQ(sprData(0)[0].Naz, "Яблоко");
  EXPECT_EQ(sprData(0)[0].Kod, 1);
  EXPECT_EQ(sprData(0)[1].Naz, "Альфа");
  u.click(w.cmdHideSert);
  EXPECT_EQ(w.Grid.cell(1, 6), "Бета");  // until the next redraw
  redraw(u, w);
  EXPECT_EQ(w.Grid.cell(1, 6), "Яблоко");

  // Without a selection nothing is asked and nothing stored.
  const std::string stored = bytes("Post.ser");
  u.gridDblClick(w.Grid, 1, 2);
  w.cboSpr[0].setListIndex(-1);
  u.click(w.cmdRed[0]);
  // No answer is prepared for a name box here, and the unchanged bytes show that a rename without
  // a chosen entry writes nothing.
  EXPECT_EQ(bytes("Post.ser"), stored);
}

// Another workstation renames the entry between this window's reading of the dictionary
// and its rename: refused in the one wording, the other's name kept byte for byte and shown.
TEST_F(Card, AnEntryRenamedOnAnotherWorkstationIsNotWrittenOver) {
  putSpr(0, {naz(1, "Бета"), naz(2, "Альфа")});
  putSert({sert(1, "A", "", 1, 0, 0)});
  SprSert& w = open();
  u.click(w.cmdNewSert);
  u.select(w.cboSpr[0], 1);  // "Бета", code 1
  ASSERT_EQ(w.cboSpr[0].itemData(1), 1);
  std::string afterOther;
  // The other workstation's change is held back until the rename is under way, so it falls after
  // this window has read the entry. The bytes are taken right after that change, to compare the
  // file with the other's version and not with the first one.
  fixtures::Meanwhile other([&] {
    putSpr(0, {naz(1, "Бета-2"), naz(2, "Альфа")});
    afterOther = bytes("Post.ser");
  });
  answerWwod("Яблоко");
  s.onMsgBox(ui::test::textIs(core::changedMeanwhileText("поставщик «Бета»")) && ui::test::titleIs("Внимание!"),
             ui::MsgResult::Ok);
  u.click(w.cmdRed[0]);
  // Without this the test could not tell a refused rename from one that the other workstation
  // never crossed.
  EXPECT_TRUE(other.done());
  EXPECT_EQ(bytes("Post.ser"), afterOther);
  // The dictionary is shown as the other left it, the entry chosen again.
  EXPECT_EQ(base::rtrim(w.cboSpr[0].text()), "Бета-2");
  EXPECT_EQ(w.cboSpr[0].itemData(w.cboSpr[0].listIndex()), 1);
}

TEST_F(Card, EntryStoringAnotherCodeIsChosenAndRenamedByItsRecord) {
  // Both records store code 1, so a search by the stored code would find "Альфа". The
  // certificate's supplier 2 means the second record, "Бета". Renaming it also writes its place,
  // 2, over the wrong code.
  putSpr(0, {naz(1, "Альфа"), naz(1, "Бета")});
  putSert({sert(1, "A", "", 2, 0, 0)});
  SprSert& w = open();
  u.gridDblClick(w.Grid, 1, 2);
  ASSERT_EQ(w.cboSpr[0].listIndex(), 1);
  EXPECT_EQ(base::rtrim(w.cboSpr[0].text()), "Бета");
  answerWwod("Гамма");
  u.click(w.cmdRed[0]);
  EXPECT_EQ(sprData(0)[0].Naz, "Альфа");
  EXPECT_EQ(sprData(0)[1].Naz, "Гамма");
  EXPECT_EQ(sprData(0)[1].Kod, 2);
  u.click(w.cmdZapSert);
  EXPECT_EQ(sertFile()[0].Post, 2);
  EXPECT_EQ(w.Grid.cell(1, 6), "Гамма");
}

TEST_F(Card, DictionarySearchAsksAtEveryMatchThenSaysNotFound) {
  putSpr(0, {naz(1, "Торг-1"), naz(2, "Альфа"), naz(3, "ТОРГОВЫЙ ДОМ"), naz(4, "Мега")});
  SprSert& w = open();
  u.click(w.cmdNewSert);
  u.select(w.cboSpr[0], 1);  // "Мега"
  std::vector<std::string> asked;
  // The list is sorted as Альфа, Мега, Торг-1, ТОРГОВЫЙ ДОМ. Ignoring case, "торг" is found at
  // indexes 2 and 3, so two questions are answered with Yes before the search runs out.
  answerWwod("торг");
  for (int i = 0; i < 2; ++i)
    s.onMsgBox(textHas("Искать дальше?") && titleIs("Поиск"), [&](const ui::MsgBoxRequest& r) {
      asked.push_back(r.text);
      return ui::MsgResult::Yes;
    });
  s.onMsgBox(textIs("Не найдено!") && titleIs("Поиск") && ui::test::iconIs(ui::Icon::Warning), ui::MsgResult::Ok);
  u.click(w.cmdFind[0]);
  EXPECT_EQ(asked, (std::vector<std::string>{base::padRight("Торг-1", 30) + "\rИскать дальше?",
                                             base::padRight("ТОРГОВЫЙ ДОМ", 30) + "\rИскать дальше?"}));
  // A search that ends without success leaves "Мега" chosen: a match becomes the choice only when
  // the user answers No.
  EXPECT_EQ(w.cboSpr[0].listIndex(), 1);

  // "No" selects the match; the text is offered again in every dictionary.
  std::string offered;
  answerWwod("ДОМ", &offered);
  s.onMsgBox(textHas("Искать дальше?"), ui::MsgResult::No);
  u.click(w.cmdFind[0]);
  EXPECT_EQ(offered, "торг");
  EXPECT_EQ(w.cboSpr[0].listIndex(), 3);
  answerWwod("..", &offered);
  // The third dictionary was never searched before, yet it offers "ДОМ": the last text is shared
  // by the searches and not kept for each dictionary.
  u.click(w.cmdFind[2]);
  EXPECT_EQ(offered, "ДОМ");
}

TEST_F(Card, FailedDictionaryWriteChangesNothing) {
  putSpr(0, {naz(1, "Альфа")});
  SprSert& w = open();
  u.click(w.cmdNewSert);
  const std::string before = bytes("Post.ser");
  answerWwod("Бета");
  s.onMsgBox(textHas("Не удалось записать справочник"), ui::MsgResult::Ok);
  // The fault is set only after the card is open and the name is prepared, so it strikes the
  // writing of the new entry. It is lifted right after the click, before the test looks at the
  // files.
  fs::fault::failAt(1);
  u.click(w.cmdNew[0]);
  fs::fault::reset();
  EXPECT_EQ(bytes("Post.ser"), before);
  // The journal must not be left behind after the failed write, and neither the list nor the count
  // may show an entry that the file does not have.
  EXPECT_FALSE(has("basa.jrn"));
  EXPECT_EQ(w.cboSpr[0].listCount(), 1);
  EXPECT_EQ(w.KolPost, 1);
}

}  // namespace
}  // namespace certificates::test

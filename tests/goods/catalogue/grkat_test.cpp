// Groups and categories: the upkeep operations and their dialogs.
#include "core/as_read.h"
#include "goods/grkat.h"

#include "tests/goods/catalogue/catalogue_fixture.h"

namespace goods::test {
namespace {

// Runs the operations on goods groups and categories against files in a temporary database and
// checks the returned outcome, the rows in Grup.24 and Kateg.24, and the copy that GrKat loaded.
// The askNew…, askRename… and askDelete… calls open dialogs, so the scripted answers have to be
// queued before the call; addGrup, renameGrup, addKat, saveKat and deleteKat take the text
// directly. A put after load() plays another workstation changing the file behind the loaded copy.
// A refused or failed operation has to leave both the file and the copy as they were.
class GrKatTest : public CatalogueTest {};

TEST_F(GrKatTest, BlankOrDotsReplyCancelsAndWritesNothing) {
  putGrup({grup(1, "Напитки")});
  putKat({kat(1, 1, "Вино")});
  const auto before = db.snapshot();
  // answerWwod compares with ".." exactly, so only the bare dots press Command2. The padded "  ..
  // " is typed and confirmed like a name and must still come back as Cancelled.
  for (const std::string reply : {"", "   ", "..", "  ..  "}) {
    SCOPED_TRACE(reply);
    GrKat gk;
    gk.load();
    answerWwod(reply);
    EXPECT_EQ(askNewGrup(gk, Okno::Katalog).itog, Itog::Cancelled);
    answerWwod(reply);
    EXPECT_EQ(askNewKat(gk, Okno::Katalog, 1).itog, Itog::Cancelled);
    EXPECT_EQ(gk.KolGrup, 1);
    EXPECT_EQ(gk.KolKat, 1);
  }
  EXPECT_EQ(db.snapshot(), before);
}

TEST_F(GrKatTest, FirstCodesAreOneInNewFilesAndNamesKeepLeadingBlanks) {
  GrKat gk;
  gk.load();
  answerWwod("  Напитки");
  const Otvet g = askNewGrup(gk, Okno::Katalog);
  ASSERT_EQ(g.itog, Itog::Done);
  EXPECT_EQ(g.Kod, 1);
  answerWwod("Вино");
  // The code just given to the group is passed on, which is why the category row is expected with
  // Grup 1.
  const Otvet k = askNewKat(gk, Okno::Katalog, g.Kod);
  ASSERT_EQ(k.itog, Itog::Done);
  EXPECT_EQ(k.Kod, 1);

  const auto groups = grupFile();
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].Kod, 1);
  EXPECT_EQ(groups[0].Naz, "  Напитки");
  EXPECT_EQ(groups[0].NacenWal, rec::Cy{});
  const auto cats = katFile();
  ASSERT_EQ(cats.size(), 1u);
  EXPECT_EQ(cats[0].Grup, 1);
  EXPECT_EQ(cats[0].Zapas, 0);
  EXPECT_EQ(gk.KolGrup, 1);
  EXPECT_EQ(gk.katNaz(1), "Вино");
}

TEST_F(GrKatTest, NewCodeComesFromTheFileNotFromTheWindowsCopy) {
  putGrup({grup(1, "А")});
  GrKat gk;
  gk.load();
  putGrup({grup(1, "А"), grup(2, "Другой workstation")});  // added meanwhile elsewhere
  // The loaded copy knows one group and would give code 2, which the other workstation's row
  // already has. The file holds two rows, so the new code is 3, and the copy grows from 1 to 3
  // entries because it takes in the foreign row too.
  const Otvet o = addGrup(gk, "Новая");
  EXPECT_EQ(o.Kod, 3);
  EXPECT_EQ(gk.KolGrup, 3);
  EXPECT_EQ(gk.grupNaz(2), "Другой workstation");
  EXPECT_EQ(grupFile().size(), 3u);
}

// A group the window lists that another workstation's file no longer holds (cut short
// meanwhile) is refused as changed meanwhile, in the one wording, the file left as it is.
TEST_F(GrKatTest, AGroupGoneFromTheFileMeanwhileIsToldInTheOneWording) {
  putGrup({grup(1, "А"), grup(2, "Б")});
  GrKat gk;
  gk.load();
  putGrup({grup(1, "А")});
  const auto before = grupFile();
  const Otvet o = renameGrup(gk, 2, "В");
  EXPECT_EQ(o.itog, Itog::Changed);
  // The message names the group as the loaded copy knows it, since the file no longer has a row 2
  // to take a name from.
  EXPECT_EQ(o.message, core::changedMeanwhileText("товарная группа «Б»"));
  EXPECT_EQ(grupFile().size(), 1u);
  EXPECT_EQ(grupFile()[0].raw, before[0].raw);
  EXPECT_EQ(gk.grupNaz(2), "Б");
}

TEST_F(GrKatTest, DuplicateCategoryNameIgnoresCaseAndBlanksButNotDeletedNames) {
  putGrup({grup(1, "Напитки"), grup(2, "Еда")});
  // A star before the name marks a deleted category.
  putKat({kat(1, 1, "Шампанское"), kat(2, 2, "*Ёлки")});
  GrKat gk;
  gk.load();
  struct Case {
    std::string reply;
    Itog itog;
  } cases[] = {
      {"шампанское", Itog::Duplicate},
      {"  ШАМПАНСКОЕ ", Itog::Duplicate},
      {"ЁЛКИ", Itog::Done},  // the deleted category's old name is free again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    answerWwod(c.reply);
    // The error box is scripted for the refused names only; the accepted one must go through
    // without a question.
    if (c.itog == Itog::Duplicate)
      s.onMsgBox(textHas("Наименование такой категории уже есть в справочнике!") && ui::test::titleIs("Внимание!") &&
                     ui::test::iconIs(ui::Icon::Error),
                 ui::MsgResult::Ok);
    // The new category is meant for group 2 while "Шампанское" belongs to group 1, so names are
    // compared across groups.
    EXPECT_EQ(askNewKat(gk, Okno::Katalog, 2).itog, c.itog);
  }
  // Two rows were there and one of the three replies was accepted: 2 + 1 = 3.
  EXPECT_EQ(katFile().size(), 3u);
}

TEST_F(GrKatTest, DeletionPutsAStarBeforeTheNameCutToEighteenAndKeepsTheRest) {
  rec::TowKat k = kat(1, 1, "Абвгдежзийклмнопрс");  // 18 characters
  k.Zapas = 77;
  k.NacenWal = money(5);
  putKat({k});
  GrKat gk;
  gk.load();
  // The file changes between load() and the deletion: the copy holds a NacenWal of 5, the file 9.
  // Deletion must take the row from the file and alter the name alone; writing the copy back would
  // undo the posting.
  rec::TowKat meanwhile = k;
  meanwhile.NacenWal = money(9);  // a posting elsewhere
  putKat({meanwhile});
  s.onMsgBox(textHas("Удалить категорию?") && ui::test::titleIs("Абвгдежзийклмнопрс"), ui::MsgResult::Ok);
  ASSERT_EQ(askDeleteKat(gk, 1).itog, Itog::Done);
  const auto cats = katFile();
  // The star makes 19 characters of the 18, so the last letter "с" is dropped.
  EXPECT_EQ(cats[0].Naz, "*Абвгдежзийклмнопр");
  EXPECT_EQ(cats[0].Zapas, 77);
  EXPECT_EQ(cats[0].NacenWal, money(9));
  EXPECT_TRUE(katDeleted(gk.SpisKat[1].Naz));
}

TEST_F(GrKatTest, EditStoresAnEmptiedNameAsBlanksAndKeepsTheMarkup) {
  rec::TowKat k = kat(1, 1, "Вино");
  k.NacenWal = money(3);
  putKat({k});
  GrKat gk;
  gk.load();
  // An empty name is accepted here, whereas a blank reply in the dialog for a new category
  // cancels. No group file was written, so the category takes group 2 without a matching group
  // row.
  ASSERT_EQ(saveKat(gk, 1, std::int16_t{2}, "").itog, Itog::Done);
  const auto cats = katFile();
  EXPECT_EQ(cats[0].Naz, "");
  EXPECT_EQ(cats[0].Grup, 2);
  EXPECT_EQ(cats[0].NacenWal, money(3));
  EXPECT_EQ(saveKat(gk, 5, std::nullopt, "Нет такой").itog, Itog::NotFound);
}

TEST_F(GrKatTest, RefusedLockLeavesFilesAndCopiesUnchanged) {
  putGrup({grup(1, "Напитки")});
  putKat({kat(1, 1, "Вино")});
  const auto before = db.snapshot();
  GrKat gk;
  gk.load();
  using Op = std::function<Otvet(GrKat&)>;
  // Each operation would be valid with the lock free, so LockRefused can come only from the lock.
  const Op ops[] = {
      [](GrKat& g) { return addGrup(g, "Новая"); },
      [](GrKat& g) { return renameGrup(g, 1, "Другое"); },
      [](GrKat& g) { return addKat(g, 1, "Коньяк"); },
      [](GrKat& g) { return saveKat(g, 1, std::int16_t{1}, "Водка"); },
      [](GrKat& g) { return deleteKat(g, 1); },
  };
  for (const Op& op : ops) {
    // Made anew in each pass: it holds the lock for one operation and queues one Cancel. Its end
    // releases the lock, so that the next pass can take it again.
    BusyDatabase busy(*this);
    EXPECT_EQ(op(gk).itog, Itog::LockRefused);
  }
  EXPECT_EQ(db.snapshot(), before);
  EXPECT_EQ(gk.KolGrup, 1);
  EXPECT_EQ(gk.KolKat, 1);
  EXPECT_EQ(gk.grupNaz(1), "Напитки");
  EXPECT_EQ(gk.katNaz(1), "Вино");
}

TEST_F(GrKatTest, FailedWriteIsReportedAndTheCopyStaysAsItWas) {
  putGrup({grup(1, "Напитки")});
  GrKat gk;
  gk.load();
  // Armed after the seeding and load(), so that the fault meets the write of the new group and not
  // that of putGrup.
  fs::fault::failAt(1);
  answerWwod("Новая");
  s.onMsgBox(textHas("Не удалось записать"), ui::MsgResult::Ok);
  EXPECT_EQ(askNewGrup(gk, Okno::Katalog).itog, Itog::Failed);
  EXPECT_EQ(gk.KolGrup, 1);
  EXPECT_EQ(grupFile().size(), 1u);
}

TEST_F(GrKatTest, AFailedCommitIsReportedAndTheCopyStaysAsItWas) {
  putGrup({grup(1, "Напитки")});
  fixtures::Db::writeBytes(db.path("basa.out"), "");
  GrKat gk;
  gk.load();
  // Each write of the posting in turn fails, the commit's own among them, until one
  // posting goes through.
  for (long k = 1;; ++k) {
    // Stops the loop if no posting ever succeeds.
    ASSERT_LE(k, 20);
    const auto before = db.snapshot();
    fs::fault::failAt(k);
    answerWwod("Новая");
    // Which box comes depends on the write that failed, so any is accepted here and the text is
    // checked below from the journal.
    s.onMsgBox(ui::test::anyBox(), ui::MsgResult::Ok);
    const Itog itog = askNewGrup(gk, Okno::Katalog).itog;
    // Disarmed before the checks: in the pass that succeeds the fault was never reached and would
    // still be waiting.
    fs::fault::reset();
    // The successful pass shows no box, so its unused answer has to be dropped.
    s.forgetScripts();
    if (itog == Itog::Done) break;
    EXPECT_EQ(itog, Itog::Failed) << "write " << k;
    EXPECT_NE(s.journal().messages.back().text.find("Не удалось записать"), std::string::npos) << "write " << k;
    EXPECT_EQ(gk.KolGrup, 1) << "write " << k;
    // Entries are indexed by code and entry 0 stands for no group, hence size 2 with one group.
    EXPECT_EQ(gk.SpisGrup.size(), 2u) << "write " << k;
    EXPECT_EQ(db.snapshot(), before) << "write " << k;
  }
  EXPECT_EQ(gk.KolGrup, 2);
  EXPECT_EQ(gk.grupNaz(2), "Новая");
  EXPECT_EQ(grupFile().size(), 2u);
}

TEST_F(GrKatTest, TheThirtyTwoThousandSevenHundredSixtyEighthGroupIsRefused) {
  // 32767 is the largest value of std::int16_t, the type of a group code. The rows all carry code
  // 1, yet KolGrup comes to 32767, so it follows the number of rows and not their codes.
  putGrup(std::vector<rec::TowGrup>(32767, grup(1, "Г")));
  GrKat gk;
  gk.load();
  EXPECT_EQ(gk.KolGrup, 32767);
  answerWwod("Ещё одна");
  s.onMsgBox(textHas("32767"), ui::MsgResult::Ok);
  EXPECT_EQ(askNewGrup(gk, Okno::Katalog).itog, Itog::Full);
  EXPECT_EQ(grupFile().size(), 32767u);
}

TEST_F(GrKatTest, NamesOutsideTheCodePageAreRefusedAndLongNamesCut) {
  GrKat gk;
  gk.load();
  EXPECT_EQ(addGrup(gk, "Чай 🍵").itog, Itog::BadText);
  EXPECT_TRUE(grupFile().empty());
  // Cut to 18 characters: 5 + 1 + 7 + 1 leaves room for 4 letters of the third word. The answer
  // returns the name as stored, not as typed.
  const Otvet o = addKat(gk, 1, "Очень длинное название категории");
  ASSERT_EQ(o.itog, Itog::Done);
  EXPECT_EQ(o.Naz, "Очень длинное назв");
  EXPECT_EQ(katFile()[0].Naz, "Очень длинное назв");
}

TEST_F(GrKatTest, CodesNamingNoRecordGiveNoEntry) {
  putKat({kat(1, 1, "Вино")});
  GrKat gk;
  gk.load();
  // Below the range, the unused entry 0, one past the last category, and a code too big for 16
  // bits, which narrowed would turn into -25536.
  for (std::int32_t kod : {-1, 0, 2, 40000}) {
    EXPECT_EQ(gk.kat(kod), nullptr);
    EXPECT_EQ(gk.katNaz(kod), "");
    EXPECT_EQ(gk.grupNaz(kod), "");
  }
}

TEST_F(GrKatTest, ChooserRenameAsksAgainWhileQuotesAreOdd) {
  putGrup({grup(1, "Напитки")});
  GrKat gk;
  gk.load();
  // One quote is odd, so the chooser complains and asks again; the second reply has two and is
  // taken. The three answers are queued in the order in which they are needed.
  answerWwod("\"Лучшие");
  s.onMsgBox(textHas("отсутствуют закрывающие двойные кавычки"), ui::MsgResult::Ok);
  answerWwod("\"Лучшие\"");
  ASSERT_EQ(askRenameGrup(gk, Okno::Wybor, 1).itog, Itog::Done);
  EXPECT_EQ(grupFile()[0].Naz, "\"Лучшие\"");
  // The catalogue window takes the odd quote as it is.
  answerWwod("\"Один");
  ASSERT_EQ(askRenameGrup(gk, Okno::Katalog, 1).itog, Itog::Done);
  EXPECT_EQ(grupFile()[0].Naz, "\"Один");
}

}  // namespace
}  // namespace goods::test

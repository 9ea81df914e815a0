/*
 * Drives the dialog that keeps the list of databases the way a user would, and checks what it
 * leaves on disk. Each test hands h.onModal a handler that runs when core::showDatabaseList()
 * opens the form; inside it, replies to input dialogs and message boxes are queued before the
 * click or selection that raises them. Entries live in PathDire.dat and stay there even when the
 * form is then cancelled, while Baza.set names the confirmed database and takes a newly chosen
 * path through OK. The call returns true after a successful OK and false after a cancel.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "core/forms/baza_connect.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "platform/base/text.h"
#include "tests/core/forms/support.h"

namespace {

using formtest::entry;
using formtest::Fixture;
using ui::test::textHas;
using ui::test::titleIs;
using ui::test::User;

class DatabaseList : public Fixture {
 protected:
  // Queues one reply for the next input dialog; nullopt cancels it. Adding an entry asks for the
  // name and then the path, so it takes two calls in that order, or one when the name itself is
  // refused.
  void answerInput(std::optional<std::string> reply) { formtest::answerInput(h, std::move(reply)); }
  // The list shows paths, not names; the name of the chosen line is in labName.
  std::vector<std::string> lines(core::BazaConnect& f) {
    std::vector<std::string> out;
    for (int i = 0; i < f.cboPath.listCount(); ++i) out.push_back(f.cboPath.list(i));
    return out;
  }
  // Makes the folder as well as its path, so choosing it does not raise the question whether to
  // create it.
  std::string folder(const std::string& name) {
    const std::string p = db.root() + "/" + name;
    fixtures::Db::makeDir(p);
    return p;
  }
};

// No Baza.set or entries are prepared, so the dialog itself has to offer the program folder as the
// first entry, under the name "База".
TEST_F(DatabaseList, FirstStartWritesBazaSetAndTheFirstEntry) {
  const std::string second = folder("second");
  h.onModal<core::BazaConnect>([&](core::BazaConnect& f, User& u) {
    EXPECT_EQ(lines(f), std::vector<std::string>{db.app()});
    EXPECT_EQ(f.labName.caption(), "База");
    EXPECT_TRUE(f.cmdOk.enabled());
    answerInput("Вторая");
    answerInput(second);
    u.click(f.cmdAdd);
    EXPECT_EQ(lines(f), (std::vector<std::string>{db.app(), second}));
    // A newly added entry becomes the chosen one, which is why OK below confirms the second path
    // and not the first.
    EXPECT_EQ(f.labName.caption(), "Вторая");
    u.click(f.cmdOk);
  });
  // The handler above runs inside this call, so the files can be checked only after it returns.
  EXPECT_TRUE(core::showDatabaseList());
  EXPECT_EQ(bazaSet(), std::vector<std::string>{second});
  EXPECT_EQ(core::g().PathBaza, second);
  const auto e = entries();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].Kod, 1);
  EXPECT_EQ(e[0].Naz, "База");
  EXPECT_EQ(e[0].Path, db.app());
  EXPECT_EQ(e[1].Kod, 2);
  EXPECT_EQ(e[1].Naz, "Вторая");
  EXPECT_EQ(e[1].Path, second);
  EXPECT_FALSE(ui::isLoaded<core::BazaConnect>());
}

// Deleting entry 2 frees its number, and the next addition takes it instead of 4.
TEST_F(DatabaseList, DeletedNumberIsReusedAndOkNeedsAChosenLine) {
  const std::string a = folder("a"), b = folder("b"), c = folder("c"), d = folder("d");
  writeBazaSet({a});
  putEntries({entry(1, "A", a), entry(2, "B", b), entry(3, "C", c)});
  h.onModal<core::BazaConnect>([&](core::BazaConnect& f, User& u) {
    u.select(f.cboPath, 1);
    EXPECT_EQ(f.labName.caption(), "B");
    h.onMsgBox(textHas("Удалить наименование и путь к базе?") && titleIs("Удаление"), ui::MsgResult::Yes);
    u.click(f.cmdDel);
    EXPECT_EQ(lines(f), (std::vector<std::string>{a, c}));
    // After a deletion no line is chosen, so there is nothing to confirm and no name to show until
    // another line is picked or added.
    EXPECT_FALSE(f.cmdOk.enabled());
    EXPECT_EQ(f.labName.caption(), "");
    answerInput("D");
    answerInput(d);
    u.click(f.cmdAdd);
    EXPECT_EQ(lines(f), (std::vector<std::string>{a, c, d}));
    u.click(f.cmdCancel);
  });
  EXPECT_FALSE(core::showDatabaseList());
  const auto e = entries();
  ASSERT_EQ(e.size(), 3u);
  // The new entry takes the freed second place in the file with number 2, although the open list
  // showed it last, after c.
  EXPECT_EQ(e[1].Kod, 2);
  EXPECT_EQ(e[1].Naz, "D");
  EXPECT_EQ(e[1].Path, d);
  EXPECT_EQ(bazaSet(), std::vector<std::string>{a});  // "Закрыть" writes nothing
}

TEST_F(DatabaseList, MissingFolderOffersCreation) {
  const std::string a = folder("a");
  const std::string missing = db.root() + "/new";
  writeBazaSet({a});
  putEntries({entry(1, "A", a), entry(2, "New", missing)});
  // The order matters: No has to come first and leave the folder missing, so that the second pass
  // meets the same question and can answer Yes.
  for (const ui::MsgResult answer : {ui::MsgResult::No, ui::MsgResult::Yes}) {
    h.onModal<core::BazaConnect>([&](core::BazaConnect& f, User& u) {
      h.onMsgBox(textHas("Папка ''" + missing + "'' не найдена! Создать папку для новой базы?") &&
                     titleIs("Создание новой базы.."),
                 answer);
      u.select(f.cboPath, 1);
      // OK follows the folder's existence: it stays off after No and comes on once the folder has
      // been made.
      EXPECT_EQ(f.cmdOk.enabled(), answer == ui::MsgResult::Yes);
      EXPECT_EQ(fixtures::Db::exists(missing), answer == ui::MsgResult::Yes);
      u.click(f.cmdCancel);
    });
    EXPECT_FALSE(core::showDatabaseList());
  }
}

TEST_F(DatabaseList, RefusedAdditionsWriteNothing) {
  const std::string a = folder("a");
  writeBazaSet({a});
  putEntries({entry(1, "A", a)});
  // The raw bytes are compared at the end, so even a rewritten record or a changed length would
  // show.
  const auto before = fixtures::Db::readBytes(db.appPath("PathDire.dat"));
  h.onModal<core::BazaConnect>([&](core::BazaConnect& f, User& u) {
    answerInput(std::nullopt);  // name cancelled
    u.click(f.cmdAdd);
    // Only one reply is queued, because a name of blanks ends the addition before the path is
    // asked for.
    answerInput("   ");  // blank name
    u.click(f.cmdAdd);
    answerInput("X");
    answerInput(std::nullopt);  // path cancelled
    u.click(f.cmdAdd);
    answerInput("X");
    answerInput("relative/folder");  // not a full path
    h.onMsgBox(textHas("полный путь"), ui::MsgResult::Ok);
    u.click(f.cmdAdd);
    EXPECT_EQ(lines(f), std::vector<std::string>{a});
    u.click(f.cmdCancel);
  });
  EXPECT_FALSE(core::showDatabaseList());
  EXPECT_EQ(fixtures::Db::readBytes(db.appPath("PathDire.dat")), before);
  // Four additions are refused but only three beeps are counted; the relative path has its message
  // box.
  EXPECT_EQ(h.journal().beeps, 3);
}

TEST_F(DatabaseList, QuestionsAndMessagesAreWordedAsTheListShowsThem) {
  using ui::test::iconIs;
  using ui::test::textIs;
  const std::string a = folder("a");
  writeBazaSet({a});
  putEntries({entry(1, "A", a)});
  const std::string warning = "Внимание! Данную операцию должен выполнять сетевой администратор!";
  // The input dialogs: each call's title and prompt, then the reply.
  const auto ask = [&](std::string title, std::string prompt, std::optional<std::string> reply) {
    h.onModal<core::FrmWwod1>([=](core::FrmWwod1& w, User& wu) {
      EXPECT_EQ(w.caption(), title);
      EXPECT_EQ(w.Label1.caption(), prompt);
      if (!reply) {
        wu.click(w.Command2);
        return;
      }
      wu.type(w.Text1, *reply);
      wu.click(w.Command1);
    });
  };
  // The folder above the new one does not exist, so answering Yes to the creation question leads
  // on to the error message.
  const std::string noParent = db.root() + "/нет/новая";
  h.onModal<core::BazaConnect>([&](core::BazaConnect& f, User& u) {
    // The four handlers up to the click are queued in the order one addition raises them: name,
    // path, the question, the error.
    ask("Ввод новой базы данных", warning + "\rВведите наименование базы данных:", "Новая");
    ask("Ввод новой базы данных", "Введите путь к базе:", noParent);
    h.onMsgBox(textIs("Папка ''" + noParent + "'' не найдена! Создать папку для новой базы?") &&
                   titleIs("Создание новой базы..") && iconIs(ui::Icon::Question),
               ui::MsgResult::Yes);
    h.onMsgBox(textIs("Не удается создать папку. Проверьте правильность набора и повторите попытку.\rПапка ''" +
                      db.root() + "/нет'' не найдена: новая папка создается только в существующей.") &&
                   titleIs("Ошибка при создании папки " + noParent) && iconIs(ui::Icon::Error),
               ui::MsgResult::Ok);
    u.click(f.cmdAdd);
    // The folder could not be made, so OK stays off, yet an entry is still chosen: the rename,
    // move and delete clicks below each get their dialog.
    EXPECT_FALSE(f.cmdOk.enabled());
    ask("Наименование базы", "Введите новое наименование базы данных:", std::nullopt);
    u.click(f.cmdEditName);
    ask("Расположение базы данных", warning + "\rВведите путь к базе данных:", std::nullopt);
    u.click(f.cmdEditPatch);
    h.onMsgBox(textIs("Удалить наименование и путь к базе?") && titleIs("Удаление") && iconIs(ui::Icon::Question),
               ui::MsgResult::No);
    u.click(f.cmdDel);
    u.click(f.cmdCancel);
  });
  EXPECT_FALSE(core::showDatabaseList());
}

TEST_F(DatabaseList, PathLongerThanTheListHoldsIsRefused) {
  const std::string a = folder("a");
  writeBazaSet({a});
  putEntries({entry(1, "A", a)});
  // A full path of exactly 150 characters fits the list; one more does not (it would be
  // stored cut, and the cut name would become the folder created and used).
  const std::string stem = db.root() + "/";
  // Pads the path to the limit: a stem of 20 characters gets 130 more. This needs a test root
  // shorter than 150 characters.
  const std::string fits = stem + std::string(150 - base::charCount(stem), 'x');
  // One more character makes 151. It takes two bytes in UTF-8, so the limit has to be counted in
  // characters and not in bytes.
  const std::string tooLong = fits + "я";
  ASSERT_EQ(base::charCount(fits), 150u);
  const auto before = fixtures::Db::readBytes(db.appPath("PathDire.dat"));
  h.onModal<core::BazaConnect>([&](core::BazaConnect& f, User& u) {
    // The name is accepted first; the refusal comes only after the path has been entered.
    answerInput("Длинная");
    answerInput(tooLong);
    h.onMsgBox(textHas("длиннее 150 знаков") && titleIs("Внимание!"), ui::MsgResult::Ok);
    u.click(f.cmdAdd);
    EXPECT_EQ(lines(f), std::vector<std::string>{a});
    EXPECT_EQ(fixtures::Db::readBytes(db.appPath("PathDire.dat")), before);
    // Re-pathing the chosen entry the same way is refused too.
    answerInput(tooLong);
    h.onMsgBox(textHas("длиннее 150 знаков"), ui::MsgResult::Ok);
    u.click(f.cmdEditPatch);
    EXPECT_EQ(fixtures::Db::readBytes(db.appPath("PathDire.dat")), before);
    answerInput("Длинная");
    answerInput(fits);
    // The path of 150 characters passes the length check, so the next question is about its
    // missing folder. Declining that still leaves the entry in the list.
    h.onMsgBox(textHas("не найдена! Создать папку"), ui::MsgResult::No);
    u.click(f.cmdAdd);
    EXPECT_EQ(lines(f), (std::vector<std::string>{a, fits}));
    u.click(f.cmdCancel);
  });
  EXPECT_FALSE(core::showDatabaseList());
  const auto e = entries();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].Path, a);
  // Equality with the full path shows that all 150 characters were stored and none cut off.
  EXPECT_EQ(e[1].Path, fits);
}

// Entry 1 is the one named in Baza.set, while the edits are made to entry 2. Entry 1 must come out
// unchanged, and OK must confirm the new path of entry 2.
TEST_F(DatabaseList, RenameAndRepathChangeTheChosenEntryOnly) {
  const std::string a = folder("a"), b = folder("b"), b2 = folder("b2");
  writeBazaSet({a});
  putEntries({entry(1, "A", a), entry(2, "B", b)});
  h.onModal<core::BazaConnect>([&](core::BazaConnect& f, User& u) {
    u.select(f.cboPath, 1);
    // Written out instead of using answerInput, to check that the dialog opens with the current
    // name. Typing replaces that name instead of adding to it.
    h.onModal<core::FrmWwod1>([](core::FrmWwod1& w, User& wu) {
      EXPECT_EQ(w.Text1.text(), "B");
      wu.type(w.Text1, "Бэ");
      wu.click(w.Command1);
    });
    u.click(f.cmdEditName);
    EXPECT_EQ(f.labName.caption(), "Бэ");
    // Changing the path asks one question only, and b2 already exists, so no creation question
    // follows.
    answerInput(b2);
    u.click(f.cmdEditPatch);
    EXPECT_EQ(lines(f), (std::vector<std::string>{a, b2}));
    EXPECT_TRUE(f.cmdOk.enabled());
    u.click(f.cmdOk);
  });
  EXPECT_TRUE(core::showDatabaseList());
  const auto e = entries();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].Naz, "A");
  EXPECT_EQ(e[0].Path, a);
  EXPECT_EQ(e[1].Naz, "Бэ");
  EXPECT_EQ(e[1].Path, b2);
  EXPECT_EQ(bazaSet(), std::vector<std::string>{b2});
}

// The file ends in 120 bytes that do not make a whole record. The list must ignore them, and an
// addition must write over them.
TEST_F(DatabaseList, ANewEntryOverwritesATornTail) {
  const std::string a = folder("a"), b = folder("b");
  writeBazaSet({a});
  putEntries({entry(1, "A", a)});
  fixtures::Db::writeBytes(db.appPath("PathDire.dat"),
                           fixtures::Db::readBytes(db.appPath("PathDire.dat")) + std::string(120, '\x02'));
  h.onModal<core::BazaConnect>([&](core::BazaConnect& f, User& u) {
    EXPECT_EQ(lines(f), std::vector<std::string>{a});
    answerInput("B");
    answerInput(b);
    u.click(f.cmdAdd);
    EXPECT_EQ(lines(f), (std::vector<std::string>{a, b}));
    u.click(f.cmdCancel);
  });
  EXPECT_FALSE(core::showDatabaseList());
  // Exactly two records: the new one starts where the whole records end. Appended after the torn
  // bytes, it would leave the file 120 bytes longer and itself out of step with the record size.
  EXPECT_EQ(fixtures::Db::readBytes(db.appPath("PathDire.dat")).size(), 2u * rec::BazaPath::kSize);
  const auto e = entries();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[1].Kod, 2);
  EXPECT_EQ(e[1].Path, b);
}

TEST_F(DatabaseList, CorruptListShowsWhatItCan) {
  const std::string a = folder("a");
  writeBazaSet({a});
  std::vector<rec::BazaPath> e = {entry(1, "A", a), entry(-7, "gone", "/x"), entry(3, "C", "")};
  putEntries(e);
  // A torn last record and bytes that are no text.
  std::string bytes = fixtures::Db::readBytes(db.appPath("PathDire.dat"));
  // With records of 200 bytes this is byte 450, at offset 50 in the third record. Windows-1251 has
  // no character for 0x98.
  bytes[200 * 2 + 50] = static_cast<char>(0x98);
  bytes += std::string(150, '\xFF');
  fixtures::Db::writeBytes(db.appPath("PathDire.dat"), bytes);
  h.onModal<core::BazaConnect>([&](core::BazaConnect& f, User& u) {
    // Entries 1 and 3; the torn 4th is no record.
    EXPECT_EQ(f.cboPath.listCount(), 2);
    // Queued ahead of the selection, because choosing the line is what raises this message.
    h.onMsgBox(textHas("полный путь"), ui::MsgResult::Ok);
    u.select(f.cboPath, 1);  // a path that is no folder
    EXPECT_FALSE(f.cmdOk.enabled());
    u.click(f.cmdCancel);
  });
  EXPECT_FALSE(core::showDatabaseList());
}

}  // namespace

namespace {

// A program folder whose path the data files cannot store (no Windows-1251 form) is no
// default database: the list says so and offers nothing; a database added with a
// storable path is confirmed, and only once Baza.set names it.
TEST_F(DatabaseList, ProgramFolderThatTheFilesCannotStoreIsNoDefault) {
  const std::string home = db.root() + "/müller";
  fixtures::Db::makeDir(home);
  // The program folder is switched before the dialog opens, so its files, Baza.set among them, are
  // looked for in the new place.
  core::g().PathApp = home;
  const std::string other = folder("база");
  h.onModal<core::BazaConnect>([&](core::BazaConnect& f, User& u) {
    EXPECT_TRUE(lines(f).empty());
    EXPECT_FALSE(f.cmdOk.enabled());
    answerInput("Рабочая");
    answerInput(other);
    // The added database becomes the chosen line and its folder exists, so OK comes on although
    // the list was empty at the start.
    u.click(f.cmdAdd);
    EXPECT_TRUE(f.cmdOk.enabled());
    u.click(f.cmdOk);
  });
  h.onMsgBox(textHas("Путь к папке программы " + home) && textHas("нельзя записать") && titleIs("Внимание!"),
             ui::MsgResult::Ok);
  EXPECT_TRUE(core::showDatabaseList());
  // The file holds one path ended by CR LF, with the folder name in Windows-1251, one byte a
  // letter. The root begins with a slash, so cutting that off and putting it back gives the root
  // unchanged.
  EXPECT_EQ(fixtures::Db::readBytes(home + "/Baza.set"), "/" + std::string(db.root().substr(1)) + "/\xE1\xE0\xE7\xE0\r\n");
  EXPECT_EQ(core::g().PathBaza, other);
}

TEST_F(DatabaseList, OkThatCannotWriteBazaSetSaysSoAndAnswersNothing) {
  const std::string a = folder("a");
  writeBazaSet({a});
  putEntries({entry(1, "A", a)});
  const std::string set = db.appPath("Baza.set");
  fixtures::Db::remove(set);
  // Baza.set becomes a folder with something in it, so it can neither be opened for writing nor be
  // removed as an empty one.
  fixtures::Db::makeDir(set + "/x");  // a folder in its place
  h.onModal<core::BazaConnect>([&](core::BazaConnect& f, User& u) {
    u.select(f.cboPath, 0);
    h.onMsgBox(textHas("Не удается записать файл " + set) && titleIs("Внимание!"), ui::MsgResult::Ok);
    u.click(f.cmdOk);
    EXPECT_TRUE(f.visible());  // still open: nothing confirmed
    u.click(f.cmdCancel);
  });
  // A failed OK followed by a cancel counts as a cancel: the caller is told that no database was
  // chosen.
  EXPECT_FALSE(core::showDatabaseList());
}

// A folder is made one level at a time: when the folder above it is missing, the message
// that it cannot be made names that folder; when something else stops it, the message is
// the plain one.
TEST_F(DatabaseList, AFolderThatCannotBeMadeNamesTheMissingFolderAboveIt) {
  const std::string a = folder("a");
  writeBazaSet({a});
  putEntries({entry(1, "A", a)});
  // An ordinary file under the wanted name: the folder above exists, yet no folder can be made
  // here.
  fixtures::Db::writeBytes(db.root() + "/файл", "не папка");
  const std::string plain = "Не удается создать папку. Проверьте правильность набора и повторите попытку.";
  const std::string above = "'' не найдена: новая папка создается только в существующей.";
  // The second path shows two rules: a slash at the end does not count as a level, and the folder
  // named is the one directly above, "/нет/ещё", even though "/нет" is missing as well.
  const struct {
    std::string path;
    std::string said;
  } cases[] = {
      {db.root() + "/нет/новая", plain + "\rПапка ''" + db.root() + "/нет" + above},
      {db.root() + "/нет/ещё/новая/", plain + "\rПапка ''" + db.root() + "/нет/ещё" + above},
      {db.root() + "/файл", plain},  // the folder above is there; a file stands in the way
  };
  // All the cases run in one open form, so a failed creation must leave the dialog able to take
  // the next addition.
  h.onModal<core::BazaConnect>([&](core::BazaConnect& f, User& u) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.path);
      answerInput("Новая");
      answerInput(c.path);
      h.onMsgBox(textHas("не найдена! Создать папку для новой базы?"), ui::MsgResult::Yes);
      // The title repeats the path just as it was typed, including the slash at the end in the
      // second case, while the text names the folder above.
      h.onMsgBox(ui::test::textIs(c.said) && titleIs("Ошибка при создании папки " + c.path), ui::MsgResult::Ok);
      u.click(f.cmdAdd);
      // The addition has been answered in full, but with no folder behind its path the database
      // cannot be confirmed.
      EXPECT_FALSE(f.cmdOk.enabled());
    }
    u.click(f.cmdCancel);
  });
  EXPECT_FALSE(core::showDatabaseList());
}

}  // namespace

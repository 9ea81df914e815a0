/*
 * Runs core::Main against real folders on disk, with each window and message box it opens answered
 * by a script. The scripts are queued before runMain(), because Main opens its modal windows
 * inside that call and returns or throws only once they are done. A start that succeeds calls the
 * main window callback, and the other starts here end in ui::ProgramEnd. Along the way the tests
 * check the journal of messages, the globals, and what is left in Baza.set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/forms/baza_connect.h"
#include "core/forms/parol.h"
#include "core/forms/startup.h"
#include "core/globals.h"
#include "core/journal.h"
#include "tests/core/forms/support.h"

namespace {

using formtest::answerInput;
using formtest::Fixture;
using formtest::hashedUser;
using ui::test::textHas;
using ui::test::textIs;
using ui::test::titleIs;
using ui::test::User;

class StartUp : public Fixture {
 protected:
  // Main with a main window that only counts its openings.
  void runMain() {
    core::Main([this] { ++mainWindows; });
  }
  // gtest builds a new fixture for each test, so the count starts at 0; a 0 after runMain() means
  // the start stopped before the main window.
  int mainWindows = 0;
};

TEST_F(StartUp, LoginOpensTheMainWindow) {
  writeBazaSet({db.baza()});
  // The codes match the positions in the file: user 2 is the second record, and that code is
  // expected in TekUser.Kod after the login.
  putUsers({hashedUser(db.baza(), 1, "Администратор", "а"), hashedUser(db.baza(), 2, "Петров", "п")});
  h.onModal<core::Parol>([](core::Parol& f, User& u) {
    u.select(f.Combo1, "Петров");
    u.type(f.Text1, "п");
    u.key(f.Text1, ui::Key::Enter);
  });
  runMain();
  EXPECT_EQ(mainWindows, 1);
  // The working date is the day without its time: a clock at 45000.75 must give 45000.
  EXPECT_EQ(core::g().WorkDate, std::floor(h.now()));
  EXPECT_EQ(core::g().UserKlass, 2);
  EXPECT_EQ(core::g().TekUser.Kod, 2);
  EXPECT_EQ(core::g().PathBaza, db.baza());
  EXPECT_FALSE(ui::isLoaded<core::Parol>());
  EXPECT_FALSE(ui::isLoaded<core::BazaConnect>());
  EXPECT_TRUE(h.journal().messages.empty());
}

TEST_F(StartUp, NoBazaSetOpensTheListAtOnce) {
  h.onModal<core::BazaConnect>([](core::BazaConnect& f, User& u) { u.click(f.cmdCancel); });
  EXPECT_THROW(runMain(), ui::ProgramEnd);
  EXPECT_TRUE(h.journal().messages.empty());
  EXPECT_EQ(mainWindows, 0);
}

TEST_F(StartUp, EmptyBazaSetIsReportedThenTheListOpens) {
  writeBazaSet({});
  h.onMsgBox(textHas("Не найдена база данных!") && titleIs("Внимание!"), ui::MsgResult::Ok);
  h.onModal<core::BazaConnect>([&](core::BazaConnect& f, User& u) {
    // Checked while the list is open, so it proves the order: the message about the empty Baza.set
    // came first.
    EXPECT_TRUE(h.journal().messages.size() == 1);
    u.click(f.cmdCancel);
  });
  // The program folder answers: the login follows, and this folder has no users yet.
  formtest::answerPassword(h, std::nullopt);
  EXPECT_THROW(runMain(), ui::ProgramEnd);
  EXPECT_EQ(mainWindows, 0);
}

TEST_F(StartUp, DeadFolderIsReportedWithItsNameThenTheListOpens) {
  // Just a path: the root exists but "gone" is not created, so connecting to it fails.
  const std::string dead = db.root() + "/gone";
  writeBazaSet({dead});
  h.onMsgBox(textHas("Не удется найти компьютер или сетевое имя. \rПроверьте правильность набора и повторите попытку.") &&
                 titleIs("Ошибка при подключении к " + dead),
             ui::MsgResult::Ok);
  // The list offers to create the folder it was given.
  h.onMsgBox(textHas("Папка ''" + dead + "'' не найдена!"), ui::MsgResult::No);
  h.onModal<core::BazaConnect>([](core::BazaConnect& f, User& u) {
    EXPECT_FALSE(f.cmdOk.enabled());
    u.click(f.cmdCancel);
  });
  EXPECT_THROW(runMain(), ui::ProgramEnd);
  // The two are the connection error and the offer to create the folder. The offer is answered No,
  // so the folder stays missing and "Ок" stays disabled.
  EXPECT_EQ(h.journal().messages.size(), 2u);
}

TEST_F(StartUp, UnusableFolderConfirmedInTheListIsReportedAgain) {
  // No Baza.set: the list opens at once; a folder that vanishes after it was chosen is
  // still confirmed with "Ок", then the next pass reports it and shows the list again.
  const std::string parent = db.root() + "/share";
  // The folder sits one level below parent so that removing parent takes both away; creating the
  // folder again then fails for want of the folder above it.
  const std::string folder = parent + "/base";
  fixtures::Db::makeDir(parent);
  fixtures::Db::makeDir(folder);
  h.onModal<core::BazaConnect>([&](core::BazaConnect& f, User& u) {
    // cmdAdd asks for the name and then the path, both inside the click, so the two answers are
    // queued in that order beforehand.
    answerInput(h, "Сетевая");
    answerInput(h, folder);
    u.click(f.cmdAdd);
    EXPECT_TRUE(f.cmdOk.enabled());
    // The removal has to come after the check of cmdOk: the button was enabled while the folder
    // still existed, and this is how a missing folder can be confirmed.
    fixtures::Db::remove(parent);
    u.click(f.cmdOk);
  });
  // The message names the folder that is missing above it.
  h.onMsgBox(textIs("Невозможно создать папку\rПапка ''" + parent +
                    "'' не найдена: новая папка создается только в существующей.") &&
                 ui::test::iconIs(ui::Icon::None),
             ui::MsgResult::Ok);
  h.onMsgBox(textHas("Не удется найти компьютер или сетевое имя.") && titleIs("Ошибка при подключении к " + folder),
             ui::MsgResult::Ok);
  // Answers the second opening of the list, after the failed connection. The folder is still shown
  // there, but can no longer be confirmed.
  h.onModal<core::BazaConnect>([&](core::BazaConnect& f, User& u) {
    EXPECT_EQ(f.cboPath.text(), folder);
    EXPECT_FALSE(f.cmdOk.enabled());
    u.click(f.cmdCancel);
  });
  h.onMsgBox(textHas("Папка ''" + folder + "'' не найдена!"), ui::MsgResult::No);
  EXPECT_THROW(runMain(), ui::ProgramEnd);
  // The folder confirmed in the first list stays in Baza.set, although connecting to it failed and
  // the second list was cancelled.
  EXPECT_EQ(bazaSet(), std::vector<std::string>{folder});
  EXPECT_EQ(mainWindows, 0);
}

TEST_F(StartUp, SecondStartFromTheSameProgramFolderIsRefused) {
  // Stands for the first running program: take() gives 0 when the lock is obtained, and the lock
  // must be held until runMain() has been refused.
  core::ProgramFolderLock running;
  ASSERT_EQ(running.take(db.app()), 0);
  // A usable database is set up so that the refusal can come only from the lock, not from a
  // missing folder.
  writeBazaSet({db.baza()});
  h.onMsgBox(textHas(core::kProgramAlreadyRunning), ui::MsgResult::Ok);
  EXPECT_THROW(runMain(), ui::ProgramEnd);
  // Nothing was read or written before the refusal.
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("PathDire.dat")));
  // A completed login sets WorkDate to the current day, so 0 shows that the start did not get that
  // far.
  EXPECT_EQ(core::g().WorkDate, 0);
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/forms/baza_connect.h"
#include "core/forms/parol.h"
#include "core/forms/passwords.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "platform/fs/text_file.h"
#include "tests/core/forms/support.h"

namespace {

using formtest::answerInput;
using formtest::entry;
using formtest::Fixture;
using formtest::hashedUser;
using formtest::user;
using ui::test::textHas;
using ui::test::titleIs;
using ui::test::User;

class Login : public Fixture {
 protected:
  std::vector<std::string> lines(const ui::ListLike& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.listCount(); ++i) out.push_back(l.list(i));
    return out;
  }
  // Types the password and presses Enter in the password box.
  static void logIn(core::Parol& f, User& u, const std::string& password) {
    if (!password.empty()) u.type(f.Text1, password);
    u.key(f.Text1, ui::Key::Enter);
  }
};

TEST_F(Login, TheAlphabeticallyFirstUserIsChosen) {
  putUsers({hashedUser(db.baza(), 1, "Яковлев", "я"), hashedUser(db.baza(), 2, "Борисов", "б"),
            hashedUser(db.baza(), 3, "Волков", "в")});
  h.showModal<core::Parol>([&](core::Parol& f, User& u) {
    EXPECT_EQ(lines(f.lstBaza), std::vector<std::string>{"База"});
    EXPECT_EQ(f.Label3.caption(), db.baza());
    EXPECT_EQ(lines(f.Combo1), (std::vector<std::string>{"Борисов", "Волков", "Яковлев"}));
    EXPECT_EQ(f.Combo1.text(), "Борисов");
    EXPECT_EQ(core::g().TekUser.Kod, 2);
    logIn(f, u, "б");
  });
  EXPECT_EQ(core::g().UserKlass, 2);
  EXPECT_EQ(core::g().PathBaza, db.baza());
  EXPECT_FALSE(ui::isLoaded<core::Parol>());
  // The database list got its first entry and Baza.set names the chosen folder.
  const auto e = entries();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].Naz, "База");
  EXPECT_EQ(e[0].Path, db.baza());
  EXPECT_EQ(bazaSet(), std::vector<std::string>{db.baza()});
}

TEST_F(Login, TheWindowOpensWithTheFocusInThePasswordBox) {
  putUsers({hashedUser(db.baza(), 1, "Петров", "пароль")});
  h.showModal<core::Parol>([&](core::Parol& f, User& u) {
    ASSERT_EQ(f.activeControl(), &f.Text1);
    // Typed at once, where the focus is, and Enter: the login succeeds at the first try.
    u.type(*f.activeControl(), "пароль\r");
  });
  EXPECT_EQ(core::g().UserKlass, 2);
  EXPECT_FALSE(ui::isLoaded<core::Parol>());
  EXPECT_EQ(h.journal().beeps, 0);
}

TEST_F(Login, PasswordIsComparedTrimmedAndWithLetterCase) {
  putUsers({hashedUser(db.baza(), 1, "Петров", "Пароль")});
  const struct {
    const char* typed;
    bool accepted;
  } cases[] = {{"Пароль", true}, {"  Пароль  ", true}, {"пароль", false}, {"ПАРОЛЬ", false}, {"", false}};
  for (const auto& c : cases) {
    core::g().UserKlass = 0;
    h.clearJournal();
    h.showModal<core::Parol>([&](core::Parol& f, User& u) {
      logIn(f, u, c.typed);
      if (c.accepted) return;
      EXPECT_EQ(f.failures, 1) << c.typed;  // Enter in the box checks once
      EXPECT_EQ(f.Text1.text(), "") << c.typed;
      EXPECT_EQ(f.activeControl(), &f.Text1);
      f.hide();
    });
    ui::unload<core::Parol>();
    EXPECT_EQ(core::g().UserKlass, c.accepted ? 2 : 0) << c.typed;
    EXPECT_EQ(h.journal().beeps, c.accepted ? 0 : 1) << c.typed;
  }
}

TEST_F(Login, TheSixteenthFailureEndsTheProgram) {
  putUsers({hashedUser(db.baza(), 1, "Петров", "п")});
  EXPECT_THROW(h.showModal<core::Parol>([&](core::Parol& f, User& u) {
    for (int i = 1; i <= 15; ++i) {
      logIn(f, u, "не тот");
      EXPECT_TRUE(f.isLoaded());
      EXPECT_EQ(f.Text1.text(), "");
    }
    u.type(f.Text1, "не тот");
    u.click(f.Command3D1);
    ADD_FAILURE() << "the program should have ended";
  }),
               ui::ProgramEnd);
  EXPECT_EQ(core::g().UserKlass, 0);
}

TEST_F(Login, OnlyTheExactNameIsTheAdministrator) {
  const struct {
    const char* name;
    int klass;
  } cases[] = {{"Администратор", 1}, {"администратор", 2}, {"АДМИНИСТРАТОР", 2}, {"Петров", 2}};
  for (const auto& c : cases) {
    putUsers({hashedUser(db.baza(), 1, c.name, "п")});
    h.showModal<core::Parol>([&](core::Parol& f, User& u) { logIn(f, u, "п"); });
    EXPECT_EQ(core::g().UserKlass, c.klass) << c.name;
  }
}

TEST_F(Login, NoChosenUserCannotLogIn) {
  const std::string dead = db.root() + "/gone";
  putUsers({hashedUser(db.baza(), 1, "Петров", "")});  // an empty password
  putEntries({entry(1, "Рабочая", db.baza()), entry(2, "Мёртвая", dead)});
  h.onModal<core::BazaConnect>([](core::BazaConnect& f, User& u) { u.click(f.cmdCancel); });
  h.showModal<core::Parol>([&](core::Parol& f, User& u) {
    EXPECT_EQ(core::g().TekUser.Kod, 1);
    h.onMsgBox(ui::test::textIs("Не удется найти компьютер или сетевое имя. Проверьте правильность набора и "
                                "повторите попытку.") &&
                   titleIs("Ошибка при подключении к " + dead) && ui::test::iconIs(ui::Icon::Error),
               ui::MsgResult::Ok);
    u.select(f.lstBaza, 1);
    EXPECT_EQ(f.Combo1.listCount(), 0);
    EXPECT_EQ(core::g().TekUser.Kod, 0);
    logIn(f, u, "");
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(f.failures, 0);
    f.hide();
  });
  EXPECT_EQ(core::g().UserKlass, 0);
  EXPECT_EQ(h.journal().beeps, 1);
}

TEST_F(Login, OldStylePasswordIsAcceptedAndConverted) {
  putUsers({user(1, "Петров", "старый")});
  h.showModal<core::Parol>([&](core::Parol& f, User& u) { logIn(f, u, " старый"); });
  EXPECT_EQ(core::g().UserKlass, 2);
  rec::Polzovatel stored = users().at(0);
  EXPECT_EQ(core::userName(stored), "Петров");
  EXPECT_EQ(stored.Parol.find(formtest::user(1, "x", "старый").Parol.substr(0, 6)), std::string::npos);
  const auto hashes = fixtures::Db::readBytes(db.path("User2.pwd"));
  EXPECT_EQ(hashes.rfind("1\t$argon2id$", 0), 0u);
  EXPECT_TRUE(core::checkPassword(db.baza(), 1, stored, "старый"));
  EXPECT_FALSE(core::checkPassword(db.baza(), 1, stored, "другой"));
}

TEST_F(Login, DatabaseWithoutUsersCreatesTheAdministratorFirst) {
  // A password longer than the 13 characters of the record's old field is kept whole.
  answerInput(h, " секрет-администратора ");
  h.showModal<core::Parol>([&](core::Parol& f, User& u) {
    EXPECT_EQ(lines(f.Combo1), std::vector<std::string>{"Администратор"});
    EXPECT_EQ(f.Combo1.text(), "Администратор");
    logIn(f, u, "секрет-админ");  // its first 13 characters
    EXPECT_EQ(f.failures, 1);
    logIn(f, u, "секрет-администратора");
  });
  EXPECT_EQ(core::g().UserKlass, 1);
  EXPECT_FALSE(ui::isLoaded<core::Parol>());
}

TEST_F(Login, EscapeAndExitEndTheProgram) {
  putUsers({hashedUser(db.baza(), 1, "Петров", "п")});
  EXPECT_THROW(h.showModal<core::Parol>([](core::Parol& f, User& u) { u.key(f.Text1, ui::Key::Escape); }),
               ui::ProgramEnd);
  ui::discardAllForms();
  EXPECT_THROW(h.showModal<core::Parol>([](core::Parol& f, User& u) { u.click(f.Command3D2); }), ui::ProgramEnd);
}

}  // namespace

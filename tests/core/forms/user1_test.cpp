#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/as_read.h"
#include "core/forms/parol_wwod.h"
#include "core/forms/passwords.h"
#include "core/forms/user1.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/shared.h"
#include "platform/base/cp1251.h"
#include "platform/fs/fault.h"
#include "tests/core/forms/support.h"
#include "tests/fixtures/meanwhile.h"

namespace {

using formtest::answerInput;
using formtest::Fixture;
using formtest::hashedUser;
using formtest::user;
using ui::test::textHas;
using ui::test::titleIs;
using ui::test::User;

class UsersWindow : public Fixture {
 protected:
  // A new password typed into the password box and again into its repeat.
  static void typePassword(User& u, core::User1& f, const std::string& password) {
    u.type(f.Text2, password);
    u.type(f.Text3, password);
  }
  bool passwordIs(int kod, const std::string& password) {
    rec::Polzovatel u = users().at(static_cast<std::size_t>(kod) - 1);
    return core::checkPassword(db.baza(), static_cast<std::int16_t>(kod), u, password);
  }
  std::vector<std::string> lines(core::User1& f) {
    std::vector<std::string> out;
    for (int i = 0; i < f.cboUser.listCount(); ++i) out.push_back(f.cboUser.list(i));
    return out;
  }
  int ticked(core::User1& f) {
    int n = 0;
    for (int k = 0; k < 42; ++k) n += f.prava(k).checked() ? 1 : 0;
    return n;
  }
};

TEST_F(UsersWindow, NewDatabaseCreatesTheAdministratorWithEveryRight) {
  h.onModal<core::FrmParolWwod>([this](core::FrmParolWwod& f, User& u) {
    EXPECT_EQ(f.caption(), "Ввод пароля Администратора");
    EXPECT_EQ(f.Label1.caption(),
              "Внимание! Только администратор может вводить новых пользователей и назначать им пароли и уровни "
              "доступа!\rВведите пароль администратора (позже его можно сменить):");
    // The password is hashed: it is taken whole, however long. It shows as "*".
    for (ui::TextBox* box : {&f.Text1, &f.Text2}) {
      EXPECT_EQ(box->maxLength(), 0);
      EXPECT_EQ(box->passwordChar(), "*");
    }
    EXPECT_EQ(f.activeControl(), &f.Text1);
    u.type(f.Text1, "  тайна-длиннее-тринадцати \r");
    EXPECT_EQ(f.activeControl(), &f.Text2);
    u.type(f.Text2, "тайна-длиннее-тринадцати");
    EXPECT_EQ(h.dump(f).find("тайна"), std::string::npos) << "the password is not seen";
    u.click(f.Command1);
  });
  core::User1& f = ui::form<core::User1>();
  EXPECT_FALSE(f.isShown());
  EXPECT_EQ(lines(f), std::vector<std::string>{"Администратор"});
  EXPECT_FALSE(f.cmdEdit.enabled());
  EXPECT_FALSE(f.cmdDel.enabled());
  ui::unload<core::User1>();

  const auto u = users();
  ASSERT_EQ(u.size(), 1u);
  EXPECT_EQ(u[0].Kod, 1);
  EXPECT_EQ(core::userName(u[0]), "Администратор");
  for (std::size_t k = 0; k < rec::Polzovatel::kPrava; ++k) EXPECT_TRUE(u[0].prava(k).isTrue()) << k;
  EXPECT_TRUE(passwordIs(1, "тайна-длиннее-тринадцати"));
  EXPECT_FALSE(passwordIs(1, "тайна-длиннее"));  // its first 13 characters
  EXPECT_FALSE(passwordIs(1, "Тайна-длиннее-тринадцати"));
  // The record holds no form of the password.
  std::string scrambled = base::utf8ToCp1251Lossy("тайна");
  core::ShifrBytes(scrambled);
  EXPECT_EQ(u[0].Parol.find(scrambled), std::string::npos);
}

TEST_F(UsersWindow, DeclinedAdministratorPasswordEndsTheProgramAndWritesNothing) {
  for (std::optional<std::string> reply : {std::optional<std::string>{}, std::optional<std::string>{""},
                                           std::optional<std::string>{"   "}}) {
    formtest::answerPassword(h, reply);
    EXPECT_THROW(ui::form<core::User1>(), ui::ProgramEnd);
    ui::discardAllForms();
    EXPECT_EQ(fixtures::Db::readBytes(db.path("User2.dat")), "");
    EXPECT_FALSE(fixtures::Db::exists(db.path("User2.pwd")));
  }
  // Esc is "Отмена".
  h.onModal<core::FrmParolWwod>([](core::FrmParolWwod& f, User& u) {
    u.type(f.Text1, "тайна");
    u.key(f.Text1, ui::Key::Escape);
  });
  EXPECT_THROW(ui::form<core::User1>(), ui::ProgramEnd);
  ui::discardAllForms();
  EXPECT_EQ(fixtures::Db::readBytes(db.path("User2.dat")), "");
}

// The administrator's password is typed twice; when the two differ the window says so,
// empties both boxes and asks again, and only the password typed the same twice is set.
TEST_F(UsersWindow, AdministratorPasswordsThatDifferAreAskedAgain) {
  const std::string mismatch = "Пароль и его повтор не совпадают. Введите пароль еще раз.";
  h.onModal<core::FrmParolWwod>([&](core::FrmParolWwod& f, User& u) {
    const struct {
      const char* first;
      const char* repeat;
    } differing[] = {{"тайна", "тайнаа"}, {"тайна", ""}, {"", "тайна"}, {"Тайна", "тайна"}};
    for (const auto& d : differing) {
      SCOPED_TRACE(std::string(d.first) + " / " + d.repeat);
      u.type(f.Text1, std::string(d.first) + "\r");
      h.onMsgBox(ui::test::textIs(mismatch) && titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
                 ui::MsgResult::Ok);
      u.type(f.Text2, std::string(d.repeat) + "\r");
      EXPECT_TRUE(f.isShown());
      EXPECT_EQ(f.Text1.text(), "");
      EXPECT_EQ(f.Text2.text(), "");
      EXPECT_EQ(f.activeControl(), &f.Text1);
    }
    u.type(f.Text1, "тайна\r");
    u.type(f.Text2, " тайна \r");  // the same password: blanks around it are not kept
  });
  core::User1& f = ui::form<core::User1>();
  EXPECT_FALSE(f.isShown());
  ui::unload<core::User1>();
  EXPECT_TRUE(passwordIs(1, "тайна"));
  EXPECT_FALSE(passwordIs(1, "тайнаа"));
}

// A user's new password shows as "*" and is typed twice: a repeat that differs is told
// and nothing is written; the same password twice is written.
TEST_F(UsersWindow, ANewPasswordIsMaskedAndMustBeRepeated) {
  putUsers({hashedUser(db.baza(), 1, "Администратор", "a"), hashedUser(db.baza(), 2, "Петров", "старый")});
  const std::string before = fixtures::Db::readBytes(db.path("User2.dat"));
  const std::string hashes = fixtures::Db::readBytes(db.path("User2.pwd"));
  h.showModal<core::User1>([&](core::User1& f, User& u) {
    EXPECT_EQ(f.Text2.passwordChar(), "*");
    EXPECT_EQ(f.Text3.passwordChar(), "*");
    u.select(f.cboUser, "Петров");
    const struct {
      const char* password;
      const char* repeat;
    } differing[] = {{"новый", "новыи"}, {"новый", ""}, {"", "новый"}};
    for (const auto& d : differing) {
      SCOPED_TRACE(std::string(d.password) + " / " + d.repeat);
      u.type(f.Text2, d.password);
      u.type(f.Text3, d.repeat);
      u.click(f.PrOtc[0]);
      h.onMsgBox(ui::test::textIs("Пароль и его повтор не совпадают. Введите пароль еще раз.") && titleIs("Внимание!"),
                 ui::MsgResult::Ok);
      u.click(f.cmdSave);
      EXPECT_EQ(f.Text2.text(), "");
      EXPECT_EQ(f.Text3.text(), "");
      EXPECT_EQ(f.activeControl(), &f.Text2);
      EXPECT_TRUE(f.cmdSave.enabled());
      EXPECT_EQ(fixtures::Db::readBytes(db.path("User2.dat")), before);
      EXPECT_EQ(fixtures::Db::readBytes(db.path("User2.pwd")), hashes);
    }
    // Enter goes from the password to its repeat, and on to the rights.
    u.type(f.Text2, "новый\r");
    EXPECT_EQ(f.activeControl(), &f.Text3);
    u.type(f.Text3, "новый\r");
    EXPECT_EQ(f.activeControl(), &f.TPrix[0]);
    EXPECT_EQ(h.dump(f).find("новый"), std::string::npos) << "the password is not seen";
    u.click(f.cmdSave);
    EXPECT_FALSE(f.cmdSave.enabled());
    u.click(f.cmdClose);
  });
  EXPECT_TRUE(passwordIs(2, "новый"));
  EXPECT_FALSE(passwordIs(2, "старый"));
}

TEST_F(UsersWindow, NewUserTakesTheLowestDeletedSlotThenAppends) {
  rec::Polzovatel old = hashedUser(db.baza(), 2, "Старый", "старый");
  old.Kod = 0;
  for (std::size_t k = 0; k < 42; ++k) old.prava(k) = true;
  putUsers({hashedUser(db.baza(), 1, "Администратор", "a"), old, hashedUser(db.baza(), 3, "Сидоров", "с")});
  h.showModal<core::User1>([&](core::User1& f, User& u) {
    EXPECT_EQ(f.cboUser.text(), "Сидоров");  // the alphabetically last user
    EXPECT_EQ(f.TekKod, 3);
    for (const auto& [name, kod] : std::vector<std::pair<std::string, int>>{{"Петров", 2}, {"Иванов", 4}}) {
      answerInput(h, name);
      u.click(f.cmdNew);
      EXPECT_EQ(f.labUser.caption(), std::to_string(kod));
      EXPECT_EQ(f.cboUser.text(), name);
      EXPECT_EQ(ticked(f), 0);
      EXPECT_FALSE(f.cmdNew.enabled());
      EXPECT_FALSE(f.cmdSave.enabled());
      typePassword(u, f, "пароль-" + name + "-длиннее-тринадцати");
      EXPECT_TRUE(f.cmdSave.enabled());
      u.click(f.cmdSave);
      EXPECT_TRUE(f.cmdNew.enabled());
    }
    u.click(f.cmdClose);
  });
  const auto all = users();
  ASSERT_EQ(all.size(), 4u);
  for (int kod : {2, 4}) {
    const rec::Polzovatel& r = all[static_cast<std::size_t>(kod) - 1];
    const std::string name = kod == 2 ? "Петров" : "Иванов";
    EXPECT_EQ(r.Kod, kod);
    EXPECT_EQ(core::userName(r), name);
    for (std::size_t k = 0; k < 42; ++k) EXPECT_FALSE(static_cast<bool>(r.prava(k))) << kod << " " << k;
    EXPECT_TRUE(passwordIs(kod, "пароль-" + name + "-длиннее-тринадцати"));
    EXPECT_FALSE(passwordIs(kod, "пароль-" + name));
  }
  EXPECT_FALSE(passwordIs(2, "старый"));
  EXPECT_TRUE(passwordIs(3, "с"));
}

TEST_F(UsersWindow, DuplicateNewNameRefusedButRenameMayDuplicate) {
  putUsers({hashedUser(db.baza(), 1, "Администратор", "a"), hashedUser(db.baza(), 2, "Петров", "п"),
            hashedUser(db.baza(), 3, "Сидоров", "с")});
  h.showModal<core::User1>([&](core::User1& f, User& u) {
    answerInput(h, " Петров ");
    h.onMsgBox(textHas("Внимание! Имена пользователей должны различаться.") && titleIs("Сообщение"),
               ui::MsgResult::Ok);
    u.click(f.cmdNew);
    EXPECT_EQ(lines(f), (std::vector<std::string>{"Администратор", "Петров", "Сидоров"}));
    EXPECT_TRUE(f.cmdNew.enabled());

    u.select(f.cboUser, "Сидоров");
    EXPECT_TRUE(f.cmdEdit.enabled());
    answerInput(h, "Петров");
    u.click(f.cmdEdit);
    EXPECT_EQ(lines(f), (std::vector<std::string>{"Администратор", "Петров", "Петров"}));
    EXPECT_TRUE(f.cmdSave.enabled());
    u.click(f.cmdSave);

    // The list shows a new name as typed; the file gets it trimmed.
    answerInput(h, " Иванов ");
    u.click(f.cmdNew);
    EXPECT_EQ(f.cboUser.text(), " Иванов ");
    typePassword(u, f, "и");
    u.click(f.cmdSave);
    u.click(f.cmdClose);
  });
  const auto all = users();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(core::userName(all[3]), "Иванов");
  EXPECT_EQ(core::userName(all[2]), "Петров");
  EXPECT_TRUE(passwordIs(3, "с"));  // an empty password box keeps the password
}

TEST_F(UsersWindow, SlotTakenMeanwhileOnAnotherWorkstationIsKept) {
  rec::Polzovatel gone = user(2, "Ушедший");
  gone.Kod = 0;
  putUsers({hashedUser(db.baza(), 1, "Администратор", "a"), gone});
  h.showModal<core::User1>([&](core::User1& f, User& u) {
    answerInput(h, "Новый");
    u.click(f.cmdNew);
    EXPECT_EQ(f.labUser.caption(), "2");
    putUsers({hashedUser(db.baza(), 1, "Администратор", "a"), hashedUser(db.baza(), 2, "Чужой", "ч")});
    typePassword(u, f, "н");
    u.click(f.cmdSave);
    EXPECT_EQ(f.labUser.caption(), "3");
    EXPECT_EQ(f.TekKod, 3);
    u.click(f.cmdClose);
  });
  const auto all = users();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(core::userName(all[1]), "Чужой");
  EXPECT_TRUE(passwordIs(2, "ч"));
  EXPECT_EQ(core::userName(all[2]), "Новый");
  EXPECT_EQ(all[2].Kod, 3);
  EXPECT_TRUE(passwordIs(3, "н"));
}

TEST_F(UsersWindow, OnlyTheAdministratorCannotBeRenamedOrDeleted) {
  putUsers({hashedUser(db.baza(), 1, "Администратор", "a"), hashedUser(db.baza(), 2, "Петров", "п"),
            hashedUser(db.baza(), 3, "администратор", "b")});
  const struct {
    const char* name;
    bool editable;
  } cases[] = {{"Петров", true}, {"Администратор", false}, {"администратор", true}, {"Администратор", false},
               {"Петров", true}};
  h.showModal<core::User1>([&](core::User1& f, User& u) {
    for (const auto& c : cases) {
      u.select(f.cboUser, c.name);
      EXPECT_EQ(f.cmdEdit.enabled(), c.editable) << c.name;
      EXPECT_EQ(f.cmdDel.enabled(), c.editable) << c.name;
      EXPECT_FALSE(f.cmdSave.enabled()) << c.name;
    }
    u.click(f.cmdClose);
  });
}

TEST_F(UsersWindow, MoneyRightsAreCoupled) {
  putUsers({hashedUser(db.baza(), 1, "Администратор", "a"), hashedUser(db.baza(), 2, "Петров", "п")});
  struct Step {
    int click;
    bool d0, d1, d2, d3;
  };
  const Step steps[] = {
      {0, true, false, true, true},   // moving money needs cash and bank
      {2, false, false, false, true}, // no cash: no moving
      {0, true, false, true, true},
      {3, false, false, true, false},
      {1, false, true, true, false},  // the rate right stands alone
      {0, true, true, true, true},
      {0, false, true, true, true},   // clearing it leaves the others
  };
  h.showModal<core::User1>([&](core::User1& f, User& u) {
    for (const Step& s : steps) {
      u.click(f.DOper[s.click]);
      EXPECT_EQ(f.DOper[0].checked(), s.d0) << s.click;
      EXPECT_EQ(f.DOper[1].checked(), s.d1) << s.click;
      EXPECT_EQ(f.DOper[2].checked(), s.d2) << s.click;
      EXPECT_EQ(f.DOper[3].checked(), s.d3) << s.click;
      EXPECT_TRUE(f.cmdSave.enabled());
    }
    u.click(f.cmdSave);
    u.click(f.cmdClose);
  });
  const auto r = users()[1];
  EXPECT_EQ(r.DOper[0].v, 0);
  EXPECT_EQ(r.DOper[1].v, -1);
  EXPECT_EQ(r.DOper[2].v, -1);
  EXPECT_EQ(r.DOper[3].v, -1);
}

TEST_F(UsersWindow, NewUserWithoutPasswordIsAskedForOne) {
  putUsers({hashedUser(db.baza(), 1, "Администратор", "a")});
  h.showModal<core::User1>([&](core::User1& f, User& u) {
    answerInput(h, "Петров");
    u.click(f.cmdNew);
    h.onMsgBox(textHas("Введите пароль для пользователя!") && titleIs("Внимание!"), ui::MsgResult::Ok);
    u.click(f.TPrix[0]);
    EXPECT_EQ(f.activeControl(), &f.Text2);
    typePassword(u, f, "п");
    u.click(f.cmdSave);
    u.click(f.cmdClose);
  });
  EXPECT_TRUE(passwordIs(2, "п"));
}

TEST_F(UsersWindow, DeletedUserStaysInTheFileWithoutCode) {
  putUsers({hashedUser(db.baza(), 1, "Администратор", "a"), hashedUser(db.baza(), 2, "Петров", "п"),
            hashedUser(db.baza(), 3, "Сидоров", "с")});
  h.showModal<core::User1>([&](core::User1& f, User& u) {
    u.select(f.cboUser, "Петров");
    h.onMsgBox(textHas("Удалить этого пользователя?") && titleIs("Удаление"), ui::MsgResult::Yes);
    u.click(f.cmdDel);
    EXPECT_EQ(lines(f), (std::vector<std::string>{"Администратор", "Сидоров"}));
    EXPECT_EQ(f.cboUser.text(), "Администратор");
    u.click(f.cmdClose);
  });
  const auto all = users();
  EXPECT_EQ(all[1].Kod, 0);
  EXPECT_EQ(core::userName(all[1]), "Петров");
}

TEST_F(UsersWindow, CorruptUserFileListsWhatItCan) {
  std::vector<rec::Polzovatel> u = {hashedUser(db.baza(), 1, "Администратор", "a"), user(2, "Петров", "п")};
  u[1].Kod = 31000;  // a code that is no record number
  putUsers(u);
  std::string bytes = fixtures::Db::readBytes(db.path("User2.dat"));
  bytes[114 + 2] = static_cast<char>(0x98 ^ 0x3C);  // a name byte with no character
  bytes += std::string(70, '\x7F');                  // a torn record
  fixtures::Db::writeBytes(db.path("User2.dat"), bytes);
  h.showModal<core::User1>([&](core::User1& f, User& u) {
    // The two records; the torn third is no record.
    EXPECT_EQ(f.cboUser.listCount(), 2);
    for (int i = 0; i < f.cboUser.listCount(); ++i) {
      u.select(f.cboUser, i);
      EXPECT_GE(f.TekKod, 1);
      EXPECT_LE(f.TekKod, 2);
    }
    u.click(f.cmdClose);
  });
}

}  // namespace

namespace {

// The scramble of User2.dat turns "<" into a zero byte, read back as a blank: a name
// holding it would not come back as typed, so it is refused where it is typed.
TEST_F(UsersWindow, NameWithTheScrambleMaskCharacterIsRefused) {
  putUsers({hashedUser(db.baza(), 1, "Администратор", "a"), hashedUser(db.baza(), 2, "Петров", "п")});
  const std::string before = fixtures::Db::readBytes(db.path("User2.dat"));
  h.showModal<core::User1>([&](core::User1& f, User& u) {
    for (const char* name : {"Ли<ра", "<", "Сидоров<"}) {
      answerInput(h, name);
      h.onMsgBox(textHas("Знак \"<\" в имени пользователя недопустим") && titleIs("Внимание!"), ui::MsgResult::Ok);
      u.click(f.cmdNew);
      EXPECT_EQ(lines(f), (std::vector<std::string>{"Администратор", "Петров"})) << name;
      EXPECT_TRUE(f.cmdNew.enabled());
    }
    u.select(f.cboUser, "Петров");
    answerInput(h, "Пет<ров");
    h.onMsgBox(textHas("Знак \"<\""), ui::MsgResult::Ok);
    u.click(f.cmdEdit);
    EXPECT_EQ(lines(f), (std::vector<std::string>{"Администратор", "Петров"}));
    EXPECT_FALSE(f.cmdSave.enabled());
    // Every other character comes back as typed.
    answerInput(h, "Ли>ра «№1»");
    u.click(f.cmdNew);
    typePassword(u, f, "л");
    u.click(f.cmdSave);
    u.click(f.cmdClose);
  });
  const auto all = users();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("User2.dat")).substr(0, before.size()), before);
  EXPECT_EQ(core::userName(all[2]), "Ли>ра «№1»");
}

// Opened on a user file that holds bytes but no user (damaged), the window names it and
// creates no administrator over it.
TEST_F(UsersWindow, DamagedUserFileGetsNoNewAdministrator) {
  fixtures::Db::writeBytes(db.path("User2.dat"), std::string(150, '\0'));
  const auto before = db.snapshot();
  h.onMsgBox(textHas("Файл пользователей " + db.path("User2.dat")) && textHas("поврежден"), ui::MsgResult::Ok);
  h.showModal<core::User1>([&](core::User1& f, User& u) {
    EXPECT_EQ(f.cboUser.listCount(), 0);
    u.click(f.cmdClose);
  });
  EXPECT_EQ(db.snapshot(), before);
}

// A save that fails leaves the user as it was: the old password still logs in, the new
// one does not, the record is not touched. Every write of the save is made to fail in
// turn (the password file, the record), until the save goes through.
TEST_F(UsersWindow, AFailedSaveKeepsTheOldPassword) {
  putUsers({hashedUser(db.baza(), 1, "Администратор", "a"), hashedUser(db.baza(), 2, "Петров", "старый")});
  const std::string recordBefore = fixtures::Db::readBytes(db.path("User2.dat"));
  int failures = 0;
  for (long k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    bool told = false;
    h.showModal<core::User1>([&](core::User1& f, User& u) {
      u.select(f.cboUser, "Петров");
      typePassword(u, f, "новый");
      u.click(f.PrOtc[0]);
      h.onMsgBox(textHas("Не удается записать пользователя в " + db.path("User2.dat")) && titleIs("Внимание!"),
                 [&](const ui::MsgBoxRequest&) {
                   told = true;
                   return ui::MsgResult::Ok;
                 });
      fs::fault::failAt(k);
      u.click(f.cmdSave);
      fs::fault::reset();
      h.forgetScripts();
      u.click(f.cmdClose);
    });
    ui::unload<core::User1>();
    if (!told) {
      EXPECT_TRUE(passwordIs(2, "новый"));
      EXPECT_FALSE(passwordIs(2, "старый"));
      EXPECT_TRUE(static_cast<bool>(users().at(1).PrOtc[0]));
      break;
    }
    ++failures;
    EXPECT_TRUE(passwordIs(2, "старый"));
    EXPECT_FALSE(passwordIs(2, "новый"));
    EXPECT_EQ(fixtures::Db::readBytes(db.path("User2.dat")), recordBefore);
  }
  // Both the password file and the record were made to fail.
  EXPECT_GE(failures, 2);
}

// An empty user name (accepted for a new user) is stored as blanks, not as NUL bytes.
TEST_F(UsersWindow, AnEmptyNameIsStoredAsBlanks) {
  putUsers({hashedUser(db.baza(), 1, "Администратор", "a")});
  h.showModal<core::User1>([&](core::User1& f, User& u) {
    answerInput(h, "");
    u.click(f.cmdNew);
    EXPECT_EQ(f.labUser.caption(), "2");
    typePassword(u, f, "п");
    u.click(f.cmdSave);
    u.click(f.cmdClose);
  });
  const std::string bytes = fixtures::Db::readBytes(db.path("User2.dat"));
  ASSERT_EQ(bytes.size(), 2u * rec::Polzovatel::kSize);
  const std::string name = bytes.substr(rec::Polzovatel::kSize + 2, 15);
  EXPECT_EQ(name, std::string(15, ' '));
  EXPECT_EQ(core::userName(users().at(1)), "");
  EXPECT_TRUE(passwordIs(2, "п"));
}

}  // namespace

namespace {

// Two administrators edit user 2 at once: this one (A) has the window open with the user
// chosen and a right unticked; the other (B) stores a change of the same user between A's
// reading and A's "Записать" or "Удалить". A's write is refused in the one wording, the
// files stay as B left them byte for byte, and A's window keeps what A typed.
TEST_F(UsersWindow, AUserChangedOnAnotherWorkstationIsNotWrittenOver) {
  const std::string refusal = core::changedMeanwhileText("пользователь «Петров»");
  struct Case {
    const char* name;
    bool legacyPassword;  // user 2's password stored the old way, in the record
    bool aDeletes;        // A presses "Удалить" rather than "Записать"
    std::function<void()> b;
    std::function<void()> check;  // after A's try, over B's files
  };
  const auto bUntick = [this] {
    auto all = users();
    all[1].prava(5) = false;
    putUsers(all);
  };
  const auto bDelete = [this] {
    auto all = users();
    all[1].Kod = 0;
    putUsers(all);
  };
  const auto bPassword = [this] {
    auto all = users();
    core::storePassword(db.baza(), 2, "777", all[1]);
    putUsers(all);
  };
  const auto rightKept = [this] {
    EXPECT_EQ(users()[1].Kod, 2);
    EXPECT_FALSE(static_cast<bool>(users()[1].prava(5)));
    EXPECT_TRUE(static_cast<bool>(users()[1].prava(0)));
  };
  const auto deletionKept = [this] { EXPECT_EQ(users()[1].Kod, 0); };
  const auto passwordKept = [this] {
    EXPECT_TRUE(passwordIs(2, "777"));
    EXPECT_FALSE(passwordIs(2, "старый"));
  };
  const Case cases[] = {
      {"B unticks the sixth right", false, false, bUntick, rightKept},
      {"B deletes the user", false, false, bDelete, deletionKept},
      {"B sets a new password", true, false, bPassword, passwordKept},
      {"B unticks the sixth right, A deletes", false, true, bUntick, rightKept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db::remove(db.path("User2.pwd"));
    rec::Polzovatel petrov = c.legacyPassword ? formtest::user(2, "Петров", "старый")
                                              : hashedUser(db.baza(), 2, "Петров", "старый");
    for (std::size_t k = 0; k < 42; ++k) petrov.prava(k) = true;
    putUsers({hashedUser(db.baza(), 1, "Администратор", "a"), petrov});
    std::string usersAfterB, passwordsAfterB;
    fixtures::Meanwhile other([&] {
      c.b();
      usersAfterB = fixtures::Db::readBytes(db.path("User2.dat"));
      passwordsAfterB = fixtures::Db::readBytes(db.path("User2.pwd"));
    });
    h.showModal<core::User1>([&](core::User1& f, User& u) {
      u.select(f.cboUser, "Петров");
      u.click(f.TPrix[0]);
      EXPECT_FALSE(f.TPrix[0].checked());
      const auto told = ui::test::textIs(refusal) && titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning);
      if (c.aDeletes) {
        h.onMsgBox(textHas("Удалить этого пользователя?"), ui::MsgResult::Yes);
        h.onMsgBox(told, ui::MsgResult::Ok);
        u.click(f.cmdDel);
      } else {
        h.onMsgBox(told, ui::MsgResult::Ok);
        u.click(f.cmdSave);
        EXPECT_TRUE(f.cmdSave.enabled());
      }
      // A's window keeps what A did: the user listed, the right unticked.
      EXPECT_EQ(lines(f), (std::vector<std::string>{"Администратор", "Петров"}));
      EXPECT_FALSE(f.TPrix[0].checked());
      u.click(f.cmdClose);
    });
    ui::unload<core::User1>();
    EXPECT_TRUE(other.done());
    EXPECT_EQ(fixtures::Db::readBytes(db.path("User2.dat")), usersAfterB);
    EXPECT_EQ(fixtures::Db::readBytes(db.path("User2.pwd")), passwordsAfterB);
    c.check();
    h.forgetScripts();
  }
}

// A password B sets while A's window is open is kept: A's store of a right, with no
// password typed, writes the right and leaves B's password as B stored it.
TEST_F(UsersWindow, APasswordSetOnAnotherWorkstationIsKeptByAStoreOfRights) {
  putUsers({hashedUser(db.baza(), 1, "Администратор", "a"), hashedUser(db.baza(), 2, "Петров", "старый")});
  std::string passwordsAfterB;
  fixtures::Meanwhile other([&] {
    auto all = users();
    core::storePassword(db.baza(), 2, "777", all[1]);
    putUsers(all);
    passwordsAfterB = fixtures::Db::readBytes(db.path("User2.pwd"));
  });
  h.showModal<core::User1>([&](core::User1& f, User& u) {
    u.select(f.cboUser, "Петров");
    u.click(f.PrOtc[0]);
    u.click(f.cmdSave);
    EXPECT_FALSE(f.cmdSave.enabled());
    u.click(f.cmdClose);
  });
  EXPECT_TRUE(other.done());
  EXPECT_TRUE(static_cast<bool>(users()[1].PrOtc[0]));
  EXPECT_EQ(fixtures::Db::readBytes(db.path("User2.pwd")), passwordsAfterB);
  EXPECT_TRUE(passwordIs(2, "777"));
  EXPECT_FALSE(passwordIs(2, "старый"));
}

}  // namespace

namespace {

// A new password typed here is stored only over the user's password as this window read
// it: one another workstation set meanwhile is refused in the one wording, its line kept
// byte for byte, whether A typed the password for a listed user or still holds the one it
// gave a user it has just created (and stores a right). Another user's password set
// meanwhile is no reason to refuse, and is kept.
TEST_F(UsersWindow, APasswordSetOnAnotherWorkstationIsNotWrittenOverByOneTypedHere) {
  struct Case {
    const char* name;
    bool aCreates;  // A's user is "Новый", created and stored with "444" in this window first
    int bUser;      // the user B gives "777"
    bool refused;
  };
  const Case cases[] = {
      {"A and B each type a new password for user 2", false, 2, true},
      {"B sets one for the user A has just created, A then stores a right", true, 3, true},
      {"B sets the administrator's, A types user 2's", false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db::remove(db.path("User2.pwd"));
    putUsers({hashedUser(db.baza(), 1, "Администратор", "a"), hashedUser(db.baza(), 2, "Петров", "старый")});
    const int aKod = c.aCreates ? 3 : 2;
    const std::string aName = c.aCreates ? "Новый" : "Петров";
    std::string usersAfterB, passwordsAfterB;
    fixtures::Meanwhile other;
    const auto bSets = [&] {
      // B's window stores only the password: the record keeps its mark as it was.
      rec::Polzovatel u = users().at(static_cast<std::size_t>(c.bUser) - 1);
      core::storePassword(db.baza(), static_cast<std::int16_t>(c.bUser), "777", u);
      usersAfterB = fixtures::Db::readBytes(db.path("User2.dat"));
      passwordsAfterB = fixtures::Db::readBytes(db.path("User2.pwd"));
    };
    h.showModal<core::User1>([&](core::User1& f, User& u) {
      if (c.aCreates) {
        answerInput(h, "Новый");
        u.click(f.cmdNew);
        typePassword(u, f, "444");
        u.click(f.cmdSave);
        EXPECT_EQ(f.TekKod, 3);
        u.click(f.TPrix[1]);
      } else {
        u.select(f.cboUser, "Петров");
        typePassword(u, f, "444");
      }
      other.atNextTake(bSets);
      if (c.refused)
        h.onMsgBox(ui::test::textIs(core::changedMeanwhileText("пароль пользователя «" + aName + "»")) &&
                       titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Warning),
                   ui::MsgResult::Ok);
      u.click(f.cmdSave);
      EXPECT_EQ(f.cmdSave.enabled(), c.refused);
      u.click(f.cmdClose);
    });
    ui::unload<core::User1>();
    EXPECT_TRUE(other.done());
    EXPECT_TRUE(passwordIs(c.bUser, "777"));
    if (c.refused) {
      EXPECT_EQ(fixtures::Db::readBytes(db.path("User2.dat")), usersAfterB);
      EXPECT_EQ(fixtures::Db::readBytes(db.path("User2.pwd")), passwordsAfterB);
      EXPECT_FALSE(passwordIs(aKod, "444"));
    } else {
      EXPECT_TRUE(passwordIs(aKod, "444"));
      EXPECT_FALSE(passwordIs(aKod, "старый"));
    }
    h.forgetScripts();
  }
}

}  // namespace

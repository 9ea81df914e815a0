#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include <sodium.h>

#include "core/forms/baza_connect.h"
#include "core/forms/parol.h"
#include "core/forms/passwords.h"
#include "core/forms/user1.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/lock.h"
#include "platform/fs/fault.h"
#include "platform/fs/read_observer.h"
#include "platform/fs/text_file.h"
#include "platform/fs/write_observer.h"
#include "platform/base/error.h"
#include "tests/core/forms/support.h"
#include "tests/fixtures/unprivileged.h"
#include "tests/fixtures/worker_wait.h"

namespace {

using formtest::answerInput;
using formtest::answerPassword;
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

// The folder of the chosen database under "Расположение базы:" is seen on the lines of
// its label: whole where it fits them, else its end whole and "…" for the beginning left
// out (a folder too long for the label was cut at both sides, its end lost).
TEST_F(Login, TheFolderIsShownOnItsLabelWithItsEndWhole) {
  const std::string tail = "shared_trading_firm_database_on_office_server_2026_q1";
  const struct {
    std::string folder;
    std::size_t lines;  // seen on
    bool whole;
  } cases[] = {
      {"/srv/baza", 1, true},
      {"/home/firma/Базы данных фирмы/Основная база 2024", 2, true},
      {"/srv/office/" + tail, 2, true},
      {"/mnt/office_server/firm_databases/archive_of_the_year/" + tail, 2, false},
      {"/home/firma/Базы данных фирмы на сервере офиса/Архив за прошлые годы/Основная база фирмы за 2026 год", 2,
       false},
  };
  std::vector<rec::BazaPath> list = {entry(1, "Рабочая", db.baza())};
  for (const auto& c : cases)
    list.push_back(entry(static_cast<std::int16_t>(list.size() + 1), "База " + std::to_string(list.size()), c.folder));
  putUsers({hashedUser(db.baza(), 1, "Петров", "")});
  putEntries(list);
  h.showModal<core::Parol>([&](core::Parol& f, User& u) {
    const ui::FontMetrics& m = ui::app().metrics();
    const std::size_t room = static_cast<std::size_t>(f.Label3.height() / m.textHeight(f.Label3.font()));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const auto& c = cases[i];
      SCOPED_TRACE(c.folder);
      // Not there: told, and the database list offered, left as it is.
      h.onMsgBox(titleIs("Ошибка при подключении к " + c.folder), ui::MsgResult::Ok);
      h.onModal<core::BazaConnect>([](core::BazaConnect& b, User& bu) { bu.click(b.cmdCancel); });
      u.select(f.lstBaza, static_cast<int>(i) + 1);
      const std::string shown = f.Label3.caption();
      std::vector<std::string> lines;
      for (std::size_t from = 0;;) {
        const std::size_t to = shown.find('\n', from);
        lines.push_back(shown.substr(from, to - from));
        if (to == std::string::npos) break;
        from = to + 1;
      }
      EXPECT_EQ(lines.size(), c.lines) << shown;
      EXPECT_LE(lines.size(), room) << shown;
      for (const std::string& line : lines) EXPECT_LE(m.textWidth(f.Label3.font(), line), f.Label3.width()) << line;
      std::string joined;
      for (const std::string& line : lines) joined += line;
      if (c.whole) {
        EXPECT_EQ(joined, c.folder);
      } else {
        // The end whole, "…" before it.
        ASSERT_EQ(joined.rfind("…", 0), 0u) << shown;
        const std::string kept = joined.substr(std::string("…").size());
        ASSERT_GE(c.folder.size(), kept.size());
        EXPECT_EQ(c.folder.substr(c.folder.size() - kept.size()), kept) << shown;
      }
    }
    f.hide();
  });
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
  answerPassword(h, " секрет-администратора ");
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

namespace {

// ---- damaged files of the login ----

// A User2.dat that holds bytes but no user it can read is damaged: it is named, and no
// new administrator is offered over it (anyone at the workstation could take the
// administrator's rights). Only a missing or empty file gets the first administrator.
TEST_F(Login, DamagedUserFileIsNamedAndOffersNoAdministrator) {
  struct Case {
    const char* name;
    std::string bytes;  // User2.dat
    const char* said;
  };
  writeBazaSet({db.baza()});
  putEntries({entry(1, "База", db.baza())});
  std::vector<rec::Polzovatel> gone = {user(1, "Администратор"), user(2, "Петров")};
  gone[0].Kod = gone[1].Kod = 0;
  putUsers(gone);
  const std::string deleted = fixtures::Db::readBytes(db.path("User2.dat"));
  putUsers({user(1, "Администратор", "а")});
  const std::string one = fixtures::Db::readBytes(db.path("User2.dat"));
  const Case cases[] = {
      {"one record cut in half", one.substr(0, rec::Polzovatel::kSize / 2), "поврежден"},
      {"zeros", std::string(2 * rec::Polzovatel::kSize, '\0'), "поврежден"},
      {"only deleted users", deleted, "поврежден"},
      {"a byte", "\x01", "поврежден"},
  };
  for (const Case& c : cases) {
    fixtures::Db::writeBytes(db.path("User2.dat"), c.bytes);
    fixtures::Db::remove(db.path("User2.pwd"));
    const auto before = db.snapshot();
    h.onMsgBox(textHas("Файл пользователей " + db.path("User2.dat")) && textHas(c.said) &&
                   textHas("резервной копии") && ui::test::iconIs(ui::Icon::Error),
               ui::MsgResult::Ok);
    EXPECT_THROW(h.showModal<core::Parol>([&](core::Parol& f, User& u) {
                   EXPECT_EQ(f.Combo1.listCount(), 0) << c.name;
                   u.click(f.Command3D2);
                 }),
                 ui::ProgramEnd)
        << c.name;
    ui::discardAllForms();
    EXPECT_EQ(db.snapshot(), before) << c.name;
  }

  // A folder in its place is named too.
  fixtures::Db::remove(db.path("User2.dat"));
  fixtures::Db::makeDir(db.path("User2.dat"));
  h.onMsgBox(textHas("Файл пользователей " + db.path("User2.dat")), ui::MsgResult::Ok);
  EXPECT_THROW(h.showModal<core::Parol>([&](core::Parol& f, User& u) { u.click(f.Command3D2); }), ui::ProgramEnd);
  ui::discardAllForms();
  EXPECT_TRUE(fixtures::Db::exists(db.path("User2.dat/")));

  // An empty file is a database without users: the administrator is asked for.
  fixtures::Db::remove(db.path("User2.dat"));
  fixtures::Db::writeBytes(db.path("User2.dat"), "");
  answerPassword(h, "секрет");
  h.showModal<core::Parol>([&](core::Parol& f, User& u) {
    EXPECT_EQ(f.Combo1.text(), "Администратор");
    logIn(f, u, "секрет");
  });
  EXPECT_EQ(core::g().UserKlass, 1);
}

TEST_F(Login, UnreadableUserFileIsNamed) {
  putUsers({hashedUser(db.baza(), 1, "Администратор", "а")});
  const std::string before = fixtures::Db::readBytes(db.path("User2.dat"));
  fixtures::runUnprivileged(db.root(), [&] {
    ASSERT_EQ(::chmod(db.path("User2.dat").c_str(), 0), 0);
    h.onMsgBox(textHas("Не удается прочитать файл пользователей " + db.path("User2.dat")), ui::MsgResult::Ok);
    EXPECT_THROW(h.showModal<core::Parol>([&](core::Parol& f, User& u) { u.click(f.Command3D2); }), ui::ProgramEnd);
  });
  EXPECT_EQ(fixtures::Db::readBytes(db.path("User2.dat")), before);
}

// A password file that cannot check a user's password names itself; the try is no
// wrong password (no beep, not counted), and the file is not written.
TEST_F(Login, DamagedPasswordFileIsNamed) {
  writeBazaSet({db.baza()});
  putEntries({entry(1, "База", db.baza())});
  putUsers({hashedUser(db.baza(), 1, "Администратор", "а"), hashedUser(db.baza(), 2, "Петров", "п")});
  const std::string good = fixtures::Db::readBytes(db.path("User2.pwd"));
  const std::string adminLine = good.substr(0, good.find('\n') + 1);
  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"cut to nothing", [&] { fixtures::Db::writeBytes(db.path("User2.pwd"), ""); }},
      {"cut in the user's line", [&] { fixtures::Db::writeBytes(db.path("User2.pwd"), good.substr(0, adminLine.size() + 20)); }},
      {"random bytes", [&] { fixtures::Db::writeBytes(db.path("User2.pwd"), std::string("\x13\xF7\x88\x02\tzz\n\x90", 9)); }},
      {"the user's line lost", [&] { fixtures::Db::writeBytes(db.path("User2.pwd"), adminLine); }},
      {"a hash that is none", [&] { fixtures::Db::writeBytes(db.path("User2.pwd"), adminLine + "2\t$argon2id$v=19$broken\n"); }},
      {"deleted", [&] { fixtures::Db::remove(db.path("User2.pwd")); }},
      {"a folder in its place", [&] { fixtures::Db::remove(db.path("User2.pwd")); fixtures::Db::makeDir(db.path("User2.pwd")); }},
  };
  for (const Case& c : cases) {
    fixtures::Db::remove(db.path("User2.pwd"));
    fixtures::Db::writeBytes(db.path("User2.pwd"), good);
    c.damage();
    const auto before = db.snapshot();
    h.clearJournal();
    h.onMsgBox(textHas("Файл паролей " + db.path("User2.pwd")) && textHas("резервной копии"), ui::MsgResult::Ok);
    EXPECT_THROW(h.showModal<core::Parol>([&](core::Parol& f, User& u) {
                   u.select(f.Combo1, "Петров");
                   logIn(f, u, "п");
                   EXPECT_TRUE(f.isLoaded()) << c.name;
                   EXPECT_EQ(f.failures, 0) << c.name;
                   EXPECT_EQ(f.Text1.text(), "") << c.name;
                   u.click(f.Command3D2);
                 }),
                 ui::ProgramEnd)
        << c.name;
    ui::discardAllForms();
    EXPECT_EQ(h.journal().beeps, 0) << c.name;
    EXPECT_EQ(db.snapshot(), before) << c.name;
  }
  // Intact, the same try logs in, and a wrong password is only a wrong password.
  fixtures::Db::remove(db.path("User2.pwd"));
  fixtures::Db::writeBytes(db.path("User2.pwd"), good);
  h.clearJournal();
  h.showModal<core::Parol>([&](core::Parol& f, User& u) {
    u.select(f.Combo1, "Петров");
    logIn(f, u, "неверный");
    EXPECT_EQ(f.failures, 1);
    logIn(f, u, "п");
  });
  EXPECT_TRUE(h.journal().messages.empty());
  EXPECT_EQ(core::g().TekUser.Kod, 2);
}

// A password file that cannot be read is never written over: saving a password then
// fails instead of losing every other user's password.
TEST_F(Login, UnreadablePasswordFileIsNamedAndKept) {
  putUsers({hashedUser(db.baza(), 1, "Администратор", "а"), hashedUser(db.baza(), 2, "Петров", "п")});
  const std::string good = fixtures::Db::readBytes(db.path("User2.pwd"));
  fixtures::runUnprivileged(db.root(), [&] {
    ASSERT_EQ(::chmod(db.path("User2.pwd").c_str(), 0200), 0);
    h.onMsgBox(textHas("Файл паролей " + db.path("User2.pwd")), ui::MsgResult::Ok);
    EXPECT_THROW(h.showModal<core::Parol>([&](core::Parol& f, User& u) {
                   u.select(f.Combo1, "Петров");
                   logIn(f, u, "п");
                   u.click(f.Command3D2);
                 }),
                 ui::ProgramEnd);
    ui::discardAllForms();
    rec::Polzovatel admin = users().at(0);
    EXPECT_THROW(core::storePassword(db.baza(), 1, "новый", admin), base::VbError);
  });
  EXPECT_EQ(fixtures::Db::readBytes(db.path("User2.pwd")), good);
}

// A list of databases that shows none (its only entry damaged, torn, unreadable) opens
// the database list at once; nothing is written over the damaged file.
TEST_F(Login, DamagedDatabaseListOpensTheDatabaseList) {
  putUsers({hashedUser(db.baza(), 1, "Администратор", "а")});
  writeBazaSet({db.baza()});
  putEntries({entry(1, "Главная", db.baza())});
  const std::string whole = fixtures::Db::readBytes(db.appPath("PathDire.dat"));
  std::string zeroCode = whole;
  zeroCode[0] = zeroCode[1] = 0;
  std::string negative = whole;
  negative[0] = static_cast<char>(0xFB);
  negative[1] = static_cast<char>(0xFF);
  const std::string cases[] = {zeroCode, negative, whole.substr(0, 100)};
  for (const std::string& bytes : cases) {
    fixtures::Db::writeBytes(db.appPath("PathDire.dat"), bytes);
    bool listShown = false;
    h.onModal<core::BazaConnect>([&](core::BazaConnect& f, User& u) {
      listShown = true;
      u.click(f.cmdCancel);
    });
    EXPECT_THROW(h.showModal<core::Parol>([&](core::Parol& f, User& u) {
                   EXPECT_EQ(f.lstBaza.listCount(), 0);
                   u.click(f.Command3D2);
                 }),
                 ui::ProgramEnd);
    ui::discardAllForms();
    EXPECT_TRUE(listShown);
    EXPECT_EQ(fixtures::Db::readBytes(db.appPath("PathDire.dat")), bytes);
  }

  // Chosen there, the database is listed and its users load.
  fixtures::Db::writeBytes(db.appPath("PathDire.dat"), zeroCode);
  h.onModal<core::BazaConnect>([&](core::BazaConnect& f, User& u) {
    answerInput(h, "Восстановленная");
    answerInput(h, db.baza());
    u.click(f.cmdAdd);
    u.click(f.cmdOk);
  });
  h.showModal<core::Parol>([&](core::Parol& f, User& u) {
    EXPECT_EQ(lines(f.lstBaza), std::vector<std::string>{"Восстановленная"});
    EXPECT_EQ(f.Combo1.text(), "Администратор");
    logIn(f, u, "а");
  });
  EXPECT_EQ(core::g().UserKlass, 1);
}

// A choice of a database whose folder answers rewrites Baza.set; when that cannot be
// done (here a folder stands where the file should be), the user is told, naming the
// file, and logs in all the same.
TEST_F(Login, AFailedRewriteOfBazaSetIsTold) {
  putUsers({hashedUser(db.baza(), 1, "Петров", "п")});
  putEntries({entry(1, "База", db.baza())});
  fixtures::Db::makeDir(db.appPath("Baza.set"));
  h.onMsgBox(textHas("Не удается записать файл " + db.appPath("Baza.set")) && titleIs("Внимание!"), ui::MsgResult::Ok);
  h.showModal<core::Parol>([&](core::Parol& f, User& u) {
    EXPECT_EQ(f.Combo1.text(), "Петров");
    logIn(f, u, "п");
  });
  EXPECT_EQ(core::g().UserKlass, 2);
  EXPECT_EQ(core::g().PathBaza, db.baza());
}

}  // namespace

namespace {

// ---- the password's setting, the hourglass, and the writes of the password file ----

bool endsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Each write of the users' files, whether this program then held the posting lock.
std::vector<bool>& usersFileWritesHeld() {
  static std::vector<bool> held;
  return held;
}
void onUsersFileWrite(const std::string& path, std::size_t, std::int64_t, std::int64_t, fs::WriteKind) {
  if (endsWith(path, "/User2.pwd") || endsWith(path, "/User2.dat"))
    usersFileWritesHeld().push_back(core::PostingLock::heldByThisProgram());
}

// The pointer each time the password file was read.
std::vector<ui::Pointer>& pointersAtPasswordRead() {
  static std::vector<ui::Pointer> seen;
  return seen;
}
void onPasswordRead(const std::string& path, std::size_t, std::int64_t, std::int64_t, bool) {
  if (endsWith(path, "/User2.pwd")) pointersAtPasswordRead().push_back(ui::app().mousePointer());
}

// A password stored at another setting than the current one (the former 64 MiB and two
// passes; three passes) logs in, checked at its own, and is stored again at the current
// one at that login, under the posting lock; so is an old-style password. A wrong password
// writes nothing, and the password stored again logs in with nothing more written.
TEST_F(Login, APasswordOfAnotherSettingLogsInAndIsStoredAgainAtTheCurrentOne) {
  struct Case {
    const char* name;
    bool legacy;  // stored the old way, in the record
    unsigned long long ops;
    std::size_t mem;
    bool currentIsDefault;  // the program's own setting, else the tests' least one
    const char* setting;    // the current one, as its hash states it
  };
  const Case cases[] = {
      {"the former setting, 64 MiB and two passes", false, 2, 64u * 1024 * 1024, true, "$m=19456,t=2,p=1$"},
      {"three passes", false, 3, crypto_pwhash_MEMLIMIT_MIN, false, "$m=8,t=1,p=1$"},
      {"an old-style password", true, 0, 0, true, "$m=19456,t=2,p=1$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db::remove(db.path("User2.pwd"));
    if (c.legacy) {
      putUsers({user(1, "Петров", "пароль")});
    } else {
      core::setPasswordCost(c.ops, c.mem);
      putUsers({hashedUser(db.baza(), 1, "Петров", "пароль")});
    }
    if (c.currentIsDefault)
      core::resetPasswordCost();
    else
      core::setPasswordCost(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    const std::string record = fixtures::Db::readBytes(db.path("User2.dat"));
    const std::string stored = fixtures::Db::readBytes(db.path("User2.pwd"));
    usersFileWritesHeld().clear();
    fs::setWriteObserver(onUsersFileWrite);
    h.showModal<core::Parol>([&](core::Parol& f, User& u) {
      logIn(f, u, "Пароль");
      EXPECT_EQ(f.failures, 1);
      EXPECT_EQ(fixtures::Db::readBytes(db.path("User2.dat")), record);
      EXPECT_EQ(fixtures::Db::readBytes(db.path("User2.pwd")), stored);
      logIn(f, u, "пароль");
    });
    EXPECT_EQ(core::g().UserKlass, 2);
    const std::string line = fixtures::Db::readBytes(db.path("User2.pwd"));
    EXPECT_EQ(line.rfind("1\t$argon2id$v=19" + std::string(c.setting), 0), 0u) << line;
    if (!c.legacy) {
      EXPECT_EQ(fixtures::Db::readBytes(db.path("User2.dat")), record);
    }
    EXPECT_FALSE(usersFileWritesHeld().empty());
    for (const bool held : usersFileWritesHeld()) EXPECT_TRUE(held);

    usersFileWritesHeld().clear();
    core::g().UserKlass = 0;
    h.showModal<core::Parol>([&](core::Parol& f, User& u) { logIn(f, u, "пароль"); });
    fs::setWriteObserver(nullptr);
    EXPECT_EQ(core::g().UserKlass, 2);
    EXPECT_TRUE(usersFileWritesHeld().empty());
    EXPECT_EQ(fixtures::Db::readBytes(db.path("User2.pwd")), line);
    core::setPasswordCost(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
  }
}

// The check of the password takes a moment: the hourglass shows from the click of
// "Открыть" (the password file is read under it). A login leaves it for the main window; a
// wrong password, or a password file that cannot check it, gives the pointer back before
// the user is told.
TEST_F(Login, TheHourglassShowsFromTheClick) {
  putUsers({hashedUser(db.baza(), 1, "Петров", "п"), hashedUser(db.baza(), 2, "Сидоров", "с")});
  const std::string good = fixtures::Db::readBytes(db.path("User2.pwd"));
  struct Case {
    const char* name;
    const char* typed;
    bool damaged;  // Петров's line lost from the password file
    bool accepted;
  };
  const Case cases[] = {
      {"a wrong password", "не тот", false, false},
      {"the password file cannot check it", "п", true, false},
      {"the password", "п", false, true},
  };
  fs::setReadObserver(onPasswordRead);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db::writeBytes(db.path("User2.pwd"), c.damaged ? good.substr(good.find('\n') + 1) : good);
    ui::Pointer whenTold = ui::Pointer::Hourglass;
    if (c.damaged)
      h.onMsgBox(textHas("Файл паролей"), [&](const ui::MsgBoxRequest&) {
        whenTold = ui::app().mousePointer();
        return ui::MsgResult::Ok;
      });
    h.showModal<core::Parol>([&](core::Parol& f, User& u) {
      u.select(f.Combo1, "Петров");
      u.type(f.Text1, c.typed);
      pointersAtPasswordRead().clear();
      u.click(f.Command3D1);
      EXPECT_FALSE(pointersAtPasswordRead().empty());
      for (const ui::Pointer p : pointersAtPasswordRead()) EXPECT_EQ(p, ui::Pointer::Hourglass);
      if (c.accepted) return;
      EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
      if (c.damaged) {
        EXPECT_EQ(whenTold, ui::Pointer::Default);
      }
      f.hide();
    });
    ui::unload<core::Parol>();
    EXPECT_EQ(core::g().UserKlass, c.accepted ? 2 : 0);
    if (c.accepted) {
      EXPECT_EQ(h.journal().pointers.back(), ui::Pointer::Hourglass);
    }
  }
  fs::setReadObserver(nullptr);
}

// A store of a password in the users window killed at any of its writes leaves its journal
// in the database folder. A user with an old-style password who logs in on another
// workstation before any start has it converted after that journal is rolled back, so
// that the next start leaves every user able to log in: the converted user with the
// password, the user whose store was killed with the old or the new one.
TEST_F(Login, AConversionAfterAStoreKilledHalfWayKeepsEveryUserIn) {
  putUsers({hashedUser(db.baza(), 1, "Администратор", "а"), hashedUser(db.baza(), 2, "Петров", "старый"),
            user(3, "Сидоров", "сидоров")});
  const std::string users0 = fixtures::Db::readBytes(db.path("User2.dat"));
  const std::string passwords0 = fixtures::Db::readBytes(db.path("User2.pwd"));
  int killed = 0;
  bool finished = false;
  for (long k = 1; !finished && k < 60; ++k) {
    SCOPED_TRACE(k);
    fixtures::Db::writeBytes(db.path("User2.dat"), users0);
    fixtures::Db::writeBytes(db.path("User2.pwd"), passwords0);
    // A's store, in a process of its own, stopped at its k-th write.
    const fixtures::Outcome a = fixtures::waitWorker(fixtures::forkWorker([&] {
      fs::fault::reset();
      fs::fault::killAt(k);
      h.showModal<core::User1>([&](core::User1& f, User& u) {
        u.select(f.cboUser, "Петров");
        u.type(f.Text2, "новый");
        u.type(f.Text3, "новый");
        u.click(f.cmdSave);
        u.click(f.cmdClose);
      });
      return 0;
    }));
    finished = a.exitCode == 0;
    if (a.signal != 0) ++killed;
    // Another workstation: Сидоров logs in before any start.
    core::g().UserKlass = 0;
    h.showModal<core::Parol>([&](core::Parol& f, User& u) {
      u.select(f.Combo1, "Сидоров");
      logIn(f, u, "сидоров");
    });
    EXPECT_EQ(core::g().UserKlass, 2);
    // The next start takes the lock (a journal still there is rolled back), and every user
    // logs in.
    {
      core::PostingLock lock;
      ASSERT_TRUE(lock.take());
      EXPECT_TRUE(lock.release());
    }
    for (const auto& [name, password] : std::vector<std::pair<std::string, std::string>>{
             {"Сидоров", "сидоров"}, {"Администратор", "а"}}) {
      core::g().UserKlass = 0;
      h.showModal<core::Parol>([&](core::Parol& f, User& u) {
        u.select(f.Combo1, name);
        logIn(f, u, password);
      });
      EXPECT_NE(core::g().UserKlass, 0) << name;
    }
    rec::Polzovatel petrov = users().at(1);
    EXPECT_NE(core::checkPassword(db.baza(), 2, petrov, "старый"), core::checkPassword(db.baza(), 2, petrov, "новый"));
    h.forgetScripts();
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(killed, 0);
}

}  // namespace

// The requisites, warehouse names and currency rate windows.
#include <algorithm>
#include <limits>
#include <map>

#include "core/as_read.h"
#include "core/forms/wwod.h"
#include "core/records/core01.h"
#include "core/records/receipt06.h"
#include "core/records/money_text.h"
#include "platform/base/error.h"
#include "platform/fs/fault.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "shell/curs.h"
#include "shell/sklad_nam.h"
#include "platform/fs/lock.h"
#include "tests/fixtures/other_workstation.h"
#include "tests/shell/shell_fixture.h"

namespace shell::test {
namespace {

using ui::test::textHas;

void answer(ui::test::Harness& s, std::string reply) {
  s.onModal<core::FrmWwod1>([reply](core::FrmWwod1& f, ui::test::User& u) {
    u.type(f.Text1, reply);
    u.click(f.Command1);
  });
}

// Replaces the text of a box the way a person does: select all, type over it.
void retype(ui::test::User& u, ui::TextBox& box, std::string_view text) {
  u.click(box);
  box.selectAll();
  u.type(box, text.empty() ? std::string_view("\b") : text);
}

// ---- requisites ----

TEST_F(ShellTest, RequisitesMarkupRoundsHalvesToEven) {
  const struct {
    const char* typed;
    std::int16_t stored;
  } cases[] = {{"12.5", 12}, {"13.5", 14}, {"7,9", 7}, {"abc", 20}, {"", 0}, {"99999", 20}};
  for (const auto& c : cases) {
    startedBefore();
    s.showModal<FrmRekvisit>([&](FrmRekvisit& f, ui::test::User& user) {
      retype(user, f.txtProc, c.typed);
      // Letters are refused as they are typed: the markup shown stays, nothing to save.
      if (f.Command1.enabled()) user.click(f.Command1);
      EXPECT_FALSE(f.Command1.enabled());
      user.click(f.Command2);
    });
    EXPECT_EQ(db.get<rec::Rekvisit>("\\Rekw2.dat")[0].ProcNacen, c.stored) << c.typed;
    EXPECT_EQ(core::g().FirmRekw[1].ProcNacen, c.stored) << c.typed;
  }
}

// The markup box refuses aloud what is no part of a number, and a code box takes no
// more than its field stores (each refused character beeps), so what is stored is what
// the window shows.
TEST_F(ShellTest, RequisitesBoxesRefuseAloudWhatTheyCannotStore) {
  const struct {
    const char* what;
    int box;  // Text1 index, -1 the markup box
    const char* typed;
    const char* shown;
    int beeps;
  } cases[] = {
      {"a letter in the markup", -1, "2x5", "25", 1},
      {"the markup's point and comma", -1, "12.5", "12.5", 0},
      {"ИНН past its 13 characters", 7, "123456789012345", "1234567890123", 2},
      {"КПП past its 13 characters", 16, "12345678901234", "1234567890123", 1},
      {"БИК past its 13 characters", 3, "04452522512345", "0445252251234", 1},
      {"Код по ОКПО past its 12 characters", 9, "1234567890123", "123456789012", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startedBefore();
    s.clearJournal();
    s.showModal<FrmRekvisit>([&](FrmRekvisit& f, ui::test::User& user) {
      ui::TextBox& box = c.box < 0 ? f.txtProc : f.Text1[c.box];
      retype(user, box, c.typed);
      EXPECT_EQ(box.text(), c.shown);
      EXPECT_EQ(s.journal().beeps, c.beeps);
      user.click(f.Command1);
      user.click(f.Command2);
    });
    const rec::Rekvisit r = db.get<rec::Rekvisit>("\\Rekw2.dat")[0];
    const std::map<int, std::string> stored = {{7, r.Inn}, {16, r.Kpp}, {3, r.Bik}, {9, r.Okpo}};
    if (c.box < 0) {
      EXPECT_EQ(r.ProcNacen, c.beeps ? 25 : 12);
    } else {
      EXPECT_EQ(stored.at(c.box), c.shown);
    }
  }
}

// Tab goes through the firm's fields as they stand, row by row: after the department's
// name its address, then ИНН, КПП beside it, the codes and the correspondent account,
// then the bank's row.
TEST_F(ShellTest, RequisitesTabFollowsTheRows) {
  startedBefore();
  s.showModal<FrmRekvisit>([&](FrmRekvisit& f, ui::test::User& user) {
    const auto tabFrom = [&](ui::Control& from, int strokes) {
      user.click(from);
      std::vector<std::string> seen;
      for (int i = 0; i < strokes; ++i) {
        user.key(*f.activeControl(), ui::Key::Tab);
        seen.push_back(f.activeControl()->fullName());
      }
      return seen;
    };
    retype(user, f.Text1[10], "30101810400000000225");  // no lone quote to stop at
    EXPECT_EQ(tabFrom(f.Text1[13], 10),
              (std::vector<std::string>{"Text1(14)", "Text1(7)", "Text1(16)", "Text1(8)", "Text1(9)", "Text1(10)",
                                        "Text1(3)", "Text1(4)", "Text1(2)", "Text1(5)"}));
    user.click(f.Command2);
  });
}

TEST_F(ShellTest, RequisitesCurrencyWordsGetALeadingBlankAndShowTrimmed) {
  startedBefore();
  s.showModal<FrmRekvisit>([](FrmRekvisit& f, ui::test::User& user) {
    retype(user, f.Text1[11], "грн.");
    user.click(f.Command1);
    user.click(f.Command2);
  });
  const rec::Rekvisit r = db.get<rec::Rekvisit>("\\Rekw2.dat")[0];
  EXPECT_EQ(r.WalRub, " грн.");
  EXPECT_EQ(r.WalKop, " коп.");
  s.showModal<FrmRekvisit>([](FrmRekvisit& f, ui::test::User& user) {
    EXPECT_EQ(f.Text1[11].text(), "грн.");
    user.click(f.Command2);
  });
}

TEST_F(ShellTest, RequisitesSaveKeepsAMinimumMarkupWrittenMeanwhile) {
  startedBefore();
  s.showModal<FrmRekvisit>([&](FrmRekvisit& f, ui::test::User& user) {
    // The discount window of another workstation writes record 1 while this one is open.
    auto rows = db.get<rec::Rekvisit>("\\Rekw2.dat");
    rows[0].ProcMin = 15;
    db.put<rec::Rekvisit>("\\Rekw2.dat", rows);
    retype(user, f.Text1[0], "ООО \"Ромашка\"");
    user.click(f.Command1);
    user.click(f.Command2);
  });
  const rec::Rekvisit r = db.get<rec::Rekvisit>("\\Rekw2.dat")[0];
  EXPECT_EQ(r.Naz, "ООО \"Ромашка\"");
  EXPECT_EQ(r.ProcMin, 15);
}

// Another workstation's write put between the opening of the requisites and their save:
// a field the window shows (the address, the markup), or the record gone. The save is
// refused naming the record, the other's write stays byte for byte, and the window keeps
// what the user typed. A minimum markup written meanwhile, which the window does not show,
// is kept by the save (RequisitesSaveKeepsAMinimumMarkupWrittenMeanwhile).
TEST_F(ShellTest, RequisitesChangedByAnotherWorkstationMeanwhileAreKept) {
  const struct {
    const char* what;
    std::function<void(std::vector<rec::Rekvisit>&)> act;
  } cases[] = {
      {"the address", [](std::vector<rec::Rekvisit>& rows) { rows[0].Adres = "Их адрес"; }},
      {"the markup", [](std::vector<rec::Rekvisit>& rows) { rows[0].ProcNacen = 33; }},
      {"gone", [](std::vector<rec::Rekvisit>& rows) { rows.clear(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startedBefore();
    s.showModal<FrmRekvisit>([&](FrmRekvisit& f, ui::test::User& user) {
      auto rows = db.get<rec::Rekvisit>("\\Rekw2.dat");
      c.act(rows);
      db.put<rec::Rekvisit>("\\Rekw2.dat", rows);
      const std::string theirs = fixtures::Db::readBytes(db.path("Rekw2.dat"));
      retype(user, f.Text1[0], "Наша фирма");
      int told = 0;
      s.onMsgBox(ui::test::textIs(core::changedMeanwhileText("реквизиты предприятия (запись № 1)")),
                 [&](const ui::MsgBoxRequest&) {
                   ++told;
                   return ui::MsgResult::Ok;
                 });
      user.click(f.Command1);
      EXPECT_EQ(told, 1);
      EXPECT_EQ(fixtures::Db::readBytes(db.path("Rekw2.dat")), theirs);
      EXPECT_EQ(f.Text1[0].text(), "Наша фирма");
      EXPECT_TRUE(f.Command1.enabled());
      user.click(f.Command2);
    });
  }
}

// The settings below the page are the main firm's, from either tab; the printouts of the
// additional firm read them from its own record, so on its tab they go there as well.
TEST_F(ShellTest, RequisitesSettingsGoToTheMainFirmAndOnTheSecondTabToItsOwnToo) {
  for (const int tab : {0, 1}) {
    startedBefore();
    s.showModal<FrmRekvisit>([&](FrmRekvisit& f, ui::test::User& user) {
      user.click(f.Label4[tab]);
      EXPECT_EQ(f.Text1[0].text(), "Ваша фирма " + std::to_string(tab + 1));
      retype(user, f.Text1[0], tab == 1 ? "Филиал" : "Главная");
      retype(user, f.txtProc, "33");
      retype(user, f.Text1[11], "грн.");
      user.click(f.optAvto[1]);
      user.click(f.Command1);
      user.click(f.Command2);
    });
    const auto rows = db.get<rec::Rekvisit>("\\Rekw2.dat");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Naz, tab == 1 ? "Ваша фирма 1" : "Главная");
    EXPECT_EQ(rows[0].ProcNacen, 33) << tab;
    EXPECT_EQ(rows[0].RegZakr, 1) << tab;
    EXPECT_EQ(rows[0].WalRub, " грн.") << tab;
    EXPECT_EQ(rows[1].Naz, tab == 1 ? "Филиал" : "Ваша фирма 2");
    EXPECT_EQ(rows[1].ProcNacen, tab == 1 ? 33 : 20) << tab;
    EXPECT_EQ(rows[1].RegZakr, tab == 1 ? 1 : 0) << tab;
    EXPECT_EQ(rows[1].WalRub, tab == 1 ? " грн." : "руб.") << tab;
    EXPECT_EQ(core::g().FirmRekw[1].RegZakr, 1);
    EXPECT_EQ(core::g().FirmRekw[2].ProcNacen, tab == 1 ? 33 : 20);
  }
}

// Texts left empty are stored as blanks, never as zero bytes: also in a record that the
// file did not hold before.
TEST_F(ShellTest, RequisitesStoreEmptyFieldsAsBlanks) {
  db.put<rec::Rekvisit>("\\Rekw2.dat", {defaultRekvisit(1)});
  s.showModal<FrmRekvisit>([&](FrmRekvisit& f, ui::test::User& user) {
    user.click(f.Label4[1]);
    retype(user, f.Text1[0], "Филиал");
    user.click(f.Command1);
    user.click(f.Command2);
  });
  const std::string bytes = fixtures::Db::readBytes(db.path("Rekw2.dat"));
  ASSERT_EQ(bytes.size(), 2 * rec::Rekvisit::kSize);
  const std::string second = bytes.substr(rec::Rekvisit::kSize);
  EXPECT_EQ(second.substr(102, 100), std::string(100, ' '));  // the address
  EXPECT_EQ(second.substr(646, 13), std::string(13, ' '));    // the KPP
  EXPECT_EQ(second.substr(2, 6), "\xD4\xE8\xEB\xE8\xE0\xEB");  // "Филиал"
}

TEST_F(ShellTest, RequisitesFailedSaveSaysSoAndChangesNothing) {
  startedBefore();
  const std::string before = fixtures::Db::readBytes(db.path("Rekw2.dat"));
  s.showModal<FrmRekvisit>([&](FrmRekvisit& f, ui::test::User& user) {
    retype(user, f.Text1[0], "Новое имя");
    fs::fault::failAt(1);
    s.onMsgBox(textHas("Не удалось записать"), ui::MsgResult::Ok);
    user.click(f.Command1);
    EXPECT_TRUE(f.isLoaded());
    EXPECT_TRUE(f.Command1.enabled());
    user.click(f.Command2);
  });
  EXPECT_EQ(fixtures::Db::readBytes(db.path("Rekw2.dat")), before);
  EXPECT_EQ(core::g().FirmRekw[1].Naz, "Ваша фирма 1");
}

TEST_F(ShellTest, RequisitesRefuseTextTheDataFilesCannotHold) {
  startedBefore();
  const std::string before = fixtures::Db::readBytes(db.path("Rekw2.dat"));
  s.showModal<FrmRekvisit>([&](FrmRekvisit& f, ui::test::User& user) {
    f.Text1[5].setText("Ωмега");  // pasted: a Greek letter has no place in the files
    s.onMsgBox(textHas("нельзя сохранить"), ui::MsgResult::Ok);
    user.click(f.Command1);
    EXPECT_TRUE(f.Command1.enabled());
    user.click(f.Command2);
  });
  EXPECT_EQ(fixtures::Db::readBytes(db.path("Rekw2.dat")), before);
}

TEST_F(ShellTest, RequisitesUnbalancedQuoteKeepsTheFocus) {
  startedBefore();
  s.showModal<FrmRekvisit>([&](FrmRekvisit& f, ui::test::User& user) {
    retype(user, f.Text1[10], "\"");  // the correspondent account gets one double quote
    s.onMsgBox(textHas("закрывающие двойные кавычки"), ui::MsgResult::Ok);
    user.click(f.Text1[0]);
    EXPECT_EQ(f.activeControl(), &f.Text1[10]);
    s.onMsgBox(textHas("закрывающие двойные кавычки"), ui::MsgResult::Ok);
    user.click(f.Command2);  // closing still works
  });
}

// The values the window puts in pass its own checks: a new firm's correspondent account
// is blank, and the lone double quote that earlier versions put there as its default
// shows empty. The user goes through the account with Tab and types on; nothing stops
// him, and what is typed lands in the boxes.
TEST_F(ShellTest, RequisitesDefaultsPassTheWindowsOwnQuoteCheck) {
  rec::Rekvisit earlier = defaultRekvisit(1);
  earlier.KorSchet = "\"";
  for (const rec::Rekvisit& first : {defaultRekvisit(1), earlier}) {
    SCOPED_TRACE(first.KorSchet);
    db.put<rec::Rekvisit>("\\Rekw2.dat", {first, defaultRekvisit(2)});
    s.showModal<FrmRekvisit>([&](FrmRekvisit& f, ui::test::User& user) {
      EXPECT_EQ(f.Text1[10].text(), "");
      EXPECT_FALSE(f.Command1.enabled());
      user.click(f.Text1[10]);
      user.key(f.Text1[10], ui::Key::Tab);
      ASSERT_EQ(f.activeControl(), &f.Text1[3]);
      user.type(f.Text1[3], "044525225\t");
      user.type(*f.activeControl(), "40702810900000000001");
      user.click(f.Command1);
      user.click(f.Command2);
    });
    const rec::Rekvisit r = db.get<rec::Rekvisit>("\\Rekw2.dat")[0];
    EXPECT_EQ(r.Bik, "044525225");
    EXPECT_EQ(r.RSchet, "40702810900000000001");
    EXPECT_EQ(r.KorSchet, "");
  }
}

// Going to the other firm's tab with edits not stored asks first: Yes stores them (and
// stays when they cannot be stored), No drops them, Cancel stays with them. Without
// edits, and on the tab already shown, nothing is asked.
TEST_F(ShellTest, RequisitesTabSwitchAsksWhetherToStoreTheEdits) {
  const struct {
    const char* name;
    ui::MsgResult answer;
    bool failing;  // the write fails
    bool stored;
    bool switched;
  } cases[] = {
      {"Да", ui::MsgResult::Yes, false, true, true},
      {"Нет", ui::MsgResult::No, false, false, true},
      {"Отмена", ui::MsgResult::Cancel, false, false, false},
      {"Да, запись не удалась", ui::MsgResult::Yes, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startedBefore();
    s.showModal<FrmRekvisit>([&](FrmRekvisit& f, ui::test::User& user) {
      user.click(f.Label4[1]);  // nothing typed: no question
      user.click(f.Label4[0]);
      retype(user, f.Text1[0], "Главная");
      user.click(f.Label4[0]);  // its own tab: the edits stay, no question
      EXPECT_EQ(f.Text1[0].text(), "Главная");
      s.onMsgBox(ui::test::textHas("Записать изменения?") && ui::test::titleIs("Реквизиты предприятия") &&
                     ui::test::iconIs(ui::Icon::Question),
                 c.answer);
      if (c.failing) {
        fs::fault::failAt(1);
        s.onMsgBox(textHas("Не удалось записать"), ui::MsgResult::Ok);
      }
      user.click(f.Label4[1]);
      fs::fault::reset();
      EXPECT_EQ(f.TekRekw, c.switched ? 2 : 1);
      EXPECT_EQ(f.Text1[0].text(), c.switched ? "Ваша фирма 2" : "Главная");
      EXPECT_EQ(f.Command1.enabled(), !c.switched);
      user.click(f.Command2);
    });
    EXPECT_EQ(db.get<rec::Rekvisit>("\\Rekw2.dat")[0].Naz, c.stored ? "Главная" : "Ваша фирма 1");
    EXPECT_EQ(core::g().FirmRekw[1].Naz, c.stored ? "Главная" : "Ваша фирма 1");
  }
}

// ---- warehouses ----

std::vector<rec::SprNaz> warehouses(std::initializer_list<const char*> names) {
  std::vector<rec::SprNaz> out;
  for (const char* n : names) {
    rec::SprNaz r;
    r.Kod = static_cast<std::int16_t>(out.size() + 1);
    r.Naz = n;
    out.push_back(r);
  }
  return out;
}

TEST_F(ShellTest, WarehouseSpinnerWrapsBothWays) {
  db.put<rec::SprNaz>("\\Otd.dat", warehouses({"Центральный", "Второй", "Третий"}));
  loadWarehouses();
  s.showModal<SkladNam>([](SkladNam& f, ui::test::User& user) {
    EXPECT_EQ(f.labSkl.caption(), "3");
    EXPECT_EQ(f.labscOtd.caption(), "3");
    user.spinUp(f.SpinSkl);
    EXPECT_EQ(f.labSkl.caption(), "1");
    EXPECT_EQ(f.labNazSkl.caption(), "Центральный");
    user.spinDown(f.SpinSkl);
    EXPECT_EQ(f.labSkl.caption(), "3");
    user.spinDown(f.SpinSkl);
    EXPECT_EQ(f.labNazSkl.caption(), "Второй");
    user.click(f.Command3D1);
  });
}

TEST_F(ShellTest, NewWarehouseNeverOverwritesOneAddedElsewhere) {
  db.put<rec::SprNaz>("\\Otd.dat", warehouses({"Центральный", "Второй"}));
  loadWarehouses();
  // Another workstation adds warehouse 3 after this one read the file.
  db.put<rec::SprNaz>("\\Otd.dat", warehouses({"Центральный", "Второй", "Склад Б"}));
  answer(s, "Новый");
  s.showModal<SkladNam>([](SkladNam& f, ui::test::User& user) {
    user.click(f.Command3D2);
    EXPECT_EQ(f.labSkl.caption(), "4");
    EXPECT_EQ(f.labscOtd.caption(), "4");
    EXPECT_EQ(f.labNazSkl.caption(), "Новый");
    user.click(f.Command3D1);
  });
  const auto rows = db.get<rec::SprNaz>("\\Otd.dat");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2].Naz, "Склад Б");
  EXPECT_EQ(rows[3].Kod, 4);
  EXPECT_EQ(rows[3].Naz, "Новый");
  EXPECT_EQ(core::g().KolSklad, 4);
  EXPECT_EQ(core::g().Sklady[3].Naz, "Склад Б");
}

TEST_F(ShellTest, WarehouseRenameAndAFailedAddLeaveMemoryAsTheFile) {
  db.put<rec::SprNaz>("\\Otd.dat", warehouses({"Центральный"}));
  loadWarehouses();
  s.onModal<core::FrmWwod1>([](core::FrmWwod1& f, ui::test::User& user) {
    EXPECT_EQ(f.Text1.text(), "Центральный");
    f.Text1.selectAll();
    user.type(f.Text1, "Главный");
    user.click(f.Command1);
  });
  answer(s, "Не будет");
  s.showModal<SkladNam>([&](SkladNam& f, ui::test::User& user) {
    user.click(f.Command3D3);
    EXPECT_EQ(f.labNazSkl.caption(), "Главный");
    fs::fault::failAt(1);
    s.onMsgBox(textHas("Не удалось записать"), ui::MsgResult::Ok);
    user.click(f.Command3D2);
    EXPECT_EQ(f.labscOtd.caption(), "1");
    user.click(f.Command3D1);
  });
  const auto rows = db.get<rec::SprNaz>("\\Otd.dat");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Naz, "Главный");
  EXPECT_EQ(core::g().KolSklad, 1);
  EXPECT_EQ(core::g().Sklady[1].Naz, "Главный");
}

// Two workstations add a warehouse at the same moment: the other holds the lock with
// warehouse 3 taken. This one's waits for the lock and goes after it; both are kept.
TEST_F(ShellTest, AWarehouseAddedWhileAnotherWorkstationAddsOneGoesAfterIt) {
  db.put<rec::SprNaz>("\\Otd.dat", warehouses({"Центральный", "Второй"}));
  loadWarehouses();
  answer(s, "Новый");
  s.showModal<SkladNam>([&](SkladNam& f, ui::test::User& user) {
    {
      fixtures::OtherWorkstation other(
          db, s, [&] { db.put<rec::SprNaz>("\\Otd.dat", warehouses({"Центральный", "Второй", "Склад Б"})); });
      user.click(f.Command3D2);
    }
    EXPECT_EQ(f.labSkl.caption(), "4");
    EXPECT_EQ(f.labscOtd.caption(), "4");
    EXPECT_EQ(f.labNazSkl.caption(), "Новый");
    user.click(f.Command3D1);
  });
  const auto rows = db.get<rec::SprNaz>("\\Otd.dat");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2].Naz, "Склад Б");
  EXPECT_EQ(rows[3].Kod, 4);
  EXPECT_EQ(rows[3].Naz, "Новый");
  EXPECT_EQ(core::g().Sklady[3].Naz, "Склад Б");
}

// An empty warehouse file gets its first warehouse under the posting lock: another
// workstation holding it with its own warehouses ready writes them first, and this one,
// once it has the lock, finds the file no longer empty and writes nothing over them.
TEST_F(ShellTest, TheFirstWarehouseWaitsForTheLockAndKeepsWhatAnotherWrote) {
  fixtures::Db::writeBytes(db.path("Otd.dat"), "");
  {
    fixtures::OtherWorkstation other(db, s, [&] { db.put<rec::SprNaz>("\\Otd.dat", warehouses({"Главный", "Второй"})); });
    loadWarehouses();
  }
  const auto rows = db.get<rec::SprNaz>("\\Otd.dat");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Naz, "Главный");
  EXPECT_EQ(rows[1].Naz, "Второй");
  EXPECT_EQ(core::g().KolSklad, 2);
  EXPECT_EQ(core::g().Sklady[1].Naz, "Главный");
}

// Another workstation renames the warehouse, or cuts it from the file, while this one
// shows it: the rename is refused naming the warehouse as shown, the other's file stays
// byte for byte, and the window shows the warehouses as they are now.
TEST_F(ShellTest, AWarehouseChangedByAnotherWorkstationIsNotRenamedOver) {
  const struct {
    const char* what;
    std::vector<rec::SprNaz> theirs;
    std::string shownAfter;
  } cases[] = {
      {"renamed", warehouses({"Центральный", "Их склад"}), "Их склад"},
      {"gone", warehouses({"Центральный"}), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    db.put<rec::SprNaz>("\\Otd.dat", warehouses({"Центральный", "Второй"}));
    loadWarehouses();
    answer(s, "Наш склад");
    s.showModal<SkladNam>([&](SkladNam& f, ui::test::User& user) {
      EXPECT_EQ(f.labNazSkl.caption(), "Второй");
      db.put<rec::SprNaz>("\\Otd.dat", c.theirs);
      const std::string theirs = fixtures::Db::readBytes(db.path("Otd.dat"));
      int told = 0;
      s.onMsgBox(ui::test::textIs(core::changedMeanwhileText("склад 2 «Второй»")), [&](const ui::MsgBoxRequest&) {
        ++told;
        return ui::MsgResult::Ok;
      });
      user.click(f.Command3D3);
      EXPECT_EQ(told, 1);
      EXPECT_EQ(fixtures::Db::readBytes(db.path("Otd.dat")), theirs);
      EXPECT_EQ(f.labNazSkl.caption(), c.shownAfter);
      user.click(f.Command3D1);
    });
  }
}

// A warehouse is renamed under the posting lock: while another workstation holds it and
// the user gives up waiting, nothing is written and the name shown stays.
TEST_F(ShellTest, AWarehouseIsNotRenamedWhileTheLockIsRefused) {
  db.put<rec::SprNaz>("\\Otd.dat", warehouses({"Центральный"}));
  loadWarehouses();
  const std::string before = fixtures::Db::readBytes(db.path("Otd.dat"));
  answer(s, "Главный");
  fs::ExclusiveLock other;
  ASSERT_EQ(other.tryLock(db.path("basa.out")), 0);
  s.onMsgBox(textHas("База данных занята"), ui::MsgResult::Cancel);
  s.showModal<SkladNam>([&](SkladNam& f, ui::test::User& user) {
    user.click(f.Command3D3);
    EXPECT_EQ(f.labNazSkl.caption(), "Центральный");
    user.click(f.Command3D1);
  });
  EXPECT_EQ(fixtures::Db::readBytes(db.path("Otd.dat")), before);
  EXPECT_EQ(core::g().Sklady[1].Naz, "Центральный");
}

// A file that holds the most warehouses a 16-bit number can name takes no more: the
// user is told in Russian, the reason names the file, and nothing is written.
TEST_F(ShellTest, AFullWarehouseFileRefusesANewOneNamingTheFile) {
  std::vector<rec::SprNaz> all(32767);
  for (std::size_t i = 0; i < all.size(); ++i) all[i].Kod = static_cast<std::int16_t>(i + 1);
  db.put<rec::SprNaz>("\\Otd.dat", all);
  loadWarehouses();
  const std::string before = fixtures::Db::readBytes(db.path("Otd.dat"));
  const StoreResult out = addWarehouse("Лишний");
  EXPECT_EQ(out.kind, core::PostingOutcome::Kind::Failed);
  EXPECT_EQ(out.words, "Переполнение");
  EXPECT_EQ(out.reason, "Переполнение: " + fs::resolve(db.path("Otd.dat")));
  answer(s, "Лишний");
  s.showModal<SkladNam>([&](SkladNam& f, ui::test::User& user) {
    s.onMsgBox(ui::test::textIs("Не удалось записать новый склад.\rПереполнение\rИзменения не сохранены."),
               ui::MsgResult::Ok);
    user.click(f.Command3D2);
    EXPECT_EQ(f.labscOtd.caption(), "32767");
    user.click(f.Command3D1);
  });
  EXPECT_EQ(fixtures::Db::readBytes(db.path("Otd.dat")), before);
  EXPECT_EQ(core::g().KolSklad, 32767);
}

// An empty name is a name of blanks: stored as blanks, never as zero bytes.
TEST_F(ShellTest, WarehouseWithAnEmptyNameIsStoredAsBlanks) {
  db.put<rec::SprNaz>("\\Otd.dat", warehouses({"Центральный"}));
  loadWarehouses();
  s.onModal<core::FrmWwod1>([](core::FrmWwod1& f, ui::test::User& user) { user.click(f.Command1); });
  s.showModal<SkladNam>([](SkladNam& f, ui::test::User& user) {
    user.click(f.Command3D2);
    EXPECT_EQ(f.labSkl.caption(), "2");
    EXPECT_EQ(f.labNazSkl.caption(), "");
    user.click(f.Command3D1);
  });
  const std::string bytes = fixtures::Db::readBytes(db.path("Otd.dat"));
  ASSERT_EQ(bytes.size(), 64u);
  EXPECT_EQ(bytes.substr(32), std::string("\x02\x00", 2) + std::string(30, ' '));
}

// ---- rates ----

TEST_F(ShellTest, SameRateAddsNoRowAndANewOneCarriesTheWorkingDate) {
  db.put<rec::Kurs>("\\Curs.dat", {kurs(today - 3, 30)});
  core::g().WorkDate = today - 1;  // an unclosed earlier day
  s.onModal<core::FrmWwod1>([](core::FrmWwod1& f, ui::test::User& user) {
    EXPECT_EQ(f.Text1.text(), "30");
    user.click(f.Command1);
  });
  answer(s, "-2");
  answer(s, "31,25");
  s.showModal<FrmVievCurs>([](FrmVievCurs& f, ui::test::User& user) {
    user.click(f.Command3D1);
    EXPECT_EQ(f.List1.listCount(), 1);
    user.click(f.Command3D1);
    EXPECT_EQ(f.List1.listCount(), 2);
    EXPECT_EQ(f.List1.listIndex(), 1);
    EXPECT_EQ(f.List1.list(1), "14.01.2024    31,25");
    user.click(f.Command3D2);
  });
  const auto rows = db.get<rec::Kurs>("\\Curs.dat");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].Data, today - 1);
  EXPECT_EQ(rows[1].Kurs, fixtures::money(31.25));
  EXPECT_EQ(core::g().TekKurs.Kurs, fixtures::money(31.25));
  EXPECT_EQ(s.journal().beeps, 1);
}

// What the rate box refuses it refuses aloud: a letter beeps as it is typed, and so does
// a second separator the number filter takes out; the rest is kept.
TEST_F(ShellTest, TheRateBoxRefusesLettersAloud) {
  const struct {
    const char* typed;
    int beeps;
    const char* stored;
  } cases[] = {
      {"3a1,b5", 2, "31,5"},
      {"31,5,", 1, "31,5"},
      {"31", 0, "31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    db.put<rec::Kurs>("\\Curs.dat", {kurs(today, 30)});
    core::g().TekKurs = {};
    s.clearJournal();
    answer(s, c.typed);
    s.showModal<FrmVievCurs>([&](FrmVievCurs& f, ui::test::User& user) {
      user.click(f.Command3D1);
      user.click(f.Command3D2);
    });
    const auto rows = db.get<rec::Kurs>("\\Curs.dat");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Kurs, rec::tryCyFromText(c.stored));
    EXPECT_EQ(s.journal().beeps, c.beeps);
  }
}

// The rate window stores only a rate every reader can reckon with (the rate record's
// declaration): one typed at the top of the money range, of zero or below zero is refused
// aloud as it is typed and asked again, and nothing is written; the next rate typed is
// stored after the others.
TEST_F(ShellTest, TheRateWindowRefusesARateNoReaderCanReckonWith) {
  db.put<rec::Kurs>("\\Curs.dat", {kurs(today - 3, 30)});
  core::g().TekKurs = {};
  const char* const refused[] = {"922337203685477,5807", "0", "-2"};
  for (const char* typed : refused) answer(s, typed);
  answer(s, "31");
  s.showModal<FrmVievCurs>([](FrmVievCurs& f, ui::test::User& user) {
    user.click(f.Command3D1);
    EXPECT_EQ(f.List1.listCount(), 2);
    EXPECT_EQ(f.List1.list(1), "15.01.2024    31");
    user.click(f.Command3D2);
  });
  const auto rows = db.get<rec::Kurs>("\\Curs.dat");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].Kurs, fixtures::money(31));
  EXPECT_EQ(core::g().TekKurs.Kurs, fixtures::money(31));
  EXPECT_EQ(s.journal().beeps, 3);
  EXPECT_TRUE(s.journal().messages.empty());
}

TEST_F(ShellTest, RemovingAMiddleRateKeepsTheOrderAndIgnoresAStaleCopy) {
  db.put<rec::Kurs>("\\Curs.dat", {kurs(today - 3, 30), kurs(today - 2, 31), kurs(today - 1, 32), kurs(today, 33)});
  // What an interrupted removal may have left behind.
  db.put<rec::Kurs>("\\Curs.tmp", {kurs(today - 9, 99), kurs(today - 8, 98)});
  s.showModal<FrmVievCurs>([&](FrmVievCurs& f, ui::test::User& user) {
    user.select(f.List1, 3);
    user.dblClick(f.List1);  // the current rate: nothing happens
    user.select(f.List1, 1);
    s.onMsgBox(textHas("Удалить строку из списка?"), ui::MsgResult::No);
    user.dblClick(f.List1);
    EXPECT_EQ(f.List1.listCount(), 4);
    s.onMsgBox(textHas("Удалить строку из списка?"), ui::MsgResult::Yes);
    user.dblClick(f.List1);
    ASSERT_EQ(f.List1.listCount(), 3);
    EXPECT_EQ(f.List1.list(0), "12.01.2024    30");
    EXPECT_EQ(f.List1.list(1), "14.01.2024    32");
    EXPECT_EQ(f.List1.list(2), "15.01.2024    33");
    user.click(f.Command3D2);
  });
  const auto rows = db.get<rec::Kurs>("\\Curs.dat");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Kurs, fixtures::money(30));
  EXPECT_EQ(rows[1].Kurs, fixtures::money(32));
  EXPECT_EQ(rows[2].Kurs, fixtures::money(33));
  EXPECT_EQ(core::g().TekKurs.Kurs, fixtures::money(33));
}

// The rate window lists a damaged rate (below zero, at an end of the money range) by its
// date alone, naming each in a box over the window: it takes the last sound rate for the
// current one, and a double click removes a damaged row as any other, keeping the rest
// byte for byte. The current rate's row is never removed; a damaged one after it is.
TEST_F(ShellTest, TheRateWindowListsADamagedRateWithoutItsFigureAndRemovesIt) {
  rec::Kurs minus5 = kurs(today - 2, 31), bottom = kurs(today, 33);
  minus5.Kurs = rec::Cy::fromTicks(-50000);
  bottom.Kurs = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min());
  db.put<rec::Kurs>("\\Curs.dat", {kurs(today - 3, 30), minus5, kurs(today - 1, 32), bottom});
  const std::string bytes = fixtures::Db::readBytes(db.path("Curs.dat"));
  const std::size_t size = rec::Kurs::kSize;
  std::vector<std::string> told;
  s.onMsgBox(textHas("Не удается вычислить числа записей файла " + db.path("Curs.dat")), [&](const ui::MsgBoxRequest& r) {
    told.push_back(r.text);
    return ui::MsgResult::Ok;
  });
  s.showModal<FrmVievCurs>([&](FrmVievCurs& f, ui::test::User& user) {
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("запись № 2, запись № 4"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("Они показаны в списке без курса: их можно удалить из списка двойным щелчком."),
              std::string::npos)
        << told[0];
    ASSERT_EQ(f.List1.listCount(), 4);
    EXPECT_EQ(f.List1.list(0), "12.01.2024    30");
    EXPECT_EQ(f.List1.list(1), "13.01.2024    курс поврежден");
    EXPECT_EQ(f.List1.list(2), "14.01.2024    32");
    EXPECT_EQ(f.List1.list(3), "15.01.2024    курс поврежден");
    EXPECT_EQ(f.List1.listIndex(), 2);
    EXPECT_EQ(core::g().TekKurs.Kurs, fixtures::money(32));
    // The current rate stays.
    user.select(f.List1, 2);
    user.dblClick(f.List1);
    EXPECT_EQ(f.List1.listCount(), 4);
    s.onMsgBox(textHas("Удалить строку из списка?"), ui::MsgResult::Yes);
    user.select(f.List1, 1);
    user.dblClick(f.List1);
    ASSERT_EQ(f.List1.listCount(), 3);
    EXPECT_EQ(fixtures::Db::readBytes(db.path("Curs.dat")), bytes.substr(0, size) + bytes.substr(2 * size));
    // The damaged rate after the current one.
    s.onMsgBox(textHas("Удалить строку из списка?"), ui::MsgResult::Yes);
    user.select(f.List1, 2);
    user.dblClick(f.List1);
    ASSERT_EQ(f.List1.listCount(), 2);
    EXPECT_EQ(f.List1.list(0), "12.01.2024    30");
    EXPECT_EQ(f.List1.list(1), "14.01.2024    32");
    user.click(f.Command3D2);
  });
  EXPECT_EQ(told.size(), 1u);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("Curs.dat")), bytes.substr(0, size) + bytes.substr(2 * size, size));
  EXPECT_EQ(core::g().TekKurs.Kurs, fixtures::money(32));
}

// A row of rate 0 in the rates is damaged (no rate is set at 0): removing another row
// keeps it as stored, listed by its date and named once at the opening, until it is
// itself removed. Nothing the user did not remove goes.
TEST_F(ShellTest, RemovingARateKeepsARowOfRateZeroListedAsDamaged) {
  db.put<rec::Kurs>("\\Curs.dat", {kurs(today - 3, 30), kurs(today - 2, 0), kurs(today - 1, 32), kurs(today, 33)});
  const std::string bytes = fixtures::Db::readBytes(db.path("Curs.dat"));
  const std::size_t size = rec::Kurs::kSize;
  std::vector<std::string> told;
  const std::string named = "Не удается вычислить числа записи файла " + db.path("Curs.dat");
  s.onMsgBox(textHas(named), [&](const ui::MsgBoxRequest& r) {
    told.push_back(r.text);
    return ui::MsgResult::Ok;
  });
  s.showModal<FrmVievCurs>([&](FrmVievCurs& f, ui::test::User& user) {
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("запись № 2"), std::string::npos) << told[0];
    ASSERT_EQ(f.List1.listCount(), 4);
    EXPECT_EQ(f.List1.list(1), "13.01.2024    курс поврежден");
    // Another row removed: the row of rate 0 stays, byte for byte.
    s.onMsgBox(textHas("Удалить строку из списка?"), ui::MsgResult::Yes);
    user.select(f.List1, 0);
    user.dblClick(f.List1);
    ASSERT_EQ(f.List1.listCount(), 3);
    EXPECT_EQ(f.List1.list(0), "13.01.2024    курс поврежден");
    EXPECT_EQ(f.List1.list(1), "14.01.2024    32");
    EXPECT_EQ(f.List1.list(2), "15.01.2024    33");
    EXPECT_EQ(fixtures::Db::readBytes(db.path("Curs.dat")), bytes.substr(size));
    // The row of rate 0 removed in its turn.
    s.onMsgBox(textHas("Удалить строку из списка?"), ui::MsgResult::Yes);
    user.select(f.List1, 0);
    user.dblClick(f.List1);
    ASSERT_EQ(f.List1.listCount(), 2);
    EXPECT_EQ(fixtures::Db::readBytes(db.path("Curs.dat")), bytes.substr(2 * size));
    user.click(f.Command3D2);
  });
  EXPECT_EQ(told.size(), 1u);
  EXPECT_EQ(core::g().TekKurs.Kurs, fixtures::money(33));
}

// Every box of the rate window stands over it: the warning of a damaged rate and the
// question of the first rate come while the window is shown, at the top of the windows
// the user works in (a box shown before would stand over no window, at the screen's
// corner).
TEST_F(ShellTest, TheRateWindowsBoxesStandOverIt) {
  rec::Kurs minus5 = kurs(today - 2, 31);
  minus5.Kurs = rec::Cy::fromTicks(-50000);
  // The rate window shown at the top of the modal windows (under the box's own, for the
  // input dialog): what a box is placed over.
  const auto overTheWindow = [](const ui::Form* box = nullptr) {
    std::vector<ui::Form*> modal = ui::app().modalStack();
    if (box && !modal.empty() && modal.back() == box) modal.pop_back();
    return ui::isLoaded<FrmVievCurs>() && !modal.empty() && modal.back() == &ui::form<FrmVievCurs>() &&
           ui::form<FrmVievCurs>().isShown();
  };
  const struct {
    const char* what;
    std::vector<rec::Kurs> rates;
  } cases[] = {
      {"a damaged rate named, a sound one current", {kurs(today - 3, 30), minus5}},
      {"a damaged rate named, none current: the first rate asked", {minus5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    db.put<rec::Kurs>("\\Curs.dat", c.rates);
    core::g().TekKurs = {};
    s.clearJournal();
    int boxes = 0, over = 0;
    s.onMsgBox(textHas("Не удается вычислить числа записи файла " + db.path("Curs.dat")),
               [&](const ui::MsgBoxRequest&) {
                 ++boxes;
                 over += overTheWindow() ? 1 : 0;
                 return ui::MsgResult::Ok;
               });
    const bool asked = c.rates.size() == 1;
    if (asked) {
      s.onModal<core::FrmWwod1>([&](core::FrmWwod1& f, ui::test::User& user) {
        ++boxes;
        over += overTheWindow(&f) ? 1 : 0;
        user.type(f.Text1, "31");
        user.click(f.Command1);
      });
      ui::form<FrmVievCurs>().showModal();
    } else {
      s.showModal<FrmVievCurs>([&](FrmVievCurs& f, ui::test::User& user) { user.click(f.Command3D2); });
    }
    EXPECT_FALSE(ui::isLoaded<FrmVievCurs>());
    EXPECT_EQ(boxes, asked ? 2 : 1);
    EXPECT_EQ(over, boxes);
    EXPECT_EQ(core::g().TekKurs.Kurs, fixtures::money(asked ? 31 : 30));
  }
}

// A rate with which the price in conventional units of a sound batch in stock could not
// be reckoned is refused before anything is written, the batch named in a box over the
// window; the rate is asked again. A batch damaged already is no reason to refuse.
TEST_F(ShellTest, TheRateWindowRefusesARateASoundBatchCannotBeReckonedAt) {
  db.put<rec::Kurs>("\\Curs.dat", {kurs(today - 3, 30)});
  const auto batch = [](std::int16_t kod, float wal, double ostatok) {
    rec::Partija p;
    p.Kod = kod;
    p.Tow = 1;
    p.Ostatok = fixtures::money(ostatok);
    p.ZenOtp = fixtures::money(300);
    p.ZenPrix = fixtures::money(200);
    p.ZenOtpWal = wal;
    return p;
  };
  // Batch 1 damaged (a negative remainder), batch 2 at 1 unit, batch 3 at 10 units.
  db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 1000, -5), batch(2, 1, 4), batch(3, 10, 4)});
  const std::string stock = fixtures::Db::readBytes(db.path("Sklad4.dat"));
  std::vector<std::string> told;
  s.onMsgBox(textHas("не установлен"), [&](const ui::MsgBoxRequest& r) {
    told.push_back(r.text);
    EXPECT_TRUE(ui::app().modalStack().back() == &ui::form<FrmVievCurs>() && ui::form<FrmVievCurs>().isShown());
    return ui::MsgResult::Ok;
  });
  // At the top of what a batch of 1 unit can be reckoned at, then at what all can.
  answer(s, "922337203685476,58");
  answer(s, "92233720368547");
  s.showModal<FrmVievCurs>([](FrmVievCurs& f, ui::test::User& user) {
    user.click(f.Command3D1);
    EXPECT_EQ(f.List1.listCount(), 2);
    user.click(f.Command3D2);
  });
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "Курс 922 337 203 685 476,58 не установлен: с ним цена в у.е. (партия 3 файла " +
                         db.path("Sklad4.dat") + ") вышла бы за допустимые пределы. Введите другой курс.");
  const auto rows = db.get<rec::Kurs>("\\Curs.dat");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].Kurs, rec::tryCyFromText("92233720368547"));
  EXPECT_EQ(core::g().TekKurs.Kurs, rec::tryCyFromText("92233720368547"));
  EXPECT_EQ(fixtures::Db::readBytes(db.path("Sklad4.dat")), stock);
}

// A row that changed since the window listed it is not removed: the window lists the file
// again, naming a rate that came damaged (listed by its date alone), and writes nothing.
TEST_F(ShellTest, ARateDamagedSinceTheListIsNotRemovedButNamed) {
  db.put<rec::Kurs>("\\Curs.dat", {kurs(today - 3, 30), kurs(today - 2, 31), kurs(today - 1, 32)});
  std::vector<std::string> told;
  s.showModal<FrmVievCurs>([&](FrmVievCurs& f, ui::test::User& user) {
    ASSERT_EQ(f.List1.listCount(), 3);
    rec::Kurs minus5 = kurs(today - 3, 30);
    minus5.Kurs = rec::Cy::fromTicks(-50000);
    db.put<rec::Kurs>("\\Curs.dat", {minus5, kurs(today - 2, 31), kurs(today - 1, 32)});
    s.onMsgBox(textHas("Удалить строку из списка?"), ui::MsgResult::Yes);
    s.onMsgBox(ui::test::textIs(core::changedMeanwhileText("курс у.е. от 12.01.2024")), ui::MsgResult::Ok);
    s.onMsgBox(textHas("Не удается вычислить числа записи файла " + db.path("Curs.dat") + ": запись № 1"),
               [&](const ui::MsgBoxRequest& r) {
                 told.push_back(r.text);
                 return ui::MsgResult::Ok;
               });
    user.select(f.List1, 0);
    user.dblClick(f.List1);
    ASSERT_EQ(f.List1.listCount(), 3);
    EXPECT_EQ(f.List1.list(0), "12.01.2024    курс поврежден");
    EXPECT_EQ(f.List1.list(1), "13.01.2024    31");
    user.click(f.Command3D2);
  });
  EXPECT_EQ(told.size(), 1u);
  const auto rows = db.get<rec::Kurs>("\\Curs.dat");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Kurs.ticks, -50000);
}

// Another workstation adds a rate while this one stores a new rate or removes an old
// row: this one waits for the other's hold to end and then reads the file afresh, so the
// other's rate is kept.
TEST_F(ShellTest, ARateAnotherWorkstationHasJustAddedIsKept) {
  struct Case {
    const char* what;
    bool remove;
    std::vector<double> after;
  };
  const std::vector<Case> cases = {
      {"a new rate", false, {30, 31, 32, 40}},
      {"an old row removed", true, {31, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.put<rec::Kurs>("\\Curs.dat", {kurs(today - 2, 30), kurs(today - 1, 31)});
    core::g().TekKurs = {};
    if (!c.remove) answer(s, "40");
    s.showModal<FrmVievCurs>([&](FrmVievCurs& f, ui::test::User& user) {
      if (c.remove) {
        user.select(f.List1, 0);
        s.onMsgBox(textHas("Удалить строку из списка?"), ui::MsgResult::Yes);
      }
      {
        fixtures::OtherWorkstation other(db, s, [&] {
          db.put<rec::Kurs>("\\Curs.dat", {kurs(today - 2, 30), kurs(today - 1, 31), kurs(today, 32)});
        });
        if (c.remove)
          user.dblClick(f.List1);
        else
          user.click(f.Command3D1);
      }
      user.click(f.Command3D2);
    });
    std::vector<double> rates;
    for (const rec::Kurs& k : db.get<rec::Kurs>("\\Curs.dat")) rates.push_back(k.Kurs.toDouble());
    EXPECT_EQ(rates, c.after);
    // The store waited for the other workstation's hold to end.
    const auto& told = s.journal().messages;
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const auto& m) {
      return m.text.find("База данных занята") != std::string::npos;
    }));
    s.clearJournal();
  }
}

TEST_F(ShellTest, FailedRateWriteKeepsTheOldRate) {
  db.put<rec::Kurs>("\\Curs.dat", {kurs(today, 30)});
  answer(s, "40");
  s.showModal<FrmVievCurs>([&](FrmVievCurs& f, ui::test::User& user) {
    fs::fault::failAt(1);
    s.onMsgBox(textHas("Не удалось записать"), ui::MsgResult::Ok);
    user.click(f.Command3D1);
    EXPECT_EQ(f.List1.listCount(), 1);
    user.click(f.Command3D2);
  });
  EXPECT_EQ(db.get<rec::Kurs>("\\Curs.dat").size(), 1u);
  EXPECT_EQ(core::g().TekKurs.Kurs, fixtures::money(30));
}

}  // namespace
}  // namespace shell::test

namespace shell::test {
namespace {

// A rate file that is there and cannot be read (a folder in its place) is told by name;
// the current rate stays and nothing is asked.
TEST_F(ShellTest, AnUnreadableRateFileIsToldByName) {
  fixtures::Db::remove(db.path("Curs.dat"));
  fixtures::Db::makeDir(db.path("Curs.dat"));
  core::g().TekKurs.Kurs = fixtures::money(30);
  s.onMsgBox(textHas("Не удается прочитать файл " + db.path("Curs.dat")) && ui::test::titleIs("Внимание!"),
             ui::MsgResult::Ok);
  s.showModal<FrmVievCurs>([&](FrmVievCurs& f, ui::test::User& user) {
    EXPECT_EQ(s.journal().messages.size(), 1u);
    EXPECT_EQ(f.List1.listCount(), 0);
    user.click(f.Command3D2);
  });
  EXPECT_EQ(core::g().TekKurs.Kurs, fixtures::money(30));
}

// The warehouse names are read without creating their file; a missing file gets
// warehouse 1 "Центральный" written, and one that cannot be read throws, named, with
// nothing written into its place and memory as it was.
TEST_F(ShellTest, WarehouseNamesAreReadByTheWholeFileRead) {
  fixtures::Db::remove(db.path("Otd.dat"));
  loadWarehouses();
  const auto rows = db.get<rec::SprNaz>("\\Otd.dat");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Naz, "Центральный");
  EXPECT_EQ(core::g().KolSklad, 1);

  db.put<rec::SprNaz>("\\Otd.dat", warehouses({"Центральный", "Второй"}));
  loadWarehouses();
  fixtures::Db::remove(db.path("Otd.dat"));
  fixtures::Db::makeDir(db.path("Otd.dat"));
  try {
    loadWarehouses();
    ADD_FAILURE() << "an unreadable file read as empty";
  } catch (const fs::Unreadable& e) {
    EXPECT_EQ(e.path(), db.path("Otd.dat"));
  }
  EXPECT_TRUE(fs::isDirectory(db.path("Otd.dat")));
  EXPECT_EQ(core::g().KolSklad, 2);
}

}  // namespace
}  // namespace shell::test

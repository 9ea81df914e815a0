// The main window: the load of a new and of an existing database, rights, the alarm
// and the exit.
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <cmath>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "core/connect.h"
#include "core/forms/baza_connect.h"
#include "core/forms/wwod.h"
#include "core/oper_windows.h"
#include "core/period.h"
#include "core/records/receipt06.h"
#include "core/reserve.h"
#include "goods/sprtow.h"
#include "operations/xoz_oper.h"
#include "platform/base/text.h"
#include "platform/fs/text_file.h"
#include "platform/fs/write_observer.h"
#include "core/lock.h"
#include "platform/ui/input.h"
#include "shell/curs.h"
#include "shell/icons.h"
#include "shell/mdi_form1.h"
#include "tests/shell/shell_fixture.h"

namespace shell::test {
namespace {

using namespace std::chrono_literals;
using ui::test::textHas;
using ui::test::textIs;
using ui::test::titleIs;

void answer(ui::test::Harness& s, std::string reply) {
  s.onModal<core::FrmWwod1>([reply](core::FrmWwod1& f, ui::test::User& u) {
    u.type(f.Text1, reply);
    u.click(f.Command1);
  });
}
void cancel(ui::test::Harness& s) {
  s.onModal<core::FrmWwod1>([](core::FrmWwod1& f, ui::test::User& u) { u.click(f.Command2); });
}

TEST_F(ShellTest, NewDatabaseGetsDefaultsRequisitesFirstAndAFirstRate) {
  bool requisitesShown = false;
  s.onModal<FrmRekvisit>([&](FrmRekvisit& f, ui::test::User& user) {
    requisitesShown = true;
    EXPECT_EQ(f.Text1[0].text(), "Ваша фирма 1");
    // Before the period opening: the database holds no working date yet.
    EXPECT_FALSE(fixtures::Db::exists(db.path("BazaDat.ini")));
    user.click(f.Command2);
  });
  cancel(s);       // the first rate cannot be refused
  answer(s, "0");  // nor be zero
  answer(s, "30,5");

  testing::internal::CaptureStderr();
  MDIForm1& w = ui::form<MDIForm1>();  // its load reads the rate
  w.show();
  // No rate yet is how a database starts: no step is logged as skipped for it.
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("no current rate"), std::string::npos) << log;
  EXPECT_EQ(log.find("step skipped"), std::string::npos) << log;

  EXPECT_TRUE(requisitesShown);
  const auto firms = db.get<rec::Rekvisit>("\\Rekw2.dat");
  ASSERT_EQ(firms.size(), 2u);
  for (int n = 1; n <= 2; ++n) {
    const rec::Rekvisit& r = firms[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(r.Naz, "Ваша фирма " + std::to_string(n));
    EXPECT_EQ(r.Adres, "Ваш адрес");
    EXPECT_EQ(r.NazPodr, "Магазин " + std::to_string(n));
    EXPECT_EQ(r.ProcNacen, 20);
    EXPECT_EQ(r.WalRub, "руб.");
    EXPECT_EQ(r.KorSchet, "");  // blanks: a default that passes the window's quote check
    EXPECT_EQ(r.RegZakr, 0);
  }
  const auto otd = db.get<rec::SprNaz>("\\Otd.dat");
  ASSERT_EQ(otd.size(), 1u);
  EXPECT_EQ(otd[0].Kod, 1);
  EXPECT_EQ(otd[0].Naz, "Центральный");
  const auto rates = db.get<rec::Kurs>("\\Curs.dat");
  ASSERT_EQ(rates.size(), 1u);
  EXPECT_EQ(rates[0].Data, today);
  EXPECT_EQ(rates[0].Kurs, fixtures::money(30.5));
  EXPECT_EQ(w.panKurs.caption(), "30,5");
  EXPECT_EQ(w.caption(), "ТРЕМО \"ВАНТОРЕЛ\": Ваша фирма 1 - " + base::lcase(db.baza()));
  EXPECT_EQ(w.panData.caption(), "15-01-2024");
  EXPECT_NE(w.panData.foreColor(), ui::rgb(255, 0, 0));
}

TEST_F(ShellTest, OnlyTheMissingFirmGetsDefaults) {
  rec::Rekvisit mine = defaultRekvisit(1);
  mine.Naz = "ООО Ромашка";
  mine.ProcMin = 7;
  db.put<rec::Rekvisit>("\\Rekw2.dat", {mine});
  const std::string before = fixtures::Db::readBytes(db.path("Rekw2.dat"));
  db.put<rec::Kurs>("\\Curs.dat", {kurs(today, 30)});
  s.onModal<FrmRekvisit>([](FrmRekvisit& f, ui::test::User& user) { user.click(f.Command2); });

  ui::form<MDIForm1>().show();

  const std::string after = fixtures::Db::readBytes(db.path("Rekw2.dat"));
  ASSERT_EQ(after.size(), 2 * rec::Rekvisit::kSize);
  EXPECT_EQ(after.substr(0, rec::Rekvisit::kSize), before);
  EXPECT_EQ(db.get<rec::Rekvisit>("\\Rekw2.dat")[1].Naz, "Ваша фирма 2");
  EXPECT_EQ(core::g().FirmRekw[1].Naz, "ООО Ромашка");
}

// Defaults go only to a firm whose record was never written: none of its bytes is in the
// file, or all of them are zero. A damaged record (its name beginning with a zero byte,
// or only partly there) is used as it reads and never written over.
TEST_F(ShellTest, OnlyARecordNeverWrittenGetsDefaults) {
  db.put<rec::Kurs>("\\Curs.dat", {kurs(today, 30)});
  const std::string one(reinterpret_cast<const char*>(defaultRekvisit(1).raw.data()), rec::Rekvisit::kSize);
  const std::string two(reinterpret_cast<const char*>(defaultRekvisit(2).raw.data()), rec::Rekvisit::kSize);
  std::string damagedName = one;
  damagedName[2] = '\0';
  struct Case {
    const char* name;
    std::string file;
    bool defaults;  // the requisites window opens, record 2 gets the defaults
  };
  const Case cases[] = {
      {"a name beginning with a zero byte", damagedName + two, false},
      {"the second record only partly there", one + two.substr(0, 300), false},
      {"the second record all zeros", one + std::string(rec::Rekvisit::kSize, '\0'), true},
      {"the second record beyond the end", one, true},
  };
  for (const Case& c : cases) {
    fixtures::Db::writeBytes(db.path("Rekw2.dat"), c.file);
    bool shown = false;
    if (c.defaults) s.onModal<FrmRekvisit>([&](FrmRekvisit& f, ui::test::User& user) {
        shown = true;
        user.click(f.Command2);
      });
    ui::form<MDIForm1>().show();
    ui::discardAllForms();
    EXPECT_EQ(shown, c.defaults) << c.name;
    const std::string after = fixtures::Db::readBytes(db.path("Rekw2.dat"));
    if (c.defaults) {
      EXPECT_EQ(after, one + two) << c.name;
    } else {
      EXPECT_EQ(after, c.file) << c.name;
    }
  }
}

struct RightsCase {
  const char* what;
  int prTow, prOtc;  // the one report flag granted (-1: none)
  bool dOper1, admin;
  bool analysisVisible, ratePanelEnabled, usersEntryVisible;
};

void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.what; }

class MainWindowRights : public ShellTest, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(MainWindowRights, ToolbarPanelsAndMenuFollowTheUser) {
  const RightsCase& c = GetParam();
  startedBefore();
  auto& user = core::g().TekUser;
  if (c.prTow >= 0) user.PrTow[static_cast<std::size_t>(c.prTow)] = true;
  if (c.prOtc >= 0) user.PrOtc[static_cast<std::size_t>(c.prOtc)] = true;
  user.DOper[1] = c.dOper1;
  core::g().UserKlass = c.admin ? 1 : 2;

  MDIForm1& w = ui::form<MDIForm1>();
  w.show();

  EXPECT_EQ(w.cmdViev.visible(), c.analysisVisible) << c.what;
  EXPECT_EQ(w.panKurs.enabled(), c.ratePanelEnabled) << c.what;
  EXPECT_EQ(w.mnuUser.visible(), c.usersEntryVisible) << c.what;
  if (c.ratePanelEnabled) {
    s.onModal<FrmVievCurs>([](FrmVievCurs& f, ui::test::User& u2) { u2.click(f.Command3D2); });
    u.click(w.panKurs);
  } else {
    EXPECT_FALSE(u.whyUnreachable(w.panKurs).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rights, MainWindowRights,
    ::testing::Values(RightsCase{"NothingGranted", -1, -1, false, false, false, false, false},
                      RightsCase{"AGoodsReport", 4, -1, false, false, true, false, false},
                      RightsCase{"TheLastReportFlag", -1, 7, false, false, true, false, false},
                      RightsCase{"RateChange", -1, -1, true, false, false, true, false},
                      RightsCase{"Administrator", 0, -1, true, true, true, true, true}),
    [](const ::testing::TestParamInfo<RightsCase>& info) { return std::string(info.param.what); });

TEST_F(ShellTest, ZeroRateIsAskedEvenWithoutTheRateRight) {
  db.put<rec::Rekvisit>("\\Rekw2.dat", {defaultRekvisit(1), defaultRekvisit(2)});
  answer(s, "12");
  MDIForm1& w = ui::form<MDIForm1>();
  w.show();
  EXPECT_FALSE(w.panKurs.enabled());
  EXPECT_EQ(w.panKurs.caption(), "12");
  EXPECT_EQ(core::g().TekKurs.Kurs, fixtures::money(12));
}

// A damaged current rate (below zero, zero, or at either end of the money range: the rate
// record's declaration) is never taken: the start names it and takes the last rate before
// it that can be reckoned with, writing nothing; with none such, the rate window asks for
// a new one, offering no damaged figure.
TEST_F(ShellTest, TheStartNamesADamagedCurrentRateAndTakesTheLastSoundOne) {
  const std::string negative = " — в ней отрицательное число", range = " — они выходят за допустимые пределы";
  const std::pair<std::int64_t, std::string> damaged[] = {{-50000, negative},
                                                           {std::numeric_limits<std::int64_t>::min(), negative},
                                                           {std::numeric_limits<std::int64_t>::max(), range},
                                                           {0, range}};
  for (const auto& [ticks, why] : damaged) {
    SCOPED_TRACE(ticks);
    for (const bool earlier : {true, false}) {
      SCOPED_TRACE(earlier ? "an earlier rate" : "no earlier rate");
      core::g().TekKurs = rec::Kurs{};
      db.put<rec::Rekvisit>("\\Rekw2.dat", {defaultRekvisit(1), defaultRekvisit(2)});
      rec::Kurs bad = kurs(today - 1, 31);
      bad.Kurs = rec::Cy::fromTicks(ticks);
      std::vector<rec::Kurs> rates = {bad};
      if (earlier) rates = {kurs(today - 9, 28), kurs(today - 3, 29), bad};
      db.put<rec::Kurs>("\\Curs.dat", rates);
      const std::string before = fixtures::Db::readBytes(db.path("Curs.dat"));
      const std::string record = "запись № " + std::to_string(rates.size()) + why;
      int named = 0;
      s.onMsgBox(textHas("Не удается вычислить числа записи файла " + db.path("Curs.dat") + ": " + record) &&
                     titleIs("Внимание!"),
                 [&](const ui::MsgBoxRequest&) {
                   ++named;
                   return ui::MsgResult::Ok;
                 });
      std::string offered = "none";
      if (!earlier)
        s.onModal<core::FrmWwod1>([&](core::FrmWwod1& f, ui::test::User& user) {
          offered = f.Text1.text();
          user.type(f.Text1, "32");
          user.click(f.Command1);
        });
      MDIForm1& w = ui::form<MDIForm1>();
      w.show();
      if (earlier) {
        EXPECT_EQ(named, 1);
        EXPECT_EQ(core::g().TekKurs.Kurs, fixtures::money(29));
        EXPECT_EQ(w.panKurs.caption(), "29");
        EXPECT_EQ(fixtures::Db::readBytes(db.path("Curs.dat")), before);
      } else {
        EXPECT_EQ(named, 1);  // by the rate window, which lists no damaged rate
        EXPECT_EQ(offered.find('-'), std::string::npos) << offered;
        EXPECT_EQ(core::g().TekKurs.Kurs, fixtures::money(32));
        EXPECT_EQ(w.panKurs.caption(), "32");
        // The damaged record stays as it was; the new rate follows it.
        const std::string after = fixtures::Db::readBytes(db.path("Curs.dat"));
        EXPECT_EQ(after.substr(0, before.size()), before);
      }
      ui::unload<MDIForm1>();
      s.clearJournal();
    }
  }
}

// The first rate of a new database that cannot be written: the message names the file;
// "Повтор" asks for the rate again, "Отмена" ends the start. The program never runs on
// with no rate.
TEST_F(ShellTest, AFirstRateThatCannotBeWrittenIsAskedAgainOrEndsTheStart) {
  for (const ui::MsgResult choice : {ui::MsgResult::Retry, ui::MsgResult::Cancel}) {
    SCOPED_TRACE(choice == ui::MsgResult::Retry ? "retry" : "cancel");
    core::g().TekKurs = rec::Kurs{};
    fixtures::Db::remove(db.path("Curs.dat"));
    db.put<rec::Rekvisit>("\\Rekw2.dat", {defaultRekvisit(1), defaultRekvisit(2)});
    s.onModal<core::FrmWwod1>([](core::FrmWwod1& f, ui::test::User& user) {
      user.type(f.Text1, "30");
      fs::fault::failAt(1);
      user.click(f.Command1);
    });
    s.onMsgBox(textHas("Не удается записать курс валюты в файл " + db.path("Curs.dat")) && titleIs("Внимание!"),
               choice);
    if (choice == ui::MsgResult::Cancel) {
      EXPECT_THROW(ui::form<MDIForm1>().show(), ui::ProgramEnd);
      EXPECT_TRUE(db.get<rec::Kurs>("\\Curs.dat").empty());
      ui::unload<MDIForm1>();
      continue;
    }
    answer(s, "31");
    MDIForm1& w = ui::form<MDIForm1>();
    w.show();
    const auto rates = db.get<rec::Kurs>("\\Curs.dat");
    ASSERT_EQ(rates.size(), 1u);
    EXPECT_EQ(rates[0].Kurs, fixtures::money(31));
    EXPECT_EQ(core::g().TekKurs.Kurs, fixtures::money(31));
    EXPECT_EQ(w.panKurs.caption(), "31");
    ui::unload<MDIForm1>();
  }
}

TEST_F(ShellTest, AlarmRingsOnceRearmsForALaterTimeAndRingsOverADialog) {
  startedBefore();
  MDIForm1& w = ui::form<MDIForm1>();
  w.show();  // the clock stands at 09:00:00

  answer(s, "9:01");
  u.click(w.Panel3D3);
  s.advance(59s);
  EXPECT_TRUE(s.journal().messages.empty());
  s.onMsgBox(textIs("Время 09:01") && titleIs("Будильник"), ui::MsgResult::Ok);
  s.advance(1s);
  s.advance(30s);  // rang already: no second message

  answer(s, "9:03");
  u.click(w.Panel3D3);
  // The alarm rings while a modal window is open.
  s.onPopup("Автор...");
  s.onModal<About>([&](About& a, ui::test::User& u2) {
    s.onMsgBox(textIs("Время 09:03") && titleIs("Будильник"), ui::MsgResult::Ok);
    s.advance(90s);
    u2.closeBox(a);
  });
  u.click(w.cmdRekv);

  int rings = 0;
  for (const auto& m : s.journal().messages) rings += m.title == "Будильник";
  EXPECT_EQ(rings, 2);
  EXPECT_EQ(w.Panel3D3.caption(), "09:03:00");
}

TEST_F(ShellTest, AlarmRefusesAnythingButATime) {
  startedBefore();
  MDIForm1& w = ui::form<MDIForm1>();
  w.show();
  answer(s, "25:00");
  s.onMsgBox(textIs("Неверный формат времени!") && titleIs("Будильник"), ui::MsgResult::Ok);
  u.click(w.Panel3D3);
  EXPECT_FALSE(w.AlarmTime.has_value());
  // A date and a time is taken but never rings: only the time of day is compared.
  answer(s, "01.02.2024 09:00");
  u.click(w.Panel3D3);
  ASSERT_TRUE(w.AlarmTime.has_value());
  s.advance(120s);
  EXPECT_EQ(s.journal().messages.size(), 1u);
}

TEST(AlarmTime, ReadsTimesAndDatesWithTimes) {
  struct Case {
    const char* text;
    double expected;  // < 0: refused
  } cases[] = {
      {"12:30", base::timeSerial(12, 30, 0)},
      {"9:05:10", base::timeSerial(9, 5, 10)},
      {"01.02.2024 10:00", base::dateSerial(2024, 2, 1) + base::timeSerial(10, 0, 0)},
      {"25:00", -1},
      {"12:60", -1},
      {"12:", -1},
      {"полдень", -1},
      {"", -1},
  };
  for (const Case& c : cases) {
    const auto t = parseAlarmTime(c.text);
    if (c.expected < 0) {
      EXPECT_FALSE(t.has_value()) << c.text;
    } else {
      ASSERT_TRUE(t.has_value()) << c.text;
      EXPECT_NEAR(*t, c.expected, 1e-9) << c.text;
    }
  }
}

// The first start in a year of another general VAT rate: the main window tells what the
// period opening did to the goods cards, once.
TEST_F(ShellTest, TheFirstStartOfANewRatesYearTellsOfTheGoodsCardsMovedOn) {
  const double day = base::dateSerial(2026, 1, 12);
  db.connect(day);
  startedBefore();
  fixtures::Db::writeText(db.path("BazaDat.ini"), {std::to_string(static_cast<long>(base::dateSerial(2025, 12, 29)))});
  rec::Towar goods, reduced;
  goods.Nds = 20;
  reduced.Nds = 10;
  db.put<rec::Towar>("\\Towar6.25", {goods, reduced, goods});
  const std::string told = "С 01.01.2026 общая ставка НДС - 22%. Ставка НДС 20% заменена на 22% в карточках товаров: 2.";
  s.onMsgBox(textIs(told) && titleIs("Ставка НДС") && ui::test::iconIs(ui::Icon::Info), ui::MsgResult::Ok);
  ui::form<MDIForm1>().show();
  std::size_t shown = 0;
  for (const auto& m : s.journal().messages) shown += m.text == told;
  EXPECT_EQ(shown, 1u);
  std::vector<std::int16_t> rates;
  for (const rec::Towar& t : db.get<rec::Towar>("\\Towar6.26")) rates.push_back(t.Nds);
  EXPECT_EQ(rates, (std::vector<std::int16_t>{22, 10, 22}));
}

TEST_F(ShellTest, ExitAsksAndDeletesOnlyItsOwnPeriodMarker) {
  startedBefore();
  MDIForm1& w = ui::form<MDIForm1>();
  w.show();
  // Another workstation working in an earlier period put its marker here meanwhile.
  fixtures::Db::writeBytes(db.path("Period.dat"), "");

  s.onMsgBox(textIs("Закончить работу с программой?") && titleIs("ТРЕМО ''Ванторел''"), ui::MsgResult::Cancel);
  u.click(w.cmdEnd);
  EXPECT_TRUE(w.isLoaded());
  s.onMsgBox(textHas("Закончить"), ui::MsgResult::Cancel);
  u.closeBox(w);
  EXPECT_TRUE(w.isLoaded());

  s.onMsgBox(textHas("Закончить"), ui::MsgResult::Ok);
  EXPECT_THROW(u.click(w.cmdEnd), ui::ProgramEnd);
  EXPECT_TRUE(fixtures::Db::exists(db.path("Period.dat")));
}

TEST_F(ShellTest, ExitDeletesThePeriodMarkerThisRunMade) {
  startedBefore();
  MDIForm1& w = ui::form<MDIForm1>();
  w.show();
  fixtures::Db::writeBytes(db.path("Period.dat"), "");
  core::g().PeriodCreated = true;
  s.onMsgBox(textHas("Закончить"), ui::MsgResult::Ok);
  EXPECT_THROW(u.click(w.cmdEnd), ui::ProgramEnd);
  EXPECT_FALSE(fixtures::Db::exists(db.path("Period.dat")));
}

// The marker lies in the database folder: its removal at the end is a write of the
// shared folder, made with the posting lock held.
namespace periodRemoval {
int removals = 0, held = 0;
void observe(const std::string& path, std::size_t, std::int64_t, std::int64_t, fs::WriteKind kind) {
  if (kind != fs::WriteKind::Removed || !path.ends_with("Period.dat")) return;
  ++removals;
  if (core::PostingLock::heldByThisProgram()) ++held;
}
}  // namespace periodRemoval

TEST_F(ShellTest, ExitTakesThePeriodMarkerAwayUnderTheLock) {
  startedBefore();
  MDIForm1& w = ui::form<MDIForm1>();
  w.show();
  fixtures::Db::writeBytes(db.path("Period.dat"), "");
  core::g().PeriodCreated = true;
  periodRemoval::removals = periodRemoval::held = 0;
  fs::setWriteObserver(periodRemoval::observe);
  s.onMsgBox(textHas("Закончить"), ui::MsgResult::Ok);
  EXPECT_THROW(u.click(w.cmdEnd), ui::ProgramEnd);
  fs::setWriteObserver(nullptr);
  EXPECT_FALSE(fixtures::Db::exists(db.path("Period.dat")));
  EXPECT_GE(periodRemoval::removals, 1);
  EXPECT_EQ(periodRemoval::held, periodRemoval::removals);
}

// The program's end leaves no reservation journal for the next start to take for a
// crash: what it still holds is given back, and the next start says nothing.
TEST_F(ShellTest, ExitGivesBackWhatTheReservationJournalStillHolds) {
  startedBefore();
  rec::Partija b;
  b.Kod = 1;
  b.Skl = 1;
  b.Tow = 5;
  b.Ostatok = fixtures::money(10);
  b.Rezerv = fixtures::money(1);  // another document's
  db.put<rec::Partija>("\\Sklad4.dat", {b});
  ASSERT_TRUE(core::reserveBatch({1, 5, 1, std::nullopt}, fixtures::money(4), {}).ok());
  ASSERT_TRUE(fixtures::Db::exists(db.appPath("Wrem.dat")));
  MDIForm1& w = ui::form<MDIForm1>();
  w.show();
  s.onMsgBox(textHas("Закончить"), ui::MsgResult::Ok);
  EXPECT_THROW(u.click(w.cmdEnd), ui::ProgramEnd);
  EXPECT_EQ(db.get<rec::Partija>("\\Sklad4.dat").at(0).Rezerv, fixtures::money(1));
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("Wrem.dat")));
  EXPECT_FALSE(fixtures::Db::exists(db.appPath("WremBaza.set")));
  const std::size_t shown = s.journal().messages.size();
  EXPECT_TRUE(core::RecoverReservations());
  EXPECT_EQ(s.journal().messages.size(), shown);
}

rec::BazaPath baseEntry(std::int16_t kod, const std::string& name, const std::string& path) {
  rec::BazaPath b;
  b.Kod = kod;
  b.Naz = name;
  b.Path = path;
  return b;
}

// "Расположение базы данных...": the database of this run stays while it runs. The list
// shows it whatever Baza.set names (a login whose rewrite of Baza.set failed leaves it
// naming another database) and when Baza.set is missing; "Закрыть" changes nothing and
// work goes on.
TEST_F(ShellTest, DatabaseListFromTheMenuKeepsThisRunsDatabase) {
  startedBefore();
  const std::string other = db.root() + "/other";
  fixtures::Db::makeDir(other);
  const std::vector<rec::BazaPath> entries = {baseEntry(1, "Наша", db.baza()), baseEntry(2, "Другая", other)};
  std::string bytes(entries.size() * rec::BazaPath::kSize, '\0');
  for (std::size_t i = 0; i < entries.size(); ++i)
    entries[i].encode(reinterpret_cast<std::uint8_t*>(bytes.data()) + i * rec::BazaPath::kSize);
  fixtures::Db::writeBytes(db.appPath("PathDire.dat"), bytes);
  MDIForm1& w = ui::form<MDIForm1>();
  w.show();
  const std::string yearFile = core::g().PathTowar;
  struct Case {
    const char* name;
    std::optional<std::string> bazaSet;  // nullopt: missing
  };
  for (const Case& c : std::vector<Case>{{"Baza.set names another database", other}, {"no Baza.set", std::nullopt}}) {
    SCOPED_TRACE(c.name);
    if (c.bazaSet)
      fixtures::Db::writeText(db.appPath("Baza.set"), {*c.bazaSet});
    else
      fixtures::Db::remove(db.appPath("Baza.set"));
    const std::string before = fixtures::Db::readBytes(db.appPath("Baza.set"));
    std::string shown;
    s.onModal<core::BazaConnect>([&](core::BazaConnect& f, ui::test::User& user) {
      shown = f.cboPath.text();
      EXPECT_EQ(f.labName.caption(), "Наша");
      user.click(f.cmdCancel);
    });
    s.onPopup("Расположение базы данных...");
    u.click(w.cmdRekv);
    EXPECT_EQ(shown, db.baza());
    EXPECT_EQ(core::g().PathBaza, db.baza());
    EXPECT_EQ(core::g().PathTowar, yearFile);
    EXPECT_TRUE(w.isLoaded());
    EXPECT_EQ(fixtures::Db::exists(db.appPath("Baza.set")), c.bazaSet.has_value());
    EXPECT_EQ(fixtures::Db::readBytes(db.appPath("Baza.set")), before);
    // The main window becomes active again and finds its own database.
    ui::input::activate(w);
    EXPECT_TRUE(w.isLoaded());
  }
}

// A database chosen from the menu ends the program as the exit does: Baza.set names the
// new database for the next start, and the period marker this run made in its own
// database goes, so that the next start there is not refused.
TEST_F(ShellTest, DatabaseChosenFromTheMenuEndsWithTheExitsCleanUp) {
  startedBefore();
  const std::string other = db.root() + "/other";
  fixtures::Db::makeDir(other);
  const std::vector<rec::BazaPath> entries = {baseEntry(1, "Наша", db.baza()), baseEntry(2, "Другая", other)};
  std::string bytes(entries.size() * rec::BazaPath::kSize, '\0');
  for (std::size_t i = 0; i < entries.size(); ++i)
    entries[i].encode(reinterpret_cast<std::uint8_t*>(bytes.data()) + i * rec::BazaPath::kSize);
  fixtures::Db::writeBytes(db.appPath("PathDire.dat"), bytes);
  MDIForm1& w = ui::form<MDIForm1>();
  w.show();
  fixtures::Db::writeBytes(db.path("Period.dat"), "");
  core::g().PeriodCreated = true;
  fixtures::Db::writeBytes(other + "/Period.dat", "");
  s.onModal<core::BazaConnect>([&](core::BazaConnect& f, ui::test::User& user) {
    user.select(f.cboPath, other);
    user.click(f.cmdOk);
  });
  s.onPopup("Расположение базы данных...");
  EXPECT_THROW(u.click(w.cmdRekv), ui::ProgramEnd);
  EXPECT_FALSE(fixtures::Db::exists(db.path("Period.dat")));
  EXPECT_TRUE(fixtures::Db::exists(other + "/Period.dat"));  // another database's marker is not this run's
  EXPECT_EQ(fs::readTextLines(db.appPath("Baza.set")).value_or(std::vector<std::string>{}),
            std::vector<std::string>{other});
}

TEST_F(ShellTest, LaterHubsStayUnavailableAndExitKeepsToTheRightEdge) {
  startedBefore();
  core::g().TekUser.PrDoc[0] = true;
  MDIForm1& w = ui::form<MDIForm1>();
  w.show();
  EXPECT_FALSE(w.cmdViev.enabled());
  // "Товары" opens the goods catalogue, modal.
  bool catalogueShown = false;
  s.onModal<goods::SprTow>([&](goods::SprTow& f, ui::test::User& user) {
    catalogueShown = true;
    user.closeBox(f);
  });
  s.onPopup("Товары");
  u.click(w.cmdRekv);
  EXPECT_TRUE(catalogueShown);
  ui::input::resized(w, 9000, w.height());
  EXPECT_EQ(w.cmdEnd.left(), 9000 - (495 + 200));
  u.hover(w.cmdEnd);
  EXPECT_EQ(w.Help1.caption(), "Выход из программы");
}

TEST_F(ShellTest, ToolbarOpensTheOperationsHubAtTheTopLeft) {
  startedBefore();
  core::g().TekUser.TRasx[3] = true;
  MDIForm1& w = ui::form<MDIForm1>();
  w.show();
  w.move(600, 300, 9000, 7000);
  s.clearJournal();
  u.click(w.cmdProdav);
  ASSERT_TRUE(ui::isLoaded<operations::XozOper>());
  operations::XozOper& hub = ui::form<operations::XozOper>();
  EXPECT_TRUE(hub.isShown());
  // At least 12000 × 9000 twips, and the hub fits whole below the toolbar and the
  // status line; on a screen of 12000 × 9000 the window that grew is drawn back to the
  // top left corner to stay on it.
  EXPECT_EQ(w.left(), 0);
  EXPECT_EQ(w.top(), 0);
  EXPECT_GE(w.width(), 12000);
  EXPECT_GE(w.height(), 9000);
  EXPECT_GE(w.clientArea().width, hub.left() + hub.width());
  EXPECT_GE(w.clientArea().height, hub.top() + hub.height());
  // Not larger than that.
  EXPECT_TRUE(w.width() == 12000 || w.clientArea().width == hub.left() + hub.width()) << w.width();
  EXPECT_TRUE(w.height() == 9000 || w.clientArea().height == hub.top() + hub.height()) << w.height();
  EXPECT_FALSE(hub.isModal());
  EXPECT_EQ(core::g().TekOper, 13);
  EXPECT_EQ(s.journal().pointers.front(), ui::Pointer::Hourglass);
  EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
  // A maximised main window keeps its size; the hub open already stays as it is.
  hub.optVidRasxTow1[3].setValue(false);
  w.setWindowState(ui::WindowState::Maximized);
  const ui::Rect maximised = w.rect();
  u.click(w.cmdProdav);
  EXPECT_EQ(w.rect(), maximised);
  EXPECT_FALSE(hub.optVidRasxTow1[3].value());
}

// A hub of its own size in the MDI client area, standing in for the analysis hub.
class TallHub : public ui::Form {
 public:
  TallHub() : ui::Form("TallHub") {
    setMdiChild(true);
    setSize(13000, 9500);
  }
};

TEST_F(ShellTest, SwitchingHubsFitsEachAndKeepsASizeTheUserEnlarged) {
  startedBefore();
  core::g().TekUser.TRasx[3] = true;
  core::g().TekUser.PrDoc[0] = true;
  core::setAnalysisHub({[] { ui::form<TallHub>().show(); }, [] { ui::unload<TallHub>(); }});
  struct Reset {
    ~Reset() { core::setAnalysisHub({}); }
  } reset;
  MDIForm1& w = ui::form<MDIForm1>();
  w.show();
  ASSERT_TRUE(w.cmdViev.enabled());
  u.click(w.cmdViev);
  ASSERT_TRUE(ui::isLoaded<TallHub>());
  EXPECT_EQ(w.clientArea().width, 13000);
  EXPECT_EQ(w.clientArea().height, 9500);
  // Back to the operations hub: the window stays as large as it is.
  const ui::Rect afterAnalysis = w.rect();
  u.click(w.cmdProdav);
  EXPECT_FALSE(ui::isLoaded<TallHub>());
  EXPECT_EQ(w.rect(), afterAnalysis);
  // The user makes it larger still, and moves it: a hub opened keeps the size and the
  // place the user gave it.
  ui::input::resized(w, 16000, 11000);
  w.move(300, 200);
  u.click(w.cmdViev);
  EXPECT_EQ(w.rect(), (ui::Rect{300, 200, 16000, 11000}));
  u.click(w.cmdProdav);
  EXPECT_EQ(w.rect(), (ui::Rect{300, 200, 16000, 11000}));
}

// The main window stays where the user put it on every hub switch. Only a window that
// grows for a hub is drawn back as far as it must to stay on the screen.
TEST_F(ShellTest, HubSwitchesKeepTheMainWindowWhereTheUserPutIt) {
  startedBefore();
  core::g().TekUser.TRasx[3] = true;
  core::g().TekUser.PrDoc[0] = true;
  core::setAnalysisHub({[] { ui::form<TallHub>().show(); }, [] { ui::unload<TallHub>(); }});
  struct Reset {
    ~Reset() { core::setAnalysisHub({}); }
  } reset;
  s.setScreen(30000, 20000);
  MDIForm1& w = ui::form<MDIForm1>();
  w.show();
  // The first hub: the strip grows where it stands.
  w.move(1500, 900);
  u.click(w.cmdProdav);
  EXPECT_EQ(w.left(), 1500);
  EXPECT_EQ(w.top(), 900);
  EXPECT_GE(w.width(), 12000);
  // Moved again by the user, and the hubs switched back and forth.
  for (const auto& [x, y] : std::vector<std::pair<ui::Twips, ui::Twips>>{{4500, 2400}, {60, 3000}, {0, 0}}) {
    w.move(x, y);
    for (ui::Button* b : {&w.cmdViev, &w.cmdProdav, &w.cmdProdav}) {
      u.click(*b);
      EXPECT_EQ(w.left(), x) << b->name();
      EXPECT_EQ(w.top(), y) << b->name();
    }
  }
  // A strip near the bottom right corner that grows is drawn back onto the screen.
  ui::unload<operations::XozOper>();
  ui::input::resized(w, 12060, 1200);
  w.move(25000, 18000);
  u.click(w.cmdProdav);
  EXPECT_EQ(w.left() + w.width(), 30000);
  EXPECT_EQ(w.top() + w.height(), 20000);
}

// The help of the dispatch parameters sends the user to the reference books "(земной
// шар)": their toolbar button shows a globe. Read from the picture: a round body of sea
// and land, crossed by its grid, inside a dark outline.
TEST(ToolbarPictures, ReferenceBooksButtonShowsAGlobe) {
  const std::string xpm = toolbarPictureXpm("rekv");
  std::vector<std::string> quoted;
  for (std::size_t at = xpm.find('"'); at != std::string::npos; at = xpm.find('"', at + 1)) {
    const std::size_t end = xpm.find('"', at + 1);
    quoted.push_back(xpm.substr(at + 1, end - at - 1));
    at = end;
  }
  ASSERT_FALSE(quoted.empty());
  int side = 0, colours = 0;
  ASSERT_EQ(std::sscanf(quoted[0].c_str(), "%d %*d %d", &side, &colours), 2);
  std::map<std::string, char> letter;  // colour → its letter
  for (int i = 1; i <= colours; ++i) letter[quoted[static_cast<std::size_t>(i)].substr(4)] = quoted[static_cast<std::size_t>(i)][0];
  const std::vector<std::string> rows(quoted.begin() + 1 + colours, quoted.end());
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(side));
  const char sea = letter["#60A0E0"], land = letter["#208030"], grid = letter["#1F4FB0"], outline = letter["#000000"];
  // The body: every pixel of sea, land or grid, and its bounds.
  int seaCount = 0, landCount = 0, x1 = side, x2 = -1, y1 = side, y2 = -1;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      if (c != sea && c != land && c != grid) continue;
      seaCount += c == sea ? 1 : 0;
      landCount += c == land ? 1 : 0;
      x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
    }
  EXPECT_GE(seaCount, 60);
  EXPECT_GE(landCount, 40);
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  EXPECT_GE(w, side / 2);
  EXPECT_LE(std::abs(w - h), 1);  // as high as wide
  // Round: within the circle only sea, land and the grid; the ring just outside it holds
  // none of them and is mostly the dark outline.
  const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0, r = w / 2.0;
  int inside = 0, ring = 0, ringDark = 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      const double d = std::hypot(x - cx, y - cy);
      if (d <= r - 1.5) {
        ++inside;
        EXPECT_TRUE(c == sea || c == land || c == grid) << x << "," << y;
      } else if (d > r - 0.5 && d <= r + 0.5) {
        ++ring;
        ringDark += c == outline ? 1 : 0;
        EXPECT_FALSE(c == sea || c == land || c == grid) << x << "," << y;
      }
    }
  EXPECT_GT(inside, 250);
  EXPECT_GT(ringDark * 3, ring * 2) << "the outline";
}

}  // namespace
}  // namespace shell::test

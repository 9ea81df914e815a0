#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <map>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include <vector>

#include "core/archive.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/krt.h"
#include "core/lock.h"
#include "core/period.h"
#include "core/records/goods03.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "core/turnover.h"
#include "platform/base/cp1251.h"
#include "platform/base/date.h"
#include "platform/fs/fault.h"
#include "platform/fs/write_observer.h"
#include "platform/ui/error.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"
#include "tests/fixtures/unprivileged.h"

namespace {

using fixtures::money;
using rec::Oborot;
using ui::test::textHas;
constexpr std::size_t N = rec::OborotCell::Nach, D = rec::OborotCell::Debet, K = rec::OborotCell::Kredit;

double date(int y, int m, int d) { return base::dateSerial(y, m, d); }

rec::Kontragent card(std::int16_t kod, double saldo, double sum359 = 0, double nacen = 0) {
  rec::Kontragent k;
  k.Kod = kod;
  k.NazKr = "Контрагент " + std::to_string(kod);
  k.Saldo = money(saldo);
  k.Sum359 = money(sum359);
  k.NacenWal = money(nacen);
  return k;
}

class Period : public ::testing::Test {
 protected:
  void SetUp() override { core::setSleepHook([](int) {}); }
  void TearDown() override {
    core::setSleepHook({});
    fs::fault::reset();
  }
  // A start of the program on `today`: fresh global state, then the period opening.
  // Returns what the opening has the main window tell.
  static std::optional<core::Notice> start(const fixtures::Db& d, double today, std::int16_t regZakr = 0) {
    core::resetGlobals();
    d.connect(today, regZakr);
    core::g().PathMes.clear();
    core::g().TekDen = 0;
    return core::OpenPeriod();
  }
  std::optional<core::Notice> start(double today, std::int16_t regZakr = 0) { return start(db, today, regZakr); }
  std::string bazaDat() const { return bazaDatOf(db); }
  static std::string bazaDatOf(const fixtures::Db& d) { return fixtures::Db::readBytes(d.path("BazaDat.ini")); }
  static std::string serialLine(double d) { return " " + std::to_string(static_cast<long>(d)) + " \r\n"; }

  ui::test::Harness h;
  core::ScopedGlobals globals;
  fixtures::Db db;
};

TEST_F(Period, EmptyDatabaseFolderOpensYearMonthAndDay) {
  const double today = date(2024, 3, 15);
  start(today);
  EXPECT_TRUE(h.journal().messages.empty());
  EXPECT_EQ(bazaDat(), serialLine(today));
  const auto otd = db.get<rec::SprNaz>("Otd.dat");
  ASSERT_EQ(otd.size(), 1u);
  EXPECT_EQ(otd[0].Kod, 1);
  EXPECT_EQ(otd[0].Naz, "Центральный");
  EXPECT_EQ(core::g().KolSklad, 1);
  EXPECT_EQ(core::g().Sklady.at(1).Naz, "Центральный");
  for (const char* f : {"Grup.24", "Kateg.24", "Towar6.24", "Post2.24", "Klient2.24", "Stat", "032024/Post.Krt",
                        "032024/Kli.Krt"})
    EXPECT_TRUE(fixtures::Db::exists(db.path(f))) << f;
  EXPECT_EQ(db.get<Oborot>("032024/Dwig.dwg").size(), 32u);
  EXPECT_EQ(db.get<rec::ZakSha>("ZakazKli.Sha").size(), 1u);
  EXPECT_FALSE(fixtures::Db::exists(db.path("Period.dat")));
  EXPECT_FALSE(fixtures::Db::exists(db.path("032024.tmp")));
  EXPECT_EQ(core::g().TekDen, 15);
  EXPECT_EQ(core::g().PathMes, db.path("032024"));
  EXPECT_EQ(core::g().PathTowar, db.path("Towar6.24"));
  EXPECT_FALSE(core::PostingLock::heldByThisProgram());
}

TEST_F(Period, RefusalsWriteNothing) {
  struct Case {
    const char* name;
    bool marker;
    double stored;  // 0: no BazaDat.ini
    const char* text;
  };
  const double today = date(2024, 3, 15);
  const Case cases[] = {
      {"unclosed period elsewhere", true, today,
       "самостоятельно удалите файл 'Period.dat' в папке "},
      {"computer date before the stored one", false, today + 1,
       "Проверьте дату на Вашем компьютере! В последний раз с программой 'Vantorel' работали 16.03.2024"},
  };
  for (const Case& c : cases) {
    fixtures::Db::remove(db.path("Period.dat"));
    if (c.marker) fixtures::Db::writeBytes(db.path("Period.dat"), "");
    fixtures::Db::writeText(db.path("BazaDat.ini"), {std::to_string(static_cast<long>(c.stored))});
    const auto before = db.snapshot();
    h.onMsgBox(textHas(c.text) && ui::test::titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Error),
               ui::MsgResult::Ok);
    EXPECT_THROW(start(today), ui::ProgramEnd) << c.name;
    EXPECT_EQ(db.snapshot(), before) << c.name;
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
  }
}

TEST_F(Period, ClosingPromptsAndTheirAnswers) {
  struct Case {
    const char* name;
    double stored, today;
    const char* title;  // nullptr: no prompt
    ui::MsgResult answer;
    double workDate;
  };
  const Case cases[] = {
      {"year, Yes", date(2023, 12, 28), date(2024, 3, 15), "Закрытие финансового периода (ежегодного)",
       ui::MsgResult::Yes, date(2024, 3, 15)},
      {"year, No", date(2023, 11, 2), date(2024, 3, 15), "Закрытие финансового периода (ежегодного)",
       ui::MsgResult::No, date(2023, 12, 31)},
      {"month, No", date(2024, 1, 20), date(2024, 3, 15), "Закрытие финансового периода (ежемесячного)",
       ui::MsgResult::No, date(2024, 2, 29)},
      {"same month, no prompt", date(2024, 3, 1), date(2024, 3, 15), nullptr, ui::MsgResult::Ok, date(2024, 3, 15)},
  };
  for (const Case& c : cases) {
    fixtures::Db d;
    // A database worked in on the stored date: its year's goods file and its month folder.
    d.put<rec::Towar>("Towar6." + std::to_string(base::year(c.stored) % 100), {});
    fixtures::Db::makeDir(d.path(core::monthFolderName(c.stored)));
    fixtures::Db::writeText(d.path("BazaDat.ini"), {std::to_string(static_cast<long>(c.stored))});
    if (c.title) h.onMsgBox(ui::test::titleIs(c.title) && ui::test::iconIs(ui::Icon::Warning), c.answer);
    start(d, c.today, 1);
    EXPECT_EQ(core::g().WorkDate, c.workDate) << c.name;
    EXPECT_EQ(fixtures::Db::exists(d.path("Period.dat")), c.workDate != c.today) << c.name;
    EXPECT_EQ(core::g().PeriodCreated, c.workDate != c.today) << c.name;
    EXPECT_EQ(fixtures::Db::readBytes(d.path("BazaDat.ini")), serialLine(c.workDate)) << c.name;
    EXPECT_TRUE(fixtures::Db::exists(core::g().PathMes)) << c.name;
  }
}

TEST_F(Period, CancelInAPromptLeavesTheFolderAsItWas) {
  fixtures::Db::writeText(db.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2024, 2, 10)))});
  db.put<rec::Partija>("Sklad4.dat", {rec::Partija{}});
  const auto before = db.snapshot();
  h.onMsgBox(textHas("Закрыть месяц?"), ui::MsgResult::Cancel);
  EXPECT_THROW(start(date(2024, 3, 15), 1), ui::ProgramEnd);
  EXPECT_EQ(db.snapshot(), before);
  EXPECT_FALSE(core::PostingLock::heldByThisProgram());
}

// Sets a file's modification time to noon of `date` on this computer's clock.
void touch(const std::string& path, double date) {
  std::tm tm{};
  tm.tm_year = base::year(date) - 1900;
  tm.tm_mon = base::month(date) - 1;
  tm.tm_mday = base::day(date);
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  const struct timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(Period, SecondStartOnTheSameDayKeepsThePostings) {
  const double today = date(2024, 3, 15);
  start(today);
  core::PostTurnover(rec::Schet::Sch50, rec::Schet::Sch62, money(75));
  start(today);
  const auto rows = db.get<Oborot>("032024/Dwig.dwg");
  EXPECT_EQ(rows[15].Sch50[D], money(75));
  EXPECT_EQ(rows[0].Sch62[K], money(75));
  EXPECT_TRUE(h.journal().messages.empty());
}

// What a start may leave changed in the database folder: each file's and folder's
// bytes, inode and modification time (to the nanosecond), by its path in the folder.
std::map<std::string, std::string> folderState(const fixtures::Db& d) {
  std::map<std::string, std::string> out;
  const auto stateOf = [](const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::string("<gone>");
    return std::to_string(st.st_ino) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + " " +
           (S_ISDIR(st.st_mode) ? std::string("<dir>") : fixtures::Db::readBytes(path));
  };
  out["."] = stateOf(d.baza());
  for (const auto& e : std::filesystem::recursive_directory_iterator(d.baza()))
    out[std::filesystem::relative(e.path(), d.baza()).generic_string()] = stateOf(e.path().string());
  return out;
}

// Sets the modification time of the database folder, and of everything in it, to noon
// of `date`: a write of a start, even in the same tick of the clock, then shows.
void touchAll(const fixtures::Db& d, double date) {
  for (const auto& e : std::filesystem::recursive_directory_iterator(d.baza())) touch(e.path().string(), date);
  touch(d.baza(), date);
}

// A start on the day the database holds already (the day opened, the stock copied)
// writes nothing to the database folder: no file, no journal of a posting (which would
// change the folder's time), not even BazaDat.ini again. A start that has the date to
// store writes it, in the one form of the file.
TEST_F(Period, AStartOnTheStoredDayWritesNothing) {
  const double today = date(2024, 3, 15);
  db.put<rec::Partija>("Sklad4.dat", {rec::Partija{}});
  start(today);
  ASSERT_EQ(bazaDat(), serialLine(today));
  touchAll(db, today);
  const auto before = folderState(db);
  start(today);
  const auto after = folderState(db);
  for (const auto& [path, state] : before) EXPECT_EQ(after.at(path), state) << path;
  EXPECT_EQ(after.size(), before.size());
  EXPECT_TRUE(h.journal().messages.empty());

  struct Case {
    const char* name;
    std::string stored;  // the bytes of BazaDat.ini before the start
  };
  const Case cases[] = {
      {"the day before", serialLine(today - 1)},
      {"the day, as digits only", std::to_string(static_cast<long>(today)) + "\r\n"},
      {"the day, without a line end", serialLine(today).substr(0, serialLine(today).size() - 2)},
  };
  for (const Case& c : cases) {
    fixtures::Db::writeBytes(db.path("BazaDat.ini"), c.stored);
    start(today);
    EXPECT_EQ(bazaDat(), serialLine(today)) << c.name;
  }
}

// The day is opened at the first start of a day only: the turnover file modified on the
// working date means the day was opened already. (Checked with an opening the day
// opening would change: it must stay as written when the file's date is today.)
TEST_F(Period, DayIsOpenedOnlyWhenTheTurnoverFileIsFromAnotherDay) {
  const double today = date(2024, 3, 15);
  start(today);
  const std::string dwig = db.path("032024/Dwig.dwg");
  std::vector<Oborot> rows = db.get<Oborot>("032024/Dwig.dwg");
  rows[15].Sch50[N] = money(123);  // an opening no carry gives
  db.put<Oborot>("032024/Dwig.dwg", rows);

  touch(dwig, today);
  const std::string opened = fixtures::Db::readBytes(dwig);
  start(today);
  EXPECT_EQ(fixtures::Db::readBytes(dwig), opened);  // not opened again

  touch(dwig, today - 1);
  start(today);
  EXPECT_EQ(db.get<Oborot>("032024/Dwig.dwg")[15].Sch50[N], money(0));  // opened: carried from the month row
  EXPECT_TRUE(h.journal().messages.empty());
}

// The month opening is made durable in one pass: the journal once, each file it writes
// once, each folder once, not a round of flushes per file. Counted over the whole start:
// the opening's Dwig.dwg, Post.Krt, Kli.Krt, February's stock copy (one there already
// replaced) and BazaDat.ini, and the start's own stock copy into March after it.
TEST_F(Period, TheMonthOpeningFlushesEachFileAndFolderOnce) {
  db.put<Oborot>("022024/Dwig.dwg", {Oborot{}});
  db.put<rec::Partija>("Sklad4.dat", {rec::Partija{}, rec::Partija{}});
  db.put<rec::Partija>("022024/Sklad4.dat", {rec::Partija{}});
  fixtures::Db::writeText(db.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2024, 2, 29)))});
  db.put<rec::Towar>("Towar6.24", {});
  db.put<rec::Kontragent>("Post2.24", {card(1, 150)});
  db.put<rec::Kontragent>("Klient2.24", {card(1, 60)});
  start(date(2024, 3, 14));  // a start in the same year first: the year's files and folders are there
  fixtures::Db::remove(db.path("032024"));
  fixtures::Db::writeText(db.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2024, 2, 29)))});
  fs::fault::reset();
  start(date(2024, 3, 15));
  const long files = 6, folders = 3;  // the database folder, 032024 and 022024
  EXPECT_LE(fs::fault::syncs(), 2 * files + folders);
  EXPECT_EQ(db.get<Oborot>("032024/Dwig.dwg").size(), 32u);
  EXPECT_EQ(db.get<rec::KrtOper>("032024/Post.Krt").size(), 1u);
  EXPECT_EQ(db.get<rec::KrtOper>("032024/Kli.Krt").size(), 1u);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("022024/Sklad4.dat")), fixtures::Db::readBytes(db.path("Sklad4.dat")));
  EXPECT_EQ(fixtures::Db::readBytes(db.path("032024/Sklad4.dat")), fixtures::Db::readBytes(db.path("Sklad4.dat")));
  EXPECT_EQ(bazaDat(), serialLine(date(2024, 3, 15)));
  EXPECT_FALSE(fixtures::Db::exists(db.path("basa.jrn")));
  EXPECT_TRUE(h.journal().messages.empty());
}

TEST_F(Period, MonthOpeningCarriesBalancesAndWritesOpeningEntries) {
  // February was worked in; March is opened at the first start in it.
  Oborot feb;
  feb.Sch41 = {money(1000), money(500), money(300)};
  feb.Sch44 = {money(7), money(1000), money(200)};
  feb.Sch46 = {money(0), money(3000), money(4500)};
  feb.Sch80 = {money(100), money(0), money(0)};
  db.put<Oborot>("022024/Dwig.dwg", {feb});
  db.put<rec::Partija>("Sklad4.dat", {rec::Partija{}, rec::Partija{}});
  fixtures::Db::writeText(db.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2024, 2, 29)))});
  db.put<rec::Towar>("Towar6.24", {});
  rec::Kontragent deleted = card(2, -40, 5);
  deleted.DataUdal = date(2024, 1, 3);
  db.put<rec::Kontragent>("Post2.24", {card(1, 150, 3), deleted});
  db.put<rec::Kontragent>("Klient2.24", {card(1, 60)});
  rec::Kurs rate;
  rate.Data = date(2024, 3, 1);
  rate.Kurs = money(92.5);
  db.put<rec::Kurs>("Curs.dat", {rec::Kurs{}, rate});
  start(date(2024, 3, 15));
  EXPECT_EQ(core::g().TekKurs.Kurs, money(92.5));

  const auto rows = db.get<Oborot>("032024/Dwig.dwg");
  ASSERT_EQ(rows.size(), 32u);
  EXPECT_EQ(rows[0].Sch41[N], money(1200));
  EXPECT_EQ(rows[0].Sch80[N], money(100 + 1500 - 800));
  EXPECT_EQ(rows[0].Sch44[N], money(7));  // carried as it was
  EXPECT_EQ(rows[0].Sch44[D], money(0));
  EXPECT_EQ(rows[0].Sch46[K], money(0));
  EXPECT_EQ(rows[15].Sch41[N], money(1200));  // the day opened too
  const auto post = db.get<rec::KrtOper>("032024/Post.Krt");
  ASSERT_EQ(post.size(), 2u);  // the deleted card included
  EXPECT_EQ(post[0].Kontr, 1);
  EXPECT_EQ(post[0].Vid, 0);
  EXPECT_EQ(post[0].Sum, money(150));
  EXPECT_EQ(post[0].SumSeb, money(3));
  EXPECT_EQ(post[0].Data, date(2024, 3, 15));
  EXPECT_EQ(post[0].Kurs, 92.5f);
  EXPECT_EQ(post[1].Sum, money(-40));
  EXPECT_EQ(db.get<rec::KrtOper>("032024/Kli.Krt").size(), 1u);
  // The month-end stock went into February's folder.
  EXPECT_EQ(fixtures::Db::readBytes(db.path("022024/Sklad4.dat")), fixtures::Db::readBytes(db.path("Sklad4.dat")));

  // Saldo after entries of types 1, 3 and 7: 150 + 100 - 80 + 20.
  std::vector<rec::KrtOper> entries = post;
  for (auto [vid, sum] : {std::pair<std::int16_t, double>{1, 100}, {3, 80}, {7, 20}}) {
    rec::KrtOper e;
    e.Kontr = 1;
    e.Vid = vid;
    e.Sum = money(sum);
    entries.push_back(e);
  }
  EXPECT_EQ(core::KrtSaldo(entries, 1), money(190));
}

// A damaged cell of last month's row: one that takes its account's carry out of the money
// range, or one at either end of the range whichever side of the carry it stands on (on
// the side the carry subtracts it would still give a figure in range, a false one). That
// account opens at zero, the row and the account are named once the opening is written
// with what the user can do, and every other account is carried as it would be without
// the damage.
TEST_F(Period, ADamagedCellOfLastMonthsRowLeavesOnlyItsAccountUncarried) {
  const rec::Cy top = rec::Cy::fromTicks(INT64_MAX), bottom = rec::Cy::fromTicks(INT64_MIN);
  const auto february = [] {
    Oborot o;
    o.Sch50 = {money(1000), money(500), money(300)};  // cash 1 200
    o.Sch51 = {money(5000), money(0), money(0)};
    o.Sch41 = {money(1000), money(500), money(300)};
    o.Sch62 = {money(250), money(0), money(0)};
    o.Sch80 = {money(100), money(0), money(0)};
    o.Sch44 = {money(0), money(1000), money(200)};
    o.Sch46 = {money(0), money(3000), money(4500)};
    o.Sch00 = {money(10), money(0), money(0)};
    return o;
  };
  struct Case {
    const char* name;
    std::function<void(Oborot&)> damage;
    const char* named;  // the accounts named; none for a sound row
    double cash, profit, goods = 1200, clients = 250, balancing = 10;
  };
  const std::vector<Case> cases = {
      {"sound", [](Oborot&) {}, nullptr, 1200, 800},
      {"cash debit at the top", [&](Oborot& o) { o.Sch50[D] = top; }, "по счету (50) Касса не перенесен", 0, 800},
      {"cash credit at the bottom", [&](Oborot& o) { o.Sch50[K] = bottom; }, "по счету (50) Касса не перенесен", 0, 800},
      {"sales debit at the bottom", [&](Oborot& o) { o.Sch46[D] = bottom; }, "по счету (80) Прибыли и убытки не перенесен",
       1200, 0},
      {"cash and profit", [&](Oborot& o) {
         o.Sch50[N] = top;
         o.Sch80[D] = bottom;
       },
       "по счетам (50) Касса, (80) Прибыли и убытки не перенесены", 0, 0},
      // A cell at either end on the side the carry subtracts, or alone at the bottom.
      {"cash credit at the top", [&](Oborot& o) { o.Sch50[K] = top; }, "по счету (50) Касса не перенесен", 0, 800},
      {"cash opening at the bottom", [&](Oborot& o) { o.Sch50[N] = bottom; }, "по счету (50) Касса не перенесен", 0,
       800},
      {"goods credit at the top", [&](Oborot& o) { o.Sch41[K] = top; },
       "по счету (41) Товары на складах не перенесен", 1200, 800, 0},
      {"00 debit at the top", [&](Oborot& o) { o.Sch00[D] = top; }, "по счету (00) Выравнивающий счет не перенесен",
       1200, 800, 1200, 250, 0},
      {"clients opening at the bottom", [&](Oborot& o) { o.Sch62[N] = bottom; },
       "по счету (62) Расчеты с покупателями не перенесен", 1200, 800, 1200, 0},
      {"clients debit at the bottom", [&](Oborot& o) { o.Sch62[D] = bottom; },
       "по счету (62) Расчеты с покупателями не перенесен", 1200, 800, 1200, 0},
      {"profit opening at the bottom", [&](Oborot& o) { o.Sch80[N] = bottom; },
       "по счету (80) Прибыли и убытки не перенесен", 1200, 0},
      {"costs opening at the top", [&](Oborot& o) { o.Sch44[N] = top; },
       "по счету (44) Издержки обращения не перенесен", 1200, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db d;
    Oborot feb = february();
    c.damage(feb);
    d.put<Oborot>("022024/Dwig.dwg", {feb});
    fixtures::Db::writeText(d.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2024, 2, 29)))});
    d.put<rec::Towar>("Towar6.24", {});
    const std::string source = fixtures::Db::readBytes(d.path("022024/Dwig.dwg"));
    h.clearJournal();
    if (c.named)
      h.onMsgBox(textHas("Не удается вычислить числа записи файла " + d.path("022024/Dwig.dwg") +
                         ": итоги месяца (запись № 1) — они выходят за допустимые пределы, запись повреждена. "
                         "Остат") &&
                     textHas(c.named) &&
                     textHas("остальные остатки перенесены. Введите " + std::string(std::string_view(c.named).starts_with("по счетам") ? "их" : "его") +
                             " корректировкой счета в оборотной ведомости нового месяца; верные итоги прошлого "
                             "месяца можно взять из резервной копии базы данных.") &&
                     ui::test::titleIs("Внимание!"),
                 ui::MsgResult::Ok);
    start(d, date(2024, 3, 15));
    EXPECT_EQ(h.journal().messages.size(), c.named ? 1u : 0u);
    EXPECT_EQ(fixtures::Db::readBytes(d.path("022024/Dwig.dwg")), source);
    const auto rows = d.get<Oborot>("032024/Dwig.dwg");
    EXPECT_EQ(rows.at(0).Sch44[N], money(0));  // 44's opening carried as it was
    ASSERT_EQ(rows.size(), 32u);
    for (const Oborot& r : {rows[0], rows[15]}) {  // the month and the day opened
      EXPECT_EQ(r.Sch50[N], money(c.cash));
      EXPECT_EQ(r.Sch51[N], money(5000));
      EXPECT_EQ(r.Sch41[N], money(c.goods));
      EXPECT_EQ(r.Sch62[N], money(c.clients));
      EXPECT_EQ(r.Sch00[N], money(c.balancing));
      EXPECT_EQ(r.Sch80[N], money(c.profit));
      EXPECT_EQ(r.Sch50[D], money(0));
      EXPECT_EQ(r.Sch46[K], money(0));
    }
  }
}

// Last month's row reckons, but the new month's totals cannot take every balance it
// carries (44's negative result no longer stands beside the cash): the month and the year
// still open, without the largest opening, which is named; no correction is offered, since
// one would take the same totals out of the range again; the start goes on and stores its
// date.
TEST_F(Period, ASoundRowWhoseCarryTheNewTotalsCannotTakeOpensWithoutThatBalance) {
  const struct {
    const char* name;
    const char* from;  // last month's folder
    double last, today;
  } cases[] = {
      {"the month opening", "022024", date(2024, 2, 29), date(2024, 3, 15)},
      {"the year opening", "122023", date(2023, 12, 29), date(2024, 1, 15)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db d;
    Oborot last;
    last.Sch50[N] = rec::Cy::fromTicks(INT64_MAX - 100000000);  // 10 000.00 short of the top
    last.Sch44[K] = money(30000);
    last.Sch20[D] = money(25000);
    ASSERT_TRUE(core::reckons(last));
    d.put<Oborot>(std::string(c.from) + "/Dwig.dwg", {last});
    d.put<rec::Towar>(c.last < date(2024, 1, 1) ? "Towar6.23" : "Towar6.24", {rec::Towar{}});
    fixtures::Db::writeText(d.path("BazaDat.ini"), {std::to_string(static_cast<long>(c.last))});
    h.clearJournal();
    h.onMsgBox(ui::test::textIs("Остаток на начало месяца по счету (50) Касса не перенесен из строки итоги месяца "
                                "(запись № 1) файла " +
                                d.path(std::string(c.from) + "/Dwig.dwg") +
                                ": с ним итоги оборотной ведомости нового месяца вышли бы за допустимые пределы. Он "
                                "открыт нулевым, остальные остатки перенесены.") &&
                   ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    start(d, c.today);
    EXPECT_EQ(h.journal().messages.size(), 1u);
    EXPECT_EQ(bazaDatOf(d), serialLine(c.today));  // the start went on
    const auto rows = d.get<Oborot>(core::monthFolderName(c.today) + "/Dwig.dwg");
    ASSERT_EQ(rows.size(), 32u);
    for (const Oborot& r : {rows[0], rows[15]}) {  // the month and the day opened
      EXPECT_TRUE(core::reckons(r));
      EXPECT_EQ(r.Sch50[N], money(0));
      EXPECT_EQ(r.Sch20[N], money(25000));
    }
  }
}

TEST_F(Period, SkippedMonthAndNewYearCarryFromTheLatestEarlierPeriod) {
  // Worked last in October 2023; the first start after is in January 2024.
  Oborot oct;
  oct.Sch00 = {money(10), money(0), money(0)};
  oct.Sch80 = {money(300), money(0), money(50)};
  db.put<Oborot>("102023/Dwig.dwg", {oct});
  std::vector<rec::Towar> goods(57);
  goods[56].Kod = 57;
  goods[56].Naz = "Товар 57";
  goods[56].NacenWal = money(12);
  goods[56].KolUpak = money(-3);
  goods[56].ZenOtp = money(9.5);
  goods[0].KolUpak = money(6);
  db.put<rec::Towar>("Towar6.22", {rec::Towar{}});  // an older year is not taken
  db.put<rec::Towar>("Towar6.23", goods);
  rec::TowGrup grp;
  grp.Kod = 1;
  grp.NacenWal = money(4);
  db.put<rec::TowGrup>("Grup.22", {grp});  // last year's missing: the year before is taken
  db.put<rec::Kontragent>("Post2.23", {card(1, 150, 0, 8)});
  rec::ZakSha head;
  head.Nom = 41;
  head.Sum = money(5);
  db.put<rec::ZakSha>("ZakazKli.Sha", {head, head});
  fixtures::Db::writeText(db.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2023, 10, 31)))});
  // The negative pack size, which only damage stores, is named; the card is carried with
  // its pack size at zero.
  h.onMsgBox(ui::test::textIs("Не удается вычислить числа записи файла " + db.path("Towar6.23") +
                              ": товар «Товар 57» (запись № 57) — в ней отрицательное число там, где его не может "
                              "быть, запись повреждена. Она перенесена в новый год с тем же кодом, ее числа нужно "
                              "проверить и исправить.") &&
                 ui::test::titleIs("Внимание!"),
             ui::MsgResult::Ok);
  start(date(2024, 1, 9));

  const auto towar = db.get<rec::Towar>("Towar6.24");
  ASSERT_EQ(towar.size(), 57u);
  EXPECT_EQ(towar[56].Kod, 57);
  EXPECT_EQ(towar[56].Naz, "Товар 57");
  EXPECT_EQ(towar[56].NacenWal, money(0));
  EXPECT_EQ(towar[56].KolUpak, money(0));
  EXPECT_EQ(towar[56].ZenOtp, money(9.5));
  EXPECT_EQ(towar[0].KolUpak, money(6));
  EXPECT_EQ(db.get<rec::TowGrup>("Grup.24").at(0).NacenWal, money(0));
  const auto post = db.get<rec::Kontragent>("Post2.24");
  EXPECT_EQ(post.at(0).Saldo, money(150));
  EXPECT_EQ(post.at(0).NacenWal, money(0));
  const auto orders = db.get<rec::ZakSha>("ZakazKli.Sha");
  EXPECT_EQ(orders.at(0).Nom, 0);
  EXPECT_EQ(orders.at(0).Sum, money(5));
  EXPECT_EQ(orders.at(1).Nom, 41);
  const auto jan = db.get<Oborot>("012024/Dwig.dwg");
  EXPECT_EQ(jan.at(0).Sch00[N], money(10 + 350));  // the year's result closed into 00
  EXPECT_EQ(jan.at(0).Sch80[N], money(0));
}

// A card of last year that cannot be reckoned with is carried into the new year with its
// code and named when the year is opened; the other cards are carried as always.
TEST_F(Period, ADamagedCardOfLastYearIsCarriedWithItsCodeAndNamed) {
  std::vector<rec::Towar> goods(2);
  goods[0].Kod = 1;
  goods[0].Naz = "Гречка";
  goods[0].ZenOtp = money(-5);
  goods[1].Kod = 2;
  goods[1].Naz = "Рис";
  goods[1].ZenOtp = money(7);
  db.put<rec::Towar>("Towar6.23", goods);
  rec::Kontragent k = card(1, 150, 0, 8);
  k.NazKr = "Волков";
  k.Sum351 = money(-5);
  db.put<rec::Kontragent>("Klient2.23", {k, card(2, 20, 0, 0)});
  fixtures::Db::writeText(db.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2023, 12, 30)))});
  const std::string text = " — в ней отрицательное число там, где его не может быть, запись повреждена. Она "
                           "перенесена в новый год с тем же кодом, ее числа нужно проверить и исправить.";
  h.onMsgBox(ui::test::textHas("Не удается вычислить числа записи файла " + db.path("Towar6.23") +
                               ": товар «Гречка» (запись № 1)" + text) &&
                 ui::test::textHas("Не удается вычислить числа записи файла " + db.path("Klient2.23") +
                                   ": клиент «Волков» (запись № 1)" + text) &&
                 ui::test::titleIs("Внимание!"),
             ui::MsgResult::Ok);
  start(date(2024, 1, 2));
  const auto towar = db.get<rec::Towar>("Towar6.24");
  ASSERT_EQ(towar.size(), 2u);
  EXPECT_EQ(towar[0].Naz, "Гречка");
  EXPECT_EQ(towar[1].ZenOtp, money(7));
  const auto kli = db.get<rec::Kontragent>("Klient2.24");
  ASSERT_EQ(kli.size(), 2u);
  EXPECT_EQ(kli[1].Saldo, money(20));
  EXPECT_EQ(h.journal().messages.size(), 1u);
}

// At the year's close 00 takes in the year's result: when a damaged cell keeps 80 from
// being carried, or 00 cannot take it in, neither is carried and both are named; the
// other accounts are. 00 with a cell at either end of the money range is not carried
// either, whichever side of its carry the cell stands on, and named alone.
TEST_F(Period, AYearsResultThatCannotBeHadIsNotClosedInto00) {
  struct Case {
    const char* name;
    Oborot dec;
    const char* named = "по счетам (80) Прибыли и убытки, (00) Выравнивающий счет не перенесены";
  };
  Oborot profitLost, sumLost, balancingAtTheTop;
  profitLost.Sch00 = sumLost.Sch00 = {money(10), money(0), money(0)};
  profitLost.Sch50 = sumLost.Sch50 = balancingAtTheTop.Sch50 = {money(1200), money(0), money(0)};
  profitLost.Sch80 = {money(300), rec::Cy::fromTicks(INT64_MIN), money(50)};
  sumLost.Sch00 = {rec::Cy::fromTicks(INT64_MAX - 100), money(0), money(0)};
  sumLost.Sch80 = balancingAtTheTop.Sch80 = {money(300), money(0), money(50)};
  balancingAtTheTop.Sch00 = {money(10), rec::Cy::fromTicks(INT64_MAX), money(0)};
  for (const Case& c : {Case{"80 cannot be carried", profitLost}, Case{"00 cannot take in 80", sumLost},
                        Case{"00 debit at the top", balancingAtTheTop, "по счету (00) Выравнивающий счет не перенесен"}}) {
    SCOPED_TRACE(c.name);
    fixtures::Db d;
    d.put<Oborot>("122023/Dwig.dwg", {c.dec});
    d.put<rec::Towar>("Towar6.23", {rec::Towar{}});
    fixtures::Db::writeText(d.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2023, 12, 29)))});
    h.clearJournal();
    h.onMsgBox(textHas(d.path("122023/Dwig.dwg") + ": итоги месяца (запись № 1)") && textHas(c.named),
               ui::MsgResult::Ok);
    start(d, date(2024, 1, 9));
    EXPECT_EQ(h.journal().messages.size(), 1u);
    const auto jan = d.get<Oborot>("012024/Dwig.dwg");
    EXPECT_EQ(jan.at(0).Sch00[N], money(0));
    EXPECT_EQ(jan.at(0).Sch80[N], money(0));
    EXPECT_EQ(jan.at(0).Sch50[N], money(1200));
  }
}

TEST_F(Period, InterruptedOpeningIsCompletedAtTheNextStart) {
  struct Crash {};
  auto prepare = [](const fixtures::Db& d) {
    Oborot dec;
    dec.Sch41 = {money(10), money(5), money(1)};
    d.put<Oborot>("122023/Dwig.dwg", {dec});
    d.put<rec::Towar>("Towar6.23", std::vector<rec::Towar>(3));
    d.put<rec::TowKat>("Kateg.23", std::vector<rec::TowKat>(2));
    d.put<rec::Kontragent>("Klient2.23", {card(1, 5), card(2, 6)});
    d.put<rec::Partija>("Sklad4.dat", {rec::Partija{}});
    fixtures::Db::writeText(d.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2023, 12, 30)))});
  };
  const double today = date(2024, 1, 10);
  prepare(db);
  fs::fault::reset();
  start(today);
  const long writes = fs::fault::writes();
  ASSERT_GT(writes, 5);
  auto reference = db.snapshot();

  // The program stopped at write k (power lost), or write k failed (the opening is then
  // undone and the program ends with a message): either way the next start completes
  // what is missing.
  for (const bool stop : {true, false}) {
    for (long k = 1; k <= writes; ++k) {
      const std::string what = (stop ? "after a stop at write " : "after a failed write ") + std::to_string(k);
      fixtures::Db broken;
      prepare(broken);
      fs::fault::reset();
      fs::fault::setStopHandler([] { throw Crash{}; });
      if (stop)
        fs::fault::killAt(k);
      else
        fs::fault::failAt(k);
      h.clearJournal();
      h.onMsgBox(textHas("Ошибка записи в базу данных! Не удается записать ") && textHas(". Изменения не сохранены."),
                 ui::MsgResult::Ok);
      bool crashed = false, ended = false;
      try {
        start(broken, today);
      } catch (const Crash&) {
        crashed = true;
      } catch (const ui::ProgramEnd&) {
        ended = true;
      }
      h.forgetScripts();
      fs::fault::reset();
      fs::fault::setStopHandler({});
      ASSERT_EQ(crashed, stop) << what;
      // A failure before the commit point is reported and ends the start; one after it
      // (the steps passed over: the Stat folder, the warehouses, the stock copy) beeps.
      ASSERT_EQ(ended, h.journal().messages.size() == 1) << what;
      ASSERT_FALSE(core::PostingLock::heldByThisProgram());
      start(broken, today);
      const auto got = broken.snapshot();
      for (const auto& [name, bytes] : reference) {
        auto it = got.find(name);
        ASSERT_NE(it, got.end()) << what << " missing " << name;
        EXPECT_EQ(it->second, bytes) << what << ": " << name;
      }
    }
  }
}

// What the month opening could not carry is kept with the opening and removed once told:
// a start stopped anywhere (a kill, a power cut), after the commit and before its message
// included, leaves it for the next start to tell. The words are told, and only once more
// when the stop came after the message was shown.
TEST_F(Period, WhatTheOpeningCouldNotCarryIsToldAfterAStop) {
  struct Crash {};
  const std::string named = "по счету (50) Касса не перенесен";
  auto prepare = [](const fixtures::Db& d) {
    Oborot feb;
    feb.Sch50 = {money(1000), rec::Cy::fromTicks(INT64_MAX), money(300)};
    feb.Sch51 = {money(5000), money(0), money(0)};
    d.put<Oborot>("022024/Dwig.dwg", {feb});
    d.put<rec::Partija>("Sklad4.dat", {rec::Partija{}});
    fixtures::Db::writeText(d.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2024, 2, 29)))});
    d.put<rec::Towar>("Towar6.24", {});
  };
  const double today = date(2024, 3, 15);
  int told = 0;
  // A start whose message boxes are counted: those naming cash, and any other.
  auto counted = [&](const fixtures::Db& d) {
    told = 0;
    for (int i = 0; i < 3; ++i)
      h.onMsgBox(ui::test::anyBox(), [&](const ui::MsgBoxRequest& r) {
        if (r.text.find(named) != std::string::npos) ++told;
        return ui::MsgResult::Ok;
      });
    start(d, today);
    h.forgetScripts();
    return told;
  };
  prepare(db);
  fs::fault::reset();
  EXPECT_EQ(counted(db), 1);
  const long writes = fs::fault::writes();
  ASSERT_GT(writes, 5);
  EXPECT_FALSE(fixtures::Db::exists(db.path("Perenos.txt")));
  EXPECT_EQ(counted(db), 0);

  for (long k = 1; k <= writes; ++k) {
    const std::string what = "after a stop at write " + std::to_string(k);
    fixtures::Db d;
    prepare(d);
    fs::fault::reset();
    fs::fault::setStopHandler([] { throw Crash{}; });
    fs::fault::killAt(k);
    bool crashed = false;
    int before = 0;
    try {
      counted(d);
    } catch (const Crash&) {
      crashed = true;
      before = told;
      h.forgetScripts();
    }
    fs::fault::reset();
    fs::fault::setStopHandler({});
    ASSERT_TRUE(crashed) << what;
    ASSERT_FALSE(core::PostingLock::heldByThisProgram()) << what;
    const int after = counted(d);
    // Told at the next start when the stopped one did not tell it; once more at most
    // when the stop came after its message.
    if (before == 0)
      EXPECT_EQ(after, 1) << what;
    else
      EXPECT_LE(after, 1) << what;
    EXPECT_FALSE(fixtures::Db::exists(d.path("Perenos.txt"))) << what;
    EXPECT_EQ(counted(d), 0) << what;
    EXPECT_EQ(d.get<Oborot>("032024/Dwig.dwg").at(0).Sch50[N], money(0)) << what;
    EXPECT_EQ(d.get<Oborot>("032024/Dwig.dwg").at(0).Sch51[N], money(5000)) << what;
  }
}

// Every write of the start to the database folder is made with the posting lock held:
// the opening, the first warehouse of an empty file, and the removal of the words an
// earlier start kept once they are told.
namespace unheld {
std::vector<std::string> paths;
void observe(const std::string& path, std::size_t, std::int64_t, std::int64_t, fs::WriteKind) {
  if (!core::PostingLock::heldByThisProgram()) paths.push_back(path);
}
}  // namespace unheld

TEST_F(Period, EveryWriteOfTheStartIsMadeUnderTheLock) {
  fixtures::Db::writeBytes(db.path("Perenos.txt"), base::utf8ToCp1251Lossy("Остаток не перенесен") + "\r\n");
  h.onMsgBox(ui::test::textHas("Остаток не перенесен"), ui::MsgResult::Ok);
  unheld::paths.clear();
  fs::setWriteObserver(unheld::observe);
  start(date(2024, 3, 15));
  fs::setWriteObserver(nullptr);
  EXPECT_EQ(h.journal().messages.size(), 1u);
  EXPECT_FALSE(fixtures::Db::exists(db.path("Perenos.txt")));
  EXPECT_TRUE(fixtures::Db::exists(db.path("Otd.dat")));
  EXPECT_EQ(unheld::paths, std::vector<std::string>{});
}

// The month opening writes the opening entries of the account cards at the current rate
// by the one rule of every reader of Curs.dat (the rate record's declaration): the last
// record that can be reckoned with. A last record at -5.00, at 0, or at either end of the
// money range is named once and passed over: the entries carry the rate before it. With no
// rate that can be reckoned with, every record passed over is named and the entries carry
// no rate, as in a database that has none yet. A sound rate is written as it is.
TEST_F(Period, TheOpeningEntriesTakeNoDamagedRate) {
  const std::string earlierUsed =
      " Она не взята текущим курсом: начальные сальдо перенесены в карточки счетов месяца по предыдущему курсу.";
  const std::string noneUsed = " Начальные сальдо перенесены в карточки счетов месяца без курса условной единицы.";
  struct Case {
    const char* name;
    rec::Cy earlier, rate;
    std::string told;  // after the file's name; empty for a sound rate
    float written;
  };
  const Case cases[] = {
      {"sound", money(90), money(92.5), "", 92.5f},
      {"-5.00", money(90), money(-5),
       ": запись № 2 — в ней отрицательное число там, где его не может быть, запись повреждена." + earlierUsed, 90},
      {"zero", money(90), money(0), ": запись № 2 — они выходят за допустимые пределы, запись повреждена." + earlierUsed,
       90},
      {"at the top", money(90), rec::Cy::fromTicks(INT64_MAX),
       ": запись № 2 — они выходят за допустимые пределы, запись повреждена." + earlierUsed, 90},
      {"at the bottom", money(90), rec::Cy::fromTicks(INT64_MIN),
       ": запись № 2 — в ней отрицательное число там, где его не может быть, запись повреждена." + earlierUsed, 90},
      {"no rate that can be reckoned with", money(0), rec::Cy::fromTicks(INT64_MAX),
       ": запись № 2, запись № 1 — они выходят за допустимые пределы, записи повреждены." + noneUsed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db d;
    d.put<Oborot>("022024/Dwig.dwg", {Oborot{}});
    fixtures::Db::writeText(d.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2024, 2, 29)))});
    d.put<rec::Towar>("Towar6.24", {});
    d.put<rec::Kontragent>("Post2.24", {card(1, 150, 3)});
    d.put<rec::Kontragent>("Klient2.24", {card(1, 60), card(2, 70)});
    rec::Kurs earlier, current;
    earlier.Data = date(2024, 1, 10);
    earlier.Kurs = c.earlier;
    current.Data = date(2024, 2, 1);
    current.Kurs = c.rate;
    d.put<rec::Kurs>("Curs.dat", {earlier, current});
    h.clearJournal();
    if (!c.told.empty())
      h.onMsgBox(textHas(d.path("Curs.dat") + c.told) && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
    start(d, date(2024, 3, 15));
    EXPECT_EQ(h.journal().messages.size(), c.told.empty() ? 0u : 1u);
    const auto post = d.get<rec::KrtOper>("032024/Post.Krt");
    const auto kli = d.get<rec::KrtOper>("032024/Kli.Krt");
    ASSERT_EQ(post.size(), 1u);
    ASSERT_EQ(kli.size(), 2u);
    EXPECT_EQ(post[0].Sum, money(150));
    EXPECT_EQ(kli[1].Sum, money(70));
    for (const rec::KrtOper& e : {post[0], kli[0], kli[1]}) EXPECT_EQ(e.Kurs, c.written);
  }
}

// A start stopped while it replaced a month's stock copy leaves the copy's temporary file
// beside it; the next start removes those of the month folders the opening writes (only
// the opening writes the stock copies, under the lock it holds). Files that are no such
// temporary copy stay.
TEST_F(Period, AStoppedStockCopyLeavesNoTemporaryFileBehind) {
  db.put<Oborot>("022024/Dwig.dwg", {Oborot{}});
  db.put<Oborot>("032024/Dwig.dwg", std::vector<Oborot>(32));
  db.put<rec::Partija>("Sklad4.dat", {rec::Partija{}});
  db.put<rec::Towar>("Towar6.24", {});
  fixtures::Db::writeText(db.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2024, 3, 14)))});
  const std::vector<std::string> leftovers = {db.path("032024/.Sklad4.dat.tmp4242_0"),
                                              db.path("032024/.SKLAD4.DAT.tmp17_3"),
                                              db.path("022024/.Sklad4.dat.tmp99_1")};
  const std::vector<std::string> kept = {
      db.path("032024/.Sklad4.dat.tmpx_1"),      // not a name the program gives
      db.path("032024/Sklad4.dat.tmp5_0"),       // no temporary copy
      db.path("032024/.Dwig.dwg.tmp4242_0"),     // another file's
      db.path(".Sklad4.dat.tmp4242_0")};         // the stock's own, which the postings replace
  for (const std::string& f : leftovers) fixtures::Db::writeBytes(f, "x");
  for (const std::string& f : kept) fixtures::Db::writeBytes(f, "x");
  start(date(2024, 3, 15));
  EXPECT_TRUE(h.journal().messages.empty());
  for (const std::string& f : leftovers) EXPECT_FALSE(fixtures::Db::exists(f)) << f;
  for (const std::string& f : kept) EXPECT_TRUE(fixtures::Db::exists(f)) << f;
  EXPECT_EQ(fixtures::Db::readBytes(db.path("032024/Sklad4.dat")), fixtures::Db::readBytes(db.path("Sklad4.dat")));
}

// ---- the goods cards and the general VAT rate ----

std::vector<rec::Towar> cardsAt(const std::vector<std::int16_t>& rates) {
  std::vector<rec::Towar> cards;
  for (std::size_t i = 0; i < rates.size(); ++i) {
    rec::Towar t;
    t.Kod = static_cast<std::int32_t>(i + 1);
    t.Naz = "Товар " + std::to_string(i + 1);
    t.Nds = rates[i];
    cards.push_back(t);
  }
  return cards;
}

std::vector<std::int16_t> ratesOf(const std::vector<rec::Towar>& cards) {
  std::vector<std::int16_t> out;
  for (const rec::Towar& t : cards) out.push_back(t.Nds);
  return out;
}

// The first start that finds no record of the cards brought to the working year's general
// rate gives every card still at the general rate before it the new one, in the working
// year's file only, and has the main window tell how many, whatever year the file was
// carried from; cards at other rates keep theirs. StavNds.dat, written with the cards,
// tells every later start (and every other workstation) that they were brought, so a card
// the user sets back to the old rate keeps it.
TEST_F(Period, GoodsCardsFollowTheGeneralRateIntoAYearOfAnother) {
  const std::vector<std::int16_t> carded = {20, 10, 0, 20, 18};
  const std::vector<std::int16_t> moved = {22, 10, 0, 22, 18};
  const std::string told2026 =
      "С 01.01.2026 общая ставка НДС - 22%. Ставка НДС 20% заменена на 22% в карточках товаров: 2.";
  struct Case {
    const char* name;
    double stored;  // the last start
    std::vector<std::pair<const char*, std::vector<std::int16_t>>> goods;  // yearly goods files there
    const char* brought;                  // StavNds.dat as it is; nullptr: none
    double today;
    const char* file;                     // the working year's goods file
    std::vector<std::int16_t> rates;      // its cards after the start
    std::string told;                     // "": nothing
    const char* recorded;                 // StavNds.dat after the start; nullptr: none
  };
  const Case cases[] = {
      {"the opening of 2026", date(2025, 12, 30), {{"Towar6.25", carded}}, nullptr, date(2026, 1, 10), "Towar6.26", moved,
       told2026, " 2026 22 \r\n"},
      {"the opening of 2025: a card still at 18 %", date(2024, 12, 28), {{"Towar6.24", carded}}, nullptr,
       date(2025, 1, 9), "Towar6.25", {20, 10, 0, 20, 20},
       "С 01.01.2019 общая ставка НДС - 20%. Ставка НДС 18% заменена на 20% в карточках товаров: 1.", " 2025 20 \r\n"},
      {"the opening of 2025: none at the rate before", date(2024, 12, 28), {{"Towar6.24", {20, 10, 0}}}, nullptr,
       date(2025, 1, 9), "Towar6.25", {20, 10, 0}, "", " 2025 20 \r\n"},
      {"2026 opened with the cards carried unchanged", date(2026, 1, 5), {{"Towar6.25", carded}, {"Towar6.26", carded}},
       nullptr, date(2026, 1, 12), "Towar6.26", moved, told2026, " 2026 22 \r\n"},
      {"brought already", date(2026, 1, 5), {{"Towar6.26", carded}}, " 2026 22 ", date(2026, 1, 12), "Towar6.26", carded,
       "", " 2026 22 "},
      {"a year not worked in between", date(2025, 11, 20), {{"Towar6.25", carded}}, nullptr, date(2027, 2, 1),
       "Towar6.27", moved, told2026, " 2027 22 \r\n"},
      {"the opening of 2027 after a brought 2026", date(2026, 12, 30), {{"Towar6.26", moved}}, " 2026 22 ",
       date(2027, 1, 11), "Towar6.27", moved, "", " 2026 22 "},
      {"cards set back to 20 % in a brought 2026 keep it in 2027", date(2026, 12, 30), {{"Towar6.26", carded}},
       " 2026 22 ", date(2027, 1, 11), "Towar6.27", carded, "", " 2026 22 "},
      {"first opened here in 2027 after a 2026 carried at 20 %", date(2026, 12, 28), {{"Towar6.26", carded}}, nullptr,
       date(2027, 1, 11), "Towar6.27", moved, told2026, " 2027 22 \r\n"},
      {"2027 opened with the cards carried unchanged", date(2027, 1, 5), {{"Towar6.26", carded}, {"Towar6.27", carded}},
       nullptr, date(2027, 1, 12), "Towar6.27", moved, told2026, " 2027 22 \r\n"},
      {"a record of the rate before", date(2026, 1, 5), {{"Towar6.26", carded}}, " 2025 20 ", date(2026, 1, 12),
       "Towar6.26", moved, told2026, " 2026 22 \r\n"},
      {"a record of a later year", date(2025, 12, 28), {{"Towar6.25", carded}}, " 2026 22 ", date(2025, 12, 30),
       "Towar6.25", carded, "", " 2026 22 "},
      {"a new database in 2026", 0, {}, nullptr, date(2026, 3, 2), "Towar6.26", {}, "", " 2026 22 \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.clearJournal();
    fixtures::Db d;
    for (const auto& [name, rates] : c.goods) d.put<rec::Towar>(name, cardsAt(rates));
    if (c.brought) fixtures::Db::writeBytes(d.path("StavNds.dat"), c.brought);
    if (c.stored != 0) fixtures::Db::writeText(d.path("BazaDat.ini"), {std::to_string(static_cast<long>(c.stored))});
    if (c.stored != 0 && core::monthFolderName(c.stored) == core::monthFolderName(c.today))
      d.put<Oborot>(core::monthFolderName(c.today) + "/Dwig.dwg", std::vector<Oborot>(32));  // the month in use
    const auto before = d.snapshot();

    const std::optional<core::Notice> told = start(d, c.today);
    EXPECT_EQ(ratesOf(d.get<rec::Towar>(c.file)), c.rates);
    EXPECT_EQ(told ? told->text : std::string(), c.told);
    if (told) {
      EXPECT_EQ(told->title, "Ставка НДС");
      EXPECT_EQ(told->icon, ui::Icon::Info);
    }
    EXPECT_TRUE(h.journal().messages.empty());  // the window tells, not the opening
    if (c.recorded) {
      EXPECT_EQ(fixtures::Db::readBytes(d.path("StavNds.dat")), c.recorded);
    } else {
      EXPECT_FALSE(fixtures::Db::exists(d.path("StavNds.dat")));
    }
    // Earlier years' files stay as they were.
    const auto now = d.snapshot();
    for (const auto& [name, rates] : c.goods) {
      const std::string key = std::string("baza/") + name;
      if (name != std::string(c.file)) {
        EXPECT_EQ(now.at(key), before.at(key)) << name;
      }
    }

    // Once only: the next start, here or on another workstation, changes nothing.
    const auto after = d.snapshot();
    EXPECT_FALSE(start(d, c.today).has_value());
    EXPECT_EQ(d.snapshot().at(std::string("baza/") + c.file), after.at(std::string("baza/") + c.file));
  }
}

// A goods file that cannot be read when the cards are to be moved on never stops the
// start: nothing is recorded, and a later start moves the cards once it can read them,
// in that year or, when every start of the year found the file unreadable, in the next.
TEST_F(Period, AnUnreadableGoodsFileIsMovedOnAtALaterStart) {
  struct Case {
    const char* name;
    double later;       // the start that can read the file
    const char* file;   // the working year's goods file then
  };
  const Case cases[] = {
      {"later that year", date(2026, 1, 12), "Towar6.26"},
      {"the first start of the next year", date(2027, 1, 11), "Towar6.27"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.clearJournal();
    fixtures::Db d;
    fixtures::Db::writeText(d.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2026, 1, 5)))});
    d.put<Oborot>("012026/Dwig.dwg", std::vector<Oborot>(32));
    d.put<rec::Towar>("Towar6.26", cardsAt({20, 10}));
    fixtures::runUnprivileged(d.root(), [&] {
      ASSERT_EQ(::chmod(d.path("Towar6.26").c_str(), 0), 0);
      EXPECT_FALSE(start(d, date(2026, 1, 12)).has_value());
      EXPECT_TRUE(h.journal().messages.empty());
      EXPECT_GE(h.journal().beeps, 1);
      EXPECT_FALSE(fixtures::Db::exists(d.path("StavNds.dat")));
      EXPECT_EQ(fixtures::Db::readBytes(d.path("BazaDat.ini")), serialLine(date(2026, 1, 12)));  // the rest is written
    });
    ASSERT_EQ(::chmod(d.path("Towar6.26").c_str(), 0644), 0);
    const std::optional<core::Notice> told = start(d, c.later);
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->text,
              "С 01.01.2026 общая ставка НДС - 22%. Ставка НДС 20% заменена на 22% в карточках товаров: 1.");
    EXPECT_EQ(ratesOf(d.get<rec::Towar>(c.file)), (std::vector<std::int16_t>{22, 10}));
    EXPECT_EQ(fixtures::Db::readBytes(d.path("StavNds.dat")),
              " " + std::to_string(base::year(c.later)) + " 22 \r\n");
    EXPECT_FALSE(start(d, c.later).has_value());  // once
  }
}

// ---- damaged and missing files at the period opening ----

// Steps the opening passes over (the Stat folder, the stock copies) never stop a start:
// a beep, and the rest of the opening is written.
TEST_F(Period, StepsPassedOverNeverStopTheStart) {
  struct Case {
    const char* name;
    std::function<void(const fixtures::Db&)> prepare;
    const char* obstacle;  // stays exactly as it was
  };
  const double today = date(2024, 3, 15);
  auto earlierMonth = [](const fixtures::Db& d) {
    d.put<Oborot>("022024/Dwig.dwg", {Oborot{}});
    fixtures::Db::writeText(d.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2024, 2, 20)))});
    d.put<rec::Towar>("Towar6.24", {});
  };
  const Case cases[] = {
      {"a plain file named Stat", [](const fixtures::Db& d) { fixtures::Db::writeBytes(d.path("Stat"), "x"); }, "Stat"},
      {"a folder where the month's stock copy goes",
       [](const fixtures::Db& d) {
         d.put<rec::Partija>("Sklad4.dat", {rec::Partija{}});
         fixtures::Db::makeDir(d.path("032024/Sklad4.dat"));
         d.put<Oborot>("032024/Dwig.dwg", std::vector<Oborot>(32));
         d.put<rec::Towar>("Towar6.24", {});
       },
       "032024/Sklad4.dat"},
      {"a folder where the closing stock copy goes",
       [&](const fixtures::Db& d) {
         earlierMonth(d);
         d.put<rec::Partija>("Sklad4.dat", {rec::Partija{}});
         fixtures::Db::makeDir(d.path("022024/Sklad4.dat"));
       },
       "022024/Sklad4.dat"},
      {"a folder in place of the stock file",
       [&](const fixtures::Db& d) {
         earlierMonth(d);
         fixtures::Db::makeDir(d.path("Sklad4.dat"));
       },
       "Sklad4.dat"},
  };
  for (const Case& c : cases) {
    fixtures::Db d;
    c.prepare(d);
    const auto before = d.snapshot();
    h.clearJournal();
    start(d, today);
    EXPECT_TRUE(h.journal().messages.empty()) << c.name;
    EXPECT_GE(h.journal().beeps, 1) << c.name;
    EXPECT_EQ(fixtures::Db::readBytes(d.path("BazaDat.ini")), serialLine(today)) << c.name;
    EXPECT_EQ(d.get<Oborot>("032024/Dwig.dwg").size(), 32u) << c.name;
    const auto after = d.snapshot();
    for (const auto& [name, bytes] : before) {
      if (name.find(c.obstacle) != std::string::npos) {
        EXPECT_EQ(after.at(name), bytes) << c.name << ": " << name;
      }
    }
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
  }
}

// The opening itself is written whole or not at all: a file that cannot be written
// ends the start with a message naming it, and the folder stays as it was.
TEST_F(Period, AnOpeningThatCannotBeWrittenNamesTheFileAndWritesNothing) {
  struct Case {
    const char* name;
    std::function<void(const fixtures::Db&)> prepare;
    const char* file;  // the file the message names
    double today = date(2024, 3, 15);
  };
  const Case cases[] = {
      {"a folder in place of BazaDat.ini", [](const fixtures::Db& d) { fixtures::Db::makeDir(d.path("BazaDat.ini/x")); },
       "BazaDat.ini"},
      {"a plain file in place of the month folder",
       [](const fixtures::Db& d) { fixtures::Db::writeBytes(d.path("032024"), "x"); }, "032024"},
      {"an order header that cannot be read in a new year",
       [](const fixtures::Db& d) { fixtures::Db::makeDir(d.path("ZakazKli.Sha")); }, "ZakazKli.Sha"},
      {"a folder in place of StavNds.dat when the cards are brought to 22 %",
       [](const fixtures::Db& d) {
         d.put<rec::Towar>("Towar6.25", cardsAt({20, 10}));
         fixtures::Db::writeText(d.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2025, 12, 29)))});
         fixtures::Db::makeDir(d.path("StavNds.dat/x"));
       },
       "StavNds.dat", date(2026, 1, 12)},
  };
  for (const Case& c : cases) {
    fixtures::Db d;
    d.put<rec::Partija>("Sklad4.dat", {rec::Partija{}});
    c.prepare(d);
    const auto before = d.snapshot();
    h.onMsgBox(textHas("Не удается записать " + d.path(c.file)) && textHas("Изменения не сохранены.") &&
                   ui::test::iconIs(ui::Icon::Error),
               ui::MsgResult::Ok);
    EXPECT_THROW(start(d, c.today), ui::ProgramEnd) << c.name;
    EXPECT_EQ(d.snapshot(), before) << c.name;
    EXPECT_FALSE(core::PostingLock::heldByThisProgram());
  }
}

// A source that cannot be read counts as missing where a missing one gives zero or an
// empty file; the year and the month are opened whole.
TEST_F(Period, UnreadableSourcesCountAsMissingAndNeverHalfOpen) {
  Oborot dec;
  dec.Sch41 = {money(10), money(5), money(1)};
  db.put<Oborot>("122023/Dwig.dwg", {dec});
  db.put<rec::Towar>("Towar6.23", std::vector<rec::Towar>(3));
  db.put<rec::Kontragent>("Post2.23", {card(1, 150), card(2, 20)});
  db.put<rec::Kontragent>("Klient2.23", {card(1, 60)});
  fixtures::Db::writeText(db.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2023, 12, 30)))});
  const std::string post = fixtures::Db::readBytes(db.path("Post2.23"));
  fixtures::runUnprivileged(db.root(), [&] {
    ASSERT_EQ(::chmod(db.path("Post2.23").c_str(), 0), 0);
    ASSERT_EQ(::chmod(db.path("122023/Dwig.dwg").c_str(), 0), 0);
    start(date(2024, 1, 10));
    EXPECT_TRUE(h.journal().messages.empty());
    EXPECT_GE(h.journal().beeps, 2);
  });
  EXPECT_EQ(db.get<rec::Towar>("Towar6.24").size(), 3u);  // the year is opened
  EXPECT_TRUE(fixtures::Db::exists(db.path("Post2.24")));
  EXPECT_TRUE(db.get<rec::Kontragent>("Post2.24").empty());  // as if last year's were missing
  EXPECT_EQ(db.get<rec::Kontragent>("Klient2.24").size(), 1u);
  const auto jan = db.get<Oborot>("012024/Dwig.dwg");
  ASSERT_EQ(jan.size(), 32u);  // the month is opened, from zero
  EXPECT_EQ(jan[0].Sch41[N], money(0));
  EXPECT_EQ(db.get<rec::KrtOper>("012024/Kli.Krt").size(), 1u);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("Post2.23")), post);  // the sources as they were
  EXPECT_EQ(fixtures::Db::readBytes(db.path("BazaDat.ini")), serialLine(date(2024, 1, 10)));
}

// Money read from a damaged turnover file never overflows: the carry, the day opening
// and a posting refuse sums outside the money range.
TEST_F(Period, DamagedMoneyCellsAreNeverAddedPastTheirRange) {
  const double today = date(2024, 3, 15);
  auto huge = [] {
    Oborot o;
    o.Sch41 = {rec::Cy::fromTicks(INT64_MAX - 1), rec::Cy::fromTicks(INT64_MAX - 1), money(0)};
    o.Sch80 = {money(1), rec::Cy::fromTicks(INT64_MIN + 1), rec::Cy::fromTicks(INT64_MAX)};
    return o;
  };
  // Random bytes and sums at the edge of the range as last month's turnover file.
  std::string noise(280 * 3, '\0');
  std::uint32_t x = 2463534242u;
  for (char& ch : noise) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    ch = static_cast<char>(x);
  }
  for (int round = 0; round < 2; ++round) {
    fixtures::Db d;
    if (round == 0) {
      fixtures::Db::writeBytes(d.path("022024/Dwig.dwg"), noise);
    } else {
      d.put<Oborot>("022024/Dwig.dwg", {huge()});
    }
    fixtures::Db::writeText(d.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2024, 2, 27)))});
    d.put<rec::Towar>("Towar6.24", {});
    const std::string source = fixtures::Db::readBytes(d.path("022024/Dwig.dwg"));
    h.clearJournal();
    // The accounts no carry can add up open at zero, and the row is named with them.
    h.onMsgBox(textHas("Не удается вычислить числа записи файла " + d.path("022024/Dwig.dwg") +
                       ": итоги месяца (запись № 1)"),
               ui::MsgResult::Ok);
    start(d, today);
    EXPECT_EQ(h.journal().messages.size(), 1u) << round;
    const auto rows = d.get<Oborot>("032024/Dwig.dwg");
    ASSERT_EQ(rows.size(), 32u) << round;
    EXPECT_EQ(fixtures::Db::readBytes(d.path("022024/Dwig.dwg")), source) << round;
    if (round == 1) {
      EXPECT_EQ(rows[0].Sch41[N], money(0));  // no carry adds these up: the account starts from zero
      EXPECT_EQ(rows[0].Sch80[N], money(0));
      EXPECT_NE(h.journal().messages.at(0).text.find(
                    "по счетам (41) Товары на складах, (80) Прибыли и убытки не перенесены"),
                std::string::npos);
    }
  }

  // This month's file damaged: the day opening beeps and writes nothing; a posting onto
  // a cell at the edge is refused whole.
  db.put<Oborot>("032024/Dwig.dwg", {huge(), Oborot{}});
  db.put<rec::Towar>("Towar6.24", {});
  fixtures::Db::writeText(db.path("BazaDat.ini"), {std::to_string(static_cast<long>(today))});
  const std::string damaged = fixtures::Db::readBytes(db.path("032024/Dwig.dwg"));
  start(today);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("032024/Dwig.dwg")), damaged);
  EXPECT_GE(h.journal().beeps, 1);
  {
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    try {
      core::PostTurnover(rec::Schet::Sch41, rec::Schet::Sch80, money(1));
      ADD_FAILURE() << "a posting past the money range was taken";
    } catch (const base::VbError& e) {
      EXPECT_EQ(e.number(), 6);
    }
    lock.abandon();
  }
  EXPECT_EQ(fixtures::Db::readBytes(db.path("032024/Dwig.dwg")), damaged);
  rec::KrtOper a, b;
  a.Kontr = b.Kontr = 1;
  a.Vid = rec::VidKrtOper::NachSaldo;
  a.Sum = rec::Cy::fromTicks(INT64_MAX);
  b.Vid = rec::VidKrtOper::UwelSaldo;
  b.Sum = money(1);
  EXPECT_THROW(core::KrtSaldo({a, b}, 1), base::VbError);
}

// A year file lost in a year in use: only what is missing is made again, from last
// year's file, and the user is told; the files of the year that hold records and the
// order numbers stay as they are.
TEST_F(Period, ALostYearFileIsMadeAgainWithoutTouchingTheRestOfTheYear) {
  const double today = date(2024, 3, 15);
  std::vector<rec::TowGrup> groups(8);
  for (int i = 0; i < 8; ++i) {
    groups[i].Kod = static_cast<std::int16_t>(i + 1);
    groups[i].Naz = "Группа " + std::to_string(i + 1);
    groups[i].NacenWal = money(i);
  }
  db.put<rec::TowGrup>("Grup.24", groups);
  db.put<rec::TowKat>("Kateg.24", std::vector<rec::TowKat>(4));
  db.put<rec::Kontragent>("Post2.24", {card(1, 500, 0, 3)});
  db.put<rec::Kontragent>("Klient2.24", {card(1, 70), card(2, 80)});
  db.put<rec::TowGrup>("Grup.23", {rec::TowGrup{}});  // last year's: fewer, never copied over this year's
  std::vector<rec::Towar> goods(5);
  goods[4].Kod = 5;
  goods[4].Naz = "Товар 5";
  db.put<rec::Towar>("Towar6.23", goods);
  rec::ZakSha head;
  head.Nom = 41;
  db.put<rec::ZakSha>("ZakazKli.Sha", {head});
  db.put<Oborot>("032024/Dwig.dwg", std::vector<Oborot>(32));
  fixtures::Db::writeText(db.path("BazaDat.ini"), {std::to_string(static_cast<long>(today - 1))});
  const auto before = db.snapshot();

  h.onMsgBox(textHas("не найден файл текущего года Towar6.24") && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
  start(today);
  const auto after = db.snapshot();
  for (const char* kept : {"baza/Grup.24", "baza/Kateg.24", "baza/Post2.24", "baza/Klient2.24", "baza/ZakazKli.Sha"})
    EXPECT_EQ(after.at(kept), before.at(kept)) << kept;
  const auto towar = db.get<rec::Towar>("Towar6.24");
  ASSERT_EQ(towar.size(), 5u);
  EXPECT_EQ(towar[4].Naz, "Товар 5");
  // No new year began: 80 is not closed into 00, and no opening of the month ran.
  EXPECT_EQ(after.at("baza/032024/Dwig.dwg").size(), 32u * Oborot::kSize);
}

// A month folder lost in a month in use is opened again, and the closing stock of the
// earlier month (made when this month was first opened) stays as it is.
TEST_F(Period, ALostMonthFolderNeverOverwritesTheClosingStock) {
  const double today = date(2024, 3, 15);
  db.put<rec::Towar>("Towar6.24", {});
  db.put<Oborot>("022024/Dwig.dwg", {Oborot{}});
  std::vector<rec::Partija> closing(293);
  closing[0].Kod = 1;
  db.put<rec::Partija>("022024/Sklad4.dat", closing);
  db.put<rec::Partija>("Sklad4.dat", std::vector<rec::Partija>(578));
  fixtures::Db::writeText(db.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2024, 3, 14)))});
  const std::string closingBytes = fixtures::Db::readBytes(db.path("022024/Sklad4.dat"));

  h.onMsgBox(textHas("не найдена папка текущего месяца 032024") && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
  start(today);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("022024/Sklad4.dat")), closingBytes);
  EXPECT_EQ(db.get<Oborot>("032024/Dwig.dwg").size(), 32u);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("032024/Sklad4.dat")), fixtures::Db::readBytes(db.path("Sklad4.dat")));

  // The first opening of a month does replace the copy of the earlier month's last start.
  fixtures::Db d;
  d.put<rec::Towar>("Towar6.24", {});
  d.put<Oborot>("022024/Dwig.dwg", {Oborot{}});
  d.put<rec::Partija>("022024/Sklad4.dat", closing);
  d.put<rec::Partija>("Sklad4.dat", std::vector<rec::Partija>(578));
  fixtures::Db::writeText(d.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2024, 2, 29)))});
  start(d, today);
  EXPECT_EQ(fixtures::Db::readBytes(d.path("022024/Sklad4.dat")), fixtures::Db::readBytes(d.path("Sklad4.dat")));
}

// The first start of a new year with last December's folder lost (deleted, or a file in
// its place): November's closing stock was written when December opened and stays.
TEST_F(Period, ALostDecemberNeverOverwritesNovembersClosingStock) {
  for (bool fileInPlace : {false, true}) {
    SCOPED_TRACE(fileInPlace ? "a file in place of the folder" : "the folder deleted");
    fixtures::Db d;
    d.put<rec::Towar>("Towar6.24", {rec::Towar{}});
    d.put<Oborot>("112024/Dwig.dwg", {Oborot{}});
    std::vector<rec::Partija> closing(293);
    closing[0].Kod = 1;
    d.put<rec::Partija>("112024/Sklad4.dat", closing);
    d.put<rec::Partija>("Sklad4.dat", std::vector<rec::Partija>(578));
    if (fileInPlace) fixtures::Db::writeBytes(d.path("122024"), "x");
    fixtures::Db::writeText(d.path("BazaDat.ini"), {std::to_string(static_cast<long>(date(2024, 12, 28)))});
    const std::string november = fixtures::Db::readBytes(d.path("112024/Sklad4.dat"));

    start(d, date(2025, 1, 9));
    EXPECT_EQ(fixtures::Db::readBytes(d.path("112024/Sklad4.dat")), november);
    EXPECT_EQ(d.get<Oborot>("012025/Dwig.dwg").size(), 32u);
    EXPECT_EQ(fixtures::Db::readBytes(d.path("012025/Sklad4.dat")), fixtures::Db::readBytes(d.path("Sklad4.dat")));
    EXPECT_EQ(bazaDatOf(d), serialLine(date(2025, 1, 9)));
  }
}

// The database's date cannot be read at the first start of a new month: the earlier
// month's stock copy is still replaced by the stock as it is at this opening, unless a
// later month's opening wrote it (that month's folder was lost since).
TEST_F(Period, AnUnreadableDateStillWritesTheEarlierMonthsClosingStock) {
  struct Case {
    const char* name;
    int copyWrittenMonth;  // month of 2024 the copy was last written in; 0: no copy
    bool replaced;
  };
  const Case cases[] = {
      {"the copy of February's last start", 2, true},
      {"no copy yet", 0, true},
      {"the copy March's opening wrote", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db d;
    d.put<rec::Towar>("Towar6.24", {});
    d.put<Oborot>("022024/Dwig.dwg", {Oborot{}});
    std::vector<rec::Partija> old(293);
    old[0].Kod = 1;
    if (c.copyWrittenMonth > 0) {
      d.put<rec::Partija>("022024/Sklad4.dat", old);
      std::tm t{};
      t.tm_year = 2024 - 1900;
      t.tm_mon = c.copyWrittenMonth - 1;
      t.tm_mday = 20;
      t.tm_hour = 12;
      t.tm_isdst = -1;
      const timespec times[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, d.path("022024/Sklad4.dat").c_str(), times, 0), 0);
    }
    std::vector<rec::Partija> now(578);
    now[0].Kod = 7;
    d.put<rec::Partija>("Sklad4.dat", now);
    fixtures::Db::writeText(d.path("BazaDat.ini"), {"вчера"});
    const std::string oldBytes = fixtures::Db::readBytes(d.path("022024/Sklad4.dat"));
    h.clearJournal();
    start(d, date(2024, 4, 2));
    EXPECT_TRUE(h.journal().messages.empty());
    EXPECT_EQ(fixtures::Db::readBytes(d.path("022024/Sklad4.dat")),
              c.replaced ? fixtures::Db::readBytes(d.path("Sklad4.dat")) : oldBytes);
    EXPECT_EQ(fixtures::Db::readBytes(d.path("042024/Sklad4.dat")), fixtures::Db::readBytes(d.path("Sklad4.dat")));
    EXPECT_EQ(bazaDatOf(d), serialLine(date(2024, 4, 2)));
  }
}

// A stored date that is not a plain day number counts as unreadable: the start goes on
// with today's date, whatever the file holds.
TEST_F(Period, AStoredDateThatIsNoDayNumberCountsAsUnreadable) {
  const double today = date(2024, 3, 15);
  for (const char* text : {" 4D657 ", "1e5", "45366.5", "-5", "0", "99999999999", "вчера", "", "\x01\x02"}) {
    fixtures::Db d;
    fixtures::Db::writeText(d.path("BazaDat.ini"), {text});
    h.clearJournal();
    start(d, today);
    EXPECT_TRUE(h.journal().messages.empty()) << text;
    EXPECT_EQ(fixtures::Db::readBytes(d.path("BazaDat.ini")), serialLine(today)) << text;
    EXPECT_EQ(core::g().WorkDate, today) << text;
  }
}

TEST_F(Period, CheckWorkDateTellsAndEnds) {
  const double today = date(2024, 3, 15);
  db.connect(today);
  fixtures::Db::writeText(db.path("Bazadat.ini"), {" " + std::to_string(static_cast<long>(today)) + " "});
  core::forms::checkWorkDate();  // the same date: nothing happens
  EXPECT_TRUE(h.journal().messages.empty());

  fixtures::Db::writeText(db.path("Bazadat.ini"), {std::to_string(static_cast<long>(today + 1))});
  h.onMsgBox(textHas("работали 16.03.2024") && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
  EXPECT_THROW(core::forms::checkWorkDate(), ui::ProgramEnd);

  fixtures::Db::remove(db.path("Bazadat.ini"));
  h.onMsgBox(ui::test::textIs("Внимание! Не найдена база данных. Обратитесь к администратору сети.") &&
                 ui::test::titleIs(db.baza()),
             ui::MsgResult::Ok);
  EXPECT_THROW(core::forms::checkWorkDate(), ui::ProgramEnd);

  // A file that holds no date, or cannot be read, is told as a missing one.
  for (const std::string& text : {std::string("вчера"), std::string(" 4D657 "), std::string("")}) {
    fixtures::Db::writeText(db.path("Bazadat.ini"), {text});
    h.onMsgBox(ui::test::textIs("Внимание! Не найдена база данных. Обратитесь к администратору сети.") &&
                   ui::test::titleIs(db.baza()),
               ui::MsgResult::Ok);
    EXPECT_THROW(core::forms::checkWorkDate(), ui::ProgramEnd) << text;
  }
  fixtures::Db::remove(db.path("Bazadat.ini"));
  fixtures::Db::makeDir(db.path("Bazadat.ini"));
  h.onMsgBox(ui::test::textIs("Внимание! Не найдена база данных. Обратитесь к администратору сети."),
             ui::MsgResult::Ok);
  EXPECT_THROW(core::forms::checkWorkDate(), ui::ProgramEnd);
  EXPECT_EQ(h.journal().messages.size(), 6u);
}

TEST_F(Period, SalesArchive) {
  db.connect(date(2024, 3, 15));
  rec::Partija p;
  p.Kod = 12;
  p.Tow = 7;
  p.Skl = 2;
  p.ZenPrix = money(10);
  p.ZenOtp = money(15);
  p.KolPrix = money(4);
  p.DataPrix = date(2024, 1, 2);
  fixtures::Db::makeDir(core::g().PathMes);
  EXPECT_TRUE(core::AppendArhiv(p).empty());
  EXPECT_TRUE(core::AppendArhiv(p).empty());
  const auto rows = db.get<rec::ArhProd>("032024/Skl2.Arh");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Nom, 1);
  EXPECT_EQ(rows[1].Nom, 2);
  EXPECT_EQ(rows[0].ZenPrix, money(10));
  EXPECT_EQ(rows[0].ZenPrix2, money(10));
  EXPECT_EQ(rows[0].DataOtp, date(2024, 3, 15));
  EXPECT_EQ(rows[0].Part, 12);

  // A full month: the row cannot be numbered and nothing is written; each failed step
  // is a notice for the posting's window to tell, and nothing is shown.
  fixtures::Db::writeBytes(db.path("032024/Skl2.Arh"), std::string(static_cast<std::size_t>(core::kMaxArchiveRows * 86), '\0'));
  h.clearJournal();
  const std::vector<core::Notice> told = core::AppendArhiv(p);
  EXPECT_EQ(fixtures::Db::readBytes(db.path("032024/Skl2.Arh")).size(), static_cast<std::size_t>(core::kMaxArchiveRows * 86));
  EXPECT_TRUE(h.journal().messages.empty());
  ASSERT_EQ(told.size(), 2u);
  for (const core::Notice& n : told) {
    EXPECT_EQ(n.text, "Ошибка при записи в архив продаж. Сообщите программисту!");
    EXPECT_EQ(n.icon, ui::Icon::None);
    EXPECT_EQ(n.title, "");
    EXPECT_TRUE(n.beep);
  }
}

TEST_F(Period, CompositionLoader) {
  db.connect(date(2024, 3, 15));
  auto s = [](std::int32_t nom, std::int32_t tow, std::int32_t ingr) {
    rec::Sostaw r;
    r.Nom = nom;
    r.Tow = tow;
    r.Ingr = ingr;
    r.Kol = 0.25;
    return r;
  };
  db.put<rec::Sostaw>("Sostaw4.dat", {s(1, 5, 8), s(2, 0, 0), s(3, 5, 9), s(4, 6, 8)});
  std::vector<rec::Sostaw> rows{s(9, 9, 9)};
  core::ZagrSostaw(5, rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].Ingr, 9);
  core::ZagrSostaw(0, rows);
  EXPECT_EQ(rows.size(), 4u);
  core::ZagrSostaw(77, rows);
  EXPECT_TRUE(rows.empty());
}

TEST_F(Period, WorkDateMatchesAnswersWithoutEndingTheProgram) {
  const double today = date(2024, 3, 15);
  db.connect(today);
  const std::string serial = std::to_string(static_cast<long>(today));
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // BazaDat.ini; empty = no file
    bool matches;
  } cases[] = {
      {"the same day, as the opening writes it", {" " + serial + " "}, true},
      {"the same day, bare", {serial}, true},
      {"carried on by another workstation", {std::to_string(static_cast<long>(today + 1))}, false},
      {"an earlier day", {std::to_string(static_cast<long>(today - 31))}, false},
      {"no day number", {"вчера"}, false},
      {"a number too large for a day", {" 4D657 "}, false},
      {"an empty file", {""}, false},
      {"no file", {}, false},
  };
  for (const Case& c : cases) {
    fixtures::Db::remove(db.path("BazaDat.ini"));
    if (!c.lines.empty()) fixtures::Db::writeText(db.path("BazaDat.ini"), c.lines);
    const auto before = db.snapshot();
    EXPECT_EQ(core::WorkDateMatches(), c.matches) << c.name;
    // Asked under the posting lock, as the postings ask it before their first write.
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    EXPECT_EQ(core::WorkDateMatches(), c.matches) << c.name;
    lock.abandon();
    EXPECT_EQ(db.snapshot(), before) << c.name;
  }
  EXPECT_TRUE(h.journal().messages.empty());
}

}  // namespace

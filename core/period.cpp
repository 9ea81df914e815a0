#include "core/period.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/turnover.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/fs/text_file.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

namespace core {
namespace {

std::string twoDigitYear(int year) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", ((year % 100) + 100) % 100);
  return b;
}

std::string serialText(double date) {
  char b[400];
  std::snprintf(b, sizeof b, "%.0f", std::floor(date));
  return b;
}

// The first field of the first line of BazaDat.ini; nullopt when the file cannot be read
// or holds nothing.
std::optional<std::string> storedDateText() {
  const auto lines = fs::readTextLines(dbFile(kBazaDatFile));
  if (!lines || lines->empty()) return std::nullopt;
  const std::string t = base::trim(lines->front());
  if (t.empty()) return std::nullopt;
  const auto blank = t.find(' ');
  return blank == std::string::npos ? t : t.substr(0, blank);
}

// A whole serial day number, or nullopt when the text is none.
std::optional<double> serialOf(const std::string& t) {
  std::size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  if (i == t.size() || t.size() > 12) return std::nullopt;
  for (std::size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return std::nullopt;
  return std::stod(t);
}

// Stored dates are read from a file anyone may have edited: outside the calendar the
// date functions cannot go, so such a value is shown as the number it is.
constexpr double kLastDate = 2958465;  // 31.12.9999
std::string dateText(double d) { return d >= 0 && d <= kLastDate ? base::shortDate(d) : serialText(d); }
double calendarDate(double d) { return d < 0 ? 0 : (d > kLastDate ? kLastDate : d); }

const char kDateMessage[] = "Проверьте дату на Вашем компьютере! В последний раз с программой 'Vantorel' работали ";

const char kYearPrompt[] =
    "С НОВЫМ ГОДОМ!\r\rВы можете не закрывать период для того, что бы провести операции, которые не успели в "
    "прошлом году. Тогда эти операции будут записаны на 31 декабря предыдущего года. Но до закрытия периода "
    "работать с программой Ванторел на других компьютерах будет не возможно!\r\r        Закрыть финансовый "
    "год?\r\rДа     - закрыть финансовый год\rНет    - не закрывать финансовый год\rОтмена - выйти из "
    "программы\r";

const char kMonthPrompt[] =
    "Вы можете не закрывать период для того, что бы провести операции, которые не успели в прошлом месяце. "
    "Тогда эти операции будут записаны на последний день предыдущего месяца.\r\r        Закрыть месяц?\r\rДа"
    "     - закрыть месяц\rНет    - не закрывать\rОтмена - выйти из программы\r";

// Runs one step of an opening; a failing step beeps and reports false.
template <class F>
bool step(F f) {
  try {
    f();
    return true;
  } catch (const base::VbError&) {
    ui::app().beep();
    return false;
  }
}

// The latest month folder "mmyyyy" of the database before the month of `date`.
std::optional<std::string> latestEarlierMonth(double date) {
  const int current = base::year(date) * 12 + base::month(date) - 1;
  int best = -1;
  std::string bestName;
  std::vector<std::string> names;
  try {
    names = fs::listDirectory(fs::resolve(g().PathBaza));
  } catch (const base::VbError&) {
    return std::nullopt;
  }
  for (const std::string& name : names) {
    if (name.size() != 6) continue;
    bool digits = true;
    for (char c : name) digits = digits && c >= '0' && c <= '9';
    if (!digits) continue;
    const int m = std::stoi(name.substr(0, 2)), y = std::stoi(name.substr(2));
    if (m < 1 || m > 12) continue;
    const int key = y * 12 + m - 1;
    if (key < current && key > best && fs::isDirectory(fs::join(g().PathBaza, name))) {
      best = key;
      bestName = name;
    }
  }
  if (best < 0) return std::nullopt;
  return fs::resolve(fs::join(g().PathBaza, bestName));
}

// The latest earlier year's file "<stem>YY" that exists (up to 99 years back).
std::optional<std::string> latestEarlierYearFile(std::string_view stem) {
  const int year = base::year(g().WorkDate);
  for (int back = 1; back < 100; ++back) {
    const std::string p = dbFile(std::string(stem) + twoDigitYear(year - back));
    if (fs::exists(p)) return p;
  }
  return std::nullopt;
}

// Copies a yearly file of last year into this year's, record by record, with `fix`
// applied to each record.
template <class T, class Fix>
void carryYearFile(std::string_view stem, const std::string& target, Fix fix) {
  std::vector<T> records;
  if (const auto source = latestEarlierYearFile(stem)) records = fs::RecordFile<T>(*source).readAll();
  for (T& r : records) fix(r);
  fs::RecordFile<T>(target).rewrite(records);
}

void resetOrderCounter(std::string_view name) {
  const fs::RecordFile<rec::ZakSha> f(dbFile(name));
  rec::ZakSha head = f.read(1);
  head.Nom = 0;
  f.write(1, head);
}

// Type-0 entries of every card of a counterpart file.
std::vector<rec::KrtOper> openingEntries(const std::string& counterparts) {
  std::vector<rec::KrtOper> out;
  if (!fs::exists(counterparts)) return out;  // no cards yet: no entries
  const auto cards = fs::RecordFile<rec::Kontragent>(counterparts).readAll();
  out.reserve(cards.size());
  const float rate = static_cast<float>(g().TekKurs.Kurs.toDouble());
  for (const rec::Kontragent& k : cards) {
    rec::KrtOper e;
    e.Kontr = k.Kod;
    e.NomDok = 0;
    e.Data = g().WorkDate;
    e.Vid = rec::VidKrtOper::NachSaldo;
    e.SumSeb = k.Sum359;
    e.Sum = k.Saldo;
    e.Kurs = rate;
    out.push_back(e);
  }
  return out;
}

}  // namespace

std::string monthFolderName(double date) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d%04d", base::month(date), base::year(date));
  return b;
}

void OpenPeriod() {
  Globals& s = g();
  const double today = std::floor(s.WorkDate);
  PostingLock lock;
  if (!lock.take()) ui::app().end();

  // 2. Someone works in an unclosed previous period.
  if (fs::exists(dbFile(kPeriodFile))) {
    ui::msgBox(std::string("В локальной сети работает компьютер с незакрытым предыдущим периодом!\r") +
                   "На других компьютерах работать с этой базой данных запрещено! \r" +
                   "Если же при работе в режиме незакрытого периода просто завис Ваш компьютер или отключался свет - "
                   "тогда самостоятельно удалите файл 'Period.dat' в папке " + s.PathBaza,
               ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    lock.finish();
    ui::app().end();
  }

  // 3-4. The stored working date.
  std::string storedText;
  if (const auto t = storedDateText()) {
    storedText = *t;
  } else {
    storedText = serialText(today);
    step([&] { fs::writeTextLines(dbFile(kBazaDatFile), {storedText}); });
  }
  double stored = std::floor(base::val(storedText));
  if (!std::isfinite(stored)) stored = 0;  // counts as a text that does not convert
  if (stored > today) {
    ui::msgBox(kDateMessage + dateText(stored), ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    ui::app().end();
  }

  // 5. Closing the previous year or month, when the firm asks for it.
  const bool withPrompt = s.FirmRekw.size() > 1 && s.FirmRekw[1].RegZakr != 0;
  if (withPrompt) {
    const double last = calendarDate(stored);
    if (base::year(last) != base::year(today)) {
      const auto a = ui::msgBox(kYearPrompt, ui::Buttons::YesNoCancel, ui::Icon::Warning,
                                "Закрытие финансового периода (ежегодного)");
      if (a == ui::MsgResult::No) s.WorkDate = base::dateSerial(base::year(today) - 1, 12, 31);
      if (a == ui::MsgResult::Cancel) {
        lock.finish();
        ui::app().end();
      }
    } else if (base::month(last) != base::month(today)) {
      const auto a = ui::msgBox(kMonthPrompt, ui::Buttons::YesNoCancel, ui::Icon::Warning,
                                "Закрытие финансового периода (ежемесячного)");
      if (a == ui::MsgResult::No) s.WorkDate = today - base::day(today);
      if (a == ui::MsgResult::Cancel) {
        lock.finish();
        ui::app().end();
      }
    }
  }

  // 6. Working in an earlier period: the marker keeps the others out.
  if (s.WorkDate != today) step([&] {
      fs::writeFileAtomic(dbFile(kPeriodFile), "");
      s.PeriodCreated = true;
    });

  // 7-9. Day, month folder and the yearly paths.
  s.TekDen = static_cast<std::int16_t>(base::day(s.WorkDate));
  s.PathMes = fs::join(s.PathBaza, monthFolderName(s.WorkDate));
  step([&] {
    const std::string stat = dbFile("\\Stat");
    if (!fs::isDirectory(stat)) fs::makeDirectory(stat);
  });
  const std::string yy = twoDigitYear(base::year(s.WorkDate));
  s.PathFakturP = fs::join(s.PathBaza, "\\FakturP." + yy);
  s.PathFakturR = fs::join(s.PathBaza, "\\FakturR." + yy);
  s.PathGrup = fs::join(s.PathBaza, "\\Grup." + yy);
  s.PathTowar = fs::join(s.PathBaza, "\\Towar6." + yy);
  s.PathKateg = fs::join(s.PathBaza, "\\Kateg." + yy);
  s.PathPost = fs::join(s.PathBaza, "\\Post2." + yy);
  s.PathKli = fs::join(s.PathBaza, "\\Klient2." + yy);
  s.PathTowSert = fs::join(s.PathBaza, "\\TowSert2.dat");

  // 10. The current rate.
  step([&] {
    const std::string curs = dbFile("\\Curs.dat");
    if (!fs::exists(curs)) return;
    const fs::RecordFile<rec::Kurs> f(curs);
    if (const std::int64_t n = f.count(); n > 0) s.TekKurs = f.read(n);
  });

  // 11. The warehouses.
  step([&] {
    const fs::RecordFile<rec::SprNaz> otd(dbFile("\\Otd.dat"));
    otd.create();
    std::vector<rec::SprNaz> rows = otd.readAll();
    if (rows.size() > 32767) rows.resize(32767);
    s.Sklady.assign(1, rec::SprNaz{});
    if (rows.empty()) {
      rec::SprNaz central;
      central.Kod = 1;
      central.Naz = "Центральный";
      s.Sklady.push_back(central);
      s.KolSklad = 1;
      otd.write(1, central);
    } else {
      s.Sklady.insert(s.Sklady.end(), rows.begin(), rows.end());
      s.KolSklad = static_cast<std::int16_t>(rows.size());
    }
  });

  // 12-13. Year and month openings.
  std::int16_t newYear = 0;
  if (!fs::exists(fs::resolve(s.PathTowar))) {
    OpenYear();
    newYear = -1;
  }
  // The month's opening entries come from the year's files: an unfinished year opening
  // (repeated at the next start) leaves the month unopened too.
  if (!fs::isDirectory(fs::resolve(s.PathMes)) && fs::exists(fs::resolve(s.PathTowar))) OpenMonth(newYear);

  // 14. The stock as at this start of the month.
  step([&] {
    const std::string sklad = dbFile("\\Sklad4.dat");
    if (fs::exists(sklad)) fs::copyFile(sklad, fs::resolve(fs::join(s.PathMes, "\\Sklad4.dat")));
  });

  // 15. The day opening, at the first start of a day of the current period.
  const double modified = fs::modificationDate(fs::resolve(fs::join(s.PathMes, kDwigFile)));
  if (std::floor(modified) != std::floor(s.WorkDate) && s.WorkDate == today) OpenDay();

  // 16-17. The database's working date.
  step([&] { fs::writeTextLines(dbFile(kBazaDatFile), {" " + serialText(s.WorkDate) + " "}); });
  // A write that failed on the way leaves the period unopened, never half-opened: the
  // opening is undone, and the next start does it again.
  if (!lock.finish()) ui::app().end();
  ui::app().setMousePointer(ui::Pointer::Default);
}

void CheckWorkDate() {
  const Globals& s = g();
  const char kNotFound[] = "Внимание! Не найдена база данных. Обратитесь к администратору сети.";
  if (!fs::isDirectory(fs::resolve(s.PathBaza))) {
    ui::msgBox(kNotFound, ui::Buttons::Ok, ui::Icon::Error, s.PathBaza);
    ui::app().end();
  }
  if (!fs::exists(dbFile("\\Bazadat.ini"))) {
    ui::msgBox(kNotFound, ui::Buttons::Ok, ui::Icon::Error, s.PathBaza);
    ui::app().end();
  }
  const auto text = storedDateText();
  const auto stored = text ? serialOf(*text) : std::nullopt;
  if (!stored) ui::app().end();
  if (*stored != std::floor(s.WorkDate)) {
    ui::msgBox(kDateMessage + dateText(*stored), ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    ui::app().end();
  }
}

void OpenYear() {
  const Globals& s = g();
  bool ok = true;
  ok &= step([&] {
    carryYearFile<rec::TowGrup>("\\Grup.", fs::resolve(s.PathGrup), [](rec::TowGrup& r) { r.NacenWal = {}; });
  });
  ok &= step([&] {
    carryYearFile<rec::TowKat>("\\Kateg.", fs::resolve(s.PathKateg), [](rec::TowKat& r) { r.NacenWal = {}; });
  });
  ok &= step([&] {
    carryYearFile<rec::Kontragent>("\\Post2.", fs::resolve(s.PathPost), [](rec::Kontragent& r) { r.NacenWal = {}; });
  });
  ok &= step([&] {
    carryYearFile<rec::Kontragent>("\\Klient2.", fs::resolve(s.PathKli),
                                   [](rec::Kontragent& r) { r.NacenWal = {}; });
  });
  ok &= step([&] { resetOrderCounter("\\ZakazKli.Sha"); });
  ok &= step([&] { resetOrderCounter("\\ZakazPos.Sha"); });
  // The goods file last: its presence marks the year as opened.
  if (ok) {
    step([&] {
      carryYearFile<rec::Towar>("\\Towar6.", fs::resolve(s.PathTowar), [](rec::Towar& r) {
        r.NacenWal = {};
        if (r.KolUpak.ticks < 0) r.KolUpak = {};
      });
    });
  }
}

void OpenMonth(std::int16_t newYearFlag) {
  const Globals& s = g();
  const std::string target = fs::resolve(s.PathMes);
  const std::string work = fs::resolve(s.PathMes + ".tmp");
  bool ok = step([&] {
    if (!fs::isDirectory(work)) fs::makeDirectory(work);
  });
  if (!ok) return;

  const auto earlier = latestEarlierMonth(s.WorkDate);
  // The month row carried from the latest earlier month (zero for a new database).
  rec::Oborot from;
  if (earlier) {
    const std::string dwig = fs::resolve(fs::join(*earlier, kDwigFile));
    if (fs::exists(dwig))
      ok &= step([&] { from = fs::RecordFile<rec::Oborot>(dwig).read(1); });
    else
      ui::app().beep();  // no turnover file there: the month row stays zero
  } else {
    ui::app().beep();
  }
  rec::Oborot first = CarryBalances(from);
  first.Sch44[rec::OborotCell::Nach] = from.Sch44[rec::OborotCell::Nach];
  first.Rez = from.Rez;
  if (newYearFlag == -1) {
    first.Sch00[rec::OborotCell::Nach] += first.Sch80[rec::OborotCell::Nach];
    first.Sch80[rec::OborotCell::Nach] = {};
  }
  std::vector<rec::Oborot> rows(kDwigRows);
  rows[0] = first;
  ok &= step([&] { fs::RecordFile<rec::Oborot>(fs::resolve(fs::join(work, kDwigFile))).rewrite(rows); });
  ok &= step([&] {
    fs::RecordFile<rec::KrtOper>(fs::resolve(fs::join(work, "\\Post.Krt"))).rewrite(openingEntries(fs::resolve(s.PathPost)));
  });
  ok &= step([&] {
    fs::RecordFile<rec::KrtOper>(fs::resolve(fs::join(work, "\\Kli.Krt"))).rewrite(openingEntries(fs::resolve(s.PathKli)));
  });
  ok &= OpenDayIn(work, s.TekDen);
  // The earlier month's folder keeps the stock at the close of its month.
  if (earlier) {
    ok &= step([&] {
      const std::string sklad = dbFile("\\Sklad4.dat");
      if (fs::exists(sklad)) fs::copyFile(sklad, fs::resolve(fs::join(*earlier, "\\Sklad4.dat")));
    });
  }
  // The folder itself last: its presence marks the month as opened.
  if (ok) step([&] { fs::renameOver(work, target); });
}

bool WorkDateMatches() {
  const auto text = storedDateText();
  const auto stored = text ? serialOf(*text) : std::nullopt;
  return stored && *stored == std::floor(g().WorkDate);
}

}  // namespace core

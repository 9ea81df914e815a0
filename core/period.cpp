#include "core/period.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/entries.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/posting.h"
#include "core/markup.h"
#include "core/step.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/turnover.h"
#include "core/vat.h"
#include "platform/base/cp1251.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/atomic_file.h"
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

// A whole serial day number of the calendar (1 = 31.12.1899 to 31.12.9999), or nullopt
// when the text is anything else.
constexpr double kLastDate = 2958465;  // 31.12.9999
std::optional<double> serialOf(const std::string& t) {
  std::size_t i = (!t.empty() && t[0] == '+') ? 1 : 0;
  if (i == t.size() || t.size() - i > 7) return std::nullopt;
  for (std::size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return std::nullopt;
  const double d = std::stod(t.substr(i));
  if (d < 1 || d > kLastDate) return std::nullopt;
  return d;
}

// The working date BazaDat.ini stores, of the file's bytes: the first field of its first
// line when that is a plain day number. nullopt when the file is missing, cannot be read,
// is empty or holds anything else (a damaged file counts as unreadable).
std::optional<double> storedDateOf(const std::optional<std::string>& bytes) {
  if (!bytes) return std::nullopt;
  const std::vector<std::string> lines = fs::decodeTextLines(*bytes);
  if (lines.empty()) return std::nullopt;
  const std::string t = base::trim(lines.front());
  const auto blank = t.find(' ');
  return serialOf(blank == std::string::npos ? t : t.substr(0, blank));
}

std::optional<double> storedDate() { return storedDateOf(fs::readFile(bazaDatFile())); }

std::string dateText(double d) { return base::shortDate(d); }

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

// The state of one period opening. Everything the opening writes is one posting: it is
// committed whole, or undone whole and the start refused with a message naming the file
// that could not be written (or read, where the opening cannot do without it).
struct Opening {
  const PostingLock* lock = nullptr;  // none: an opening run on its own (a failing step beeps)
  std::string failedFile;
  int failedError = 0;
  std::vector<std::string> recreated;  // files of a year in use that were missing
  std::optional<std::string> notCarried;  // what the month opening could not carry, to tell
  DamagedRecords ratesPassedOver;  // the damaged rates of Curs.dat after the current one
  bool rateTold = false;           // they have been named

  bool failed() const { return !failedFile.empty() || (lock != nullptr && lock->failed()); }
  void fail(const std::string& file, int error) {
    if (!failedFile.empty()) return;
    failedFile = file;
    failedError = error;
  }
};

// Runs a write step of the opening. A step that fails beeps and fails the opening, named
// by `file`; so does a write inside it that the posting refused (a step that passes over
// its own failures). Reads that the opening can do without are guarded inside the steps.
template <class F>
bool writeStep(Opening& o, const std::string& file, F f) {
  try {
    f();
  } catch (const base::VbError& e) {
    ui::app().beep();
    o.fail(file, e.number());
    return false;
  }
  if (o.lock != nullptr && o.lock->failed()) {
    o.fail(file, 57);
    return false;
  }
  return true;
}

// Runs a step the opening passes over when it fails (outside the posting): a beep.
template <class F>
void passOver(F f, std::source_location at = std::source_location::current()) {
  skipFailing(f, Skippable::Workstation, OnSkip::Beep, at);
}

std::string lastName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// True when `path` holds anything: a file of at least one byte, or a folder.
bool holdsAnything(const std::string& path) {
  return fs::isDirectory(path) || fs::fileLength(path) > 0;
}

int monthKey(double date) { return base::year(date) * 12 + base::month(date) - 1; }

}  // namespace

std::optional<std::string> latestEarlierMonthFolder(const std::string& pathBaza, double date) {
  const int current = monthKey(date);
  int best = -1;
  std::string bestName;
  std::vector<std::string> names;
  try {
    names = fs::listDirectory(fs::resolve(pathBaza));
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
    if (key < current && key > best && fs::isDirectory(fs::join(pathBaza, name))) {
      best = key;
      bestName = name;
    }
  }
  if (best < 0) return std::nullopt;
  return fs::resolve(fs::join(pathBaza, bestName));
}

namespace {

// The latest month folder "mmyyyy" of the database before the month of `date`.
std::optional<std::string> latestEarlierMonth(double date) { return latestEarlierMonthFolder(g().PathBaza, date); }

// A yearly file of the database by the two last digits of its year (core::towarFile...).
using YearFile = std::string (*)(std::string_view yy);

// The latest earlier year whose file of its kind exists (up to 99 years back).
std::optional<int> latestEarlierYear(YearFile yearFile) {
  const int year = base::year(g().WorkDate);
  for (int back = 1; back < 100; ++back)
    if (fs::exists(yearFile(twoDigitYear(year - back)))) return year - back;
  return std::nullopt;
}

// That year's file.
std::optional<std::string> latestEarlierYearFile(YearFile yearFile) {
  const std::optional<int> year = latestEarlierYear(yearFile);
  if (!year) return std::nullopt;
  return yearFile(twoDigitYear(*year));
}

// Adds `text` to what the month opening tells when it is done.
void addNotCarried(Opening& o, const std::string& text) {
  o.notCarried = o.notCarried ? *o.notCarried + "\n\n" + text : text;
}

// What the year opening says of the cards it carried that cannot be reckoned with.
constexpr DamagedRecords::Effect kCarriedToCheck{
    "Она перенесена в новый год с тем же кодом, ее числа нужно проверить и исправить.",
    "Они перенесены в новый год с теми же кодами, их числа нужно проверить и исправить."};

// Makes a yearly file of this year from the latest earlier year's, record by record, with
// `fix` applied to each record. A last year's file that cannot be read counts as missing:
// this year's file starts empty (a beep). A record that cannot be reckoned with is
// carried fixed when `fix` puts it right, else as it is, without `fix` (changed, it would
// be a new damaged record, which no write stores): its code and name stay, every reader
// of the new year names it too. It is named, by nameOf(record, number), in what the
// opening tells. Returns the number of records written.
template <class T, class Fix, class Name>
std::size_t carryYearFile(Opening& o, YearFile yearFile, const std::string& target, Fix fix, Name nameOf) {
  std::vector<T> records;
  const std::optional<std::string> source = latestEarlierYearFile(yearFile);
  if (source) {
    try {
      records = fs::RecordFile<T>(*source, fs::Count::Floor).readAll();
    } catch (const base::VbError&) {
      ui::app().beep();
      records.clear();
    }
  }
  DamagedRecords damaged;
  std::int64_t nom = 0;
  for (T& r : records) {
    ++nom;
    if (damaged.noteUnlessReckons(nameOf(r, nom), r)) {
      fix(r);
      continue;
    }
    T fixed = r;
    fix(fixed);
    if (reckons(fixed)) r = fixed;
  }
  if (!damaged.empty()) addNotCarried(o, damaged.text(*source, kCarriedToCheck));
  writeStep(o, target, [&] { fs::RecordFile<T>(target).rewrite(records); });
  return records.size();
}

void resetOrderCounter(Opening& o, const std::string& p) {
  // Record 1 is read and written back whole; a file that cannot be read refuses the
  // opening rather than losing the rest of the record.
  writeStep(o, p, [&] {
    const fs::RecordFile<rec::ZakSha> f(p);
    rec::ZakSha head = f.read(1);
    head.Nom = 0;
    f.write(1, head);
  });
}

// What the month opening says of the cards whose opening entries it could not write.
constexpr DamagedRecords::Effect kEntryNotOpened{
    "Ее начальное сальдо не перенесено в карточку счетов месяца, остальные перенесены.",
    "Их начальные сальдо не перенесены в карточку счетов месяца, остальные перенесены."};


// What the month opening says of the damaged rates it passed over: the current rate is
// the last one before them, or none.
constexpr DamagedRecords::Effect kEarlierRateUsed{
    "Она не взята текущим курсом: начальные сальдо перенесены в карточки счетов месяца по предыдущему курсу.",
    "Они не взяты текущим курсом: начальные сальдо перенесены в карточки счетов месяца по предыдущему курсу."};
constexpr DamagedRecords::Effect kNoRateUsed{
    "Начальные сальдо перенесены в карточки счетов месяца без курса условной единицы.",
    "Начальные сальдо перенесены в карточки счетов месяца без курса условной единицы."};

// The rate the opening entries are written at: the current rate when it can be reckoned
// with, else none (0), as in a database that has no rate yet. The damaged rates of
// Curs.dat the period opening passed over for it are named, once.
float entryRate(Opening& o) {
  const rec::Kurs& current = g().TekKurs;
  const bool usable = reckons(current);
  if (!o.ratesPassedOver.empty() && !o.rateTold) {
    o.rateTold = true;
    addNotCarried(o, o.ratesPassedOver.text(fs::resolve(cursFile()), usable ? kEarlierRateUsed : kNoRateUsed));
  }
  return usable ? static_cast<float>(current.Kurs.toDouble()) : 0;
}

// Type-0 entries of every card of a counterpart file, at the current rate (entryRate); a
// file that is missing or cannot be read gives none (a beep for the latter). A card that
// cannot be reckoned with opens no entry and is named.
std::vector<rec::KrtOper> openingEntries(Opening& o, const std::string& counterparts) {
  std::vector<rec::KrtOper> out;
  if (!fs::exists(counterparts)) return out;  // no cards yet: no entries
  DamagedRecords damaged;
  std::int64_t nom = 0;
  try {
    // An entry needs a card's figures only: each card's are decoded as its piece of the
    // file is read, with no copy of the whole file and none of its texts.
    fs::RecordFile<rec::Kontragent>(counterparts, fs::Count::Floor)
        .raw()
        .readEach(
            [&](const std::uint8_t* records, std::size_t count) {
              for (std::size_t i = 0; i < count; ++i) {
                const auto k = rec::decodeFigures<rec::Kontragent>(records + i * rec::Kontragent::kSize);
                ++nom;
                // The card's name is made only for a card that is told.
                if (const std::optional<Damage> d = damageOf(k)) {
                  damaged.note(recordName(nom), *d);
                  continue;
                }
                out.push_back(KrtEntry(k.Kod, rec::VidKrtOper::NachSaldo, 0, k.Sum359, k.Saldo));
              }
            },
            [&](std::size_t records) { out.reserve(records); });
  } catch (const base::VbError&) {
    ui::app().beep();
    return {};
  }
  if (!damaged.empty()) addNotCarried(o, damaged.text(counterparts, kEntryNotOpened));
  if (!out.empty()) {
    const float rate = entryRate(o);
    for (rec::KrtOper& e : out) e.Kurs = rate;
  }
  return out;
}

YearOpened openYear(Opening& o, bool yearInUse) {
  const Globals& s = g();
  const std::string grup = fs::resolve(s.PathGrup), kateg = fs::resolve(s.PathKateg), post = fs::resolve(s.PathPost),
                    kli = fs::resolve(s.PathKli), towar = fs::resolve(s.PathTowar);
  bool anyHeld = false;
  for (const std::string* p : {&grup, &kateg, &post, &kli, &towar}) anyHeld = anyHeld || holdsAnything(*p);
  YearOpened y;
  y.newYear = !yearInUse && !anyHeld;

  // A file of the year that holds anything is never overwritten: only what is missing
  // (or empty) is made, and in a year in use that is said.
  auto make = [&](const std::string& target, auto carry) {
    if (holdsAnything(target)) return;
    const bool existed = fs::exists(target);
    const std::size_t written = carry(target);
    if (!y.newYear && (!existed || written > 0)) y.recreated.push_back(lastName(target));
  };
  make(grup, [&](const std::string& t) {
    return carryYearFile<rec::TowGrup>(o, grupFile, t, [](rec::TowGrup& r) { r.NacenWal = {}; }, &groupCardName);
  });
  make(kateg, [&](const std::string& t) {
    return carryYearFile<rec::TowKat>(o, katFile, t, [](rec::TowKat& r) { r.NacenWal = {}; }, &categoryCardName);
  });
  make(post, [&](const std::string& t) {
    return carryYearFile<rec::Kontragent>(
        o, postFile, t, [](rec::Kontragent& r) { r.NacenWal = {}; }, &supplierCardName);
  });
  make(kli, [&](const std::string& t) {
    return carryYearFile<rec::Kontragent>(
        o, klientFile, t, [](rec::Kontragent& r) { r.NacenWal = {}; }, &clientCardName);
  });
  // The order numbering starts again only when a year begins.
  if (y.newYear) {
    resetOrderCounter(o, zakazKliFile());
    resetOrderCounter(o, zakazPosFile());
  }
  // The goods file last: its presence marks the year as opened.
  make(towar, [&](const std::string& t) {
    return carryYearFile<rec::Towar>(
        o, towarFile, t,
        [](rec::Towar& r) {
          r.NacenWal = {};
          if (r.KolUpak.ticks < 0) r.KolUpak = {};
        },
        &goodsCardName);
  });
  return y;
}

// The stock at the close of the earlier month goes into that month's folder, replacing the
// copy of its last start. `replace` false keeps a copy already there: a month opening
// made it before (this month was worked in, and its folder was lost since). A copy that
// cannot be made (Sklad4.dat cannot be read, the folder cannot be written, a folder
// stands in the copy's place) is passed over with a beep; once it can, it is written
// with the rest of the month opening.
void closingStockCopy(Opening& o, const std::string& earlier, bool replace) {
  const std::string sklad = skladFile();
  if (!fs::exists(sklad)) return;
  const std::string copy = monthSkladFile(earlier);
  if (!replace && fs::exists(copy)) return;
  const std::optional<std::string> bytes = fs::isDirectory(sklad) ? std::nullopt : fs::readFile(sklad);
  if (!bytes || fs::isDirectory(copy) || fs::probeFolder(earlier) != 0) {
    ui::app().beep();
    return;
  }
  writeStep(o, copy, [&] { fs::writeFileAtomic(copy, *bytes); });
}

// The accounts whose opening the month opening carries, each with the accounts whose
// cells its carry reckons with: 80 takes in the results of 44 and 46.
struct CarriedAccount {
  std::int16_t schet;
  std::array<std::int16_t, 3> cells;
  std::size_t count;
};
constexpr CarriedAccount kCarried[] = {
    {rec::Schet::Sch60, {rec::Schet::Sch60}, 1}, {rec::Schet::Sch62, {rec::Schet::Sch62}, 1},
    {rec::Schet::Sch41, {rec::Schet::Sch41}, 1}, {rec::Schet::Sch42, {rec::Schet::Sch42}, 1},
    {rec::Schet::Sch50, {rec::Schet::Sch50}, 1}, {rec::Schet::Sch51, {rec::Schet::Sch51}, 1},
    {rec::Schet::Sch80, {rec::Schet::Sch80, rec::Schet::Sch44, rec::Schet::Sch46}, 3},
    {rec::Schet::Sch00, {rec::Schet::Sch00}, 1}, {rec::Schet::Sch20, {rec::Schet::Sch20}, 1},
};

// Whether a carry ran without leaving the money range.
template <class F>
bool reckoned(F&& f) {
  try {
    f();
    return true;
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return false;
  }
}

// Leaves out of the carried row `c` the openings its figures cannot take: while the row
// does not reckon (its totals leave the money range, though every balance carried was
// sound), the opening of the largest amount opens at zero. The accounts left out, in
// that order.
std::vector<std::int16_t> fitCarried(rec::Oborot& c) {
  constexpr std::size_t N = rec::OborotCell::Nach;
  const auto size = [](rec::Cy v) {
    return v.ticks < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v.ticks) : static_cast<std::uint64_t>(v.ticks);
  };
  std::vector<std::int16_t> accounts{rec::Schet::Sch44};
  for (const CarriedAccount& a : kCarried) accounts.push_back(a.schet);
  std::vector<std::int16_t> left;
  while (rec::wrongFigure(c)) {
    std::optional<std::int16_t> worst;
    for (const std::int16_t a : accounts) {
      const rec::Cy v = (*c.sch(a))[N];
      if (v.ticks != 0 && (!worst || size(v) > size((*c.sch(*worst))[N]))) worst = a;
    }
    if (!worst) break;
    (*c.sch(*worst))[N] = {};
    left.push_back(*worst);
  }
  return left;
}

// What the month opening says of the accounts whose sound balances it carried from row 1
// of `dwig` but could not open the new month with (fitCarried). It gives no advice to
// enter them by a correction: a correction would take the same totals out of the range
// while the other openings stand, and be refused.
std::string notFittedText(const std::string& dwig, const std::vector<std::int16_t>& left) {
  std::string names;
  for (const std::int16_t a : left) names += (names.empty() ? "" : ", ") + schetName(a);
  const bool one = left.size() == 1;
  return (one ? "Остаток на начало месяца по счету " + names + " не перенесен"
              : "Остатки на начало месяца по счетам " + names + " не перенесены") +
         " из строки " + dwigRowName(1) + " файла " + dwig + ": " + (one ? "с ним" : "с ними") +
         " итоги оборотной ведомости нового месяца вышли бы за допустимые пределы. " +
         (one ? "Он открыт нулевым" : "Они открыты нулевыми") + ", остальные остатки перенесены.";
}

// The month row carried from `from` (the balance carry, CarryBalances), with 80 closed
// into 00 when `closeYear`. A row whose figures all reckon is carried whole. In a row
// where a carry cannot be reckoned with (a damaged cell: one at either end of the money
// range, whichever side of the carry it stands on, or cells whose sum leaves the range)
// each account is carried from its own cells alone by the same carry: an account whose
// carry cannot be reckoned with opens at zero and is noted in `lost`, the others are
// carried. 44's opening, carried as it is, is not carried at either end of the range.
// 00 is not carried either when the year's result in 80 that it takes in cannot be had.
rec::Oborot carryMonth(const rec::Oborot& from, bool closeYear, std::vector<std::int16_t>& lost) {
  constexpr std::size_t N = rec::OborotCell::Nach;
  rec::Oborot c;
  if (!reckoned([&] { c = CarryBalances(from); })) {
    c = rec::Oborot{};
    for (const CarriedAccount& a : kCarried) {
      rec::Oborot alone;
      for (std::size_t k = 0; k < a.count; ++k) *alone.sch(a.cells[k]) = *from.sch(a.cells[k]);
      alone.Sch44[N] = {};  // 44's opening is no part of any carry (it is copied below)
      rec::Oborot carried;
      if (reckoned([&] { carried = CarryBalances(alone); }))
        (*c.sch(a.schet))[N] = (*carried.sch(a.schet))[N];
      else
        lost.push_back(a.schet);
    }
  }
  if (atRangeEnd(from.Sch44[N]))
    lost.push_back(rec::Schet::Sch44);
  else
    c.Sch44[N] = from.Sch44[N];
  c.Rez = from.Rez;
  if (closeYear) {
    const bool profitLost = std::find(lost.begin(), lost.end(), rec::Schet::Sch80) != lost.end();
    const bool balancingLost = std::find(lost.begin(), lost.end(), rec::Schet::Sch00) != lost.end();
    if (!balancingLost && (profitLost || !reckoned([&] { c.Sch00[N] += c.Sch80[N]; }))) {
      c.Sch00[N] = {};
      if (!profitLost) lost.push_back(rec::Schet::Sch80);
      lost.push_back(rec::Schet::Sch00);
    }
    c.Sch80[N] = {};
  }
  return c;
}

// What the month opening says of the accounts it could not carry from row 1 of `dwig`.
std::string notCarriedText(const std::string& dwig, const std::vector<std::int16_t>& lost) {
  std::string names;
  for (const std::int16_t a : lost) names += (names.empty() ? "" : ", ") + schetName(a);
  const std::string effect =
      (lost.size() == 1 ? "Остаток на начало месяца по счету " + names + " не перенесен: он открыт нулевым"
                        : "Остатки на начало месяца по счетам " + names + " не перенесены: они открыты нулевыми") +
      ", остальные остатки перенесены. " +
      (lost.size() == 1 ? "Введите его" : "Введите их") +
      " корректировкой счета в оборотной ведомости нового месяца; верные итоги прошлого месяца можно взять из "
      "резервной копии базы данных.";
  return damagedText(dwig, dwigRowName(1), effect);
}

// The month key of a month folder "…/mmyyyy".
int folderMonthKey(const std::string& folder) {
  const std::string name = folder.substr(folder.size() >= 6 ? folder.size() - 6 : 0);
  return std::stoi(name.substr(2)) * 12 + std::stoi(name.substr(0, 2)) - 1;
}

// Builds the month folder PathMes: turnover file, opening entries, day opening and the
// month-end stock copy into the latest earlier month's folder. That copy is replaced only
// when `replaceClosingCopy` and the earlier month is no older than the month last worked
// in (`lastWorkedKey`, a month key): the stock in the database is then that month's
// closing stock. An earlier month older than that was closed by the opening of a later
// month (whose folder may have been lost since): its copy is history and stays.
// Without the month last worked in (the database's date could not be read), the copy's
// own date tells it: a copy written within its month is that month's last start and is
// replaced; one written later was made by the opening of a later month and stays.
void openMonth(Opening& o, std::int16_t newYearFlag, bool replaceClosingCopy, std::optional<int> lastWorkedKey) {
  const Globals& s = g();
  const std::string target = fs::resolve(s.PathMes);
  if (!writeStep(o, target, [&] { fs::makeDirectory(target); })) return;
  const std::optional<std::string> earlier = latestEarlierMonth(s.WorkDate);

  // The month row carried from the latest earlier month. Zero for a new database, and
  // when that month's turnover file is missing or cannot be read: a beep then. An
  // account whose carry a damaged cell takes out of the money range opens at zero, and
  // the row and the accounts are named once the opening is written.
  rec::Oborot first;
  bool carried = false;
  if (earlier) {
    const std::string dwig = dwigFile(*earlier);
    if (fs::exists(dwig)) {
      try {
        const rec::Oborot from = fs::RecordFile<rec::Oborot>(dwig).read(1);
        std::vector<std::int16_t> lost;
        first = carryMonth(from, newYearFlag == -1, lost);
        if (!lost.empty()) addNotCarried(o, notCarriedText(dwig, lost));
        // Balances carried whole whose sum the new month's totals cannot take: the
        // month still opens, without them, and they are named.
        const std::vector<std::int16_t> left = fitCarried(first);
        if (!left.empty()) addNotCarried(o, notFittedText(dwig, left));
        carried = true;
      } catch (const base::VbError&) {
        first = rec::Oborot{};
      }
    }
  }
  if (!carried) ui::app().beep();

  std::vector<rec::Oborot> rows(kDwigRows);
  rows[0] = first;
  const std::string dwig = dwigFile(target);
  writeStep(o, dwig, [&] { fs::RecordFile<rec::Oborot>(dwig).rewrite(rows); });
  const std::string postKrt = postKrtFile(target);
  writeStep(o, postKrt, [&] { fs::RecordFile<rec::KrtOper>(postKrt).rewrite(openingEntries(o, fs::resolve(s.PathPost))); });
  const std::string kliKrt = kliKrtFile(target);
  writeStep(o, kliKrt, [&] { fs::RecordFile<rec::KrtOper>(kliKrt).rewrite(openingEntries(o, fs::resolve(s.PathKli))); });
  writeStep(o, dwig, [&] { OpenDayIn(target, s.TekDen); });
  if (earlier) {
    if (!lastWorkedKey) {
      const double written = fs::modificationDate(fs::resolve(monthSkladFile(*earlier)));
      lastWorkedKey = written > 0 ? monthKey(written) : std::numeric_limits<int>::min();
    }
    closingStockCopy(o, *earlier, replaceClosingCopy && folderMonthKey(*earlier) >= *lastWorkedKey);
  }
}

// The warehouses of Otd.dat into Sklady; an empty (or missing) file gets warehouse 1
// "Центральный". The bytes of a damaged file are never written over.
void readWarehouses() {
  Globals& s = g();
  const std::string path = otdFile();
  const fs::RecordFile<rec::SprNaz> otd(path, fs::Count::Floor);
  std::vector<rec::SprNaz> rows;
  if (fs::exists(path)) rows = otd.readAll();
  if (rows.size() > 32767) rows.resize(32767);
  s.Sklady.assign(1, rec::SprNaz{});
  if (rows.empty()) {
    rec::SprNaz central;
    central.Kod = 1;
    central.Naz = "Центральный";
    s.Sklady.push_back(central);
    s.KolSklad = 1;
    if (!fs::exists(path) || fs::fileLength(path) == 0) otd.write(1, central);
  } else {
    s.Sklady.insert(s.Sklady.end(), rows.begin(), rows.end());
    s.KolSklad = static_cast<std::int16_t>(rows.size());
  }
}

[[noreturn]] void refuseOpening(const Opening& o) {
  const std::string& what = o.failedFile.empty() ? g().PathBaza : o.failedFile;
  std::string text = "Ошибка записи в базу данных! Не удается записать " + what;
  if (o.failedError != 0) text += " (" + base::errorText(o.failedError) + ")";
  text += ". Изменения не сохранены.";
  ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Error, "Сообщение");
  ui::app().end();
}

void tellRecreated(const std::vector<std::string>& names, const std::string& lostMonth) {
  if (names.size() == 1) {
    ui::msgBox("Внимание! В папке базы данных не найден файл текущего года " + names.front() +
                   ". Он создан заново: в нем только то, что было в файле предыдущего года. Изменения, внесенные "
                   "в него в этом году, можно восстановить только из резервной копии базы данных.",
               ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  } else if (names.size() > 1) {
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    ui::msgBox("Внимание! В папке базы данных не найдены файлы текущего года " + list +
                   ". Они созданы заново: в них только то, что было в файлах предыдущего года. Изменения, "
                   "внесенные в них в этом году, можно восстановить только из резервной копии базы данных.",
               ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  }
  if (!lostMonth.empty())
    ui::msgBox("Внимание! В папке базы данных не найдена папка текущего месяца " + lostMonth +
                   ". Месяц открыт заново; документы этого месяца можно восстановить только из резервной копии "
                   "базы данных.",
               ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
}

// Tells what the openings could not carry: the records named, and what was left.
void tellNotCarried(const std::optional<std::string>& words) {
  if (words) ui::msgBox(*words, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
}

// What an opening could not carry is kept in Perenos.txt, written with the opening's
// posting, until it has been told: a start that stopped between the commit and its
// message (a kill, a power cut) leaves it for the next start, of any workstation, to
// tell. A text file of the database: Windows-1251, a character without a form there
// kept as '?'.
std::string wordsBytes(const std::string& words) {
  std::string bytes, line;
  for (const char c : words + "\n") {
    if (c != '\n') {
      line += c;
      continue;
    }
    bytes += base::utf8ToCp1251Lossy(line) + "\r\n";
    line.clear();
  }
  return bytes;
}

// The words kept untold, with their bytes as read; none when there are none (a file that
// cannot be read counts as none).
struct KeptWords {
  std::string text, bytes;
};
std::optional<KeptWords> keptWords() {
  const std::optional<std::string> bytes = fs::readFile(perenosFile());
  if (!bytes || bytes->empty()) return std::nullopt;
  std::string text;
  for (const std::string& line : fs::decodeTextLines(*bytes)) text += (text.empty() ? "" : "\n") + line;
  return KeptWords{text, *bytes};
}

// Removes the words kept once they are told, unless another start has added to them
// since (it tells them itself). The file lies in the database folder: it is removed
// under the posting lock, and looked at there. A start that reads them before tells
// them once more, which loses nothing. A file that cannot be removed, or left because
// the user gave up waiting for the lock, is told again at the next start.
void forgetWords(const std::string& told) {
  const std::string path = perenosFile();
  try {
    static_cast<void>(runPosting(std::string(), [] { return std::optional<Notice>(); }, [&] {
      if (fs::readFile(path) == told) fs::removeFile(path);
    }));
  } catch (const base::VbError&) {
  }
}

std::optional<Notice> openPeriod() {
  Globals& s = g();
  const double today = std::floor(s.WorkDate);
  PostingLock lock;
  if (!lock.take()) ui::app().end();
  Opening o;
  o.lock = &lock;

  // 2. Someone works in an unclosed previous period.
  if (fs::exists(periodFile())) {
    ui::msgBox(std::string("В локальной сети работает компьютер с незакрытым предыдущим периодом!\r") +
                   "На других компьютерах работать с этой базой данных запрещено! \r" +
                   "Если же при работе в режиме незакрытого периода просто завис Ваш компьютер или отключался свет - "
                   "тогда самостоятельно удалите файл 'Period.dat' в папке " + s.PathBaza,
               ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    lock.abandon();
    ui::app().end();
  }

  // 3-4. The stored working date. A file that cannot be read, or holds no plain day
  // number, is written anew with today's date (at step 16, with the rest of the opening).
  const std::string bazaDat = bazaDatFile();
  const std::optional<std::string> bazaDatBytes = fs::readFile(bazaDat);
  const std::optional<double> storedRead = storedDateOf(bazaDatBytes);
  const double stored = storedRead.value_or(today);
  if (stored > today) {
    ui::msgBox(kDateMessage + dateText(stored), ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    lock.abandon();
    ui::app().end();
  }

  // 5. Closing the previous year or month, when the firm asks for it.
  const bool withPrompt = s.FirmRekw.size() > 1 && s.FirmRekw[1].RegZakr != 0;
  if (withPrompt) {
    if (base::year(stored) != base::year(today)) {
      const auto a = ui::msgBox(kYearPrompt, ui::Buttons::YesNoCancel, ui::Icon::Warning,
                                "Закрытие финансового периода (ежегодного)");
      if (a == ui::MsgResult::No) s.WorkDate = base::dateSerial(base::year(today) - 1, 12, 31);
      if (a == ui::MsgResult::Cancel) {
        lock.abandon();
        ui::app().end();
      }
    } else if (base::month(stored) != base::month(today)) {
      const auto a = ui::msgBox(kMonthPrompt, ui::Buttons::YesNoCancel, ui::Icon::Warning,
                                "Закрытие финансового периода (ежемесячного)");
      if (a == ui::MsgResult::No) s.WorkDate = today - base::day(today);
      if (a == ui::MsgResult::Cancel) {
        lock.abandon();
        ui::app().end();
      }
    }
  }

  // 6. Working in an earlier period: the marker keeps the others out.
  if (s.WorkDate != today) {
    const std::string marker = periodFile();
    if (writeStep(o, marker, [&] { fs::writeFileAtomic(marker, ""); })) s.PeriodCreated = true;
  }

  // 7, 9. Day, month folder and the yearly paths.
  s.TekDen = static_cast<std::int16_t>(base::day(s.WorkDate));
  s.PathMes = monthFolderOf(base::month(s.WorkDate), base::year(s.WorkDate));
  const std::string yy = twoDigitYear(base::year(s.WorkDate));
  s.PathFakturP = fakturPFile(yy);
  s.PathFakturR = fakturRFile(yy);
  s.PathGrup = grupFile(yy);
  s.PathTowar = towarFile(yy);
  s.PathKateg = katFile(yy);
  s.PathPost = postFile(yy);
  s.PathKli = klientFile(yy);
  s.PathTowSert = towSertFile();

  // 10. The current rate.
  passOver([&] {
    if (fs::RecordFile<rec::Kurs>(cursFile()).count() < 1) return;
    s.TekKurs = readCurrentRate(o.ratesPassedOver).value_or(rec::Kurs{});
  });

  // Whether the year and the month of the working date were worked in before: the
  // stored date, when it could be read, says so; files of the year say it for the year.
  const bool yearInUse = storedRead && base::year(*storedRead) >= base::year(s.WorkDate);
  const bool monthInUse = storedRead && monthKey(*storedRead) >= monthKey(s.WorkDate);

  // 12-13. Year and month openings, all or nothing with the rest of the posting.
  std::int16_t newYear = 0;
  if (!fs::exists(fs::resolve(s.PathTowar))) {
    YearOpened y = openYear(o, yearInUse);
    if (y.newYear) newYear = -1;
    o.recreated = std::move(y.recreated);
  }
  // The goods cards follow the general VAT rate of the working year; the record that they
  // did is its own step, so that a failure names the file at fault.
  GoodsBrought rate;
  if (!o.failed()) writeStep(o, fs::resolve(s.PathTowar), [&] { rate = BringGoodsToGeneralRate(); });
  if (!o.failed() && rate.brought) writeStep(o, stavNdsFile(), [] { RecordGoodsBrought(); });
  std::string lostMonth;
  if (!fs::isDirectory(fs::resolve(s.PathMes))) {
    // The earlier month's copy is replaced only when this month is opened for the first
    // time: the stored date says so, or without it the copy's own date.
    openMonth(o, newYear, !monthInUse, storedRead ? std::optional<int>(monthKey(*storedRead)) : std::nullopt);
    if (monthInUse) lostMonth = monthFolderName(s.WorkDate);
  }

  // 15. The day opening, at the first start of a day of the current period.
  const std::string dwig = dwigFile();
  const double modified = fs::modificationDate(dwig);
  if (!o.failed() && std::floor(modified) != std::floor(s.WorkDate) && s.WorkDate == today)
    writeStep(o, dwig, [] { OpenDay(); });

  // 16. The database's working date, written only when BazaDat.ini does not hold these
  // bytes already (as read at the start of the opening, under the same lock): a start on
  // the day stored writes nothing, and so makes no posting to commit.
  if (!o.failed())
    writeStep(o, bazaDat, [&] {
      const std::string bytes = fs::encodeTextLines({" " + serialText(s.WorkDate) + " "});
      if (bazaDatBytes != bytes) fs::writeFileAtomic(bazaDat, bytes);
    });

  // What the opening could not carry, with what an earlier start left untold, is kept
  // until it is told.
  const std::optional<KeptWords> kept = keptWords();
  std::optional<std::string> words = kept ? std::optional<std::string>(kept->text) : std::nullopt;
  std::string wordsKept = kept ? kept->bytes : std::string();
  if (o.notCarried) {
    words = words ? *words + "\n\n" + *o.notCarried : *o.notCarried;
    wordsKept = wordsBytes(*words);
    const std::string path = perenosFile();
    if (!o.failed()) writeStep(o, path, [&] { fs::writeFileAtomic(path, wordsKept); });
  }

  // The opening is written whole or not at all; a failure names the file and ends.
  if (o.failed()) {
    try {
      lock.abandon();
    } catch (const base::VbError&) {
      // Left for the next taker of the lock to undo.
    }
    refuseOpening(o);
  }
  try {
    lock.commitKeepingLock();
  } catch (const base::VbError& e) {
    Opening failed;
    failed.fail(s.PathBaza, e.number());
    refuseOpening(failed);
  }

  // Steps passed over when they fail, outside the posting but still under the lock (no
  // posting of another workstation comes between the opening and the stock copy).
  // The temporary copies of the stock copies a start that stopped left in the month
  // folders: only the opening writes those copies, under the lock held now.
  passOver([&] {
    fs::removeLeftoverCopies(monthSkladFile());
    if (const std::optional<std::string> earlier = latestEarlierMonth(s.WorkDate))
      fs::removeLeftoverCopies(monthSkladFile(*earlier));
  });
  // 8. The statistics folder.
  passOver([&] {
    const std::string stat = statFolder();
    if (!fs::isDirectory(stat)) fs::makeDirectory(stat);
  });
  // 11. The warehouses.
  passOver([] { readWarehouses(); });
  // 14. The stock as at this start of the month.
  passOver([&] {
    const std::string sklad = skladFile();
    if (fs::exists(sklad)) fs::copyFile(sklad, monthSkladFile());
  });
  // The opening is committed already: this only gives the lock back.
  static_cast<void>(lock.release());
  ui::app().setMousePointer(ui::Pointer::Default);
  tellRecreated(o.recreated, lostMonth);
  tellNotCarried(words);
  if (words) forgetWords(wordsKept);
  return rate.told;
}

}  // namespace

std::string monthFolderName(double date) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d%04d", base::month(date), base::year(date));
  return b;
}

std::optional<Notice> OpenPeriod() {
  try {
    return openPeriod();
  } catch (const base::VbError& e) {
    // No error of the opening ends the program without a word.
    ui::msgBox("Не удается открыть рабочий период базы данных " + g().PathBaza + " (" + base::errorText(e.number()) +
                   "). Изменения не сохранены.",
               ui::Buttons::Ok, ui::Icon::Error, "Сообщение");
    ui::app().end();
  } catch (const std::exception&) {
    ui::msgBox("Не удается открыть рабочий период базы данных " + g().PathBaza + ". Изменения не сохранены.",
               ui::Buttons::Ok, ui::Icon::Error, "Сообщение");
    ui::app().end();
  }
}

std::optional<rec::Kurs> readCurrentRate(DamagedRecords& passedOver) {
  const fs::RecordFile<rec::Kurs> f(cursFile());
  for (std::int64_t n = f.count(); n >= 1; --n) {
    const rec::Kurs k = f.read(n);
    if (passedOver.noteUnlessReckons(recordName(n), k)) return k;
  }
  return std::nullopt;
}

std::optional<Notice> WorkDateRefusal() {
  const Globals& s = g();
  const Notice notFound{"Внимание! Не найдена база данных. Обратитесь к администратору сети.", ui::Icon::Error,
                        s.PathBaza, false};
  if (!fs::isDirectory(fs::resolve(s.PathBaza))) return notFound;
  // A file that is missing, cannot be read or holds no date is told alike.
  const auto stored = storedDate();
  if (!stored) return notFound;
  if (*stored != std::floor(s.WorkDate))
    return Notice{kDateMessage + dateText(*stored), ui::Icon::Error, "Внимание!", false};
  return std::nullopt;
}

YearOpened OpenYear(bool yearInUse) {
  Opening o;
  const YearOpened y = openYear(o, yearInUse);
  tellNotCarried(o.notCarried);
  return y;
}

void OpenMonth(std::int16_t newYearFlag) {
  Opening o;
  openMonth(o, newYearFlag, true, std::numeric_limits<int>::min());
  tellNotCarried(o.notCarried);
}

bool WorkDateMatches() {
  const auto stored = storedDate();
  return stored && *stored == std::floor(g().WorkDate);
}

}  // namespace core

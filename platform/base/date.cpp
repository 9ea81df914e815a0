/*
 * Converts between calendar dates and day serials, formats and parses them, and supplies the
 * clock. The calendar and the serials meet in a count of days from 1 Jan 1970: dateSerial goes
 * from a date to that count and shifts it by kEpoch, toYmd goes back, and the getters, formatting
 * and month arithmetic build on these two. Serials are clamped before they are split into day and
 * time, so a damaged value still gives a date. The current clock is one pointer shared by the
 * whole program, read through clock() and replaced by setClock.
 */
#include "platform/base/date.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace base {
namespace {

// Days are kept within years 100..9999, the workstation's range of dates; a stored
// value outside it (a damaged record) is brought to the nearest end instead of
// overflowing the arithmetic.
constexpr double kMinSerial = -657434.0;   // 1 Jan 100
constexpr double kMaxSerial = 2958465.0;   // 31 Dec 9999

// Days from 1 Jan 1970 of a proleptic Gregorian date (era-based civil calendar arithmetic).
long long daysFromCivil(long long y, int m, int d) {
  // January and February count as the last months of the year before, so a leap day ends the
  // counted year and shifts no later month.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 30 Dec 1899: era 4, yoe 299, doy 304, doe 109511, so 584388 + 109511 - 719468 = -25569,
  // the value of kEpoch.
  return era * 146097 + doe - 719468;
}

Ymd civilFromDays(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  // Leap days are taken out before dividing by 365. The last term keeps the final day of an era
  // (doe 146096) in year 399; without it the division gives 400.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return Ymd{static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

const long long kEpoch = daysFromCivil(1899, 12, 30);

double clampSerial(double v) {
  if (std::isnan(v)) return 0;
  if (v < kMinSerial) return kMinSerial;
  // The margin lets the last day keep its time up to 23:59:59, which is 0.999988 of a day.
  if (v > kMaxSerial + 0.99999) return kMaxSerial;
  return v;
}

// The whole day of a date: the integer part (the fraction is the time, for negative
// dates too).
long long wholeDay(double v) { return static_cast<long long>(std::trunc(clampSerial(v))); }

// Seconds since midnight of the time part, rounded to the second.
long secondsOfDay(double v) {
  v = clampSerial(v);
  const double frac = std::fabs(v - std::trunc(v));
  long s = std::lround(frac * 86400.0);
  // 0.999999 of a day rounds to 86400, which would print as hour 24. It is held at 23:59:59, since
  // the day is worked out separately and cannot take a carry.
  return s >= 86400 ? 86399 : s;
}

void two(std::string& out, int n) {
  out.push_back(static_cast<char>('0' + (n / 10) % 10));
  out.push_back(static_cast<char>('0' + n % 10));
}

class SystemClock : public Clock {
 public:
  double now() const override {
    const auto tp = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(tp);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The calendar fields stop at whole seconds, so the milliseconds are taken from the same
    // reading `tp`.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count() % 1000;
    return dateSerial(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
           (tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + ms / 1000.0) / 86400.0;
  }
  std::int64_t monotonicMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

SystemClock systemClock;
Clock* current = &systemClock;

}  // namespace

double dateSerial(int y, int m, int d) {
  long long yy = y;
  long long mm = static_cast<long long>(m) - 1;
  // Months below 1 step back whole years: month 0 of 2024 gives mm = -1, so one year back and mm =
  // 11, December 2023.
  yy += mm >= 0 ? mm / 12 : -((11 - mm) / 12);
  mm -= (mm >= 0 ? mm / 12 : -((11 - mm) / 12)) * 12;
  // Short years are not expanded here: 24 becomes 100. parseDate adds the century before it calls.
  if (yy < 100) yy = 100;
  if (yy > 9999) yy = 9999;
  // The day is added to the first of the month, so it may run over either end: day 0 of March 2024
  // is 29 February.
  const long long days = daysFromCivil(yy, static_cast<int>(mm) + 1, 1) + d - 1 - kEpoch;
  return clampSerial(static_cast<double>(days));
}

Ymd toYmd(double vbDate) { return civilFromDays(wholeDay(vbDate) + kEpoch); }
int year(double vbDate) { return toYmd(vbDate).y; }
int month(double vbDate) { return toYmd(vbDate).m; }
int day(double vbDate) { return toYmd(vbDate).d; }

int weekday(double vbDate) {
  // Day 0 (30 Dec 1899) was a Saturday.
  const long long d = wholeDay(vbDate);
  // The second step keeps the remainder from going negative before 1899: day -8 gives -2, then 5,
  // and the result is 6, a Friday.
  return static_cast<int>(((d + 6) % 7 + 7) % 7) + 1;
}

double timeSerial(int h, int m, int s) { return (h * 3600.0 + m * 60.0 + s) / 86400.0; }

int daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return kDays[m - 1];
}

double addMonths(double vbDate, int months) {
  const Ymd ymd = toYmd(vbDate);
  long long total = static_cast<long long>(ymd.y) * 12 + (ymd.m - 1) + months;
  // Held to the years dateSerial accepts; total also stays positive, which the division and
  // remainder below rely on.
  if (total < 100 * 12) total = 100 * 12;
  if (total > 9999 * 12 + 11) total = 9999 * 12 + 11;
  const int y = static_cast<int>(total / 12);
  const int m = static_cast<int>(total % 12) + 1;
  // 31 Jan 2024 plus one month gives total 24289, so year 2024, month 2, and the day drops to 29.
  // Without this dateSerial would roll over into March.
  const int d = std::min(ymd.d, daysInMonth(y, m));
  const double time = clampSerial(vbDate) - std::trunc(clampSerial(vbDate));
  return dateSerial(y, m, d) + time;
}

std::string shortDate(double vbDate) {
  if (vbDate == 0) return {};
  return formatDate(vbDate, "dd/mm/yyyy");
}

std::string longTime(double vbDate) { return formatDate(vbDate, "hh:mm:ss"); }

std::string monthGenitive(int m) {
  static constexpr const char* kNames[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                           "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
  return m >= 1 && m <= 12 ? kNames[m - 1] : "";
}

// Each pass of the loop consumes one run of the same letter. Letters are compared with bit 0x20
// set, so "DD" works as "dd", while other characters are copied from the pattern unchanged.
std::string formatDate(double vbDate, std::string_view p) {
  const Ymd ymd = toYmd(vbDate);
  const long secs = secondsOfDay(vbDate);
  const int hh = static_cast<int>(secs / 3600), nn = static_cast<int>(secs / 60 % 60), ss = static_cast<int>(secs % 60);
  std::string out;
  auto run = [&](std::size_t i, char c) {
    std::size_t n = 0;
    while (i + n < p.size() && (p[i + n] | 0x20) == c) ++n;
    return n;
  };
  // "m" means minutes right after an hour or right before a second field.
  auto minutesHere = [&](std::size_t i, std::size_t n) {
    // Separators are passed over and the nearest field letter decides. In "dd-mm-yy hh:mm" the
    // first "mm" meets d, then y, and is the month; the second meets h and is the minutes.
    for (std::size_t k = i; k-- > 0;) {
      const char c = static_cast<char>(p[k] | 0x20);
      if (c == 'h') return true;
      if (c == 'd' || c == 'y' || c == 'm' || c == 's' || c == 'n') break;
    }
    for (std::size_t k = i + n; k < p.size(); ++k) {
      const char c = static_cast<char>(p[k] | 0x20);
      if (c == 's') return true;
      if (c == 'd' || c == 'y' || c == 'm' || c == 'h' || c == 'n') break;
    }
    return false;
  };
  for (std::size_t i = 0; i < p.size();) {
    const char c = static_cast<char>(p[i] | 0x20);
    std::size_t n = 1;
    switch (c) {
      case 'd':
        n = run(i, 'd');
        if (n >= 2) two(out, ymd.d); else out += std::to_string(ymd.d);
        break;
      case 'm':
        n = run(i, 'm');
        if (minutesHere(i, n)) {
          if (n >= 2) two(out, nn); else out += std::to_string(nn);
        } else {
          if (n >= 2) two(out, ymd.m); else out += std::to_string(ymd.m);
        }
        break;
      case 'n':
        n = run(i, 'n');
        if (n >= 2) two(out, nn); else out += std::to_string(nn);
        break;
      case 'y':
        n = run(i, 'y');
        if (n >= 3) {
          const std::string y = std::to_string(ymd.y);
          out += std::string(y.size() < 4 ? 4 - y.size() : 0, '0') + y;
        } else {
          two(out, ymd.y % 100);
        }
        break;
      case 'h':
        n = run(i, 'h');
        if (n >= 2) two(out, hh); else out += std::to_string(hh);
        break;
      case 's':
        n = run(i, 's');
        if (n >= 2) two(out, ss); else out += std::to_string(ss);
        break;
      case '/':
        out.push_back('.');
        break;
      default:
        out.push_back(p[i]);
        break;
    }
    i += n;
  }
  return out;
}

std::optional<double> parseDate(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int parts[3] = {0, 0, 0};
  std::size_t digits[3] = {0, 0, 0};
  int k = 0;
  char sep = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      // At most four digits a part, so the int cannot overflow.
      if (++digits[k] > 4) return std::nullopt;
      parts[k] = parts[k] * 10 + (c - '0');
    } else if (c == '.' || c == '/' || c == '-') {
      if (sep == 0) sep = c;
      // The tests run in this order so that an empty part is refused before k moves, and a third
      // separator returns before k = 3 could index the arrays.
      if (c != sep || digits[k] == 0 || ++k > 2) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  // Text without two separators, the empty text included, ends here.
  if (k != 2 || digits[2] == 0 || digits[0] > 2 || digits[1] > 2 || digits[2] == 3) return std::nullopt;
  int y = parts[2];
  if (digits[2] <= 2) y += y < 30 ? 2000 : 1900;
  const int m = parts[1], d = parts[0];
  // The month is checked before daysInMonth is asked. 29.02.2023 is refused here, where dateSerial
  // would turn it into 1 March.
  if (y < 100 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return std::nullopt;
  return dateSerial(y, m, d);
}

double Clock::today() const { return std::trunc(now()); }
double Clock::timer() const {
  // One reading serves both parts, so midnight cannot fall between them.
  const double n = now();
  return (n - std::trunc(n)) * 86400.0;
}

Clock& clock() { return *current; }
// The clock is not owned: it must outlive its time as the current one.
void setClock(Clock* c) { current = c ? c : &systemClock; }

}  // namespace base

#pragma once
// Dates as the data files keep them: days since 30 December 1899 in a double,
// the fraction being the time of day; 0 means "no date".
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

struct Ymd {
  int y = 1899, m = 12, d = 30;
  friend bool operator==(const Ymd&, const Ymd&) = default;
};

double dateSerial(int y, int m, int d);  // month and day may overflow, as the workstation's DateSerial
Ymd toYmd(double vbDate);                // the calendar date of the whole day
int year(double vbDate);
int month(double vbDate);
int day(double vbDate);
int weekday(double vbDate);              // 1 = Sunday … 7 = Saturday
double timeSerial(int h, int m, int s);
double addMonths(double vbDate, int months);  // day clamped to the month's last day
int daysInMonth(int y, int m);

// "dd.mm.yyyy"; empty for 0.
std::string shortDate(double vbDate);
// "hh:mm:ss".
std::string longTime(double vbDate);
// Formats with the workstation's date patterns: d, dd, m, mm (minutes right after h/hh
// or right before s/ss), yy, yyyy, h, hh, n, nn, s, ss; "/" is the date separator of
// the workstation ('.'), ":" the time separator; other characters are copied.
// E.g. "dd-mm-yyyy", "dd-mm-yy hh:mm", "mmyyyy", "dd/mm/yyyy".
std::string formatDate(double vbDate, std::string_view pattern);
// The name of month 1..12 in the genitive ("января" … "декабря"), as a date is
// written in words ("05 марта 2024 г."); empty for any other number.
std::string monthGenitive(int month);
// Reads "d.m.yyyy" / "dd.mm.yy" (two-digit years 00-29 → 2000s, 30-99 → 1900s);
// nullopt when the text is not a valid date.
std::optional<double> parseDate(std::string_view text);

// The clock of the workstation; tests install their own.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;  // date and time of day
  double today() const;            // the whole day of now()
  double timer() const;            // seconds since midnight
  // A monotonic time in milliseconds for measuring waits (never jumps at midnight).
  virtual std::int64_t monotonicMs() const = 0;
};
Clock& clock();
void setClock(Clock* c);  // nullptr restores the system clock

}  // namespace base

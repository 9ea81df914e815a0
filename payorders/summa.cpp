/*
 * Turns the typed text of a sum into kopecks and amounts back into written forms. readSum does the
 * parsing for the text version of bankForm, and its result feeds sumMoney, which yields money
 * ticks; the other bankForm starts from stored ticks, and sumInWords from a kopeck count. Amounts
 * are integers throughout, so no binary fraction can creep in. The word tables end each word with
 * a blank, which lets sumInWords join pieces without separators and trim once at the end.
 */
#include "payorders/summa.h"

#include <array>

#include "platform/base/text.h"

namespace payorders {
namespace {

constexpr std::int64_t kRoublesLimit = kKopecksLimit / 100;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The index of the next character that is not a blank, from i.
std::size_t skipBlanks(std::string_view t, std::size_t i) {
  while (i < t.size() && isBlank(t[i])) ++i;
  return i;
}

std::string twoDigits(std::int64_t v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

// The words of the amount: every word ends with one blank.
const std::array<const char*, 10> kSotni = {"",          "сто ",       "двести ",  "триста ",
                                            "четыреста ", "пятьсот ",   "шестьсот ", "семьсот ",
                                            "восемьсот ", "девятьсот "};
// Entries 0 and 1 are empty because sumInWords takes every remainder up to 20 whole from kEdinicy.
const std::array<const char*, 10> kDesyatki = {"",           "",          "двадцать ",   "тридцать ",
                                               "сорок ",      "пятьдесят ", "шестьдесят ", "семьдесят ",
                                               "восемьдесят ", "девяносто "};
// 1 to 20, then the feminine "одна" (21) and "две" (22) of the thousands and kopecks.
const std::array<const char*, 23> kEdinicy = {
    "",           "один ",        "два ",         "три ",         "четыре ",      "пять ",
    "шесть ",     "семь ",        "восемь ",      "девять ",      "десять ",      "одиннадцать ",
    "двенадцать ", "тринадцать ",  "четырнадцать ", "пятнадцать ",  "шестнадцать ", "семнадцать ",
    "восемнадцать ", "девятнадцать ", "двадцать ",  "одна ",        "две "};
// The name of each group in its forms: none, one, two to four, five and more.
const std::array<std::array<const char*, 4>, 5> kRazryad = {{
    {"", "миллиард ", "миллиарда ", "миллиардов "},
    {"", "миллион ", "миллиона ", "миллионов "},
    {"", "тысяча ", "тысячи ", "тысяч "},
    {"", "рубль ", "рубля ", "рублей "},
    {"", "копейка ", "копейки ", "копеек "},
}};

}  // namespace

SumText readSum(std::string_view t) {
  SumText s;
  std::size_t i = skipBlanks(t, 0);
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
    s.negative = t[i] == '-';
    i = skipBlanks(t, i + 1);
  }
  std::int64_t whole = 0;
  bool wholeDigits = false;
  bool big = false;
  // Blanks between digits are skipped, so a grouped "1 500" reads as 1500.
  while (i < t.size() && (isDigit(t[i]) || isBlank(t[i]))) {
    if (isDigit(t[i])) {
      wholeDigits = true;
      // Once the limit is reached the value stops growing, which keeps a long run of digits from
      // overflowing; the digits are still consumed so the scan gets past them.
      if (!big) {
        whole = whole * 10 + (t[i] - '0');
        big = whole >= kRoublesLimit;
      }
    }
    ++i;
  }
  std::int64_t kop = 0;
  // A "-" counts as the mark only after whole digits; ".5" needs none and gives 50 kopecks.
  if (i < t.size() && (t[i] == '.' || t[i] == ',' || (t[i] == '-' && wholeDigits))) {
    std::size_t j = skipBlanks(t, i + 1);
    if (j < t.size() && isDigit(t[j])) {
      s.fraction = true;
      int taken = 0;
      for (; j < t.size() && (isDigit(t[j]) || isBlank(t[j])); ++j) {
        if (!isDigit(t[j])) continue;
        const int d = t[j] - '0';
        // "1,995" collects 99, then the third digit makes it 100; the carry into roubles happens
        // when whole * 100 + kop is added up, giving 200 kopecks.
        if (taken < 2)
          kop = kop * 10 + d;
        else if (taken == 2 && d >= 5)
          ++kop;  // the third digit rounds half up
        ++taken;
      }
      if (taken == 1) kop *= 10;
    }
  }
  s.number = wholeDigits || s.fraction;
  if (!s.number) {
    s.negative = false;
    return s;
  }
  // The second test also catches a sum that rounding lifts to the limit, such as 999999999999,995.
  if (big || whole * 100 + kop >= kKopecksLimit) {
    s.tooLarge = true;
    return s;
  }
  s.kopecks = whole * 100 + kop;
  if (s.kopecks == 0) s.negative = false;
  return s;
}

rec::Cy sumMoney(const SumText& s) {
  if (!s.number || s.tooLarge) return rec::Cy{};
  const std::int64_t ticks = s.kopecks * (rec::Cy::kScale / 100);
  return rec::Cy::fromTicks(s.negative ? -ticks : ticks);
}

std::string bankForm(std::string_view text) {
  const SumText s = readSum(text);
  // Anything after the fraction is dropped here, while a sum without one keeps its text as typed;
  // "1500," has no digits after the mark and becomes "1500,=".
  if (s.fraction && !s.tooLarge)
    return (s.negative ? "-" : "") + std::to_string(s.kopecks / 100) + "-" + twoDigits(s.kopecks % 100);
  if (text.find('=') == std::string_view::npos) return std::string(text) + "=";
  return std::string(text);
}

std::string bankForm(rec::Cy sum) {
  const bool negative = sum.ticks < 0;
  // Negating as unsigned also works for the smallest 64-bit value, whose magnitude a signed
  // integer cannot hold.
  const auto magnitude = negative ? 0 - static_cast<std::uint64_t>(sum.ticks) : static_cast<std::uint64_t>(sum.ticks);
  const std::string sign = negative ? "-" : "";
  const auto scale = static_cast<std::uint64_t>(rec::Cy::kScale);
  if (magnitude % scale == 0) return sign + std::to_string(magnitude / scale) + "=";
  const std::uint64_t kop = (magnitude + 50) / 100;  // to kopecks, halves up
  return sign + std::to_string(kop / 100) + "-" + twoDigits(static_cast<std::int64_t>(kop % 100));
}

std::string sumInWords(std::int64_t kopecks, bool kopecksInDigits) {
  if (kopecks <= 0 || kopecks >= kKopecksLimit) return "";
  const std::int64_t roubles = kopecks / 100;
  // 1 234 567 roubles split into 0, 1, 234 and 567, with the kopecks as the fifth group.
  const std::array<int, 5> groups = {
      static_cast<int>(roubles / 1'000'000'000 % 1000), static_cast<int>(roubles / 1'000'000 % 1000),
      static_cast<int>(roubles / 1000 % 1000), static_cast<int>(roubles % 1000), static_cast<int>(kopecks % 100)};
  std::string out;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const int v = groups[g];
    const int h = v / 100;
    const int r = v - 100 * h;
    const int u = r % 10;
    const bool feminine = g == 2 || g == 4;
    if (g == 4 && kopecksInDigits) {
      // Two blanks stand between the roubles and kopecks 10 to 99, after "Ноль рублей" one.
      if (v >= 1 && v <= 9)
        out += "0" + std::to_string(v) + " ";
      else if (v >= 10)
        out += (roubles == 0 ? "" : " ") + std::to_string(v) + " ";
    } else {
      out += kSotni[static_cast<std::size_t>(h)];
      if (r <= 20) {
        out += kEdinicy[static_cast<std::size_t>(feminine && (r == 1 || r == 2) ? r + 20 : r)];
      } else {
        out += kDesyatki[static_cast<std::size_t>(r / 10)];
        out += kEdinicy[static_cast<std::size_t>(feminine && (u == 1 || u == 2) ? u + 20 : u)];
      }
    }
    // The last digit picks the form: 21 takes form 1, 22 form 2 and 25 form 3. The next two lines
    // correct the teens, such as 11, and the round values, such as 30 or 100, leaving form 0, an
    // empty name, for a zero group.
    int form = u == 0 ? 0 : u == 1 ? 1 : u <= 4 ? 2 : 3;
    if (r >= 10 && r <= 19) form = 3;
    if (form == 0 && (r > 0 || h > 0)) form = 3;
    out += kRazryad[g][static_cast<std::size_t>(form)];
    // A sum below one rouble begins with "Ноль рублей".
    if (g == 3 && v == 0) out += roubles == 0 ? "ноль рублей " : "рублей ";
  }
  // Upper-casing needs whole characters, as a Cyrillic letter takes two bytes in UTF-8.
  std::u32string w = base::toU32(out);
  if (!w.empty()) w[0] = base::upper(w[0]);
  return base::trim(base::fromU32(w));
}

}  // namespace payorders

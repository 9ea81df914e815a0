#include "core/propis.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include "core/globals.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/base/text.h"

namespace core {
namespace {

// Every word carries one trailing blank.
const char* const kUnits[10] = {"", "один ", "два ", "три ", "четыре ", "пять ", "шесть ", "семь ", "восемь ", "девять "};
const char* const kUnitsFem[10] = {"", "одна ", "две ", "три ", "четыре ", "пять ", "шесть ", "семь ", "восемь ", "девять "};
const char* const kTeens[10] = {"десять ",      "одиннадцать ", "двенадцать ",   "тринадцать ",  "четырнадцать ",
                                "пятнадцать ",  "шестнадцать ", "семнадцать ",   "восемнадцать ", "девятнадцать "};
const char* const kTens[10] = {"", "", "двадцать ", "тридцать ", "сорок ", "пятьдесят ", "шестьдесят ", "семьдесят ",
                               "восемьдесят ", "девяносто "};
const char* const kHundreds[10] = {"", "сто ", "двести ", "триста ", "четыреста ", "пятьсот ", "шестьсот ", "семьсот ",
                                   "восемьсот ", "девятьсот "};

enum class Group { Millions, Thousands, Units };

// The group word by the group's units digit (or a teen).
std::string groupWord(Group g, int units, bool teen) {
  static const char* const kMil[3] = {"миллион ", "миллиона ", "миллионов "};
  static const char* const kTh[3] = {"тысяча ", "тысячи ", "тысяч "};
  if (g == Group::Units) return {};
  const char* const* w = g == Group::Millions ? kMil : kTh;
  if (teen) return w[2];
  if (units == 1) return w[0];
  if (units >= 2 && units <= 4) return w[1];
  return w[2];
}

// The words of one group of up to three digits.
std::string groupWords(int value, Group g) {
  const int h = value / 100, t = value / 10 % 10, u = value % 10;
  std::string out = kHundreds[h];
  if (t == 1) {
    out += kTeens[u];
    out += groupWord(g, u, true);
    return out;
  }
  out += kTens[t];
  out += (g == Group::Thousands ? kUnitsFem : kUnits)[u];
  out += groupWord(g, u, false);
  return out;
}

std::string capitalised(const std::string& s) {
  std::u32string u = base::toU32(s);
  if (!u.empty()) u[0] = base::upper(u[0]);
  return base::fromU32(u);
}

// The words of a whole number below one billion, every word with its trailing blank.
std::string wordsOf(std::uint64_t whole) {
  if (whole == 0) return "Ноль ";
  const int mil = static_cast<int>(whole / 1000000), th = static_cast<int>(whole / 1000 % 1000),
            un = static_cast<int>(whole % 1000);
  std::string words;
  if (mil > 0) words += groupWords(mil, Group::Millions);
  if (th > 0) words += groupWords(th, Group::Thousands);
  words += groupWords(un, Group::Units);
  return capitalised(words);
}

}  // namespace

std::string WholeInWords(std::uint64_t whole) {
  if (whole >= 1000000000ULL) return {};
  return base::trim(wordsOf(whole));
}

std::string SumPropis(rec::Cy amount, float rate) {
  // The sign first, then the absolute value is brought to whole kopecks (halves up),
  // so an amount and its negative give the same words and kopecks.
  if (amount.ticks == std::numeric_limits<std::int64_t>::min()) return {};  // far beyond the limit
  const bool negativeAmount = amount.ticks < 0;
  constexpr std::int64_t kLimit = 1000000000LL * rec::Cy::kScale;  // one billion
  if ((negativeAmount ? -amount.ticks : amount.ticks) >= kLimit) return {};
  const rec::Cy rounded = rec::OkrugCy(negativeAmount ? -amount : amount, 2);
  const std::uint64_t abs = static_cast<std::uint64_t>(rounded.ticks < 0 ? 0 : rounded.ticks);
  const std::uint64_t whole = abs / rec::Cy::kScale;
  const std::uint64_t kop = abs % rec::Cy::kScale / 100;
  if (whole >= 1000000000ULL) return {};
  // An amount of less than half a kopeck shows no sign.
  const bool negative = negativeAmount && abs != 0;

  const std::string words = wordsOf(whole);
  char kopText[8];
  std::snprintf(kopText, sizeof kopText, "%02u", static_cast<unsigned>(kop));

  std::string text;
  if (rate == 1.0f) {
    const auto& firms = g().FirmRekw;
    if (firms.size() < 2) {
      ui::app().beep();
      return {};
    }
    text = words + base::trim(firms[1].WalRub) + " " + kopText + base::fitWidth(firms[1].WalKop, 8);
  } else {
    text = base::trim(words) + "." + kopText + " у.е.";
  }
  if (negative) text.insert(0, "минус ");
  return text;
}

}  // namespace core

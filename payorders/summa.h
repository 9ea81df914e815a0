#pragma once
// The sum of a payment order as its box holds it, and the sum in Russian words.
//
// The sum box takes a number as typed ("1500", "1500.5", a pasted "1500,5") and
// shows it, once left, in the bank's written form: roubles, "-" and two kopeck
// digits ("1500-50"), or roubles followed by "=" for a whole sum ("1500="). One
// reader serves the words, that rewriting and the register, so the three never
// disagree about the sum.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/records/codec.h"

namespace payorders {

// Sums from one trillion roubles on are refused.
inline constexpr std::int64_t kKopecksLimit = 100'000'000'000'000;  // 10^12 roubles

struct SumText {
  bool number = false;    // the text begins with a number (blanks skipped)
  bool negative = false;  // a leading "-"
  bool fraction = false;  // a decimal mark (".", "," or "-") followed by digits was read
  bool tooLarge = false;  // one trillion roubles or more
  std::int64_t kopecks = 0;  // the magnitude rounded to kopecks (halves up); 0 when tooLarge
};

// Reads the sum the text begins with: blanks skipped, an optional sign, digits, one
// decimal mark among ".", ",", "-" with its digits (a leading "-" is the sign, never
// the mark); reading stops at anything else, so a final "=" ends it. Fractions
// beyond the kopecks round half up.
SumText readSum(std::string_view text);

// The sum as money (rounded to kopecks); 0 for a text without a number or a sum too large.
rec::Cy sumMoney(const SumText& s);

// The text the sum box gets when the focus leaves it: a sum with a fraction in its
// written form "R-KK"; otherwise the text followed by "=" unless it holds one.
// "1500.5", "1500,5", "1500-5" → "1500-50"; "1500" → "1500="; "" → "=";
// "1500-50" and "1500=" stay as they are.
std::string bankForm(std::string_view text);

// A stored sum in the written form: "1500=" when whole, "1500-50" otherwise.
std::string bankForm(rec::Cy sum);

// The amount in words of a positive number of kopecks below kKopecksLimit: the
// roubles in words, then the kopecks in digits (`kopecksInDigits`, two blanks before
// 10 to 99) or in words, the first letter upper case ("Одна тысяча пятьсот рублей
// 50 копеек"); a sum below one rouble reads "Ноль рублей 50 копеек", one blank before
// the kopecks. Empty for 0 or less or a sum too large.
std::string sumInWords(std::int64_t kopecks, bool kopecksInDigits);

}  // namespace payorders

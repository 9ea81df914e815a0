#pragma once
// The amount in words that documents print under their totals.
#include <cstdint>
#include <string>

#include "core/records/codec.h"

namespace core {

// The whole part in Russian words and the kopecks in two digits. With rate exactly 1 the
// currency names of the main firm follow (FirmRekw element 1: WalRub trimmed, WalKop as
// stored, 8 characters); with any other rate the text ends ".KK у.е.". A negative amount
// starts with "минус ". The amount is rounded once to kopecks (OkrugCy, 2 decimals) and
// both parts come from that. An empty text means failure: a whole part of one billion
// or more, or the firm's requisites not loaded when they are needed (with a beep).
std::string SumPropis(rec::Cy amount, float rate);

// The words of a whole number alone, as SumPropis writes them before the currency
// words, capitalised and without the trailing blank: 5 → "Пять", 0 → "Ноль". Empty for
// one billion or more.
std::string WholeInWords(std::uint64_t whole);

}  // namespace core

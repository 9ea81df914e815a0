#pragma once
// One line of a dispatch waybill as the dispatch window keeps it and its postings (the
// posting, the store of an unfinished note) take it.
#include <cstdint>
#include <string>

#include "core/records/codec.h"

namespace dispatch {

// One waybill line. The price is kept as taken (the batch sale price taken after the
// minimum-markup warning may hold four decimals); the sum is round2(quantity x price).
struct OtpStr {
  std::int32_t Part = 0;  // batch code
  std::int32_t Tow = 0;   // goods code
  std::string Naz;        // category name, a blank and the goods name
  rec::Cy Kol;
  rec::Cy Zen;
  rec::Cy Sum;
  bool Wrem = false;  // taken over from a stored note: the price shows four decimals
};

}  // namespace dispatch

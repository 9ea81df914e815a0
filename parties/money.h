#pragma once
// Money as the windows of clients and suppliers take it in and add it up: a typed number
// that must fit the money type, and sums of stored amounts that a damaged file cannot
// wrap round.
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/records/codec.h"

namespace parties {

// The message of a number too large to store ("Слишком большое число! …").
void tellTooLarge();
// Money from a typed number; a message and nullopt when it lies beyond the money range.
std::optional<rec::Cy> typedMoney(double v);
// Money from a typed text with the workstation's separator, every digit kept; a text that
// is no number counts as 0; a message and nullopt when it lies beyond the money range.
std::optional<rec::Cy> typedMoney(std::string_view text);

// a + b, kept to the money range.
inline rec::Cy addClamped(rec::Cy a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_add_overflow(a.ticks, b, &r)) r = b > 0 ? INT64_MAX : INT64_MIN;
  return rec::Cy::fromTicks(r);
}
inline rec::Cy addClamped(rec::Cy a, rec::Cy b) { return addClamped(a, b.ticks); }
inline rec::Cy subClamped(rec::Cy a, rec::Cy b) {
  std::int64_t r;
  if (__builtin_sub_overflow(a.ticks, b.ticks, &r)) r = b.ticks < 0 ? INT64_MAX : INT64_MIN;
  return rec::Cy::fromTicks(r);
}

}  // namespace parties

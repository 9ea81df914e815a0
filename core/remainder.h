#pragma once
// The least quantity of a line and of a batch's remainder, and the rule of a remainder
// below it: the same for a posting, a release and the give-back at the start.
#include "core/records/receipt06.h"

namespace core {

// The least quantity of a line and of a batch's remainder: 0.001. A remainder below it
// that no document holds is none (dropRemainderBelowLeast); a reservation is kept whole.
inline constexpr rec::Cy kLeastQuantity = rec::Cy::fromTicks(10);

// The rule of a batch's remainder once its reservation or remainder went down: a
// remainder below the least quantity is none when nothing is reserved on the batch any
// more (a document that holds the last of it can still post it), and a negative
// remainder is none in every case.
inline void dropRemainderBelowLeast(rec::Partija& batch) {
  if (batch.Ostatok < kLeastQuantity && (batch.Ostatok.ticks <= 0 || batch.Rezerv.ticks <= 0))
    batch.Ostatok = rec::Cy{};
}

}  // namespace core

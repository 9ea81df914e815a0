#pragma once
// The dispatch of a whole client order (operation 62 of the operations hub, the window
// NaklScet that is never shown): the goods of the order are taken from the free batches of
// one warehouse and written out as one dispatch note at the order's prices; where a
// batch's sale price differs from the order price, a revaluation act records the
// difference; the order then leaves the client order files, or stays cut down to what was
// not delivered.
//
// Everything runs in one posting: the lock is taken first, the order, the client's card,
// the catalogue and the batches are read under it, the questions are asked, a pre-flight
// checks every number and code the writes will take, and the writes are committed
// together or not at all.
#include <cstdint>

namespace orders {

enum class DispatchOutcome {
  LockDeclined,  // the user gave up waiting for the posting lock
  NotFound,      // no header of the order number (dispatched or deleted meanwhile)
  NoStock,       // nothing of the order is free in the warehouse
  Stopped,       // the user answered No to a question
  Refused,       // the pre-flight refused (message shown), nothing written
  Failed,        // a write failed: everything undone, message shown
  Posted,
};

// The load event of NaklScet: dispatches client order `nomZak` from warehouse `sklOtp`.
DispatchOutcome NaklScet(std::int16_t nomZak, std::int16_t sklOtp);

// The texts the dispatch shows.
inline constexpr char kDispatchTitle[] = "Отпуск товаров";

}  // namespace orders

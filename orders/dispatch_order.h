#pragma once
// The dispatch of a whole client order (operation 62 of the operations hub): the window
// NaklScet, which is never shown. It takes the posting lock, runs the steps of the
// posting (orders/dispatch_order_post.h) and asks their questions in between, holding
// the lock through them, and shows what a step that ends the dispatch tells.
#include <cstdint>

#include "orders/dispatch_order_post.h"

namespace orders {

// The load event of NaklScet: dispatches client order `nomZak` from warehouse `sklOtp`,
// held to `read`, the order as the hub read it (OrderDispatchDoc::read).
DispatchOutcome NaklScet(std::int16_t nomZak, std::int16_t sklOtp, const core::AsRead& read = {});

}  // namespace orders

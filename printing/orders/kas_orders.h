#pragma once
// The cash receipt order (form 0310001, with its tear-off receipt; print kind 25) and
// the cash payment order (form 0310002; print kind 26) of one cash order, as texts
// for the text preview. Nothing is written.
#include <string>

#include "core/records/hub05.h"

namespace printing {

// The whole text of the cash receipt order, lines ended by CR LF. Reads the printing
// firm's requisites.
std::string prixOrderText(const rec::KasOrder& k);
// Shows it in the text preview ("Courier New Cyr" 8.25) and returns when it is closed.
void PrintPrixOrder(const rec::KasOrder& k);

// The whole text of the cash payment order.
std::string rasxOrderText(const rec::KasOrder& k);
// Shows it in the text preview ("Courier New Cyr" 9) and returns when it is closed.
void PrintRasxOrder(const rec::KasOrder& k);

}  // namespace printing

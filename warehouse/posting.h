#pragma once
// The holds of the warehouse operations window that settle its reservations: the
// cancel (every line's reservation released) and the posting of a transfer, a
// revaluation or a write-off. Each runs in one hold of the posting lock: all of it is
// stored, or nothing, and the window keeps its lines when nothing was.
#include <optional>
#include <string>

#include "warehouse/pereocen.h"

namespace warehouse {

// Releases the reservation of every line and settles the workstation's reservation
// journal (Wrem.dat goes once the hold is stored). False when the lock was refused or
// the hold could not be stored (after the message): the reservations stay.
bool releaseAll(Pereocen& w);

// Posts the window's lines under the lock the caller took (which PostOperation gives
// back). Returns false when nothing was stored: a refusal (shown, naming the line) or
// a failed write (one message), the window's lines as they were. On success TekNomDok
// holds the document's number (the window then closes; its copy of the stock is not
// refreshed).
bool PostOperation(Pereocen& w);

// The journal texts of the documents.
std::string peremTxt(std::int16_t from, std::int16_t to);  // "с 1 на 2"

}  // namespace warehouse

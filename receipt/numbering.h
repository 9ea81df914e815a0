#pragma once
// The numbers a receipt takes: the note number of the month, the batch slots of
// Sklad4.dat, the yearly invoice number, the settlement-due row and the number of an
// unfinished receipt. Every writer takes them under the posting lock.
#include <cstdint>
#include <string>
#include <vector>

#include "core/notes.h"
#include "core/records/receipt06.h"

namespace receipt {

// The stock file, the month's note files and the note numbering are shared with the
// other postings: a new batch takes a free record of the stock file (core::batchSlots).
using core::batchSlots;
using core::kMaxNom;
using core::nextFaktur;
using core::nextNaklNom;
using core::prix3File;
using core::prix5File;
using core::rascSlot;

// Unfinished receipts are numbered 1 to 99.
inline constexpr int kMaxWrem = 99;
// The first number from 1 to 99 whose header file (core::prixTempFile) does not exist;
// 0 when all are taken.
int freeWremNom();

}  // namespace receipt

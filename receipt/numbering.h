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
// other postings.
using core::kMaxNom;
using core::nextNaklNom;
using core::prix3File;
using core::prix5File;
using core::rascSlot;

// The batch codes for `lines` new batches, given the whole records of Sklad4.dat as
// read: line 1 takes the first batch whose remainder is below 0.001, each later line
// the first such batch from the previous line's slot on (a slot once taken holds
// stock, so the search moves past it); when none is left the batches are appended
// after the last record. Reads only the remainders of the bytes.
std::vector<std::int64_t> batchSlots(const std::vector<std::uint8_t>& sklad, std::size_t lines);

// Unfinished receipts are numbered 1 to 99.
inline constexpr int kMaxWrem = 99;
// The first number from 1 to 99 whose header file (core::prixTempFile) does not exist;
// 0 when all are taken.
int freeWremNom();

}  // namespace receipt

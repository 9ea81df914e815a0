#pragma once
// The numbers a note takes in the month's note files and the stock file: shared by
// every posting that writes notes or batches (receipts, dispatches,
// returns). Every writer takes the numbers under the posting lock.
#include <cstdint>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/records/receipt06.h"

namespace core {

// Note, batch, invoice, cash-order and journal numbers are 16-bit in the records.
inline constexpr std::int64_t kMaxNom = 32767;

// The number of the next note in a month's header file: its whole records + 1
// (1 for an empty or missing file).
std::int64_t nextNaklNom(const std::string& headerFile);

// The row a new settlement-due row takes: the first whose Nom is 0, from row 1;
// otherwise the one after the last.
std::int64_t rascSlot(const std::vector<rec::RascSrok>& rows);

// The stock file Sklad4.dat as a posting reads it for its plan, in one read before any
// write, by the one rule of whole-file reads (platform/fs/read_list.h): a missing file
// reads as empty, a torn trailing record is dropped, a file there that cannot be read
// throws fs::Unreadable (a base::VbError naming the file and the reason). Batch b is
// record b: in the bytes at (b - 1) * rec::Partija::kSize, in the list at index b - 1.
std::vector<std::uint8_t> readStockBytes();
std::vector<rec::Partija> readStock();

// What a user is told when the last units of a batch were taken by another
// workstation between the list and the posting.
inline constexpr char kOperedili[] = "Вас опередили и товара в этой партии не осталось!";

}  // namespace core

#pragma once
// The stock file and the working month's note files, and the numbers a note takes in
// them: shared by every posting that writes notes or batches (receipts, dispatches,
// returns). Every writer takes the numbers under the posting lock.
#include <cstdint>
#include <string>
#include <vector>

#include "core/records/receipt06.h"

namespace core {

// Note, batch, invoice, cash-order and journal numbers are 16-bit in the records.
inline constexpr std::int64_t kMaxNom = 32767;

// The files, resolved without regard to letter case.
std::string skladFile();  // PathBaza + FileSklad, the stock batches
std::string prix3File();  // PathMes\Prix3.Sha, receipt note headers of the month
std::string prix5File();  // PathMes\Prix5.Sod, their lines
std::string rasx3File();  // PathMes\Rasx3.Sha, dispatch note headers of the month
std::string rasx5File();  // PathMes\Rasx5.Sod, their lines

// The number of the next note in a month's header file: its whole records + 1
// (1 for an empty or missing file).
std::int64_t nextNaklNom(const std::string& headerFile);

// The next invoice number of a yearly counter file: record 1 + 1, an empty or missing
// file counting as 0. Reads nothing else and creates nothing.
std::int64_t nextFaktur(const std::string& counterFile);

// The row a new settlement-due row takes: the first whose Nom is 0, from row 1;
// otherwise the one after the last.
std::int64_t rascSlot(const std::vector<rec::RascSrok>& rows);

// What a user is told when the last units of a batch were taken by another
// workstation between the list and the posting.
inline constexpr char kOperedili[] = "Вас опередили и товара в этой партии не осталось!";

}  // namespace core

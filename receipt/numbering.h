#pragma once
// The numbers a receipt takes: the note number of the month, the batch slots of
// Sklad4.dat, the yearly invoice number, the settlement-due row and the number of an
// unfinished receipt. Every writer takes them under the posting lock.
#include <cstdint>
#include <string>
#include <vector>

#include "core/records/receipt06.h"

namespace receipt {

// Note, batch, invoice, cash-order and journal numbers are 16-bit in the records.
inline constexpr std::int64_t kMaxNom = 32767;

// The files of the working month and of the database folder, resolved without regard
// to letter case.
std::string prix3File();    // PathMes\Prix3.Sha
std::string prix5File();    // PathMes\Prix5.Sod
std::string skladFile();    // PathBaza + FileSklad
std::string rascPostFile();  // PathBaza\RascPost.dat

// The number of the next note in a month's header file: its whole records + 1
// (1 for an empty or missing file).
std::int64_t nextNaklNom(const std::string& headerFile);

// The batch codes for `lines` new batches, given the whole records of Sklad4.dat as
// read: line 1 takes the first batch whose remainder is below 0.001, each later line
// the first such batch from the previous line's slot on (a slot once taken holds
// stock, so the search moves past it); when none is left the batches are appended
// after the last record. Reads only the remainders of the bytes.
std::vector<std::int64_t> batchSlots(const std::vector<std::uint8_t>& sklad, std::size_t lines);

// The next invoice number of a yearly counter file: record 1 + 1, an empty or missing
// file counting as 0. Reads nothing else and creates nothing.
std::int64_t nextFaktur(const std::string& counterFile);

// The row a new settlement-due row takes: the first whose Nom is 0, from row 1;
// otherwise the one after the last.
std::int64_t rascSlot(const std::vector<rec::RascSrok>& rows);

// Unfinished receipts are numbered 1 to 99.
inline constexpr int kMaxWrem = 99;
// PathBaza\PrixTemp.h<n> and PathBaza\PrixTmp2.S<n>, n written without blanks.
std::string wremShaFile(int n);
std::string wremSodFile(int n);
// The first number from 1 to 99 whose header file does not exist; 0 when all are taken.
int freeWremNom();

}  // namespace receipt

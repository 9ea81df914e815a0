#pragma once
// The numbers a note takes in the month's note files and the stock file: shared by
// every posting that writes notes or batches (receipts, dispatches,
// returns). Every writer takes the numbers under the posting lock.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/files.h"
#include "core/records/receipt06.h"
#include "platform/fs/record_file.h"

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
// The batches numbered in `wanted` (ascending, each once) by the same rule, in one read of
// the stock file from the first of them to the last: the number of batches the file holds
// and the records of the wanted ones within it, one after another (see
// fs::RawRecordFile::readPicked).
fs::RawRecordFile::Picked readStockPicked(const std::vector<std::int64_t>& wanted);

// Whether a record of the stock file may take a new batch: its remainder is zero or more
// and below the least quantity (0.001), and nothing is reserved on it. A batch that a
// document still holds a reservation on keeps its record, however little is left of it:
// the document may still post it or give it back. A batch with a negative remainder is
// damaged and keeps its record too: the lists name it, no new batch overwrites it.
bool slotIsFree(rec::Cy ostatok, rec::Cy rezerv);
bool slotIsFree(const rec::Partija& batch);

// The records `lines` new batches take, given the whole records of the stock file as
// read (readStockBytes): the free records (slotIsFree) in record order, each taken once,
// then records appended after the last. Reads only the remainders and reservations of
// the bytes.
std::vector<std::int64_t> batchSlots(const std::vector<std::uint8_t>& stock, std::size_t lines);

// The stock file as a posting that splits batches works on it under the posting lock:
// read once before any write (readStockBytes), each change written through put(), the
// batches it appends kept beside the bytes read, and the free records kept up to date
// as it writes, so that the next split takes the first free record or appends.
class StockSet {
 public:
  StockSet();
  // Whole records, those this posting appended included.
  std::int64_t count() const { return base_ + static_cast<std::int64_t>(tail_.size()); }
  // Batch b (1 .. count()).
  rec::Partija get(std::int64_t b) const;
  // The free records now.
  std::size_t freeSlots() const { return free_.size(); }
  // The record the next new batch takes.
  std::int64_t slot() const { return free_.empty() ? count() + 1 : *free_.begin(); }
  // Writes batch b (at most count() + 1) to the file and to the set.
  void put(std::int64_t b, const rec::Partija& p);

 private:
  fs::RecordFile<rec::Partija> file_;
  std::vector<std::uint8_t> bytes_;
  std::int64_t base_ = 0;
  std::vector<rec::Partija> tail_;  // batches appended by this posting
  std::set<std::int64_t> free_;
};

// A stored (unfinished) dispatch note n as read in one hold of the posting lock: its
// header file RasxTemp.h<n> and its lines file RasxTmp2.S<n> (of a stored receipt note
// PrixTemp.h<n> and PrixTmp2.S<n>), each as its length and its whole records. Two
// readings are equal only when both files are byte for byte the same: an operation that
// reckons a note in one hold, or lists it, and acts on it in a later one acts only while
// the note reads as it did. Read through the one reader below.
struct StoredNote {
  bool exists = false;            // the header file exists: the note is listed
  std::int64_t headLength = 0;    // bytes of the header file; 0 when missing
  std::int64_t linesLength = 0;   // bytes of the lines file; 0 when missing
  std::vector<std::uint8_t> head;   // the header file's whole records
  std::vector<std::uint8_t> lines;  // the lines file's whole records
  bool operator==(const StoredNote&) const = default;
};

// Reads stored dispatch note n, or stored receipt note n when `receipt` (1 to 99; any
// other number reads as no note). A file that cannot be read throws base::VbError with
// its reason.
StoredNote readStoredNote(int n, bool receipt = false);

// What the user knows stored dispatch note n as, or stored receipt note n when
// `receipt`: "временная накладная № n", "незаконченная приходная накладная № n".
std::string storedNoteName(int n, bool receipt = false);

// What a user is told when the last units of a batch were taken by another
// workstation between the list and the posting.
inline constexpr char kOperedili[] = "Вас опередили и товара в этой партии не осталось!";

}  // namespace core

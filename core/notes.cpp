/*
 * Picks the record numbers that new notes, due rows and stock batches take, and reads stored notes
 * and the stock file for postings. A batch record is reused once slotIsFree accepts it, a rule
 * shared by the one-off plan of batchSlots and the running picture of StockSet. StockSet reads the
 * file once and then answers from memory, so its changes have to go through put() to keep the
 * file, the bytes and the free set in step.
 */
#include "core/notes.h"

#include <array>

#include "core/globals.h"
#include "core/records/layout.h"
#include "core/reserve.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace core {

std::int64_t nextNaklNom(const std::string& headerFile) {
  return fs::RecordFile<rec::NaklSha>(headerFile, fs::Count::Floor).count() + 1;
}

std::int64_t rascSlot(const std::vector<rec::RascSrok>& rows) {
  // Rows with Nom 4, 0, 7 give 2; rows 4, 7 give 3.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Nom == 0) return static_cast<std::int64_t>(i) + 1;
  return static_cast<std::int64_t>(rows.size()) + 1;
}

std::vector<std::uint8_t> readStockBytes() { return fs::readRawList(skladFile(), rec::Partija::kSize); }

fs::RawRecordFile::Picked readStockPicked(const std::vector<std::int64_t>& wanted) {
  return fs::readRawPicked(skladFile(), rec::Partija::kSize, wanted);
}

std::vector<rec::Partija> readStock() { return fs::readList<rec::Partija>(skladFile()); }

StoredNote readStoredNote(int n, bool receipt) {
  StoredNote note;
  if (n < 1 || n > 99) return note;
  const fs::RawRecordFile head(receipt ? prixTempFile(n) : rasxTempFile(n), rec::NaklSha::kSize);
  const fs::RawRecordFile lines(receipt ? prixTmpSodFile(n) : rasxTmpSodFile(n), rec::NaklSod::kSize);
  note.exists = head.exists();
  // Without a header the lines file is not even read, so a stray lines file still compares equal
  // to no note.
  if (!note.exists) return note;
  // The length is kept beside the whole records so that a change in a torn tail's size also makes
  // two readings differ.
  note.headLength = head.length();
  note.head = head.readAll();
  note.linesLength = lines.length();
  note.lines = lines.readAll();
  return note;
}

std::string storedNoteName(int n, bool receipt) {
  return (receipt ? "незаконченная приходная накладная № " : "временная накладная № ") + std::to_string(n);
}

namespace {

constexpr std::size_t kOstatok = rec::fieldOf<rec::Partija>("Ostatok").offset;
constexpr std::size_t kRezerv = rec::fieldOf<rec::Partija>("Rezerv").offset;
// freeRecord reads both fields as raw 64-bit ticks, which holds only while they are stored as cy.
static_assert(rec::fieldOf<rec::Partija>("Ostatok").kind == "cy" && rec::fieldOf<rec::Partija>("Rezerv").kind == "cy");

bool freeRecord(const std::uint8_t* record) {
  return slotIsFree(rec::Cy::fromTicks(rec::getI64(record + kOstatok)), rec::Cy::fromTicks(rec::getI64(record + kRezerv)));
}

}  // namespace

bool slotIsFree(rec::Cy ostatok, rec::Cy rezerv) {
  // A negative remainder is damage (the remainder is zero or more): the batch keeps its
  // record, so that the lists still name it and nothing is written over it.
  return ostatok.ticks >= 0 && ostatok < kLeastQuantity && rezerv.ticks <= 0;
}

bool slotIsFree(const rec::Partija& batch) { return slotIsFree(batch.Ostatok, batch.Rezerv); }

std::vector<std::int64_t> batchSlots(const std::vector<std::uint8_t>& stock, std::size_t lines) {
  const std::int64_t count = static_cast<std::int64_t>(stock.size() / rec::Partija::kSize);
  std::vector<std::int64_t> slots;
  slots.reserve(lines);
  for (std::int64_t b = 1; b <= count && slots.size() < lines; ++b)
    if (freeRecord(stock.data() + static_cast<std::size_t>(b - 1) * rec::Partija::kSize)) slots.push_back(b);
  // With 5 records, of which 2 and 4 are free, three lines get 2, 4 and 6.
  for (std::int64_t b = count + 1; slots.size() < lines; ++b) slots.push_back(b);
  return slots;
}

StockSet::StockSet() : file_(skladFile(), fs::Count::Floor), bytes_(readStockBytes()) {
  base_ = static_cast<std::int64_t>(bytes_.size() / rec::Partija::kSize);
  for (std::int64_t b = 1; b <= base_; ++b)
    if (freeRecord(bytes_.data() + static_cast<std::size_t>(b - 1) * rec::Partija::kSize)) free_.insert(b);
}

rec::Partija StockSet::get(std::int64_t b) const {
  // With base_ 10, batch 12 is tail_[1].
  if (b > base_) return tail_[static_cast<std::size_t>(b - base_ - 1)];
  return rec::Partija::decode(bytes_.data() + static_cast<std::size_t>(b - 1) * rec::Partija::kSize);
}

void StockSet::put(std::int64_t b, const rec::Partija& p) {
  // The file goes first: if the write throws, the set in memory is left unchanged.
  file_.write(b, p);
  // Kept as the file now holds it: the bytes a record does not decode stay as read.
  if (b > base_) {
    const auto i = static_cast<std::size_t>(b - base_ - 1);
    if (i >= tail_.size()) tail_.resize(i + 1);
    std::array<std::uint8_t, rec::Partija::kSize> bytes{};
    p.encode(bytes.data());
    tail_[i] = rec::Partija::decode(bytes.data());
  } else {
    p.encode(bytes_.data() + static_cast<std::size_t>(b - 1) * rec::Partija::kSize);
  }
  // A batch used up here becomes available to the next slot() call, and a refilled one stops being
  // offered.
  if (slotIsFree(p))
    free_.insert(b);
  else
    free_.erase(b);
}

}  // namespace core

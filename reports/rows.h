#pragma once
// The row model of the goods-movement reports and the fixed-width fields of their
// printouts. A report keeps, for every row it shows, the values themselves (kind,
// record number, document-number text, date, name, amounts as money); its grid and
// every printout are rendered from them, never read back from the grid's text (a
// grouped "1 234,50" does not read back as a number). The turnover sheet, the journal
// of operations and the purchase and sales books build on the same pieces.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/codec.h"
#include "platform/base/error.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace reports {

// The kind of the document behind a report row, as the grids' hidden column 11 holds it.
enum class DocKind : std::int16_t { None = 0, PrixNakl = 1, RasxNakl = 2, Akt = 3, Ocen = 4 };

// One row of a report grid: a document (or the totals row). `sums` are the money
// columns 4..10 of the goods report (markup, five account columns, document total);
// an empty optional is an empty cell.
struct ReportRow {
  DocKind kind = DocKind::None;
  std::int32_t nom = 0;       // record number of the document (hidden column 12)
  std::string nomTxt;         // document-number text as stored
  double date = 0;            // document date; 0 for none
  std::string name;           // counterpart or operation
  std::array<std::optional<rec::Cy>, 7> sums{};
  bool total = false;         // the totals row
};

// ---- fixed-width fields, counted in characters ----

// Left-aligned in `width`: padded with blanks on the right, a longer text cut to its
// first `width` characters.
std::string fieldLeft(std::string_view s, std::size_t width);
// Right-aligned in `width`: padded on the left, a longer text cut to its first characters.
std::string fieldRight(std::string_view s, std::size_t width);
// A number right-aligned in `width`: padded on the left, never cut (a wider number
// keeps every digit; the caller widens its column).
std::string fieldNumber(std::string_view s, std::size_t width);

// A money amount in a display pattern ("#,##0.00##", "0.00##") with the workstation's
// separator.
std::string moneyText(rec::Cy v, std::string_view pattern);
// The document number as the printouts show it: a text of digits only without its
// leading zeros (nothing for zero), any other text trimmed, as stored.
std::string docNumberText(std::string_view stored);
// Day and month of a date ("dd-mm"); "" for no date.
std::string dayMonth(double date);

// ---- reading the data files of a report ----

// A read that failed for another reason than a missing file: the message names the
// file and the reason ("Не удается прочитать файл …: …").
struct ReadFailed {
  std::string message;
};

// Every whole record of the file at `path`, in record order. A missing file (or a
// missing folder) gives no records and creates nothing; any other failure throws
// ReadFailed naming the file.
std::string readFailedText(const std::string& path, int error);

namespace detail {
// The bytes of the file's whole records in one read (a torn last record included; the
// caller decodes whole records only).
inline std::vector<std::uint8_t> readBytes(const std::string& path, std::size_t size) {
  std::vector<std::uint8_t> bytes;
  try {
    if (fs::exists(path)) bytes = fs::RawRecordFile(path, size).readAll();
  } catch (const base::VbError& e) {
    if (e.number() != 53 && e.number() != 76) throw ReadFailed{readFailedText(path, e.number())};
  }
  return bytes;
}

// The whole records of the file in one read, decoded after `lead` empty records.
template <class T>
std::vector<T> readDecoded(const std::string& path, std::size_t lead) {
  const std::vector<std::uint8_t> bytes = readBytes(path, T::kSize);
  std::vector<T> out;
  out.reserve(lead + bytes.size() / T::kSize);
  out.resize(lead);
  for (std::size_t off = 0; off + T::kSize <= bytes.size(); off += T::kSize) out.push_back(T::decode(bytes.data() + off));
  return out;
}
}  // namespace detail

template <class T>
std::vector<T> readRecords(const std::string& path) {
  return detail::readDecoded<T>(path, 0);
}

// As readRecords, with an empty record in front: element k is record k.
template <class T>
std::vector<T> readTable(const std::string& path) {
  return detail::readDecoded<T>(path, 1);
}

// Element k of a table read by readTable, or nullptr when k lies outside it.
template <class T>
const T* entry(const std::vector<T>& table, std::int64_t k) {
  return k >= 0 && k < static_cast<std::int64_t>(table.size()) ? &table[static_cast<std::size_t>(k)] : nullptr;
}

}  // namespace reports

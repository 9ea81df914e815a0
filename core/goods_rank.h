#pragma once
// The order of the goods by category and name, made once per goods table from the
// stored bytes of the records: each item's rank, so that a list of batches or lines of
// goods sorts on whole numbers instead of comparing names row against row.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/goods03.h"

namespace core {

// How two names compare: by code point (as std::string compares the decoded texts), by
// Windows-1251 byte (base::compareBinary), or in the order of the sorted lists
// (base::collate).
enum class NameOrder : std::uint8_t { CodePoint, Binary, Collation };

// How an item's name is put together: its category's name and its own, each trimmed of
// blanks, run together, or with one blank between (the printed name, goods::printedName).
enum class NameForm : std::uint8_t { RunTogether, Printed };

// The names of a goods table in one order, made from the records' stored bytes (their
// `raw`: the records as read from the files). An item whose category code lies outside
// `kats` takes an empty category name; a list that cannot name such an item tells so
// itself.
class GoodsNames {
 public:
  GoodsNames(std::span<const rec::Towar> goods, std::span<const rec::TowKat> kats, NameForm form, NameOrder order)
      : goods_(goods), kats_(kats), form_(form), order_(order) {}

  // Appends the sort key of item `k` (an index of `goods`): keys compare as bytes as the
  // names compare in the order, and are equal only for equal names.
  void appendKey(std::string& out, std::size_t k) const;

  // The rank of every item of `goods` by its name: equal names share a rank, a smaller
  // rank comes first.
  std::vector<std::uint32_t> rank() const;
  // The ranks of the items `items` (indexes of `goods`) among themselves, by position in
  // `items`.
  std::vector<std::uint32_t> rank(std::span<const std::int32_t> items) const;

 private:
  std::span<const rec::Towar> goods_;
  std::span<const rec::TowKat> kats_;
  NameForm form_;
  NameOrder order_;
};

// Appends the sort key of the goods item stored at `towar` (a Towar record's bytes) in
// the category stored at `kat` (a TowKat record's bytes; none: an empty category name).
void appendGoodsKey(std::string& out, const std::uint8_t* towar, const std::uint8_t* kat, NameForm form,
                    NameOrder order);

// The ranks, by position, of keys written one after another into `keys`, key k ending at
// ends[k]: equal keys share a rank, ranks in the keys' byte order (base::keyOrder).
std::vector<std::uint32_t> ranksOfKeys(std::string_view keys, std::span<const std::size_t> ends);

// The bytes of a stored text field as its decoded text trimmed of blanks holds them: the
// blanks and NUL bytes it ends with and the blanks it begins with left out.
std::string_view storedTrimmed(const std::uint8_t* field, std::size_t width);

}  // namespace core

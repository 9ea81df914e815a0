/*
 * Turns goods names, category name first, into byte keys and the keys into ranks. Keys are
 * appended back to back to one string with their end offsets beside them, so ranking slices that
 * string instead of holding one string per item. Equal keys share a rank, and ranks run from 0
 * without gaps.
 */
#include "core/goods_rank.h"

#include "core/records/layout.h"
#include "platform/base/text.h"

namespace core {

namespace {

constexpr auto kTowNaz = rec::fieldOf<rec::Towar>("Naz");
constexpr auto kKatNaz = rec::fieldOf<rec::TowKat>("Naz");

void appendIn(std::string& out, std::string_view bytes, NameOrder order) {
  switch (order) {
    case NameOrder::CodePoint: base::appendCodePointKey1251(out, bytes); return;
    case NameOrder::Binary: base::appendBinaryKey1251(out, bytes); return;
    case NameOrder::Collation: base::appendCollationKey1251(out, bytes); return;
  }
}

}  // namespace

// Cuts blanks and zero bytes at the end but only blanks in front. The view points into the field
// itself, so the record must outlive it.
std::string_view storedTrimmed(const std::uint8_t* field, std::size_t width) {
  std::size_t end = width;
  while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == 0)) --end;
  std::size_t begin = 0;
  while (begin < end && field[begin] == ' ') ++begin;
  return {reinterpret_cast<const char*>(field) + begin, end - begin};
}

void appendGoodsKey(std::string& out, const std::uint8_t* towar, const std::uint8_t* kat, NameForm form,
                    NameOrder order) {
  const std::string_view katNaz = kat ? storedTrimmed(kat + kKatNaz.offset, kKatNaz.width) : std::string_view();
  const std::string_view naz = storedTrimmed(towar + kTowNaz.offset, kTowNaz.width);
  if (order == NameOrder::Collation) {
    // The collation key is made of the whole name at once (its case marks follow all
    // its letters).
    thread_local std::string name;
    name.assign(katNaz);
    if (form == NameForm::Printed) name += ' ';
    name.append(naz);
    base::appendCollationKey1251(out, name);
    return;
  }
  appendIn(out, katNaz, order);
  if (form == NameForm::Printed) appendIn(out, " ", order);
  appendIn(out, naz, order);
}

void GoodsNames::appendKey(std::string& out, std::size_t k) const {
  const rec::Towar& t = goods_[k];
  // A category code outside the list counts as an empty category name; the Printed form still puts
  // its blank before the goods name.
  const bool inKats = t.Kat >= 0 && static_cast<std::size_t>(t.Kat) < kats_.size();
  appendGoodsKey(out, t.raw.data(), inKats ? kats_[static_cast<std::size_t>(t.Kat)].raw.data() : nullptr, form_, order_);
}

std::vector<std::uint32_t> ranksOfKeys(std::string_view keys, std::span<const std::size_t> ends) {
  std::vector<std::string_view> views;
  views.reserve(ends.size());
  // Each end is the next key's start: ends 3, 3, 7 give bytes 0 to 2, an empty key, then bytes 3
  // to 6.
  for (std::size_t k = 0, begin = 0; k < ends.size(); begin = ends[k++]) views.push_back(keys.substr(begin, ends[k] - begin));
  const std::vector<std::uint32_t> order = base::keyOrder(views);
  std::vector<std::uint32_t> rank(views.size(), 0);
  std::uint32_t r = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    // The rank rises only where neighbours in sorted order differ: keys b, a, b get ranks 1, 0, 1.
    if (k > 0 && views[order[k - 1]] != views[order[k]]) ++r;
    rank[order[k]] = r;
  }
  return rank;
}

std::vector<std::uint32_t> GoodsNames::rank() const {
  std::string keys;
  std::vector<std::size_t> ends;
  keys.reserve(goods_.size() * 32);
  ends.reserve(goods_.size());
  for (std::size_t k = 0; k < goods_.size(); ++k) {
    appendKey(keys, k);
    ends.push_back(keys.size());
  }
  return ranksOfKeys(keys, ends);
}

// Results follow the positions in items, and ranks compare only within this selection. Each index
// must lie within goods_.
std::vector<std::uint32_t> GoodsNames::rank(std::span<const std::int32_t> items) const {
  std::string keys;
  std::vector<std::size_t> ends;
  keys.reserve(items.size() * 32);
  ends.reserve(items.size());
  for (const std::int32_t k : items) {
    appendKey(keys, static_cast<std::size_t>(k));
    ends.push_back(keys.size());
  }
  return ranksOfKeys(keys, ends);
}

}  // namespace core

#include "stock/print_ost.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <string_view>

#include "core/damaged.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/records/layout.h"
#include "core/records/money_text.h"
#include "goods/towar.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/kept.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/text_file.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "printing/word/obmen_word.h"

namespace stock {

using rec::Cy;

namespace {

template <class T>
const T* at(const std::vector<T>& v, std::int64_t code) {
  if (code < 0 || static_cast<std::uint64_t>(code) >= v.size()) return nullptr;
  return &v[static_cast<std::size_t>(code)];
}
// A category or group code names an entry only from 1 on.
template <class T>
const T* entry(const std::vector<T>& v, std::int64_t code) {
  return code >= 1 ? at(v, code) : nullptr;
}

bool usable(double d) { return std::isfinite(d) && d != 0; }

// A right-aligned field: blanks on the left, or the first characters of a longer value.
std::string rightField(std::string_view v, std::size_t w) {
  return base::charCount(v) >= w ? base::left(v, w) : base::padLeft(v, w);
}
// The name with a dot leader up to the width.
std::string dotLeader(std::string_view name, std::size_t w) {
  const std::size_t n = base::charCount(name);
  return n >= w ? base::left(name, w) : std::string(name) + std::string(w - n, '.');
}
// The dashes each side of a group heading: `base` less half the name's length, to the
// nearest whole number (halves to even).
std::string dashes(double base, std::string_view name) {
  const double n = std::nearbyint(base - static_cast<double>(base::charCount(name)) / 2);
  return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, '-');
}
const rec::MoneyFormat& plainWriter() {
  static const rec::MoneyFormat w("");
  return w;
}
const rec::MoneyFormat& money4Writer() {
  static const rec::MoneyFormat w("0.00##");
  return w;
}
std::string money4(double v) {
  static const base::NumberPattern w("0.00##");
  return std::isfinite(v) ? w(v) : std::string();
}
std::string money4(Cy v) { return money4Writer()(v); }

const char kMargin[] = "   ";

// A stored name made fit for one printed line: tabs and line breaks become blanks,
// other control characters go.
// Most names hold no such character and are copied as they are: eight bytes at a time
// are looked over for a byte below a blank, DEL or the lead byte 0xC2, and only a name
// that holds one of these is gone through byte by byte.
bool needsCleaning(std::string_view s) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  const auto has = [](std::uint64_t w, std::uint8_t b) {  // a byte equal to b
    const std::uint64_t x = w ^ (kOnes * b);
    return (x - kOnes) & ~x & kHigh;
  };
  std::size_t i = 0;
  bool suspect = false;
  for (; i + 8 <= s.size() && !suspect; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    const std::uint64_t below = (w - kOnes * 0x20) & ~w & kHigh;  // a byte below 0x20
    suspect = below != 0 || has(w, 0x7F) != 0 || has(w, 0xC2) != 0;
  }
  if (!suspect) {
    for (; i < s.size(); ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      suspect = suspect || c < 0x20 || c == 0x7F || c == 0xC2;
    }
    if (!suspect) return false;
  }
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) return true;
    // C1 controls U+0080..U+009F.
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0) return true;
  }
  return false;
}
std::string clean(std::string_view name) {
  return needsCleaning(name) ? office::cleanPriceCell(name) : std::string(name);
}

// The stock table's records are long and a list takes a few of their fields: read in
// order, the fields of the record some places ahead are asked for while this one is read.
template <class T, class... F>
void askAhead(const std::vector<T>& v, std::size_t i, F T::*... fields) {
  constexpr std::size_t kAhead = 8;
  if (i + kAhead >= v.size()) return;
  const T& r = v[i + kAhead];
  (__builtin_prefetch(&(r.*fields)), ...);
}

// What the alphabetical lists take of a batch row, gathered in the table's order into a
// table of their own: the lines, which come in the list's order, find them there and not
// all over the stock table. 32 bytes a row; the receipt date, printed only on request,
// and the rows the window left out are kept beside it (StockRows).
struct RowFacts {
  Cy ostatok, zenOtp, zenPrix;
  float kursPrix = 0;
  std::int32_t tow = 0;
};
static_assert(sizeof(RowFacts) == 32);
// The stock table's rows 0..KolPart (row 0 the empty row) as the printed lists take them.
struct StockRows {
  std::vector<RowFacts> facts;
  std::vector<double> dates;    // each row's receipt date
  std::vector<bool> leftOut;    // by row: left out of the window's totals; empty when none is
  bool isLeftOut(std::size_t r) const { return !leftOut.empty() && leftOut[r]; }
};
// The names of the goods, categories and groups made fit for printing, once per
// printout: a view of the stored name, or of its cleaned copy when it needs cleaning,
// and the same trimmed of blanks. A goods item's trimmed name, category and group are
// gathered once in the goods' order into a table of their own (the names into one
// buffer), so that the lines, which come in the order of the list, find them there and
// not all over the goods table.
//
// The goods cards of the batches printed (the rows not left out) are judged here, each
// once (core::damageOf): a damaged one has its pack columns left empty and is named in
// `damaged`, in the order of its first batch in the table.
class NameBook {
 public:
  struct Name {
    std::string_view whole, trimmed;
  };
  // A goods item of a printed batch (of another, all empty): its category and group
  // codes as its card and category name them (0 where missing), its trimmed name (from
  // byte nameBegin of the names, towName()), and its pack size as the stock lists print
  // it (pack()). The lines print at most the name's first kNameChars characters: bytes
  // [nameBegin, cutEnd), cutChars of them. A sound card whose pack size fits the list's
  // pack column (kPackWidth) has that column written once here (packColumn): it is the
  // same on every line. 32 bytes an item; where its whole name ends is kept beside it.
  static constexpr std::size_t kPackWidth = 5;
  struct Goods {
    std::int32_t kat = 0, grp = 0;
    std::uint32_t nameBegin = 0, cutEnd = 0;
    Cy kolUpak;
    bool sound = true;  // the card can be reckoned with (core::damageOf)
    std::uint8_t cutChars = 0;
    bool packColumnMade = false;
    std::array<char, kPackWidth> packColumn{};
  };
  static_assert(sizeof(Goods) == 32);
  static constexpr std::size_t kNameChars = 40;
  NameBook(const StockState& s, const StockRows& rows, core::DamagedRecords& damaged) {
    damaged.clear();
    fill(kat_, s.MasKat);
    fill(grp_, s.MasGrup);
    tow_.resize(s.MasTow.size());
    towNameEnd_.resize(s.MasTow.size());
    // Each card's judgement: kUnprinted when no printed batch is of it, else its damage.
    enum : std::uint8_t { kUnprinted, kPrinted, kRange, kNegative, kNamed };
    std::vector<std::uint8_t> judged(tow_.size(), kUnprinted);
    const auto cardOf = [&](std::size_t r) -> std::uint8_t* {
      const std::int32_t tow = rows.facts[r].tow;
      return !rows.isLeftOut(r) && tow >= 0 && static_cast<std::size_t>(tow) < judged.size()
                 ? &judged[static_cast<std::size_t>(tow)]
                 : nullptr;
    };
    for (std::size_t r = 1; r < rows.facts.size(); ++r)
      if (std::uint8_t* c = cardOf(r)) *c = kPrinted;
    bool anyDamaged = false;
    towNames_.reserve(s.MasTow.size() * 32);
    for (std::size_t i = 0; i < tow_.size(); ++i) {
      const rec::Towar& t = s.MasTow[i];
      Goods& g = tow_[i];
      g.nameBegin = static_cast<std::uint32_t>(towNames_.size());
      if (judged[i] == kUnprinted) {  // no line shows it: an empty name, no category
        towNameEnd_[i] = g.cutEnd = g.nameBegin;
        continue;
      }
      if (needsCleaning(t.Naz)) towNames_ += base::trimView(office::cleanPriceCell(t.Naz));
      else towNames_ += base::trimView(t.Naz);
      towNameEnd_[i] = static_cast<std::uint32_t>(towNames_.size());
      const std::string_view name = towName(i);
      const std::size_t chars = base::charCount(name);
      g.cutChars = static_cast<std::uint8_t>(std::min(chars, kNameChars));
      g.cutEnd = g.nameBegin + static_cast<std::uint32_t>(chars > kNameChars ? base::left(name, kNameChars).size()
                                                                                : name.size());
      g.kat = t.Kat;
      if (const rec::TowKat* k = entry(s.MasKat, g.kat)) g.grp = k->Grup;
      g.kolUpak = t.KolUpak;
      if (const std::optional<core::Damage> d = core::damageOf(t)) {
        g.sound = false;
        judged[i] = *d == core::Damage::Negative ? kNegative : kRange;
        anyDamaged = true;
        continue;
      }
      // A figure narrower than its column is right-aligned in it whatever the line holds
      // before it; a wider one is fitted on each line.
      g.packColumn.fill(' ');
      g.packColumnMade = plainWriter().putFigure<kPackWidth>(g.packColumn.data() + kPackWidth, g.kolUpak);
    }
    if (!anyDamaged) return;
    for (std::size_t r = 1; r < rows.facts.size(); ++r) {
      std::uint8_t* c = cardOf(r);
      if (!c || (*c != kRange && *c != kNegative)) continue;
      damaged.note(goods::towarName(s.MasTow[static_cast<std::size_t>(rows.facts[r].tow)]),
                   *c == kNegative ? core::Damage::Negative : core::Damage::Range);
      *c = kNamed;
    }
  }
  // Goods item `code`, none when the goods table has no such record.
  const Goods* tow(std::int64_t code) const { return at(tow_, code); }
  // The trimmed name of goods item `code` (of the table).
  std::string_view towName(std::size_t code) const {
    const std::uint32_t begin = tow_[code].nameBegin;
    return std::string_view(towNames_).substr(begin, towNameEnd_[code] - begin);
  }
  // The name as the lines print it: its first kNameChars characters.
  std::string_view printedName(const Goods& g) const {
    return std::string_view(towNames_).substr(g.nameBegin, g.cutEnd - g.nameBegin);
  }
  // The category and group names of an entry (empty for a code that names none).
  Name kat(std::int64_t code) const {
    const Name* n = entry(kat_, code);
    return n ? *n : Name{};
  }
  Name grp(std::int64_t code) const {
    const Name* n = entry(grp_, code);
    return n ? *n : Name{};
  }

  // The pack size of goods item `code` as the stock lists print it (0 for a batch of no
  // card); none when the card cannot be reckoned with (core::damageOf): its pack columns
  // are left empty, nothing reckoned from it, and the card is named.
  std::optional<Cy> pack(std::int64_t code) const {
    const Goods* g = tow(code);
    return g ? pack(*g) : std::optional<Cy>(Cy{});
  }
  static std::optional<Cy> pack(const Goods& g) { return g.sound ? std::optional<Cy>(g.kolUpak) : std::nullopt; }

 private:
  template <class T>
  void fill(std::vector<Name>& out, const std::vector<T>& v) {
    out.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      const std::string& n = v[i].Naz;
      if (needsCleaning(n)) {
        own_.push_back(office::cleanPriceCell(n));
        out[i].whole = own_.back();
      } else {
        out[i].whole = n;
      }
      out[i].trimmed = base::trimView(out[i].whole);
    }
  }
  std::vector<Goods> tow_;
  std::vector<std::uint32_t> towNameEnd_;
  std::string towNames_;
  std::vector<Name> kat_, grp_;
  std::deque<std::string> own_;  // the cleaned copies (a deque keeps them in place)
};

// The goods, category and group of a batch row; missing ones give empty names.
struct Names {
  std::int64_t kat = 0, grp = 0;
  std::string_view towNaz;  // trimmed, cleaned
  NameBook::Name grpNaz, katNaz;  // as decoded (no trailing blanks), cleaned
};
Names namesOf(const NameBook& book, std::int32_t tow) {
  const NameBook::Goods* g = book.tow(tow);
  if (!g) return Names{};
  Names n;
  n.towNaz = book.towName(static_cast<std::size_t>(tow));
  n.kat = g->kat;
  n.katNaz = book.kat(n.kat);
  n.grp = g->grp;
  n.grpNaz = book.grp(n.grp);
  return n;
}

const rec::Partija& rowAt(const StockState& s, std::int32_t r) {
  static const rec::Partija kEmpty{};
  const rec::Partija* p = r >= 1 ? at(s.MasPart, r) : nullptr;
  return p ? *p : kEmpty;
}

// Whether row r is one the window's totals left out (damaged, named by the window): the
// printed lists leave it out too, and print no figure of it.
bool leftOut(const StockState& s, std::int32_t r) {
  return !s.Damaged.empty() && r >= 1 && s.Damaged.has(core::batchName(rowAt(s, r).Kod));
}

// The line that tells, after a printed list's totals, the batches it left out (the
// rows the window's totals left out), by their codes in the table's order: "Список и
// итог неполные: в них не вошла партия 9 — ее числа повреждены."; for a list without a
// total, "Список неполный: в него не вошли партии 9, 10 — их числа повреждены.". None
// when no batch was left out.
std::optional<std::string> leftOutLine(const StockState& s, bool total) {
  if (s.Damaged.empty()) return std::nullopt;
  std::string codes;
  int n = 0;
  for (std::int32_t r = 1; r <= s.KolPart; ++r) {
    if (!leftOut(s, r)) continue;
    codes += (n++ == 0 ? "" : ", ") + std::to_string(rowAt(s, r).Kod);
  }
  if (n == 0) return std::nullopt;
  std::string text = total ? "Список и итог неполные: в них " : "Список неполный: в него ";
  text += n == 1 ? "не вошла партия " + codes + " — ее числа повреждены."
                 : "не вошли партии " + codes + " — их числа повреждены.";
  return text;
}

// Appends the sort key of a stored name (a text field's bytes) made fit for printing as
// NameBook makes it, trimmed: tabs and line breaks as blanks, other control characters
// left out, the blanks it begins and ends with left out; one byte a character, compared
// by code point as the decoded names compare.
void appendPrintedKey(std::string& out, const std::uint8_t* field, std::size_t width) {
  // The key byte of each stored byte, -1 for a character left out.
  static const std::array<std::int16_t, 256> kKey = [] {
    std::array<std::int16_t, 256> k{};
    for (int b = 0; b < 256; ++b) {
      const auto c = static_cast<unsigned char>(b);
      if (c == '\t' || c == '\r' || c == '\n') k[c] = ' ';
      else if (c >= 0x20 && c != 0x7F) k[c] = base::codePointRank1251(c);
      else k[c] = -1;
    }
    return k;
  }();
  const std::size_t at = out.size();
  out.resize(at + width);
  char* const begin = out.data() + at;
  char* w = begin;
  for (std::size_t i = 0; i < width; ++i) {
    const std::int16_t k = kKey[field[i]];
    if (k >= 0) *w++ = static_cast<char>(k);
  }
  out.resize(at + static_cast<std::size_t>(w - begin));
  const std::size_t last = out.find_last_not_of(' ');
  if (last == std::string::npos || last < at) {
    out.resize(at);
    return;
  }
  out.resize(last + 1);
  const std::size_t first = out.find_first_not_of(' ', at);
  out.erase(at, first - at);
}

constexpr auto kTowNaz = rec::fieldOf<rec::Towar>("Naz");
constexpr auto kKatNaz = rec::fieldOf<rec::TowKat>("Naz");
constexpr auto kGrpNaz = rec::fieldOf<rec::TowGrup>("Naz");

// The key of goods item `t` in category `k` of group `g` (each none when missing): the
// three names made fit for printing, trimmed and run together.
void appendGoodsKey(std::string& out, const rec::Towar* t, const rec::TowKat* k, const rec::TowGrup* g) {
  if (g) appendPrintedKey(out, g->raw.data() + kGrpNaz.offset, kGrpNaz.width);
  if (k) appendPrintedKey(out, k->raw.data() + kKatNaz.offset, kKatNaz.width);
  if (t) appendPrintedKey(out, t->raw.data() + kTowNaz.offset, kTowNaz.width);
}

// Rows 0..KolPart; row 0 the empty row.
StockRows rowFacts(const StockState& s) {
  StockRows rows;
  const std::size_t n = static_cast<std::size_t>(std::max(s.KolPart, 0)) + 1;
  rows.facts.reserve(n);
  rows.dates.reserve(n);
  for (std::size_t r = 0; r < n; ++r) {
    askAhead(s.MasPart, r, &rec::Partija::Tow, &rec::Partija::KursPrix);
    const rec::Partija& p = rowAt(s, static_cast<std::int32_t>(r));
    rows.facts.push_back({p.Ostatok, p.ZenOtp, p.ZenPrix, p.KursPrix, p.Tow});
    rows.dates.push_back(p.DataPrix);
  }
  if (!s.Damaged.empty()) {
    rows.leftOut.resize(n);
    for (std::size_t r = 0; r < n; ++r) rows.leftOut[r] = leftOut(s, static_cast<std::int32_t>(r));
  }
  return rows;
}

// The alphabetical order: positions 0..KolPart+1, the empty row 0 at both ends; rows
// sorted by group, category and goods names trimmed and run together and the sale
// price as plain text, compared by code point; equal keys keep the row order.
//
// The names' key of each goods item the rows hold is made once, and the items ordered
// by it. Where no name is the start of another, a row's whole key compares as its name
// and then its price: the rows sort by the rank of their goods' name and the price text.
// Names that start with another name (and that name) make one run whose rows' keys keep
// the name before the price, so that they compare exactly as the names and prices run
// together do.
std::vector<std::int32_t> alfOrder(const StockState& s, const std::vector<RowFacts>& rows) {
  const auto n = static_cast<std::int32_t>(rows.size()) - 1;
  const std::size_t goods = s.MasTow.size();
  // The names' keys of the goods the rows hold, made in the goods' order; the rows
  // without goods share the empty name (the last slot). Equal names fall in one run
  // below whatever their slots, so the slots' order leaves the rows' order as it is.
  constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::vector<std::uint32_t> slotOf(goods + 1, kNone);  // goods code → its slot
  for (std::int32_t r = 1; r <= n; ++r) {
    const std::int32_t tow = rows[static_cast<std::size_t>(r)].tow;
    slotOf[tow >= 0 && static_cast<std::size_t>(tow) < goods ? static_cast<std::size_t>(tow) : goods] = 0;
  }
  std::string names;
  names.reserve(std::min<std::size_t>(goods, static_cast<std::size_t>(n) + 1) * 40);
  std::vector<std::uint32_t> nameEnd;  // by slot
  for (std::size_t c = 0; c <= goods; ++c) {
    if (slotOf[c] == kNone) continue;
    slotOf[c] = static_cast<std::uint32_t>(nameEnd.size());
    if (c < goods) {
      const rec::Towar& t = s.MasTow[c];
      const rec::TowKat* k = entry(s.MasKat, t.Kat);
      appendGoodsKey(names, &t, k, k ? entry(s.MasGrup, k->Grup) : nullptr);
    }
    nameEnd.push_back(static_cast<std::uint32_t>(names.size()));
  }
  std::vector<std::uint32_t> rowSlot(static_cast<std::size_t>(n));
  for (std::int32_t r = 1; r <= n; ++r) {
    const std::int32_t tow = rows[static_cast<std::size_t>(r)].tow;
    rowSlot[static_cast<std::size_t>(r - 1)] =
        slotOf[tow >= 0 && static_cast<std::size_t>(tow) < goods ? static_cast<std::size_t>(tow) : goods];
  }
  const auto nameOf = [&](std::uint32_t slot) {
    const std::size_t begin = slot == 0 ? 0 : nameEnd[slot - 1];
    return std::string_view(names).substr(begin, nameEnd[slot] - begin);
  };
  // The runs of the names in their order: a run begins with a name and holds the names
  // that follow it and start with it (a name that starts with one of these starts with
  // it too); a run's rank is its place, and a run of more than one name keeps its names
  // in its rows' keys.
  std::vector<std::uint32_t> runOf(nameEnd.size());
  std::vector<bool> namesKept;
  {
    std::vector<std::string_view> views(nameEnd.size());
    for (std::uint32_t k = 0; k < views.size(); ++k) views[k] = nameOf(k);
    std::string_view head;
    std::uint32_t run = 0;
    bool first = true;
    for (const std::uint32_t k : base::keyOrder(views)) {
      if (first || !views[k].starts_with(head)) {
        if (!first) ++run;
        first = false;
        head = views[k];
        namesKept.push_back(false);
      } else if (views[k] != head) {
        namesKept[run] = true;
      }
      runOf[k] = run;
    }
  }
  // The rows put in their runs' order, each run's rows in their order (a count of the
  // rows of each run, then each row in its run's place); then each run of more than one
  // row ordered by the rest of its rows' keys: (in a run of several names) the name, then
  // the price. The same order as the keys with the run's rank in front compared whole.
  const std::size_t runs = namesKept.size();
  std::vector<std::uint32_t> start(runs + 1, 0);
  for (std::int32_t r = 1; r <= n; ++r) ++start[runOf[rowSlot[static_cast<std::size_t>(r - 1)]] + 1];
  for (std::size_t k = 1; k <= runs; ++k) start[k] += start[k - 1];
  std::vector<std::int32_t> ind(static_cast<std::size_t>(n) + 2, 0);
  {
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (std::int32_t r = 1; r <= n; ++r) ind[++next[runOf[rowSlot[static_cast<std::size_t>(r - 1)]]]] = r;
  }
  std::string keys;
  std::vector<std::size_t> ends;
  std::vector<std::string_view> views;
  std::vector<std::int32_t> held;
  for (std::size_t run = 0; run < runs; ++run) {
    const std::size_t first = start[run] + 1, count = start[run + 1] - start[run];
    if (count < 2) continue;
    keys.clear();
    ends.clear();
    for (std::size_t k = 0; k < count; ++k) {
      const std::int32_t r = ind[first + k];
      if (namesKept[run]) keys += nameOf(rowSlot[static_cast<std::size_t>(r - 1)]);
      plainWriter().append(keys, rows[static_cast<std::size_t>(r)].zenOtp);  // ASCII: its own code-point key
      ends.push_back(keys.size());
    }
    views.resize(count);
    for (std::size_t k = 0, begin = 0; k < count; begin = ends[k++])
      views[k] = std::string_view(keys).substr(begin, ends[k] - begin);
    held.assign(ind.begin() + static_cast<std::ptrdiff_t>(first), ind.begin() + static_cast<std::ptrdiff_t>(first + count));
    const std::vector<std::uint32_t> order = base::keyOrder(views);
    for (std::size_t k = 0; k < count; ++k) ind[first + k] = held[order[k]];
  }
  return ind;
}

// The bytes the alphabetical order is made of, run together: the table sizes and the
// decimal separator (the prices' text), each row's goods code and sale price, each goods
// item's category code and stored name, each category's group code and stored name and
// each group's stored name; each piece handed to `put(bytes, size)` in turn.
template <class Put>
void alfOrderBytes(const StockState& s, const std::vector<RowFacts>& rows, Put&& put) {
  const auto value = [&](const auto& v) { put(reinterpret_cast<const char*>(&v), sizeof v); };
  value(rows.size());
  value(s.MasTow.size());
  value(s.MasKat.size());
  value(s.MasGrup.size());
  value(base::decimalSeparator());
  for (std::size_t r = 1; r < rows.size(); ++r) {
    value(rows[r].tow);
    value(rows[r].zenOtp.ticks);
  }
  for (const rec::Towar& t : s.MasTow) {
    value(t.Kat);
    put(reinterpret_cast<const char*>(t.raw.data()) + kTowNaz.offset, kTowNaz.width);
  }
  for (const rec::TowKat& k : s.MasKat) {
    value(k.Grup);
    put(reinterpret_cast<const char*>(k.raw.data()) + kKatNaz.offset, kKatNaz.width);
  }
  for (const rec::TowGrup& g : s.MasGrup) put(reinterpret_cast<const char*>(g.raw.data()) + kGrpNaz.offset, kGrpNaz.width);
}
std::string alfOrderSource(const StockState& s, const std::vector<RowFacts>& rows) {
  std::string out;
  out.reserve(48 + rows.size() * 12 + s.MasTow.size() * (2 + kTowNaz.width) +
              s.MasKat.size() * (2 + kKatNaz.width) + s.MasGrup.size() * kGrpNaz.width);
  alfOrderBytes(s, rows, [&](const char* bytes, std::size_t size) { out.append(bytes, size); });
  return out;
}
// Whether `kept` holds the very bytes of alfOrderSource, compared where they lie.
bool sameOrderSource(const std::string& kept, const StockState& s, const std::vector<RowFacts>& rows) {
  std::size_t at = 0;
  bool same = true;
  alfOrderBytes(s, rows, [&](const char* bytes, std::size_t size) {
    same = same && kept.size() - at >= size && std::memcmp(kept.data() + at, bytes, size) == 0;
    at += size;
  });
  return same && at == kept.size();
}

// The alphabetical order (alfOrder) of `rows`, taken over from the last one made when
// that was made of the same bytes (a list printed again of the same stock).
std::vector<std::int32_t> keptAlfOrder(const StockState& s, const std::vector<RowFacts>& rows) {
  static base::KeptMade<std::vector<std::int32_t>, std::string> kept;
  if (const std::shared_ptr<const std::vector<std::int32_t>> order =
          kept.findWhere([&](const std::string& source) { return sameOrderSource(source, s, rows); }))
    return *order;
  return *kept.keep(alfOrder(s, rows), alfOrderSource(s, rows));
}

// What one batch line of the alphabetical list shows, before any of it is written.
struct LineFacts {
  const RowFacts* row = nullptr;  // the line's (last) batch: its prices
  double dataPrix = 0;            // its receipt date
  std::int32_t code = 0;          // the goods code, or the line's position in the list
  std::string_view name;          // the goods name of the printout's NameBook, its first 40 characters
  std::size_t nameChars = 0;      // the characters of `name`
  // The goods card's pack size (0 for a batch of no card); not `hasPack` when the card
  // cannot be reckoned with: the pack columns are left empty.
  Cy pack;
  bool hasPack = false;
  const char* packColumn = nullptr;  // the pack column as written once for the card, if it was
  // The remainder of the line's batches; not `hasOst` when it would leave the money
  // range (the remainder of identical batches merged into one line): not shown, the
  // line says so.
  bool hasOst = false;
  Cy ost;
};

// The text fields of one batch line, not yet fitted to their widths (Price.txt's cells).
struct Fields {
  std::string code, price, pack, packs, ost, purchase, date;
  std::string_view name;
  bool ostBeyond = false;  // the remainder is not shown (LineFacts::ost)
};

// Appends the sale price in the view: divided by the current rate in conventional units.
void appendSalePrice(std::string& out, const StockState& s, Cy zenOtp) {
  if (s.VidWal == 1) return money4Writer().append(out, zenOtp);
  if (usable(s.Kurs)) out += money4(zenOtp.toDouble() / static_cast<double>(s.Kurs));
}
std::string salePrice(const StockState& s, const rec::Partija& p) {
  std::string text;
  appendSalePrice(text, s, p.ZenOtp);
  return text;
}

// The purchase price in the view (divided by the batch's own rate in conventional units)
// as the amount its printed text reads back as, into `out`; false when the rate is 0 (no
// text) or the amount leaves the money range.
bool purchaseOf(const StockState& s, const RowFacts& p, Cy& out) {
  if (s.VidWal == 1) {
    out = p.zenPrix;
    return true;
  }
  const double r = static_cast<double>(p.kursPrix);
  if (!usable(r)) return false;
  const std::optional<Cy> c = Cy::tryFromDouble(base::roundHalfEven(p.zenPrix.toDouble() / r, 4));
  if (c) out = *c;
  return c.has_value();
}
// Appends the text of that purchase price.
void appendPurchase(std::string& out, const StockState& s, const RowFacts& p) {
  if (s.VidWal == 1) return money4Writer().append(out, p.zenPrix);
  const double r = static_cast<double>(p.kursPrix);
  if (usable(r)) out += money4(p.zenPrix.toDouble() / r);
}

// The whole packs in a remainder: both rounded to whole numbers (halves to even),
// divided, the fraction dropped; none when the pack size is not above 0 or rounds to 0.
// Amounts below 10^11 (any stock's) are rounded and divided on their ticks (kExact):
// their doubles are near enough to give the same whole numbers; larger ones on doubles
// (kBeyond, appendPacks).
struct WholePacks {
  enum Kind { kNone, kExact, kBeyond } kind = kNone;
  std::int64_t packs = 0;  // kExact
};
WholePacks wholePacks(Cy ost, Cy kolUpak) {
  if (kolUpak.ticks <= 0) return {};
  constexpr std::int64_t kExact = 1'000'000'000'000'000;
  if (!(ost.ticks > -kExact && ost.ticks < kExact && kolUpak.ticks < kExact)) return {WholePacks::kBeyond};
  const auto wholeHalfEven = [](std::int64_t t) {
    std::int64_t q = t / 10000;
    const std::int64_t r = t % 10000;
    if (r > 5000 || (r == 5000 && q % 2 != 0)) ++q;
    if (r < -5000 || (r == -5000 && q % 2 != 0)) --q;
    return q;
  };
  const std::int64_t k = wholeHalfEven(kolUpak.ticks);
  if (k == 0) return {};
  return {WholePacks::kExact, wholeHalfEven(ost.ticks) / k};
}
const base::NumberPattern& wholeWriter() {
  static const base::NumberPattern w("0");
  return w;
}

// Appends the whole packs in a remainder (wholePacks); nothing when there are none.
void appendPacks(std::string& out, Cy ost, Cy kolUpak) {
  const WholePacks packs = wholePacks(ost, kolUpak);
  if (packs.kind == WholePacks::kNone) return;
  const base::NumberPattern& whole = wholeWriter();
  if (packs.kind == WholePacks::kExact) {
    whole.appendExact(out, packs.packs, 0);
    return;
  }
  const double k = std::nearbyint(kolUpak.toDouble());
  if (k == 0) return;
  const double q = std::trunc(std::nearbyint(ost.toDouble()) / k);
  // A whole number: written from its digits, as the pattern writes it.
  if (std::abs(q) < 1e15 && whole.appendExact(out, static_cast<std::int64_t>(q), 0)) return;
  out += whole(q);
}
std::string packsOf(Cy ost, Cy kolUpak) {
  std::string text;
  appendPacks(text, ost, kolUpak);
  return text;
}

// The text fields of a batch line (Fields) into `f`, in place of what they held.
void fieldsOf(const StockState& s, const OstOptions& o, const LineFacts& l, Fields& f) {
  f.code = std::to_string(l.code);
  f.name = l.name;
  f.price.clear();
  appendSalePrice(f.price, s, l.row->zenOtp);
  f.pack.clear();
  f.packs.clear();
  f.ost.clear();
  f.ostBeyond = !l.hasOst;
  if (l.hasPack) plainWriter().append(f.pack, l.pack);
  if (l.hasPack && l.hasOst) appendPacks(f.packs, l.ost, l.pack);
  if (l.hasOst) plainWriter().append(f.ost, l.ost);
  f.purchase.clear();
  appendPurchase(f.purchase, s, *l.row);
  if (o.VidOst == 3 && o.dat) f.date = base::formatDate(l.dataPrix, "dd-mm-yy");
}

// Walks the body of the alphabetical list in order: `group(heading)` with the trimmed
// name in capitals, `category(heading)` with the name as stored (18) in capitals, and
// `line(facts)` for each printed batch line. Returns the purchase total, none when it
// would leave the money range. The batches walked are the window's sound ones: a sum of
// theirs beyond the money range (the remainder of identical batches merged into one line,
// the purchase total) is not shown and said so, every line still printed. `ind` is the
// alphabetical order (alfOrder) of `rows` (rowFacts), `book` the names of the printout.
template <class Group, class Category, class Line>
std::optional<Cy> alfWalk(const StockState& s, const OstOptions& o, const StockRows& rows, const NameBook& book,
                          std::vector<std::int32_t> ind, Group&& group, Category&& category, Line&& line) {
  using Amounts = std::vector<std::optional<std::array<Cy, 1>>>;
  if (!rows.leftOut.empty())
    std::erase_if(ind, [&](std::int32_t r) { return rows.isLeftOut(static_cast<std::size_t>(r)); });
  const auto n = static_cast<std::int32_t>(ind.size()) - 2;  // the rows printed
  const bool dates = o.VidOst == 3 && o.dat;
  // The rows' facts, their goods and names read in the list's order: those of the lines
  // some places ahead are asked for while this one is written, the row first, its goods
  // once the row is at hand, the name once the goods are.
  static const NameBook::Goods kNoGoods{};  // a batch of no card: all 0, no pack
  const auto rowAtPlace = [&](std::size_t j) -> const RowFacts& {
    return rows.facts[static_cast<std::size_t>(ind[j])];
  };
  constexpr std::size_t kAhead = 8;
  core::SumsLeavingOut<1> purchases;  // each batch's remainder at its purchase price
  bool purchaseBeyond = false;  // a batch's own one leaves the money range
  // The empty row 0 before the first position has group and category 0.
  std::int64_t prevGrp = 0, prevKat = 0;
  Amounts running;  // the remainders of the batches of the line being put together
  LineFacts f;      // reused from line to line
  for (std::int32_t j = 1; j <= n; ++j) {
    const auto place = static_cast<std::size_t>(j);
    if (place + kAhead < ind.size()) __builtin_prefetch(&rowAtPlace(place + kAhead));
    if (place + kAhead / 2 < ind.size())
      if (const NameBook::Goods* ahead = book.tow(rowAtPlace(place + kAhead / 2).tow)) __builtin_prefetch(ahead);
    if (place + kAhead / 4 < ind.size())
      if (const NameBook::Goods* ahead = book.tow(rowAtPlace(place + kAhead / 4).tow))
        __builtin_prefetch(book.printedName(*ahead).data());
    const RowFacts& p = rowAtPlace(place);
    const NameBook::Goods* card = book.tow(p.tow);
    const NameBook::Goods& goods = card ? *card : kNoGoods;
    if (goods.grp != prevGrp) group(base::ucase(book.grp(goods.grp).trimmed));
    if (goods.kat != prevKat) category(base::ucase(base::fitWidth(book.kat(goods.kat).whole, 18)));
    prevGrp = goods.grp;
    prevKat = goods.kat;
    if (Cy pr; purchaseOf(s, p, pr)) {
      try {
        purchases.add(std::array<Cy, 1>{rec::round2(rec::mulCy(p.ostatok, pr))});
      } catch (const base::VbError& e) {
        if (e.number() != 6) throw;
        purchaseBeyond = true;  // the total it is part of would leave the money range
      }
    }
    if (o.summ) {
      running.push_back(std::array<Cy, 1>{p.ostatok});
      const RowFacts& next = rowAtPlace(place + 1);
      if (j < n && next.tow == p.tow && next.zenOtp == p.zenOtp) continue;
    }
    f.row = &p;
    if (dates) f.dataPrix = rows.dates[static_cast<std::size_t>(ind[place])];
    f.code = o.kodTow ? p.tow : j;
    f.name = book.printedName(goods);
    f.nameChars = goods.cutChars;
    f.hasPack = goods.sound;
    f.pack = goods.kolUpak;
    f.packColumn = goods.packColumnMade ? goods.packColumn.data() : nullptr;
    // A line of one batch shows its own remainder.
    f.hasOst = true;
    f.ost = p.ostatok;
    if (running.size() > 1) {
      const std::optional<Cy> sum = core::sumLeavingOut(running).total(0);
      f.hasOst = sum.has_value();
      if (sum) f.ost = *sum;
    }
    running.clear();
    line(static_cast<const LineFacts&>(f));
  }
  if (purchaseBeyond) return std::nullopt;
  return purchases.sums().total(0);
}

// Writes a batch line as the line being written of `out`, in place at the end of the
// list's buffer: the line's room up to its last figure column taken at once in blanks,
// the code, the name and its dot leader put at their places, and each figure put right-
// aligned into its column. A figure that does not fit its column (or of the view in
// conventional units, worked from its double) is laid out with the line's figure writer
// instead, the line cut back to that column: it and the columns after it are appended
// one after another, as the line then stands.
void appendPrintedLine(base::TextLines& out, const StockState& s, const LineFacts& f, std::int16_t vidOst, bool dat) {
  const rec::MoneyFormat& plain = plainWriter();
  const rec::MoneyFormat& money = money4Writer();
  const base::NumberPattern& whole = wholeWriter();
  std::string& l = out.text();
  const std::size_t lineStart = out.lineStart();
  const bool national = s.VidWal == 1;
  const bool qty = vidOst == 1 || vidOst == 3, pur = vidOst == 2 || vidOst == 3;
  // The margin, the code right-aligned in 5 (its first 5 digits when longer), a blank, the
  // name with a dot leader up to 40 characters; then the figure columns.
  const std::size_t from = l.size();
  const std::size_t dots = 40 - f.nameChars;
  const std::size_t figuresAt = from + 3 + 5 + 1 + f.name.size() + dots;
  l.append(figuresAt - from + 12 + (qty ? 5 + 5 + 10 : 0) + (pur ? 12 : 0), ' ');
  {
    char* const head = l.data() + from;
    char digits[16];
    const std::to_chars_result code = std::to_chars(digits, digits + sizeof digits, f.code);
    const auto codeLen = static_cast<std::size_t>(code.ptr - digits);
    std::memcpy(head + 3 + (codeLen < 5 ? 5 - codeLen : 0), digits, std::min<std::size_t>(codeLen, 5));
    std::memcpy(head + 9, f.name.data(), f.name.size());
    std::memset(head + 9 + f.name.size(), '.', dots);
  }
  // Each figure column: `put` puts the figure into the column's blanks ending at the
  // pointer given (false where it cannot), `append` appends the column to the line.
  std::size_t at = figuresAt;
  bool placed = true;
  const auto column = [&](std::size_t n, auto&& put, auto&& append) {
    if (placed) {
      if (put(l.data() + at + n)) {
        at += n;
        return;
      }
      placed = false;
      l.resize(at);
    }
    append();
  };
  // An amount of the national view is written straight from its digits; one in
  // conventional units from its double, fitted to its column.
  column(
      12, [&](char* end) { return national && money.putFigure<12>(end, f.row->zenOtp); },
      [&] {
        if (national) return money.appendFigure(l, lineStart, f.row->zenOtp, 12);
        const std::size_t figure = l.size();
        appendSalePrice(l, s, f.row->zenOtp);
        out.fitFigure(figure, 12);
      });
  if (qty) {
    // A damaged card's pack columns are blank; a card's pack column written once serves
    // each of its lines.
    column(
        5,
        [&](char* end) {
          if (!f.hasPack) return true;
          if (!f.packColumn) return plain.putFigure<5>(end, f.pack);
          std::memcpy(end - 5, f.packColumn, 5);
          return true;
        },
        [&] {
          if (!f.hasPack) l.append(5, ' ');
          else if (f.packColumn) l.append(f.packColumn, 5);
          else plain.appendFigure(l, lineStart, f.pack, 5);
        });
    // The whole packs written into their column straight from their digits.
    const WholePacks packs = f.hasPack && f.hasOst ? wholePacks(f.ost, f.pack) : WholePacks{};
    column(
        5,
        [&](char* end) {
          return packs.kind == WholePacks::kNone ||
                 (packs.kind == WholePacks::kExact && whole.putExactFigure<5>(end, packs.packs, 0));
        },
        [&] {
          if (packs.kind == WholePacks::kNone) {
            l.append(5, ' ');
          } else if (packs.kind != WholePacks::kExact || !whole.appendExactFigure(l, lineStart, packs.packs, 0, 5)) {
            const std::size_t figure = l.size();
            appendPacks(l, f.ost, f.pack);
            out.fitFigure(figure, 5);
          }
        });
    column(
        10, [&](char* end) { return !f.hasOst || plain.putFigure<10>(end, f.ost); },
        [&] {
          if (f.hasOst) plain.appendFigure(l, lineStart, f.ost, 10);
          else l.append(10, ' ');
        });
  }
  if (pur) {
    column(
        12, [&](char* end) { return national && money.putFigure<12>(end, f.row->zenPrix); },
        [&] {
          if (national) return money.appendFigure(l, lineStart, f.row->zenPrix, 12);
          const std::size_t figure = l.size();
          appendPurchase(l, s, *f.row);
          out.fitFigure(figure, 12);
        });
  }
  if (vidOst == 3 && dat) {
    l += ' ';
    l += base::fitWidth(base::formatDate(f.dataPrix, "dd-mm-yy"), 8);
  }
  // A remainder not shown: its columns are blank and the line ends with why.
  if (qty && !f.hasOst) {
    l += "  ";
    l += core::kTotalBeyondRange;
  }
}

// The unit after a printed total: the national unit as stored (8 characters), or
// " у.е." in the same width.
std::string printedUnit(const StockState& s) {
  const core::Globals& g = core::g();
  if (s.VidWal != 1) return base::fitWidth(" у.е.", 8);
  const rec::Rekvisit* r = at(g.FirmRekw, 1);
  return base::fitWidth(r ? clean(r->WalRub) : std::string(), 8);
}
// The unit after a total of the workbook, joined to the amount with nothing between:
// the national unit trimmed ("руб."), or "у.е." in the conventional-unit view.
std::string fileUnit(const StockState& s) {
  if (s.VidWal != 1) return "у.е.";
  const rec::Rekvisit* r = at(core::g().FirmRekw, 1);
  return r ? base::trim(r->WalRub) : std::string();
}

std::string warehouseName(std::int16_t skl) {
  const rec::SprNaz* n = skl >= 1 ? at(core::g().Sklady, skl) : nullptr;
  return base::fitWidth(n ? clean(n->Naz) : std::string(), 30);
}
std::string supplierName(const StockState& s) {
  const rec::Kontragent* k = at(s.MasPost, s.FiltrPost);
  return base::fitWidth(k ? clean(k->NazKr) : std::string(), 35);
}

// Title lines of both printouts, with the three-blank margin.
void printedTitles(const StockState& s, double now, base::TextLines& out) {
  const std::string when = base::formatDate(now, "dd-mm-yy hh:mm");
  out.push(std::string(kMargin) + "                              ТОВАРНЫЕ ОСТАТКИ");
  if (s.FiltrSkl < 1)
    out.push(std::string(kMargin) + "     Все склады                " + when);
  else
    out.push(std::string(kMargin) + "     Склад " + std::to_string(s.FiltrSkl) + ": " + warehouseName(s.FiltrSkl) +
             std::string(10, ' ') + when);
  if (s.FiltrPost > 0) out.push(std::string(kMargin) + "     Поставщик: " + supplierName(s));
}

const char kSaleTotal[] = "         Всего товаров по цене продажи на сумму ";
const char kPurchaseTotal[] = "         Всего товаров по цене прихода на сумму ";

// A total line: `lead` with the total and `unit`; where the total would leave the money
// range, `lead` without its "на сумму" and core::kTotalBeyondRange.
std::string totalLine(std::string_view lead, const std::optional<Cy>& total, const std::string& unit) {
  if (total) return std::string(lead) + rec::amountInPattern(*total, "#,##0.00##") + unit;
  std::string_view head = lead.substr(0, lead.rfind(" на сумму"));
  return std::string(head) + ": " + std::string(core::kTotalBeyondRange);
}
// The sale total of the window's batches, none where it would leave the money range.
std::optional<Cy> saleTotal(const StockState& s) {
  return s.ItogBeyond[Itogi::SumOst] ? std::nullopt : std::optional<Cy>(s.ItogSumOst);
}

}  // namespace

std::string moneyText4(Cy v) { return money4Writer()(v); }

base::TextLines ostAlfLines(const StockState& s, const OstOptions& o, double now, core::DamagedRecords& damaged) {
  // The order first: its work space is given back before the list's buffer is taken.
  const StockRows rows = rowFacts(s);
  std::vector<std::int32_t> order = keptAlfOrder(s, rows.facts);
  const NameBook book(s, rows, damaged);
  base::TextLines out;
  std::size_t w = o.VidOst == 3 ? 90 : 79;
  if (o.dat) w += 10;
  const std::string rule = kMargin + std::string(w, '=');
  printedTitles(s, now, out);
  out.push(rule);
  std::string head = o.kodTow ? " Код тов.        " : " № п.п.          ";
  head += "НАИМЕНОВАНИЕ ТОВАРА                ЦЕНА";
  if (o.VidOst == 1) head += "  В упак. Упак. Остаток";
  if (o.VidOst == 2) head += "  Цена покупки";
  if (o.VidOst == 3) head += o.dat ? "  В упак. Упак. Остаток Цена покуп. Дата прих." : "  В упак. Упак. Остаток Цена покуп.";
  out.push(kMargin + head);
  out.push(rule);
  // A line's width: the margin and the fields, names of Cyrillic letters taking two bytes.
  // Each line is written in place at the end of the list's one buffer.
  const std::size_t lineBytes = 3 + 6 + 80 + 12 + 20 + 12 + 9 + 16;
  out.reserve(out.size() + static_cast<std::size_t>(s.KolPart) + 64,
              out.text().size() + (static_cast<std::size_t>(s.KolPart) + 64) * lineBytes);
  const std::optional<Cy> purchaseTotal = alfWalk(
      s, o, rows, book, std::move(order),
      [&](const std::string& heading) {
        std::string& l = out.text();
        l += kMargin;
        l.append(16, ' ');
        const std::string d = dashes(20, heading);
        l += d;
        l += heading;
        l += d;
        out.endLine();
      },
      [&](const std::string& heading) {
        std::string& l = out.text();
        l += kMargin;
        l.append(10, ' ');
        l += heading;
        out.endLine();
      },
      [&](const LineFacts& f) {
        appendPrintedLine(out, s, f, o.VidOst, o.dat);
        out.endLine();
      });
  out.push(rule);
  const bool totals = o.VidOst == 1 || o.VidOst == 3;
  if (totals) out.push(kMargin + totalLine(kSaleTotal, saleTotal(s), printedUnit(s)));
  if (o.VidOst == 3) out.push(kMargin + totalLine(kPurchaseTotal, purchaseTotal, printedUnit(s)));
  if (const std::optional<std::string> l = leftOutLine(s, totals)) out.push(kMargin + *l);
  return out;
}

base::TextLines ostTablLines(const StockState& s, double now, core::DamagedRecords& damaged) {
  base::TextLines out;
  const std::string rule = kMargin + std::string(90, '=');
  printedTitles(s, now, out);
  out.push(rule);
  out.push(std::string(kMargin) + " Код тов.        " +
           "НАИМЕНОВАНИЕ ТОВАРА                ЦЕНА  В упак. Упак. Остаток Место хр.");
  out.push(rule);
  const NameBook book(s, rowFacts(s), damaged);
  for (std::int32_t i = 1; i <= s.KolPart; ++i) {
    const std::int32_t* r = at(s.IndPart, i);
    if (r && leftOut(s, *r)) continue;
    const rec::Partija& p = rowAt(s, r ? *r : 0);
    const Names nm = namesOf(book, p.Tow);
    const std::optional<Cy> kolUpak = book.pack(p.Tow);
    const std::string place = std::to_string(p.Stel) + " " + std::to_string(p.Pol) + " " + std::to_string(p.Mest);
    std::string l = kMargin + rightField(std::to_string(p.Tow), 5) + " " + dotLeader(nm.towNaz, 40);
    base::appendFigure(l, salePrice(s, p), 12);
    base::appendFigure(l, kolUpak ? core::forms::moneyText(*kolUpak) : std::string(), 5);
    base::appendFigure(l, kolUpak ? packsOf(p.Ostatok, *kolUpak) : std::string(), 5);
    base::appendFigure(l, core::forms::moneyText(p.Ostatok), 10);
    out.push(std::move(l) + rightField(place, 8));
  }
  out.push(rule);
  out.push(kMargin + totalLine(kSaleTotal, saleTotal(s), printedUnit(s)));
  if (const std::optional<std::string> l = leftOutLine(s, true)) out.push(kMargin + *l);
  return out;
}

office::PriceText ostExcelText(const StockState& s, const OstOptions& o, double now, core::DamagedRecords& damaged) {
  office::PriceText t;
  const std::string when = base::formatDate(now, "dd-mm-yy hh:mm");
  t.title("ТОВАРНЫЕ ОСТАТКИ");
  if (s.FiltrSkl > 0)
    t.title("Склад " + std::to_string(s.FiltrSkl) + ": " + warehouseName(s.FiltrSkl) + "  " + when);
  else
    t.title("Все склады   " + when);
  if (s.FiltrPost > 0) t.title("Поставщик: " + supplierName(s));
  std::vector<std::string> head = {o.kodTow ? " Код тов." : " № п.п.", "НАИМЕНОВАНИЕ ТОВАРА", "ЦЕНА"};
  const bool qty = o.VidOst == 1 || o.VidOst == 3, pur = o.VidOst == 2 || o.VidOst == 3;
  const bool dat = o.VidOst == 3 && o.dat;
  if (qty) head.insert(head.end(), {"В упак.", "Упак.", "Остаток"});
  if (o.VidOst == 2) head.push_back("Цена покупки");
  if (o.VidOst == 3) head.push_back("Цена покуп.");
  if (dat) head.push_back("Дата прих.");
  t.row(head);
  const StockRows rows = rowFacts(s);
  const NameBook book(s, rows, damaged);
  Fields f;  // reused from line to line
  const std::optional<Cy> purchaseTotal = alfWalk(
      s, o, rows, book, keptAlfOrder(s, rows.facts), [&](const std::string& heading) { t.heading(dashes(20, heading) + heading + dashes(20, heading)); },
      [&](const std::string& heading) { t.heading(heading); },
      [&](const LineFacts& l) {
        fieldsOf(s, o, l, f);
        // The code as it is (a cell of its own needs no blanks to stand aligned).
        std::vector<std::string> cells = {f.code, base::fitWidth(f.name, 40), rightField(f.price, 12)};
        // A remainder not shown has the words in its cell, which holds them whole.
        const std::string ost = f.ostBeyond ? std::string(core::kTotalBeyondRange) : rightField(f.ost, 10);
        if (qty) cells.insert(cells.end(), {rightField(f.pack, 5), rightField(f.packs, 5), ost});
        if (pur) cells.push_back(rightField(f.purchase, 12));
        if (dat) cells.push_back(base::fitWidth(f.date, 8));
        t.row(cells);
      });
  if (qty) t.heading(totalLine("Всего по цене продажи на сумму ", saleTotal(s), fileUnit(s)));
  if (o.VidOst == 3) t.heading(totalLine("Всего по цене прихода на сумму ", purchaseTotal, fileUnit(s)));
  if (const std::optional<std::string> l = leftOutLine(s, qty)) t.heading(*l);
  return t;
}

// ---- the price list ----

namespace {

struct PriceItem {
  const rec::Towar* tow;
  const rec::TowKat* kat;
  const rec::TowGrup* grp;
};

// Whether the price list can reckon every figure of goods card `t` it prints: its own
// (core::damageOf) and the price of its pack in the national view. The damage when not.
std::optional<core::Damage> priceDamage(const rec::Towar& t) {
  if (const std::optional<core::Damage> d = core::damageOf(t)) return d;
  if (t.KolUpak.ticks <= 0) return std::nullopt;
  try {
    rec::mulCy(t.ZenOtp, t.KolUpak);
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return core::Damage::Range;
  }
  return std::nullopt;
}

// The goods of the price list in their order: marked, not deleted, in a category
// ticked by the last selection, with an existing category and group, sorted by their
// names made fit for printing (as the alphabetical list, without a price); a damaged
// card (priceDamage) is noted in `damaged` instead.
std::vector<PriceItem> priceItems(const StockState& s, core::DamagedRecords& damaged) {
  damaged.clear();
  std::vector<PriceItem> items;
  // The sort keys of the items, one after another.
  std::string keys;
  std::vector<std::size_t> ends;
  const std::int64_t n = std::min<std::int64_t>(s.KolTow, static_cast<std::int64_t>(s.MasTow.size()) - 1);
  for (std::int64_t c = 1; c <= n; ++c) {
    const rec::Towar& t = s.MasTow[static_cast<std::size_t>(c)];
    if (t.Price.v == 0 || (!t.Naz.empty() && t.Naz[0] == '*')) continue;
    const std::int16_t* otb = at(s.OtborKat, t.Kat);
    if (!otb || *otb == 0) continue;
    const rec::TowKat* k = entry(s.MasKat, t.Kat);
    const rec::TowGrup* g = k ? entry(s.MasGrup, k->Grup) : nullptr;
    if (!g) continue;
    if (const std::optional<core::Damage> d = priceDamage(t)) {
      damaged.note(goods::towarName(t), *d);
      continue;
    }
    items.push_back({&t, k, g});
    appendGoodsKey(keys, &t, k, g);
    ends.push_back(keys.size());
  }
  std::vector<std::string_view> views(items.size());
  for (std::size_t k = 0, begin = 0; k < views.size(); begin = ends[k++])
    views[k] = std::string_view(keys).substr(begin, ends[k] - begin);
  std::vector<PriceItem> sorted;
  sorted.reserve(items.size());
  for (const std::uint32_t k : base::keyOrder(views)) sorted.push_back(items[k]);
  return sorted;
}

struct PriceCells {
  std::string price, pack, packPrice;
  bool hasPack = false;
};
PriceCells priceCells(const StockState& s, const rec::Towar& t) {
  PriceCells c;
  const bool national = s.VidWal == 1;
  const bool rate = usable(static_cast<double>(s.Kurs));
  const double unitUe = rate ? t.ZenOtp.toDouble() / static_cast<double>(s.Kurs) : 0;
  c.price = national ? money4(t.ZenOtp) : rate ? money4(unitUe) : std::string();
  c.hasPack = t.KolUpak.ticks > 0;
  if (!c.hasPack) return c;
  c.pack = rec::amountInPattern(t.KolUpak, "0");
  if (national) {
    c.packPrice = money4(rec::mulCy(t.ZenOtp, t.KolUpak));  // in range: a card beyond it is not listed
  } else if (rate) {
    c.packPrice = money4(t.KolUpak.toDouble() * unitUe);
  }
  return c;
}

const rec::Rekvisit& mainFirm() {
  static const rec::Rekvisit kNone{};
  const rec::Rekvisit* r = at(core::g().FirmRekw, 1);
  return r ? *r : kNone;
}

const char kPriceMargin[] = "     ";

}  // namespace

std::optional<std::vector<std::string>> priceListLines(const StockState& s, core::DamagedRecords& damaged) {
  const std::vector<PriceItem> items = priceItems(s, damaged);
  if (items.empty()) return std::nullopt;
  std::vector<std::string> out;
  const rec::Rekvisit& firm = mainFirm();
  const std::string rule = kPriceMargin + std::string(78, '=');
  out.push_back(std::string(10, ' ') + base::trim(clean(firm.Naz)));
  out.push_back(std::string(10, ' ') + base::trim(clean(firm.Adres)));
  out.emplace_back();
  out.push_back(std::string(kPriceMargin) + "                               ПРАЙС-ЛИСТ");
  out.push_back(rule);
  out.push_back(std::string(kPriceMargin) +
                "  Код            НАИМЕНОВАНИЕ ТОВАРА            Цена за ед. В упак. Цена упак.");
  out.push_back(rule);
  for (std::size_t k = 0; k < items.size(); ++k) {
    const PriceItem& i = items[k];
    if (k == 0 || i.grp->Naz != items[k - 1].grp->Naz) {
      const std::string name = base::ucase(base::trim(clean(i.grp->Naz)));
      out.push_back(kPriceMargin + std::string(6, ' ') + dashes(30, name) + name + dashes(30, name));
    }
    if (k == 0 || i.kat->Naz != items[k - 1].kat->Naz)
      out.push_back(kPriceMargin + std::string(10, ' ') + base::ucase(base::fitWidth(clean(i.kat->Naz), 18)));
    const PriceCells c = priceCells(s, *i.tow);
    std::string l = kPriceMargin + rightField(std::to_string(i.tow->Kod), 5) + " " +
                    dotLeader(base::trim(clean(i.tow->Naz)), 40);
    base::appendFigure(l, c.price, 12);
    if (c.hasPack) {
      base::appendFigure(l, c.pack, 8);
      base::appendFigure(l, c.packPrice, 12);
    }
    out.push_back(std::move(l));
  }
  out.push_back(rule);
  return out;
}

std::optional<office::PriceText> priceExcelText(const StockState& s, core::DamagedRecords& damaged) {
  const std::vector<PriceItem> items = priceItems(s, damaged);
  if (items.empty()) return std::nullopt;
  office::PriceText t;
  const rec::Rekvisit& firm = mainFirm();
  t.title("ПРАЙС-ЛИСТ");
  t.title(base::trim(firm.Naz) + " " + base::trim(firm.Adres));
  t.row({"Код", "НАИМЕНОВАНИЕ ТОВАРА", "Цена за ед.", "В упак.", "Цена упаков."});
  for (std::size_t k = 0; k < items.size(); ++k) {
    const PriceItem& i = items[k];
    if (k == 0 || i.grp->Naz != items[k - 1].grp->Naz) {
      const std::string name = base::ucase(base::trim(i.grp->Naz));
      t.heading(std::string(6, ' ') + dashes(30, name) + name + dashes(30, name));
    }
    if (k == 0 || i.kat->Naz != items[k - 1].kat->Naz) t.heading(base::ucase(base::fitWidth(i.kat->Naz, 18)));
    const PriceCells c = priceCells(s, *i.tow);
    // The code as it is (a cell of its own needs no blanks to stand aligned).
    std::vector<std::string> cells = {std::to_string(i.tow->Kod), base::fitWidth(i.tow->Naz, 40),
                                      rightField(c.price, 12)};
    if (c.hasPack) cells.insert(cells.end(), {rightField(c.pack, 8), rightField(c.packPrice, 12)});
    t.row(cells);
  }
  return t;
}

// ---- the hand-over to Price ----

std::string priceTxtPath() { return core::appFile("\\Price.txt"); }

bool ObmenPrais(const office::PriceText& text) {
  const std::string path = priceTxtPath();
  // Written whole through a temporary file renamed into place: a read-only old file is
  // simply replaced, and a failure leaves the old file as it was.
  try {
    text.write(path);
  } catch (const base::VbError& e) {
    ui::app().setMousePointer(ui::Pointer::Default);
    core::forms::reportSaveFailure(path, e.what());
    return false;
  }
  ui::app().setMousePointer(ui::Pointer::Default);
  ui::app().doEvents();
  try {
    printing::startCompanion("Price", {});
  } catch (const base::VbError&) {
    ui::app().beep();
    ui::msgBox("Не найден файл 'Price.exe'", ui::Buttons::Ok, ui::Icon::Error, "Ошибка!");
    return false;
  }
  return true;
}

}  // namespace stock

#include "analysis/deficit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "analysis/common.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/goods_rank.h"
#include "core/markup.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/layout.h"
#include "core/records/money_text.h"
#include "core/records/receipt06.h"
#include "core/shared.h"
#include "platform/base/date.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "printing/preview/split_name.h"

namespace analysis {
namespace {

struct DeficitTow {
  rec::Cy Deficit;
  rec::Cy Ostatok;
};

// The fields the list reads, taken straight from the records: the list needs a few
// numbers of every goods item, batch and supplier link and the names of the items in
// deficit only.
template <class T>
constexpr std::size_t at(std::string_view name) {
  return rec::fieldOf<T>(name).offset;
}
constexpr std::size_t kTowKat = at<rec::Towar>("Kat"), kTowLimit = at<rec::Towar>("Limit"),
                      kTowZenOtp = at<rec::Towar>("ZenOtp");
constexpr auto kTowNaz = rec::fieldOf<rec::Towar>("Naz");
constexpr auto kKatNaz = rec::fieldOf<rec::TowKat>("Naz");
static_assert(rec::fieldOf<rec::Towar>("Kat").kind == "i16" && rec::fieldOf<rec::Towar>("Limit").kind == "i16");
constexpr std::size_t kPartSkl = at<rec::Partija>("Skl"), kPartTow = at<rec::Partija>("Tow"),
                      kPartOstatok = at<rec::Partija>("Ostatok");
static_assert(rec::fieldOf<rec::Partija>("Skl").kind == "i16" && rec::fieldOf<rec::Partija>("Tow").kind == "i32");
constexpr std::size_t kStatTow = at<rec::StatTow>("Tow"), kStatKontr = at<rec::StatTow>("Kontr"),
                      kStatDataPosl = at<rec::StatTow>("DataPosl"), kStatDataZak = at<rec::StatTow>("DataZak"),
                      kStatKolZak = at<rec::StatTow>("KolZak"), kStatZenZak = at<rec::StatTow>("ZenZak");
static_assert(rec::fieldOf<rec::StatTow>("Tow").kind == "i32" && rec::fieldOf<rec::StatTow>("Kontr").kind == "i16");
static_assert(rec::fieldOf<rec::StatTow>("DataPosl").kind == "f64" &&
              rec::fieldOf<rec::StatTow>("DataZak").kind == "f64");

rec::Cy cyAt(const std::uint8_t* p) { return rec::Cy::fromTicks(rec::getI64(p)); }

// The whole records of the file at `path` as bytes, read by fs::readRawList.
struct RawRecords {
  std::vector<std::uint8_t> bytes;
  std::size_t size = 1;
  std::size_t count() const { return bytes.size() / size; }
  // Record k, 1-based.
  const std::uint8_t* operator[](std::size_t k) const { return bytes.data() + (k - 1) * size; }
};
RawRecords rawRecords(const std::string& path, std::size_t size) {
  RawRecords r;
  r.size = size;
  if (!path.empty()) r.bytes = fs::readRawList(path, size);
  return r;
}

// The numbers and dates of the lines are written into a small buffer and then placed in
// their columns.
struct Num {
  char b[48];
  std::size_t n = 0;
  void put(char c) { b[n++] = c; }
  void putUint(std::uint64_t v) {
    char t[24];
    int i = 24;
    do {
      t[--i] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    for (; i < 24; ++i) b[n++] = t[i];
  }
  void putDigits(std::uint64_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
      b[n + static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    n += static_cast<std::size_t>(digits);
  }
  std::string_view view() const { return {b, n}; }
};

bool ascii(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

void putInt(Num& t, std::int64_t v) {
  if (v < 0) t.put('-');
  t.putUint(v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v));
}

// A date "dd-mm-yyyy" right-aligned in 10 characters; 10 blanks for no date.
std::string dateText(double d) {
  if (!(d > 0)) return std::string(10, ' ');
  const base::Ymd v = base::toYmd(d);
  Num t;
  t.putDigits(static_cast<std::uint64_t>(v.d), 2);
  t.put('-');
  t.putDigits(static_cast<std::uint64_t>(v.m), 2);
  t.put('-');
  if (v.y < 10000)
    t.putDigits(static_cast<std::uint64_t>(v.y), 4);
  else
    t.putUint(static_cast<std::uint64_t>(v.y));
  return base::fitWidthRight(t.view(), 10);
}

// The date column of the last dates laid out, by day: the links of a list share few
// dates, so most are copied instead of computed again.
class DateColumns {
 public:
  // The column of date `d`, valid until the next call.
  std::string_view of(double d) {
    if (!(d > 0)) return kNone;
    if (d >= 1e9) return other_ = dateText(d);
    Slot& s = slots_[static_cast<std::size_t>(static_cast<std::int64_t>(d)) % slots_.size()];
    if (s.day != d) {
      other_ = dateText(d);
      if (other_.size() > sizeof s.text) return other_;
      s.day = d;
      s.len = other_.size();
      other_.copy(s.text, s.len);
    }
    return {s.text, s.len};
  }

 private:
  static constexpr std::string_view kNone = "          ";
  struct Slot {
    double day = -1;
    std::size_t len = 0;
    char text[32];
  };
  std::array<Slot, 512> slots_;
  std::string other_;
};

// A figure's text right-aligned in its column of n characters at the end of the line
// being written: padded with blanks where it is shorter (digits, a sign and the
// separator, a byte a character), else laid out against what the line holds before it
// (base::appendFigure).
void appendFigureText(base::TextLines& out, std::string_view s, std::size_t n) {
  std::string& l = out.text();
  if (s.size() < n && ascii(s)) {
    l.append(n - s.size(), ' ');
    l += s;
    return;
  }
  base::appendFigure(l, out.lineStart(), s, n);
}

// The digits of v put left-aligned into a column of n blanks at `at` (its first n
// digits when longer).
void putLeft(char* at, std::uint64_t v, std::size_t n) {
  Num t;
  t.putUint(v);
  std::memcpy(at, t.b, std::min(t.n, n));
}

}  // namespace

base::TextLines deficitLines(const DeficitFilter& f, const std::vector<rec::Kontragent>& masPost) {
  core::DamagedRecords damaged, damagedCards, damagedLinks;
  return deficitLines(f, masPost, damaged, damagedCards, damagedLinks);
}

base::TextLines deficitLines(const DeficitFilter& f, const std::vector<rec::Kontragent>& masPost,
                             core::DamagedRecords& damaged, core::DamagedRecords& damagedCards,
                             core::DamagedRecords& damagedLinks) {
  using core::forms::trySilently;
  damaged.clear();
  damagedCards.clear();
  damagedLinks.clear();
  const core::Globals& g = core::g();
  base::TextLines out;

  std::vector<rec::TowKat> masKat(1);
  trySilently([&] { masKat = fs::readList<rec::TowKat>(g.PathKateg, 1); });
  const auto katOf = [&](std::int32_t kat) -> const rec::TowKat* {
    return kat >= 1 && static_cast<std::size_t>(kat) < masKat.size() ? &masKat[static_cast<std::size_t>(kat)] : nullptr;
  };

  const std::string pad26(26, ' ');
  out.push(f.nomSkl != 0 ? pad26 + "СПИСОК ДЕФИЦИТА ПО СКЛАДУ № " + std::to_string(f.nomSkl)
                         : pad26 + "СПИСОК ДЕФИЦИТА ПО ВСЕМ СКЛАДАМ");
  out.push(std::string(80, '-'));
  out.push(" №    Код   НАИМЕНОВАНИЕ ТОВАРА                          ЛИМИТ ОСТАТ. ЦЕНА_ПРОД.");
  out.push("п.п  товара       (ПОСТАВЩИК      Дата покуп.|Кол-во и дата заказа| Цена_покуп.)");
  out.push(std::string(80, '-'));

  RawRecords masTow;
  trySilently([&] { masTow = rawRecords(g.PathTowar, rec::Towar::kSize); });
  const std::int32_t kolTowar = static_cast<std::int32_t>(
      std::min<std::size_t>(masTow.count(), static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 1)));
  std::vector<DeficitTow> masDef(static_cast<std::size_t>(kolTowar) + 1);
  for (std::int32_t m = 1; m <= kolTowar; ++m) {
    const std::uint8_t* t = masTow[static_cast<std::size_t>(m)];
    const std::int16_t kat = rec::getI16(t + kTowKat);
    if (f.kodGrup != 0) {
      const rec::TowKat* k = katOf(kat);
      if (!k || k->Grup != f.kodGrup) continue;
    }
    if (f.kodKat != 0 && kat != f.kodKat) continue;
    masDef[static_cast<std::size_t>(m)].Deficit =
        rec::Cy::fromTicks(static_cast<std::int64_t>(rec::getI16(t + kTowLimit)) * rec::Cy::kScale);
  }

  // Counting the stock of the batches of the warehouse (a step that fails beeps). The
  // file is read piece by piece, each batch of the list kept as the few figures it adds;
  // they are counted once the whole file is read, so that a file that cannot be read
  // counts nothing.
  core::forms::tryOrBeep([&] {
    struct Counted {
      std::int32_t tow, kod;
      rec::Cy ostatok;
      std::optional<core::Damage> damage;
    };
    std::vector<Counted> counted;
    const std::string path = core::skladFile();
    if (!path.empty())
      fs::eachListed(
          path, rec::Partija::kSize,
          [&](const std::uint8_t* records, std::size_t count) {
            for (std::size_t j = 0; j < count; ++j) {
              const std::uint8_t* p = records + j * rec::Partija::kSize;
              if (f.nomSkl != 0 && rec::getI16(p + kPartSkl) != f.nomSkl) continue;
              const std::int32_t tow = rec::getI32(p + kPartTow);
              if (tow < 1 || tow > kolTowar) continue;
              const rec::Partija batch = rec::decodeFigures<rec::Partija>(p);
              counted.push_back({tow, batch.Kod, cyAt(p + kPartOstatok), core::damageOf(batch)});
            }
          },
          [&](std::size_t records) { counted.reserve(records); });
    for (const Counted& c : counted) {
      DeficitTow& d = masDef[static_cast<std::size_t>(c.tow)];
      // A batch that cannot be reckoned with, or whose remainder takes its goods' stock
      // out of the money range, is left out of the count and named.
      const auto name = [&] { return core::batchName(c.kod); };
      if (c.damage) {
        damaged.note(name(), *c.damage);
        continue;
      }
      reckonedOrNoted(damaged, name, [&] {
        const rec::Cy def = d.Deficit - c.ostatok;
        const rec::Cy ost = d.Ostatok + c.ostatok;
        d.Deficit = def;
        d.Ostatok = ost;
      });
    }
  });

  // Selection and sorting by printed name, its key made from the stored names. The
  // printed name and the figures of each item's line are gathered beside it while its
  // card is read, so that the writing reads them close together and no card again.
  // The printed names are kept as their stored Windows-1251 bytes, one byte a
  // character, and decoded into the line they are written in.
  struct DefRow {
    std::int32_t code;
    std::int16_t limit;
    std::uint32_t nameEnd;  // in `names`, where the previous row's name ends
    rec::Cy zenOtp, ostatok;
  };
  std::vector<std::int32_t> indSort(1);  // positions in rows
  std::vector<DefRow> rows(1, DefRow{});
  std::string keys, names;
  std::vector<std::size_t> keyEnds;
  for (std::int32_t m = 1; m <= kolTowar; ++m) {
    const DeficitTow& d = masDef[static_cast<std::size_t>(m)];
    if (d.Deficit.ticks <= 0) continue;
    const std::uint8_t* t = masTow[static_cast<std::size_t>(m)];
    // A goods card that cannot be reckoned with is not listed; it is named.
    const rec::Towar card = rec::decodeFigures<rec::Towar>(t);
    if (!reckonsOrNoted(damagedCards, card, [&] { return core::goodsCardName(rec::Towar::decode(t), m); })) continue;
    const rec::TowKat* k = katOf(rec::getI16(t + kTowKat));
    core::appendGoodsKey(keys, t, k ? k->raw.data() : nullptr, core::NameForm::Printed, core::NameOrder::Binary);
    keyEnds.push_back(keys.size());
    if (k) names += core::storedTrimmed(k->raw.data() + kKatNaz.offset, kKatNaz.width);
    names += ' ';
    names += core::storedTrimmed(t + kTowNaz.offset, kTowNaz.width);
    indSort.push_back(static_cast<std::int32_t>(rows.size()));
    rows.push_back({m, rec::getI16(t + kTowLimit), static_cast<std::uint32_t>(names.size()), cyAt(t + kTowZenOtp), d.Ostatok});
  }
  const std::int32_t kolDef = static_cast<std::int32_t>(indSort.size()) - 1;
  {
    std::vector<std::uint32_t> rank = core::ranksOfKeys(keys, keyEnds);
    rank.insert(rank.begin(), 0);  // position 0 is not used
    core::SortRanksUp(std::move(rank), kolDef, indSort);
  }

  // The supplier lists of the items in deficit that pass the supplier filter, in link
  // order, placed by the item's position in the list: the links of each item stand
  // together and the writing reads them straight through.
  std::vector<std::int32_t> posOf(static_cast<std::size_t>(kolTowar) + 1, 0);
  for (std::int32_t k = 1; k <= kolDef; ++k)
    posOf[static_cast<std::size_t>(rows[static_cast<std::size_t>(indSort[static_cast<std::size_t>(k)])].code)] = k;
  struct Uzel {
    std::int32_t pos;
    std::int16_t Kontr;
    double DataPosl, DataZak;
    std::int64_t kolZak, zenZak;  // the ticks of the quantity and price ordered
  };
  std::vector<std::int32_t> perv(static_cast<std::size_t>(kolDef) + 2, 0);
  std::vector<Uzel> found;
  // The links file read piece by piece; one that cannot be read shows no supplier lines.
  if (kolDef > 0 && !g.PathPosSta.empty())
    trySilently([&] {
      try {
        std::size_t i = 0;  // the link's record number
        fs::eachListed(
            g.PathPosSta, rec::StatTow::kSize,
            [&](const std::uint8_t* records, std::size_t count) {
              for (std::size_t j = 0; j < count; ++j) {
                ++i;
                const std::uint8_t* s = records + j * rec::StatTow::kSize;
                const std::int16_t kontr = rec::getI16(s + kStatKontr);
                if (f.kodPost != 0 && kontr != f.kodPost) continue;
                const std::int32_t tow = rec::getI32(s + kStatTow);
                if (tow < 1 || tow > kolTowar) continue;
                const std::int32_t pos = posOf[static_cast<std::size_t>(tow)];
                if (pos == 0) continue;
                // A link that cannot be reckoned with shows no supplier line; it is named.
                const rec::StatTow link = rec::decodeFigures<rec::StatTow>(s);
                if (!reckonsOrNoted(damagedLinks, link,
                                    [i] { return core::recordName(static_cast<std::int64_t>(i)); }))
                  continue;
                ++perv[static_cast<std::size_t>(pos) + 1];
                found.push_back({pos, kontr, rec::getF64(s + kStatDataPosl), rec::getF64(s + kStatDataZak),
                                 rec::getI64(s + kStatKolZak), rec::getI64(s + kStatZenZak)});
              }
            },
            [&](std::size_t records) { found.reserve(records); });
      } catch (...) {
        std::fill(perv.begin(), perv.end(), 0);
        found.clear();
        damagedLinks.clear();
        throw;
      }
    });
  for (std::size_t k = 1; k < perv.size(); ++k) perv[k] += perv[k - 1];
  // The links placed in the order they are written: by item, each item's in link order,
  // so that the writing reads them straight through (storage left unfilled: every place
  // is written once here).
  const std::size_t linkCount = found.size();
  const std::unique_ptr<Uzel[]> uzel(new Uzel[linkCount]);
  {
    std::vector<std::int32_t> next(perv.begin(), perv.end() - 1);
    for (const Uzel& u : found) uzel[static_cast<std::size_t>(next[static_cast<std::size_t>(u.pos)]++)] = u;
    std::vector<Uzel>().swap(found);
  }

  // Writing. The line of each supplier is laid out once as far as its own columns go:
  // the margin and the supplier, then the blank columns of the dates and figures.
  const std::int32_t kolPost = static_cast<std::int32_t>(masPost.size()) - 1;
  const std::string margin(11, ' '), datedBlank(43, ' ');
  std::vector<std::string> postCol(static_cast<std::size_t>(std::max(kolPost, 0)) + 1);
  for (std::int32_t p = 1; p <= kolPost; ++p)
    postCol[static_cast<std::size_t>(p)] =
        margin + base::fitWidth(masPost[static_cast<std::size_t>(p)].NazKr, 24) + datedBlank;
  const std::string prodCol = margin + base::fitWidth("Производство", 24) + datedBlank,
                    blankCol = margin + std::string(24, ' ') + datedBlank;
  // Stock left as plain text, prices with two to four decimals, quantities ordered with
  // up to three.
  static const rec::MoneyFormat kLeft(""), kPrice("0.00##"), kQty("0.###");
  // Every line is written in place at the end of the list's one buffer, reserved for
  // lines of 80 characters whose Cyrillic letters take two bytes each: a list that
  // outgrows its buffer copies it whole. The figure columns of a line are taken at once
  // in blanks and each figure put right-aligned into its column; a figure that does not
  // fit its column so has the line cut back to where its figures begin, and they are
  // laid out one after another as the line then stands.
  const std::size_t lineCount = static_cast<std::size_t>(kolDef) + linkCount;
  out.reserve(out.size() + lineCount + 64, out.text().size() + lineCount * 128);
  std::string& text = out.text();
  std::string line1, line2, figure;
  const auto money = [&](const rec::MoneyFormat& format, rec::Cy v, std::size_t n) {
    figure.clear();
    format.append(figure, v);
    appendFigureText(out, figure, n);
  };
  DateColumns dates;
  // The items are read in the order of their names, the rows and names in no order
  // near them: those of the items a few lines on are fetched meanwhile.
  constexpr std::int32_t kAhead = 8;
  for (std::int32_t k = 1; k <= kolDef; ++k) {
    if (k + kAhead <= kolDef) {
      const auto ahead = static_cast<std::size_t>(indSort[static_cast<std::size_t>(k + kAhead)]);
      __builtin_prefetch(&rows[ahead - 1]);
      __builtin_prefetch(&rows[ahead]);
    }
    if (k + kAhead / 2 <= kolDef) {
      const auto ahead = static_cast<std::size_t>(indSort[static_cast<std::size_t>(k + kAhead / 2)]);
      __builtin_prefetch(names.data() + rows[ahead - 1].nameEnd);
    }
    const auto at = static_cast<std::size_t>(indSort[static_cast<std::size_t>(k)]);
    const DefRow& row = rows[at];
    const std::string_view name = std::string_view(names).substr(rows[at - 1].nameEnd, row.nameEnd - rows[at - 1].nameEnd);
    const std::size_t chars = name.size();
    // The line's number and the item's code, each left-aligned in 5, and a blank.
    const std::size_t from = text.size();
    text.append(11, ' ');
    putLeft(text.data() + from, static_cast<std::uint64_t>(k), 5);
    putLeft(text.data() + from + 5, static_cast<std::uint64_t>(row.code), 5);
    if (chars <= 45) {
      // The name fits: followed by dots up to the column's end.
      base::appendUtf8Of1251(text, name);
      text.append(45 - chars, '.');
    } else {
      line2.assign(45, ' ');
      std::string whole = base::cp1251ToUtf8(name);  // what the cut leaves is kept in it
      printing::SplitName(whole, line1, line2, 45);
      text += line1;
      if (!base::trim(line2).empty()) {
        out.endLine();
        text += margin;
        text += line2;
      }
    }
    // The minimum, the stock and the sale price.
    Num limit;
    putInt(limit, row.limit);
    const std::size_t figures = text.size();
    text.append(22, ' ');
    char* const f = text.data() + figures;
    if (limit.n < 5) std::memcpy(f + 5 - limit.n, limit.b, limit.n);
    if (limit.n >= 5 || !kLeft.putFigure<5>(f + 10, row.ostatok) || !kPrice.putFigure<12>(f + 22, row.zenOtp)) {
      text.resize(figures);
      appendFigureText(out, limit.view(), 5);
      money(kLeft, row.ostatok, 5);
      money(kPrice, row.zenOtp, 12);
    }
    out.endLine();
    for (std::int32_t n = perv[static_cast<std::size_t>(k)]; n < perv[static_cast<std::size_t>(k) + 1]; ++n) {
      const Uzel& s = uzel[static_cast<std::size_t>(n)];
      const rec::Cy kolZak = rec::Cy::fromTicks(s.kolZak), zenZak = rec::Cy::fromTicks(s.zenZak);
      // The margin and supplier, the date of the last purchase; the quantity and date of
      // the order, blank without one; the purchase price.
      text += s.Kontr == 0                         ? prodCol
              : s.Kontr >= 1 && s.Kontr <= kolPost ? postCol[static_cast<std::size_t>(s.Kontr)]
                                                   : blankCol;
      const std::size_t dated = text.size() - datedBlank.size();
      char* const o = text.data() + dated;
      const std::string_view last = dates.of(s.DataPosl);
      bool placed = last.size() == 10;
      if (placed) std::memcpy(o, last.data(), 10);
      if (placed && kolZak.ticks > 0) {
        placed = kQty.putFigure<10>(o + 20, kolZak);
        if (placed) {
          const std::string_view d = dates.of(s.DataZak);
          placed = d.size() == 10;
          if (placed) std::memcpy(o + 21, d.data(), 10);
        }
      }
      if (!placed || !kPrice.putFigure<12>(o + 43, zenZak)) {
        text.resize(dated);
        text += dates.of(s.DataPosl);
        if (kolZak.ticks > 0) {
          money(kQty, kolZak, 10);
          text += ' ';
          text += dates.of(s.DataZak);
        } else {
          text.append(21, ' ');
        }
        money(kPrice, zenZak, 12);
      }
      out.endLine();
    }
  }
  return out;
}

}  // namespace analysis

/*
 * Searches the note lines of the loaded journal by one criterion and shows or prints what it
 * finds. runSearch reads the panel into a SearchCriterion, FindTow picks the lines, and
 * ShowFoundLines or ShowFoundSums turns them into a FoundView of plain values with a total row at
 * the end. foundCells makes a row's texts only when the grid or a printout asks for them, so both
 * show the same figures. The last view is kept in one static record together with its form, and
 * printFound prints from there. attachGoodsSearch has to run for a form before its search controls
 * do anything.
 */
#include "documents/goods_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/records/money_text.h"
#include "core/records/printing09.h"
#include "core/shared.h"
#include "documents/frm_doc5.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/record_file.h"
#include "platform/ui/app.h"
#include "platform/ui/error.h"
#include "platform/ui/msgbox.h"
#include "printing/preview/param_pech.h"
#include "printing/preview/split_name.h"

namespace documents {

namespace {

using core::forms::trySilently;

// Both texts are blank-padded because they stand where a 31-character name from name31 would
// otherwise be shown.
constexpr char kSpisanie[] = "        Списание               ";
constexpr char kVozwratPost[] = "    Возврат поставщику         ";
constexpr char kItogo[] = "    ИТОГО:";
constexpr char kMoney[] = "#,##0.00##";
constexpr char kQty[] = "#,##0.###";

// Compares the pattern by content: kMoney goes to the money writer, and whatever else is passed is
// written as a quantity.
std::string fmt(Cy v, const char* pattern) {
  return pattern == std::string_view(kMoney) ? formatMoney(v) : formatQty(v);
}

// A short name cut to 31 as stored (blank-padded to 35, trailing blanks kept).
std::string name31(const rec::Kontragent& k) { return base::fitWidth(base::padRight(k.NazKr, 35), 31); }

// Goods text: category name and goods name, each trimmed, joined by a blank; empty when
// the goods item or its category is not loaded.
std::string goodsText(const JournalTables& t, std::int32_t tow) {
  const rec::Towar* tw = t.tow(tow);
  if (!tw) return {};
  const rec::TowKat* k = t.kat(tw->Kat);
  if (!k) return {};
  return base::trim(k->Naz) + " " + base::trim(tw->Naz);
}

// Names the note's operation for one line. The same Vid means different things in the two
// journals, and so does Kontr: in the receipt journal it is looked up among the clients only for
// Vid 2 and among the suppliers otherwise, while the dispatch journal looks among the clients. A
// code without a card leaves the name out.
std::string operText(const JournalTables& t, std::int16_t vidJurn, const NaklStr& s) {
  if (vidJurn == 0) {
    if (s.Vid == 2) {
      const rec::Kontragent* k = s.Kontr <= t.KolKli ? t.kli(s.Kontr) : nullptr;
      return k ? "Возврат от " + name31(*k) : "Возврат от ";
    }
    const rec::Kontragent* k = s.Kontr <= t.KolPost ? t.post(s.Kontr) : nullptr;
    return k ? "Прием от " + name31(*k) : "Прием от";
  }
  const rec::Kontragent* k = s.Kontr >= 1 && s.Kontr <= t.KolKli ? t.kli(s.Kontr) : nullptr;
  const std::string nm = k ? name31(*k) : std::string();
  switch (s.Vid) {
    case 0:
    // A dispatch note of kind 0 or 1 shows just the client's name; when no client is found it is
    // shown as a write-off.
    case 1: return k ? nm : kSpisanie;
    case 2: return kVozwratPost;
    case 3: return kSpisanie;
    case 4: return "На реализ. " + nm;
    case 5: return "За наличн. " + nm;
    case 6: return "По б\\нал.  " + nm;
    default: return {};
  }
}

// In the dispatch journal a write-off shows the write-off text in place of the supplier, and a
// return to the supplier gets a prefix. Other lines show the plain name, or nothing when the
// supplier has no card.
std::string supplierText(const JournalTables& t, std::int16_t vidJurn, const NaklStr& s) {
  const rec::Kontragent* k = s.Post <= t.KolPost ? t.post(s.Post) : nullptr;
  const std::string nm = k ? name31(*k) : std::string();
  if (vidJurn == 1 && s.Vid == 3) return kSpisanie;
  if (vidJurn == 1 && s.Vid == 2) return "Возврат " + nm;
  return nm;
}

// A note of a client: a client return in the receipt journal; in the dispatch journal a
// note other than a return to a supplier or a write-off, with a client card's code.
bool clientNote(std::int16_t vidJurn, const NaklStr& s) {
  if (vidJurn == 0) return s.Vid == 2;
  return s.Vid != 2 && s.Vid != 3 && s.Kontr < kKodVnutr;
}

}  // namespace

std::string formatMoney(Cy v) {
  // The writer is built once, on first use, since this runs for each money cell that is shown.
  static const rec::MoneyFormat kWriter(kMoney);
  return kWriter(v);
}

std::string formatQty(Cy v) {
  static const rec::MoneyFormat kWriter(kQty);
  return kWriter(v);
}

// A text whose number cannot be read gives infinity instead of an error. FindTow then handles it
// without a special case: for a goods code it falls outside the 32-bit range, and as a batch code
// it equals no finite one.
double readCode(const std::string& text) {
  try {
    return base::val(text);
  } catch (const base::VbError&) {
    return std::numeric_limits<double>::infinity();
  }
}

SearchResult FindTow(const JournalTables& t, std::int16_t vidJurn, const SearchCriterion& c) {
  SearchResult r;
  bool beep = false;
  std::int32_t kod = 0;
  const bool listOption = c.option <= 4;
  if (listOption) {
    if (c.code) kod = *c.code;
    else beep = true;  // no entry chosen: searched for code 0
  }
  // For option 2 a typed text overrides the entry chosen in the list. A text of blanks only counts
  // as typed, but trims to nothing and then matches each line except those whose goods or category
  // record is missing.
  const bool byName = c.option == 2 && !c.text.empty();
  const std::string nameText = base::ucase(base::trim(c.text));
  std::int32_t towCode = 0;
  double partCode = 0;
  if (c.option == 5) {
    // The typed code is rounded to a whole number, halves to the even neighbour: 12.5 searches for
    // 12 and 13.5 for 14. The range test comes before the cast because converting a value that
    // does not fit is undefined.
    const double v = std::nearbyint(readCode(c.text));
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
      towCode = static_cast<std::int32_t>(v);
    else
      beep = true;  // beyond the goods codes: code 0
  }
  // Not rounded, unlike the goods code: 7.5 stays 7.5 and does not find batch 7.
  if (c.option == 6) partCode = readCode(c.text);
  if (c.sum) {
    // One element for each goods code from 0 to KolTow, so a code serves directly as the index.
    r.SpisOtbor.assign(static_cast<std::size_t>(std::max(t.KolTow, 0)) + 1, NaklStr{});
    r.goodsLines.resize(r.SpisOtbor.size());
  } else
    r.SpisOtbor.reserve(static_cast<std::size_t>(std::max(t.KolStr, 0)) + 1);

  for (std::int32_t i = 1; i <= t.KolStr; ++i) {
    const NaklStr& s = t.MasStr[static_cast<std::size_t>(i)];
    // Such a line can still match by supplier, client or batch, and by code 0.
    const std::int32_t tow = s.Iskl ? 0 : s.Tow;  // a line the note filter left out has no goods
    // The goods item and its category, when the line needs them; a code without its
    // record is one beep and matches nothing that needs it.
    const bool badTow = tow != 0 && (tow < 0 || tow > t.KolTow || !t.tow(tow));
    const rec::Towar* tw = tow != 0 && !badTow ? t.tow(tow) : nullptr;
    const bool badKat = tw && !t.kat(tw->Kat);
    bool match = false;
    switch (c.option) {
      case 0:
        // Code 0 is the entry for all goods that fillCombo adds to the groups, and also what an
        // empty choice falls back to. It takes every line, even one whose goods record is missing.
        if (kod == 0) {
          match = true;
        } else if (badTow || badKat) {
          beep = true;
        } else {
          match = tw && t.kat(tw->Kat)->Grup == kod;
        }
        break;
      case 1:
        if (badTow || badKat) beep = true;
        else match = tw && tw->Kat == kod;
        break;
      case 2:
        if (byName) {
          if (badTow || badKat) beep = true;
          else if (nameText.empty()) match = true;
          else match = tw && base::ucase(base::padRight(tw->Naz, 40)).find(nameText) != std::string::npos;
        } else {
          match = tow == kod;
        }
        break;
      case 3: match = s.Post == kod; break;
      // The kind must be tested along with the code, because Kontr holds a supplier's code on
      // other receipt notes, and an equal number there would be a false match.
      case 4: match = clientNote(vidJurn, s) && s.Kontr == kod; break;
      case 5: match = tow == towCode; break;
      case 6: match = static_cast<double>(s.Part) == partCode; break;
      default: break;
    }
    if (!match) continue;
    if (!c.sum) {
      ++r.KolOtbor;
      r.SpisOtbor.push_back(s);
      // StrOtbor grows in step with SpisOtbor, so the same position in both gives the copied line
      // and its place in MasStr.
      r.SpisOtbor.back().Tow = tow;  // a line left out by the note filter shows no goods
      r.StrOtbor.push_back(i);
      continue;
    }
    // The code is about to index goodsLines, so one outside 0..KolTow must stop here. Code 0
    // passes and collects in element 0, which ShowFoundSums does not show.
    if (tow < 0 || tow > t.KolTow || badTow) {  // no element to add to
      beep = true;
      continue;
    }
    // A damaged line is counted although it adds no amounts.
    ++r.KolOtbor;
    // A line damaged as read adds nothing and is named. A sound line's sums at its
    // prices are in the money range (its declarations check them as it is read).
    if (s.damage) {
      r.damaged.push_back(i);
      continue;
    }
    // The four amounts are quantity, sum at Zen[1], sum at Zen[2] and markup. A quantity of 3 at
    // prices 10 and 12.50 gives 3, 30, 37.50 and 7.50. ShowFoundSums and the totals rely on this
    // order.
    const Cy sum1 = rec::sumAtPrice(s.Kol, s.Zen[1]), sum2 = rec::sumAtPrice(s.Kol, s.Zen[2]);
    r.goodsLines[static_cast<std::size_t>(tow)].push_back(std::array<Cy, 4>{s.Kol, sum1, sum2, sum2 - sum1});
  }
  // Each goods item's sums, where they stay in the money range.
  for (std::size_t g = 0; g < r.goodsLines.size(); ++g) {
    // In the list mode goodsLines is empty and this loop does nothing. In the summed mode the
    // elements' Zen[1] and Zen[2] receive sums, not prices, so a reader of SpisOtbor has to know
    // which mode filled it.
    if (r.goodsLines[g].empty()) continue;
    const core::RangedSums<4> sums = core::sumLeavingOut(r.goodsLines[g]);
    NaklStr& e = r.SpisOtbor[g];
    e.Tow = static_cast<std::int32_t>(g);
    e.Kol = sums.sum[0];
    e.Zen[1] = sums.sum[1];
    e.Zen[2] = sums.sum[2];
  }
  r.beeps = beep ? 1 : 0;
  return r;
}

namespace {

// A copy of the lookup tables the view's texts name.
std::shared_ptr<const JournalTables> namesOf(const JournalTables& t) {
  // The view owns its names because the grid asks for texts long after the search, when the form's
  // tables may have changed. Only suppliers, clients, categories and goods are copied; a text that
  // needs another table would find it empty here.
  auto n = std::make_shared<JournalTables>();
  n->MasPost = t.MasPost;
  n->MasKli = t.MasKli;
  n->KolPost = t.KolPost;
  n->KolKli = t.KolKli;
  n->MasKat = t.MasKat;
  n->KolKat = t.KolKat;
  n->MasTow = t.MasTow;
  n->KolTow = t.KolTow;
  return n;
}

// The totals row over `amounts` (the quantity, sums and markup of the sound lines; a
// damaged one none): a total they would take out of the money range is marked beyond.
void totalRow(FoundView& v, const std::vector<std::optional<std::array<Cy, 4>>>& amounts) {
  // Adds the total as the last row, so it has to run after all other rows are in place.
  const core::RangedSums<4> sums = core::sumLeavingOut(amounts);
  // unique drops only equal neighbours, hence the sort first: 7, 3, 7 becomes 3, 7.
  std::sort(v.damaged.begin(), v.damaged.end());
  v.damaged.erase(std::unique(v.damaged.begin(), v.damaged.end()), v.damaged.end());
  FoundRow tot;
  tot.total = true;
  tot.kol = sums.sum[0];
  tot.sum1 = sums.sum[1];
  tot.sum2 = sums.sum[2];
  tot.nac = sums.sum[3];
  tot.beyond = sums.beyond;
  v.rows.push_back(std::move(tot));
}

// The names of the lines `v` left out, while the journal's lines are at hand.
void nameDamaged(FoundView& v, const JournalTables& t) {
  // Must follow totalRow, which sorts v.damaged and removes repeats; the names are matched to the
  // indexes by position.
  v.damagedNames.clear();
  for (const std::int32_t i : v.damaged) v.damagedNames.push_back(lineNameAt(t, i));
}

}  // namespace

// Builds the view with one row per found line. It copies the values it needs, so the search result
// may be moved or dropped afterwards, as runSearch does.
FoundView ShowFoundLines(const JournalTables& t, std::int16_t vidJurn, const SearchResult& r) {
  FoundView v;
  v.vidJurn = vidJurn;
  v.names = namesOf(t);
  v.rows.reserve(static_cast<std::size_t>(std::max(r.KolOtbor, 0)) + 1);
  for (std::int32_t i = 1; i <= r.KolOtbor && i < static_cast<std::int32_t>(r.SpisOtbor.size()); ++i) {
    const NaklStr& s = r.SpisOtbor[static_cast<std::size_t>(i)];
    if (s.NomDok < 1) continue;
    FoundRow& row = v.rows.emplace_back();
    row.pos = i;
    row.nomDokTxt = s.NomDokTxt;
    row.tow = s.Tow;
    row.data = s.Data;
    row.vid = s.Vid;
    row.kontr = s.Kontr;
    row.post = s.Post;
    row.zen1 = s.Zen[1];
    row.zen2 = s.Zen[2];
    row.kol = s.Kol;
    if (static_cast<std::size_t>(i) < r.StrOtbor.size()) row.str = r.StrOtbor[static_cast<std::size_t>(i)];
    // The markup is left blank when there is no selling price above zero, where it would only
    // repeat the purchase sum as a negative figure.
    row.nacShown = s.Zen[2] > Cy{};
    // A damaged line is shown with its stored figures and no sum.
    row.damaged = s.damage.has_value();
    if (row.damaged) {
      // Only a line with a known place in MasStr can be named later, so one without it is not
      // noted.
      if (row.str > 0) v.damaged.push_back(row.str);
      continue;
    }
    row.sum1 = rec::sumAtPrice(s.Kol, s.Zen[1]);
    row.sum2 = rec::sumAtPrice(s.Kol, s.Zen[2]);
    // The markup is reckoned from the price difference and rounded to two places, not taken from
    // the two sums. 4 pieces at 10 and 12.50 give 4 times 2.50, that is 10.00.
    row.nac = rec::OkrugCy(rec::mulCy(s.Kol, s.Zen[2] - s.Zen[1]), 2);
  }
  std::vector<std::optional<std::array<Cy, 4>>> amounts;
  amounts.reserve(v.rows.size());
  for (const FoundRow& row : v.rows)
    amounts.push_back(row.damaged ? std::nullopt : std::optional(std::array<Cy, 4>{row.kol, row.sum1, row.sum2, row.nac}));
  // A damaged row passed nullopt above, so it adds nothing to the total although it stays visible
  // in the view.
  totalRow(v, amounts);
  nameDamaged(v, t);
  return v;
}

// Builds the view with one row per goods item from the amounts FindTow grouped. It sums goodsLines
// again instead of using SpisOtbor, because it also needs to know which sums left the money range.
FoundView ShowFoundSums(const JournalTables& t, const SearchResult& r) {
  FoundView v;
  v.summed = true;
  v.names = namesOf(t);
  v.damaged = r.damaged;
  // The totals add up the lines of the goods items shown.
  std::vector<std::optional<std::array<Cy, 4>>> amounts;
  // Starts at 1, so the lines without goods gathered under code 0 appear neither as a row nor in
  // the totals.
  for (std::int32_t g = 1; g <= t.KolTow && g < static_cast<std::int32_t>(r.goodsLines.size()); ++g) {
    const auto& lines = r.goodsLines[static_cast<std::size_t>(g)];
    if (lines.empty()) continue;
    const core::RangedSums<4> sums = core::sumLeavingOut(lines);
    // A quantity beyond the money range is one above it: the lines' quantities are not
    // negative (a negative one is damaged).
    if (!(sums.sum[0] > Cy{}) && !sums.beyond[0]) continue;
    FoundRow& row = v.rows.emplace_back();
    row.pos = g;
    row.tow = g;
    row.kol = sums.sum[0];
    row.sum1 = sums.sum[1];
    row.sum2 = sums.sum[2];
    row.nac = sums.sum[3];
    row.beyond = sums.beyond;
    // A selling sum beyond the range counts as present, so the markup cell is not blanked on the
    // strength of a figure that could not be formed.
    row.nacShown = row.sum2 > Cy{} || sums.beyond[2];
    // The single lines go to the total, not the items' sums: an item beyond the range has no
    // usable sum, while its lines are still good amounts.
    amounts.insert(amounts.end(), lines.begin(), lines.end());
  }
  totalRow(v, amounts);
  nameDamaged(v, t);
  return v;
}

// Gives the texts of one row: 6 cells in the summed view, 13 otherwise. The order is shared with
// the column tables in fillFoundGrid and with the cell numbers the printouts pick, so a cell added
// or moved here must be changed there too. An index outside the rows throws.
std::vector<std::string> foundCells(const FoundView& v, std::size_t i) {
  const FoundRow& row = v.rows.at(i);
  static const JournalTables kNoNames;
  const JournalTables& t = v.names ? *v.names : kNoNames;
  // A total beyond the money range says so in place of its figure.
  const auto total = [&](Cy x, std::size_t k, const char* pattern) {
    return row.beyond[k] ? std::string(core::kTotalBeyondRange) : fmt(x, pattern);
  };
  if (v.summed) {
    // The total row fills the same number of cells as the others, with blanks for code, date,
    // prices and names.
    if (row.total)
      return {"", kItogo, total(row.kol, 0, kQty), total(row.sum1, 1, kMoney), total(row.sum2, 2, kMoney),
              total(row.nac, 3, kMoney)};
    return {std::to_string(row.pos),         goodsText(t, row.tow),      total(row.kol, 0, kQty),
            total(row.sum1, 1, kMoney),     total(row.sum2, 2, kMoney),
            row.nacShown ? total(row.nac, 3, kMoney) : std::string()};
  }
  if (row.total)
    return {"", "", "", "", "", kItogo, "", total(row.kol, 0, kQty), total(row.sum1, 1, kMoney), "",
            total(row.sum2, 2, kMoney), total(row.nac, 3, kMoney), ""};
  // The texts that name the note's counterpart, from the line as the search found it.
  NaklStr s;
  // operText and supplierText read just these three fields of a line, so a blank NaklStr carrying
  // them is enough. If either starts to use another field, FoundRow has to carry it too.
  s.Vid = row.vid;
  s.Kontr = row.kontr;
  s.Post = row.post;
  return {std::to_string(row.pos),
          std::to_string(row.tow),
          row.nomDokTxt,
          base::formatDate(row.data, "dd-mm-yyyy"),
          goodsText(t, row.tow),
          operText(t, v.vidJurn, s),
          fmt(row.zen1, kMoney),
          fmt(row.kol, kQty),
          row.damaged ? std::string() : fmt(row.sum1, kMoney),
          fmt(row.zen2, kMoney),
          row.damaged ? std::string() : fmt(row.sum2, kMoney),
          row.nacShown && !row.damaged ? fmt(row.nac, kMoney) : std::string(),
          supplierText(t, v.vidJurn, s)};
}

namespace {

// Pads on the left and then cuts to the width, keeping the beginning: in 4 places \"12\" becomes
// two blanks and 12, while \"12345\" becomes 1234. The column keeps its width either way.
std::string rightIn(const std::string& s, std::size_t w) { return base::left(base::padLeft(s, w), w); }
std::string leftIn(const std::string& s, std::size_t w) { return base::fitWidth(s, w); }
// A number written again without grouping into its column of the line, or blanks for
// an empty cell; a figure wider than its column is cut and marked, never run into the
// column before it.
void num(std::string& line, Cy v, bool shown, const char* pattern, std::size_t w) {
  base::appendFigure(line, shown ? rec::amountInPattern(v, pattern) : std::string(), w);
}
// A printed line's figures, each blank where the sum would leave the money range (row's
// beyond[k]): the line then ends with core::kTotalBeyondRange (words).
struct Figures {
  // Serves one printed line: put remembers whether a shown figure was beyond the range, and
  // endLine adds the words for it. A new object is needed for each row, and endLine must come
  // after the last put.
  const FoundRow& row;
  bool anyBeyond = false;
  void put(std::string& line, Cy v, bool shown, std::size_t k, const char* pattern, std::size_t w) {
    // A figure that is hidden anyway does not count, so a blank markup cannot cause the remark at
    // the end of the line.
    const bool beyond = shown && row.beyond[k];
    anyBeyond = anyBeyond || beyond;
    num(line, v, shown && !beyond, pattern, w);
  }
  std::string& endLine(std::string& line) const {
    if (anyBeyond) line += "  " + std::string(core::kTotalBeyondRange);
    return line;
  }
};

// The closing line of a printout whose totals left lines out: the damaged lines by name
// ("строка 1 накладной № 1 от 10.01.2024"). None when nothing was left out.
void leftOutLine(const FoundView& v, std::vector<std::string>& out) {
  if (v.complete()) return;
  std::string names;
  // Names and verb follow the count: one line gives the singular wording, two or more are joined
  // by commas with the plural. An index without a name is written with the bare word for a line.
  for (std::size_t k = 0; k < v.damaged.size(); ++k)
    names += (k == 0 ? "" : ", ") + (k < v.damagedNames.size() ? v.damagedNames[k] : std::string("строка"));
  out.push_back("  Итоги неполные: в них не " + std::string(v.damaged.size() == 1 ? "вошла " : "вошли ") + names +
                (v.damaged.size() == 1 ? " — ее числа повреждены." : " — их числа повреждены."));
}

struct NameRows {
  std::string first, second;
};
NameRows split30(const std::string& name) {
  NameRows n;
  std::string text = name;
  // The second half starts as 30 blanks. Callers trim it, and an empty result tells them that the
  // name fits on one printed line.
  n.second = std::string(30, ' ');
  printing::SplitName(text, n.first, n.second, 30);
  return n;
}

}  // namespace

// Prints the view of single lines as text with fixed columns: three heading lines, the rows, the
// total and, where needed, the remark about omitted lines. The widths below must add up to the
// heading's columns.
std::vector<std::string> PrintFoundList(const FoundView& v, const std::string& txtFind, double now) {
  std::vector<std::string> out;
  out.reserve(v.rows.size() + 3);
  out.push_back("  ПЕЧАТЬ РЕЗУЛЬТАТОВ ПОИСКА: " + txtFind);
  out.push_back("  Дата распечатки: " + base::formatDate(now, "dd-mm-yyyy hh:mm") + std::string(88, ' '));
  out.push_back(
      "  ДОКУМЕНТ|     НАИМЕНОВАНИЕ ТОВАРА     | НАИМЕНОВАНИЕ ОПЕРАЦИИ |ЦЕНА_ПРИХ.|КОЛ-ВО| СУММА_ПРИХ.|ЦЕНА_ОТП.|"
      " СУММА_ОТП.| СУММА_НАЦ.|  ПОСТАВЩИК    ");
  for (std::size_t i = 0; i < v.rows.size(); ++i) {
    const FoundRow& r = v.rows[i];
    const std::vector<std::string> cells = foundCells(v, i);
    const bool d = !r.total;
    // Cells are taken by their position in foundCells: 2 is the note number, 4 the goods name, 5
    // the operation and 12 the supplier. The figures are written anew from the row, because the
    // cells are formatted with digit grouping.
    const std::string doc = rightIn(cells[2], 4);
    const std::string date = rightIn(d ? base::formatDate(r.data, "dd-mm") : std::string(), 5);
    const NameRows n = split30(cells[4]);
    // A damaged line is printed without its figures, as it is without its sums.
    const bool sums = !r.damaged;
    const auto withFigures = [&](std::string line) {
      line += leftIn(cells[5], 25);
      Figures f{r};
      // Prices go through num and not through Figures: they are not summed, so there is no range
      // mark for them, and the total row leaves them blank.
      num(line, r.zen1, d && sums, "0.00##", 10);
      f.put(line, r.kol, sums, 0, "0.###", 8);
      f.put(line, r.sum1, sums, 1, "0.00##", 12);
      num(line, r.zen2, d && sums, "0.00##", 10);
      f.put(line, r.sum2, sums, 2, "0.00##", 12);
      f.put(line, r.nac, sums && (r.total || r.nacShown), 3, "0.00##", 12);
      line += " " + rightIn(cells[12], 15);
      return f.endLine(line);
    };
    if (base::trim(n.second).empty()) {
      out.push_back(withFigures(doc + " " + date + " " + n.first));
    } else {
      // A long name takes two printed lines, and the figures go on the second so that they close
      // the entry.
      out.push_back(doc + " " + date + " " + n.first);
      // Number (4), blank, date (5) and blank make 11 places, so the second half of the name
      // starts exactly under the first.
      out.push_back(withFigures(std::string(11, ' ') + n.second));
    }
  }
  leftOutLine(v, out);
  return out;
}

// The summed counterpart of PrintFoundList, with the same handling of long names and the same
// remark at the end. It expects a view from ShowFoundSums: in other views cell 1 is not the goods
// name.
std::vector<std::string> PrintFoundSums(const FoundView& v, const std::string& txtFind, double now) {
  std::vector<std::string> out;
  out.reserve(v.rows.size() + 3);
  out.push_back("  ПЕЧАТЬ РЕЗУЛЬТАТОВ ПОИСКА: " + txtFind);
  out.push_back("  Дата распечатки: " + base::formatDate(now, "dd-mm-yy hh:mm") + std::string(47, ' '));
  out.push_back(" КОД      НАИМЕНОВАНИЕ ТОВАРА        |КОЛ-ВО| СУММА_ПРИХ.| СУММА_ОТП.| СУММА_НАЦ.");
  for (std::size_t i = 0; i < v.rows.size(); ++i) {
    const FoundRow& r = v.rows[i];
    const std::string code = rightIn(r.total ? std::string() : std::to_string(r.tow), 5);
    const NameRows n = split30(foundCells(v, i)[1]);
    const bool sums = !r.damaged;
    const auto withFigures = [&](std::string line) {
      Figures f{r};
      f.put(line, r.kol, true, 0, "0.###", 8);
      f.put(line, r.sum1, sums, 1, "0.00##", 12);
      f.put(line, r.sum2, sums, 2, "0.00##", 12);
      f.put(line, r.nac, sums && (r.total || r.nacShown), 3, "0.00##", 12);
      return f.endLine(line);
    };
    if (base::trim(n.second).empty()) {
      out.push_back(withFigures(code + " " + n.first));
    } else {
      out.push_back(code + " " + n.first);
      // Six blanks for the code's 5 places and the blank after it, which puts the rest of the name
      // under its beginning.
      out.push_back(withFigures(std::string(6, ' ') + n.second));
    }
  }
  leftOutLine(v, out);
  return out;
}

// ---- the window ----

namespace {

// The view on screen, kept with the window for its printouts.
struct Shown {
  // Used only to compare addresses in printFound and not to reach the form. The view starts as an
  // empty one, so it can be read before the first search.
  const FrmDoc5* form = nullptr;
  std::shared_ptr<const FoundView> view = std::make_shared<FoundView>();
};
Shown& shown() {
  static Shown s;
  return s;
}

// Fills the list for options 0 to 4. Each entry carries its record's code as item data, which
// runSearch passes on as the searched code, so the order and the wording of the entries are free
// to change.
void fillCombo(FrmDoc5& f, int option) {
  std::vector<ui::ListLike::Line> lines;
  switch (option) {
    case 0:
      for (std::int32_t i = 1; i <= f.KolGrup; ++i) {
        const rec::TowGrup& g = f.MasGrup[static_cast<std::size_t>(i)];
        lines.push_back({base::fitWidth(g.Naz, 22), g.Kod});
      }
      // Added after the groups, while the first entry is the one preselected below. With 3 groups
      // the list has 4 entries and opens on the first group; without groups this entry is chosen.
      lines.push_back({"  Все товары", 0});
      break;
    case 1:
      for (std::int32_t i = 1; i <= f.KolKat; ++i) {
        const rec::TowKat& k = f.MasKat[static_cast<std::size_t>(i)];
        // Categories whose name begins with an asterisk are not offered; the goods list does the
        // same with its own names.
        if (base::left(k.Naz, 1) == "*") continue;
        lines.push_back({base::fitWidth(k.Naz, 18), k.Kod});
      }
      break;
    case 2:
      for (std::int32_t i = 1; i <= f.KolTow; ++i) {
        const rec::Towar& t = f.MasTow[static_cast<std::size_t>(i)];
        if (base::left(t.Naz, 1) == "*") continue;
        const rec::TowKat* k = f.kat(t.Kat);
        lines.push_back({base::trim(k ? k->Naz : std::string()) + " " + base::trim(t.Naz), t.Kod});
      }
      break;
    case 3:
    case 4: {
      const auto& mas = option == 3 ? f.MasPost : f.MasKli;
      const std::int32_t kol = option == 3 ? f.KolPost : f.KolKli;
      // Bounded by the table's size as well as by the counter, so a counter larger than the table
      // reads nothing past its end.
      for (std::int32_t i = 1; i <= kol && i < static_cast<std::int32_t>(mas.size()); ++i)
        lines.push_back({base::fitWidth(mas[static_cast<std::size_t>(i)].NazKr, 35), mas[static_cast<std::size_t>(i)].Kod});
      break;
    }
    default: break;
  }
  trySilently([&] {
    f.cboFind.clear();
    f.cboFind.addItems(std::move(lines));
    if (f.cboFind.listCount() > 0) f.cboFind.setListIndex(0);
  });
}

int chosenOption(FrmDoc5& f) {
  for (int i = 0; i < 7; ++i)
    if (f.optFitr[i].value()) return i;
  // With no button set, the search goes by goods group.
  return 0;
}

void optionChosen(FrmDoc5& f, int option) {
  trySilently([] { ui::app().setMousePointer(ui::Pointer::Hourglass); });
  trySilently([&] { f.cmdHelp.setVisible(false); });
  // Options 0 to 4 choose from the list, 5 and 6 take a typed code, and option 2 offers both list
  // and text. FindTow divides the options in the same way, so the two must be changed together.
  const bool list = option <= 4;
  trySilently([&] {
    f.cboFind.setVisible(list);
    f.cmdFind.setVisible(list);
    f.txtFind.setVisible(option == 2 || option >= 5);
    f.cmdHelp.setVisible(option == 2);
  });
  if (option == 2 || option >= 5) trySilently([&] { f.txtFind.setFocus(); });
  if (list) fillCombo(f, option);
  if (option >= 5) {
    core::Pauza(0.5f);
    trySilently([&] { f.txtFind.setFocus(); });
  }
  trySilently([] { ui::app().setMousePointer(ui::Pointer::Default); });
}

void findInList(FrmDoc5& f) {
  const std::string reply = core::WwodText(
      "Поиск в списке",
      "Поиск будет проходить в низ по списку от выделенной строки (без учета регистра).\rВведите строку для поиска: ",
      f.TekFind, 0, 0);
  // A cancelled or an empty reply leaves both the choice and the remembered search text as they
  // were.
  if (reply == ".." || reply.empty()) return;
  f.TekFind = reply;
  ui::app().doEvents();
  const int n = f.cboFind.listCount();
  const std::string want = base::ucase(reply);
  const auto hit = [&](int i) { return base::ucase(f.cboFind.list(i)).find(want) != std::string::npos; };
  if (n > 0) {
    // The search starts below the chosen entry and wraps round. With 5 entries and entry 2 chosen
    // it tests 3, 4, 0, 1, 2, so repeating the same text steps from hit to hit, and the chosen
    // entry is found again only when no other fits.
    int from = f.cboFind.listIndex();
    if (from < 0) {
      from = 0;
      trySilently([&] { f.cboFind.setListIndex(0); });
    }
    // Below the chosen entry, then from the top down to the chosen entry itself.
    for (int i = from + 1; i < n; ++i)
      if (hit(i)) return f.cboFind.setListIndex(i);
    for (int i = 0; i <= from; ++i)
      if (hit(i)) return f.cboFind.setListIndex(i);
  }
  ui::msgBox(reply + " не найден!", ui::Buttons::Ok, ui::Icon::Error, "Поиск");
}

}  // namespace

void fillFoundGrid(ui::Grid& g, std::shared_ptr<const FoundView> view) {
  const FoundView& v = *view;
  static const struct {
    const char* h;
    int w;
    bool right;
  } lineCols[] = {{"№ п.п.", 500, false},
                  {"Код_товара", 500, false},
                  {"Документ", 500, false},
                  {" Дата", 1000, true},
                  {"Наименование товара", 2400, false},
                  {"Наименование операции", 2400, false},
                  {"Цена_Прихода", 1000, true},
                  {"Кол-во", 800, true},
                  {"Сумма_Прихода", 1200, true},
                  {"Цена_Продажи", 1000, true},
                  {"Сумма_Продажи", 1200, true},
                  {"Сумма_наценки", 1200, true},
                  {"   Поставщик ", 1500, false}},
    sumCols[] = {{"Код_товара", 800, false},   {"Наименование товара", 2400, false},
                 {"Кол-во", 800, true},         {"Сумма_Покупки", 1200, true},
                 {"Сумма_Продажи", 1200, true}, {"Сумма_наценки", 1200, true}};
  // These counts have to equal the number of cells foundCells gives for the two kinds of view.
  const int cols = v.summed ? 6 : 13;
  g.setRows(2);
  g.setCols(cols);
  g.setFixedRows(1);
  g.setFixedCols(0);
  for (int c = 0; c < cols; ++c) {
    const auto& col = v.summed ? sumCols[c] : lineCols[c];
    g.setCell(0, c, col.h);
    g.setCell(1, c, "");
    g.setColWidth(c, col.w);
    g.setColAlignment(c, col.right ? ui::Align::Right : ui::Align::Left);
  }
  // The summed view keeps an empty row 1 when nothing was found.
  const int first = v.summed && v.rows.size() == 1 ? 2 : 1;
  // 4 found lines and the total give 5 view rows, so 6 grid rows with the header. An empty summed
  // result has just the total, which goes to row 2 of 3.
  g.setRows(first + static_cast<int>(v.rows.size()));
  for (std::size_t i = 0; i < v.rows.size(); ++i) g.setRowHeight(first + static_cast<int>(i), 450);
  // The rows stay values; a row's texts are made when it is shown or read.
  g.setRowSource(first, static_cast<int>(v.rows.size()), [view](std::size_t k, ui::Grid::RowTexts& out) {
    // k counts view rows from 0, whatever grid row they start at. The lambda holds its own share
    // of the view, so the rows stay readable after a new search has replaced the one in shown().
    for (const std::string& cell : foundCells(*view, k)) out.add(cell);
  });
}

namespace {

// What the search says of the lines it left out of its totals.
constexpr core::DamagedRecords::Effect kLeftOutOfFound{
    "Она показана без сумм и не вошла в итоги поиска: итоги неполные.",
    "Они показаны без сумм и не вошли в итоги поиска: итоги неполные."};
constexpr core::DamagedRecords::Effect kLeftOutOfFoundSums{
    "Она не вошла в суммы по товарам: итоги неполные.", "Они не вошли в суммы по товарам: итоги неполные."};

// Names the damaged lines the search left out, each once in an opening of the journal.
void tellFoundDamaged(FrmDoc5& f, const FoundView& v) {
  // Starts a new reading for this search, while tellOnce still leaves out what this opening has
  // already told.
  clearReading(f.foundDamaged_);
  for (const std::int32_t i : v.damaged) {
    // The numbers in v.damaged are places in the form's MasStr, so this has to run while the
    // tables the search used are still loaded.
    const NaklStr& s = f.MasStr[static_cast<std::size_t>(i)];
    f.foundDamaged_[f.period.lineFile(s.NomDok)].note(lineNameAt(f, i), s.damage.value_or(core::Damage::Range));
  }
  FrmDoc5::tellOnce(f.foundDamaged_, v.summed ? kLeftOutOfFoundSums : kLeftOutOfFound);
}

// One search from panel to result grid. The panel is hidden and events are handled before the work
// starts, so the window is redrawn first. The invoice entry of the print menu is hidden as well,
// until hideResult brings it back.
void runSearch(FrmDoc5& f) {
  trySilently([&] { f.mnuPrintScet.setVisible(false); });
  trySilently([&] { f.panFind.setVisible(false); });
  ui::app().doEvents();
  trySilently([] { ui::app().setMousePointer(ui::Pointer::Hourglass); });
  SearchCriterion c;
  c.option = chosenOption(f);
  c.sum = f.chkSum.value() != 0;
  c.text = f.txtFind.text();
  const int li = f.cboFind.listIndex();
  // Without a chosen entry c.code stays unset, which FindTow answers with a beep and a search for
  // code 0.
  if (li >= 0) c.code = f.cboFind.itemData(li);
  SearchResult r = FindTow(f, f.VidJurn, c);
  for (int i = 0; i < r.beeps; ++i) ui::app().beep();
  f.KolOtbor = r.KolOtbor;
  Shown& s = shown();
  s.form = &f;
  // The view must be made before SpisOtbor is moved into the form on the next line, since both
  // builders read the result.
  s.view = std::make_shared<const FoundView>(c.sum ? ShowFoundSums(f, r) : ShowFoundLines(f, f.VidJurn, r));
  f.SpisOtbor = std::move(r.SpisOtbor);
  tellFoundDamaged(f, *s.view);
  ui::app().doEvents();
  trySilently([&] { fillFoundGrid(f.Grid1, s.view); });
  trySilently([&] {
    f.Panel3D2.zorder(0);
    f.Panel3D2.setVisible(true);
  });
  trySilently([] { ui::app().setMousePointer(ui::Pointer::Default); });
}

// Closes the results but keeps the last view in shown(), so nothing has to be rebuilt. Each group
// of calls is tried separately, so a failure to hide the panel does not keep the menus from coming
// back.
void hideResult(FrmDoc5& f) {
  trySilently([&] { f.Panel3D2.setVisible(false); });
  trySilently([&] {
    f.mnuWal.setEnabled(true);
    f.mnuOtbor.setEnabled(true);
    f.mnuPrint.setEnabled(true);
    f.mnuPrintScet.setVisible(true);
  });
}

}  // namespace

void printFound(FrmDoc5& f) {
  const Shown& s = shown();
  // The kept view belongs to the form that searched last. Before a form's first search there is no
  // match here, and nothing is printed.
  if (s.form != &f) return;
  trySilently([] { ui::app().setMousePointer(ui::Pointer::Hourglass); });
  const double now = base::clock().now();
  // The lines come from the kept view, so they are those on screen even if the panel has been
  // changed since. The heading, however, takes the text that stands in txtFind at this moment.
  std::vector<std::string> lines =
      s.view->summed ? PrintFoundSums(*s.view, f.txtFind.text(), now) : PrintFoundList(*s.view, f.txtFind.text(), now);
  trySilently([] { ui::app().setMousePointer(ui::Pointer::Default); });
  // Checked on the finished lines, because long names take two of them and the number of rows
  // alone would be too low a count.
  if (lines.size() > kListPrintCapacity) {
    ui::msgBox(kListTooLong, ui::Buttons::Ok, ui::Icon::Error, "Сообщение");
    return;
  }
  if (!s.view->summed)
    ui::msgBox(
        "Если у Вас узкий принтер - при выводе на печать установите в 'Настройке принтера' ориентацию страницы на "
        "'Альбомную' или уменьшите шрифт",
        ui::Buttons::Ok, ui::Icon::Info, "Рекомендация");
  printing::showListPreview(s.view->summed ? rec::VidPech::FoundSums : rec::VidPech::FoundList,
                            print::documentTitle("Поиск товаров", {}, core::g().WorkDate), std::move(lines),
                            s.view->summed ? 10 : 9);
}

void attachGoodsSearch(FrmDoc5& f) {
  // Forgets the view of an earlier window. Without this a new form created at the same address
  // would pass the test in printFound and print results it never searched for.
  shown() = Shown{};
  // The panel as the user sees it.
  f.panFind.move(4140, 1380, 3795, 4455);
  const char* caps[] = {"По товарной группе", "По категории товара", "По наименованию товара", "По поставщику",
                        "По клиенту",         "По коду товара",      "По коду партии"};
  // The index is the option number FindTow switches on, not the place on the panel: options 5 and
  // 6 at 1140 and 1380 stand between option 2 at 900 and option 3 at 1620. Captions and positions
  // must stay in step with that numbering.
  const int tops[] = {420, 660, 900, 1620, 1860, 1140, 1380};
  for (int i = 0; i < 7; ++i) {
    f.optFitr[i].move(540, tops[i], 2655, 255);
    f.optFitr[i].setCaption(caps[i]);
    // The number is captured by value because the loop variable is gone when the click comes; the
    // form is captured by reference, as the handler sits on one of its own controls.
    f.optFitr[i].Click = [&f, i] { optionChosen(f, i); };
  }
  f.cmdFind.move(1020, 2220, 1695, 255);
  f.cboFind.move(180, 2580, 3375, 315);
  f.cboFind.setStyle(ui::ComboBox::Style::DropDownCombo);
  f.cmdHelp.move(225, 2940, 255, 255);
  f.cmdHelp.setCaption("?");
  f.cmdHelp.setVisible(false);
  f.txtFind.move(600, 2970, 2715, 285);
  f.chkSum.move(180, 3420, 3400, 255);
  f.cmdFitr.move(420, 3900, 1455, 375);
  // Enter in the panel starts the search, and Esc closes it through cmdNoFiltr without searching.
  f.cmdFitr.setDefault(true);
  f.cmdNoFiltr.move(1950, 3900, 1395, 360);
  f.cmdNoFiltr.setCancel(true);
  f.Panel3D2.move(0, -60, 11820, 8250);
  f.cmdPrintOtbor.move(135, 90, 990, 255);
  f.cmdHidePanRez.move(1170, 90, 1080, 255);
  f.Grid1.move(0, 360, 11775, 7635);
  // Room for a search that finds kMaxStr lines, with one row more for the header and one for the
  // total.
  f.Grid1.setMaxRows(kMaxStr + 2);

  f.mnuFiltrTowar.setEnabled(true);
  // Only brings the panel to the front. The option, text and list entry of the last search are
  // left as they were, so it can be repeated or refined.
  f.mnuFiltrTowar.Click = [&f] {
    trySilently([&] {
      f.panFind.zorder(0);
      f.panFind.setVisible(true);
    });
  };
  f.cmdFind.Click = [&f] { findInList(f); };
  f.cmdHelp.Click = [] {
    ui::msgBox(
        "Для поиска можно выбрать товар из выпадающего списка ('жесткий' отбор) или ввести строку в текстовом поле "
        "('мягкий' отбор).\rЕсли оставить поле пустым - поиск будет осуществляться по выбраному товару из списка, "
        "иначе - по содержанию строки без учета регистра.",
        ui::Buttons::Ok, ui::Icon::Info, "Отбор");
  };
  f.cmdFitr.Click = [&f] { runSearch(f); };
  f.cmdNoFiltr.Click = [&f] { trySilently([&] { f.panFind.setVisible(false); }); };
  f.cmdPrintOtbor.Click = [&f] { printFound(f); };
  f.cmdHidePanRez.Click = [&f] { hideResult(f); };
}

}  // namespace documents

/*
 * Builds the sales statistics window: one month's sale notes and lines are read together with the
 * yearly card files, summed by goods, category, group, supplier or client, ranked by markup and
 * shown twelve rows a page. SalesData::load supplies everything; monthRule adds up the notes and
 * lines, while yearRule takes the markup already kept on each card. FrmStat::view runs one of the
 * two, sorts the markups together with an index of codes, and hands over to ShowSalesPage. A new
 * period must go through NewPath before view, since view reckons only with the data already
 * loaded. Records that cannot be reckoned with are gathered by file and named after the page is
 * drawn.
 */
#include "analysis/frm_stat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "analysis/common.h"
#include "analysis/frm_arhiv.h"
#include "analysis/marketing.h"
#include "analysis/prosm4.h"
#include "analysis/registry.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/markup.h"
#include "core/records/money_text.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/ui/paged_view.h"

namespace analysis {
namespace {

using core::forms::trySilently;
using core::forms::tryOrBeep;
using rec::Cy;

// Rows of sales on one page, the grid's heading row not included.
constexpr int kPage = 12;

// a × b as a four-decimal amount, halves to even; nullopt beyond the money range.
std::optional<Cy> product(Cy a, Cy b) {
  // Two 64-bit tick counts multiply to as much as 126 bits, hence the 128-bit type; the product
  // carries the scale twice, so one scale is divided out. 1.5 × 2.25 is 15000 × 22500 = 337500000,
  // which gives 33750 ticks, or 3.3750.
  const __int128 p = static_cast<__int128>(a.ticks) * b.ticks;
  __int128 q = p / Cy::kScale;
  const __int128 r = p % Cy::kScale;
  const __int128 twice = (r < 0 ? -r : r) * 2;
  // The division cut towards zero, so rounding moves q away from zero. The direction comes from p
  // because q may be 0 and have no sign. A tie moves only an odd q: 3 × 5000 ticks leaves q = 1
  // and r = 5000 and becomes 2, while 1 × 5000 leaves q = 0 and stays 0.
  if (twice > Cy::kScale || (twice == Cy::kScale && (q % 2) != 0)) q += p < 0 ? -1 : 1;
  if (q > INT64_MAX || q < INT64_MIN) return std::nullopt;
  return Cy::fromTicks(static_cast<std::int64_t>(q));
}

// a ÷ rate (rate ≠ 0) as a four-decimal amount, halves to even.
std::optional<Cy> quotient(Cy a, Cy rate) {
  // A rate of exactly 1 returns the amount untouched; this is the path of each note when the
  // figures are wanted as recorded.
  if (rate.ticks == Cy::kScale) return a;
  // The scale is multiplied in before dividing so that the result keeps four decimals: 100 ÷ 3 is
  // 1000000 × 10000 / 30000 = 333333 ticks, or 33.3333.
  const __int128 n = static_cast<__int128>(a.ticks) * Cy::kScale;
  __int128 q = n / rate.ticks;
  const __int128 r = n % rate.ticks;
  const __int128 ar = r < 0 ? -r : r, ad = rate.ticks < 0 ? -static_cast<__int128>(rate.ticks) : rate.ticks;
  // Same rounding as in product, but the divisor may be odd or negative, so the doubled remainder
  // is compared with its absolute value and the direction follows from whether the signs of the
  // two operands differ.
  if (ar * 2 > ad || (ar * 2 == ad && (q % 2) != 0)) q += (n < 0) != (rate.ticks < 0) ? -1 : 1;
  // A rate below 1 enlarges the amount, so a quotient can leave the range even though its dividend
  // was in it.
  if (q > INT64_MAX || q < INT64_MIN) return std::nullopt;
  return Cy::fromTicks(static_cast<std::int64_t>(q));
}

// Tells which notes enter the sales: Vid 1 and 4 upwards. Vid 2, 3, 0 and negative values are left
// out. The line check in load and the rates in monthRule both rely on this one test, so they agree
// on what a sale is.
bool counted(const rec::NaklSha& h) { return h.Vid == 1 || h.Vid > 3; }

// Looks up a record by its code, which is its place in the vector, and gives null outside it. Code
// 0 does find element 0, the empty one, so a caller for whom 0 means "none" has to test that
// itself.
template <class T>
const T* at(const std::vector<T>& v, std::int64_t k) {
  return k >= 0 && static_cast<std::size_t>(k) < v.size() ? &v[static_cast<std::size_t>(k)] : nullptr;
}

}  // namespace

// Reads the month's notes and lines from the folder pathStat and the card files of the year given
// by its last two characters. The notes must come before the lines, because whether a line is
// checked for damage depends on its note. Only the first unreadable file is kept in `unreadable`;
// reading goes on after it.
SalesData SalesData::load(const std::string& pathStat) {
  SalesData d;
  const std::string yy = base::right(pathStat, 2);
  d.postFile = core::postFile(yy);
  d.kliFile = core::klientFile(yy);
  d.shaFile = core::rasx3File(pathStat);
  d.sodFile = core::rasx5File(pathStat);
  d.towarFile = core::towarFile(yy);
  d.katFile = core::katFile(yy);
  d.grupFile = core::grupFile(yy);
  d.PostGod = readNoted<rec::Kontragent>(d.postFile, d.unreadable);
  d.KliGod = readNoted<rec::Kontragent>(d.kliFile, d.unreadable);
  d.NaklShaMes = readNoted<rec::NaklSha>(d.shaFile, d.unreadable);
  // The lines decoded for their figures only, as they are read. Only a line of a sale is
  // ever summed: only such a line is checked.
  try {
    // Whether each note is a sale, looked up by every line: one byte a note.
    std::vector<std::uint8_t> sale(d.NaklShaMes.size(), 0);
    // Element 0 stays 0, so a line pointing at no note is never taken for a line of a sale.
    for (std::size_t h = 1; h < sale.size(); ++h) sale[h] = counted(d.NaklShaMes[h]) ? 1 : 0;
    fs::eachListed(
        d.sodFile, rec::NaklSod::kSize,
        [&](const std::uint8_t* records, std::size_t count) {
          for (std::size_t j = 0; j < count; ++j) {
            const rec::NaklSod l = rec::decodeFigures<rec::NaklSod>(records + j * rec::NaklSod::kSize);
            // NomDok is the record number of the note, not its printed number. It comes from the
            // file, so it is checked against both ends before it is used as an index.
            const bool ofSale = l.NomDok >= 1 && static_cast<std::size_t>(l.NomDok) < sale.size() &&
                                sale[static_cast<std::size_t>(l.NomDok)] != 0;
            d.NaklSodMes.push_back(
                {l.ZenPrix, l.ZenOtp, l.Kol, l.NomDok, l.Tow, l.Post, ofSale ? core::damageOf(l) : std::nullopt});
          }
        },
        [&](std::size_t count) { d.NaklSodMes.reserve(count + 1); });
  } catch (const fs::Unreadable& e) {
    // Lines read before the failure are dropped, leaving only the empty element 0: a part of the
    // month's lines would give sums that look complete.
    d.NaklSodMes.resize(1);
    if (d.unreadable.empty()) d.unreadable = e.message();
  }
  // The goods cards read for their figures; their names are decoded when shown.
  try {
    fs::eachListed(
        d.towarFile, rec::Towar::kSize,
        [&](const std::uint8_t* records, std::size_t count) {
          for (std::size_t j = 0; j < count; ++j) {
            const std::uint8_t* p = records + j * rec::Towar::kSize;
            rec::Towar& t = d.TowarGod.emplace_back(rec::decodeFigures<rec::Towar>(p));
            // The raw bytes are kept beside the decoded figures, because the name has to be
            // decoded from them later, when a card is shown or named.
            std::memcpy(t.raw.data(), p, rec::Towar::kSize);
          }
        },
        [&](std::size_t count) { d.TowarGod.reserve(count + 1); });
  } catch (const fs::Unreadable& e) {
    // As with the lines, a list cut short is not kept; goods codes then find no card, and their
    // lines count in the total alone.
    d.TowarGod.resize(1);
    if (d.unreadable.empty()) d.unreadable = e.message();
  }
  d.KatGod = readNoted<rec::TowKat>(d.katFile, d.unreadable);
  d.GrupGod = readNoted<rec::TowGrup>(d.grupFile, d.unreadable);
  return d;
}

// Element 0 of each list is the empty one, so the number of records is the size less one and valid
// codes run from 1 to this count.
std::int32_t SalesData::count(Subject s) const {
  std::size_t n = 1;
  switch (s) {
    case Subject::Goods: n = TowarGod.size(); break;
    case Subject::Categories: n = KatGod.size(); break;
    case Subject::Groups: n = GrupGod.size(); break;
    case Subject::Suppliers: n = PostGod.size(); break;
    case Subject::Clients: n = KliGod.size(); break;
  }
  return static_cast<std::int32_t>(n) - 1;
}

namespace {

// A note as its lines are named after it: "№ 12 от 05.03.2024".
std::string noteRef(const rec::NaklSha& h) {
  std::string nom = base::trim(h.NomDokTxt);
  if (nom.empty()) nom = std::to_string(h.Nom);
  std::string s = "№ " + nom;
  // A date outside these bounds, or one formatDate refuses, is left off and the note goes by its
  // number alone: a damaged note must still be nameable.
  if (h.Data >= -657434 && h.Data < 2958466) {
    try {
      s += " от " + base::formatDate(h.Data, "dd.mm.yyyy");
    } catch (const base::VbError&) {
    }
  }
  return s;
}

}  // namespace

// For callers that want the sums alone: the names of the records left out are discarded.
SalesTotals monthRule(const SalesData& d, Subject s, bool vNacVal) {
  DamagedByFile damaged;
  return monthRule(d, s, vNacVal, damaged);
}

// Sums the month in two stages: a rate is settled for each note, then the notes (clients) or the
// lines (other subjects) are converted and added. With vNacVal the amounts stay as recorded;
// without it they are divided by the note's own Kurs. The result vectors are indexed by code, with
// element 0 belonging to no card.
SalesTotals monthRule(const SalesData& d, Subject s, bool vNacVal, DamagedByFile& damaged) {
  for (auto& [file, records] : damaged) records.clear();
  core::DamagedRecords& damagedNotes = damaged[d.shaFile];
  core::DamagedRecords& damagedLines = damaged[d.sodFile];
  const std::int32_t n = d.count(s);
  SalesTotals t;
  t.NacenStat.assign(static_cast<std::size_t>(n) + 1, Cy{});
  t.SumStat = t.NacenStat;
  t.KolStat = t.NacenStat;
  // The rate of each note (0: the note adds nothing: not a sale, no rate to convert by,
  // or a note that cannot be reckoned with, which is named).
  std::vector<Cy> rate(d.NaklShaMes.size());
  for (std::size_t h = 1; h < d.NaklShaMes.size(); ++h) {
    const rec::NaklSha& sha = d.NaklShaMes[h];
    if (!counted(sha)) continue;
    if (vNacVal) {
      rate[h] = Cy::fromTicks(Cy::kScale);
    } else if (auto r = Cy::tryFromDouble(static_cast<double>(sha.Kurs))) {
      rate[h] = *r;
    }
    // Tested before the damage check, so a note that would add nothing anyway is not named as left
    // out.
    if (rate[h].ticks == 0) continue;
    if (const std::optional<core::Damage> damage = core::damageOf(sha)) {
      damagedNotes.note("накладная " + noteRef(sha), *damage);
      // Clearing the rate also silences the note's lines: they are skipped before their own damage
      // is looked at, so the note is named once and not again for each line.
      rate[h] = Cy{};
    }
  }
  // What each note (for clients) or line adds: to entry k (none when the code has no
  // record) and to the total. One whose figures leave the money range when converted
  // adds nothing and is named. Every sum of the view lies between the sums of the sales,
  // of the markups above 0, of those below 0 and of the quantities: as long as none of
  // these leaves the range the steps are added at once; when one does, the steps are
  // gathered and each sum is added apart, one that leaves the range not shown.
  struct Step {
    std::int64_t k;
    Cy sale, nacen, kol;
    std::size_t note;   // its note's record
    std::int32_t line;  // its place among its note's lines; 0 for a note
  };
  const auto nameOf = [&](std::size_t note, std::int32_t line) {
    const std::string ref = noteRef(d.NaklShaMes[note]);
    return line == 0 ? "накладная " + ref : "строка " + std::to_string(line) + " накладной " + ref;
  };
  // The total grows before the code is checked, so a sale whose code has no card still counts
  // there; the total may therefore differ from the sum of the rows. Quantities are kept for goods
  // only, and stay zero for the other subjects.
  const auto add = [&](const Step& st) {
    t.ItogNacen += st.nacen;
    if (st.k < 0 || st.k > n) return;
    const auto e = static_cast<std::size_t>(st.k);
    t.SumStat[e] += st.sale;
    t.NacenStat[e] += st.nacen;
    if (s == Subject::Goods) t.KolStat[e] += st.kol;
  };
  bool gathering = false, overflow = false;
  std::int64_t columns[4] = {};  // sales, markups above 0, below 0, quantities
  std::vector<Step> steps;
  const auto take = [&](std::int64_t k, std::optional<Cy> sale, std::optional<Cy> nacen, Cy kol, std::size_t note,
                        std::int32_t line) {
    // After an overflow the rest of the first pass is ignored, since its sums are thrown away and
    // built again below.
    if (overflow) return;
    if (!sale || !nacen) {
      (line == 0 ? damagedNotes : damagedLines).note(nameOf(note, line));
      return;
    }
    const Step st{k, *sale, *nacen, kol, note, line};
    // Markups above and below zero run in separate columns, because their mixed sum could hide how
    // far a partial sum went. For markups 5, -3 and 4 the columns end at 9 and -3, and a sum of
    // any of them, in any order, lies between these two.
    const std::array<Cy, 4> a{st.sale, std::max(st.nacen, Cy{}), std::min(st.nacen, Cy{}), st.kol};
    if (gathering) {
      steps.push_back(st);
      return;
    }
    // The new column sums are worked out aside and copied only when all four fit, so a step is
    // either added whole or not at all.
    std::int64_t next[4];
    for (std::size_t c = 0; c < 4; ++c)
      if (__builtin_add_overflow(columns[c], a[c].ticks, &next[c])) overflow = true;
    if (overflow) return;
    std::copy(next, next + 4, columns);
    add(st);
  };

  // One pass over the month, feeding take. It may run twice, so it keeps its own counters inside
  // and leaves the results of load untouched.
  const auto run = [&] {
    // Clients are summed from the note headers, without the lines. A note with SumDok 120 and
    // SumSeb 90 at rate 8 adds 15 to the client's sales and 30 / 8 = 3.75 to the markup.
    if (s == Subject::Clients) {
      for (std::size_t h = 1; h < d.NaklShaMes.size(); ++h) {
        if (rate[h].ticks == 0) continue;
        const rec::NaklSha& sha = d.NaklShaMes[h];
        // Both sums are zero or more: their difference is in range.
        take(sha.Kontr, quotient(sha.SumDok, rate[h]), quotient(sha.SumDok - sha.SumSeb, rate[h]), Cy{}, h, 0);
      }
      return;
    }
    // The entry of each goods code for the categories and groups (-1: none).
    std::vector<std::int32_t> entryOfTow;
    if (s == Subject::Categories || s == Subject::Groups) {
      // Worked out once per goods card, so each line needs only one lookup. For groups the way
      // leads from the goods card through its category to Grup; a category code without a record
      // leaves -1.
      entryOfTow.assign(d.TowarGod.size(), -1);
      for (std::size_t g = 0; g < d.TowarGod.size(); ++g) {
        const std::int32_t kat = d.TowarGod[g].Kat;
        if (s == Subject::Categories)
          entryOfTow[g] = kat;
        else if (const rec::TowKat* kt = at(d.KatGod, kat))
          entryOfTow[g] = kt->Grup;
      }
    }
    const std::size_t nSha = d.NaklShaMes.size();
    std::vector<std::int32_t> linesOf(nSha, 0);  // the lines met of each note
    // Stops as soon as a column overflows: the remaining lines are met in the second pass.
    for (std::size_t l = 1; l < d.NaklSodMes.size() && !overflow; ++l) {
      const SaleLine& sod = d.NaklSodMes[l];
      // A line whose note has no header is passed over.
      if (sod.NomDok < 1 || static_cast<std::size_t>(sod.NomDok) >= nSha) continue;
      const auto note = static_cast<std::size_t>(sod.NomDok);
      // Counted before any line is skipped, so that the number in a message is the line's true
      // place among the lines of its note, damaged ones included.
      const std::int32_t line = ++linesOf[note];
      const Cy r = rate[note];
      if (r.ticks == 0) continue;
      if (sod.damage) {
        damagedLines.note(nameOf(note, line), *sod.damage);
        continue;
      }
      std::int64_t k = -1;
      switch (s) {
        case Subject::Goods: k = sod.Tow; break;
        case Subject::Suppliers: k = sod.Post; break;
        case Subject::Categories:
        case Subject::Groups:
          if (sod.Tow >= 0 && static_cast<std::size_t>(sod.Tow) < entryOfTow.size())
            k = entryOfTow[static_cast<std::size_t>(sod.Tow)];
          break;
        case Subject::Clients: break;
      }
      // The prices are zero or more: their difference is in range.
      const std::optional<Cy> sale = product(sod.Kol, sod.ZenOtp);
      const std::optional<Cy> margin = product(sod.Kol, sod.ZenOtp - sod.ZenPrix);
      // A product or quotient out of range is passed on as none; take then names the line and adds
      // neither figure.
      take(k, sale ? quotient(*sale, r) : std::nullopt, margin ? quotient(*margin, r) : std::nullopt, sod.Kol, note,
           line);
    }
  };
  run();
  // The usual way out: Beyond stays empty here, so its readers must compare an index with its size
  // first.
  if (!overflow) return t;

  // A sum left the money range: everything again, gathered, each sum added apart. A sum
  // the sound records take out of the range is not shown (Beyond); no record is left out.
  std::fill(t.NacenStat.begin(), t.NacenStat.end(), Cy{});
  std::fill(t.SumStat.begin(), t.SumStat.end(), Cy{});
  std::fill(t.KolStat.begin(), t.KolStat.end(), Cy{});
  t.ItogNacen = Cy{};
  t.Beyond.assign(t.NacenStat.size(), false);
  // The second pass meets every line again and names the bad ones afresh, so what the first pass
  // noted of the lines is dropped.
  damagedLines.clear();
  overflow = false;
  // From here take only stores the steps and no longer checks the columns, so this pass runs to
  // the end.
  gathering = true;
  run();
  // Gives false when the sum does not fit; the target then holds a wrapped value, which is why the
  // flagged sums are set to zero at the end.
  const auto plus = [](Cy& to, Cy v) { return !__builtin_add_overflow(to.ticks, v.ticks, &to.ticks); };
  for (const Step& st : steps) {
    // The total and each entry are judged apart: a total can be out of range while all the rows
    // are still shown, and one flagged row leaves the others as they are.
    if (!t.ItogBeyond && !plus(t.ItogNacen, st.nacen)) t.ItogBeyond = true;
    if (st.k < 0 || st.k > n) continue;
    const auto e = static_cast<std::size_t>(st.k);
    if (t.Beyond[e]) continue;
    if (!plus(t.SumStat[e], st.sale) || !plus(t.NacenStat[e], st.nacen) ||
        (s == Subject::Goods && !plus(t.KolStat[e], st.kol)))
      t.Beyond[e] = true;
  }
  if (t.ItogBeyond) t.ItogNacen = Cy{};
  // The three sums of an entry share one flag, so all three are cleared together, including those
  // that did fit.
  for (std::size_t e = 0; e < t.Beyond.size(); ++e)
    if (t.Beyond[e]) t.NacenStat[e] = t.SumStat[e] = t.KolStat[e] = Cy{};
  return t;
}

// For callers that want the sums alone, without the names of the cards left out.
SalesTotals yearRule(const SalesData& d, Subject s, bool vNacVal, Cy kurs) {
  DamagedByFile damaged;
  return yearRule(d, s, vNacVal, kurs, damaged);
}

// Takes the year's markup from NacenWal of each card; no note or line is read. Sales sums and
// quantities therefore stay zero in this view, and only the markup column carries figures.
SalesTotals yearRule(const SalesData& d, Subject s, bool vNacVal, Cy kurs, DamagedByFile& damaged) {
  for (auto& [file, records] : damaged) records.clear();
  const std::int32_t n = d.count(s);
  SalesTotals t;
  t.NacenStat.assign(static_cast<std::size_t>(n) + 1, Cy{});
  t.SumStat = t.NacenStat;
  t.KolStat = t.NacenStat;
  // The opposite of the month's conversion: NacenWal is multiplied by kurs when vNacVal is set and
  // taken as it is otherwise. A card with 250 at kurs 8.5 shows 2125 or 250.
  const Cy rate = vNacVal ? kurs : Cy::fromTicks(Cy::kScale);
  const std::string* file = nullptr;
  switch (s) {
    case Subject::Goods: file = &d.towarFile; break;
    case Subject::Categories: file = &d.katFile; break;
    case Subject::Groups: file = &d.grupFile; break;
    case Subject::Suppliers: file = &d.postFile; break;
    case Subject::Clients: file = &d.kliFile; break;
  }
  core::DamagedRecords& cards = damaged[*file];
  // Each card's markup in the view's money, or none when the card cannot be reckoned with.
  const auto nameOf = [&](std::size_t i) {
    const auto kod = static_cast<std::int64_t>(i);
    switch (s) {
      case Subject::Goods: return core::goodsCardName(d.goodsCard(i), kod);
      case Subject::Categories: return core::categoryCardName(d.KatGod[i], kod);
      case Subject::Groups: return core::groupCardName(d.GrupGod[i], kod);
      case Subject::Suppliers: return core::supplierCardName(d.PostGod[i], kod);
      case Subject::Clients: break;
    }
    return core::clientCardName(d.KliGod[i], kod);
  };
  const auto markupOf = [&](const auto& card, std::size_t i) -> std::optional<std::array<Cy, 1>> {
    if (const std::optional<core::Damage> damage = core::damageOf(card)) {
      cards.note(nameOf(i), *damage);
      return std::nullopt;
    }
    const std::optional<Cy> nacen = product(card.NacenWal, rate);
    if (!nacen) {
      cards.note(nameOf(i));
      return std::nullopt;
    }
    return std::array<Cy, 1>{*nacen};
  };
  // A card whose markup, or the total it joins, cannot be had in the other money of the
  // window (national or conventional) is left out of this view too: the window shows no
  // figure of a card it names when the money is switched.
  const Cy otherRate = vNacVal ? Cy::fromTicks(Cy::kScale) : kurs;
  // Says nothing of a failure: a damaged card was already named by markupOf, and the rest are
  // named in the comparison below.
  const auto otherOf = [&](const auto& card) -> std::optional<std::array<Cy, 1>> {
    if (core::damageOf(card)) return std::nullopt;
    const std::optional<Cy> nacen = product(card.NacenWal, otherRate);
    if (!nacen) return std::nullopt;
    return std::array<Cy, 1>{*nacen};
  };
  // Element 0 stays without an amount in both lists, so the empty record never enters a sum.
  std::vector<std::optional<std::array<Cy, 1>>> amounts(static_cast<std::size_t>(n) + 1), other(amounts.size());
  const auto take = [&](const auto& card, std::size_t i) {
    amounts[i] = markupOf(card, i);
    other[i] = otherOf(card);
  };
  for (std::int32_t k = 1; k <= n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    switch (s) {
      case Subject::Goods: take(d.TowarGod[i], i); break;
      case Subject::Categories: take(d.KatGod[i], i); break;
      case Subject::Groups: take(d.GrupGod[i], i); break;
      case Subject::Suppliers: take(d.PostGod[i], i); break;
      case Subject::Clients: take(d.KliGod[i], i); break;
    }
  }
  // Cards that the sum in the other money leaves out lose their amount there, which the loop below
  // treats like a failed conversion.
  for (const std::size_t i : core::sumLeavingOut(other).leftOut) other[i].reset();
  // Only cards that still have an amount in this money are named here, so one already noted by
  // markupOf is not noted a second time.
  for (std::size_t i = 1; i < amounts.size(); ++i)
    if (amounts[i] && !other[i]) {
      cards.note(nameOf(i));
      amounts[i].reset();
    }
  const core::RangedSums<1> sums = core::sumLeavingOut(amounts);
  for (std::size_t i = 1; i < amounts.size(); ++i)
    if (amounts[i]) t.NacenStat[i] = (*amounts[i])[0];
  t.ItogNacen = sums.sum[0];
  t.ItogBeyond = sums.beyond[0];
  return t;
}

// A Shell sort, largest key first, with codes moved along with the keys. Keys 10, 30, 20 with
// codes 1, 2, 3: the gap is 2, the first and third change places (20, 30, 10), then gap 1 gives
// 30, 20, 10 with codes 2, 3, 1. Equal keys are not swapped, but their order is not guaranteed.
void SortSalesDesc(std::vector<Cy>& keys, std::int32_t count, std::vector<std::int32_t>& codes, std::int16_t start) {
  // The count is cut to what both vectors hold beyond element 0, so j + gap stays inside them.
  count = std::min<std::int32_t>(count, static_cast<std::int32_t>(std::min(keys.size(), codes.size())) - 1);
  if (count < 1) return;
  // The half is rounded to even: a count of 5 starts with gap 2, a count of 7 with gap 4. Whole
  // halving then always passes through 1, the pass that completes the order, before reaching 0.
  std::int32_t gap = static_cast<std::int32_t>(base::roundHalfEven(count / 2.0, 0));
  while (gap > 0) {
    for (std::int32_t i = start; i <= count - gap; ++i) {
      // Stopping at j = 1 keeps element 0 out of the sorting.
      for (std::int32_t j = i; j >= 1;) {
        const auto a = static_cast<std::size_t>(j), b = static_cast<std::size_t>(j + gap);
        if (!(keys[a] < keys[b])) break;
        std::swap(keys[a], keys[b]);
        std::swap(codes[a], codes[b]);
        j -= gap;
      }
    }
    gap /= 2;
  }
}

FrmStat::FrmStat() : ui::Form("frmStat") {
  setBorder(ui::Border::FixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setCaption("Graph");
  setSize(9600, 7725);
  ui::Font f = font();
  f.name = "MS Sans Serif";
  f.size = 8.25;
  f.bold = true;
  setFont(f);

  Frame3D1.move(120, 120, 4200, 2640);
  Label2[2].move(120, 60, 3960, 315);
  Label2[2].setCaption("АНАЛИЗ ПРОДАЖ");
  Label2[2].setAlignment(ui::Align::Centre);
  Label2[2].setForeColor(ui::rgb(0, 0, 128));
  // The options from top to bottom, by index: groups, categories, goods, clients, suppliers.
  // Position and index differ because view casts the index to Subject; moving an option on the
  // form must change this list and not the indices.
  const int order[5] = {4, 1, 0, 3, 2};
  const char* captions[5] = {"Товары", "Категории товаров", "Поставщики", "Клиенты", "Товарные группы"};
  for (int k = 0; k < 5; ++k) {
    Option3D1[order[k]].move(240, 420 + k * 330, 2700, 285);
    Option3D1[order[k]].setCaption(captions[order[k]]);
  }
  chkAllGod.move(240, 2130, 1800, 285);
  chkAllGod.setCaption("За весь год");
  chkUE.move(2160, 2130, 1500, 285);
  chkUE.setCaption("В у.е.");
  framMesGod.move(5400, 120, 3960, 855);
  framMesGod.setCaption("Выбор периода");
  Label5.move(120, 360, 600, 255);
  Label5.setCaption(" Месяц");
  LabMes.move(720, 330, 495, 285);
  SpinMes.move(1215, 330, 255, 285);
  Label2[0].move(1680, 360, 480, 255);
  Label2[0].setCaption(" Год");
  LabGod.move(2160, 330, 735, 285);
  SpinGod.move(2895, 330, 255, 285);
  for (ui::Label* l : {&LabMes, &LabGod}) {
    l->setBorderStyle(ui::Label::BorderStyle::FixedSingle);
    l->setAlignment(ui::Align::Centre);
    l->setBackColor(ui::rgb(192, 192, 192));
  }
  Label2[1].move(4560, 1440, 3000, 285);
  Label2[1].setCaption(" Реализованная торговая наценка ");
  Label2[1].setForeColor(ui::rgb(255, 0, 0));
  panSumNac.move(7560, 1380, 1800, 375);
  panSumNac.setCaption("");
  Grid.move(120, 2880, 8880, 5790 - 900);
  VScroll1.move(9000, 2880, 255, 5790 - 900);
  VScroll1.setSmallChange(1);
  // One row less than a page, so the last row of one page is the first of the next.
  VScroll1.setLargeChange(kPage - 1);
  VScroll1.setVisible(false);

  Load = [this] { formLoad(); };
  for (int i = 0; i < 5; ++i) Option3D1[i].Click = [this, i] { option_Click(i); };
  chkAllGod.Click = [this] { view(); };
  // The box asks for conventional units, while VNacVal stands for the other money: the two are
  // always opposite. The loaded data serve both, so nothing is read again.
  chkUE.Click = [this] {
    VNacVal = !chkUE.checked();
    view();
  };
  VScroll1.Change = [this] { ShowSalesPage(VScroll1.value()); };
  SpinMes.SpinDown = [this] { spin(0); };
  SpinMes.SpinUp = [this] { spin(1); };
  SpinGod.SpinDown = [this] { spin(2); };
  SpinGod.SpinUp = [this] { spin(3); };
}

void FrmStat::formLoad() {
  const double w = core::g().WorkDate;
  // The period is taken over from the hub when that is open, otherwise from the working date. The
  // labels must be filled before NewPath, which reads the period from them.
  if (ui::isLoaded<Prosm4>()) {
    const Prosm4& hub = ui::form<Prosm4>();
    LabMes.setCaption(hub.LabMes.caption());
    LabGod.setCaption(hub.LabGod.caption());
  } else {
    LabMes.setCaption(twoDigits(base::month(w)));
    LabGod.setCaption(std::to_string(base::year(w)));
  }
  trySilently([&] {
    Grid.setCols(6);
    Grid.setRows(2);
    Grid.setFixedRows(1);
    Grid.setRowHeight(0, 450);
    Grid.setRowHeight(1, 440);
    const char* heads[6] = {" № ", "Наименование", "Торговая наценка", "Сумма продаж ", "Кол-во всего", "Средняя цена"};
    const ui::Twips widths[6] = {600, 3000, 1300, 1300, 1300, 1300};
    for (int c = 0; c < 6; ++c) {
      Grid.setCell(0, c, heads[c]);
      Grid.setColWidth(c, widths[c]);
      Grid.setColAlignment(c, c >= 2 ? ui::Align::Right : ui::Align::Left);
    }
  });
  NewPath();
  Option3D1[4].setValue(true);  // the groups view of the month
  ui::app().setMousePointer(ui::Pointer::Default);
}

// Switches the window to the period in the labels. PathStat and data are replaced only once the
// month folder is known to exist; when it does not, the earlier period stays loaded and false is
// returned.
bool FrmStat::NewPath() {
  const std::string path =
      core::monthFolderOf(static_cast<int>(base::val(LabMes.caption())), static_cast<int>(base::val(LabGod.caption())));
  if (!fs::isDirectory(path)) {
    ui::msgBox("В этом месяце операции не проводились!", ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    // The labels name the period whose data the window still shows.
    if (!loadedMes_.empty()) {
      LabMes.setCaption(loadedMes_);
      LabGod.setCaption(loadedGod_);
    }
    return false;
  }
  PathStat = path;
  setCaption("Статистика продаж за " + LabMes.caption() + "-" + LabGod.caption());
  VNacVal = !chkUE.checked();
  data = SalesData::load(PathStat);
  // Remembered so that a later step to a month without a folder can put the labels back.
  loadedMes_ = LabMes.caption();
  loadedGod_ = LabGod.caption();
  // A month's notes that are there but cannot be read are told, not shown as no sales.
  if (!data.unreadable.empty()) ui::msgBox(data.unreadable, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  return true;
}

// With no option set, the answer is the groups.
int FrmStat::selected() const {
  for (int i = 0; i < 5; ++i)
    if (Option3D1[i].value()) return i;
  return 4;
}

void FrmStat::option_Click(int) { view(); }

// Recomputes the whole table for the chosen subject, period and money from the loaded data, then
// shows its first page.
void FrmStat::view() {
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  const Subject s = static_cast<Subject>(selected());
  const SalesTotals t = chkAllGod.checked() ? yearRule(data, s, VNacVal, core::g().TekKurs.Kurs, damaged_)
                                             : monthRule(data, s, VNacVal, damaged_);
  NacenStat = t.NacenStat;
  SumStat = t.SumStat;
  KolStat = t.KolStat;
  ItogNacen = t.ItogNacen;
  ItogBeyond = t.ItogBeyond;
  Beyond = t.Beyond;
  const std::int32_t n = data.count(s);
  PorStat.assign(static_cast<std::size_t>(n) + 1, 0);
  for (std::int32_t i = 1; i <= n; ++i) PorStat[static_cast<std::size_t>(i)] = i;
  // From here NacenStat is ordered by rank, while SumStat, KolStat, Beyond and NazStat stay
  // ordered by code. PorStat links the two: PorStat[1] is the code with the largest markup. Mixing
  // up these indices would put figures beside the wrong name.
  SortSalesDesc(NacenStat, n, PorStat, 1);
  NazStat.assign(static_cast<std::size_t>(n) + 1, std::string());
  for (std::int32_t k = 1; k <= n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    std::string& naz = NazStat[i];
    switch (s) {
      case Subject::Groups: naz = data.GrupGod[i].Naz; break;
      case Subject::Categories: {
        const rec::TowKat& kt = data.KatGod[i];
        // The group's name is put before the category's. Code 0 is tested apart because it would
        // find the empty element 0; the outer trim takes away the blank left when there is no
        // group.
        const rec::TowGrup* gr = at(data.GrupGod, kt.Grup);
        naz = base::trim(base::trim(gr && kt.Grup > 0 ? gr->Naz : std::string()) + " " + base::trim(kt.Naz));
        break;
      }
      case Subject::Goods: {
        // Decoded here because load kept only the figures of the goods cards. The shown name is
        // the code, the category's name and the goods' own name.
        const rec::Towar tw = data.goodsCard(i);
        const rec::TowKat* kt = at(data.KatGod, tw.Kat);
        naz = std::to_string(k) + " " + base::trim(kt && tw.Kat > 0 ? kt->Naz : std::string()) + " " +
              base::trim(tw.Naz);
        break;
      }
      case Subject::Clients: naz = base::trim(data.KliGod[i].NazKr); break;
      case Subject::Suppliers: naz = base::trim(data.PostGod[i].NazKr); break;
    }
  }
  trySilently([&] {
    VScroll1.setMin(1);
    VScroll1.setValue(1);
  });
  ShowSalesPage(1);
  ui::app().setMousePointer(ui::Pointer::Default);
  // The records left out are named once in this opening.
  for (auto& [file, records] : damaged_)
    if (const std::optional<core::Notice> n = records.news(file, kLeftOutOfAnalysis, "Внимание!")) core::show(*n);
}

// Fills the grid with the page that starts at rank p. Changing the scroll bar's limits below may
// call this again through its Change handler; showing_ makes such a nested call return at once.
void FrmStat::ShowSalesPage(std::int32_t p) {
  if (showing_) return;
  showing_ = true;
  const std::int32_t n = static_cast<std::int32_t>(NazStat.size()) - 1;
  tryOrBeep([&] {
    panSumNac.setCaption(ItogBeyond ? std::string(core::kTotalBeyondRange) : core::forms::moneyText(ItogNacen));
  });
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  const ui::PagedView pv{std::max(n, 0), kPage};
  tryOrBeep([&] {
    VScroll1.setVisible(pv.scrolls());
    VScroll1.setMax(pv.scrollMax());
  });
  // The asked start is brought within the list first; the number of rows is then reckoned from the
  // corrected start.
  p = pv.clampStart(p);
  const std::int32_t r = pv.rowsFrom(p);
  tryOrBeep([&] {
    // Cut back to the heading and one blank row, so that nothing of a longer page remains under a
    // shorter one and an empty list shows a blank row.
    Grid.setRows(2);
    for (int c = 0; c < 6; ++c) Grid.setCell(1, c, "");
  });
  for (std::int32_t u = p; u < p + r; ++u) {
    tryOrBeep([&] {
      // u is the rank and k the code at that rank: the markup is read by u, everything else by k.
      // On a page starting at 13, rank 13 goes into grid row 1.
      const auto k = static_cast<std::size_t>(PorStat[static_cast<std::size_t>(u)]);
      const int row = u - p + 1;
      if (row >= Grid.rows()) Grid.setRows(row + 1);
      Grid.setRowHeight(row, 440);
      const Cy kol = KolStat[k];
      if (k < Beyond.size() && Beyond[k]) {
        // Its sums the sound records would take out of the money range: not shown.
        const std::string beyond(core::kTotalBeyondRange);
        Grid.setCells(row, 0, {std::to_string(u), NazStat[k], beyond, beyond, beyond, ""});
        return;
      }
      // Average price: sales divided by quantity, so 37.50 for 3 units gives 12.50. It is left
      // blank without a positive quantity, which also covers the year view and every subject but
      // goods.
      const std::string avg = kol.ticks > 0 ? base::format(SumStat[k].toDouble() / kol.toDouble(), "0.00") : "";
      Grid.setCells(row, 0,
                    {std::to_string(u), NazStat[k], rec::amountInPattern(NacenStat[static_cast<std::size_t>(u)], "#,##0.00"),
                     rec::amountInPattern(SumStat[k], "#,##0.00"), rec::amountInPattern(kol, "#,##0.###"), avg});
    });
  }
  ui::app().setMousePointer(ui::Pointer::Default);
  showing_ = false;
}

// Moves the period by one step: 0 and 1 are month down and up, 2 and 3 year down and up. The
// number is cast to MonthStep, so the handlers' numbers must follow that enumeration.
void FrmStat::spin(int step) {
  int mes = static_cast<int>(base::val(LabMes.caption()));
  int god = static_cast<int>(base::val(LabGod.caption()));
  stepReportMonth(mes, god, static_cast<MonthStep>(step), core::g().WorkDate);
  LabMes.setCaption(twoDigits(mes));
  LabGod.setCaption(std::to_string(god));
  NewPath();
  // Each step returns to the groups view. The option is switched off first so that switching it on
  // is a change even when it was already selected.
  if (Option3D1[4].value()) Option3D1[4].setValue(false);
  Option3D1[4].setValue(true);
}

// Ties the names of three report windows to the code that opens them. Each is shown modally and
// unloaded once closed, so the next opening starts with a new load and not with the old period and
// sums.
void registerReportWindows() {
  registerReportWindow("frmStat", [](const ParamProsm&) {
    ui::form<FrmStat>().showModal();
    ui::unload<FrmStat>();
  });
  registerReportWindow("Marketing", [](const ParamProsm&) {
    ui::form<Marketing>().showModal();
    ui::unload<Marketing>();
  });
  registerReportWindow("frmArhiv", [](const ParamProsm&) {
    ui::form<FrmArhiv>().showModal();
    ui::unload<FrmArhiv>();
  });
}

}  // namespace analysis

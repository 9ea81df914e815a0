#include "reports/tow_otc_calc.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/files.h"
#include "core/period.h"
#include "core/records/layout.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"

namespace reports {
namespace {

using rec::Cy;

// The receipt kinds and dispatch kinds by the account column they fill (index of
// ReportRow::sums), or -1 for a kind neither table lists.
int prixColumn(std::int16_t vid) {
  switch (vid) {
    case 0: case 1: case 4: return 1;  // 60 "На_реализацию"
    case 5: return 2;                  // 50 cash
    case 6: return 3;                  // 51 bank
    case 2: return 5;                  // 41.1 client return
    default: return -1;
  }
}
int rasxColumn(std::int16_t vid) {
  switch (vid) {
    case 0: case 1: case 4: return 1;  // 62 "На_реализацию"
    case 5: return 2;                  // 50
    case 6: return 3;                  // 51
    case 2: return 4;                  // 60 return to a supplier
    case 3: return 5;                  // 84 write-off
    default: return -1;
  }
}

std::string shortName(const std::vector<std::string>& names, std::int16_t kod, bool& found) {
  const std::string* k = entry(names, kod);
  found = k != nullptr;
  return k ? *k : std::string{};
}

// The short names of a card file's counterparts by code, trimmed (element 0 production):
// of a card only its name is decoded, once, however many notes name it.
std::vector<std::string> cardNames(const std::string& path) {
  constexpr rec::FieldInfo kNazKr = rec::fieldOf<rec::Kontragent>("NazKr");
  std::vector<std::string> names(1, "Производство");
  fs::eachListed(
      path, rec::Kontragent::kSize,
      [&](const std::uint8_t* records, std::size_t count) {
        for (std::size_t j = 0; j < count; ++j)
          names.push_back(base::trim(rec::getStr(records + j * rec::Kontragent::kSize + kNazKr.offset, kNazKr.width)));
      },
      [&](std::size_t count) { names.reserve(count + 1); });
  return names;
}

// The leading number of `s` from character `start1` (counted from 1), as the act
// texts "с N на M" hold it; 0 when none.
int numberAt(const std::string& s, std::size_t start1) {
  const std::string m = base::mid(s, start1);
  return static_cast<int>(base::val(m));
}

}  // namespace

const std::vector<rec::AktSod>* ActLines::find(std::int32_t nomAkt) const {
  if (nomAkt < 0 || nomAkt >= static_cast<std::int32_t>(byAkt.size())) return nullptr;
  const auto& v = byAkt[static_cast<std::size_t>(nomAkt)];
  return v.empty() ? nullptr : &v;
}

ActLines groupActLines(std::vector<rec::AktSod> lines) {
  ActLines a;
  for (rec::AktSod& l : lines) {
    if (l.NomAkt < 0) continue;
    const auto k = static_cast<std::size_t>(l.NomAkt);
    if (k >= a.byAkt.size()) a.byAkt.resize(k + 1);
    a.byAkt[k].push_back(std::move(l));
  }
  return a;
}

std::vector<rec::AktSod> ZagrAktSod(const std::string& path, std::int32_t nomAkt) {
  std::vector<rec::AktSod> out(1);
  for (rec::AktSod& l : fs::readList<rec::AktSod>(path))
    if (l.NomAkt == nomAkt) out.push_back(std::move(l));
  return out;
}

namespace {

// The sums of the report each record adds to, as indices of one array: the balances at
// the start and at the end of the range (at sale prices and their markup), then the
// columns 4..10 of the receipts' and of the dispatches' grid.
enum : std::size_t { kSal1, kSalNac1, kSal2, kSalNac2, kPrixCols, kRasxCols = kPrixCols + 7, kSums = kRasxCols + 7 };
using Adds = std::array<Cy, kSums>;

// A record the report reads (or the opening stock, summed apart): what it adds, and its
// row when it is listed. Its name is made only when it is named.
struct Item {
  const std::string* file = nullptr;
  const rec::NaklSha* note = nullptr;  // a note
  const rec::AktSha* act = nullptr;    // an act (a transfer or a revaluation)
  bool prix = false;                   // its row is in the receipts' grid
  std::int32_t row = -1;               // its row in that grid; -1 for none
};

// What a document adds: to the balance at the start when it lies before the range
// (`before`), to its grid's columns and the balance at the end otherwise.
Adds documentAdds(bool into, bool before, Cy itog, Cy nacen, const ReportRow* row) {
  Adds a{};
  const Cy s = into ? itog : -itog, n = into ? nacen : -nacen;
  if (before) {
    a[kSal1] = s;
    a[kSalNac1] = n;
  } else {
    for (std::size_t c = 0; c < 7; ++c)
      if (row->sums[c]) a[(into ? kPrixCols : kRasxCols) + c] = *row->sums[c];
  }
  a[kSal2] = s;
  a[kSalNac2] = n;
  return a;
}

std::string dateText(double date) {
  if (!(date >= -657434 && date < 2958466)) return {};
  try {
    return " от " + base::formatDate(date, "dd.mm.yyyy");
  } catch (const base::VbError&) {
    return {};
  }
}

// The names the report tells its records by.
std::string actRef(const rec::AktSha& a) { return "№ " + std::to_string(std::lround(a.NomDok)) + dateText(a.Data); }
std::string nameOf(const Item& it) {
  if (it.note) return core::noteName(*it.note);
  if (it.act) return "акт " + actRef(*it.act);
  return "остатки товаров на начало месяца";
}

}  // namespace

TowOtcResult ZapolnTowOtc(const TowOtcInput& in) {
  DamagedByFile damaged;
  return ZapolnTowOtc(in, damaged);
}

TowOtcResult ZapolnTowOtc(const TowOtcInput& in, DamagedByFile& damaged) {
  for (auto& [file, d] : damaged) d.clear();
  TowOtcResult r;
  const std::string month = core::monthFolderOf(in.mes, in.god);
  const int D1 = in.d1, D2 = in.d2;
  const std::int16_t W = in.skl;
  // Every record read (and the opening stock, summed apart) and what it adds (none: it
  // cannot be reckoned with); its row goes into its grid at once.
  std::vector<Item> items;
  std::vector<std::optional<Adds>> adds;
  const auto push = [&](Item it, const std::optional<Adds>& a, ReportRow* row = nullptr) {
    if (row) {
      std::vector<ReportRow>& grid = it.prix ? r.prix : r.rasx;
      it.row = static_cast<std::int32_t>(grid.size());
      grid.push_back(std::move(*row));
    }
    items.push_back(it);
    adds.push_back(a);
  };
  // Whether the opening stock's sound batches sum beyond the money range: no balance shown.
  bool stockBeyond = false;
  // The files read, kept for the items that point into them.
  std::string stockFile;
  const std::string prixFile = core::prix3File(month), rasxFile = core::rasx3File(month);
  const std::string aktFile = core::aktShaFile(month), ocenFile = core::ocenShaFile(month);
  std::vector<rec::NaklSha> notesOf[2];
  std::vector<rec::AktSha> transfers, revaluations;

  // Opening stock: the month-end copy of the latest month folder before the report
  // month (the previous month, or the last one opened before it when no workstation
  // started in the months between: nothing was posted in them). The first month of a
  // database has no such folder and starts from 0.
  {
    const std::optional<std::string> prev =
        core::latestEarlierMonthFolder(in.pathBaza, base::dateSerial(in.god, in.mes, 1));
    if (prev) {
      const std::string copy = core::monthSkladFile(*prev);
      if (!fs::exists(copy)) {
        r.missingStockCopy = copy;
      } else {
        // The batches are summed apart: one that cannot be reckoned with, or whose sums
        // take the stock out of the money range, is left out and named; the stock goes
        // into the report's sums as one figure.
        stockFile = copy;
        core::DamagedRecords& batches = damaged[copy];
        std::vector<std::optional<std::array<Cy, 2>>> amounts;
        std::vector<std::int16_t> kods;
        // Each batch decoded for its figures only, as it is read.
        const auto batch = [&](const rec::Partija& p) {
          if (W != 0 && p.Skl != W) return;
          if (const std::optional<core::Damage> d = core::damageOf(p)) {
            batches.note(core::batchName(p.Kod), *d);
            return;
          }
          try {
            amounts.push_back(std::array<Cy, 2>{rec::OkrugCy(rec::mulCy(p.Ostatok, p.ZenOtp), 2),
                                                rec::OkrugCy(rec::mulCy(p.ZenOtp - p.ZenPrix, p.Ostatok), 2)});
            kods.push_back(p.Kod);
          } catch (const base::VbError& e) {
            if (e.number() != 6) throw;
            batches.note(core::batchName(p.Kod));
          }
        };
        fs::eachListed(copy, rec::Partija::kSize, [&](const std::uint8_t* records, std::size_t count) {
          for (std::size_t j = 0; j < count; ++j) batch(rec::decodeFigures<rec::Partija>(records + j * rec::Partija::kSize));
        });
        const core::RangedSums<2> stock = core::sumLeavingOut(amounts);
        stockBeyond = stock.anyBeyond();
        Adds a{};
        a[kSal1] = a[kSal2] = stock.sum[0];
        a[kSalNac1] = a[kSalNac2] = stock.sum[1];
        Item it;
        it.file = &stockFile;
        push(it, a);
      }
    }
  }

  // Counterparts of the report year (entry 0 production), goods and categories of the
  // working year.
  const std::string yy = base::right(std::to_string(in.god), 2);
  const std::vector<std::string> masPost = cardNames(core::postFile(yy));
  const std::vector<std::string> masKli = cardNames(core::klientFile(yy));
  r.masKat = fs::readList<rec::TowKat>(in.pathKateg, 1);
  r.masTow = fs::readList<rec::Towar>(in.pathTowar, 1);

  auto inRange = [&](double date) { const int d = base::day(date); return D1 <= d && d <= D2 ? 0 : d < D1 ? -1 : 1; };

  // Notes: receipts into Grid1, dispatches into Grid2.
  for (int pass = 0; pass < 2; ++pass) {
    const bool prix = pass == 0;
    const std::string& file = prix ? prixFile : rasxFile;
    std::vector<rec::NaklSha>& notes = notesOf[pass];
    notes = fs::readList<rec::NaklSha>(file);
    items.reserve(items.size() + notes.size());
    adds.reserve(adds.size() + notes.size());
    core::DamagedRecords& damagedNotes = damaged[file];
    for (const rec::NaklSha& h : notes) {
      if (W != 0 && h.Skl != W) continue;
      const int where = inRange(h.Data);
      if (where > 0) continue;
      Item it;
      it.file = &file;
      it.note = &h;
      it.prix = prix;
      if (const std::optional<core::Damage> d = core::damageOf(h)) {
        damagedNotes.note(core::noteName(h), *d);
        push(it, std::nullopt);
        continue;
      }
      const Cy nac = h.SumDok - h.SumSeb;  // both zero or more: the difference is in range
      if (where < 0) {
        push(it, documentAdds(prix, true, h.SumDok, nac, nullptr));
        continue;
      }
      ReportRow row;
      row.kind = prix ? DocKind::PrixNakl : DocKind::RasxNakl;
      row.nom = h.Nom;
      row.nomTxt = h.NomDokTxt;
      row.date = h.Data;
      bool found = true;
      if (prix) {
        row.name = h.Vid == 2 ? shortName(masKli, h.Kontr, found) : shortName(masPost, h.Kontr, found);
        if (h.Vid == 2 && found) row.name = "Возврат " + row.name;
      } else if (h.Vid == 3) {
        row.name = "Списание товаров";
      } else {
        row.name = h.Vid == 2 ? shortName(masPost, h.Kontr, found) : shortName(masKli, h.Kontr, found);
        if (h.Vid == 2 && found) row.name = "Возврат " + row.name;
      }
      row.sums[kColNacen] = nac;
      const int col = prix ? prixColumn(h.Vid) : rasxColumn(h.Vid);
      if (col > 0) row.sums[static_cast<std::size_t>(col)] = h.SumSeb;
      row.sums[kColItog] = h.SumDok;
      push(it, documentAdds(prix, false, h.SumDok, nac, &row), &row);
    }
  }

  // The markups of an act's lines, each its difference at kopecks; none when a line
  // cannot be reckoned with (it is noted under the lines file) or its own markup leaves
  // the money range (the act is noted under its file). Their sum is the act's markup.
  const auto actMarkups = [&](const std::vector<rec::AktSod>* l, const std::string& file, const std::string& linesFile,
                              const rec::AktSha& act) -> std::optional<std::vector<Cy>> {
    std::vector<Cy> nac;
    if (!l) return nac;
    for (std::size_t i = 0; i < l->size(); ++i) {
      const rec::AktSod& s = (*l)[i];
      if (const std::optional<core::Damage> d = core::damageOf(s)) {
        damaged[linesFile].note("строка " + std::to_string(i + 1) + " акта " + actRef(act), *d);
        return std::nullopt;
      }
      try {
        nac.push_back(rec::OkrugCy(rec::mulCy(s.ZenNow - s.ZenStar, s.Kol), 2));
      } catch (const base::VbError& e) {
        if (e.number() != 6) throw;
        damaged[file].note("акт " + actRef(act));
        return std::nullopt;
      }
    }
    return nac;
  };

  // Transfers, only for one warehouse: source from the act's counterpart field, target
  // from its first line; the text "с N на M" (cut to ten characters when stored) only
  // where those are missing.
  if (W != 0) {
    const std::string& file = aktFile;
    transfers = fs::readList<rec::AktSha>(file);
    const std::vector<rec::AktSha>& acts = transfers;
    if (!acts.empty()) {
      const std::string linesFile = core::aktSodFile(month);
      const ActLines lines = groupActLines(fs::readList<rec::AktSod>(linesFile));
      for (const rec::AktSha& a : acts) {
        const int where = inRange(a.Data);
        if (where > 0) continue;
        const auto nomDok = static_cast<std::int32_t>(std::lround(a.NomDok));
        const std::vector<rec::AktSod>* l = lines.find(nomDok);
        int N = a.Kontr > 0 ? a.Kontr : numberAt(a.Txt, 3);
        int M = l && l->front().Skl2 > 0 ? l->front().Skl2 : numberAt(a.Txt, numberAt(a.Txt, 3) >= 10 ? 9 : 8);
        bool into;
        if (W == M) into = true;
        else if (W == N) into = false;
        else continue;
        Item it;
        it.file = &file;
        it.act = &a;
        it.prix = into;
        std::optional<std::vector<Cy>> lineNac;
        if (const std::optional<core::Damage> d = core::damageOf(a))
          damaged[file].note(nameOf(it), *d);
        else
          lineNac = actMarkups(l, file, linesFile, a);
        if (!lineNac) {
          push(it, std::nullopt);
          continue;
        }
        std::vector<std::optional<std::array<Cy, 1>>> lineAmounts;
        for (const Cy n : *lineNac) lineAmounts.push_back(std::array<Cy, 1>{n});
        const std::optional<Cy> nac = core::sumLeavingOut(lineAmounts).total(0);
        // An act whose sound lines' markups sum beyond the money range: its markup is not
        // shown, and goes into the report's sums line by line (those sums then say whether
        // they can be shown).
        const auto addLines = [&](bool before) {
          if (nac) return;
          for (const Cy n : *lineNac) {
            Adds x{};
            x[kSalNac2] = into ? n : -n;
            if (before)
              x[kSalNac1] = x[kSalNac2];
            else
              x[(into ? kPrixCols : kRasxCols) + kColNacen] = n;
            push(it, x);
          }
        };
        if (where < 0) {
          push(it, documentAdds(into, true, a.Sum, nac.value_or(Cy{}), nullptr));
          addLines(true);
          continue;
        }
        ReportRow row;
        row.kind = DocKind::Akt;
        row.nom = a.Nom;
        row.nomTxt = std::to_string(nomDok);
        row.date = a.Data;
        row.name = base::trim("Перемещение " + base::padRight(a.Txt, 10) + "склад");
        row.sums[kColNacen] = nac.value_or(Cy{});
        row.beyond[kColNacen] = !nac;
        row.sums[kColItog] = a.Sum;
        push(it, documentAdds(into, false, a.Sum, nac.value_or(Cy{}), &row), &row);
        addLines(false);
      }
    }
  }

  // Revaluations: the whole sum is markup; up into Grid1, down (or zero) into Grid2.
  {
    const std::string& file = ocenFile;
    revaluations = fs::readList<rec::AktSha>(file);
    const std::vector<rec::AktSha>& acts = revaluations;
    ActLines lines;
    if (W != 0 && !acts.empty()) lines = groupActLines(fs::readList<rec::AktSod>(core::ocenSodFile(month)));
    for (const rec::AktSha& a : acts) {
      if (W != 0) {
        const std::vector<rec::AktSod>* l = lines.find(a.Nom);
        if (l && l->front().Skl != W) continue;
      }
      const int where = inRange(a.Data);
      if (where > 0) continue;
      const bool up = a.Sum.ticks > 0;
      Item it;
      it.file = &file;
      it.act = &a;
      it.prix = up;
      if (const std::optional<core::Damage> d = core::damageOf(a)) {
        damaged[file].note(nameOf(it), *d);
        push(it, std::nullopt);
        continue;
      }
      // A sum at the bottom of the money range has no size to take.
      if (a.Sum.ticks == std::numeric_limits<std::int64_t>::min()) {
        damaged[file].note(nameOf(it));
        push(it, std::nullopt);
        continue;
      }
      const Cy abs = up ? a.Sum : -a.Sum;
      if (where < 0) {
        push(it, documentAdds(up, true, abs, abs, nullptr));
        continue;
      }
      ReportRow row;
      row.kind = DocKind::Ocen;
      row.nom = a.Nom;
      row.nomTxt = std::to_string(std::lround(a.NomDok));
      row.date = a.Data;
      row.name = base::trim(a.Txt);
      if (a.Kontr > 0) {
        bool found = true;
        const std::string k = shortName(masKli, a.Kontr, found);
        row.name += " " + k;
      }
      row.sums[kColNacen] = abs;
      row.sums[kColItog] = abs;
      push(it, documentAdds(up, false, abs, abs, &row), &row);
    }
  }

  // Every sum at once: a record that cannot be reckoned with is left out of every one and
  // named; the rows are those of the rest. A sum the sound records would take out of the
  // money range is not shown (ReportRow::beyond, TowOtcResult::salBeyond).
  const core::RangedSums<kSums> sums = core::sumLeavingOut(adds);
  std::vector<bool> gone[2];  // the rows of the receipts' and the dispatches' grid left out
  for (const std::size_t i : sums.leftOut) {
    if (!adds[i]) continue;
    damaged[*items[i].file].note(nameOf(items[i]));
    if (items[i].row < 0) continue;
    std::vector<bool>& g = gone[items[i].prix ? 0 : 1];
    g.resize((items[i].prix ? r.prix : r.rasx).size());
    g[static_cast<std::size_t>(items[i].row)] = true;
  }
  for (int k = 0; k < 2; ++k) {
    if (gone[k].empty()) continue;
    std::vector<ReportRow>& grid = k == 0 ? r.prix : r.rasx;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < grid.size(); ++i)
      if (!gone[k][i]) grid[kept++] = std::move(grid[i]);
    grid.resize(kept);
  }
  const auto totalRow = [&](std::size_t first) {
    ReportRow t;
    t.total = true;
    t.name = "    ИТОГО";
    for (std::size_t c = 0; c < 7; ++c) t.sums[c] = sums.sum[first + c];
    for (std::size_t c = 0; c < 7; ++c) t.beyond[c] = sums.beyond[first + c];
    return t;
  };
  r.prixTotal = totalRow(kPrixCols);
  r.rasxTotal = totalRow(kRasxCols);
  for (std::size_t k = 0; k < 4; ++k) r.salBeyond[k] = stockBeyond || sums.beyond[kSal1 + k];
  r.sal1 = sums.sum[kSal1];
  r.salNac1 = sums.sum[kSalNac1];
  r.sal2 = sums.sum[kSal2];
  r.salNac2 = sums.sum[kSalNac2];
  return r;
}

}  // namespace reports

#include "reports/tow_otc_calc.h"

#include <cmath>
#include <cstdio>

#include "core/files.h"
#include "core/period.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"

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

std::string shortName(const std::vector<rec::Kontragent>& table, std::int16_t kod, bool& found) {
  const rec::Kontragent* k = entry(table, kod);
  found = k != nullptr;
  return k ? base::trim(k->NazKr) : std::string{};
}

// The leading number of `s` from character `start1` (counted from 1), as the act
// texts "с N на M" hold it; 0 when none.
int numberAt(const std::string& s, std::size_t start1) {
  const std::string m = base::mid(s, start1);
  return static_cast<int>(base::val(m));
}

struct Totals {
  std::array<Cy, 7> col{};
  void add(const ReportRow& r) {
    for (std::size_t i = 0; i < 7; ++i)
      if (r.sums[i]) col[i] += *r.sums[i];
  }
  ReportRow row() const {
    ReportRow t;
    t.total = true;
    t.name = "    ИТОГО";
    for (std::size_t i = 0; i < 7; ++i) t.sums[i] = col[i];
    return t;
  }
};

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

TowOtcResult ZapolnTowOtc(const TowOtcInput& in) {
  TowOtcResult r;
  const std::string month = core::monthFolderOf(in.mes, in.god);
  const int D1 = in.d1, D2 = in.d2;
  const std::int16_t W = in.skl;

  // Opening stock: the month-end copy of the latest month folder before the report
  // month (the previous month, or the last one opened before it when no workstation
  // started in the months between: nothing was posted in them). The first month of a
  // database has no such folder and starts from 0.
  Cy stock, stockNac;
  {
    const std::optional<std::string> prev =
        core::latestEarlierMonthFolder(in.pathBaza, base::dateSerial(in.god, in.mes, 1));
    if (prev) {
      const std::string copy = core::monthSkladFile(*prev);
      if (!fs::exists(copy)) {
        r.missingStockCopy = copy;
      } else {
        for (const rec::Partija& p : fs::readList<rec::Partija>(copy)) {
          if (W != 0 && p.Skl != W) continue;
          stock += rec::OkrugCy(rec::mulCy(p.Ostatok, p.ZenOtp), 2);
          stockNac += rec::OkrugCy(rec::mulCy(p.ZenOtp - p.ZenPrix, p.Ostatok), 2);
        }
      }
    }
  }

  // Counterparts of the report year (entry 0 production), goods and categories of the
  // working year.
  const std::string yy = base::right(std::to_string(in.god), 2);
  std::vector<rec::Kontragent> masPost = fs::readList<rec::Kontragent>(core::postFile(yy), 1);
  std::vector<rec::Kontragent> masKli = fs::readList<rec::Kontragent>(core::klientFile(yy), 1);
  masPost[0].NazKr = "Производство";
  masKli[0].NazKr = "Производство";
  r.masKat = fs::readList<rec::TowKat>(in.pathKateg, 1);
  r.masTow = fs::readList<rec::Towar>(in.pathTowar, 1);

  Cy inBefore, inNacBefore, outBefore, outNacBefore;
  Totals tPrix, tRasx;
  auto inRange = [&](double date) { const int d = base::day(date); return D1 <= d && d <= D2 ? 0 : d < D1 ? -1 : 1; };

  // Notes: receipts into Grid1, dispatches into Grid2.
  for (int pass = 0; pass < 2; ++pass) {
    const bool prix = pass == 0;
    const auto notes = fs::readList<rec::NaklSha>(prix ? core::prix3File(month) : core::rasx3File(month));
    for (const rec::NaklSha& h : notes) {
      if (W != 0 && h.Skl != W) continue;
      const int where = inRange(h.Data);
      if (where > 0) continue;
      const Cy nac = h.SumDok - h.SumSeb;
      if (where < 0) {
        (prix ? inBefore : outBefore) += h.SumDok;
        (prix ? inNacBefore : outNacBefore) += nac;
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
      (prix ? tPrix : tRasx).add(row);
      (prix ? r.prix : r.rasx).push_back(std::move(row));
    }
  }

  // Transfers, only for one warehouse: source from the act's counterpart field, target
  // from its first line; the text "с N на M" (cut to ten characters when stored) only
  // where those are missing.
  if (W != 0) {
    const auto acts = fs::readList<rec::AktSha>(core::aktShaFile(month));
    if (!acts.empty()) {
      const ActLines lines = groupActLines(fs::readList<rec::AktSod>(core::aktSodFile(month)));
      for (const rec::AktSha& a : acts) {
        const int where = inRange(a.Data);
        if (where > 0) continue;
        const auto nomDok = static_cast<std::int32_t>(std::lround(a.NomDok));
        const std::vector<rec::AktSod>* l = lines.find(nomDok);
        Cy nac;
        if (l)
          for (const rec::AktSod& s : *l) nac += rec::OkrugCy(rec::mulCy(s.ZenNow - s.ZenStar, s.Kol), 2);
        int N = a.Kontr > 0 ? a.Kontr : numberAt(a.Txt, 3);
        int M = l && l->front().Skl2 > 0 ? l->front().Skl2 : numberAt(a.Txt, numberAt(a.Txt, 3) >= 10 ? 9 : 8);
        bool into;
        if (W == M) into = true;
        else if (W == N) into = false;
        else continue;
        if (where < 0) {
          (into ? inBefore : outBefore) += a.Sum;
          (into ? inNacBefore : outNacBefore) += nac;
          continue;
        }
        ReportRow row;
        row.kind = DocKind::Akt;
        row.nom = a.Nom;
        row.nomTxt = std::to_string(nomDok);
        row.date = a.Data;
        row.name = base::trim("Перемещение " + base::padRight(a.Txt, 10) + "склад");
        row.sums[kColNacen] = nac;
        row.sums[kColItog] = a.Sum;
        (into ? tPrix : tRasx).add(row);
        (into ? r.prix : r.rasx).push_back(std::move(row));
      }
    }
  }

  // Revaluations: the whole sum is markup; up into Grid1, down (or zero) into Grid2.
  {
    const auto acts = fs::readList<rec::AktSha>(core::ocenShaFile(month));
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
      const Cy abs = up ? a.Sum : -a.Sum;
      if (where < 0) {
        (up ? inBefore : outBefore) += abs;
        (up ? inNacBefore : outNacBefore) += abs;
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
      (up ? tPrix : tRasx).add(row);
      (up ? r.prix : r.rasx).push_back(std::move(row));
    }
  }

  r.prixTotal = tPrix.row();
  r.rasxTotal = tRasx.row();
  r.sal1 = stock + inBefore - outBefore;
  r.salNac1 = stockNac + inNacBefore - outNacBefore;
  r.sal2 = r.sal1 + tPrix.col[kColItog] - tRasx.col[kColItog];
  r.salNac2 = r.salNac1 + tPrix.col[kColNacen] - tRasx.col[kColNacen];
  return r;
}

}  // namespace reports

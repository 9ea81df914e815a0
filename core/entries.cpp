/*
 * Turns one operation into the records it leaves in the journal, the turnover, the account cards
 * and the cash orders. The posting functions write the journal first and the turnover after it,
 * while the entry builders only fill a record and leave the writing to the append functions.
 */
#include "core/entries.h"

#include <stdexcept>
#include <utility>

#include "core/globals.h"

namespace core {

std::int64_t PostEntries(std::vector<rec::VurnOper> entries, VurnNom nom) {
  std::vector<TurnoverCell> cells;
  cells.reserve(entries.size() * 2);
  for (const rec::VurnOper& e : entries) {
    // A bad account in the last entry must stop the posting before the first one is written, so
    // the whole loop runs ahead of AppendVurn.
    if (!isSchet(e.Dt) || !isSchet(e.Kt)) throw std::invalid_argument(kNoSuchSchet);
    cells.push_back({e.Dt, rec::OborotCell::Debet, e.Sum});
    cells.push_back({e.Kt, rec::OborotCell::Kredit, e.Sum});
  }
  // The entries are moved away here, so the turnover cells have to be built from them beforehand.
  const std::int64_t first = AppendVurn(std::move(entries), nom);
  PostTurnoverCells(cells);
  return first;
}

std::int64_t PostSale(const Sale& s) {
  using rec::OborotCell;
  using rec::Schet;
  if (!isSchet(s.dt)) throw std::invalid_argument(kNoSuchSchet);
  // With purchase 80 and sale 100 the journal gets 80 and 20, both dt / 41; together they equal
  // the 100 the turnover puts on dt and on 41.
  const std::int64_t first =
      AppendVurn({VurnEntry(s.oper, s.nom, s.dt, Schet::Sch41, s.purchase, s.sod),
                  VurnEntry(s.oper, s.nom, s.dt, Schet::Sch41, s.sale - s.purchase, s.markupSod)});
  PostTurnoverCells({{s.dt, OborotCell::Debet, s.sale},
                     {Schet::Sch41, OborotCell::Kredit, s.sale},
                     {Schet::Sch42, OborotCell::Debet, s.markup},
                     {Schet::Sch46, OborotCell::Debet, s.cost},
                     {Schet::Sch46, OborotCell::Kredit, s.sale}});
  return first;
}

rec::KrtOper KrtEntry(std::int32_t kontr, std::int16_t vid, std::int32_t nomDok, rec::Cy sumSeb, rec::Cy sum,
                      std::optional<rec::VbDate> data) {
  rec::KrtOper e;
  e.Kontr = kontr;
  e.NomDok = static_cast<float>(nomDok);
  e.Data = data ? *data : g().WorkDate;
  e.Vid = vid;
  e.SumSeb = sumSeb;
  e.Sum = sum;
  return e;
}

std::int64_t AppendKrtEntry(std::int16_t kind, std::int32_t kontr, std::int16_t vid, std::int32_t nomDok,
                            rec::Cy sumSeb, rec::Cy sum, std::optional<rec::VbDate> data) {
  return AppendKrt(kind, KrtEntry(kontr, vid, nomDok, sumSeb, sum, data));
}

rec::KasOrder KasOrderEntry(std::int16_t vid, std::int16_t dt, std::int16_t kt, rec::Cy sum, std::int16_t kasBank,
                            OrderRate rate, std::optional<rec::VbDate> data) {
  rec::KasOrder o;
  o.Vid = vid;
  o.Data = data ? *data : g().WorkDate;
  o.Dt = dt;
  o.Kt = kt;
  o.Sum = sum;
  o.KasBank = kasBank;
  o.Kurs = rate == OrderRate::Current ? static_cast<float>(g().TekKurs.Kurs.toDouble()) : 0.0f;
  return o;
}

rec::KasOrder AppendKasOrderEntry(const rec::KasOrder& order, const OrderSod& sod) {
  rec::KasOrder o = order;
  // The number is known only once the order is appended, so it is set on the copy and the caller's
  // order stays without it.
  o.Nom = AppendKasOrder(o, sod);
  o.Sod = sod.text();
  return o;
}

}  // namespace core

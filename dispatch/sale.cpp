/*
 * Posts a sale to the turnover and the journal and keeps the year's invoice counter. Reading the
 * next number and storing it are separate steps, so both belong in one hold of the posting lock,
 * or two notes could get the same number.
 */
#include "dispatch/sale.h"

#include "core/globals.h"
#include "core/notes.h"
#include "core/records/core01.h"
#include "core/records/receipt06.h"
#include "core/turnover.h"
#include "parties/vurn.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace dispatch {

void PostSaleTurnover(std::int16_t dt, rec::Cy sum, rec::Cy nacen, rec::Cy deb46) {
  using rec::OborotCell;
  using rec::Schet;
  // `sum` feeds three of the five cells, which keeps the debit of `dt` and the credits of 41 and
  // 46 equal.
  core::PostTurnoverCells({{dt, OborotCell::Debet, sum},
                           {Schet::Sch41, OborotCell::Kredit, sum},
                           {Schet::Sch42, OborotCell::Debet, nacen},
                           {Schet::Sch46, OborotCell::Debet, deb46},
                           {Schet::Sch46, OborotCell::Kredit, sum}});
}

void AppendSaleEntries(std::int16_t oper, std::int16_t nom, std::int16_t dt, rec::Cy sumSeb, rec::Cy nacen,
                       std::string_view goodsText, std::string_view markupText) {
  parties::AppendVurn({parties::VurnEntry(oper, nom, dt, rec::Schet::Sch41, sumSeb, goodsText),
                       parties::VurnEntry(oper, nom, dt, rec::Schet::Sch41, nacen, markupText)});
}

std::optional<std::int16_t> nextInvoiceNom() {
  const std::int64_t f = core::nextFaktur(fs::resolve(core::g().PathFakturR));
  // Checked before the cast: 32768 narrowed to 16 bits would become -32768.
  if (f > core::kMaxNom) return std::nullopt;
  return static_cast<std::int16_t>(f);
}

void takeInvoiceNom(std::int16_t nom) {
  rec::FakturNom f;
  f.Nom = nom;
  fs::RecordFile<rec::FakturNom>(fs::resolve(core::g().PathFakturR)).write(1, f);
}

}  // namespace dispatch

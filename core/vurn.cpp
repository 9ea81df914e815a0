/*
 * Prepares the journal entries of a posting and adds them to the end of a month's journal. A
 * posting fills its entries from its own figures and hands them over as one batch. The exchange
 * rate, the user and, on request, the entry's number are stamped only at writing, so the whole
 * batch shares one rate.
 */
#include "core/vurn.h"

#include <stdexcept>

#include "core/globals.h"
#include "core/lock.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace core {

rec::VurnOper VurnEntry(std::int16_t oper, std::int16_t nom, std::int16_t dt, std::int16_t kt, rec::Cy sum,
                        std::string_view sod, std::int16_t widRasc, std::optional<rec::VbDate> data) {
  rec::VurnOper e;
  e.Nom = nom;
  e.Oper = oper;
  e.Data = data ? *data : g().WorkDate;
  e.NomDok = static_cast<float>(nom);
  e.Dt = dt;
  e.Kt = kt;
  e.Sum = sum;
  e.Sod = base::left(sod, kVurnSodLen);
  e.WidRasc = widRasc;
  return e;
}

bool VurnHasRoom(std::int64_t n, std::string_view monthFolder) {
  // With 32765 records on file two more entries fit and three do not. A torn last record is not
  // counted, just as in AppendVurn.
  return fs::RecordFile<rec::VurnOper>(vurnFile(monthFolder), fs::Count::Floor).count() + n <= kMaxVurnNom;
}

std::int64_t AppendVurn(std::vector<rec::VurnOper> entries, VurnNom nom, std::string_view monthFolder) {
  if (!PostingLock::heldByThisProgram())
    throw std::logic_error("проводка журнала записана вне блокировки базы");
  const fs::RecordFile<rec::VurnOper> f(vurnFile(monthFolder), fs::Count::Floor);
  const std::int64_t first = f.count() + 1;
  // An entry numbered by its record keeps the number in 16 bits: the posting is refused
  // before its first entry is written rather than an entry stored with number 0.
  if (nom == VurnNom::Own && first + static_cast<std::int64_t>(entries.size()) - 1 > kMaxVurnNom)
    throw base::VbError(6, kVurnFullText);
  const float kurs = static_cast<float>(g().TekKurs.Kurs.toDouble());
  std::int64_t n = first;
  for (rec::VurnOper& e : entries) {
    e.Kurs = kurs;
    e.Polz = g().TekUser.Kod;
    // The check above keeps n within 16 bits, so the cast loses nothing.
    if (nom == VurnNom::Own) e.Nom = static_cast<std::int16_t>(n);
    f.write(n, e);
    ++n;
  }
  return first;
}

}  // namespace core

/*
 * Offers the next issued-invoice number from the counter file and, as a separate step, stores a
 * given number in that file's record 1.
 */
#include "dispatch/invoice.h"

#include "core/globals.h"
#include "core/notes.h"
#include "core/records/receipt06.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace dispatch {

std::optional<std::int16_t> nextInvoiceNom() {
  const std::int64_t f = core::nextFaktur(fs::resolve(core::g().PathFakturR));
  // Tested while still 64-bit: a number past kMaxNom gives no value instead of wrapping in the
  // cast.
  if (f > core::kMaxNom) return std::nullopt;
  return static_cast<std::int16_t>(f);
}

void takeInvoiceNom(std::int16_t nom) {
  rec::FakturNom f;
  f.Nom = nom;
  fs::RecordFile<rec::FakturNom>(fs::resolve(core::g().PathFakturR)).write(1, f);
}

}  // namespace dispatch

#include "core/invoice_counter.h"

#include "core/files.h"
#include "core/globals.h"
#include "core/notes.h"
#include "core/records/receipt06.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace core {

std::string invoiceCounterFile(Invoices which) {
  const Globals& s = g();
  return fs::resolve(which == Invoices::Received ? s.PathFakturP : s.PathFakturR);
}

std::string invoiceCounterFile(Invoices which, std::string_view yy) {
  return which == Invoices::Received ? fakturPFile(yy) : fakturRFile(yy);
}

std::int16_t lastInvoiceNom(const std::string& file) {
  const fs::RecordFile<rec::FakturNom> f(file);
  if (f.count() < 1) return 0;
  return f.read(1).Nom;
}

std::optional<std::int16_t> nextInvoiceNom(Invoices which) {
  const std::int64_t next = static_cast<std::int64_t>(lastInvoiceNom(invoiceCounterFile(which))) + 1;
  if (next > kMaxNom) return std::nullopt;
  return static_cast<std::int16_t>(next);
}

void takeInvoiceNom(std::int16_t nom, Invoices which) { storeInvoiceNom(invoiceCounterFile(which), nom); }

void storeInvoiceNom(const std::string& file, std::int16_t nom) {
  rec::FakturNom f;
  f.Nom = nom;
  fs::RecordFile<rec::FakturNom>(file).write(1, f);
}

}  // namespace core

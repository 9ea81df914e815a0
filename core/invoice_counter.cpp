#include "core/invoice_counter.h"

#include <algorithm>

#include "core/files.h"
#include "core/globals.h"
#include "core/notes.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace core {

namespace {

// What a posting tells when it restored counter `file` from the notes. `state` is what
// was wrong with the counter; `highest` the notes' highest number; `nom` the number
// the posting's note takes.
Notice restoredNotice(Invoices which, const std::string& file, const std::string& state, std::int16_t highest,
                      std::int16_t nom) {
  std::string text = which == Invoices::Received ? "Счетчик полученных счетов-фактур " : "Счетчик выданных счетов-фактур ";
  text += file + " " + state;
  if (highest > 0) text += ", а в накладных года уже есть номер " + std::to_string(highest);
  text += ". Он восстановлен по накладным года: накладной дан номер счета-фактуры " + std::to_string(nom) + ".";
  return Notice{text, ui::Icon::Warning, "Внимание!"};
}

}  // namespace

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

std::int16_t highestNoteInvoice(Invoices which, int god) {
  std::int16_t highest = 0;
  for (int mes = 1; mes <= 12; ++mes) {
    const std::string month = monthFolderOf(mes, god);
    const std::string file = which == Invoices::Received ? prix3File(month) : rasx3File(month);
    fs::eachListed(file, rec::NaklSha::kSize, [&](const std::uint8_t* records, std::size_t count) {
      for (std::size_t i = 0; i < count; ++i)
        highest = std::max(highest, rec::NaklSha::decode(records + i * rec::NaklSha::kSize).NomFaktur);
    });
  }
  return highest;
}

InvoiceDraw nextInvoiceNom(Invoices which) {
  const std::string file = invoiceCounterFile(which);
  const fs::RawRecordFile raw(file, rec::FakturNom::kSize);
  const std::int64_t length = raw.length();
  const std::int16_t last = lastInvoiceNom(file);
  // A counter that stands at or past the notes' highest number is taken as it is; one
  // that a posting never leaves torn, or one behind the notes, is restored from them.
  const bool torn = length > 0 && length < static_cast<std::int64_t>(rec::FakturNom::kSize);
  const std::int16_t highest = highestNoteInvoice(which, base::year(g().WorkDate));
  const bool restore = torn || last < highest;
  const std::int64_t next = static_cast<std::int64_t>(restore ? highest : last) + 1;
  InvoiceDraw d;
  if (next > kMaxNom) return d;
  d.nom = static_cast<std::int16_t>(next);
  if (restore) {
    const std::string state = torn              ? "поврежден"
                              : !raw.exists()   ? "не найден"
                              : length == 0     ? "пуст"
                                                : "отстает: в нем " + std::to_string(last);
    d.restored = restoredNotice(which, file, state, highest, *d.nom);
  }
  return d;
}

void tellRestored(const std::optional<Notice>& restored, std::vector<Notice>& told) {
  if (restored) told.insert(told.begin(), *restored);
}

void takeInvoiceNom(std::int16_t nom, Invoices which) { storeInvoiceNom(invoiceCounterFile(which), nom); }

void storeInvoiceNom(const std::string& file, std::int16_t nom) {
  rec::FakturNom f;
  f.Nom = nom;
  fs::RecordFile<rec::FakturNom>(file).write(1, f);
}

}  // namespace core

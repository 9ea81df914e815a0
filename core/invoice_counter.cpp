#include "core/invoice_counter.h"

#include <vector>

#include "core/files.h"
#include "core/globals.h"
#include "core/notes.h"
#include "core/records/layout.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace core {

namespace {

constexpr rec::FieldInfo kNomFaktur = rec::fieldOf<rec::NaklSha>("NomFaktur");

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

// Why no number is left when note `note` carries the last one: the note, and the
// command of the note journal that gives a note another invoice number, as the user
// reaches it.
std::string lastNumberTakenText(Invoices which, const NoteInvoice& note) {
  const bool received = which == Invoices::Received;
  std::string text = "Номер счета-фактуры превысил бы 32767: номер " + std::to_string(note.nom) +
                     " уже дан счету-фактуре " + (received ? "приходной" : "расходной") + " накладной";
  const std::string nomTxt = base::trim(note.header.NomDokTxt);
  if (!nomTxt.empty()) text += " № " + nomTxt;
  text += " от " + base::formatDate(note.header.Data, "dd.mm.yyyy");
  text += " (файл " + note.file + ", запись " + std::to_string(note.record) + ").";
  text += " Номер счета-фактуры накладной меняет кнопка \"№ счет-фактуры >\" журнала накладных: окно \"Контроль и "
          "анализ\", закладка \"Товарные документы\", кнопка \"";
  text += received ? "Приходные" : "Расходные";
  text += "\".";
  return text;
}

// Why no number is left when counter `file` itself stands at the last one and no note
// carries it: the counter, and where its number is changed as the user reaches it. The
// journal command that gives a note an invoice number also stores that number in the
// counter.
std::string counterAtLastNumberText(Invoices which, const std::string& file) {
  const bool received = which == Invoices::Received;
  std::string text = std::string("Номер счета-фактуры превысил бы 32767: счетчик ") +
                     (received ? "полученных" : "выданных") + " счетов-фактур " + file + " дошел до 32767.";
  text += " Счетчик получает номер, который кнопка \"№ счет-фактуры >\" журнала накладных дает накладной года: окно "
          "\"Контроль и анализ\", закладка \"Товарные документы\", кнопка \"";
  text += received ? "Приходные" : "Расходные";
  text += "\".";
  return text;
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

NoteInvoice highestNoteInvoice(Invoices which, int god) {
  NoteInvoice highest;
  for (int mes = 1; mes <= 12; ++mes) {
    const std::string month = monthFolderOf(mes, god);
    const std::string file = which == Invoices::Received ? prix3File(month) : rasx3File(month);
    std::int64_t record = 0;
    fs::eachListed(file, rec::NaklSha::kSize, [&](const std::uint8_t* records, std::size_t count) {
      for (std::size_t i = 0; i < count; ++i) {
        ++record;
        const std::uint8_t* r = records + i * rec::NaklSha::kSize;
        if (rec::getI16(r + kNomFaktur.offset) <= highest.nom) continue;
        highest.header = rec::NaklSha::decode(r);
        highest.nom = highest.header.NomFaktur;
        highest.file = file;
        highest.record = record;
      }
    });
  }
  return highest;
}

InvoiceDraw nextInvoiceNom(Invoices which) {
  const std::string file = invoiceCounterFile(which);
  // Read by the rule of whole-file reads: a counter that is there and cannot be read
  // throws fs::Unreadable naming it, before the posting writes anything.
  const std::vector<std::uint8_t> counter = fs::readRawList(file, rec::FakturNom::kSize);
  const std::int16_t last = counter.empty() ? 0 : rec::FakturNom::decode(counter.data()).Nom;
  const fs::RawRecordFile raw(file, rec::FakturNom::kSize);
  const std::int64_t length = raw.length();
  // A counter that stands at or past the notes' highest number is taken as it is; one
  // that a posting never leaves torn, or one behind the notes, is restored from them.
  const bool torn = length > 0 && length < static_cast<std::int64_t>(rec::FakturNom::kSize);
  const NoteInvoice highest = highestNoteInvoice(which, base::year(g().WorkDate));
  const bool restore = torn || last < highest.nom;
  const std::int64_t next = static_cast<std::int64_t>(restore ? highest.nom : last) + 1;
  InvoiceDraw d;
  if (next > kMaxNom) {
    d.full = highest.nom == kMaxNom ? lastNumberTakenText(which, highest) : counterAtLastNumberText(which, file);
    return d;
  }
  d.nom = static_cast<std::int16_t>(next);
  if (restore) {
    const std::string state = torn              ? "поврежден"
                              : !raw.exists()   ? "не найден"
                              : length == 0     ? "пуст"
                                                : "отстает: в нем " + std::to_string(last);
    d.restored = restoredNotice(which, file, state, highest.nom, *d.nom);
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

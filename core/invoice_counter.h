#pragma once
// The yearly invoice counters of the database folder: FakturP.YY numbers the invoices
// received with receipts, FakturR.YY the invoices issued with sales (the dispatch, the
// dispatch of a client order, the transit sale of a receipt). Record 1 holds the last
// number given; a missing, empty or torn file counts as 0 (a torn record is never read
// as one). Every posting that gives a note an invoice number, and the note journal
// when the user numbers a note, reads and writes the counter here, under the posting
// lock, so no two invoices of a year carry one number.
//
// A posting never restarts a counter that outside damage cut or that stands behind the
// year's notes: it draws the next number after the highest its notes carry (receipt
// notes for the received invoices, dispatch notes for the issued ones) and tells the
// user the counter was restored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/notice.h"
#include "core/records/receipt06.h"

namespace core {

enum class Invoices {
  Received,  // FakturP.YY: receipts
  Issued,    // FakturR.YY: sales
};

// The counter of the working year (PathFakturP, PathFakturR).
std::string invoiceCounterFile(Invoices which);
// The counter of the year whose last two digits are `yy` ("05") in the database folder.
std::string invoiceCounterFile(Invoices which, std::string_view yy);

// The last number given in counter `file`: record 1; 0 for a missing, empty or torn
// file. Reads only; creates nothing.
std::int16_t lastInvoiceNom(const std::string& file);

// The note of a year that carries the highest invoice number of its kind.
struct NoteInvoice {
  std::int16_t nom = 0;     // the number; 0 when no note carries one
  std::string file;         // its header file
  std::int64_t record = 0;  // its record there
  rec::NaklSha header;      // its header
};

// The highest invoice number the notes of year `god` (four digits) carry, and the first
// note that carries it: the headers of every month folder of the year, receipt notes
// (Prix3.Sha) for the received invoices, dispatch notes (Rasx3.Sha) for the issued ones.
// A header file that is there and cannot be read throws fs::Unreadable.
NoteInvoice highestNoteInvoice(Invoices which, int god);

// The number a posting draws from the working year's counter, under its posting lock.
struct InvoiceDraw {
  // The next number; none past 32 767, which a 16-bit number cannot hold (the posting
  // then refuses with `full`).
  std::optional<std::int16_t> nom;
  // Set when the counter was torn, or missing, empty or behind the year's notes while
  // they carry numbers, and the number was drawn after the notes' highest: what the
  // posting tells once it is stored (tellRestored).
  std::optional<Notice> restored;
  // When there is no number: why, to which the posting adds that it was not stored.
  // A note of the year carrying 32 767 is named (its kind, number, date, invoice
  // number, header file and record) with the journal command that changes its invoice
  // number: the counter cannot pass it. Otherwise the counter itself stands at 32 767:
  // it is named (its kind and file) with the journal command whose number it takes.
  std::string full;
};
// A counter or a header file of the year that is there and cannot be read throws
// fs::Unreadable, which names it.
InvoiceDraw nextInvoiceNom(Invoices which = Invoices::Issued);

// Puts the notice of a restored counter (InvoiceDraw::restored), if there is one, first
// in what a stored posting tells: it was met before the writes (each call puts its
// notice before those put earlier).
void tellRestored(const std::optional<Notice>& restored, std::vector<Notice>& told);

// Stores `nom` as the last number given in the working year's counter (a posting, once
// its pre-flight took the number).
void takeInvoiceNom(std::int16_t nom, Invoices which = Invoices::Issued);
// The same in counter `file` (the note journal, in the year of its notes).
void storeInvoiceNom(const std::string& file, std::int16_t nom);

}  // namespace core

#pragma once
// The yearly invoice counters of the database folder: FakturP.YY numbers the invoices
// received with receipts, FakturR.YY the invoices issued with sales (the dispatch, the
// dispatch of a client order, the transit sale of a receipt). Record 1 holds the last
// number given; a missing, empty or torn file counts as 0 (a torn record is never read
// as one). Every posting that gives a note an invoice number, and the note journal
// when the user numbers a note, reads and writes the counter here, under the posting
// lock, so no two invoices of a year carry one number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The next number of the working year's counter, read under the caller's posting lock;
// none past 32 767, which a 16-bit number cannot hold (the posting then refuses with
// kInvoiceFullText).
std::optional<std::int16_t> nextInvoiceNom(Invoices which = Invoices::Issued);
inline constexpr char kInvoiceFullText[] = "Номер счета-фактуры превысил бы 32767.";

// Stores `nom` as the last number given in the working year's counter (a posting, once
// its pre-flight took the number).
void takeInvoiceNom(std::int16_t nom, Invoices which = Invoices::Issued);
// The same in counter `file` (the note journal, in the year of its notes).
void storeInvoiceNom(const std::string& file, std::int16_t nom);

}  // namespace core

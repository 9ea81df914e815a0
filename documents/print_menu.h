#pragma once
// The note journal's menu "Печать": the chosen note handed to the waybill and its
// settings, the VAT invoice (panel panFaktur), the goods waybill (panel panTowNakl), the
// invoice for payment, the act of completed work and the journal's own printed forms
// (sales receipt, write-off act, note for the client, note of a return to a supplier).
//
// The producers are called through producers(), which tests replace to see what each
// is handed.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "documents/journal.h"
#include "printing/invoice/print_scet_fakt.h"
#include "printing/waybill/print_nakl.h"
#include "printing/word/trade_word.h"

namespace documents {

class FrmDoc5;

// The two counterpart cards of the VAT invoice, the goods waybill and the invoice for
// payment, by the journal family and the note kind: receipt → supplier / blank, receipt
// kind 2 → client / client, dispatch → blank / client, dispatch kind 2 → supplier /
// supplier. Code 0 is the card "Производство"; a code without a card or of 30000 and
// above leaves the card blank.
struct NoteCards {
  rec::Kontragent KartPost, KartKli;
};
NoteCards noteCards(const JournalTables& t, const NaklSpis& n, std::int16_t vidJurn);

// The note header and its lines as the producers take them (the lines keep the note's
// key as their NomDok).
rec::NaklSha noteHeader(const NaklSpis& n);
std::vector<rec::NaklSod> noteLines(const std::vector<NaklStr>& lines);

// The producers the menu calls.
struct PrintProducers {
  std::function<void(const printing::NaklArgs&)> PrintNakl, PrintNaklList;
  std::function<void(const printing::ScetFaktArgs&)> PrintScetFakt;
  std::function<bool(const printing::ScetFaktWordArgs&)> PrintScetFaktWord;
  std::function<bool(const printing::TowNaklWordArgs&)> PrintTowNaklWord;
  std::function<bool(const rec::NaklSha&, std::span<const rec::NaklSod>, std::span<const rec::Towar>,
                     std::span<const rec::TowKat>, const rec::Kontragent&)>
      PrintScetDocWord;
  std::function<void(const rec::NaklSha&, std::span<const rec::NaklSod>, std::span<const rec::Towar>,
                     std::span<const rec::TowKat>, const rec::Kontragent&)>
      PrintAktDoc;
  std::function<void()> PrintNas;
};
// Those of the printing subsystem unless replaced.
PrintProducers& producers();

// Replaces the producers for its lifetime.
class ScopedProducers {
 public:
  explicit ScopedProducers(PrintProducers p);
  ~ScopedProducers();
  ScopedProducers(const ScopedProducers&) = delete;
  ScopedProducers& operator=(const ScopedProducers&) = delete;

 private:
  PrintProducers saved_;
};

// Whether note `n`, the chosen one, or one of its lines (MasStrNakl) is damaged: then
// the records are named with their month files and true is given; a printout of the
// note prints nothing then.
bool refusedAsDamaged(const FrmDoc5& f, const NaklSpis& n);

// Gives the print entries and the two panels their commands (the window's constructor).
void wirePrintMenu(FrmDoc5& f);

// The journal's printed forms of the chosen note; nothing without one. A form longer
// than the text preview holds is refused with a message, and so is a damaged note
// (refusedAsDamaged).
void PrintTowChek(FrmDoc5& f);
void PrintSpisAkt(FrmDoc5& f);
void PrintNaklKlient(FrmDoc5& f);
void PrintNaklWozwr(FrmDoc5& f);
// The goods waybill through the word processor; hides panTowNakl whatever happened.
void PrintTowNaklDoc(FrmDoc5& f);

}  // namespace documents

#pragma once
// The two writes of the note journal: the mark "Непроводная" of a note and its invoice
// number. Both write one field of the note's header in its month folder, and the number
// also the journal year's invoice counter (core/invoice_counter.h: FakturP.YY for
// receipts, FakturR.YY for dispatches). Each is a posting in the posting frame
// (core::runPosting): the header is read again under the lock and must be the note's,
// otherwise nothing is written. The writes show nothing; the window tells what they
// return.
#include <cstdint>
#include <optional>
#include <string>

#include "core/notice.h"

namespace documents {

class FrmDoc5;

// The note a write concerns: its journal family and year, and its key (number + month
// × 100000).
struct NoteRef {
  std::int16_t vidJurn = 0;
  int god = 0;
  std::int32_t key = 0;
  int month() const;
  std::int16_t number() const;
};

// The note's header file (month folder MMYYYY, Prix3.Sha or Rasx3.Sha) and the
// counter of the journal's year.
std::string headerFile(const NoteRef& n);
std::string counterFile(std::int16_t vidJurn, int god);

// The last number the counter gave (core::lastInvoiceNom); 0 for a missing, empty or
// torn file.
std::int16_t readCounter(std::int16_t vidJurn, int god);
// The number proposed after `counter`: one more, but 32767 stays 32767.
std::int16_t proposal(std::int16_t counter);
// The number a reply of the input dialog gives: nullopt for a cancel (".."), an empty
// reply or 0; a value outside the 16-bit range gives `proposal`. Halves go to the even
// neighbour.
std::optional<std::int16_t> replyNumber(const std::string& reply, std::int16_t proposal);

enum class WriteOutcome {
  Written,     // the field now holds the value
  Unchanged,   // the header already held it: nothing written
  NoRecord,    // the header is not in the file or holds another note: nothing written
  Moved,       // the counter moved since the proposal: nothing written, ask again
  Changed,     // the note's number changed since the window read it: nothing written, told
  Refused,     // the lock was not taken (the user cancelled): nothing written
  Failed,      // a write failed: everything undone
};

// How a write ended, and what the window tells: kNoHeader for NoRecord, the one wording of
// core::changedMeanwhile for Changed, the not-saved message with its reason for Failed;
// nothing otherwise.
struct WriteResult {
  WriteOutcome what = WriteOutcome::Failed;
  std::optional<core::Notice> notice;
  std::int16_t now = 0;  // Changed: the number the note's header holds now
  bool operator==(WriteOutcome o) const { return what == o; }
};

// Writes the mark `state` (-1 or 0) into the note's header. `stored` gets the value the
// header holds afterwards (also when nothing was written and the header was found).
WriteResult writeMark(const NoteRef& n, std::int16_t state, std::int16_t* stored);

// Gives the note number `nom` and writes it as the counter, unless the counter no
// longer holds `counterSeen` while `nom` is the proposal made from it (Moved). The note's
// number must still be `shown`, the one the window read and showed: another workstation
// that numbered the note meanwhile keeps its number (Changed, nothing written).
WriteResult writeInvoiceNumber(const NoteRef& n, std::int16_t nom, std::int16_t counterSeen, std::int16_t shown);
// The name the note's number is told by: "номер счет-фактуры накладной № 2".
std::string invoiceNumberName(const NoteRef& n);

// The window's commands: "Непроводная" and "№ счет-фактуры >" (frmDoc5 calls this
// once from its constructor), enabled while a note is current.
void attachNumbering(FrmDoc5& f);

// The message for a header that is not the note's.
inline constexpr char kNoHeader[] =
    "Заголовок накладной не найден в файле базы данных! Изменения не сохранены.";

}  // namespace documents

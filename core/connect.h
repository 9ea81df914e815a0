#pragma once
// Connecting to the database folder at start-up, the crash journal of stock
// reservations (Wrem.dat in the program folder) and the folder probe.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/program_files.h"
#include "core/records/codec.h"

namespace rec {
struct Partija;
}

namespace core {

// How ConnectBaza shows the database list window.
enum class DatabaseListCall {
  // Baza.set could not be read: the window is shown and only hidden afterwards (a later
  // showing in the same pass continues with it); its answer is not examined, the folder
  // then in PathBaza is probed.
  AfterUnreadable,
  // The folder is missing or failed the probe: the window is shown and closed afterwards.
  Choose,
};

// Opens the database list window modally. Returns true when the user confirmed a folder
// with "Ок" (the window has written Baza.set and set PathBaza), false for "Закрыть".
using DatabaseListHook = std::function<bool(DatabaseListCall)>;
void setDatabaseListHook(DatabaseListHook hook);

// Finds a usable database folder (Baza.set, the probe, the database list as often as
// needed) and then gives back the reservations of the crash journal. Returns false when
// the user closed the database list with "Закрыть" or gave up waiting for the posting
// lock during the recovery. Sets PathBaza (and PathApp when it is still empty).
bool ConnectBaza();

// The reservation journal.
//
// Wrem.dat (program folder, rows {batch, quantity}) lists the reservations this
// workstation made in Sklad4.dat that no posting has settled yet. WremBaza.set beside it
// names the journal's database (first line) and its identity (second line, 16 hex
// digits, new with each journal). The database folder keeps Rezerv\<identity>.cnt, the
// count of the journal's rows whose batch changes are committed (one 32-bit number). It
// is written and removed only inside a posting's frame, so it commits or rolls back
// together with the batch records; only rows 1..count are ever given back.
//
// A hold that reserves or releases (one row per batch change, several rows per hold
// allowed):
//
//   core::PostingLock lock;
//   if (!lock.take()) return;
//   ... batch re-read; Rezerv += q (or -= q); batch written ...
//   core::ZapWrem(batch, q);          // throws base::VbError like any write of the hold
//   if (!lock.release()) { /* tell the user: nothing was reserved */ return; }
//
// The windows do this through core/reserve.h, which also checks the batch and asks
// about a remainder.
//
// A hold that settles the journal (a posting, storing a note for later, leaving a
// window without saving): its write-off, note files or releases, then
//
//   core::SettleWrem();              // throws base::VbError like any write of the hold
//   if (!lock.release()) ...         // Wrem.dat goes by itself once the hold committed
//
// A stored note that is resumed journals its lines with ZapWrem in the hold that deletes
// its files.

// The crash recovery on its own (ConnectBaza runs it once the folder has answered).
// Gives back rows 1..count of this workstation's journals of this database (the journal
// in place and those set aside earlier; one written before journals had an identity is
// given back whole), per batch summed — the rows of a batch whose
// record holds another batch now than the journal's mark names are passed over, so a
// record taken by a new batch keeps its reservations — removes their counts in the
// same hold and deletes the journals only after its commit. A batch whose rows it
// cannot give back (a row that releases more than the rows before it reserved, a sum
// above what the batch holds in reserve, a batch whose figures cannot be reckoned) is
// left as it is, and that row named in a warning by its journal, row and batch; the
// rest are given back. A journal of another database
// is set aside for that database's next connection, with a warning. A journal that cannot
// be trusted (damaged identity or count, fewer rows than its count) is kept aside and
// named in a warning, and nothing of it is given back. When the hold cannot be written
// the journals are kept for the next start, the user is told, and the program goes on.
// That the previous session ended abnormally is told when a journal given back held
// committed reservations (the rows of some batch do not sum to nothing): a document held
// them when the run stopped. A journal that held nothing goes without a word.
// Returns false only when the user gave up waiting for the posting lock; the journal then
// stays for the next start.
bool RecoverReservations();

// The program's end: no document window is open any more, so whatever this workstation's
// journal of this database still holds no document holds. Its committed rows are given
// back as the recovery gives them back and its count removed in one hold, and the journal
// is deleted after the commit; nothing is told but the rows it could not give back,
// named as the recovery names them. Nothing to do, and no hold taken, without
// a journal in place. False when it stays for the next start: another database's, one
// without an identity or that cannot be trusted, the lock not taken, or the hold not
// stored.
bool SettleWremAtEnd();

// 0 when a file can be created in `folder` and deleted again; otherwise the error number of
// the first step that failed (76 the folder cannot be found, 70 writing refused, …).
// The probe file gets a unique name and is created exclusively, so no file of the folder
// is touched. A missing folder is not created.
std::int16_t TestPath(const std::string& folder);

// What identifies a batch while its record holds it: the goods, the supplier and the
// receipt it came in with (its note's number and date). A record that was emptied and
// then taken by a later receipt, client return or split holds another batch; a transfer
// or revaluation in place keeps the batch. The floats are compared by their bits.
struct BatchMark {
  std::int32_t tow = 0;
  std::int16_t post = 0;
  std::uint32_t nomDok = 0;    // the bits of the receipt note's number (a 32-bit float)
  std::uint64_t dataPrix = 0;  // the bits of the receipt date (a 64-bit float)
  bool operator==(const BatchMark&) const = default;
};
BatchMark markOf(const rec::Partija& batch);

// Journals the change {batch, quantity} that the caller has just written under the
// posting lock it holds: the row goes to Wrem.dat at count + 1 (count as this hold sees
// it) and is flushed, and the count is raised inside the hold's frame. A journal whose
// count is gone (settled, or never committed) is replaced by a new one; a journal that
// may still have reservations to give back (another database's, or one that cannot be
// trusted) is set aside first, never dropped. Rows that leave the journal holding
// nothing (for every batch its committed rows and the new ones sum to nothing: every
// reservation given back) settle it instead, in the same hold (as SettleWrem), and no
// journal begins for rows that hold nothing. Throws base::VbError with the reason and
// the file when the row was not journalled (a write failed, or the journal has no row
// number left): the caller then abandons the hold. Throws std::logic_error when the
// posting lock is not held.
void ZapWrem(std::int32_t batch, rec::Cy quantity);

// As ZapWrem for several changes of one hold at once, in their order: the rows go to
// Wrem.dat at count + 1 … count + n, flushed together, and the count is raised once.
// Nothing to do for none. All of them or none are journalled. A row with the mark of its
// batch as the hold read it has that mark kept with the journal (in WremBaza.set, from its
// third line, one line per batch, the last one journalled), before the rows are written:
// a release and the recovery give back only while the record still holds that batch.
struct WremRow {
  std::int32_t batch = 0;
  rec::Cy quantity;
  std::optional<BatchMark> mark = std::nullopt;
};
void ZapWrem(const std::vector<WremRow>& changes);

// The marks this workstation's journal in place keeps for its batches (none when there
// is no journal of this database, or one journalled without marks).
std::map<std::int32_t, BatchMark> JournalMarks();

// Settles this workstation's reservation journal in the hold that settles its documents:
// removes the journal's count inside the hold's frame, and once the hold has committed
// deletes Wrem.dat and WremBaza.set (a new journal begun meanwhile in the same hold
// stays). Nothing to do without a journal of this database. Throws base::VbError when the
// count cannot be removed (the hold has then failed), std::logic_error when the posting
// lock is not held.
void SettleWrem();

// Whether this workstation has a journal in place (Wrem.dat in the program folder, which
// is this program's alone while it runs).
bool WremInPlace();

// Names of the journal, of the file beside it that names its database and identity, and
// of the folder beside them where journals are set aside (<identity>.dat and .set); the
// counts in the database (<identity>.cnt) are named in core/files.h.
inline constexpr const char* kWremFile = program::kWrem;
inline constexpr const char* kWremOwnerFile = program::kWremOwner;
inline constexpr char kWremAsideFolder[] = "\\Wrem";

}  // namespace core

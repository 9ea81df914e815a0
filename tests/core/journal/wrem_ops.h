#pragma once
// A workstation of the reservation tests: it reserves, releases and settles batches of
// Sklad4.dat as the reserving windows do, each op in a hold of its own under the posting
// lock, and can be told to die (SIGKILL) at its k-th write. Quantities are whole units.
//
// ops:
//   reserve:B=Q[,B=Q…]  Rezerv += Q per batch, one journal row each, in one hold
//   release:B=Q[,B=Q…]  Rezerv -= Q (not below 0), one journal row (B, -Q) each
//   leave:B=Q[,B=Q…]    a window left without saving: Rezerv -= Q, the journal settled
//   post:B=Q[,B=Q…]     a posting: Ostatok and Rezerv -= Q, a row (B, Q) appended to
//                       Doc.dat, the journal settled
//   store:B=Q[,B=Q…]    a note stored for later: its lines (B, Q) appended to Note.dat,
//                       the journal settled (the note keeps its reservations)
//   resume              the stored note taken back into the window: a journal row per
//                       line, Note.dat removed
//   legacy:B=Q[,B=Q…]   Rezerv += Q journalled as before journals had an identity: rows
//                       appended at once, WremBaza.set naming the database alone
//   take:B=Q[,B=Q…]     Q of batch B reserved through core::reserveBatch, a hold per batch
//                       (batch B holds goods 99 + B in warehouse 0)
//   alter:B=Q>R         the document's Q of batch B changed to R (core::changeReserve)
//   give:B=Q[,B=Q…]     Q of batch B released through core::releaseBatch
//   recover             the start-up recovery
//   end                 the program's end: what the journal still holds given back
//   random:<ms>:<seed>  random reservations, releases, leaves and postings for <ms>
//                       milliseconds (without end when <ms> is 0)
#include <sys/types.h>

#include <string>
#include <vector>

namespace journal_test {

// Runs the ops in this process on the database folder `db` with the program folder
// `prog`; killAt > 0 stops the process at that write. Message boxes are answered
// (Retry, Yes, Ok) and written to standard error. 0 every op done, 3 a hold was not
// saved, 5 anything else.
int runWorkstation(const std::string& db, const std::string& prog, long killAt, const std::vector<std::string>& ops);

// The same in a child process (fork), which exits with that status.
pid_t startWorkstation(const std::string& db, const std::string& prog, long killAt, const std::vector<std::string>& ops);

}  // namespace journal_test

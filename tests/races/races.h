#pragma once
// The table of races: every reader of the table of damages (tests/damage/readers.cpp, and
// the drives of extra*.cpp) driven over the day as another workstation would find it had
// it held the lock, written and given it back between two holds of this one.
//
// What races is found, not listed: each reader's sound run is driven once with the file
// layer telling every record read and written (fs::setReadObserver, fs::setWriteObserver;
// a whole-file read of bytes, fs::readFile, reads every record of its file; a record file
// created, a folder made and every file a copy writes are writes too) and the
// posting lock telling every take (core::setTakeHook). A write of the database folder
// made with the lock not held is a fault of the reader by itself, unless its file is one
// a window may write last-writer-wins (lastWriterWins, the one list, each with its
// reason). A record written in hold k that was read before take k (in an earlier hold, or
// with no hold at all) is a race point: the window wrote in hold k what it read when
// another workstation could still change it. So is a file replaced or removed whole in
// hold k that was read before it (a stored note's header and lines). Every such record
// holding data is a point of its own: each the window writes in place (changed or written
// back as it is) and each a whole-file write carries (the other orders of the file an
// order is stored in); where none holds data, the first (an empty slot the window fills:
// all zero, or free as its file's program leaves one, a goods link freed keeping its
// number). What the workstation reads as it starts into its globals (the requisites, the
// current rate, the warehouses: startWorkstation) is read before take 1, as the start
// reads it, with the observers on: a window that writes back in a later hold a record the
// start read races as any other.
//
// Each point is run with each act of the other workstation, put in by the take hook at the
// start of take k, written raw to the database folder as another program would:
//   (a) each figure of the record in turn changed (a money field +1.00; a whole number of a
//       file of settings), kept sound by the record's declarations: a figure the window
//       writes from what it showed is raced wherever it is;
//   (b) each field no total holds in turn changed (a text, a date, a flag of settings, an
//       invoice number, a storage place; a stored receipt line's shelf-life date), and
//       every other field the window writes whatever its kind (a user's rights as flags,
//       a name or a password kept as bytes, a code);
//   (c) the record deleted as its file's program deletes one (cases.cpp, Deletion): a
//       free slot, a mark of deletion, the record cut out of its file, a stored note's
//       files removed; none for a file of which no record is ever deleted;
//   (d) another record put under its number (another sound record of its file, or of a
//       file of its type), where a number is taken again.
// What each case must show is told in cases.cpp (judgeCase): a refusal passes only in the
// one wording (core::changedMeanwhileText), or in the system's own words of a race declared
// beside it (systemsOwnRefusals), with every file left as the other workstation left it, and
// never over a figure postings move that the window does not write; a figure the user sets
// in the window (usersOwnFigures) is the window's own; a write keeps the other's act, and
// writes no figure as the window read it before the other changed it, nor one reckoned from
// it (a sum from a price).
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/damage/table.h"

namespace races_test {

using damage_test::DataFile;
using damage_test::Reader;

// A file's bytes by its name in the database folder's snapshot ("baza/Sklad4.dat").
using Files = std::map<std::string, std::string>;

// A record a window wrote in hold `hold` that it read before.
struct Point {
  int hold = 0;                 // the take, from 1
  std::string file;             // "Sklad4.dat", "012024/Rasx5.Sod", "PrixTmp2.S1"
  const DataFile* type = nullptr;
  std::size_t record = 0;       // from 1
  bool whole = false;           // the file was replaced or removed whole in the hold
  bool holdsData = true;        // the record held data before the hold (not an empty or free slot)
  // The sound run's write changed the record: its bytes before the hold are nowhere in its
  // file after the run. A record a whole-file write carries as it is (the other orders of
  // the file an order is stored in) is not the window's to change: it only must carry what
  // the other workstation left there.
  bool actedOn = true;
};

// What a reader's sound run did, found once.
struct Sound {
  std::vector<Point> points;
  // Files written in a later hold than they were read, of no record type the table knows:
  // no case is run for them, and the reader's case fails so that the map stays whole.
  std::vector<std::string> unknown;
  // Writes of the database folder made with the posting lock not held, of a file not
  // declared last-writer-wins: each a fault of the reader's case by itself.
  std::vector<std::string> unheld;
  int takes = 0;
  std::map<int, Files> beforeTake;  // the database folder at the start of each take
  Files after;                       // and after the run
  std::vector<std::string> messages;  // every box the run showed (withoutFolder)
  std::string escaped;                // an error no window caught
};

Sound findRaces(const Reader& r);

// A file of the database folder `root` by its name there; empty for any other (the program
// folder is the workstation's own: no other workstation writes there).
std::string nameInFolder(const std::string& root, const std::string& path);
// Whether a file of the database folder holds data another workstation keeps: not the lock
// file, the posting's journal nor the workstations' counts of their reservations (as
// Day::data leaves them out).
bool dataFile(const std::string& name);

// The files of the database folder a window may write last-writer-wins, with the lock not
// held and with no check of what it read, each with its reason: the one list. A name ending
// in '.' names every file of its stem.
struct LastWriterWins {
  const char* file;
  const char* reason;
};
const std::vector<LastWriterWins>& lastWriterWins();
bool isLastWriterWins(const std::string& file);

// Figures the user sets in a window, written as the window's own and not from what it
// showed of the record the table races, each with its reason: the one list. For the
// reader `reader` and a record of `file` (a name ending in '.' names every file of its
// stem), field `field` of the raced record may hold the window's own figure where another
// workstation changed it meanwhile (as the sound run writes it), no record need hold the
// other's value of it, and the files `alsoWritten` (by their own names, any month's
// folder) may be written where the sound run leaves them: what the posting books when
// the record holds a figure other than the window's own, as it does on one workstation.
struct UsersOwnFigure {
  const char* reader;
  const char* file;
  const char* field;
  std::vector<const char*> alsoWritten;
  const char* reason;
};
const std::vector<UsersOwnFigure>& usersOwnFigures();

// Figures postings move (rec::ownHold) that a window writes as it showed them, or as the
// user typed them over those, each with its reason: the one list. Where the user left such a
// figure as shown, the sound run writes it back as it read it, so no byte tells that the
// window writes it; a refusal where another workstation moved it meanwhile is the window
// holding what it writes, not a refusal for nothing. For the reader `reader` and a record of
// `file` (a name ending in '.' names every file of its stem), field `field`.
struct WrittenAsShown {
  const char* reader;
  const char* file;
  const char* field;
  const char* reason;
};
const std::vector<WrittenAsShown>& writtenAsShown();

// The system's own words of a race, quoted by its design, that refuse their case as the
// one wording does (core::changedMeanwhileText): each passes only as this exact text and
// only with nothing written. The one list, each with its reason.
struct SystemsOwnRefusal {
  const char* text;
  const char* reason;
};
const std::vector<SystemsOwnRefusal>& systemsOwnRefusals();

// The workstation started over the day as the program starts: the requisites, the current
// rate and the warehouses read from the database folder into its globals (the day's
// requisites stored there first, where the day has none). Every run of the table, sound or
// raced, starts so once the reader's day is prepared.
void startWorkstation(damage_test::Day& day);

// A text shown with the day's temporary folder left out of it (each run has its own).
std::string withoutFolder(const damage_test::Day& day, std::string text);

enum class Act { Figure, Text, Deleted, Replaced };
const char* nameOf(Act a);
inline constexpr Act kActs[] = {Act::Figure, Act::Text, Act::Deleted, Act::Replaced};

// One case judged: what the other workstation did (empty with no fault when the act does
// not apply to the record: an empty slot has no figure to change) and each fault found.
struct Verdict {
  std::string act;
  bool applies = true;
  std::vector<std::string> faults;
};

// The fields raced one at a time in cases (a) and (b) of a point: every figure of the
// record that can move by one and stay sound, every text and date; one empty name for (c)
// and (d), and where no field applies (the case is told as not applying).
std::vector<std::string> racedFields(const Sound& sound, const Point& p, Act a);

// `field` names the field changed in (a) and (b) (racedFields).
Verdict judgeCase(const Reader& r, const Sound& sound, const Point& p, Act a, const std::string& field = {});

// A point by its name in the table's messages: "hold 2, Sklad4.dat record 1".
std::string nameOf(const Point& p);

// The drives the table of damages lacks: windows that write in a later hold what they
// read in an earlier one and that no reader of its reaches (extra.cpp).
const std::vector<Reader>& extraReaders();
// The accounts window's deletion and restoration of a counterpart (extra_parties.cpp),
// drives made for a write in a later hold: each must find a race point.
const std::vector<Reader>& partyReaders();
// The users window, the typical waybills and the dictionaries kept by hand
// (extra_users.cpp), drives made for a write in a later hold as those above.
const std::vector<Reader>& userListReaders();
// The supplier's preliminary order stored again from the forming screen with a loaded line
// changed, and the revaluation with the price it revalues from raced (extra_orders.cpp):
// writes of a figure the window stores from what it showed; each must find a race point.
const std::vector<Reader>& orderPriceReaders();
// The certificate window's goods linked through its chooser and removed
// (extra_certificates.cpp), drives made for a write in a later hold as those above.
const std::vector<Reader>& certificateLinkReaders();
// The batch card's storage place written as its goods item's main one, and a note's VAT
// invoice number given in the note journal (extra_places.cpp), drives made for a write in
// a later hold as those above.
const std::vector<Reader>& placeAndNumberReaders();
// Every reader the table drives: those of the table of damages and the drives above.
std::vector<const Reader*> tableReaders();

}  // namespace races_test

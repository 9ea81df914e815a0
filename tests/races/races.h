#pragma once
// The table of races: every reader of the table of damages (tests/damage/readers.cpp, and
// the few drives of extra.cpp) driven over the day as another workstation would find it
// had it held the lock, written and given it back between two holds of this one.
//
// What races is found, not listed: each reader's sound run is driven once with the file
// layer telling every record read and written (fs::setReadObserver, fs::setWriteObserver)
// and the posting lock telling every take (core::setTakeHook). A record written in hold k
// that was read before take k (in an earlier hold, or with no hold at all) is a race
// point: the window wrote in hold k what it read when another workstation could still
// change it. So is a file replaced or removed whole in hold k that was read before it (a
// stored note's header and lines). Each such record the sound run changes is a point of
// its own; of a file it writes in a hold without changing any (it writes a record back as
// it is, or carries the others of a file rewritten whole), the first holding data, else
// the first (an empty slot the window fills: all zero, or free as its file's program
// leaves one, a goods link freed keeping its number). What the workstation reads as it starts into its globals (the
// requisites, the current rate, the warehouses: startWorkstation) is read before take 1,
// as the start reads it, with the observers on: a window that writes back in a later
// hold a record the start read races as any other.
//
// Each point is run four times, the other workstation's act put in by the take hook at
// the start of take k, written raw to the database folder as another program would:
//   (a) a figure of the record changed (a money field +1.00, one the sound run does not
//       write where there is one), kept sound by the record's declarations;
//   (b) a field no total holds changed (a text, a date; a stored receipt line's
//       shelf-life date);
//   (c) the record deleted as its file's program deletes one (cases.cpp, Deletion): a
//       free slot, a mark of deletion, the record cut out of its file, a stored note's
//       files removed; none for a file of which no record is ever deleted;
//   (d) another record put under its number (another sound record of its file, or of a
//       file of its type), where a number is taken again.
// What each case must show is told in judge.cpp (judgeCase).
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
  int takes = 0;
  std::map<int, Files> beforeTake;  // the database folder at the start of each take
  Files after;                       // and after the run
  std::vector<std::string> messages;  // every box the run showed (withoutFolder)
  std::string escaped;                // an error no window caught
};

Sound findRaces(const Reader& r);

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

Verdict judgeCase(const Reader& r, const Sound& sound, const Point& p, Act a);

// A point by its name in the table's messages: "hold 2, Sklad4.dat record 1".
std::string nameOf(const Point& p);

// The figure case (a) changes in a drive's raced record where the table's own choice would
// pass it over: a figure the window writes and holds itself to as it showed it (the discount
// tables' smallest markup, kept with the requisites), which the table otherwise leaves for
// one the window does not write (extra.cpp). A drive named here must reach that figure.
struct FigureFirst {
  const char* reader;  // Reader::id
  const char* file;    // as Point::file
  const char* field;
};
const std::vector<FigureFirst>& figuresFirst();
// The field of figuresFirst for the reader's point; empty: the table's choice.
std::string figureChangedFirst(const Reader& r, const Point& p);

// The drives the table of damages lacks: windows that write in a later hold what they
// read in an earlier one and that no reader of its reaches (extra.cpp).
const std::vector<Reader>& extraReaders();
// The accounts window's deletion and restoration of a counterpart (extra_parties.cpp),
// drives made for a write in a later hold: each must find a race point.
const std::vector<Reader>& partyReaders();
// The supplier's preliminary order stored again from the forming screen with a loaded line
// changed, and the revaluation with the price it revalues from raced (extra_orders.cpp):
// writes of a figure the window stores from what it showed; each must find a race point.
const std::vector<Reader>& orderPriceReaders();
// The certificate window's goods linked through its chooser and removed
// (extra_certificates.cpp), drives made for a write in a later hold as those above.
const std::vector<Reader>& certificateLinkReaders();

}  // namespace races_test

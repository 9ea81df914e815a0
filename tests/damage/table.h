#pragma once
// The table of damaged records: every reader of the program's data files (a list, a
// book, a view, a printout, a posting) over one sound database of a busy firm's day,
// with one record of a file it reads damaged in one money figure at a time.
//
// What a reader reads is found, not listed: its sound run is driven once with the file
// layer telling every record read (fs::setReadObserver), and every data file it read is
// damaged, its record type found by the file's name (files.h; a file of no known type
// fails the reader's sound case, so the map stays whole). Of each file the reader read,
// one record is damaged: the first it read of those holding data in the sound day (not
// all zero, not a record that only numbers the others), the records it read one by one
// before those of a whole-file read (a posting reads by number what it takes; a list
// reads the file whole). A reader may name the record instead where it takes another
// than the rule's (Reader::picks). A posting's record is damaged also just before its
// "Ok" where its window read it and the posting reads its file again under the lock.
// A damaged run that shows and writes what the sound run does (the damaged record left
// untouched) did not reckon with the figure, as a list reading a goods card for its name.
//
// The damaged figures come from the record types' field tables: every number field of
// kind "cy" is set to the top of the money range, to its bottom and, where its field
// declares it may only be zero or more, to -5.00; every floating-point field declared
// zero or more to -5, to no number (NaN), to infinity and to 1e30. A field declared later
// joins the table by itself, and so does a file a reader starts to read. The readers are
// listed in one array (readers.cpp).
//
// A damaged record is named as the reader's words name records (its number or its name),
// not only by its file, and left out, not only named: what the reader shows is held to
// what it shows with the record's figures all zero, the record left untouched otherwise
// (its "left-out run", judge.h), and to the sound run; every total it shows to the
// left-out run's.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/damaged.h"
#include "core/records/layout.h"
#include "platform/ui/headless/harness.h"
#include "platform/ui/msgbox.h"
#include "tests/damage/day.h"

namespace damage_test {

// A record type of the data files: its fields, record size and the one check of a
// record's figures (core::damageOf).
struct DataFile {
  std::string_view type;
  std::size_t recordSize;
  std::vector<rec::FieldInfo> fields;
  // How the record in `bytes` (recordSize of them) is damaged, by its declarations.
  std::function<std::optional<core::Damage>(const std::uint8_t* bytes)> damageOf;
  // Whether the record in `bytes` is damaged in no figure that was sound in `read`, the
  // record as it was read (rec::damagedOnlyAsRead): one put right a figure at a time.
  std::function<bool(const std::uint8_t* bytes, const std::uint8_t* read)> damagedOnlyAsRead;
  // Money fields no reader of the table reckons with (a spare the program never fills).
  std::vector<std::string_view> unread;
  // Records at the file's start that only number the others (the client orders' record 1).
  std::size_t header = 0;
};

// A figure of a record the table damages: every money field, and every floating-point
// field declared zero or more (a price in conventional units, a quantity of a
// composition, a rate); the other floating-point fields are dates and figures of either sign.
inline bool damagedFigure(const rec::FieldInfo& f) {
  return f.kind == "cy" || ((f.kind == "f32" || f.kind == "f64") && f.sign == rec::Sign::NotNegative);
}

// A file a reader read and the record of it the table damages.
struct Read {
  std::string file;  // "Sklad4.dat", "012024/Rasx5.Sod", "app/Wrem.dat" (the program folder)
  const DataFile* type = nullptr;
  std::size_t record = 0;  // from 0
  // A posting's window read the record before its "Ok" (a list it offers, a line it
  // takes) and the posting reads the file again under its lock: the record is damaged
  // also between the two.
  bool window = false;
};

// The record of a file a reader takes where the table's rule would choose another.
struct Pick {
  const char* file;    // as Read::file
  std::size_t record;  // from 1, as the program numbers them
};

// An opening (the month opened at the program's start) goes on past a damaged record: it
// names it, carries what it can and writes the rest, so it is not held to writing nothing.
enum class Kind { List, Book, View, Printout, Posting, Opening };

// What the reader showed the user while it was driven.
struct Shown {
  std::vector<std::string> texts;     // every text read: boxes, printed lines, list and grid cells
  std::vector<std::string> messages;  // the boxes' texts (also among the texts)
  std::vector<std::string> cells;     // the lines of lists and the cells of grids (also among the texts)
  std::vector<std::string> figures;   // the figures that must be true: totals, printouts, amounts offered
  std::string escaped;                // an error no window caught, by its text
  bool reachedOk = false;             // a posting was driven up to its "Ok"
  std::size_t okFirst = 0, okEnd = 0;  // the boxes its "Ok" showed, among the harness's messages
};

class Driving;
using Drive = std::function<void(Driving&)>;

struct Reader {
  const char* id;    // in the names of the table's cases: "CashReport"
  const char* name;  // as the user knows it: "Кассовый отчет"
  Kind kind;
  Drive drive;
  // Figures of this reader may be negative in a sound database (a saldo, a loss).
  bool signedFigures = false;
  std::vector<Pick> picks = {};
  // What the day holds besides for this reader (a workstation's journal of reservations,
  // a stored note), put in before its sound run and before a record is damaged.
  std::function<void(Day&)> prepare = {};
  // A posting that puts a damaged record right where it is kept (a card saved with its
  // damaged figures set anew) or deletes it taking nothing from a damaged figure: it may
  // write, and leaves the damaged record's file with every record sound but the damaged
  // one, were it left as it was.
  bool putsRight = false;
  // The files whose damaged record it puts right (as Read::file); none listed: any file it
  // reads. A damaged record of another file it is held to as any posting is.
  std::vector<std::string> putsRightIn = {};
};

// The readers of the table, in one place (readers.cpp).
const std::vector<Reader>& readers();

// What a reader read in its sound run, one Read per file, by the rule above; the files
// of no known record type in `unknown` (reads.cpp). Found once per build of the test
// program and kept beside it (<program>.reads) for the other shards.
struct Found {
  std::vector<Read> reads;
  std::vector<std::string> unknown;
  // What the sound run showed and left in the database folder, for telling a damaged
  // run that changed nothing (see Sound).
  std::uint64_t texts = 0;
  std::map<std::string, std::uint64_t> files;
  // The workstation's settings files the sound run left (Day::settings), by hashes.
  std::map<std::string, std::uint64_t> settings;
  // The figures of every text the sound run showed (Numbers), and of its list lines and
  // grid cells alone.
  std::map<std::string, int> numbers, cells;
  // The figures of the figures that must be true alone (Shown::figures), and the shape of
  // those texts (figureShape).
  std::map<std::string, int> totals;
  std::uint64_t figureShape = 0;
};
Found readsOf(const Reader& r);

// The figures of a run's texts, each by its value ("230", "-5", "1.5": no blanks, no
// trailing zeros of its fraction) with how many times it was shown: those with a
// fraction (money, quantities), not dates, nor digits glued to a word (a file's name),
// with the day's temporary folder left out of the texts.
using Numbers = std::map<std::string, int>;
Numbers numbersOf(const Day& day, const Shown& shown);
// The figures of a run's list lines and grid cells alone.
Numbers cellNumbersOf(const Day& day, const Shown& shown);
// A figure's text by its value, as Numbers keeps it; empty for a text of no figure.
std::string valueOf(std::string_view number);

// The test program's own path and its stamp (its size and time), for what the shards
// keep beside it.
std::string programPath();
std::string programStamp();

// The run's texts and the database folder's files after it, by hashes: the texts with
// the day's temporary folder left out of them (each run has its own).
std::uint64_t textsHash(const Day& day, const Shown& shown);
// The figures that must be true by their words alone, each figure in them one mark, by a
// hash: two runs that showed the same texts with other figures in them went one way.
std::uint64_t figureShape(const Day& day, const Shown& shown);
std::map<std::string, std::uint64_t> filesHash(const Day& day);
std::map<std::string, std::uint64_t> filesHash(const std::map<std::string, std::string>& data);  // Day::data's
std::uint64_t fnv(std::string_view s, std::uint64_t h = 1469598103934665603ULL);

// Drives the reader over the day as the table does: every box answered as the user goes
// on (Yes, Ok), every preview read and left, what was shown kept in the driving's shown.
void run(const Reader& r, Driving& d);

// Where a drive is, for the reads the table records: before its posting's "Ok", inside
// it, after it.
enum class Phase { Window, Ok, After };
void setPhase(Phase p);

// When a posting's record is damaged: before the window is opened, or after its lines
// were taken, just before its "Ok" (the posting must read it again under the lock).
enum class When { AtStart, BeforeOk };

// One driving of one reader over the day.
class Driving {
 public:
  Driving(Day& day, Shown& shown) : day(day), shown(shown) {}
  Day& day;
  Shown& shown;
  ui::test::Harness& h() { return day.harness; }
  ui::test::User& u() { return day.harness.user(); }

  // Runs `press`, the posting's "Ok", with the damage of a BeforeOk case put in first and
  // the files taken before and after it.
  void ok(const std::function<void()>& press);
  // Answers the next message boxes holding `part` with `answer` (the others: Yes or Ok).
  void answer(std::string part, ui::MsgResult answer) { answers_.push_back({std::move(part), answer}); }
  // The next input dialog gets `reply` typed over its text; its text as offered is a
  // figure shown.
  void wwod(std::string reply);
  // The next input dialog is cancelled: the user gives up where a dialog asks again.
  void cancelWwod();

  // Lines and cells read into the texts; those that are figures into the figures too.
  void read(const std::string& text) {
    looking();
    shown.texts.push_back(text);
  }
  void figure(const std::string& text) {
    looking();
    shown.texts.push_back(text);
    shown.figures.push_back(text);
  }
  // A line of a list or a cell of a grid, read into the texts and the cells.
  void cell(const std::string& text) {
    looking();
    shown.texts.push_back(text);
    shown.cells.push_back(text);
  }
  // Runs whenever the drive reads what its windows show, while they are shown: a check of
  // the windows themselves (their labels) looks at them then. None in the table's runs.
  std::function<void()> onLook;
  void readGrid(const ui::Grid& g);
  // Every cell of row `r` as a figure.
  void figureRow(const ui::Grid& g, int r);

  // Set by the table.
  std::function<void()> beforeOk, afterOk;
  ui::MsgResult answerFor(const ui::MsgBoxRequest& r) const;

 private:
  struct Answer {
    std::string part;
    ui::MsgResult answer;
  };
  void looking() {
    if (onLook) onLook();
  }
  std::vector<Answer> answers_;
};

}  // namespace damage_test

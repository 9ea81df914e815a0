#pragma once
// The table of damaged records: every reader of the program's data files (a list, a
// book, a view, a printout, a posting) over one sound database of a busy firm's day,
// with one record of a file it reads damaged in one money figure at a time.
//
// The damaged figures come from the record types' field tables: every number field of
// kind "cy" is set to the top of the money range, to its bottom and, where its field
// declares it may only be zero or more, to -5.00. A field declared later joins the table
// by itself. The readers are listed in one array (readers.cpp): a reader added there
// joins every damage of every file it names.
#include <cstdint>
#include <functional>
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

// A data file a reader reads: its name in the database folder and its record type's
// fields, record size and the one check of a record's figures (core::damageOf).
struct DataFile {
  const char* name;  // "Sklad4.dat", "012024/Rasx5.Sod"
  std::string_view type;
  std::size_t recordSize;
  std::vector<rec::FieldInfo> fields;
  // How the record in `bytes` (recordSize of them) is damaged, by its declarations.
  std::function<std::optional<core::Damage>(const std::uint8_t* bytes)> damageOf;
  // Money fields no reader of the table reckons with (a spare the program never fills).
  std::vector<std::string_view> unread;
};

// A file a reader reads and the record of it the reader takes: the one the table damages.
struct Read {
  const DataFile* file;
  std::size_t record;  // from 0
  const char* what;    // the record as the user knows it ("партия 1", "заказ № 5")
  // A posting's window reads the record before its "Ok" (a list it offers, a line it
  // takes); false for one the posting alone reads, under its lock (a turnover row).
  bool window = true;
};

enum class Kind { List, Book, View, Printout, Posting };

// What the reader showed the user while it was driven.
struct Shown {
  std::vector<std::string> texts;     // every text read: boxes, printed lines, list and grid cells
  std::vector<std::string> messages;  // the boxes' texts (also among the texts)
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
  std::vector<Read> reads;
  Drive drive;
  // Figures of this reader may be negative in a sound database (a saldo, a loss).
  bool signedFigures = false;
};

// The readers of the table, in one place (readers.cpp).
const std::vector<Reader>& readers();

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
  void read(const std::string& text) { shown.texts.push_back(text); }
  void figure(const std::string& text) {
    shown.texts.push_back(text);
    shown.figures.push_back(text);
  }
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
  std::vector<Answer> answers_;
};

}  // namespace damage_test

#pragma once
// The tables of the note journal frmDoc5 and the work done on them without a window:
// loading a period of receipt or dispatch notes with the reference books of its year,
// the note list line by line with its totals, the note filter, and the view of one
// note (its grid rows, totals, discount and price tags).
//
// Everything is read once, in bulk, when the journal opens; afterwards the window works
// in memory. Readers create nothing: a missing month folder or file reads as empty; a
// file that is there but cannot be read is named (LoadOutcome::unreadable).
// The only writes are record 1 "шт" of an empty EdIzm.dat (at loading) and the four
// options in Mem.dat (the window, at closing).
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/damaged.h"
#include "core/globals.h"
#include "core/records/certs20.h"
#include "core/records/codec.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/pricetags17.h"
#include "printing/waybill/damaged_note.h"

namespace core {
struct ParamProsm;
}

namespace documents {

using rec::Cy;

inline constexpr std::int32_t kMaxNakl = 15000;   // notes a period may hold
inline constexpr std::int32_t kMaxStr = 200000;   // lines a period may hold
inline constexpr std::int32_t kKeyMonth = 100000; // note key = number + month × 100000
inline constexpr std::int16_t kKodVnutr = 30000;  // counterpart codes from here on have no card

// One note of MasNakl. Sum: 0 at supplier prices, 1 at purchase prices, 2 the document
// sum, 3 at warehouse prices.
struct NaklSpis {
  std::int32_t Nom = 0;  // note key
  std::int16_t Vid = 0;
  rec::VbDate Data = 0;
  std::int16_t Kontr = 0;
  std::string NomDokTxt;
  std::int16_t Neprow = 0;  // -1 marked "Непроводная"
  std::int16_t NomFaktur = 0;
  std::array<Cy, 4> Sum{};
  std::int16_t Skl = 0;
  float Kurs = 0;
  // How its header record is damaged (core::damageOf, taken as it was read); none for a
  // sound one. A damaged note is left out of every total and printed nowhere.
  std::optional<core::Damage> damage{};
};

// One line of MasStr (also the chosen note's copy and the goods-search result).
struct NaklStr {
  std::int32_t NomDok = 0;  // the key of its note
  std::int16_t Part = 0;
  std::int16_t Post = 0;
  std::int32_t Tow = 0;
  std::array<Cy, 4> Zen{};  // 0 supplier, 1 purchase, 2 document, 3 warehouse price
  Cy Kol;
  Cy KolWozw;
  std::int16_t Stel = 0, Pol = 0, Mest = 0;
  rec::VbDate Data = 0;   // of its note
  std::string NomDokTxt;  // of its note, 8 characters
  std::int16_t Vid = 0;   // of its note
  std::int16_t Kontr = 0; // of its note
  std::int16_t Stran = 0;
  std::string TamDekl;
  // Set by a note filter with goods on the lines of the notes it removed: the goods
  // search takes such a line as one without goods (code 0), while the note view and
  // the printed forms keep showing its real goods.
  bool Iskl = false;
  // How its line record is damaged (core::damageOf, taken as it was read); none for a
  // sound one. A damaged line is shown without the sums reckoned from it, left out of
  // every total and printed nowhere.
  std::optional<core::Damage> damage{};
};

// The journal's period and filters as the hub hands them over.
struct Period {
  std::int16_t VidJurn = 0;  // 0 receipt notes, 1 dispatch notes
  int god = 0;
  int mes1 = 0, den1 = 0;
  int mes2 = 0, den2 = 0;
  std::int16_t FiltrSkl = 0;  // 0 every warehouse
  std::int16_t FiltrVid = 0;  // 0 every kind; 1 also passes kinds 4 and above

  static Period from(const core::ParamProsm& p);
  // The caption of the journal: family, period, kind and warehouse.
  std::string caption() const;
  // True when the note passes the date, warehouse and kind filters.
  bool passes(rec::VbDate data, std::int16_t skl, std::int16_t vid) const;
  // The month files a note or line of key `key` was read from: its header file
  // (Prix3.Sha or Rasx3.Sha) and its line file (Prix5.Sod or Rasx5.Sod) of the month
  // folder the key names.
  std::string headFile(std::int32_t key) const;
  std::string lineFile(std::int32_t key) const;
};

// The tables filled at opening (element 0 of each is empty unless said otherwise; a
// reference table's element n is record n of its file).
struct JournalTables {
  std::vector<NaklSpis> MasNakl{1};
  std::int32_t KolNakl = 0;
  std::vector<NaklStr> MasStr{1};
  std::int32_t KolStr = 0;
  std::vector<rec::Kontragent> MasPost{1}, MasKli{1};  // element 0: "Производство"
  std::int32_t KolPost = 0, KolKli = 0;
  std::vector<rec::TowGrup> MasGrup{1};
  std::int32_t KolGrup = 0;
  std::vector<rec::TowKat> MasKat{1};
  std::int32_t KolKat = 0;
  std::vector<rec::Towar> MasTow{1};
  std::int32_t KolTow = 0;
  std::vector<rec::SprNaz> MasEdIzm{1}, MasStran{1};
  std::vector<rec::SprNaz> MasZawod{1}, MasOrgan{1}, MasPostSer{1};
  std::int32_t KolZawod = 0, KolOrgan = 0, KolPostSer = 0;
  std::vector<rec::TowSert> MasTowSert{1};
  std::int32_t KolSert = 0;
  rec::KonfigZen KonfZen;

  // Built at loading: note key → indexes of its lines in MasStr (in MasStr order),
  // and goods code → certificate of its first link.
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> StrNakl;
  std::unordered_map<std::int32_t, std::int32_t> SertTow;

  // Bounds-checked lookups: nullptr for a code without a record.
  const rec::Kontragent* post(std::int32_t kod) const;
  const rec::Kontragent* kli(std::int32_t kod) const;
  const rec::Towar* tow(std::int32_t kod) const;
  const rec::TowKat* kat(std::int32_t kod) const;
  const rec::SprNaz* edIzm(std::int32_t kod) const;
  const rec::SprNaz* stran(std::int32_t kod) const;
  // The certificate linked first to the goods item; 0 when none.
  std::int32_t FindSert(std::int32_t tow) const;
  // The lines of the note with this key, in MasStr order.
  const std::vector<std::int32_t>& linesOf(std::int32_t key) const;
};

// What a loading met.
struct LoadOutcome {
  bool full = false;    // a table reached its limit: the rest was not read
  int failures = 0;     // steps other than reads that failed (each one a beep)
  // The first file that is there but could not be read, as the message names it
  // ("Не удается прочитать файл …: …"); empty when every file was read or missing.
  // The tables are then incomplete: the journal is not shown.
  std::string unreadable;
  void noteUnreadable(const std::string& message) {
    if (unreadable.empty()) unreadable = message;
  }
};

// Reads the reference books of year `god` (yearly files, units, countries, certificate
// dictionaries and links, price-tag settings) into `t`.
void loadReference(JournalTables& t, int god, LoadOutcome& out);
// Reads the notes and lines of the period into `t` (MasNakl, MasStr and the indexes).
// A user who is not the administrator (`userKlass` ≠ 1) gets neither the notes marked
// "Непроводная" nor their lines.
void loadPeriod(JournalTables& t, const Period& p, std::int16_t userKlass, LoadOutcome& out);

// ---- The note list ----

// Amounts in the shown unit: the stored amount (national, tekWal 1) or divided by the
// note's own rate (conventional units); nullopt when the rate is 0 or less.
std::optional<double> inUnit(Cy amount, float tekWal, float kurs);

// The 78-character list line of note i; `nazOper` gets its operation text.
std::string listLine(const JournalTables& t, std::int32_t i, std::int16_t vidJurn, float tekWal,
                     std::string* nazOper = nullptr);

// The sums of the listed notes in the shown unit (each note's quotient taken to money
// before it is added); elements as NaklSpis::Sum. A note whose header is damaged
// (NaklSpis::damage), or whose sums cannot be taken to money in the unit, is left out
// (core::sumLeavingOut) and the totals are incomplete; a total the sound notes would take
// out of the money range is marked beyond.
struct Totals {
  std::array<Cy, 4> sum{};
  Cy markup;                          // sum[2] - sum[1], its notes' differences summed
  // Of sum[0..3] and markup: a total the sound notes would take out of the money range,
  // not shown (core::kTotalBeyondRange in its place).
  std::array<bool, 5> beyond{};
  std::vector<std::int32_t> damaged;  // indices into MasNakl, ascending
  bool complete() const { return damaged.empty(); }
  bool isDamaged(std::int32_t i) const;
};
// The totals of the notes `listed` (indices into notes) in unit tekWal.
Totals totalsOf(const std::vector<NaklSpis>& notes, const std::vector<std::int32_t>& listed, float tekWal);
// The name a damaged note is told by: "накладная № 12 от 03.01.2005".
std::string noteName(const NaklSpis& n);
// What follows a damaged note's line in the list.
inline constexpr char kDamagedMark[] = "  повреждена";
// The three labels: at purchase prices, markup, at sale prices.
std::array<std::string, 3> totalsText(const Totals& tot);

// Case-insensitive substring test of the note filter (the reply as typed).
bool lineMatches(const std::string& line, const std::string& reply);

// ---- The note view ----

inline constexpr int kGridCols = 18;
using GridRow = std::array<std::string, kGridCols>;

struct NoteView {
  std::vector<GridRow> rows;  // line rows 1..n (rows[0] is row 1)
  GridRow total;              // the totals row
  std::vector<NaklStr> MasStrNakl{1};
  std::vector<core::ZennikDan> SpisZen{1};
  Cy T1, T2, T3;
  // The lines (numbers 1..n, ascending) left out of the totals: the line is damaged
  // (NaklStr::damage), or an amount of it cannot be reckoned in the unit, or would take
  // a total out of the money range. A damaged line gets no price tag.
  std::vector<std::int32_t> damaged;
};

// The name a damaged line of a note is told by: "строка 2 накладной № 12 от 03.01.2005".
std::string lineName(const NaklSpis& n, std::int32_t line);
// The same name of line `idx` of MasStr, numbered within its note.
std::string lineNameAt(const JournalTables& t, std::int32_t idx);

// The damaged records a journal met in one opening, by the month file each was read from.
using DamagedByFile = std::map<std::string, core::DamagedRecords>;
// Forgets the records of the last reading in every file (what was told stays told).
void clearReading(DamagedByFile& byFile);
// The one warning naming the records noted in `byFile` that were not told before
// (DamagedRecords::news), each file's records with `effect` after them; none when
// every record was told.
std::optional<core::Notice> newsOf(DamagedByFile& byFile, const core::DamagedRecords::Effect& effect);

// What a printout of a note says when it refuses a damaged note.
using printing::kNotPrinted;
// The text naming the damaged records of note `n` (its header, and each of its lines
// `lines`, elements 1.., that is damaged), each with its month file, and `effect`
// after them; none when the note and its lines are sound. A printout of the note
// refuses it with this text and prints nothing.
std::optional<std::string> damagedNoteText(const Period& p, const NaklSpis& n, const std::vector<NaklStr>& lines,
                                           std::string_view effect);

// The discount (negative) or surcharge of a dispatch note that is no return or
// write-off: document sum minus warehouse sum; 0 otherwise.
Cy sumSkid(const NaklSpis& n, std::int16_t vidJurn);

// The view of note `tekNakl` (an index into MasNakl) in unit `tekWal`; `skid` is the
// note's SumSkid. A note index outside the table gives an empty view with a totals row.
NoteView buildView(const JournalTables& t, std::int32_t tekNakl, std::int16_t vidJurn, float tekWal, Cy skid,
                   const core::Globals& g);

// The grid's header row and column widths by family.
struct GridColumn {
  const char* header;
  int width;
  bool right;
};
std::array<GridColumn, kGridCols> gridColumns(std::int16_t vidJurn);

}  // namespace documents

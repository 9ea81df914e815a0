#pragma once
// The tables of the act journal frmDocAkt and the work done on them without a window:
// loading the revaluation acts or the warehouse-transfer acts of a period with the
// reference books of its year, the act list with its total, the view of one act (grid
// rows and price tags), the act-line search and the two printed acts.
//
// Everything is read once, in bulk, when the journal opens; the act journal writes
// nothing and creates no file: a missing month folder, header file or reference file
// reads as empty, a missing line file beside a header file means no lines.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/damaged.h"
#include "core/globals.h"
#include "core/records/codec.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "documents/journal.h"

namespace core {
struct ParamProsm;
}

namespace documents {

inline constexpr std::int16_t kVidPereoc = 2;  // revaluation acts (Ocen2.Sha, Ocen3.Sod)
inline constexpr std::int16_t kVidPerem = 3;   // transfer acts (Akt2.Sha, Akt3.Sod)

// One act of MasAkt.
struct AktSpis {
  std::int32_t Nom = 0;  // act key: number + month × 100000
  rec::VbDate Data = 0;
  std::int16_t Kontr = 0;  // revaluation: client code (0 none); transfer: source warehouse
  std::string NomDok;      // the document number as text, no leading blank ("0" for 0)
  Cy Sum;
  std::string Txt;  // 10 characters as stored, blank-padded
  // How its header record is damaged (core::damageOf, taken as it was read); none for a
  // sound one. A damaged act is left out of the total and printed nowhere.
  std::optional<core::Damage> damage{};
};

// One act line with the data of its act.
struct AktStr {
  std::int32_t NomAkt = 0;  // the key of its act
  std::int16_t Part = 0;    // never set by the act journal
  std::int16_t Post = 0;
  std::int32_t Tow = 0;
  Cy ZenNowWal, ZenStar, ZenNow, Kol;
  std::int16_t Skl2 = 0;
  std::int16_t Skl = 0;
  rec::VbDate Data = 0;  // of its act
  std::string NomDok;    // of its act: leading blank for 0 and positive numbers, 8 characters
  std::int16_t Kontr = 0;
  std::int16_t Stran = 0;  // never set by the act journal
  // How its line record is damaged (core::damageOf, taken as it was read); none for a
  // sound one. A damaged line shows no sum, is left out of every total, gets no price
  // tag and keeps its act from being printed.
  std::optional<core::Damage> damage{};
};

// The period, the warehouse filter and the kind of acts as the hub hands them over.
struct ActPeriod {
  int god = 0;
  int mes1 = 0, den1 = 0;
  int mes2 = 0, den2 = 0;
  std::int16_t FiltrSkl = 0;  // 0 every warehouse
  std::int16_t VidAkt = kVidPereoc;

  static ActPeriod from(const core::ParamProsm& p);
  std::string caption() const;
  bool anyMonth() const { return mes1 >= 1 && mes2 >= mes1; }
  // The month files an act or line of key `key` was read from: its header file
  // (Ocen2.Sha or Akt2.Sha) and its line file (Ocen3.Sod or Akt3.Sod).
  std::string headFile(std::int32_t key) const;
  std::string lineFile(std::int32_t key) const;
};

// The tables filled at opening; element 0 of each is empty unless said otherwise, and
// element n of a reference table is record n of its file.
struct ActTables {
  std::vector<AktSpis> MasAkt{1};
  std::int32_t KolAkt = 0;
  std::vector<AktStr> MasStr{1};
  std::int32_t KolStr = 0;
  std::vector<rec::Kontragent> MasPost{1}, MasKli{1};  // element 0: "Производство"
  std::int32_t KolPost = 0, KolKli = 0;
  std::vector<rec::TowKat> MasKat{1};
  std::vector<rec::Towar> MasTow{1};
  std::vector<rec::SprNaz> MasStran{1};
  // Act key → indexes of its lines in MasStr (in MasStr order).
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> StrAkt;

  // Bounds-checked lookups: nullptr for a code without a record.
  const rec::Kontragent* post(std::int32_t kod) const;
  const rec::Kontragent* kli(std::int32_t kod) const;
  const rec::Towar* tow(std::int32_t kod) const;
  const rec::TowKat* kat(std::int32_t kod) const;
  const std::vector<std::int32_t>& linesOf(std::int32_t key) const;
  // The goods text of a line: trimmed category name, a blank, trimmed goods name.
  std::string towText(std::int32_t tow) const;
};

// Reads the reference books of the period's year and the acts and lines of its months.
void loadActs(ActTables& t, const ActPeriod& p, LoadOutcome& out);

// ---- The act list ----

struct ActListLine {
  std::string text;
  std::int32_t index = 0;  // into MasAkt
};
struct ActList {
  std::vector<ActListLine> lines;
  std::optional<Cy> total = Cy{};  // none beyond the money range (core::kTotalBeyondRange)
  // The acts (indices into MasAkt, ascending) left out of the total: damaged.
  std::vector<std::int32_t> damaged;
};
// The acts listed under the warehouse filter, with their lines and total.
ActList buildActList(const ActTables& t, std::int16_t vidAkt, std::int16_t filtrSkl);
// The list line of act i.
std::string actListLine(const ActTables& t, std::int32_t i, std::int16_t vidAkt);

// ---- Columns ----

struct ActColumn {
  const char* header;
  int width;
  char align;  // 'L' the grid's default, 'C' centred, 'R' right
};
std::vector<ActColumn> aktColumns(std::int16_t vidAkt);    // Grid2
std::vector<ActColumn> foundColumns(std::int16_t vidAkt);  // Grid1

// ---- The act view ----

struct ActView {
  std::vector<std::vector<std::string>> rows;  // the line rows, in MasStr order
  std::vector<core::ZennikDan> SpisZen{1};     // one tag per sound line, numbered as its row
  std::vector<std::int32_t> damaged;           // the damaged lines (indices into MasStr)
};
ActView buildActView(const ActTables& t, std::int32_t tekAkt, std::int16_t vidAkt, const core::Globals& g);

// ---- The search ----

inline constexpr int kFoundCols = 11;
using FoundRow = std::array<std::string, kFoundCols>;
struct FoundLines {
  std::vector<FoundRow> rows;
  FoundRow total;
  // The lines (indices into MasStr, ascending) left out of the totals: damaged, or
  // taking a total out of the money range. Their sum cells stay empty.
  std::vector<std::int32_t> damaged;
};
// Every loaded line whose supplier (`byPost`) or goods or category name holds `reply`
// (without regard to case, names at their full stored width).
FoundLines findAktLines(const ActTables& t, std::int16_t vidAkt, bool byPost, const std::string& reply);

// ---- Damaged records ----

// The names a damaged act and a damaged act line are told by: "акт № 4 от 05.03.2005",
// "строка 2 акта № 4 от 05.03.2005" (the line numbered within its act).
std::string actName(const AktSpis& a);
std::string actLineName(const ActTables& t, std::int32_t str);

// The lines of act i (indices into MasStr) that its printout cannot take: damaged, or
// taking the act's total out of the money range.
std::vector<std::int32_t> unprintableLines(const ActTables& t, std::int32_t i, std::int16_t vidAkt);
// The text naming act i when it or one of its lines cannot be printed, with the month
// files and `effect`; none when the act can be printed.
std::optional<std::string> damagedActText(const ActTables& t, const ActPeriod& p, std::int32_t i,
                                          std::int16_t vidAkt, std::string_view effect);

// ---- The printed acts ----

// The transfer act of act i as the text preview's text.
std::string aktPeremText(const ActTables& t, std::int32_t i, const core::Globals& g);
// The revaluation act of act i as the list preview's lines.
std::vector<std::string> aktPereocLines(const ActTables& t, std::int32_t i, const core::Globals& g);

}  // namespace documents

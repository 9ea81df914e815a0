#pragma once
// The goods report of a range of days of one month: the receipts and dispatches of the
// range document by document, each amount in the column of its corresponding account,
// and the stock at sale prices (with the markup it contains) at the start and at the
// end of the range, for all warehouses or one.
//
// The report window (towotc2.h) calls ZapolnTowOtc at its opening and at every
// "Начать" and renders what it returns; the printouts render the same rows.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/records/dispatch07.h"
#include "core/records/goods03.h"
#include "reports/rows.h"

namespace reports {

// What one computation reads.
struct TowOtcInput {
  std::string pathBaza;   // the database folder
  int mes = 0, god = 0;   // the report month and year (the hub's LabMes, LabGod)
  std::int16_t d1 = 0;    // first day of the range (the value of Text1)
  std::int16_t d2 = 0;    // last day (Text2)
  std::int16_t skl = 0;   // 0 all warehouses, otherwise the warehouse
  std::string pathTowar;  // the working year's goods and category files
  std::string pathKateg;
};

// The receipts grid's and the dispatches grid's money columns 4..10, as indices of
// ReportRow::sums.
inline constexpr int kColNacen = 0;  // grid column 4: markup (42)
inline constexpr int kColItog = 6;   // grid column 10: document total

struct TowOtcResult {
  std::vector<ReportRow> prix;  // Grid1 document rows, in order
  std::vector<ReportRow> rasx;  // Grid2 document rows
  ReportRow prixTotal, rasxTotal;  // the totals rows ("    ИТОГО", columns 4..10)
  rec::Cy sal1, salNac1, sal2, salNac2;
  // Of sal1, salNac1, sal2 and salNac2: a balance the sound records would take out of the
  // money range, not shown (core::kTotalBeyondRange in its place).
  std::array<bool, 4> salBeyond{};
  // The working year's goods and categories, element k = code k (element 0 empty), for
  // the document contents.
  std::vector<rec::Towar> masTow{1};
  std::vector<rec::TowKat> masKat{1};
  // The month folder before the report month that holds no stock copy, when it was the
  // folder the opening stock had to come from (the report then starts from stock 0).
  std::optional<std::string> missingStockCopy;
};

// The records a report could not reckon with, by the file they were read from.
using DamagedByFile = std::map<std::string, core::DamagedRecords>;

// What the report window says of the documents and batches it left out.
inline constexpr core::DamagedRecords::Effect kLeftOutOfReport{"Она не вошла в отчет: отчет неполный.",
                                                              "Они не вошли в отчет: отчет неполный."};

// Computes the report. A missing file reads as empty; any other read failure throws
// fs::Unreadable naming the file. Every record read goes through the record check
// (core::damageOf): a document, a document line or a batch of the opening stock that
// cannot be reckoned with, or whose figures take a sum of the report out of the money
// range, is left out of the report (a document with a damaged line whole) and noted in
// `damaged` under its file (each entry cleared first).
TowOtcResult ZapolnTowOtc(const TowOtcInput& in, DamagedByFile& damaged);
TowOtcResult ZapolnTowOtc(const TowOtcInput& in);

// The lines of every act of an act lines file (Akt3.Sod, Ocen3.Sod), grouped by the act
// number NomAkt, each group in file order.
struct ActLines {
  std::vector<std::vector<rec::AktSod>> byAkt;  // index = act number (0..32767)
  const std::vector<rec::AktSod>* find(std::int32_t nomAkt) const;
};
ActLines groupActLines(std::vector<rec::AktSod> lines);

// The lines of one act (ZagrAktSod): element 1..n, element 0 empty; size 1 when none.
std::vector<rec::AktSod> ZagrAktSod(const std::string& path, std::int32_t nomAkt);

}  // namespace reports

#pragma once
// The busy firm's databases of the windows on screen, built by the generators their
// models' benchmarks use (bench/fixtures/firm.h), so that each window on screen stands
// beside its model over the same files: the journal of operations (bench_firm::journal,
// as bench/reports/vurn_bench.cpp), the note journal (bench_firm::notes, as
// bench/documents/documents_bench.cpp), the goods report (bench_firm::report), the
// turnover sheet (bench_firm::turnover, the rates of bench/reports/otcet_bench.cpp with
// rows that balance); the orders window's firm is bench_firm::OrdersWindowFirm, shared
// with its model.
#include <string>

#include "bench/fixtures/firm.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/param_prosm.h"
#include "platform/base/date.h"
#include "reports/otcet.h"
#include "reports/towotc2.h"
#include "tests/fixtures/db.h"

namespace bench_screen {

// The journal of operations of December 2004, as its model has it: 32 767 entries,
// 30 000 goods in 500 categories, 50 users.
struct JournalMonth {
  fixtures::Db db;
  JournalMonth() {
    db.connect(base::dateSerial(2004, 12, 31));
    bench_firm::report::generateYearFiles(db, 2004);
    bench_firm::journal::generateUsers(db);
    bench_firm::journal::generateMonth(db, 12, 2004);
  }
};

// The dispatch notes of January 2005 as the note journal's model has them: 3 300
// headers with 32 767 lines, 20 000 goods, 5 000 clients, 500 suppliers; today is the
// month's last day. Another count of headers and lines gives the growth benchmark's month.
struct NoteMonth {
  fixtures::Db db;
  NoteMonth() : NoteMonth(bench_firm::notes::kHeads, bench_firm::notes::kLines) {}
  NoteMonth(int heads, int lines) {
    db.connect(base::dateSerial(2005, 1, 31));
    core::g().UserKlass = 1;
    bench_firm::notes::generateYearFiles(db);
    // The stored work date the control and analysis hub checks when it loads.
    fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(core::g().WorkDate)) + " "});
    bench_firm::notes::generateMonth(db, 1, heads, lines);
  }
};

// The goods report's firm as its model has it, with the months the report of June 2004
// reads (May's stock copy and June's notes and acts).
struct ReportFirm {
  fixtures::Db db;
  ReportFirm() {
    db.connect(base::dateSerial(2005, 1, 15));
    bench_firm::report::generateYearFiles(db, 2004);
    bench_firm::report::generateYearFiles(db, 2005);
    bench_firm::report::generateMonth(db, 5, 2004);
    bench_firm::report::generateMonth(db, 6, 2004);
  }
};

// The turnover rows of December 2004, balanced as the window checks, and the rate file
// of the turnover sheet's model.
struct TurnoverMonth {
  fixtures::Db db;
  TurnoverMonth() {
    db.connect(base::dateSerial(2004, 12, 31));
    core::setSleepHook([](int) {});
    bench_firm::turnover::generateBalancedMonth(db, 12, 2004);
    bench_firm::turnover::generateRates(db);
    fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(core::g().WorkDate)) + " "});
  }
  ~TurnoverMonth() { core::setSleepHook(nullptr); }
};

// The goods report and the turnover sheet read the hub's month through their slots.
struct GoodsReportData : ReportFirm {
  GoodsReportData() {
    reports::towOtc2Slots().param = [] {
      core::ParamProsm p;
      p.mes = 6;
      p.god = 2004;
      return p;
    };
  }
  ~GoodsReportData() { reports::towOtc2Slots().param = nullptr; }
};

struct TurnoverData : TurnoverMonth {
  TurnoverData() {
    reports::otcetSlots().param = [] {
      core::ParamProsm p;
      p.mes = 12;
      p.god = 2004;
      return p;
    };
  }
  ~TurnoverData() { reports::otcetSlots() = {}; }
};

}  // namespace bench_screen

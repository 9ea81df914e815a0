#pragma once
// One sound database of a busy firm's day, 15 January 2024, that every reader of the
// table of damages has something to read in, and the workstation connected to it with
// every right and every window of the program registered.
//
//   Warehouses 1 "Основной", 2 "Магазин", 3 "Заказы"; the rate 29.50 set on 28 December,
//     the current rate 30.00 set on 10 January.
//   Goods 1 "Гречка" (10 %), 2 "Сок яблочный" (20 %), 3 "Рис" (10 %).
//   Clients 1 "Волков", 2 "Магазин Роман"; suppliers 1 "Ромашка", 2 "Заря".
//   Stock of warehouse 1: batch 1 goods 1, 40 at 40.00/50.00, to be sold by 20 January;
//     batch 2 goods 2, 20 at 60.00/75.00; batch 3 goods 3, 30 at 30.00/38.00 (and the same
//     at the month's start).
//   Received on 9 January from "Ромашка": note 1 (goods 1 and 3).
//   Dispatched: note 1 to "Волков" on consignment, 10 January (2 of goods 1, 1 of
//     goods 2: 175.00 at a cost of 140.00); note 2 to "Магазин Роман" for cash,
//     12 January (5 of goods 3: 190.00).
//   Client orders: order 5 of "Волков", for cash, 3 of goods 1 at 50.00 and 2 of goods 2
//     at 75.00 (300.00), 100.00 of it paid by cash order 1; order 6 of "Магазин Роман",
//     non-cash, 1 of goods 2 (75.00).
//   Cash: opening 1 000.00 in the cash desk, 5 000.00 in the bank; cash orders 1 (the
//     prepayment of order 5), 2 (the cash sale, 190.00) and 3 (40.00 of expenses in two
//     lines). The month's turnover rows hold what these posted.
#include <map>
#include <string>

#include "analysis/registry.h"
#include "core/globals.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace damage_test {

class Day {
 public:
  Day();
  ~Day();
  Day(const Day&) = delete;
  Day& operator=(const Day&) = delete;

  // A file of the database folder by its name ("012024/Rasx3.Sha"), or of the program
  // folder ("app/Wrem.dat").
  std::string path(const std::string& name) const {
    return name.rfind("app/", 0) == 0 ? db.appPath(name.substr(4)) : db.path(name);
  }
  // The files of the database folder ("baza/…"), of the program folder ("app/…": the
  // workstation's journal of reservations and whatever else a reader leaves there) and
  // beside the two ("root/…") with their bytes: a rollback journal or a temporary file a
  // reader leaves is data. The workstations' counts of their reservations (named by each
  // journal's random identity) are no data: the reservations themselves are the batches'
  // own, the journal's rows the program folder's. Nor are the workstation's settings
  // (settings()), which windows keep as the user leaves them, nor the texts handed over to
  // an office companion (Sod.txt, Price.txt), whose figures are read as figures shown (run).
  std::map<std::string, std::string> data() const;
  // The program folder's settings files with their bytes.
  std::map<std::string, std::string> settings() const;

  core::ScopedGlobals globals;
  fixtures::Db db;
  ui::test::Harness harness;
  analysis::ScopedReportWindows windows;
};

inline constexpr char kMonth[] = "012024";

}  // namespace damage_test

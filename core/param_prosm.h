#pragma once
// ParamProsm: the report parameters of the control and analysis hub, as the windows
// opened from it read them. Prosm4::param() builds it from the hub's controls at the
// moment of the call, so an opener that reads it sees what the user has set.
#include <cstdint>
#include <string>

namespace core {

struct ParamProsm {
  // Report month (LabMes, LabGod): month 1..12 and the four-digit year.
  int mes = 0;
  int god = 0;

  // Journal period (framPeriod): year labGod2; first and last month (ItemData of
  // cboMes1, cboMes2, 1..12; 0 when none chosen) and day (the texts of cboDen1,
  // cboDen2; 0 when none chosen).
  int journalYear = 0;
  int mes1 = 0, den1 = 0;
  int mes2 = 0, den2 = 0;

  // Warehouse (labSkl): 0 = every warehouse.
  int skl = 0;
  // Filters (ItemData of the selected item of cboGrup, cboKat, cboPost): 0 = all.
  int grup = 0, kat = 0, post = 0;

  // Receipt notes of the journal: 0 "Все", 1 "От поставщиков", 2 "Возврат от покуп.".
  int prixKind = 0;
  // Dispatch notes: 0 "Все", 1 "Продажи", 2 "Возврат поставщикам", 3 "Списание".
  int rasxKind = 0;
  // Acts: true revaluations ("Переоценок"), false transfers ("Перемещений").
  bool aktPereoc = true;

  // The inputs of page 0 as typed: days of shelf life (txtSrok), markup percent (txtInfl).
  std::string srok;
  std::string infl;

  // The Tags the buttons write (Prosm4 keeps them on the controls named):
  std::string srokMode;       // Tag of cmdSrok: "0" stock, "1" shelf life, "2" low markup
  std::string journalFamily;  // Tag of panProsm: "0" receipt notes, "1" dispatch notes, "2" acts
  std::string accountsKind;   // Tag of Frame3D8: "P" suppliers, "K" clients
  std::string bookKind;       // Tag of cmdOtc(8): "P" sales book, "Z" purchase book
  std::string moneyReport;    // Tag of Prosm4: "51" bank report, "50" cash report

  // The user's rights to the balance (PrOtc(6)) and to the statistics (PrOtc(7)), as
  // the turnover sheet asks them (whether or not those windows are in the program).
  bool pravoBalans = false;
  bool pravoStat = false;
  // The rights to the bank report (PrOtc(1)) and the cash report (PrOtc(2)), read the
  // same way.
  bool pravoBank = false;
  bool pravoKas = false;
};

}  // namespace core

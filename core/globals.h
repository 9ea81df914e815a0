#pragma once
// The global state of the program run: working date, database folder and file paths,
// the logged-in user, firm requisites, warehouses, the current rate and the selections
// of the hubs. One instance per run; every number starts at 0, every string empty and
// every array unallocated (empty) until its setter runs. Tests start each case from a
// fresh instance with resetGlobals() or a ScopedGlobals.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/core01.h"
#include "core/records/settings02.h"

namespace core {

// One price tag of the price-tag list (held in memory only).
struct ZennikDan {
  std::int16_t Nom = 0;  // the entry's number when it was made; below 1 = not printed
  std::string Predpr, Kat, Naz, Stran, Zena, KodPart, KodTow, Post, Dok, EdIzm;
};

struct Globals {
  double WorkDate = 0;    // working date of the run
  std::string PathBaza;   // the database folder
  std::string PathMes;    // the month folder of WorkDate
  std::string PathApp;    // the program folder (the workstation's own)
  std::string PathGrup, PathTowar, PathKateg, PathPost, PathKli;  // yearly files
  std::string PathFakturP, PathFakturR;                           // yearly invoice counters
  std::string PathKliSta, PathPosSta;                             // statistics chains
  std::string PathTowSert;                                        // certificate links

  rec::Polzovatel TekUser;        // the logged-in user as stored
  std::int16_t UserKlass = 0;     // 1 administrator, 2 any other user
  std::vector<rec::Rekvisit> FirmRekw;  // 1 main firm, 2 additional firm (element 0 unused)
  std::int16_t TekFirm = 0;       // firm printed on documents
  std::vector<rec::SprNaz> Sklady;  // warehouses by code 1..KolSklad (element 0 unused)
  std::int16_t KolSklad = 0;
  std::int16_t TekSklad = 0;
  rec::Kurs TekKurs;              // the current rate of the conventional unit
  std::int16_t TekDen = 0;        // day of month of WorkDate
  std::int16_t TekOper = 0;
  std::int16_t TekPost = 0;
  std::int16_t TekKli = 0;
  std::int16_t RasxDoc = 0;
  std::vector<ZennikDan> SpisZen;  // the price-tag list, tags at 1..N (element 0 unused)
  std::string Razdel, Razdel2;     // decimal separator and the other of "," and "."
  rec::NastrCopy NastrCopy;        // the workstation's backup settings

  // True when this run's period opening created Period.dat (only then does the exit
  // delete it).
  bool PeriodCreated = false;
};

// The instance of this run.
Globals& g();
// Replaces the instance with a fresh one.
void resetGlobals();

// Installs a fresh instance for its lifetime and puts the previous one back afterwards.
class ScopedGlobals {
 public:
  ScopedGlobals();
  ~ScopedGlobals();
  ScopedGlobals(const ScopedGlobals&) = delete;
  ScopedGlobals& operator=(const ScopedGlobals&) = delete;

 private:
  Globals saved_;
};

// A name of the database folder ("\Curs.dat") or of the program folder as a path on
// disk, matched without regard to letter case.
std::string dbFile(std::string_view name);
std::string appFile(std::string_view name);

// The program folder (proc::programFolder(), which the companion programs share).
std::string programFolder();

}  // namespace core

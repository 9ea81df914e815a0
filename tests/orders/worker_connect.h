#pragma once
// The global state of a worker process pointed at a database folder prepared by the
// dispatch tests (5 March 2024, the rate 2, user 3), as the tests' own connection does.
#include <string>

#include "core/globals.h"
#include "core/lock.h"
#include "platform/base/date.h"
#include "tests/fixtures/db.h"

namespace orders_test {

inline void connectWorker(const std::string& baza, const std::string& app) {
  core::Globals& g = core::g();
  g.PathBaza = baza;
  g.PathApp = app;
  g.WorkDate = base::dateSerial(2024, 3, 5);
  g.TekDen = 5;
  g.PathMes = baza + "/032024";
  g.PathGrup = baza + "/Grup.24";
  g.PathTowar = baza + "/Towar6.24";
  g.PathKateg = baza + "/Kateg.24";
  g.PathPost = baza + "/Post2.24";
  g.PathKli = baza + "/Klient2.24";
  g.PathKliSta = baza + "/Stat/KliSta2.dat";
  g.PathPosSta = baza + "/Stat/PosSta2.dat";
  g.PathFakturR = baza + "/FakturR.24";
  g.FileSklad = "\\Sklad4.dat";
  g.TekKurs.Kurs = fixtures::money(2);
  g.TekUser.Kod = 3;
  g.TekFirm = 1;
}

}  // namespace orders_test

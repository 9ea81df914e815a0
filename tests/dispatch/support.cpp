/*
 * Builds on disk the small database that the dispatch tests run against, and points the program's
 * global state at it. The record builders fill plain structures, `put` and `get` move them to and
 * from files, and `makeDatabase`, `putBatches` and `preparePosting` lay out the files by name.
 * `connect` writes no file: it only sets paths and current values, so its names and figures must
 * agree with those used by the other functions. A test usually makes the database, puts its
 * batches and then connects.
 */
#include "tests/dispatch/support.h"

#include <cmath>
#include <filesystem>

#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/dispatch07.h"
#include "core/records/hub05.h"
#include "platform/base/date.h"
#include "platform/base/number.h"

namespace dispatch_test {

namespace stdfs = std::filesystem;

// The day everything here is tied to: `connect` repeats it as day 15 and month folder "012024",
// and `preparePosting` writes into that same folder. Change them together.
double workDate() { return base::dateSerial(2024, 1, 15); }

// The received quantity is set equal to the remainder, as if nothing had been issued yet. The
// reserve is part of the remainder, not an addition to it: `batch(1, 1, 1, 5, 1)` has 5 in stock
// with 4 free to take.
rec::Partija batch(std::int16_t kod, std::int16_t skl, std::int32_t tow, double ostatok, double rezerv, double zenOtp,
                   double zenPrix) {
  rec::Partija p;
  p.Kod = kod;
  p.Skl = skl;
  p.Tow = tow;
  p.Ostatok = money(ostatok);
  p.KolPrix = money(ostatok);
  p.Rezerv = money(rezerv);
  p.ZenOtp = money(zenOtp);
  p.ZenPrix = money(zenPrix);
  // The same rate that `connect` sets as the current one, so receipt and dispatch rates do not
  // differ unless a test changes one.
  p.KursPrix = 30;
  // Five days before `workDate()`, so the batch is already received on the working day.
  p.DataPrix = base::dateSerial(2024, 1, 10);
  return p;
}

rec::Towar towar(std::int32_t kod, std::int16_t kat, const std::string& naz, double kolUpak) {
  rec::Towar t;
  t.Kod = kod;
  t.Kat = kat;
  t.Naz = naz;
  t.KolUpak = money(kolUpak);
  return t;
}

// The name is stored as given; a leading "*", as in `makeDatabase`, marks a deleted category.
rec::TowKat kateg(std::int16_t kod, std::int16_t grup, const std::string& naz) {
  rec::TowKat k;
  k.Kod = kod;
  k.Grup = grup;
  k.Naz = naz;
  return k;
}

rec::TowGrup grup(std::int16_t kod, const std::string& naz) {
  rec::TowGrup g;
  g.Kod = kod;
  g.Naz = naz;
  return g;
}

// The body is in this file and not in the header, so a record type links only if it is
// instantiated in the list below.
template <class T>
void put(const std::string& fullPath, const std::vector<T>& rows) {
  fixtures::putRecords(fullPath, rows);
}

template <class T>
std::vector<T> get(const std::string& fullPath) {
  return fixtures::getRecords<T>(fullPath);
}

// Writing and reading are instantiated separately: a type listed for `put` is not thereby
// available to `get`. Add a line here when a test needs a new pair.
template void put<rec::Partija>(const std::string&, const std::vector<rec::Partija>&);
template void put<rec::Towar>(const std::string&, const std::vector<rec::Towar>&);
template void put<rec::TowKat>(const std::string&, const std::vector<rec::TowKat>&);
template void put<rec::TowGrup>(const std::string&, const std::vector<rec::TowGrup>&);
template void put<rec::Kontragent>(const std::string&, const std::vector<rec::Kontragent>&);
template void put<rec::SkidPorog>(const std::string&, const std::vector<rec::SkidPorog>&);
template void put<rec::Oborot>(const std::string&, const std::vector<rec::Oborot>&);
template void put<rec::RascSrok>(const std::string&, const std::vector<rec::RascSrok>&);
template void put<rec::NaklSha>(const std::string&, const std::vector<rec::NaklSha>&);
template void put<rec::NaklSod>(const std::string&, const std::vector<rec::NaklSod>&);
template void put<rec::FakturNom>(const std::string&, const std::vector<rec::FakturNom>&);
template std::vector<rec::Partija> get<rec::Partija>(const std::string&);
template std::vector<rec::NaklSha> get<rec::NaklSha>(const std::string&);
template std::vector<rec::NaklSod> get<rec::NaklSod>(const std::string&);
template std::vector<rec::Oborot> get<rec::Oborot>(const std::string&);
template std::vector<rec::KrtOper> get<rec::KrtOper>(const std::string&);
template std::vector<rec::VurnOper> get<rec::VurnOper>(const std::string&);
template std::vector<rec::KasOrder> get<rec::KasOrder>(const std::string&);
template std::vector<rec::Kontragent> get<rec::Kontragent>(const std::string&);
template std::vector<rec::RascSrok> get<rec::RascSrok>(const std::string&);
template std::vector<rec::AktSha> get<rec::AktSha>(const std::string&);
template std::vector<rec::AktSod> get<rec::AktSod>(const std::string&);
template std::vector<rec::ArhProd> get<rec::ArhProd>(const std::string&);
template std::vector<rec::Towar> get<rec::Towar>(const std::string&);
template std::vector<rec::TowKat> get<rec::TowKat>(const std::string&);
template std::vector<rec::TowGrup> get<rec::TowGrup>(const std::string&);
template std::vector<rec::FakturNom> get<rec::FakturNom>(const std::string&);

void preparePosting(const std::string& baza) {
  // The date goes in as a whole day number in decimal text; floor drops any time of day.
  writeBytes(joined(baza, "BazaDat.ini"), std::to_string(static_cast<long>(std::floor(workDate()))) + "\r\n");
  // 32 blank turnover rows, enough for an index from 0 to 31.
  put<rec::Oborot>(joined(baza, "012024/Dwig.dwg"), std::vector<rec::Oborot>(32));
  // Only the folder is made. The statistics files that `connect` names inside it are not created
  // here.
  stdfs::create_directories(joined(baza, "Stat"));
  rec::Kontragent p1, p2;
  p1.Kod = 1;
  p1.NazKr = "Поставщик 1";
  p2.Kod = 2;
  p2.NazKr = "Поставщик 2";
  put<rec::Kontragent>(joined(baza, "Post2.24"), {p1, p2});
}

// Rewrites the base files, leaving the batch file empty, so batches must be put after this call.
// The codes have to match across files: goods 3 points to category 1, which points to group 1.
void makeDatabase(const std::string& baza) {
  stdfs::create_directories(baza);
  writeBytes(joined(baza, "basa.out"), "");
  put<rec::TowGrup>(joined(baza, "Grup.24"), {grup(1, "Продукты"), grup(2, "Напитки")});
  put<rec::TowKat>(joined(baza, "Kateg.24"), {kateg(1, 1, "Крупы"), kateg(2, 2, "Соки"), kateg(3, 1, "*Старая")});
  put<rec::Towar>(joined(baza, "Towar6.24"),
                  {towar(1, 1, "Гречка"), towar(2, 2, "Сок яблочный"), towar(3, 1, "Рис", 10)});
  rec::Kontragent kli;
  kli.Kod = 1;
  kli.NazKr = "Клиент";
  kli.NazPoln = "Клиент полное";
  put<rec::Kontragent>(joined(baza, "Klient2.24"), {kli});
  put<rec::Partija>(joined(baza, "Sklad4.dat"), {});
}

// Replaces the whole batch file and does not append: a second call must list again the batches
// that are to stay.
void putBatches(const std::string& baza, const std::vector<rec::Partija>& rows) {
  put<rec::Partija>(joined(baza, "Sklad4.dat"), rows);
}

std::vector<rec::Partija> batches(const std::string& baza) { return get<rec::Partija>(joined(baza, "Sklad4.dat")); }

// Overwrites the process-wide globals and does not restore them; the Qt tests hold a
// `core::ScopedGlobals` around the call.
void connect(const std::string& baza, const std::string& app, std::int16_t procMin) {
  core::Globals& s = core::g();
  s.PathBaza = baza;
  s.PathApp = app;
  s.WorkDate = workDate();
  s.TekDen = 15;
  s.PathMes = joined(baza, "012024");
  s.PathGrup = joined(baza, "Grup.24");
  s.PathTowar = joined(baza, "Towar6.24");
  s.PathKateg = joined(baza, "Kateg.24");
  s.PathPost = joined(baza, "Post2.24");
  s.PathKli = joined(baza, "Klient2.24");
  s.PathFakturR = joined(baza, "FakturR.24");
  s.PathKliSta = joined(baza, "Stat/KliSta2.dat");
  s.PathPosSta = joined(baza, "Stat/PosSta2.dat");
  // Three entries make index 1 valid for the next line; requisites set earlier are discarded.
  s.FirmRekw.assign(3, rec::Rekvisit{});
  s.FirmRekw[1].ProcMin = procMin;
  s.TekKurs.Kurs = money(30);
  s.TekUser.Kod = 3;
  s.TekUser.TOper[1] = true;
  s.TekUser.PrDoc[0] = true;
  // The code of the one client that `makeDatabase` writes.
  s.TekKli = 1;
  s.TekOper = 10;
  // Figures in the tests use a point, so the separator is set explicitly, before `TestRazdel`
  // runs.
  base::setDecimalSeparator('.');
  core::TestRazdel();
}

}  // namespace dispatch_test

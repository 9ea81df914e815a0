/*
 * Turns plain numbers into records, puts them in the database files and runs the goods report over
 * those files. The free builders each fill one record, passing amounts through money(). The
 * fixture's writeMonth() combines them into a month, and compute() hands that month to
 * ZapolnTowOtc by way of input(). SetUp fills process-wide state (warehouse globals, decimal
 * separator, the window's parameter slot) but writes no notes, so a test calls writeMonth() or
 * puts its own files before computing.
 */
#pragma once
// The goods report on a database folder in a temporary directory: working date 12 March
// 2004, report month February 2004 (folder 022004, its stock copy in 012004), three
// warehouses, and builders of the notes, acts and batches the report reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/dispatch07.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/ui/headless/harness.h"
#include "reports/tow_otc_calc.h"
#include "reports/towotc2.h"
#include "tests/fixtures/db.h"

namespace reports::test {

using fixtures::money;

inline rec::Kontragent card(std::int16_t kod, std::string naz) {
  rec::Kontragent k;
  k.Kod = kod;
  k.NazKr = std::move(naz);
  return k;
}
// Fields without a parameter, such as NomFaktur and Neprow, keep a fresh record's values; a test
// that needs them sets them on the returned note.
inline rec::NaklSha note(std::int16_t nom, std::int16_t vid, double date, std::int16_t kontr, std::string nomTxt,
                         double sumSeb, double sumDok, std::int16_t skl) {
  rec::NaklSha h;
  h.Nom = nom;
  h.Vid = vid;
  h.Data = date;
  h.Kontr = kontr;
  h.NomDokTxt = std::move(nomTxt);
  h.SumSeb = money(sumSeb);
  h.SumDok = money(sumDok);
  h.Skl = skl;
  return h;
}
inline rec::AktSha akt(std::int16_t nom, std::int16_t kontr, double date, float nomDok, double sum, std::string txt) {
  rec::AktSha a;
  a.Nom = nom;
  a.Kontr = kontr;
  a.Data = date;
  a.NomDok = nomDok;
  a.Sum = money(sum);
  a.Txt = std::move(txt);
  return a;
}
// For a transfer, skl is the warehouse the goods leave and skl2 the one they enter; a revaluation
// passes skl alone and leaves skl2 at 0.
inline rec::AktSod aktLine(std::int16_t nomAkt, std::int32_t tow, double zenStar, double zenNow, double kol,
                           std::int16_t skl = 0, std::int16_t skl2 = 0) {
  rec::AktSod l;
  l.NomAkt = nomAkt;
  l.Tow = tow;
  l.ZenStar = money(zenStar);
  l.ZenNow = money(zenNow);
  l.Kol = money(kol);
  l.Skl = skl;
  l.Skl2 = skl2;
  return l;
}
// nomDok repeats the Nom of the note the line belongs to. Numbers may recur within a month, so put
// lines in the order of their notes.
inline rec::NaklSod noteLine(std::int32_t nomDok, std::int32_t tow, double zenPrix, double zenOtp, double kol) {
  rec::NaklSod l;
  l.NomDok = nomDok;
  l.Tow = tow;
  l.ZenPrix = money(zenPrix);
  l.ZenOtp = money(zenOtp);
  l.Kol = money(kol);
  return l;
}
inline rec::Partija batch(std::int16_t kod, std::int16_t skl, double ostatok, double zenPrix, double zenOtp) {
  rec::Partija p;
  p.Kod = kod;
  p.Skl = skl;
  p.Ostatok = money(ostatok);
  p.ZenPrix = money(zenPrix);
  p.ZenOtp = money(zenOtp);
  return p;
}
// 2004 is a leap year, so feb(29) is still in the report month.
inline double feb(int d) { return base::dateSerial(2004, 2, d); }

class ReportsTest : public ::testing::Test {
 protected:
  fixtures::Db db;
  ui::test::Harness h;
  // Bound to h, so it must stay declared after it: members are initialised in declaration order.
  ui::test::User& u = h.user();
  // A test may change these, but writeMonth() still writes to the 022004 and 012004 folders.
  int mes = 2, god = 2004;

  void SetUp() override {
    db.connect(base::dateSerial(2004, 3, 12));
    base::setDecimalSeparator('.');
    core::Globals& g = core::g();
    // Four slots for three warehouses: slot 0 stays blank so that a warehouse's code is its index.
    // KolSklad and Otd.dat leave the blank slot out.
    g.Sklady.assign(4, rec::SprNaz{});
    const char* names[] = {"", "Центральный", "Магазин", "Склад у рынка"};
    for (int i = 1; i <= 3; ++i) {
      g.Sklady[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i);
      g.Sklady[static_cast<std::size_t>(i)].Naz = names[i];
    }
    g.KolSklad = 3;
    db.put<rec::SprNaz>("\\Otd.dat", {g.Sklady[1], g.Sklady[2], g.Sklady[3]});
    // Captures the fixture, so mes and god are read when the slot is called, and a change made
    // after SetUp still counts.
    towOtc2Slots().param = [this] {
      core::ParamProsm p;
      p.mes = mes;
      p.god = god;
      return p;
    };
  }
  void TearDown() override {
    // The slot outlives the test; left set, it would call into a destroyed fixture.
    towOtc2Slots().param = nullptr;
    base::resetDecimalSeparator();
  }

  // The month of every computation case: notes of all kinds, transfers and
  // revaluations in three warehouses, the stock at the end of January.
  void writeMonth() {
    // Both tables use codes 1 and 2 under different names, so a name looked up in the wrong table
    // shows.
    db.put<rec::Kontragent>("\\Post2.04", {card(1, "Альфа"), card(2, "Бета")});
    db.put<rec::Kontragent>("\\Klient2.04", {card(1, "Гамма"), card(2, "Дельта")});
    // Batch 3 has nothing left, so its price of 99 must add nothing: at ZenPrix the stock is 3 ×
    // 10 + 2 × 1 = 32.
    db.put<rec::Partija>("\\012004\\Sklad4.dat",
                         {batch(1, 1, 3, 10, 12.5), batch(2, 3, 2, 1, 2), batch(3, 3, 0, 1, 99)});
    db.put<rec::NaklSha>("\\022004\\Prix3.Sha", {note(1, 0, feb(3), 1, "0015", 100, 130, 1),
                                                 note(2, 5, feb(5), 2, "12/A", 200, 250, 2),
                                                 note(3, 6, feb(6), 0, "7", 50, 60, 3),
                                                 note(4, 2, feb(7), 1, "8", 40, 45, 1),
                                                 note(5, 1, feb(12), 1, "9", 10, 11, 3)});
    // Counterpart 30002 of note 5 has no card in Klient2.04.
    db.put<rec::NaklSha>("\\022004\\Rasx3.Sha", {note(1, 0, feb(4), 1, "1", 70, 100, 1),
                                                 note(2, 5, feb(8), 2, "2", 30, 40, 2),
                                                 note(3, 6, feb(9), 1, "3", 20, 25, 3),
                                                 note(4, 2, feb(10), 2, "4", 15, 15, 1),
                                                 note(5, 3, feb(11), 30002, "5", 5, 6, 3)});
    db.put<rec::AktSha>("\\022004\\Ocen2.Sha", {akt(1, 0, feb(6), 0, 12, "Дооценка"), akt(2, 0, feb(7), 0, -3, "Уценка"),
                                                akt(3, 0, feb(8), 0, 0, "Уценка")});
    // The lines bear out the act sums: (11 − 10) × 12 = 12 for act 1 and (10 − 11) × 3 = −3 for
    // act 2. Act 3 sums to zero and has no line.
    db.put<rec::AktSod>("\\022004\\Ocen3.Sod", {aktLine(1, 1, 10, 11, 12, 3), aktLine(2, 1, 11, 10, 3, 1)});
    // Codes 5, 12 and 100 are not among the three warehouses of SetUp, so the acts cover goods
    // coming in from outside them, moving between them and staying outside; act 4 goes from 3 to
    // 3.
    db.put<rec::AktSha>("\\022004\\Akt2.Sha", {akt(1, 12, feb(5), 1, 100, "с 12 на 3"), akt(2, 3, feb(6), 2, 50, "с 3 на 1"),
                                               akt(3, 5, feb(7), 3, 30, "с 5 на 12"), akt(4, 3, feb(8), 4, 20, "с 3 на 3"),
                                               akt(5, 100, feb(9), 5, 70, "с 100 на 1")});
    db.put<rec::AktSod>("\\022004\\Akt3.Sod", {aktLine(1, 1, 10, 12.5, 10, 12, 3), aktLine(2, 1, 4, 5, 10, 3, 1),
                                               aktLine(3, 1, 1, 2, 1, 5, 12), aktLine(4, 1, 2, 5, 5, 3, 3),
                                               aktLine(5, 1, 1, 2, 1, 100, 12)});
  }

  // The goods report of days d1..d2 of the month for warehouse skl (0: every one).
  TowOtcInput input(int d1, int d2, int skl) const {
    TowOtcInput in;
    in.pathBaza = core::g().PathBaza;
    in.mes = mes;
    in.god = god;
    // The day and warehouse fields are 16-bit, so the arguments must fit that range.
    in.d1 = static_cast<std::int16_t>(d1);
    in.d2 = static_cast<std::int16_t>(d2);
    in.skl = static_cast<std::int16_t>(skl);
    in.pathTowar = core::g().PathTowar;
    in.pathKateg = core::g().PathKateg;
    return in;
  }
  TowOtcResult compute(int d1, int d2, int skl) const { return ZapolnTowOtc(input(d1, d2, skl)); }
  // The same, noting the damaged records it left out in `damaged`.
  TowOtcResult compute(int d1, int d2, int skl, DamagedByFile& damaged) const {
    return ZapolnTowOtc(input(d1, d2, skl), damaged);
  }

  static std::string m(rec::Cy v) { return base::format(v.toDouble(), "0.00"); }
  // An absent amount gives an empty string, which keeps it apart from a zero shown as "0.00".
  static std::string m(const std::optional<rec::Cy>& v) { return v ? m(*v) : ""; }
};

}  // namespace reports::test

/*
 * Prepares a small stock database and drives the stock window as a user would. SetUp writes the
 * tables and fills the shared globals; a test then replaces the tables it needs, with records made
 * by the builders, before it opens the window. The opening helpers click through the hub, run the
 * test's steps while the window is modal, and return a copy of what it displayed, so that checks
 * can also be made after it has closed. TearDown undoes the process-wide settings that SetUp made.
 */
#pragma once
// The stock window on a database folder in a temporary directory, on 15 May 2006, with
// three warehouses, a rate of 25 and the headless window system; builders of the
// records it reads, and the opening through the control and analysis hub.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "analysis/prosm4.h"
#include "analysis/registry.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/ui/headless/harness.h"
#include "stock/frm_prais.h"
#include "tests/fixtures/db.h"

namespace stock::test {

using fixtures::money;
using ui::test::User;

inline rec::SprNaz naz(std::int16_t kod, std::string n) {
  rec::SprNaz s;
  s.Kod = kod;
  s.Naz = std::move(n);
  return s;
}
inline rec::Kontragent post(std::int16_t kod, std::string n, double dataUdal = 0) {
  rec::Kontragent k;
  k.Kod = kod;
  k.NazKr = n;
  k.NazPoln = n;
  k.DataUdal = dataUdal;
  return k;
}
inline rec::TowGrup grup(std::int16_t kod, std::string n) {
  rec::TowGrup g;
  g.Kod = kod;
  g.Naz = std::move(n);
  return g;
}
inline rec::TowKat kat(std::int16_t kod, std::int16_t grp, std::string n) {
  rec::TowKat k;
  k.Kod = kod;
  k.Grup = grp;
  k.Naz = std::move(n);
  return k;
}
inline rec::Towar towar(std::int32_t kod, std::int16_t kt, std::string n) {
  rec::Towar t;
  t.Kod = kod;
  t.Kat = kt;
  t.Naz = std::move(n);
  return t;
}
// A batch of goods `tow` with a remainder, bought at 100 and priced at 110 at rate 25.
inline rec::Partija batch(std::int16_t kod, std::int32_t tow = 1, double ostatok = 1) {
  rec::Partija p;
  p.Kod = kod;
  p.Tow = tow;
  // Warehouse 1 and supplier 1 are the codes SetUp stores, so a default batch refers to existing
  // records.
  p.Skl = 1;
  p.Post = 1;
  p.KolPrix = money(ostatok);
  p.Ostatok = money(ostatok);
  p.ZenPrix = money(100);
  p.ZenOtp = money(110);
  // Equal to the current rate SetUp sets, so in conventional units the batch costs 100 / 25 = 4
  // and sells at 110 / 25 = 4.40.
  p.KursPrix = 25;
  p.DataPrix = base::dateSerial(2006, 5, 2);
  return p;
}
// n batches with codes 1..n.
inline std::vector<rec::Partija> batches(int n) {
  std::vector<rec::Partija> out;
  for (int i = 1; i <= n; ++i) out.push_back(batch(static_cast<std::int16_t>(i)));
  return out;
}

// What the window showed while it was open.
struct Seen {
  // Assigned from the form itself, so the rows and totals can be read once the window is gone.
  StockState st;
  std::string caption;
  std::vector<std::vector<std::string>> grid;  // every row of the grid
  std::vector<int> widths;
  bool barVisible = false;
  int barMax = 0;
  std::vector<std::string> lstPost, lstSklad, lstGrup, lstKat, cboStran1;
  // Counted from after `prepare` until the window's script starts; beeps made by `inside` are not
  // in it.
  int beeps = 0;
};

class StockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    today = base::dateSerial(2006, 5, 15);
    db.connect(today);
    fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(today)) + " "});
    base::setDecimalSeparator(',');
    core::Globals& g = core::g();
    const std::vector<rec::SprNaz> otd = {naz(1, "Основной"), naz(2, "Магазин"), naz(3, "Склад №3")};
    db.put<rec::SprNaz>("\\Otd.dat", otd);
    // Slot 0 is a filler, so a warehouse's code is its index: the vector holds four entries while
    // KolSklad is 3.
    g.Sklady.assign(1, rec::SprNaz{});
    g.Sklady.insert(g.Sklady.end(), otd.begin(), otd.end());
    g.KolSklad = 3;
    g.TekKurs.Kurs = money(25);
    g.UserKlass = 1;
    for (std::size_t k = 0; k < rec::Polzovatel::kPrava; ++k) g.TekUser.prava(k) = true;
    db.put<rec::SprNaz>("\\EdIzm.dat", {naz(1, "шт")});
    db.put<rec::Kontragent>("\\Post2.06", {post(1, "Альфа")});
    db.put<rec::TowKat>("\\Kateg.06", {kat(1, 1, "Соки")});
    db.put<rec::Towar>("\\Towar6.06", {towar(1, 1, "Яблочный")});
    stock::registerReportWindows();
  }
  void TearDown() override {
    if (ui::isLoaded<analysis::Prosm4>()) ui::unload<analysis::Prosm4>();
    base::resetDecimalSeparator();
  }

  // The hub stays shown between openings within one test, so filters set by one `prepare` still
  // apply to the next opening; a test that wants none must set them back.
  analysis::Prosm4& hub() {
    analysis::Prosm4& h = ui::form<analysis::Prosm4>();
    if (!h.isShown()) h.show();
    return h;
  }

  // Opens the stock window from the hub by `button` after `prepare` set the hub, runs
  // `inside` while it is open and closes it by "Выход".
  Seen open(std::function<ui::Button&(analysis::Prosm4&)> button,
            const std::function<void(analysis::Prosm4&)>& prepare = {},
            const std::function<void(FrmPrais&, User&)>& inside = {}) {
    analysis::Prosm4& h = hub();
    if (prepare) prepare(h);
    Seen seen;
    bool shown = false;
    const int beepsBefore = s.journal().beeps;
    // The script must be registered before the click that opens the window. It captures locals by
    // reference, so it must not outlive this call; forgetScripts below drops it if the window
    // never opened.
    s.onModal<FrmPrais>([&](FrmPrais& f, User& fu) {
      shown = true;
      seen.beeps = s.journal().beeps - beepsBefore;
      // Runs before the copying, so Seen holds the state `inside` left behind; `inside` must
      // therefore leave the window open.
      if (inside) inside(f, fu);
      seen.st = f;
      seen.caption = f.caption();
      for (int r = 0; r < f.Grid.rows(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < f.Grid.cols(); ++c) row.push_back(f.Grid.cell(r, c));
        seen.grid.push_back(row);
      }
      for (int c = 0; c < f.Grid.cols(); ++c) seen.widths.push_back(f.Grid.colWidth(c));
      seen.barVisible = f.VScroll1.visible();
      seen.barMax = f.VScroll1.max();
      seen.lstPost = items(f.lstPost);
      seen.lstSklad = items(f.lstSklad);
      seen.lstGrup = items(f.lstGrup);
      seen.lstKat = items(f.lstKat);
      seen.cboStran1 = items(f.cboStran1);
      fu.menu(f.mnuEnd);
    });
    u.click(h.Label4[0]);
    u.click(button(h));
    // A fatal ASSERT cannot be used in a function that returns a value; after a failure here the
    // caller gets an empty Seen.
    EXPECT_TRUE(shown);
    s.forgetScripts();
    return seen;
  }
  Seen openStock(const std::function<void(analysis::Prosm4&)>& prepare = {},
                 const std::function<void(FrmPrais&, User&)>& inside = {}) {
    return open([](analysis::Prosm4& h) -> ui::Button& { return h.cmdPrais; }, prepare, inside);
  }

  static std::vector<std::string> items(const ui::ListLike& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.listCount(); ++i) out.push_back(l.list(i));
    return out;
  }
  // The batch codes of the rows in display order.
  static std::vector<int> shownCodes(const StockState& st) {
    std::vector<int> out;
    for (std::int32_t p = 1; p <= st.KolPart; ++p)
      out.push_back(st.MasPart[static_cast<std::size_t>(st.IndPart[static_cast<std::size_t>(p)])].Kod);
    return out;
  }

  double today = 0;
  core::ScopedGlobals globals;
  fixtures::Db db;
  ui::test::Harness s;
  // Bound to the harness, so `s` has to be declared first.
  User& u = s.user();
  analysis::ScopedReportWindows windows;
};

}  // namespace stock::test

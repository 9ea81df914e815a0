#pragma once
// The windows timed on screen, each over the database of its model benchmark: what the
// window needs loaded first, how it opens as its user opens it, the widget whose first
// paint ends the wait and how it closes. Shared by the benchmarks on the Qt window
// system (offscreen) and the subject program of the click timer on a real X screen.
#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analysis/prosm4.h"
#include "bench/fixtures/dispatch_firm.h"
#include "bench/fixtures/firm.h"
#include "bench/uiqt/firm.h"
#include "bench/uiqt/measure.h"
#include "core/globals.h"
#include "core/param_oper.h"
#include "core/records/core01.h"
#include "dispatch/otpusk.h"
#include "documents/frm_doc5.h"
#include "goods/sprtow.h"
#include "goods/wybtowar.h"
#include "orders/frm_zakaz.h"
#include "printing/preview/f_prn_lst.h"
#include "receipt/priem_tow.h"
#include "reports/frm_vurn1.h"
#include "reports/otcet.h"
#include "reports/towotc2.h"
#include "reports/vurn_oper.h"
#include "shell/mdi_form1.h"
#include "shell/rekvisit.h"
#include "stock/frm_prais.h"
#include "stock/print_ost.h"
#include "tests/fixtures/db.h"

namespace bench_qt {

// The floor every window pays: one empty form.
class BareForm : public ui::Form {
 public:
  BareForm() : ui::Form("frmBare") {
    setClientSize(9000, 6000);
    setCaption("Пустое окно");
  }
};

// A form opened with show() and closed by unloading it.
template <class F>
Opening shownForm() {
  return {[] { ui::form<F>().show(); }, [] { return windowOf<F>(); }, [] { ui::unload<F>(); }};
}

// The stock firm's database with the firm's requisites, the day's rate and the card
// files of the operations hub's benchmark, for a user of every right; over a grown firm,
// its stock and as many cards as it has.
struct Firm : bench_firm::StockDatabase {
  Firm() : Firm(Size{}, 30000, 500) {}
  explicit Firm(const bench_firm::GrownFirm& f) : Firm(f.stock(), f.clients(), f.suppliers()) {}
  Firm(const Size& size, int clients, int suppliers) : bench_firm::StockDatabase(size) {
    const double today = base::clock().today();
    db.put<rec::Rekvisit>("\\Rekw2.dat", {shell::defaultRekvisit(1), shell::defaultRekvisit(2)});
    rec::Kurs k;
    k.Data = today;
    k.Kurs = fixtures::money(92.5);
    db.put<rec::Kurs>("\\Curs.dat", {k});
    bench_firm::writeHubCardFiles(clients, suppliers, today);
    core::Globals& g = core::g();
    g.TekUser.TRasx[0] = true;
    g.TekUser.DOper[1] = true;
    g.TekUser.PrOtc[0] = true;
    g.TekUser.PrTow[0] = true;
  }
};

// A window on screen with its database; the program's globals are its own while it lives.
struct Screen {
  virtual ~Screen() = default;
  Opening opening;
};

template <class Data>
struct ScreenOver : Screen {
  template <class... Args>
  explicit ScreenOver(const Args&... args) : data(args...) {}
  core::ScopedGlobals globals;
  Data data;
  ~ScreenOver() override {
    ui::discardAllForms();
    settle();
  }
};

struct NoData {};

// The goods of the catalogue windows: 30 000 goods, or a grown firm's goods; with a
// stock of as many batches for the receipt window.
struct GoodsData {
  fixtures::Db db;
  GoodsData(int goods, int groups, int categories, int batches) {
    bench_firm::goodsDatabase(db, goods, groups, categories);
    if (batches) bench_firm::catalogueBatches(db, batches, goods);
  }
};

struct CatalogueData : GoodsData {
  CatalogueData() : CatalogueData(30000, 30, 300) {}
  explicit CatalogueData(const bench_firm::GrownFirm& f) : CatalogueData(f.goods(), f.groups(), f.categories()) {}
  CatalogueData(int goods, int groups, int categories) : GoodsData(goods, groups, categories, 0) {
    core::g().TekKurs.Kurs = fixtures::money(90);
  }
};
struct ChooserData : GoodsData {
  ChooserData() : GoodsData(30000, 50, 500, 0) {}
  explicit ChooserData(const bench_firm::GrownFirm& f) : GoodsData(f.goods(), f.groups(), f.categories(), 0) {}
};
struct ReceiptData : GoodsData {
  ReceiptData() : GoodsData(30000, 50, 500, 30000) {}
  explicit ReceiptData(const bench_firm::GrownFirm& f) : GoodsData(f.goods(), f.groups(), f.categories(), f.batches()) {}
};

// The dispatch window over a grown firm: the growth benchmark's posting firm, for a user
// who may dispatch.
struct GrownDispatchData : bench_firm::DispatchFirm {
  explicit GrownDispatchData(const bench_firm::GrownFirm& f) : bench_firm::DispatchFirm(bench_firm::dispatchFirmSize(f)) {
    core::g().TekUser.TOper[1] = true;
    fixtures::Db::writeBytes(db().path("basa.out"), "");
  }
};

// The names of the windows, in the order of the benchmarks.
inline const std::vector<std::string>& screenNames() {
  static const std::vector<std::string> names = {"bare",         "stock",       "catalogue",     "chooser",
                                                 "receipt",      "dispatch",    "main",          "stocklist",
                                                 "journal",      "documents",   "goodsreport",   "turnover",
                                                 "orders"};
  return names;
}

// The windows that open over the growth benchmark's firm too (makeScreen with a scale).
inline const std::vector<std::string>& grownScreenNames() {
  static const std::vector<std::string> names = {"bare",    "stock",    "catalogue", "chooser",  "receipt",
                                                 "dispatch", "main",    "stocklist", "documents"};
  return names;
}

// A window's database: its benchmark's own (`scale` 0), or made of `grown`, the growth
// benchmark's firm.
template <class Data, class... Grown>
std::unique_ptr<ScreenOver<Data>> screenOver(int scale, const Grown&... grown) {
  return scale > 0 ? std::make_unique<ScreenOver<Data>>(grown...) : std::make_unique<ScreenOver<Data>>();
}

// The window named `name` over its database, nullptr for an unknown name. Before it
// opens, what its opener has open is loaded (the stock list: the stock window; the note
// journal: the control and analysis hub on the dispatch notes).
//
// With `scale` above 0 the window opens over the growth benchmark's firm of that many
// times a busy firm instead, nullptr for a window whose database that firm does not
// make (grownScreenNames() lists those it makes).
inline std::unique_ptr<Screen> makeScreen(const std::string& name, int scale = 0) {
  const bench_firm::GrownFirm grown{scale};
  if (scale > 0 && std::find(grownScreenNames().begin(), grownScreenNames().end(), name) == grownScreenNames().end())
    return nullptr;
  if (name == "bare") {
    auto s = std::make_unique<ScreenOver<NoData>>();
    s->opening = shownForm<BareForm>();
    return s;
  }
  if (name == "stock") {
    auto s = screenOver<bench_firm::StockDatabase>(scale, grown.stock());
    s->opening = shownForm<stock::FrmPrais>();
    s->opening.shown = [] { return ui::form<stock::FrmPrais>().KolPart; };
    return s;
  }
  if (name == "catalogue") {
    auto s = screenOver<CatalogueData>(scale, grown);
    s->opening = shownForm<goods::SprTow>();
    return s;
  }
  if (name == "chooser") {
    auto s = screenOver<ChooserData>(scale, grown);
    s->opening = shownForm<goods::WybTowar>();
    return s;
  }
  if (name == "receipt") {
    // Shown modeless here: the program shows it modal, which differs only in the loop
    // that waits for it.
    auto s = screenOver<ReceiptData>(scale, grown);
    s->opening = {[] {
                    core::ParamOper par;
                    par.frmDatDok = "15-03-2024";
                    par.lineNSkl = 1;
                    receipt::PriemTow& f = ui::form<receipt::PriemTow>();
                    f.start(par, 0);
                    f.show();
                  },
                  [] { return windowOf<receipt::PriemTow>(); }, [] { ui::discardAllForms(); }};
    return s;
  }
  if (name == "dispatch") {
    std::unique_ptr<Screen> s;
    if (scale > 0)
      s = std::make_unique<ScreenOver<GrownDispatchData>>(grown);
    else
      s = std::make_unique<ScreenOver<bench_firm::DispatchDatabase>>();
    dispatch::otpuskVhod() = {1, false, "", 0};
    s->opening = {[] { ui::form<dispatch::frmOtpuskTow>().show(); }, [] { return windowOf<dispatch::frmOtpuskTow>(); },
                  [] { ui::discardAllForms(); }};
    return s;
  }
  if (name == "main") {
    auto s = screenOver<Firm>(scale, grown);
    s->opening = shownForm<shell::MDIForm1>();
    return s;
  }
  if (name == "stocklist") {
    // The alphabetical list with every column, from the stock window open on screen.
    auto s = screenOver<bench_firm::StockDatabase>(scale, grown.stock());
    ui::form<stock::FrmPrais>().show();
    ui::qt::flush();
    settle();
    s->opening = {[] { stock::PrintOstAlf(ui::form<stock::FrmPrais>(), 3); },
                  [] { return windowOf<printing::FPrnLst>(); },
                  [] {
                    if (ui::isLoaded<printing::FPrnLst>()) ui::form<printing::FPrnLst>().hide();
                  },
                  true};
    s->opening.shown = [] { return ui::form<printing::FPrnLst>().List1.listCount(); };
    return s;
  }
  if (name == "journal") {
    auto s = std::make_unique<ScreenOver<bench_screen::JournalMonth>>();
    reports::paramSchet() = reports::ParamSchet{0, 0, 12, 2004};
    s->opening = shownForm<reports::FrmVurn1>();
    s->opening.shown = [] { return ui::form<reports::FrmVurn1>().Grid1.rows(); };
    return s;
  }
  if (name == "documents") {
    auto s = screenOver<bench_screen::NoteMonth>(scale, grown.notes(), grown.noteLines());
    ui::form<analysis::Prosm4>().panProsm.tag = std::string("1");
    s->opening = shownForm<documents::FrmDoc5>();
    s->opening.shown = [] { return ui::form<documents::FrmDoc5>().Combo1.listCount(); };
    return s;
  }
  if (name == "goodsreport") {
    auto s = std::make_unique<ScreenOver<bench_screen::GoodsReportData>>();
    s->opening = shownForm<reports::TowOtc2>();
    s->opening.shown = [] { return ui::form<reports::TowOtc2>().Grid1.rows(); };
    return s;
  }
  if (name == "turnover") {
    auto s = std::make_unique<ScreenOver<bench_screen::TurnoverData>>();
    s->opening = shownForm<reports::FrmOtcet>();
    s->opening.shown = [] { return ui::form<reports::FrmOtcet>().cboDen.listCount(); };
    return s;
  }
  if (name == "orders") {
    auto s = std::make_unique<ScreenOver<bench_firm::OrdersWindowFirm>>();
    s->opening = shownForm<orders::FrmZakaz>();
    s->opening.shown = [] { return ui::form<orders::FrmZakaz>().cboZakaz.listCount(); };
    return s;
  }
  return nullptr;
}

}  // namespace bench_qt

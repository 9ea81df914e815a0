// The reports against a month posted by the postings themselves: a receipt with markup,
// a consignment and a cash dispatch (each at a price other than the batch's, so that
// the dispatch revalues up and down), a write-off and revaluations up and down from the
// warehouse window, the dispatch of a client order from two batches priced either side
// of the order price, money operations and an account correction, in January 2024 on
// two warehouses. Then:
//  - every turnover cell of the sheet is the sum of the journal entries its drill-down
//    keeps;
//  - the goods report of the month, for all warehouses and for each, starts from the
//    stock copied at the end of December and ends at the stock the postings left in
//    Sklad4.dat (at sale prices, with the markup it holds), its receipts and dispatches
//    are the documents posted, and its totals are the turnover of accounts 41 and 42.
#include <cmath>
#include <functional>
#include <map>

#include "core/forms/wwod.h"
#include "core/records/dispatch07.h"
#include "core/records/hub05.h"
#include "core/lock.h"
#include "money/posting.h"
#include "orders/dispatch_order.h"
#include "platform/base/date.h"
#include "receipt/post.h"
#include "reports/oborot_sheet.h"
#include "reports/otcet.h"
#include "reports/tow_otc_calc.h"
#include "reports/vurn_oper.h"
#include "tests/dispatch/dispatch_fixture.h"
#include "tests/orders/orders_fixture.h"
#include "warehouse/pereocen.h"

namespace dispatch_test {
namespace {

using warehouse::Pereocen;

rec::Cy stockValue(const rec::Partija& p) { return rec::OkrugCy(rec::mulCy(p.Ostatok, p.ZenOtp), 2); }
rec::Cy stockMarkup(const rec::Partija& p) { return rec::OkrugCy(rec::mulCy(p.ZenOtp - p.ZenPrix, p.Ostatok), 2); }

class PostedMonthTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    preparePosting(db.baza());
    core::Globals& g = core::g();
    g.FirmRekw[1].WalRub = " руб.   ";
    g.PathFakturP = joined(db.baza(), "FakturP.24");
    g.KolSklad = 2;
    g.Sklady.assign(3, rec::SprNaz{});
    g.Sklady[1].Kod = 1;
    g.Sklady[1].Naz = "Основной";
    g.Sklady[2].Kod = 2;
    g.Sklady[2].Naz = "Второй";
    // Warehouse 1: buckwheat 10 at 8/10 from supplier 1, juice 6 at 4/5 from supplier 2;
    // warehouse 2: rice 8 at 15/20 from supplier 1.
    auto b1 = batch(1, 1, 1, 10, 0, 10, 8);
    b1.Post = 1;
    auto b2 = batch(2, 1, 2, 6, 0, 5, 4);
    b2.Post = 2;
    auto b3 = batch(3, 2, 3, 8, 0, 20, 15);
    b3.Post = 1;
    opening = {b1, b2, b3};
    putBatches(db.baza(), opening);
    // The stock copied at the close of December is where the month starts.
    put<rec::Partija>(joined(db.baza(), "122023/Sklad4.dat"), opening);
    // Cash and bank hold enough for the payments.
    std::vector<rec::Oborot> dwig(32);
    dwig[0].Sch50[0] = money(10000);
    dwig[0].Sch51[0] = money(10000);
    put<rec::Oborot>(mes("Dwig.dwg"), dwig);
  }

  std::string mes(const std::string& name) const { return joined(db.baza(), "012024/" + name); }
  // The workstation's working day of the postings that follow.
  void day(int d) {
    core::g().WorkDate = base::dateSerial(2024, 1, d);
    core::g().TekDen = static_cast<std::int16_t>(d);
    writeBytes(joined(db.baza(), "BazaDat.ini"), std::to_string(static_cast<long>(core::g().WorkDate)) + "\r\n");
  }

  void receive(int d) {
    day(d);
    core::g().TekOper = 0;
    receipt::PriemNakl n;
    n.Post = 1;
    n.Skl = 1;
    n.DataDok = core::g().WorkDate;
    auto line = [](std::int32_t tow, double kol, double prix, double otp) {
      receipt::PriemStr s;
      s.Tow = tow;
      s.Kol = money(kol);
      s.ZenPrix = money(prix);
      s.ZenOtp = money(otp);
      s.ZenPost = money(prix);
      return s;
    };
    n.addLine(line(1, 4, 8.5, 11));
    n.addLine(line(3, 2.5, 5, 7.25));
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    ASSERT_TRUE(receipt::EndPriem(lock, n, receipt::PriemParam{}));
  }

  // Dispatches from warehouse `skl` through the window: (batch, quantity, price) lines.
  void dispatch(int d, std::int16_t skl, bool nal,
                const std::vector<std::tuple<int, std::string, std::string>>& lines) {
    day(d);
    core::g().TekOper = nal ? 111 : 10;
    dispatch::otpuskVhod() = {skl, nal, "", 0};
    bool posted = false;
    s.showModal<frmOtpuskTow>([&](frmOtpuskTow& f, User&) {
      for (const auto& [b, q, price] : lines) take(f, b, q, price);
      s.onMsgBox(textHas("Закончить отпуск?"), ui::MsgResult::Yes);
      u.click(f.cmdEndOtp);
      posted = f.panPrint.visible();
      f.hide();
    });
    ui::unload<frmOtpuskTow>();
    dispatch::otpuskVhod() = {};
    ASSERT_TRUE(posted) << "dispatch of day " << d;
  }

  // The warehouse window: write-off (22) or revaluation (21) of (batch, quantity, new
  // price) lines in warehouse `skl`.
  void warehouseOp(int d, std::int16_t oper, std::int16_t skl,
                   const std::vector<std::tuple<int, std::string, std::string>>& lines) {
    day(d);
    core::g().TekOper = oper;
    warehouse::pereocenSlots() = {oper, skl, 0, 0};
    ui::unload<Pereocen>();
    bool closed = false;
    s.showModal<Pereocen>([&](Pereocen& f, User&) {
      for (const auto& [b, q, price] : lines) {
        if (oper == 21) wwod(price);
        wwod(q);
        int row = -1;
        for (int i = 0; i < f.lstTow.listCount(); ++i)
          if (f.lstTow.itemData(i) == b) row = i;
        ASSERT_GE(row, 0) << "batch " << b;
        u.select(f.lstTow, row);
        u.dblClick(f.lstTow);
      }
      s.onMsgBox(textHas("Записать результаты ?"), ui::MsgResult::Yes);
      u.click(f.cmdEnd);
      closed = !f.isShown();
      if (!closed) f.hide();
    });
    ui::unload<Pereocen>();
    ASSERT_TRUE(closed) << "warehouse operation " << oper << " of day " << d;
  }
  void wwod(const std::string& reply) {
    s.onModal<core::FrmWwod1>([reply](core::FrmWwod1& f, User& user) {
      user.key(f.Text1, ui::Key::Delete);
      user.type(f.Text1, reply);
      user.click(f.Command1);
    });
  }

  // Client 1's order 7 of two rice at 19.50, not paid, dispatched whole from warehouse 2
  // (one left at 20.00 and the rest at 19.00: the order price revalues both).
  void dispatchOrder(int d) {
    day(d);
    core::g().TekOper = 62;
    // The first header record holds the order counter.
    db.put<rec::ZakSha>("\\ZakazKli.Sha", {orders_test::header(8, 0, 0), orders_test::header(7, 1, 39, 0)});
    db.put<rec::ZakSod>("\\ZakKli3.Sod", {orders_test::line(7, 1, 3, 2, 19.5)});
    std::vector<std::string> asked;
    for (int i = 0; i < 4; ++i)
      s.onMsgBox(ui::test::anyBox(), [&asked](const ui::MsgBoxRequest& m) {
        asked.push_back(m.text);
        return ui::MsgResult::Yes;
      });
    ASSERT_EQ(orders::NaklScet(7, 2), orders::DispatchOutcome::Posted) << ::testing::PrintToString(asked);
    s.forgetScripts();
    for (const std::string& m : asked)
      EXPECT_TRUE(m.find("Закончить отпуск товаров по заказу") != std::string::npos ||
                  m.find("не оплачен полностью!") != std::string::npos || m.find("различается!") != std::string::npos)
          << m;
  }

  void pay(int d, std::int16_t oper, std::int16_t kasBank, double sum) {
    day(d);
    money::MoneyDoc m;
    m.oper = oper;
    m.sum = money(sum);
    m.kasBank = kasBank;
    m.data = core::g().WorkDate;
    m.kontr = 1;
    m.nazKr = oper == 30 || oper == 41 ? "Клиент" : "Поставщик 1";
    m.prim = "за январь";
    m.statNaz = "Аренда";
    if (oper == 42 || oper == 43) m.lines = {{"Аренда", money(sum)}};
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    ASSERT_EQ(money::MoneyPosting(lock, m).outcome, money::Outcome::Posted) << oper;
  }

  void postMonth() {
    receive(3);
    dispatch(5, 1, false, {{1, "3", "12"}, {2, "1", ""}});  // above the batch price: revalued up
    dispatch(6, 2, true, {{3, "2", "18.5"}});               // below: revalued down
    warehouseOp(8, 22, 1, {{2, "2", ""}});
    warehouseOp(9, 21, 1, {{1, "4", "10.75"}});
    warehouseOp(10, 21, 2, {{3, "5", "19"}});
    dispatchOrder(10);
    pay(11, 30, 1, 41);
    pay(12, 40, 2, 50);
    pay(12, 42, 1, 7.5);
    pay(13, 50, 1, 100);
    day(14);
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    reports::postCorrection(joined(db.baza(), "012024"), get<rec::Oborot>(mes("Dwig.dwg")), 60, 2, money(77));
    ASSERT_TRUE(lock.release());
  }

  reports::TowOtcResult goods(std::int16_t d1, std::int16_t d2, std::int16_t skl) const {
    reports::TowOtcInput in;
    in.pathBaza = db.baza();
    in.mes = 1;
    in.god = 2024;
    in.d1 = d1;
    in.d2 = d2;
    in.skl = skl;
    in.pathTowar = core::g().PathTowar;
    in.pathKateg = core::g().PathKateg;
    return reports::ZapolnTowOtc(in);
  }

  std::vector<rec::Partija> opening;
};

TEST_F(PostedMonthTest, EveryTurnoverCellIsTheSumOfItsDrillDown) {
  postMonth();
  if (HasFatalFailure()) return;
  const std::vector<rec::Oborot> file = get<rec::Oborot>(mes("Dwig.dwg"));
  // The month (day 0) and each day of the postings, as the sheet's day box chooses them
  // and the journal opened from it keeps the entries of that day.
  for (int den = 0; den <= 15; ++den) {
    SCOPED_TRACE("day " + std::to_string(den));
    const reports::Sheet sheet = reports::computeSheet(reports::sheetRow(file, den), 1);
    const std::vector<reports::VurnEntry> all = reports::loadVurn(
        joined(db.baza(), "012024"), [den](const rec::VurnOper& v) { return den == 0 || base::day(v.Data) == den; });
    for (int r = 0; r < reports::kSheetRows; ++r) {
      for (int c = 0; c < reports::kSheetCols; ++c) {
        const std::optional<std::string> sel = reports::drillSelector(r, c);
        if (!sel) continue;
        const int selector = std::stoi(*sel);
        rec::Cy sum;
        std::vector<reports::VurnEntry> kept;
        for (const reports::VurnEntry& e : all)
          if (reports::drillKeeps(selector, e.op)) {
            sum += e.op.Sum;
            kept.push_back(e);
          }
        const reports::SheetCell& cell = sheet.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        EXPECT_NEAR(sum.toDouble(), cell.amount.value_or(0), 0.00001)
            << "selector " << selector << " (row " << r << ", column " << c << ")";
        // The journal's listing of the drill-down ends with the same total.
        const reports::VurnList list = reports::vurnList(kept, {}, false);
        EXPECT_EQ(list.total, sum) << "selector " << selector;
        EXPECT_EQ(list.rows.back().at(7), reports::amountText(sum)) << "selector " << selector;
      }
    }
  }
}

TEST_F(PostedMonthTest, TheGoodsReportRunsFromTheOpeningStockToTheStockPosted) {
  postMonth();
  if (HasFatalFailure()) return;
  const std::vector<rec::Partija> closing = batches(db.baza());
  const rec::Oborot month = get<rec::Oborot>(mes("Dwig.dwg")).at(0);
  for (const std::int16_t skl : {0, 1, 2}) {
    SCOPED_TRACE("warehouse " + std::to_string(skl));
    rec::Cy open, openNac, close, closeNac;
    for (const rec::Partija& p : opening)
      if (skl == 0 || p.Skl == skl) open += stockValue(p), openNac += stockMarkup(p);
    for (const rec::Partija& p : closing)
      if (skl == 0 || p.Skl == skl) close += stockValue(p), closeNac += stockMarkup(p);
    const reports::TowOtcResult r = goods(1, 31, skl);
    EXPECT_FALSE(r.missingStockCopy);
    EXPECT_EQ(r.sal1, open);
    EXPECT_EQ(r.salNac1, openNac);
    EXPECT_EQ(r.sal2, close);
    EXPECT_EQ(r.salNac2, closeNac);
    // A range split anywhere continues where the earlier part ended.
    for (const std::int16_t cut : {3, 5, 6, 8, 9}) {
      const reports::TowOtcResult a = goods(1, cut, skl), b = goods(static_cast<std::int16_t>(cut + 1), 31, skl);
      EXPECT_EQ(a.sal2, b.sal1) << "cut after " << cut;
      EXPECT_EQ(a.salNac2, b.salNac1) << "cut after " << cut;
      EXPECT_EQ(b.sal2, close) << "cut after " << cut;
    }
    if (skl != 0) continue;
    // All warehouses: the receipts side is the debit of 41 and the credit of 42, the
    // dispatches side the credit of 41 and the debit of 42.
    EXPECT_EQ(*r.prixTotal.sums[reports::kColItog], month.Sch41[1]);
    EXPECT_EQ(*r.rasxTotal.sums[reports::kColItog], month.Sch41[2]);
    EXPECT_EQ(*r.prixTotal.sums[reports::kColNacen], month.Sch42[2]);
    EXPECT_EQ(*r.rasxTotal.sums[reports::kColNacen], month.Sch42[1]);
  }
}

TEST_F(PostedMonthTest, TheGoodsReportListsEachPostedDocumentInItsColumn) {
  postMonth();
  if (HasFatalFailure()) return;
  const reports::TowOtcResult r = goods(1, 31, 0);
  const auto prix = get<rec::NaklSha>(mes("Prix3.Sha"));
  const auto rasx = get<rec::NaklSha>(mes("Rasx3.Sha"));
  const auto ocen = get<rec::AktSha>(mes("Ocen2.Sha"));
  // (kind, record number) → the row.
  std::map<std::pair<int, std::int32_t>, const reports::ReportRow*> rows;
  for (const auto* side : {&r.prix, &r.rasx})
    for (const reports::ReportRow& row : *side) rows[{static_cast<int>(row.kind), row.nom}] = &row;
  struct Expect {
    const char* what;
    reports::DocKind kind;
    bool receipt;  // listed with the receipts
    int column;    // the account column of the purchase value, -1 none
    std::string name;
  };
  auto find = [&](reports::DocKind kind, std::int32_t nom) -> const reports::ReportRow* {
    const auto it = rows.find({static_cast<int>(kind), nom});
    return it == rows.end() ? nullptr : it->second;
  };
  auto onSide = [&](const reports::ReportRow* row, bool receipt) {
    const auto& side = receipt ? r.prix : r.rasx;
    for (const reports::ReportRow& x : side)
      if (&x == row) return true;
    return false;
  };
  int seen = 0;
  for (std::size_t i = 0; i < prix.size(); ++i) {
    if (prix[i].Data == 0) continue;
    const reports::ReportRow* row = find(reports::DocKind::PrixNakl, static_cast<std::int32_t>(i + 1));
    if (row == nullptr) row = find(reports::DocKind::PrixNakl, prix[i].Nom);
    ASSERT_NE(row, nullptr) << "receipt " << i;
    EXPECT_TRUE(onSide(row, true));
    EXPECT_EQ(row->name, "Поставщик 1");
    EXPECT_EQ(row->sums[1], prix[i].SumSeb);  // 60, consignment
    EXPECT_EQ(row->sums[reports::kColNacen], prix[i].SumDok - prix[i].SumSeb);
    EXPECT_EQ(row->sums[reports::kColItog], prix[i].SumDok);
    ++seen;
  }
  for (const rec::NaklSha& h : rasx) {
    if (h.Data == 0) continue;
    const reports::ReportRow* row = find(reports::DocKind::RasxNakl, h.Nom);
    ASSERT_NE(row, nullptr) << "dispatch " << h.Nom << " of kind " << h.Vid;
    EXPECT_TRUE(onSide(row, false));
    const int col = h.Vid == 3 ? 5 : h.Vid == 5 ? 2 : 1;  // write-off 84, cash 50, consignment 62
    EXPECT_EQ(row->sums[static_cast<std::size_t>(col)], h.SumSeb) << "kind " << h.Vid;
    EXPECT_EQ(row->name, h.Vid == 3 ? "Списание товаров" : "Клиент");
    EXPECT_EQ(row->sums[reports::kColItog], h.SumDok);
    ++seen;
  }
  int up = 0, down = 0;
  for (const rec::AktSha& a : ocen) {
    const reports::ReportRow* row = find(reports::DocKind::Ocen, a.Nom);
    ASSERT_NE(row, nullptr) << "revaluation " << a.Nom;
    const bool isUp = a.Sum.ticks > 0;
    (isUp ? up : down)++;
    EXPECT_TRUE(onSide(row, isUp));
    const rec::Cy abs = isUp ? a.Sum : -a.Sum;
    EXPECT_EQ(row->sums[reports::kColNacen], abs);
    EXPECT_EQ(row->sums[reports::kColItog], abs);
    ++seen;
  }
  // Both directions came from the dispatches and from the warehouse window.
  EXPECT_GE(up, 2);
  EXPECT_GE(down, 2);
  EXPECT_EQ(static_cast<std::size_t>(seen), r.prix.size() + r.rasx.size());
}

}  // namespace
}  // namespace dispatch_test

// The orders window's storing commands driven as the user drives them: "Закончить" with
// the forming lines the forming screen leaves, the supplier-choice panel, "Удалить
// заказ", "Отправить заказ" and the line menu.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <limits>

#include "core/forms/wwod.h"
#include "core/records/core01.h"
#include "core/records/hub05.h"
#include "core/turnover.h"
#include "platform/fs/lock.h"
#include "orders/post_store.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "printing/preview/frm_pr_nak.h"
#include "tests/fixtures/meanwhile.h"
#include "tests/orders/window_fixture.h"

namespace orders_test {
namespace {

using rec::Cy;
using ui::MsgResult;
using ui::test::textHas;
using ui::test::textIs;

class StoringWindowTest : public WindowTest {
 public:
  void SetUp() override {
    WindowTest::SetUp();
    fixtures::Db::makeDir(db.path("\\032024"));
    core::g().TekKurs.Kurs = money(2);
  }
  // What the forming screen leaves: lines (goods, quantity, price) and their sum.
  static void form(FrmZakaz& f, const std::vector<std::tuple<std::int32_t, double, double>>& lines) {
    f.FormingLines.assign(1, rec::ZakSod{});
    f.FormingSum = Cy{};
    for (const auto& [tow, kol, zen] : lines) {
      rec::ZakSod l;
      l.Tow = tow;
      l.Kol = money(kol);
      l.Zen = money(zen);
      f.FormingLines.push_back(l);
      f.FormingSum += rec::OkrugCy(rec::mulCy(l.Kol, l.Zen), 2);
    }
    f.FormingLineCount = static_cast<std::int16_t>(lines.size());
    // The supplier's preliminary orders as the screen reads them when it opens.
    f.FormingPreOrders =
        orders::preliminaryOrdersOf(fs::readList<rec::ZakSha>(core::headerFile(core::OrderKind::Supplier)), f.PartyCode);
    f.panelGrid.setVisible(true);
  }
  static rec::StatTow supStat(std::int32_t nom, std::int16_t kontr, std::int32_t tow, double posl, double zen) {
    rec::StatTow r = statRow(nom, kontr, tow, 0, 0);
    r.DataPosl = posl;
    r.ZenZak = money(zen);
    return r;
  }
  std::vector<rec::ZakSha> heads(bool client) const {
    return db.get<rec::ZakSha>(client ? "\\ZakazKli.Sha" : "\\ZakazPos.Sha");
  }
  std::vector<rec::ZakSod> lines(bool client) const {
    return db.get<rec::ZakSod>(client ? "\\ZakKli3.Sod" : "\\ZakPos3.Sod");
  }
};

TEST_F(StoringWindowTest, SupplierChoiceAndStoringAClientOrder) {
  // Goods 1: supplier 1 delivered 10 Jan, supplier 2 on 1 Feb, the deleted supplier 3 on
  // 1 Mar. Goods 2: no dates, supplier 2 listed first. Goods 3: no statistics.
  suppliers.push_back(party(3, "Поставщик В", base::dateSerial(2024, 3, 1)));
  putParties();
  db.put<rec::StatTow>("\\Stat\\PosSta2.dat",
                       {supStat(1, 1, 1, base::dateSerial(2024, 1, 10), 7), supStat(2, 2, 2, 0, 3.5),
                        supStat(3, 2, 1, base::dateSerial(2024, 2, 1), 8), supStat(4, 3, 1, base::dateSerial(2024, 3, 1), 9),
                        supStat(5, 1, 2, 0, 4)});
  putOrders(true, {}, {});
  open(23, 1, [&](FrmZakaz& f, User& u) {
    u.click(f.optOtpravNal[1]);  // a non-cash order
    form(f, {{1, 2, 100}, {2, 1, 10}, {3, 1, 1}});
    f.FinishForming();
    ASSERT_TRUE(f.panWybFindPost.visible());
    EXPECT_EQ(gridCol(f.grdTow_Post, 3), (std::vector<std::string>{"-1", "-1", "-1"}));
    EXPECT_EQ(gridCol(f.grdTow_Post, 0), (std::vector<std::string>{"Чай Зеленый", "Чай Черный", "Чай Белый"}));
    EXPECT_EQ(f.listWybFindPost.list(0).rfind("   Для каждого товара", 0), 0u);
    // Automatic search: the latest delivery, the deleted supplier never; no dates → the
    // first listed; no statistics → as it was.
    u.click(f.chkAwtoFindPost);
    EXPECT_EQ(gridCol(f.grdTow_Post, 3), (std::vector<std::string>{"2", "2", "-1"}));
    EXPECT_EQ(gridCol(f.grdTow_Post, 4), (std::vector<std::string>{"8.00", "3.50", ""}));
    // The last goods' suppliers are listed: none, only the closing line.
    EXPECT_EQ(comboLines(f.listWybFindPost), std::vector<std::string>{"       Выбрать другого поставщика..."});
    // Goods 1 by hand: its list, then supplier 1 from it.
    u.gridDblClick(f.grdTow_Post, 1, 0);
    ASSERT_EQ(f.listWybFindPost.listCount(), 3);
    EXPECT_EQ(f.listWybFindPost.list(0),
              "Поставщик А                         10-01-2024        7.00");
    u.select(f.listWybFindPost, 0);
    EXPECT_EQ(f.grdTow_Post.cell(1, 3), "1");
    EXPECT_EQ(f.grdTow_Post.cell(1, 4), "7.00");
    // Goods 2 from the list of all suppliers: supplier 1's own statistics price.
    u.gridDblClick(f.grdTow_Post, 2, 0);
    u.select(f.listWybFindPost, 2);  // "Выбрать другого поставщика..."
    ASSERT_TRUE(f.framAllPost.visible());
    EXPECT_EQ(comboLines(f.listAllPost),
              (std::vector<std::string>{"   Нет (товар есть на складе)", "Поставщик А", "Поставщик Б"}));
    u.select(f.listAllPost, 1);
    u.click(f.cmdWybPost);
    EXPECT_FALSE(f.framAllPost.visible());
    EXPECT_EQ(f.grdTow_Post.cell(2, 1), "Поставщик А");
    EXPECT_EQ(f.grdTow_Post.cell(2, 4), "4.00");
    // Unticking keeps the choices.
    u.click(f.chkAwtoFindPost);
    EXPECT_EQ(f.listWybFindPost.listCount(), 0);
    EXPECT_EQ(gridCol(f.grdTow_Post, 3), (std::vector<std::string>{"1", "1", "-1"}));
    // Stored: no prepayment question, no print question; the panel and forming screen go.
    u.click(f.cmdEndFindPostZak);
    EXPECT_FALSE(f.panWybFindPost.visible());
    EXPECT_FALSE(f.panelGrid.visible());
    EXPECT_EQ(f.FormingLineCount, 0);
    EXPECT_EQ(comboLines(f.cboZakaz), std::vector<std::string>{"0001 05-03-2024 Бета"});
  });
  EXPECT_TRUE(s.journal().messages.empty());
  const auto cli = heads(true);
  ASSERT_EQ(cli.size(), 2u);
  EXPECT_EQ(cli[1].Flag, 0);
  EXPECT_EQ(cli[1].Sum, money(211));
  const auto sup = lines(false);
  ASSERT_EQ(sup.size(), 2u);
  EXPECT_EQ(sup[0].Zen, money(7));
  EXPECT_EQ(sup[1].Zen, money(4));
  EXPECT_EQ(heads(false)[1].Sum, money(18));
}

// A supplier's statistics row that cannot be reckoned with (a price or quantity below
// zero) offers that supplier for no goods, by hand or by the automatic search; it is named
// once as the panel opens. The order is stored with the supplier the sound rows give.
TEST_F(StoringWindowTest, ADamagedSupplierStatisticsRowOffersNoSupplierAndIsNamed) {
  struct Case {
    const char* name;
    Cy rec::StatTow::*field;
  };
  const Case cases[] = {{"a price of -8.00", &rec::StatTow::ZenZak},
                        {"a quantity on order of -8", &rec::StatTow::KolZak}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Supplier 2's row is the latest delivery of goods 1: sound, it would be chosen.
    rec::StatTow damaged = supStat(2, 2, 1, base::dateSerial(2024, 2, 1), 8);
    damaged.*c.field = money(-8);
    db.put<rec::StatTow>("\\Stat\\PosSta2.dat", {supStat(1, 1, 1, base::dateSerial(2024, 1, 10), 7), damaged});
    putOrders(true, {}, {});
    putOrders(false, {}, {});
    open(23, 1, [&](FrmZakaz& f, User& u) {
      u.click(f.optOtpravNal[1]);  // a non-cash order
      form(f, {{1, 2, 100}});
      s.onMsgBox(textHas("PosSta2.dat: запись № 2 — в ней отрицательное число там, где его не может быть, запись "
                         "повреждена. Она не показана в списке, остальные показаны.") &&
                     ui::test::titleIs("Внимание!"),
                 MsgResult::Ok);
      f.FinishForming();
      ASSERT_TRUE(f.panWybFindPost.visible());
      u.click(f.chkAwtoFindPost);
      EXPECT_EQ(gridCol(f.grdTow_Post, 3), std::vector<std::string>{"1"});
      EXPECT_EQ(gridCol(f.grdTow_Post, 4), std::vector<std::string>{"7.00"});
      u.gridDblClick(f.grdTow_Post, 1, 0);
      EXPECT_EQ(comboLines(f.listWybFindPost),
                (std::vector<std::string>{"Поставщик А                         10-01-2024        7.00",
                                          "       Выбрать другого поставщика..."}));
      u.click(f.cmdEndFindPostZak);
      EXPECT_FALSE(f.panWybFindPost.visible());
    });
    ASSERT_EQ(lines(false).size(), 1u);
    EXPECT_EQ(lines(false)[0].Kontr, 1);
    EXPECT_EQ(lines(false)[0].Zen, money(7));
  }
}

// Two sound batches of goods 1 each holding 500 000 000 000 000 units: the goods' stock the
// supplier choice shows would leave the money range. It is shown in the total words, as
// the window's lists show it, never an overflow, and the order is stored.
TEST_F(StoringWindowTest, AStockBeyondTheRangeIsShownInTheTotalWordsAndTheOrderStored) {
  rec::Partija b1, b2;
  for (rec::Partija* p : {&b1, &b2}) {
    p->Skl = 1;
    p->Tow = 1;
    p->Post = 1;
    p->ZenOtp = p->ZenPrix = money(0.01);
    p->KolPrix = p->Ostatok = money(500000000000000.0);
  }
  b1.Kod = 1;
  b2.Kod = 2;
  db.put<rec::Partija>("\\Sklad4.dat", {b1, b2});
  putOrders(true, {}, {});
  putOrders(false, {}, {});
  open(23, 1, [&](FrmZakaz& f, User& u) {
    u.click(f.optOtpravNal[1]);  // a non-cash order
    form(f, {{1, 2, 100}, {2, 1, 10}});
    f.FinishForming();
    ASSERT_TRUE(f.panWybFindPost.visible());
    EXPECT_EQ(gridCol(f.grdTow_Post, 5),
              (std::vector<std::string>{"Итог не показан: он вышел бы за допустимые пределы.", "0."}));
    u.click(f.cmdEndFindPostZak);
    EXPECT_FALSE(f.panWybFindPost.visible());
  });
  EXPECT_EQ(lines(true).size(), 2u);
}

// A supplier's price too wide for its column of the list of the goods' suppliers is shown
// there cut and marked, and taken whole into the order, whether the automatic search or
// the user chooses the supplier.
TEST_F(StoringWindowTest, ASuppliersWidePriceIsTakenWholeThoughItsListLineCutsIt) {
  db.put<rec::StatTow>("\\Stat\\PosSta2.dat", {supStat(1, 1, 1, base::dateSerial(2024, 1, 10), 40000000000.05)});
  putOrders(true, {}, {});
  putOrders(false, {}, {});
  open(23, 1, [&](FrmZakaz& f, User& u) {
    u.click(f.optOtpravNal[1]);  // a non-cash order
    form(f, {{1, 2, 100}});
    f.FinishForming();
    ASSERT_TRUE(f.panWybFindPost.visible());
    u.click(f.chkAwtoFindPost);
    EXPECT_EQ(gridCol(f.grdTow_Post, 4), std::vector<std::string>{"40000000000.05"});
    u.gridDblClick(f.grdTow_Post, 1, 0);
    ASSERT_EQ(f.listWybFindPost.listCount(), 2);
    EXPECT_NE(f.listWybFindPost.list(0).find("…"), std::string::npos);
    f.grdTow_Post.setCell(1, 4, "");
    u.select(f.listWybFindPost, 0);
    EXPECT_EQ(f.grdTow_Post.cell(1, 4), "40000000000.05");
    u.click(f.cmdEndFindPostZak);
  });
  ASSERT_EQ(lines(false).size(), 1u);
  EXPECT_EQ(lines(false)[0].Zen, Cy::fromTicks(400'000'000'000'500));
}

TEST_F(StoringWindowTest, EditedOrderKeepsTheStoredSupplierWhileItsOrderHoldsTheGoods) {
  // Order 1 of client 1: goods 1 routed to supplier 1 (whose preliminary order still holds
  // it), goods 2 to supplier 2 (whose preliminary order no longer does).
  rec::ZakSod a = line(1, 1, 1, 2, 10, 0), b = line(1, 1, 2, 1, 10, 0);
  a.Post = 1;
  b.Post = 2;
  putOrders(true, {header(1, 1, 30, 0, 0)}, {a, b});
  putOrders(false, {header(5, 1, 14, 0, 0), header(6, 2, 7, 0, 0)}, {line(5, 1, 1, 2, 7, 0), line(6, 2, 3, 1, 7, 0)});
  open(23, 1, [&](FrmZakaz& f, User& u) {
    u.click(f.optOtpravNal[1]);
    ASSERT_EQ(f.SelectedOrder, 1);
    f.EditingOrder = -1;
    form(f, {{1, 2, 10}, {2, 1, 10}, {3, 1, 5}});
    f.FinishForming();
    EXPECT_EQ(gridCol(f.grdTow_Post, 3), (std::vector<std::string>{"1", "-1", "-1"}));
    EXPECT_EQ(gridCol(f.grdTow_Post, 1), (std::vector<std::string>{"Поставщик А", "", ""}));
    EXPECT_EQ(f.grdTow_Post.cell(1, 4), "7.00");
    // Stored again under its number: supplier 1's goods taken out (its emptied order
    // goes) and put back at the same price; supplier 2's other goods untouched.
    u.click(f.cmdEndFindPostZak);
    EXPECT_EQ(f.EditingOrder, 0);
  });
  const auto cli = heads(true);
  ASSERT_EQ(cli.size(), 2u);
  EXPECT_EQ(cli[1].Nom, 1);
  EXPECT_EQ(cli[1].Sum, money(35));
  std::vector<std::tuple<std::int16_t, std::int32_t, Cy, Cy>> sup;
  for (const rec::ZakSod& l : lines(false)) sup.emplace_back(l.Kontr, l.Tow, l.Kol, l.Zen);
  EXPECT_EQ(sup, (std::vector<std::tuple<std::int16_t, std::int32_t, Cy, Cy>>{{2, 3, money(1), money(7)},
                                                                              {1, 1, money(2), money(7)}}));
  const auto sh = heads(false);
  ASSERT_EQ(sh.size(), 3u);
  EXPECT_EQ(sh[2].Kontr, 1);
  EXPECT_EQ(sh[2].Sum, money(14));
}

// An edited client order is held to its header and lines as the window read them when it
// was chosen: another workstation's change of a line's figure or of its supplier, a line
// put in place of another, the header's sum, or the order deleted, between the reading
// and the store, refuses the store in the one wording, keeps the other's files byte for
// byte and the panel with its lines. A payment taken meanwhile, the hub's to move, is kept by the store.
TEST_F(StoringWindowTest, AnEditedOrderIsHeldToItsLinesAsRead) {
  rec::ZakSod a = line(1, 1, 1, 2, 10, 0), b = line(1, 1, 2, 1, 10, 0);
  a.Post = 1;
  const auto meanwhile = [](const std::string& what) {
    return "Тем временем на другом рабочем месте изменено или удалено: " + what +
           ". Здесь ничего не записано: откройте снова и повторите изменение.";
  };
  struct Case {
    const char* name;
    std::function<void()> other;  // what the other workstation writes
    std::string told;             // empty: stored
    double opl = 0;               // the paid sum stored
  };
  const std::vector<Case> cases = {
      {"a line's quantity cut",
       [&] {
         rec::ZakSod c = b;
         c.Kol = money(0.5);
         putOrders(true, {header(1, 1, 25, 0, 0)}, {a, c});
       },
       meanwhile("строка 2 заказа № 1")},
      {"a line's supplier changed",
       [&] {
         rec::ZakSod c = a;
         c.Post = 2;
         putOrders(true, {header(1, 1, 30, 0, 0)}, {c, b});
       },
       meanwhile("строка 1 заказа № 1")},
      {"another goods put in place of a line",
       [&] { putOrders(true, {header(1, 1, 30, 0, 0)}, {a, line(1, 1, 3, 1, 10, 0)}); },
       meanwhile("строка 2 заказа № 1")},
      {"the order deleted", [&] { putOrders(true, {}, {}); }, meanwhile("заказ № 1")},
      // The header the store writes back: what it is, changed meanwhile, is not written over.
      {"its date set otherwise",
       [&] {
         rec::ZakSha h = header(1, 1, 30, 0, 0);
         h.Data = h.Data + 1;
         putOrders(true, {h}, {a, b});
       },
       meanwhile("заказ № 1")},
      // Its sum is reckoned from the lines stored, its paid sum is the hub's: either moved
      // meanwhile, the store goes on with the paid sum as it is then.
      {"its sum set otherwise", [&] { putOrders(true, {header(1, 1, 31, 0, 0)}, {a, b}); }, ""},
      {"a payment taken", [&] { putOrders(true, {header(1, 1, 30, 12, 0)}, {a, b}); }, "", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putOrders(true, {header(1, 1, 30, 0, 0)}, {a, b});
    putOrders(false, {header(5, 1, 14, 0, 0)}, {line(5, 1, 1, 2, 7, 0)});
    std::map<std::string, std::string> left;
    open(23, 1, [&](FrmZakaz& f, User& u) {
      u.click(f.optOtpravNal[1]);
      ASSERT_EQ(f.SelectedOrder, 1);
      f.EditingOrder = -1;
      form(f, {{1, 2, 10}, {2, 1, 10}, {3, 1, 5}});
      f.FinishForming();
      c.other();
      left = db.snapshot();
      if (!c.told.empty()) s.onMsgBox(textHas(c.told), MsgResult::Ok);
      u.click(f.cmdEndFindPostZak);
      EXPECT_EQ(f.EditingOrder, c.told.empty() ? 0 : -1);
      if (!c.told.empty()) {
        EXPECT_TRUE(f.panWybFindPost.visible());
        EXPECT_EQ(f.FormingLineCount, 3);
      }
    });
    if (!c.told.empty()) {
      EXPECT_EQ(db.snapshot(), left);
    } else {
      const auto cli = heads(true);
      ASSERT_EQ(cli.size(), 2u);
      EXPECT_EQ(cli[1].Sum, money(35));
      EXPECT_EQ(cli[1].Opl, money(c.opl));
    }
  }
}

TEST_F(StoringWindowTest, CashOrderAsksThePrepaymentAndPrintsItsCashOrder) {
  putOrders(true, {}, {});
  // The goods at 10 %: the prepayment's VAT is its part of the order's VAT at that rate.
  core::g().FirmRekw[1].NdsPlat = true;
  goods[0].Nds = 10;
  db.put<rec::Towar>("\\Towar6.24", goods);
  std::string printed;
  open(23, 1, [&](FrmZakaz& f, User& u) {
    u.click(f.optOtpravNal[0]);
    form(f, {{1, 3, 100}});
    f.FinishForming();
    s.onModal<core::FrmWwod1>([](core::FrmWwod1& w, User& uu) {
      EXPECT_EQ(w.Text1.text(), "150");
      w.Text1.setText("");
      uu.type(w.Text1, "120");
      uu.click(w.Command1);
    });
    s.onMsgBox(textHas("Печатать приходный кассовый ордер?"), MsgResult::Yes);
    s.onModal<printing::FrmPrNak>([&](printing::FrmPrNak& p, User& uu) {
      printed = p.Text1.text();
      uu.closeBox(p);
    });
    u.click(f.cmdEndFindPostZak);
  });
  EXPECT_NE(printed.find("предоплата"), std::string::npos);
  EXPECT_NE(printed.find(std::string(". В том числе 10% НДС: 10") + base::decimalSeparator() + "91 руб.\r\n"),
            std::string::npos);
  EXPECT_EQ(heads(true)[1].Opl, money(120));
  EXPECT_EQ(db.get<rec::KasOrder>("\\032024\\Ord.Dat").size(), 1u);
}

// A month whose journal or cash orders already hold 32 767 records refuses a cash
// order with a prepayment before anything is written, with the month's sentence.
TEST_F(StoringWindowTest, AFullMonthRefusesTheOrderWithAPrepayment) {
  const struct {
    const char* name;
    bool journal;
    const char* text;
  } cases[] = {
      {"journal", true, "В журнале операций этого месяца уже 32767 записей. Заказ не сохранен."},
      {"cash orders", false, "В этом месяце уже 32767 кассовых ордеров. Заказ не сохранен."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db::remove(db.path("\\032024\\Vurn.vur"));
    fixtures::Db::remove(db.path("\\032024\\Ord.Dat"));
    if (c.journal)
      db.put<rec::VurnOper>("\\032024\\Vurn.vur", std::vector<rec::VurnOper>(32767));
    else
      db.put<rec::KasOrder>("\\032024\\Ord.Dat", std::vector<rec::KasOrder>(32767));
    putOrders(true, {}, {});
    const auto before = db.snapshot();
    open(23, 1, [&](FrmZakaz& f, User& u) {
      u.click(f.optOtpravNal[0]);
      form(f, {{1, 3, 100}});
      f.FinishForming();
      s.onModal<core::FrmWwod1>([](core::FrmWwod1& w, User& uu) {
        w.Text1.setText("");
        uu.type(w.Text1, "120");
        uu.click(w.Command1);
      });
      s.onMsgBox(ui::test::textIs(c.text) && ui::test::iconIs(ui::Icon::Warning), MsgResult::Ok);
      u.click(f.cmdEndFindPostZak);
    });
    auto after = db.snapshot();
    std::erase_if(after, [](const auto& kv) { return kv.first.find("basa.") != std::string::npos; });
    auto was = before;
    std::erase_if(was, [](const auto& kv) { return kv.first.find("basa.") != std::string::npos; });
    EXPECT_EQ(after, was);
  }
}

// The client's card or the month's turnover row whose figure the prepayment would take
// out of the money range refuses the store naming its file and record, as a refusal (a
// warning), never as a failed write; nothing is written.
TEST_F(StoringWindowTest, ADamagedCardOrTurnoverRowRefusesTheOrderWithAPrepayment) {
  const Cy top = Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 10);
  const Cy bottom = Cy::fromTicks(std::numeric_limits<std::int64_t>::min() + 10);
  const std::string range = " вышли бы за допустимые пределы. Заказ не сохранен.";
  const struct {
    const char* name;
    std::function<void()> damage;
    std::string named;  // the file and the record
  } cases[] = {
      {"the client's card",
       [&] {
         auto cards = clients;
         cards[0].Saldo = bottom;
         db.put<rec::Kontragent>("\\Klient2.24", cards);
       },
       db.path("Klient2.24") + ": клиент «Бета» (запись № 1)"},
      {"the month's turnover row",
       [&] {
         std::vector<rec::Oborot> rows(core::kDwigRows);
         rows[0].Sch50[rec::OborotCell::Debet] = top;
         db.put<rec::Oborot>("\\032024\\Dwig.dwg", rows);
       },
       db.path("032024/Dwig.dwg") + ": итоги месяца (запись № 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    putParties();
    db.put<rec::Oborot>("\\032024\\Dwig.dwg", std::vector<rec::Oborot>(core::kDwigRows));
    putOrders(true, {}, {});
    c.damage();
    const auto before = db.snapshot();
    open(23, 1, [&](FrmZakaz& f, User& u) {
      u.click(f.optOtpravNal[0]);
      form(f, {{1, 3, 100}});
      f.FinishForming();
      s.onModal<core::FrmWwod1>([](core::FrmWwod1& w, User& uu) {
        w.Text1.setText("");
        uu.type(w.Text1, "120");
        uu.click(w.Command1);
      });
      s.onMsgBox(ui::test::textIs("С этой операцией числа записи файла " + c.named + range) &&
                     ui::test::iconIs(ui::Icon::Warning),
                 MsgResult::Ok);
      u.click(f.cmdEndFindPostZak);
    });
    auto after = db.snapshot();
    std::erase_if(after, [](const auto& kv) { return kv.first.find("basa.") != std::string::npos; });
    auto was = before;
    std::erase_if(was, [](const auto& kv) { return kv.first.find("basa.") != std::string::npos; });
    EXPECT_EQ(after, was);
  }
}

TEST_F(StoringWindowTest, FinishingASupplierOrder) {
  putOrders(false, {header(1, 1, 20, 0, 0)}, {line(1, 1, 1, 2, 10, 0)});
  open(24, 1, [&](FrmZakaz& f, User& u) {
    u.click(f.optOtpravNal[1]);
    ASSERT_EQ(f.SelectedOrder, 1);
    form(f, {{1, 3, 10}, {2, 1, 5}});
    // The lock refused: the forming screen stays with its lines.
    {
      fs::ExclusiveLock other;
      ASSERT_EQ(other.tryLock(fs::join(fs::resolve(core::g().PathBaza), "basa.out")), 0);
      s.onMsgBox(textHas("База данных занята"), MsgResult::Cancel);
      f.FinishForming();
      EXPECT_TRUE(f.panelGrid.visible());
      EXPECT_EQ(f.FormingLineCount, 2);
    }
    f.FinishForming();
    EXPECT_FALSE(f.panelGrid.visible());
    EXPECT_EQ(f.FormingLineCount, 0);
    EXPECT_EQ(f.GridSodZak.cell(3, 2), "     Сумма заказа: 35.00");
  });
  const auto l = lines(false);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].Kol, money(3));
  EXPECT_EQ(heads(false)[1].Sum, money(35));
}

// "Закончить" of the supplier's preliminary order loaded onto the forming screen holds each
// loaded line to what the window read, wherever the line stands in the file: a line another
// workstation repriced or took out meanwhile refuses the store in the one wording, its write
// kept and the forming screen left with its lines; a quantity a client order added to a line
// meanwhile is kept beside what the screen changed, as before.
TEST_F(StoringWindowTest, ASupplierOrderStoredAgainIsHeldToItsLinesAsLoaded) {
  const auto meanwhileText = [](const std::string& what) {
    return "Тем временем на другом рабочем месте изменено или удалено: " + what +
           ". Здесь ничего не записано: откройте снова и повторите изменение.";
  };
  struct Case {
    const char* name;
    std::vector<rec::ZakSha> heads;  // what the other workstation left
    std::vector<rec::ZakSod> lines;
    std::string told;                // empty: stored
  };
  const std::vector<Case> cases = {
      {"goods 2 repriced to 65.00", {header(1, 1, 295, 0, 0)}, {line(1, 1, 1, 2, 50, 0), line(1, 1, 2, 3, 65, 0)},
       meanwhileText("строка 2 заказа № 1")},
      {"goods 1 taken out", {header(1, 1, 180, 0, 0)}, {line(1, 1, 2, 3, 60, 0)}, meanwhileText("строка 1 заказа № 1")},
      {"goods 3 put in", {header(1, 1, 300, 0, 0)},
       {line(1, 1, 1, 2, 50, 0), line(1, 1, 2, 3, 60, 0), line(1, 1, 3, 1, 20, 0)}, meanwhileText("строка 3 заказа № 1")},
      {"another order stored before it", {header(2, 1, 10, 0, 1), header(1, 1, 280, 0, 0)},
       {line(2, 1, 3, 1, 10, 1), line(1, 1, 1, 2, 50, 0), line(1, 1, 2, 3, 60, 0)}, ""},
      {"a client order's 4 of goods 2 added", {header(1, 1, 520, 0, 0)},
       {line(1, 1, 1, 2, 50, 0), line(1, 1, 2, 7, 60, 0)}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putOrders(false, {header(1, 1, 280, 0, 0)}, {line(1, 1, 1, 2, 50, 0), line(1, 1, 2, 3, 60, 0)});
    std::map<std::string, std::string> left;
    open(24, 1, [&](FrmZakaz& f, User& u) {
      u.click(f.optOtpravNal[1]);
      ASSERT_EQ(f.SelectedOrder, 1);
      u.menu(f.mnuZakaz);
      ASSERT_TRUE(f.panelGrid.visible());
      ASSERT_EQ(f.FormingLineCount, 2);
      fixtures::Meanwhile other([&] {
        putOrders(false, c.heads, c.lines);
        left = db.snapshot();
      });
      if (!c.told.empty()) s.onMsgBox(textIs(c.told), MsgResult::Ok);
      u.click(f.cmdEndPriem);
      EXPECT_TRUE(other.done());
      EXPECT_EQ(f.panelGrid.visible(), !c.told.empty());
      if (f.panelGrid.visible()) {
        EXPECT_EQ(f.FormingLineCount, 2);
        s.onMsgBox(textHas("отказаться"), MsgResult::Yes);
        u.click(f.cmdOtkazPriem);
      }
    });
    if (!c.told.empty()) {
      EXPECT_EQ(db.snapshot(), left);
      continue;
    }
    // Stored: every line of the order as the other left it, the screen changing nothing.
    std::vector<std::tuple<std::int16_t, std::int32_t, Cy, Cy>> stored;
    for (const rec::ZakSod& l : lines(false)) stored.emplace_back(l.NomZak, l.Tow, l.Kol, l.Zen);
    std::vector<std::tuple<std::int16_t, std::int32_t, Cy, Cy>> expected;
    for (const rec::ZakSod& l : c.lines) expected.emplace_back(l.NomZak, l.Tow, l.Kol, l.Zen);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(heads(false).back().Sum, c.heads.back().Sum);
  }
}

// The line menu of a line that cannot be reckoned with (a price of -5.00) names the line
// and asks nothing: its damaged figure is never offered to be typed over, and nothing is
// written.
TEST_F(StoringWindowTest, TheLineMenuOfADamagedLineNamesItAndAsksNothing) {
  putOrders(false, {header(1, 1, 20, 0, 0)}, {line(1, 1, 1, 2, 10, 0), line(1, 1, 2, 1, -5, 0)});
  const std::string named = "Не удается вычислить числа записи файла " + db.path("ZakPos3.Sod") +
                            ": строка 2 заказа № 1 — в ней отрицательное число там, где его не может быть, запись "
                            "повреждена. Изменения не сохранены.";
  for (const char* item : {"Изменить кол-во в заказе", "Изменить цену в заказе"}) {
    SCOPED_TRACE(item);
    const auto before = db.snapshot();
    s.onMsgBox(textHas("показан"), MsgResult::Ok);  // the window's lists name the line
    s.onMsgBox(textHas("показан"), MsgResult::Ok);
    open(24, 1, [&](FrmZakaz& f, User& u) {
      u.click(f.optOtpravNal[1]);
      ASSERT_EQ(f.SelectedOrder, 1);
      s.forgetScripts();
      bool asked = false;
      s.onModal<core::FrmWwod1>([&](core::FrmWwod1& w, User& uu) {
        asked = true;
        uu.click(w.Command2);
      });
      s.onPopup(item);
      s.onMsgBox(ui::test::textIs(named) && ui::test::titleIs("Внимание!"), MsgResult::Ok);
      const std::size_t boxes = s.journal().messages.size();
      u.gridDblClick(f.GridSodZak, 2, 2);
      EXPECT_FALSE(asked);
      EXPECT_EQ(s.journal().messages.size(), boxes + 1);
      s.forgetScripts();
    });
    EXPECT_EQ(db.snapshot(), before);
  }
}

// The line menu's boxes hold the widest figure of the money range: a price or a
// quantity of twelve digits and two decimals typed key by key is stored whole, never
// cut to the digits a narrower box kept.
TEST_F(StoringWindowTest, TheLineBoxesStoreEveryDigitTyped) {
  putOrders(false, {header(1, 1, 23, 0, 0)}, {line(1, 1, 1, 2, 10, 0), line(1, 1, 2, 1, 3, 0)});
  const rec::Cy typed = rec::Cy::fromTicks(6000000000000600);  // 600 000 000 000.06
  open(24, 1, [&](FrmZakaz& f, User& u) {
    u.click(f.optOtpravNal[1]);
    ASSERT_EQ(f.SelectedOrder, 1);
    struct Case {
      const char* item;
      int row;
    } cases[] = {{"Изменить цену в заказе", 1}, {"Изменить кол-во в заказе", 2}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.item);
      s.onPopup(c.item);
      s.onModal<core::FrmWwod1>([](core::FrmWwod1& w, User& uu) {
        w.Text1.setText("");
        uu.type(w.Text1, "600000000000.06");
        uu.click(w.Command1);
      });
      u.gridDblClick(f.GridSodZak, c.row, 2);
    }
  });
  const auto l = lines(false);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].Zen, typed);
  EXPECT_EQ(l[0].Kol, money(2));
  EXPECT_EQ(l[1].Kol, typed);
  EXPECT_EQ(l[1].Zen, money(3));
}

// A price or quantity typed into a line of a sound preliminary order with which the
// line's sum, or the order's sum, would leave the money range is refused by what was
// typed: the value and the record named, never "запись повреждена"; the box asks again
// holding what was typed, and nothing is written.
TEST_F(StoringWindowTest, AFigureTypedBeyondTheRangeIsRefusedByWhatWasTyped) {
  const std::string top = "922337203685477.58";
  const std::string lineFile = db.path("ZakPos3.Sod"), headerFile = db.path("ZakazPos.Sha");
  struct Case {
    const char* name;
    const char* item;
    int row;
    std::string refusal;
  };
  const Case cases[] = {
      {"a price that takes the line's sum out of the range", "Изменить цену в заказе", 1,
       "Значение " + top + " не внесено в цену строки 1 заказа № 1. С этой операцией числа записи файла " + lineFile +
           ": строка 1 заказа № 1 вышли бы за допустимые пределы. Изменения не сохранены."},
      {"a quantity that takes the line's sum out of the range", "Изменить кол-во в заказе", 2,
       "Значение " + top + " не внесено в количество строки 2 заказа № 1. С этой операцией числа записи файла " +
           lineFile + ": строка 2 заказа № 1 вышли бы за допустимые пределы. Изменения не сохранены."},
      {"a quantity whose line fits but the order's sum does not", "Изменить кол-во в заказе", 3,
       "Значение " + top + " не внесено в количество строки 3 заказа № 1. С этой операцией числа записи файла " +
           headerFile + ": заказ № 1 вышли бы за допустимые пределы. Изменения не сохранены."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putOrders(false, {header(1, 1, 24, 0, 0)},
              {line(1, 1, 1, 2, 10, 0), line(1, 1, 2, 1, 3, 0), line(1, 1, 3, 1, 1, 0)});
    const auto before = db.snapshot();
    open(24, 1, [&](FrmZakaz& f, User& u) {
      u.click(f.optOtpravNal[1]);
      ASSERT_EQ(f.SelectedOrder, 1);
      std::string offeredAgain;
      s.onPopup(c.item);
      s.onModal<core::FrmWwod1>([&](core::FrmWwod1& w, User& uu) {
        w.Text1.setText("");
        uu.type(w.Text1, top);
        uu.click(w.Command1);
      });
      s.onMsgBox(ui::test::textIs(c.refusal) && ui::test::titleIs("Заказы"), MsgResult::Ok);
      // Asked again with what was typed; given up.
      s.onModal<core::FrmWwod1>([&](core::FrmWwod1& w, User& uu) {
        offeredAgain = w.Text1.text();
        uu.click(w.Command2);
      });
      const std::size_t boxes = s.journal().messages.size();
      u.gridDblClick(f.GridSodZak, c.row, 2);
      EXPECT_EQ(offeredAgain, top);
      ASSERT_EQ(s.journal().messages.size(), boxes + 1);
      EXPECT_EQ(s.journal().messages.back().icon, ui::Icon::Warning);
      EXPECT_EQ(f.GridSodZak.cell(4, 2), "     Сумма заказа: 24.00");
    });
    EXPECT_EQ(db.snapshot(), before);
  }
}

// A preliminary order whose sound lines already sum beyond the money range (its sum not
// shown, no line named) takes no value with which its sum stays beyond the range: its
// header could not hold that sum. The value is refused by what was typed, naming the
// order, never "запись повреждена", and nothing is written; a value whose own line cannot
// be reckoned is refused naming the line; one that brings the sum back within the range
// is stored with the order's sum of its lines.
TEST_F(StoringWindowTest, AnOrderSummingBeyondTheRangeTakesOnlyAValueThatBringsItBack) {
  const std::string lineFile = db.path("ZakPos3.Sod"), headerFile = db.path("ZakazPos.Sha");
  const std::string beyond = "     Сумма заказа: " + std::string(core::kTotalBeyondRange);
  struct Case {
    const char* name;
    const char* item;
    int row;
    std::string typed;
    std::string refusal;  // empty: stored
  };
  const Case cases[] = {
      {"a price that leaves the sum beyond the range", "Изменить цену в заказе", 1, "450000000000000",
       "Значение 450000000000000 не внесено в цену строки 1 заказа № 1. С этой операцией числа записи файла " +
           headerFile + ": заказ № 1 вышли бы за допустимые пределы. Изменения не сохранены."},
      {"a quantity that leaves the sum beyond the range", "Изменить кол-во в заказе", 2, "1.5",
       "Значение 1.5 не внесено в количество строки 2 заказа № 1. С этой операцией числа записи файла " + headerFile +
           ": заказ № 1 вышли бы за допустимые пределы. Изменения не сохранены."},
      {"a quantity whose own line cannot be reckoned", "Изменить кол-во в заказе", 2, "2",
       "Значение 2 не внесено в количество строки 2 заказа № 1. С этой операцией числа записи файла " + lineFile +
           ": строка 2 заказа № 1 вышли бы за допустимые пределы. Изменения не сохранены."},
      {"a price that brings the sum back", "Изменить цену в заказе", 1, "10", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putOrders(false, {header(1, 1, 0, 0, 0)},
              {line(1, 1, 1, 1, 500000000000000, 0), line(1, 1, 2, 1, 500000000000000, 0)});
    const auto before = db.snapshot();
    open(24, 1, [&](FrmZakaz& f, User& u) {
      u.click(f.optOtpravNal[1]);
      ASSERT_EQ(f.SelectedOrder, 1);
      EXPECT_EQ(f.GridSodZak.cell(3, 2), beyond);
      s.onPopup(c.item);
      s.onModal<core::FrmWwod1>([&](core::FrmWwod1& w, User& uu) {
        w.Text1.setText("");
        uu.type(w.Text1, c.typed);
        uu.click(w.Command1);
      });
      const std::size_t boxes = s.journal().messages.size();
      if (!c.refusal.empty()) {
        s.onMsgBox(ui::test::textIs(c.refusal) && ui::test::titleIs("Заказы"), MsgResult::Ok);
        s.onModal<core::FrmWwod1>([&](core::FrmWwod1& w, User& uu) { uu.click(w.Command2); });
      }
      u.gridDblClick(f.GridSodZak, c.row, 2);
      if (!c.refusal.empty()) {
        ASSERT_EQ(s.journal().messages.size(), boxes + 1);
        EXPECT_EQ(s.journal().messages.back().text.find("повреждена"), std::string::npos);
        EXPECT_EQ(f.GridSodZak.cell(3, 2), beyond);
      } else {
        EXPECT_EQ(s.journal().messages.size(), boxes);
        EXPECT_EQ(f.GridSodZak.cell(3, 2), "     Сумма заказа: 500000000000010.00");
      }
    });
    if (!c.refusal.empty()) {
      EXPECT_EQ(db.snapshot(), before);
    } else {
      ASSERT_EQ(heads(false).size(), 2u);
      EXPECT_EQ(heads(false)[1].Sum, rec::Cy::fromTicks(5000000000000100000));  // 500 000 000 000 010.00
      EXPECT_EQ(lines(false)[0].Zen, money(10));
    }
  }
}

// The removal of a goods from a preliminary order holds the order to what the window
// read: another workstation's change of a line, a line taken out and put back, or the
// order deleted, between the window's reading and the removal's hold of the lock, refuses
// the removal, tells it, and keeps the other's files byte for byte.
TEST_F(StoringWindowTest, TheRemovalOfALineIsHeldToTheOrderAsRead) {
  const auto meanwhileText = [](const std::string& what) {
    return "Тем временем на другом рабочем месте изменено или удалено: " + what +
           ". Здесь ничего не записано: откройте снова и повторите изменение.";
  };
  struct Case {
    const char* name;
    std::vector<rec::ZakSha> heads;  // what the other workstation left
    std::vector<rec::ZakSod> lines;
    std::string told;
  };
  const std::vector<Case> cases = {
      {"the line removed repriced", {header(1, 1, 28, 0, 0)}, {line(1, 1, 1, 1, 25, 0), line(1, 1, 2, 1, 3, 0)},
       meanwhileText("строка 1 заказа № 1")},
      {"another line repriced", {header(1, 1, 24, 0, 0)}, {line(1, 1, 1, 1, 20, 0), line(1, 1, 2, 1, 4, 0)},
       meanwhileText("строка 2 заказа № 1")},
      {"the line taken out and put back", {header(1, 1, 23, 0, 0)},
       {line(1, 1, 2, 1, 3, 0), line(1, 1, 1, 1, 20, 0)}, meanwhileText("строка 1 заказа № 1")},
      {"the order deleted", {}, {}, meanwhileText("заказ № 1")},
      // A client order's posting added to the line removed: the removal deletes every field
      // of it, its quantity too.
      {"a quantity a client order added to the line removed", {header(1, 1, 43, 0, 0)},
       {line(1, 1, 1, 2, 20, 0), line(1, 1, 2, 1, 3, 0)}, meanwhileText("строка 1 заказа № 1")},
      // A client order's posting added to the other line's quantity and the sum: figures it
      // moves under its own hold, which the removal does not write. The line goes, the other
      // keeps its quantity as it is now.
      {"a quantity a client order added to the other line", {header(1, 1, 26, 0, 0)},
       {line(1, 1, 1, 1, 20, 0), line(1, 1, 2, 2, 3, 0)}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putOrders(false, {header(1, 1, 23, 0, 0)}, {line(1, 1, 1, 1, 20, 0), line(1, 1, 2, 1, 3, 0)});
    std::map<std::string, std::string> left;
    open(24, 1, [&](FrmZakaz& f, User& u) {
      u.click(f.optOtpravNal[1]);
      ASSERT_EQ(f.SelectedOrder, 1);
      s.onPopup("Удалить из заказа");
      // The other workstation writes while the question is asked, before the lock is taken.
      s.onMsgBox(textHas("Удалить товар из заказа?"), [&](const ui::MsgBoxRequest&) {
        putOrders(false, c.heads, c.lines);
        left = db.snapshot();
        return MsgResult::Yes;
      });
      if (!c.told.empty()) {
        s.onMsgBox(textHas(c.told), MsgResult::Ok);
        s.onMsgBox(textHas("не найден"), MsgResult::Ok);  // the list read again after an order gone
      }
      u.gridDblClick(f.GridSodZak, 1, 2);
      s.forgetScripts();
    });
    if (!c.told.empty()) {
      EXPECT_EQ(db.snapshot(), left);
      continue;
    }
    const auto now = lines(false);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].Tow, 2);
    EXPECT_EQ(now[0].Kol, money(2));
    EXPECT_EQ(heads(false)[1].Sum, money(6));
  }
}

TEST_F(StoringWindowTest, LineMenuSendingAndDeletion) {
  putOrders(false, {header(1, 1, 20, 0, 0)}, {line(1, 1, 1, 2, 10, 0), line(1, 1, 2, 1, 0, 0)});
  open(24, 1, [&](FrmZakaz& f, User& u) {
    u.click(f.optOtpravNal[1]);
    // A zero price refuses the sending.
    s.onMsgBox(textHas("В заказе не должно быть нулевых цен."), MsgResult::Ok);
    u.click(f.cmdOtprav);
    // The price of goods 2 through the line menu; a price of 0 only beeps.
    for (const char* reply : {"0", "2.5"}) {
      s.onPopup("Изменить цену в заказе");
      s.onModal<core::FrmWwod1>([reply](core::FrmWwod1& w, User& uu) {
        w.Text1.setText("");
        uu.type(w.Text1, reply);
        uu.click(w.Command1);
      });
      u.gridDblClick(f.GridSodZak, 2, 2);
    }
    EXPECT_EQ(f.GridSodZak.cell(3, 2), "     Сумма заказа: 22.50");
    // Removing goods 1, then the only goods left: No keeps it.
    s.onPopup("Удалить из заказа");
    s.onMsgBox(textHas("Удалить товар из заказа?"), MsgResult::Yes);
    u.gridDblClick(f.GridSodZak, 1, 2);
    EXPECT_EQ(f.OrderLineCount, 1);
    s.onPopup("Удалить из заказа");
    s.onMsgBox(textHas("Удалить товар из заказа?"), MsgResult::Yes);
    s.onMsgBox(textHas("Удалить заказ № 1 ?"), MsgResult::No);
    u.gridDblClick(f.GridSodZak, 1, 2);
    EXPECT_EQ(f.OrderLineCount, 1);
    // Sending: it leaves the preliminary orders.
    s.onMsgBox(textHas("Оформить данный заказ как отправленный поставщику Поставщик А?"), MsgResult::Yes);
    u.click(f.cmdOtprav);
    EXPECT_EQ(f.cboZakaz.listCount(), 0);
    u.click(f.optOtpravNal[0]);
    ASSERT_EQ(comboLines(f.cboZakaz), std::vector<std::string>{"0001 05-03-2024 Поставщик А"});
    EXPECT_NE(f.Suppliers[1].StatHead, 0);
    // Deleting the sent order.
    s.onMsgBox(textHas("Удалить заказ № 1 ?"), MsgResult::Yes);
    u.click(f.cmdDelZak);
    EXPECT_EQ(f.cboZakaz.listCount(), 0);
  });
  EXPECT_EQ(heads(false).size(), 1u);
  EXPECT_TRUE(lines(false).empty());
  EXPECT_EQ(db.get<rec::StatTow>("\\Stat\\PosSta2.dat")[0].KolZak, Cy{});
}

TEST_F(StoringWindowTest, DeletingAClientOrder) {
  putOrders(true, {header(1, 1, 20, 5, 0), header(2, 1, 10, 0, 0)}, {line(1, 1, 1, 2, 10, 0), line(2, 1, 2, 1, 10, 0)});
  open(23, 1, [&](FrmZakaz& f, User& u) {
    u.click(f.optOtpravNal[1]);
    ASSERT_EQ(f.SelectedOrder, 2);
    s.onMsgBox(textHas("Удалить данный заказ?"), MsgResult::Yes);
    u.click(f.cmdDelZak);
    EXPECT_EQ(comboLines(f.cboZakaz), std::vector<std::string>{"0001 20-02-2024 Бета"});
    // Order 1 is paid: refused.
    s.onMsgBox(textHas("Внимание! Заказ оплачен."), MsgResult::Ok);
    u.click(f.cmdDelZak);
  });
  EXPECT_EQ(heads(true).size(), 2u);
}

// A damaged order can be deleted: the deletion takes nothing from a damaged figure. A
// damaged line's quantity stays in the statistics and the suppliers' preliminary orders;
// a damaged statistics row or preliminary order the deletion would take from stays as it
// is; each is named in the box that says the order was deleted. The order is named no more.
TEST_F(StoringWindowTest, ADamagedOrderIsDeletedTakingNothingFromADamagedFigure) {
  const auto routed = [](rec::ZakSod l, std::int16_t post) {
    l.Post = post;
    return l;
  };
  const auto statRows = [&](const char* file, std::int16_t kontr, double kol1, double kol2) {
    std::vector<rec::StatTow> rows = chain(kontr, 2, file);
    rows[0].KolZak = money(kol1);
    rows[1].KolZak = money(kol2);
    db.put<rec::StatTow>(file, rows);
  };
  const std::string negative = " — в ней отрицательное число там, где его не может быть, запись повреждена.";

  {
    SCOPED_TRACE("a client order with a damaged line");
    // Order 1 of client 1: 5.00 of goods 1 at -2.00, 2 of goods 2 at 3.00, both routed to
    // supplier 1, whose preliminary order 21 holds 4 of goods 1 and 5 of goods 2.
    putOrders(true, {header(1, 1, 6, 0, 1)}, {routed(line(1, 1, 1, 5, -2, 1), 1), routed(line(1, 1, 2, 2, 3, 1), 1)});
    putOrders(false, {header(21, 1, 23, 0, 0)}, {line(21, 1, 1, 4, 2, 0), line(21, 1, 2, 5, 3, 0)});
    statRows("\\Stat\\KliSta2.dat", 1, 7, 4);
    setHead(1, 1);
    s.onMsgBox(textHas("строка 1 заказа № 1") && textHas("Ее заказ показан в списке"), MsgResult::Ok);
    open(23, 1, [&](FrmZakaz& f, User& u) {
      ASSERT_EQ(f.SelectedOrder, 1);
      s.onMsgBox(textHas("Удалить данный заказ?"), MsgResult::Yes);
      s.onMsgBox(ui::test::textIs("Заказ № 1 удален.\rНе удается вычислить числа записи файла " +
                                  db.path("ZakKli3.Sod") + ": строка 1 заказа № 1" + negative +
                                  " Ее количество не вычтено ни из статистики, ни из заказов поставщикам.") &&
                     ui::test::iconIs(ui::Icon::Warning) && ui::test::titleIs("Заказы"),
                 MsgResult::Ok);
      u.click(f.cmdDelZak);
      EXPECT_EQ(f.cboZakaz.listCount(), 0);
    });
    EXPECT_EQ(heads(true).size(), 1u);
    EXPECT_TRUE(lines(true).empty());
    const auto st = db.get<rec::StatTow>("\\Stat\\KliSta2.dat");
    EXPECT_EQ(st[0].KolZak, money(7));  // the damaged line's goods as it was
    EXPECT_EQ(st[1].KolZak, money(2));
    const auto sup = lines(false);
    ASSERT_EQ(sup.size(), 2u);
    EXPECT_EQ(sup[0].Kol, money(4));
    EXPECT_EQ(sup[1].Kol, money(3));
    EXPECT_EQ(heads(false)[1].Sum, money(17));
    // Opened again, the window names nothing.
    const std::size_t told = s.journal().messages.size();
    open(23, 1, [](FrmZakaz&, User&) {});
    EXPECT_EQ(s.journal().messages.size(), told);
  }
  {
    SCOPED_TRACE("a sound client order over a damaged statistics row and a damaged preliminary order");
    // Goods 1 routed to supplier 1, whose preliminary order 21 has a line priced -3.00;
    // goods 2 to supplier 2, whose order 22 is sound. The client's row of goods 2 is
    // damaged.
    putOrders(true, {header(1, 1, 10, 0, 1)}, {routed(line(1, 1, 1, 2, 2, 1), 1), routed(line(1, 1, 2, 2, 3, 1), 2)});
    putOrders(false, {header(21, 1, 0, 0, 0), header(22, 2, 15, 0, 0)},
              {line(21, 1, 1, 4, -3, 0), line(22, 2, 2, 5, 3, 0)});
    statRows("\\Stat\\KliSta2.dat", 1, 7, -1);
    setHead(1, 1);
    s.onMsgBox(textHas("KliSta2.dat: запись № 2"), MsgResult::Ok);
    open(23, 1, [&](FrmZakaz& f, User& u) {
      ASSERT_EQ(f.SelectedOrder, 1);
      s.onMsgBox(textHas("Удалить данный заказ?"), MsgResult::Yes);
      s.onMsgBox(textHas("Заказ № 1 удален.\rНе удается вычислить числа записи файла " + db.path("ZakPos3.Sod") +
                         ": строка 1 заказа № 21" + negative +
                         " Заказ № 21 поставщику оставлен как есть: количество удаленного заказа из него не "
                         "вычтено.\rНе удается вычислить числа записи файла ") &&
                     textHas("KliSta2.dat: запись № 2" + negative +
                             " Строка статистики оставлена как есть: количество заказа из нее не вычтено."),
                 MsgResult::Ok);
      u.click(f.cmdDelZak);
    });
    EXPECT_EQ(heads(true).size(), 1u);
    const auto st = db.get<rec::StatTow>("\\Stat\\KliSta2.dat");
    EXPECT_EQ(st[0].KolZak, money(5));
    EXPECT_EQ(st[1].KolZak, money(-1));
    const auto sup = lines(false);
    ASSERT_EQ(sup.size(), 2u);
    EXPECT_EQ(sup[0].Kol, money(4));
    EXPECT_EQ(sup[0].Zen, money(-3));
    EXPECT_EQ(sup[1].Kol, money(3));
  }
  {
    SCOPED_TRACE("a client order with a damaged header");
    // Order 1 of client 1 whose sum is -6.00: its sound line leaves the statistics and
    // supplier 1's preliminary order; the header goes with the order, named.
    putOrders(true, {header(1, 1, -6, 0, 1)}, {routed(line(1, 1, 2, 2, 3, 1), 1)});
    putOrders(false, {header(21, 1, 15, 0, 0)}, {line(21, 1, 2, 5, 3, 0)});
    statRows("\\Stat\\KliSta2.dat", 1, 7, 4);
    setHead(1, 1);
    s.onMsgBox(textHas(db.path("ZakazKli.Sha") + ": заказ № 1") && textHas("не вошла в итог"), MsgResult::Ok);
    open(23, 1, [&](FrmZakaz& f, User& u) {
      ASSERT_EQ(f.SelectedOrder, 1);
      s.onMsgBox(textHas("Удалить данный заказ?"), MsgResult::Yes);
      s.onMsgBox(ui::test::textIs("Заказ № 1 удален.\rНе удается вычислить числа записи файла " +
                                  db.path("ZakazKli.Sha") + ": заказ № 1" + negative),
                 MsgResult::Ok);
      u.click(f.cmdDelZak);
    });
    EXPECT_EQ(heads(true).size(), 1u);
    EXPECT_TRUE(lines(true).empty());
    EXPECT_EQ(db.get<rec::StatTow>("\\Stat\\KliSta2.dat")[1].KolZak, money(2));
    EXPECT_EQ(lines(false)[0].Kol, money(3));
  }
  {
    SCOPED_TRACE("a sent supplier order with a damaged line");
    putOrders(false, {header(21, 1, 10, 0, 1)}, {line(21, 1, 1, -4, 2, 1), line(21, 1, 2, 2, 5, 1)});
    statRows("\\Stat\\PosSta2.dat", 1, 6, 10);
    suppliers[0].StatHead = 1;
    putParties();
    s.onMsgBox(textHas("строка 1 заказа № 21") && textHas("Ее заказ показан в списке"), MsgResult::Ok);
    open(24, 1, [&](FrmZakaz& f, User& u) {
      ASSERT_EQ(f.SelectedOrder, 21);
      s.onMsgBox(textHas("Удалить заказ № 21 ?"), MsgResult::Yes);
      s.onMsgBox(ui::test::textIs("Заказ № 21 удален.\rНе удается вычислить числа записи файла " +
                                  db.path("ZakPos3.Sod") + ": строка 1 заказа № 21" + negative +
                                  " Ее количество не вычтено из статистики."),
                 MsgResult::Ok);
      u.click(f.cmdDelZak);
    });
    EXPECT_EQ(heads(false).size(), 1u);
    EXPECT_TRUE(lines(false).empty());
    const auto st = db.get<rec::StatTow>("\\Stat\\PosSta2.dat");
    EXPECT_EQ(st[0].KolZak, money(6));
    EXPECT_EQ(st[1].KolZak, money(8));
  }
}

}  // namespace
}  // namespace orders_test

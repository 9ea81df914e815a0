// The payment of a client order and the refund of what was paid on it, started by the
// hub's start button.
#include <limits>

#include "core/damaged.h"
#include "core/as_read.h"
#include "core/forms/wwod.h"
#include "core/records/hub05.h"
#include "core/records/money13.h"
#include "core/records/orders14.h"
#include "core/vat.h"
#include "platform/base/text.h"
#include "tests/operations/hub_fixture.h"
#include "tests/orders/orders_fixture.h"

namespace operations::test {
namespace {

using ui::test::textIs;
using ui::test::titleIs;

rec::ZakSha order(std::int16_t nom, std::int16_t kontr, double sum, double opl, std::int16_t flag) {
  rec::ZakSha z;
  z.Nom = nom;
  z.Kontr = kontr;
  z.Sum = money(sum);
  z.Opl = money(opl);
  z.Flag = flag;
  z.Data = base::dateSerial(2024, 1, 10);
  return z;
}

// A goods card at VAT rate `nds`.
rec::Towar goodsAt(std::int16_t nds) {
  rec::Towar t;
  t.Nds = nds;
  return t;
}

class PayTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    core::g().TekKurs.Kurs = money(2);
    fixtures::Db::makeDir(db.path("012024"));
    putKli({card(1, "Волков", 100)});
  }
  void putOrders(const std::vector<rec::ZakSha>& orders) {
    std::vector<rec::ZakSha> all{order(9, 0, 0, 0, 0)};  // the counter record
    all.insert(all.end(), orders.begin(), orders.end());
    db.put<rec::ZakSha>("\\ZakazKli.Sha", all);
  }
  rec::ZakSha stored(std::size_t i = 1) const { return db.get<rec::ZakSha>("\\ZakazKli.Sha").at(i); }
  // The hub with the payment of client orders chosen.
  XozOper& payment() {
    XozOper& h = open();
    u.click(h.Label4[3]);
    u.click(h.optVidPrixSr[2]);
    EXPECT_EQ(core::g().TekOper, 32);
    return h;
  }
  XozOper& refund() {
    XozOper& h = open();
    u.click(h.Label4[4]);
    u.click(h.optVidRasxSr[4]);
    EXPECT_EQ(core::g().TekOper, 44);
    return h;
  }
  // The amount box: checks its default and answers `reply` ("" cancels).
  void amount(const std::string& deflt, const std::string& reply, std::function<void()> meanwhile = {}) {
    s.onModal<core::FrmWwod1>([=, this](core::FrmWwod1& f, User& user) {
      EXPECT_EQ(f.caption(), "Волков");
      EXPECT_EQ(f.Text1.text(), deflt);
      if (meanwhile) meanwhile();
      if (reply.empty()) {
        user.click(f.Command2);
        return;
      }
      user.key(f.Text1, ui::Key::End);
      user.type(f.Text1, std::string(deflt.size(), '\b'));
      user.type(f.Text1, reply);
      user.click(f.Command1);
    });
  }
  // The files a posting writes, without the lock's own.
  std::map<std::string, std::string> files() const {
    auto f = db.snapshot();
    std::erase_if(f, [](const auto& kv) { return kv.first.find("basa.") != std::string::npos; });
    return f;
  }
};

TEST_F(PayTest, PaymentPostsEveryFileAndTheOrderIsThenPaid) {
  putOrders({order(5, 1, 1000, 400, 1)});
  XozOper& h = payment();
  EXPECT_TRUE(h.cmdOper.enabled());
  EXPECT_TRUE(h.optWidRascPrix[0].value());  // a cash order: into the cash desk
  amount("600", "600");
  u.click(h.cmdOper);
  // The payment asks nothing once written: its cash order is printed from the cash report.
  EXPECT_TRUE(s.journal().messages.empty());

  const auto ord = db.get<rec::KasOrder>("\\012024\\Ord.Dat");
  ASSERT_EQ(ord.size(), 1u);
  EXPECT_EQ(ord[0].Nom, 1);
  EXPECT_EQ(ord[0].Vid, rec::VidOrder::Prixod);
  EXPECT_EQ(ord[0].Data, today);
  EXPECT_EQ(ord[0].Dt, 50);
  EXPECT_EQ(ord[0].Kt, 62);
  EXPECT_EQ(ord[0].Sum, money(600));
  EXPECT_EQ(ord[0].KasBank, 1);
  EXPECT_EQ(ord[0].Kurs, 0.0f);
  EXPECT_EQ(ord[0].Sod, "~5    Волков");
  const auto dwig = db.get<rec::Oborot>("\\012024\\Dwig.dwg");
  ASSERT_GE(dwig.size(), 16u);
  for (std::size_t row : {0u, 15u}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(dwig[row].Sch62[rec::OborotCell::Kredit], money(600));
    EXPECT_EQ(dwig[row].Sch50[rec::OborotCell::Debet], money(600));
  }
  const auto vurn = db.get<rec::VurnOper>("\\012024\\Vurn.vur");
  ASSERT_EQ(vurn.size(), 1u);
  EXPECT_EQ(vurn[0].Nom, 1);
  EXPECT_EQ(vurn[0].Oper, 32);
  EXPECT_EQ(vurn[0].NomDok, 1.0f);
  EXPECT_EQ(vurn[0].Dt, 50);
  EXPECT_EQ(vurn[0].Kt, 62);
  EXPECT_EQ(vurn[0].Sum, money(600));
  EXPECT_EQ(vurn[0].Sod, "Заказ №5: Волков");
  EXPECT_EQ(vurn[0].Kurs, 2.0f);
  EXPECT_EQ(vurn[0].Polz, 2);
  EXPECT_EQ(db.get<rec::Kontragent>("\\Klient2.24")[0].Saldo, money(-500));
  const auto krt = db.get<rec::KrtOper>("\\012024\\Kli.Krt");
  ASSERT_EQ(krt.size(), 1u);
  EXPECT_EQ(krt[0].Kontr, 1);
  EXPECT_EQ(krt[0].Vid, 3);
  EXPECT_EQ(krt[0].NomDok, 1.0f);
  EXPECT_EQ(krt[0].Sum, money(600));
  EXPECT_EQ(krt[0].SumSeb, money(600));
  EXPECT_EQ(stored().Opl, money(1000));
  EXPECT_EQ(h.labPostSaldo.caption(), "1 000.00");  // the list read again

  s.onMsgBox(textIs("Заказ № 5 уже оплачен!") && titleIs("Оплата заказа"), ui::MsgResult::Ok);
  u.click(h.cmdOper);
  EXPECT_EQ(db.get<rec::KasOrder>("\\012024\\Ord.Dat").size(), 1u);
}

// The payment of the rest of an order into the cash desk keeps with its cash order the VAT
// of the order's lines at their goods' rates, in the share paid; a payment into the bank
// has no cash receipt order and keeps none.
TEST_F(PayTest, ACashPaymentKeepsTheVatOfTheOrdersGoodsInTheSharePaid) {
  rec::Towar buckwheat, juice;
  buckwheat.Nds = 10;
  juice.Nds = 20;
  db.put<rec::Towar>("\\Towar6.24", {buckwheat, juice});
  using orders_test::line;
  // Order 5 of client 1: 550.00 at 10 % and 450.00 at 20 %; beside it another order's line
  // and a line of another client's order 5.
  db.put<rec::ZakSod>("\\ZakKli3.Sod", {line(5, 1, 1, 2, 275), line(6, 1, 2, 1, 999), line(5, 2, 2, 1, 999),
                                          line(5, 1, 2, 1, 450)});
  for (const bool cash : {true, false}) {
    SCOPED_TRACE(cash ? "cash" : "bank");
    fixtures::Db::remove(db.path("012024/Ord.Nds"));
    putOrders({order(5, 1, 1000, 400, cash ? 1 : 0)});
    XozOper& h = payment();
    amount("600", "600");
    u.click(h.cmdOper);
    const auto ord = db.get<rec::KasOrder>("\\012024\\Ord.Dat");
    ASSERT_FALSE(ord.empty());
    EXPECT_EQ(ord.back().Dt, cash ? 50 : 51);
    // 600 of 1 000: six tenths of 50.00 and of 75.00.
    const std::vector<core::VatPart> kept = core::OrderVat(db.path("012024"), ord.back().Nom);
    const std::vector<core::VatPart> sixTenths = {{10, money(30)}, {20, money(45)}};
    EXPECT_EQ(kept, cash ? sixTenths : std::vector<core::VatPart>{});
    ui::unload<XozOper>();
  }
}

// Each payment of an order into the cash desk states the VAT of its own share of each
// rate's lines, rounded once; the payment that settles the order states what is left of
// the order's VAT after what the payments before it stated, so that they add up to it.
// Goods 1 are at 22 %, goods 2 at 10 %, goods 3 without VAT.
TEST_F(PayTest, EachPaymentStatesItsShareAndTheLastWhatIsLeftOfTheOrdersVat) {
  db.put<rec::Towar>("\\Towar6.24", {goodsAt(22), goodsAt(10), goodsAt(0)});
  using orders_test::line;
  struct Payment {
    const char* rest;  // what the amount box offers
    const char* paid;
    std::vector<core::VatPart> vat;
  };
  struct Case {
    const char* name;
    std::vector<rec::ZakSod> lines;
    std::vector<Payment> payments;
  };
  const std::vector<Case> cases = {
      // 750.00 pays half of the goods at 22 %: 500.00 holds 90.16 (half of the order's
      // 180.33 would be 90.17); the rest states 180.33 - 90.16.
      {"a half, then the rest",
       {line(5, 1, 1, 1, 1000), line(5, 1, 3, 1, 500)},
       {{"1500", "750", {{22, money(90.16)}}}, {"750", "750", {{22, money(90.17)}}}}},
      // 106.00 holds 19.11 twice; the rest 142.11, where its own share holds 142.10.
      {"three payments",
       {line(5, 1, 1, 1, 1000)},
       {{"1000", "106", {{22, money(19.11)}}},
        {"894", "106", {{22, money(19.11)}}},
        {"788", "788", {{22, money(142.11)}}}}},
      // 54.55 at 10 % and 72.13 at 22 %: a tenth states 5.45 and 7.21, the rest the others.
      {"two rates",
       {line(5, 1, 2, 1, 600), line(5, 1, 1, 1, 400)},
       {{"1000", "100", {{10, money(5.45)}, {22, money(7.21)}}},
        {"900", "900", {{10, money(49.10)}, {22, money(64.92)}}}}},
      // Paid whole at once: each line's VAT in kopecks, 18.03 twice (not 36.07 of 200.00).
      {"whole at once",
       {line(5, 1, 1, 1, 100), line(5, 1, 1, 2, 50)},
       {{"200", "200", {{22, money(36.06)}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db::remove(db.path("012024/Ord.Dat"));
    fixtures::Db::remove(db.path("012024/Ord.Nds"));
    db.put<rec::ZakSod>("\\ZakKli3.Sod", c.lines);
    rec::Cy sum;
    for (const rec::ZakSod& l : c.lines) sum += rec::round2(rec::mulCy(l.Kol, l.Zen));
    putOrders({order(5, 1, sum.toDouble(), 0, 1)});
    XozOper& h = payment();
    for (const Payment& p : c.payments) {
      SCOPED_TRACE(p.paid);
      amount(p.rest, p.paid);
      u.click(h.cmdOper);
      const auto ord = db.get<rec::KasOrder>("\\012024\\Ord.Dat");
      ASSERT_FALSE(ord.empty());
      EXPECT_EQ(core::OrderVat(db.path("012024"), ord.back().Nom), p.vat);
    }
    EXPECT_EQ(stored().Opl, sum);
    ui::unload<XozOper>();
  }
}

// The settling payment reckons with the payments the order's cash orders record: in the
// months from the order's on, after its last refund, of this order number alone. Where they
// do not account for what the order holds as paid (a payment into the bank keeps no VAT),
// it states its own share. Order 5 holds 1 000.00 at 22 % (180.33), 320.00 of it paid
// with 57.70 stated; the rest, 680.00, holds 122.62 as its own share.
TEST_F(PayTest, TheSettlingPaymentReckonsWithTheOrdersEarlierCashOrders) {
  db.put<rec::Towar>("\\Towar6.24", {goodsAt(22)});
  db.put<rec::ZakSod>("\\ZakKli3.Sod", {orders_test::line(5, 1, 1, 1, 1000)});
  const auto kas = [](std::int16_t nom, const std::string& sod, double sum, std::int16_t kasBank = 1) {
    rec::KasOrder k;
    k.Nom = nom;
    k.Vid = rec::VidOrder::Prixod;
    k.Sum = money(sum);
    k.KasBank = kasBank;
    k.Sod = sod;
    return k;
  };
  const auto nds = [](std::int16_t nom, double vat) {
    rec::OrdNds r;
    r.NomOrder = nom;
    r.Stavka = 22;
    r.Nds = money(vat);
    return r;
  };
  struct Case {
    const char* name;
    double orderDate;
    std::vector<rec::KasOrder> december, january;
    std::vector<rec::OrdNds> decemberNds, januaryNds;
    double vat;
  };
  const std::vector<Case> cases = {
      {"prepaid the month before",
       base::dateSerial(2023, 12, 20),
       {kas(1, "`5    Волков", 320)},
       {kas(1, "~55   Волков", 100)},
       {nds(1, 57.70)},
       {nds(1, 18.03)},
       122.63},
      {"paid again after a refund",
       base::dateSerial(2024, 1, 10),
       {},
       {kas(1, "~5    Волков", 300), kas(2, "Возвр.зак.№5 Волков", 300), kas(3, "~5    Волков", 320)},
       {},
       {nds(1, 54.10), nds(3, 57.70)},
       122.63},
      {"paid into the bank", base::dateSerial(2024, 1, 10), {}, {kas(1, "~5    Волков", 320, 2)}, {}, {}, 122.62},
      {"an earlier order of the number paid the month before",
       base::dateSerial(2024, 1, 10),
       {kas(1, "~5    Волков", 500)},
       {kas(1, "`5    Волков", 320)},
       {nds(1, 90.16)},
       {nds(1, 57.70)},
       122.63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db::remove(db.path("122023"));
    fixtures::Db::makeDir(db.path("122023"));
    db.put<rec::KasOrder>("\\122023\\Ord.Dat", c.december);
    db.put<rec::OrdNds>("\\122023\\Ord.Nds", c.decemberNds);
    db.put<rec::KasOrder>("\\012024\\Ord.Dat", c.january);
    db.put<rec::OrdNds>("\\012024\\Ord.Nds", c.januaryNds);
    rec::ZakSha z = order(5, 1, 1000, 320, 1);
    z.Data = c.orderDate;
    putOrders({z});
    XozOper& h = payment();
    amount("680", "680");
    u.click(h.cmdOper);
    const auto ord = db.get<rec::KasOrder>("\\012024\\Ord.Dat");
    ASSERT_EQ(ord.size(), c.january.size() + 1);
    EXPECT_EQ(core::OrderVat(db.path("012024"), ord.back().Nom), (std::vector<core::VatPart>{{22, money(c.vat)}}));
    EXPECT_EQ(stored().Opl, money(1000));
    ui::unload<XozOper>();
  }
}

// The settling payment takes the sums of the order's earlier cash orders: one of them
// that cannot be reckoned with (a sum below zero, in the month before or in this one) is
// named by its month's file, and nothing is posted: no cash order, no VAT kept, the order
// as it was.
TEST_F(PayTest, ADamagedEarlierPaymentOfTheOrderIsNamedAndNothingIsPaid) {
  db.put<rec::Towar>("\\Towar6.24", {goodsAt(22)});
  db.put<rec::ZakSod>("\\ZakKli3.Sod", {orders_test::line(5, 1, 1, 1, 1000)});
  const auto prepayment = [](rec::Cy sum) {
    rec::KasOrder k;
    k.Nom = 1;
    k.Vid = rec::VidOrder::Prixod;
    k.Sum = sum;
    k.KasBank = 1;
    k.Sod = "`5    Волков";
    return k;
  };
  struct Case {
    const char* name;
    const char* month;  // the folder of the damaged prepayment
    rec::Cy sum;
  };
  const Case cases[] = {
      {"-5.00 the month before", "122023", money(-5)},
      {"the bottom of the range this month", "012024", rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db::remove(db.path("122023"));
    fixtures::Db::makeDir(db.path("122023"));
    fixtures::Db::remove(db.path("012024/Ord.Dat"));
    db.put<rec::KasOrder>("\\" + std::string(c.month) + "\\Ord.Dat", {prepayment(c.sum)});
    rec::ZakSha z = order(5, 1, 1000, 320, 1);
    z.Data = base::dateSerial(2023, 12, 20);
    putOrders({z});
    XozOper& h = payment();
    amount("680", "680");
    const std::string ordDat = db.path(std::string(c.month) + "/Ord.Dat");
    s.onMsgBox(textIs("Не удается вычислить числа записи файла " + ordDat + ": ордер № 1 — в ней отрицательное число там, где его не может быть, запись повреждена. "
                      "Операция не проведена.") &&
                   titleIs("Оплата заказа") && ui::test::iconIs(ui::Icon::Warning),
               ui::MsgResult::Ok);
    const auto before = files();
    const std::size_t boxes = s.journal().messages.size();
    u.click(h.cmdOper);
    EXPECT_EQ(s.journal().messages.size(), boxes + 1);
    EXPECT_EQ(files(), before);
    EXPECT_EQ(stored().Opl, money(320));
    h.unload();
  }
}

// An order the list named as damaged (left out of its total), or whose own figures cannot
// be reckoned (a negative sum or payment, or a sum less payment out of the money range),
// is named again when it is paid or refunded: no box is asked, nothing is written. An
// order whose sum only takes the list's total out of the range reads sound (its
// declaration admits the sum): the list names it nowhere and does not show the total.
TEST_F(PayTest, ADamagedOrderIsNamedAgainAndNothingIsWritten) {
  // 922 337 203 685 470.00: beside any other order of the list the total leaves the range.
  const rec::Cy top = rec::Cy::fromTicks(9'223'372'036'854'700'000);
  const auto with = [](rec::ZakSha z, rec::Cy sum, rec::Cy opl) {
    z.Sum = sum;
    z.Opl = opl;
    return z;
  };
  struct Case {
    const char* name;
    bool refund;
    std::vector<rec::ZakSha> listed;    // the orders as the list reads them
    std::vector<rec::ZakSha> chosen;    // as they are when the row is chosen again; none: as listed
    std::function<void()> meanwhile;    // while the amount is asked; none: the box is not asked
    bool range = false;                 // its sum out of the range; else a figure below zero
  };
  const Case cases[] = {
      {"payment of an order the list named", false,
       {order(6, 1, 1000, 0, 1), with(order(5, 1, 0, 0, 1), top, {})}, {}, {}, true},
      {"refund of an order the list named", true,
       {order(6, 1, 1000, 0, 1), with(order(5, 1, 0, 0, 1), top, money(100))}, {}, {}, true},
      {"payment of a negative order the list named", false, {order(6, 1, 1000, 0, 1), order(5, 1, -5, 0, 1)}, {}, {}},
      {"refund of a negative order the list named", true, {order(6, 1, 1000, 0, 1), order(5, 1, -5, 100, 1)}, {}, {}},
      {"payment, sum less payment out of the range", false, {order(5, 1, 1000, 0, 1)},
       {with(order(5, 1, 0, 0, 1), rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 5),
             rec::Cy::fromTicks(-100))},
       {}},
      {"payment, a negative sum", false, {order(5, 1, 1000, 0, 1)}, {order(5, 1, -5, 0, 1)}, {}},
      {"refund, a negative payment", true, {order(5, 1, 1000, 100, 1)}, {order(5, 1, 1000, -100, 1)}, {}},
      {"payment, the order damaged elsewhere while the amount is asked", false, {order(5, 1, 1000, 400, 1)}, {},
       [&] { putOrders({order(5, 1, -5, 0, 1)}); }},
  };
  const std::string file = db.path("ZakazKli.Sha");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putOrders(c.listed);
    const std::string named = "Не удается вычислить числа записи файла " + file + ": заказ № 5" +
                              (c.range ? " — они выходят за допустимые пределы, "
                                       : " — в ней отрицательное число там, где его не может быть, ") +
                              "запись повреждена. ";
    if (c.range) {  // sound: listed, named nowhere, the total not shown
      s.clearJournal();
      XozOper& h = c.refund ? refund() : payment();
      EXPECT_EQ(h.cboPost.listCount(), 2);
      EXPECT_EQ(h.labSum.caption(), core::kTotalBeyondRange);
      EXPECT_TRUE(s.journal().messages.empty());
      h.unload();
      continue;
    }
    if (c.chosen.empty() && !c.meanwhile)  // the list names it as it reads it
      s.onMsgBox(textIs(named + "Она показана в списке, но не вошла в итог: итог неполный.") &&
                     titleIs("Внимание!"),
                 ui::MsgResult::Ok);
    XozOper& h = c.refund ? refund() : payment();
    if (c.chosen.empty() && !c.meanwhile) {  // listed, left out of the total
      EXPECT_EQ(h.cboPost.listCount(), 2);
      EXPECT_EQ(h.labSum.caption(), "1000.00");
    }
    if (!c.chosen.empty()) {
      putOrders(c.chosen);
      u.select(h.cboPost, 0);
    }
    ASSERT_EQ(h.NomZakaz, 5);
    const auto before = files();
    if (c.meanwhile) amount("600", "600", c.meanwhile);
    // Named before the box (by the hub), or after it by the posting, which reads the
    // order again under the lock; the list read after the refusal names it no more.
    const std::string effect = c.meanwhile ? "Операция не проведена."
                               : c.refund  ? "Возврат оплаты по нему невозможен."
                                           : "Оплата по нему невозможна.";
    s.onMsgBox(textIs(named + effect) && titleIs(c.refund ? "Возврат оплаты заказа" : "Оплата заказа") &&
                   ui::test::iconIs(ui::Icon::Warning),
               ui::MsgResult::Ok);
    const int beeps = s.journal().beeps;
    const std::size_t boxes = s.journal().messages.size();
    u.click(h.cmdOper);
    EXPECT_EQ(s.journal().beeps, beeps + (c.meanwhile ? 0 : 1));
    EXPECT_EQ(s.journal().messages.size(), boxes + 1);
    if (!c.meanwhile) {
      EXPECT_EQ(files(), before);
    }
    EXPECT_FALSE(fixtures::Db::exists(db.path("012024/Ord.Dat")));
    EXPECT_FALSE(fixtures::Db::exists(db.path("012024/Vurn.vur")));
    EXPECT_EQ(db.get<rec::Kontragent>("\\Klient2.24")[0].Saldo, money(100));
    h.unload();
  }
}

// An order whose header is sound but one of whose lines is damaged (a quantity of -1 or
// a price of -450.00, a quantity x price beyond any sum) is not paid: the hub's list names
// the line as it reads it and leaves its order out of the total, and the hub names it
// again before the amount is asked; a line damaged while the amount is asked is named by
// the posting, which reads the lines again under the lock. Nothing is written: no cash
// order, no VAT kept from the line, the order's payment as it was.
TEST_F(PayTest, AnOrderWithADamagedLineIsNamedAndNothingIsPaid) {
  rec::Towar buckwheat, juice;
  buckwheat.Nds = 10;
  juice.Nds = 20;
  db.put<rec::Towar>("\\Towar6.24", {buckwheat, juice});
  using orders_test::line;
  const std::vector<rec::ZakSod> sound = {line(6, 1, 2, 1, 999), line(5, 1, 1, 2, 275), line(5, 1, 2, 1, 450)};
  const auto damaged = [&](double kol, double zen) {
    std::vector<rec::ZakSod> v = sound;
    v[2] = line(5, 1, 2, kol, zen);
    return v;
  };
  const std::string negative = " — в ней отрицательное число там, где его не может быть, запись повреждена. ";
  struct Case {
    const char* name;
    std::vector<rec::ZakSod> lines;  // as the hub reads them
    std::vector<rec::ZakSod> later;  // as they are once the amount is typed; none: as read
    std::string why;
  };
  const Case cases[] = {
      {"a quantity of -1", damaged(-1, 450), {}, negative},
      {"a price of -450.00", damaged(1, -450), {}, negative},
      {"a line beyond any sum", damaged(1e9, 1e9), {}, " — они выходят за допустимые пределы, запись повреждена. "},
      {"a quantity of -1 while the amount is asked", sound, damaged(-1, 450), negative},
      {"a price of -450.00 while the amount is asked", sound, damaged(1, -450), negative},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putOrders({order(5, 1, 1000, 400, 1), order(6, 1, 999, 0, 1)});
    db.put<rec::ZakSod>("\\ZakKli3.Sod", c.lines);
    const bool asked = !c.later.empty();
    // The list names the line as it reads it, here or once read again after the refusal.
    const auto listed = textIs("Не удается вычислить числа записи файла " + db.path("ZakKli3.Sod") +
                               ": строка 2 заказа № 5" + c.why +
                               "Ее заказ показан в списке, но не вошел в итог: итог неполный.") &&
                        titleIs("Внимание!");
    if (!asked) s.onMsgBox(listed, ui::MsgResult::Ok);
    XozOper& h = payment();
    ASSERT_EQ(h.NomZakaz, 5);
    EXPECT_EQ(h.labSum.caption(), asked ? "1999.00" : "999.00");
    if (asked) amount("600", "600", [&] { db.put<rec::ZakSod>("\\ZakKli3.Sod", c.later); });
    const std::string named = "Не удается вычислить числа записи файла " + db.path("ZakKli3.Sod") +
                              ": строка 2 заказа № 5" + c.why + (asked ? "Операция не проведена." : "Оплата по нему невозможна.");
    s.onMsgBox(textIs(named) && titleIs("Оплата заказа") && ui::test::iconIs(ui::Icon::Warning), ui::MsgResult::Ok);
    if (asked) s.onMsgBox(listed, ui::MsgResult::Ok);
    const auto before = files();
    const std::size_t boxes = s.journal().messages.size();
    u.click(h.cmdOper);
    EXPECT_EQ(s.journal().messages.size(), boxes + (asked ? 2 : 1));
    if (!asked) {
      EXPECT_EQ(files(), before);
    }
    EXPECT_FALSE(fixtures::Db::exists(db.path("012024/Ord.Dat")));
    EXPECT_FALSE(fixtures::Db::exists(db.path("012024/Ord.Nds")));
    EXPECT_EQ(stored().Opl, money(400));
    EXPECT_EQ(db.get<rec::Kontragent>("\\Klient2.24")[0].Saldo, money(100));
    h.unload();
  }
}

// The amount box takes the widest amount: what is owed is proposed with every digit, and
// every digit typed is paid, none cut by the box.
TEST_F(PayTest, TheAmountBoxTakesEveryDigitOfAWideAmount) {
  struct Case {
    const char* name;
    rec::Cy owed;
    const char* proposed;
    const char* typed;  // nullptr: what is proposed is paid
    rec::Cy paid;
  };
  const std::vector<Case> cases = {
      {"typed", rec::Cy::fromTicks(7'000'000'000'000'000), "700000000000", "600000000000.05",
       rec::Cy::fromTicks(6'000'000'000'000'500)},
      {"proposed", rec::Cy::fromTicks(6'000'000'000'000'500), "600000000000.05", nullptr,
       rec::Cy::fromTicks(6'000'000'000'000'500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Db::remove(db.path("012024"));
    fixtures::Db::makeDir(db.path("012024"));
    putKli({card(1, "Волков", 0)});
    rec::ZakSha z = order(5, 1, 0, 0, 1);
    z.Sum = c.owed;  // alone in the list: its total holds it
    putOrders({z});
    XozOper& h = payment();
    s.onModal<core::FrmWwod1>([&c](core::FrmWwod1& f, User& user) {
      EXPECT_EQ(f.Label1.caption(), "Введите сумму оплаты наличными заказа № 5");
      EXPECT_EQ(f.Text1.text(), c.proposed);
      if (c.typed) {
        user.key(f.Text1, ui::Key::End);
        user.type(f.Text1, std::string(base::charCount(f.Text1.text()), '\b'));
        user.type(f.Text1, c.typed);
        EXPECT_EQ(f.Text1.text(), c.typed);
      }
      user.key(f.Text1, ui::Key::Enter);
    });
    u.click(h.cmdOper);
    const auto ord = db.get<rec::KasOrder>("\\012024\\Ord.Dat");
    ASSERT_EQ(ord.size(), 1u);
    EXPECT_EQ(ord[0].Sum, c.paid);
    EXPECT_EQ(stored().Opl, c.paid);
    h.unload();
  }
}

TEST_F(PayTest, PaymentIntoTheBank) {
  putOrders({order(5, 1, 1000, 0, 0)});
  XozOper& h = payment();
  EXPECT_TRUE(h.optWidRascPrix[1].value());
  s.onModal<core::FrmWwod1>([](core::FrmWwod1& f, User& user) {
    EXPECT_EQ(f.Label1.caption(), "Введите сумму оплаты по б/налу заказа № 5");
    user.click(f.Command1);
  });
  u.click(h.cmdOper);
  const auto ord = db.get<rec::KasOrder>("\\012024\\Ord.Dat");
  ASSERT_EQ(ord.size(), 1u);
  EXPECT_EQ(ord[0].Dt, 51);
  EXPECT_EQ(ord[0].KasBank, 2);
  EXPECT_EQ(ord[0].Sum, money(1000));
  EXPECT_EQ(db.get<rec::KrtOper>("\\012024\\Kli.Krt")[0].Vid, 4);
}

TEST_F(PayTest, AnAmountThatDoesNotFitIsAskedAgainAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::function<void()> script;
  };
  const std::vector<Case> cases = {
      {"above the debt", [&] {
         amount("600", "700");
         s.onMsgBox(textIs("Сумма превышает остаток долга за заказ!") && titleIs("Ошибка!"), ui::MsgResult::Ok);
         amount("600", "");
       }},
      {"nothing", [&] { amount("600", "0"); }},
      {"paid elsewhere meanwhile", [&] {
         amount("600", "600", [&] { putOrders({order(5, 1, 1000, 900, 1)}); });
         // Told in the one wording, then asked again for what is left.
         s.onMsgBox(textIs(core::changedMeanwhileText("заказ № 5")) && titleIs("Внимание!"), ui::MsgResult::Ok);
         amount("100", "");
       }},
      {"deleted elsewhere meanwhile", [&] {
         amount("600", "600", [&] { putOrders({order(6, 1, 1000, 400, 1)}); });
         s.onMsgBox(textIs(core::changedMeanwhileText("заказ № 5")), ui::MsgResult::Ok);
       }},
      {"its number given to another client's order meanwhile", [&] {
         amount("600", "600", [&] { putOrders({order(5, 2, 1000, 400, 1)}); });
         s.onMsgBox(textIs(core::changedMeanwhileText("заказ № 5")), ui::MsgResult::Ok);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putKli({card(1, "Волков", 100), card(2, "Орлов", 100)});
    putOrders({order(5, 1, 1000, 400, 1)});
    XozOper& h = payment();
    c.script();
    u.click(h.cmdOper);
    EXPECT_FALSE(fixtures::Db::exists(db.path("012024/Ord.Dat")));
    EXPECT_FALSE(fixtures::Db::exists(db.path("012024/Vurn.vur")));
    EXPECT_EQ(db.get<rec::Kontragent>("\\Klient2.24")[0].Saldo, money(100));
    EXPECT_EQ(db.get<rec::Kontragent>("\\Klient2.24")[1].Saldo, money(100));
    EXPECT_EQ(stored().Opl, money(c.name == std::string("paid elsewhere meanwhile") ? 900 : 400));
    h.unload();
  }
}

TEST_F(PayTest, RefundPostsWhatWasPaid) {
  putOrders({order(5, 1, 1000, 400, 0)});
  XozOper& h = refund();
  EXPECT_TRUE(h.optWidRascRasx[1].value());  // a bank order: from the bank account
  s.onMsgBox(textIs("Записать расход 400.00 руб. с р/счета на возврат оплаты по заказу № 5 ?") && titleIs("Волков"),
             ui::MsgResult::Yes);
  u.click(h.cmdOper);
  const auto ord = db.get<rec::KasOrder>("\\012024\\Ord.Dat");
  ASSERT_EQ(ord.size(), 1u);
  EXPECT_EQ(ord[0].Vid, rec::VidOrder::Rasxod);
  EXPECT_EQ(ord[0].Dt, 62);
  EXPECT_EQ(ord[0].Kt, 51);
  EXPECT_EQ(ord[0].KasBank, 2);
  EXPECT_EQ(ord[0].Sum, money(400));
  EXPECT_EQ(ord[0].Sod, "Возвр.зак.№5 Волков");
  const auto dwig = db.get<rec::Oborot>("\\012024\\Dwig.dwg");
  EXPECT_EQ(dwig[15].Sch51[rec::OborotCell::Kredit], money(400));
  EXPECT_EQ(dwig[15].Sch62[rec::OborotCell::Debet], money(400));
  const auto vurn = db.get<rec::VurnOper>("\\012024\\Vurn.vur");
  ASSERT_EQ(vurn.size(), 1u);
  EXPECT_EQ(vurn[0].Oper, 44);
  EXPECT_EQ(vurn[0].Sod, "Заказ 5 Волков");
  EXPECT_EQ(db.get<rec::Kontragent>("\\Klient2.24")[0].Saldo, money(500));
  EXPECT_EQ(db.get<rec::KrtOper>("\\012024\\Kli.Krt")[0].Vid, 8);
  EXPECT_EQ(stored().Opl, money(0));
  EXPECT_EQ(h.cboPost.listIndex(), 0);  // the same row chosen again

  s.onMsgBox(textIs("Заказ № 5 не оплачен!") && titleIs("Возврат оплаты заказа"), ui::MsgResult::Ok);
  u.click(h.cmdOper);
  EXPECT_EQ(db.get<rec::KasOrder>("\\012024\\Ord.Dat").size(), 1u);
}

TEST_F(PayTest, RefundFromTheCashDeskOfACashOrder) {
  putOrders({order(5, 1, 1000, 400, 1)});
  XozOper& h = refund();
  s.onMsgBox(textIs("Записать расход 400.00 руб. из кассы на возврат оплаты по заказу № 5 ?"), ui::MsgResult::Yes);
  u.click(h.cmdOper);
  EXPECT_EQ(db.get<rec::KasOrder>("\\012024\\Ord.Dat")[0].Kt, 50);
  EXPECT_EQ(db.get<rec::KrtOper>("\\012024\\Kli.Krt")[0].Vid, 7);
}

TEST_F(PayTest, ARefundNotConfirmedOrChangedElsewhereWritesNothing) {
  struct Case {
    const char* name;
    std::int16_t flag;
    std::function<void(XozOper&)> script;
  };
  const std::vector<Case> cases = {
      {"bank refund of a cash order, No", 1, [&](XozOper& h) {
         u.click(h.optWidRascRasx[1]);
         s.onMsgBox(textIs("Внимание! Оплата заказа была произведена наличными, а не перечислением. Продолжить "
                             "операцию?") && titleIs("Предупреждение"),
                      ui::MsgResult::No);
       }},
      {"cash refund of a bank order, No", 0, [&](XozOper& h) {
         u.click(h.optWidRascRasx[0]);
         s.onMsgBox(textHas("перечислением, а не наличными"), ui::MsgResult::No);
       }},
      {"No to the amount", 0, [&](XozOper&) {
         s.onMsgBox(textHas("Записать расход"), ui::MsgResult::No);
       }},
      {"refunded elsewhere meanwhile", 0, [&](XozOper&) {
         s.onMsgBox(textHas("Записать расход"), [&](const ui::MsgBoxRequest&) {
           putOrders({order(5, 1, 1000, 0, 0)});
           return ui::MsgResult::Yes;
         });
         s.onMsgBox(textIs(core::changedMeanwhileText("заказ № 5")), ui::MsgResult::Ok);
       }},
      // The paid sum as it was, the order's date changed: the order is not the one shown.
      {"its date changed elsewhere meanwhile", 0, [&](XozOper&) {
         s.onMsgBox(textHas("Записать расход"), [&](const ui::MsgBoxRequest&) {
           rec::ZakSha z = order(5, 1, 1000, 400, 0);
           z.Data = z.Data + 1;
           putOrders({z});
           return ui::MsgResult::Yes;
         });
         s.onMsgBox(textIs(core::changedMeanwhileText("заказ № 5")), ui::MsgResult::Ok);
       }},
      // Changed after the hub listed the order, before the refund was chosen: the refund
      // is held to the order as the hub showed it, whose paid sum it asks to give back.
      {"refunded elsewhere after the hub listed it", 0, [&](XozOper&) {
         putOrders({order(5, 1, 1000, 0, 0)});
         s.onMsgBox(textIs("Записать расход 400.00 руб. с р/счета на возврат оплаты по заказу № 5 ?"),
                    ui::MsgResult::Yes);
         s.onMsgBox(textIs(core::changedMeanwhileText("заказ № 5")) && titleIs("Внимание!"), ui::MsgResult::Ok);
       }},
      {"its date changed elsewhere after the hub listed it", 0, [&](XozOper&) {
         rec::ZakSha z = order(5, 1, 1000, 400, 0);
         z.Data = z.Data + 1;
         putOrders({z});
         s.onMsgBox(textHas("Записать расход 400.00"), ui::MsgResult::Yes);
         s.onMsgBox(textIs(core::changedMeanwhileText("заказ № 5")) && titleIs("Внимание!"), ui::MsgResult::Ok);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putOrders({order(5, 1, 1000, 400, c.flag)});
    XozOper& h = refund();
    c.script(h);
    u.click(h.cmdOper);
    EXPECT_FALSE(fixtures::Db::exists(db.path("012024/Ord.Dat")));
    EXPECT_FALSE(fixtures::Db::exists(db.path("012024/Kli.Krt")));
    EXPECT_EQ(db.get<rec::Kontragent>("\\Klient2.24")[0].Saldo, money(100));
    h.unload();
  }
}

// The refund gives back the paid sum shown and writes nothing else of the order: its sum, or
// a line's quantity, that another workstation moved meanwhile is no change of what it
// writes. The refund goes on and the order keeps the other's figures.
TEST_F(PayTest, ARefundGoesOnOverTheOrdersSumOrQuantityMovedMeanwhile) {
  struct Case {
    const char* name;
    double sum;
    double kol;
  };
  for (const Case& c : {Case{"its sum moved", 1200, 10}, Case{"a line's quantity moved", 1000, 12}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    putOrders({order(5, 1, 1000, 400, 0)});
    db.put<rec::ZakSod>("\\ZakKli3.Sod", {orders_test::line(5, 1, 1, 10, 100)});
    const std::size_t orders =
        fixtures::Db::exists(db.path("012024/Ord.Dat")) ? db.get<rec::KasOrder>("\\012024\\Ord.Dat").size() : 0;
    XozOper& h = refund();
    s.onMsgBox(textHas("Записать расход 400.00"), [&](const ui::MsgBoxRequest&) {
      putOrders({order(5, 1, c.sum, 400, 0)});
      db.put<rec::ZakSod>("\\ZakKli3.Sod", {orders_test::line(5, 1, 1, c.kol, 100)});
      return ui::MsgResult::Yes;
    });
    u.click(h.cmdOper);
    s.forgetScripts();
    const auto kas = db.get<rec::KasOrder>("\\012024\\Ord.Dat");
    ASSERT_EQ(kas.size(), orders + 1);
    EXPECT_EQ(kas.back().Sum, money(400));
    EXPECT_EQ(stored().Opl, money(0));
    EXPECT_EQ(stored().Sum, money(c.sum));
    EXPECT_EQ(db.get<rec::ZakSod>("\\ZakKli3.Sod").at(0).Kol, money(c.kol));
    h.unload();
  }
}

// A month whose cash orders or journal already hold 32 767 records refuses the payment
// and the refund with its sentence before anything is written.
TEST_F(PayTest, AFullMonthRefusesThePaymentAndTheRefund) {
  struct Case {
    const char* name;
    const char* file;
    const char* text;
  };
  const Case cases[] = {
      {"journal", "\\012024\\Vurn.vur",
       "В журнале операций этого месяца уже 32767 записей. Операция не проведена."},
      {"cash orders", "\\012024\\Ord.Dat", "В этом месяце уже 32767 кассовых ордеров. Операция не проведена."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* f : {"012024/Ord.Dat", "012024/Dwig.dwg", "012024/Vurn.vur", "012024/Kli.Krt"})
      fixtures::Db::remove(db.path(f));
    if (std::string(c.file).ends_with("Vurn.vur"))
      db.put<rec::VurnOper>(c.file, std::vector<rec::VurnOper>(32767));
    else
      db.put<rec::KasOrder>(c.file, std::vector<rec::KasOrder>(32767));
    putOrders({order(5, 1, 1000, 400, 1)});
    const auto before = files();
    {
      XozOper& h = payment();
      amount("600", "600");
      s.onMsgBox(textIs(c.text) && titleIs("Оплата заказа") && ui::test::iconIs(ui::Icon::Warning),
                 ui::MsgResult::Ok);
      u.click(h.cmdOper);
      EXPECT_EQ(files(), before);
      h.unload();
    }
    {
      XozOper& h = refund();
      s.onMsgBox(textHas("Записать расход"), ui::MsgResult::Yes);
      s.onMsgBox(textIs(c.text) && titleIs("Возврат оплаты заказа"), ui::MsgResult::Ok);
      u.click(h.cmdOper);
      EXPECT_EQ(files(), before);
      h.unload();
    }
  }
}

// A write that fails undoes the whole payment.
TEST_F(PayTest, AFailedWriteUndoesThePayment) {
  bool failed = false;
  for (long k = 1; k < 12; ++k) {
    SCOPED_TRACE(k);
    putOrders({order(5, 1, 1000, 400, 1)});
    putKli({card(1, "Волков", 100)});
    for (const char* f : {"012024/Ord.Dat", "012024/Dwig.dwg", "012024/Vurn.vur", "012024/Kli.Krt"})
      fixtures::Db::remove(db.path(f));
    XozOper& h = payment();
    const auto before = files();
    amount("600", "600", [k] { fs::fault::failAt(k); });
    s.onMsgBox(textHas("Изменения не сохранены"), ui::MsgResult::Ok);
    u.click(h.cmdOper);
    fs::fault::reset();
    s.forgetScripts();
    if (stored().Opl == money(400)) {
      failed = true;
      EXPECT_EQ(files(), before);
    } else {
      EXPECT_EQ(db.get<rec::Kontragent>("\\Klient2.24")[0].Saldo, money(-500));
      EXPECT_EQ(db.get<rec::KasOrder>("\\012024\\Ord.Dat").size(), 1u);
    }
    h.unload();
  }
  EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace operations::test

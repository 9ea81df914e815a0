// Storing client orders with their prepayment and their goods routed to the suppliers'
// preliminary orders, and storing a supplier's preliminary order.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

#include "core/forms/wwod.h"
#include "core/records/money13.h"
#include "platform/base/text.h"
#include "platform/fs/lock.h"
#include "platform/fs/path.h"
#include "tests/orders/store_fixture.h"

namespace orders_test {
namespace {

using orders::StoreOutcome;
using rec::Cy;
using ui::test::textHas;
using ui::test::User;

orders::ClientOrderDraft prepaid(orders::ClientOrderDraft d, Cy prepayment) {
  d.prepayment = prepayment;
  return d;
}

TEST_F(StoreTest, NewClientOrderWithAndWithoutPrepayment) {
  struct Case {
    const char* name;
    bool cash;
    double prepayment;
  };
  for (const Case& c : std::vector<Case>{{"non-cash", false, 0}, {"cash, none", true, 0}, {"cash, 15", true, 15}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    clientOrders({header(5, 1, 3, 0)}, {line(5, 1, 2, 1, 3)});
    orders::ClientOrderDraft d;
    d.party = 3;
    d.cash = c.cash;
    d.lines = {formed(1, 2, 10), formed(2, 1, 5.5)};
    d.sum = money(25.5);
    // The prepayment only counts for a cash order.
    d.prepayment = money(c.cash ? c.prepayment : 15);
    const orders::StoreResult r = underLock(orders::StoreClientOrder, d);
    ASSERT_EQ(r.outcome, StoreOutcome::Stored);
    EXPECT_EQ(r.nom, 7);
    const auto heads = cliHeads();
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_EQ(heads[0].Nom, 7);
    const rec::ZakSha& h = heads[2];
    EXPECT_EQ(h.Nom, 7);
    EXPECT_EQ(h.Kontr, 3);
    EXPECT_EQ(h.Data, core::g().WorkDate);
    EXPECT_EQ(h.Sum, money(25.5));
    EXPECT_EQ(h.Opl, money(c.prepayment));
    EXPECT_EQ(h.Flag, c.cash ? 1 : 0);
    const auto lines = cliLines();
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
      EXPECT_EQ(lines[i].NomZak, 7);
      EXPECT_EQ(lines[i].Kontr, 3);
      EXPECT_EQ(lines[i].Flag, h.Flag);
    }
    EXPECT_EQ(goods(lines, 7), (std::vector<std::pair<std::int32_t, Cy>>{{1, money(2)}, {2, money(1)}}));
    // The quantities enter the client's statistics (goods A had 10 on order).
    EXPECT_EQ(db.get<rec::StatTow>("\\Stat\\KliSta2.dat")[0].KolZak, money(12));
    EXPECT_EQ(r.kas.Sum, money(c.prepayment));
    EXPECT_EQ(month<rec::KasOrder>("\\Ord.Dat").size(), c.prepayment > 0 ? 1u : 0u);
    EXPECT_EQ(db.get<rec::Kontragent>("\\Klient2.24")[2].Saldo, money(100 - c.prepayment));
  }
}

// The prepayment's cash order keeps the VAT of the order's lines at their goods' rates in
// the share prepaid, as its print states it, for its reprint from the cash report.
TEST_F(StoreTest, ThePrepaymentKeepsTheVatOfTheOrdersGoodsInTheSharePaid) {
  auto towar = db.get<rec::Towar>("\\Towar6.24");
  towar[0].Nds = 10;
  towar[1].Nds = 20;
  db.put<rec::Towar>("\\Towar6.24", towar);
  clientOrders({}, {});
  orders::ClientOrderDraft d;
  d.party = 3;
  d.cash = true;
  d.lines = {formed(1, 2, 55), formed(2, 1, 60)};
  d.sum = money(170);
  const orders::StoreResult r = underLock(orders::StoreClientOrder, prepaid(d, money(85)));
  ASSERT_EQ(r.outcome, StoreOutcome::Stored);
  // Half of 10.00 at 10 % and of 10.00 at 20 %.
  const auto kept = month<rec::OrdNds>("\\Ord.Nds");
  ASSERT_EQ(kept.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(kept[i].NomOrder, r.kas.Nom);
    EXPECT_EQ(kept[i].Stavka, i == 0 ? 10 : 20);
    EXPECT_EQ(kept[i].Nds, money(5));
  }
}

TEST_F(StoreTest, PrepaymentIsPostedAsCashTakings) {
  clientOrders({}, {});
  // A worker's posting changed the client's saldo after the window read the card.
  auto kli = db.get<rec::Kontragent>("\\Klient2.24");
  kli[2].Saldo = money(40);
  db.put<rec::Kontragent>("\\Klient2.24", kli);
  orders::ClientOrderDraft d;
  d.party = 3;
  d.cash = true;
  d.lines = {formed(1, 3, 100)};
  d.sum = money(300);
  const orders::StoreResult r = underLock(orders::StoreClientOrder, prepaid(d, money(120)));
  ASSERT_EQ(r.outcome, StoreOutcome::Stored);
  const auto ord = month<rec::KasOrder>("\\Ord.Dat");
  ASSERT_EQ(ord.size(), 1u);
  const rec::KasOrder& o = ord[0];
  EXPECT_EQ(o.Nom, 1);
  EXPECT_EQ(o.Vid, 1);
  EXPECT_EQ(o.Data, core::g().WorkDate);
  EXPECT_EQ(o.Dt, 50);
  EXPECT_EQ(o.Kt, 62);
  EXPECT_EQ(o.Sum, money(120));
  EXPECT_EQ(o.KasBank, 1);
  EXPECT_EQ(o.Kurs, 2.0f);
  EXPECT_EQ(base::trim(o.Sod), "`7    Торговый дом Северное сияние");
  EXPECT_EQ(r.kas.Nom, 1);
  EXPECT_EQ(r.kas.Sod, o.Sod);
  const rec::Kontragent card = db.get<rec::Kontragent>("\\Klient2.24")[2];
  EXPECT_EQ(card.Saldo, money(-80));
  EXPECT_EQ(card.DataOper, core::g().WorkDate);
  const auto krt = month<rec::KrtOper>("\\Kli.Krt");
  ASSERT_EQ(krt.size(), 1u);
  EXPECT_EQ(krt[0].Kontr, 3);
  EXPECT_EQ(krt[0].Vid, 3);
  EXPECT_EQ(krt[0].NomDok, 1);
  EXPECT_EQ(krt[0].Sum, money(120));
  EXPECT_EQ(krt[0].SumSeb, money(120));
  const auto vurn = month<rec::VurnOper>("\\Vurn.vur");
  ASSERT_EQ(vurn.size(), 1u);
  EXPECT_EQ(vurn[0].Oper, 30);
  EXPECT_EQ(vurn[0].Dt, 50);
  EXPECT_EQ(vurn[0].Kt, 62);
  EXPECT_EQ(vurn[0].NomDok, 1);
  EXPECT_EQ(vurn[0].Sum, money(120));
  EXPECT_EQ(vurn[0].Sod, "3, заказ № 7 Торговый дом Се");
  for (int row : {1, 6}) {
    EXPECT_EQ(dwig(row).Sch50[1], money(120)) << row;
    EXPECT_EQ(dwig(row).Sch62[2], money(120)) << row;
  }
}

TEST_F(StoreTest, PrepaymentQuestion) {
  struct Case {
    const char* name;
    double sum;
    std::string shown;                        // the default reply
    std::vector<std::optional<std::string>> replies;  // nullopt = cancel
    double taken;
    bool tooMuchMessage;
  };
  const std::vector<Case> cases = {
      {"default 1234.50", 1234.5, "617", {"617"}, 617, false},
      {"default 1235.50", 1235.5, "618", {"618"}, 618, false},
      {"default 0.99", 0.99, "0", {"0"}, 0, false},
      {"the sum itself", 100, "50", {"100"}, 100, false},
      {"a kopeck more, then 40", 100, "50", {"100.01", "40"}, 40, true},
      {"three decimals, then 20", 200, "100", {"100.555", "20"}, 20, false},
      {"cancelled", 100, "50", {std::nullopt}, 0, false},
      {"negative, then 30", 100, "50", {"-5", "30"}, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.clearJournal();
    std::vector<std::string> defaults;
    for (const auto& reply : c.replies)
      s.onModal<core::FrmWwod1>([&defaults, reply](core::FrmWwod1& w, User& u) {
        defaults.push_back(w.Text1.text());
        if (!reply) {
          u.click(w.Command2);
          return;
        }
        w.Text1.setText("");
        u.type(w.Text1, *reply);
        u.click(w.Command1);
      });
    if (c.tooMuchMessage)
      s.onMsgBox(textHas("Ошибка! Сумма предоплаты превышает стоимость заказа."), ui::MsgResult::Ok);
    EXPECT_EQ(orders::AskPrepayment(money(c.sum)), money(c.taken));
    s.forgetScripts();
    ASSERT_EQ(defaults.size(), c.replies.size());
    EXPECT_EQ(defaults[0], c.shown);
  }
}

TEST_F(StoreTest, GoodsRoutedToSuppliersPreliminaryOrders) {
  clientOrders({}, {});
  // Supplier 2 has a preliminary order 21 holding goods B at 4.00 and a sent order 20.
  supplierOrders({header(20, 2, 5, 0, 1), header(21, 2, 8, 0, 0)},
                 {line(20, 2, 1, 1, 5, 1), line(21, 2, 2, 2, 4, 0)});
  orders::ClientOrderDraft d;
  d.party = 1;
  d.lines = {formed(1, 2, 100, 1), formed(2, 3, 1, 1), formed(2, 5, 9, 2), formed(1, 1, 10, 2), formed(1, 4, 7, 0)};
  d.supplierPrices = {Cy{}, Cy{}, Cy{}, money(6), Cy{}};
  d.sum = money(200 + 3 + 45 + 10 + 28);
  ASSERT_EQ(underLock(orders::StoreClientOrder, d).outcome, StoreOutcome::Stored);
  const auto heads = supHeads();
  ASSERT_EQ(heads.size(), 4u);
  // Supplier 1 had none: one new order 22 holding both lines at 70 % of the client's price.
  EXPECT_EQ(heads[3].Nom, 22);
  EXPECT_EQ(heads[3].Kontr, 1);
  EXPECT_EQ(heads[3].Flag, 0);
  EXPECT_EQ(heads[3].Data, core::g().WorkDate);
  EXPECT_EQ(heads[3].Sum, money(2 * 70 + 3 * 0.7));
  const auto lines = supLines();
  std::vector<std::pair<std::int32_t, Cy>> prices;
  for (const rec::ZakSod& l : lines)
    if (l.NomZak == 22) prices.emplace_back(l.Tow, l.Zen);
  EXPECT_EQ(prices, (std::vector<std::pair<std::int32_t, Cy>>{{1, money(70)}, {2, money(0.7)}}));
  // Supplier 2: B grows at its stored price, A appended at the agreed price; the sent order
  // is untouched.
  EXPECT_EQ(goods(lines, 21), (std::vector<std::pair<std::int32_t, Cy>>{{2, money(7)}, {1, money(1)}}));
  EXPECT_EQ(lines[1].Zen, money(4));
  EXPECT_EQ(heads[2].Sum, money(7 * 4 + 6));
  EXPECT_EQ(heads[1].Sum, money(5));
  EXPECT_EQ(goods(lines, 20), (std::vector<std::pair<std::int32_t, Cy>>{{1, money(1)}}));
  // The supplier stored with each client line; the line of no supplier reached nobody.
  std::vector<std::int16_t> post;
  for (const rec::ZakSod& l : cliLines()) post.push_back(l.Post);
  EXPECT_EQ(post, (std::vector<std::int16_t>{1, 1, 2, 2, 0}));
}

TEST_F(StoreTest, EditedClientOrder) {
  // Order 7 of client 3: cash, 30 paid, goods A 2 at 10 routed to supplier 1, whose
  // preliminary order 21 also holds 4 of A for another client order.
  const rec::ZakSha h7 = header(7, 3, 20, 30, 1);
  const std::vector<rec::ZakSod> l7 = {[] {
    rec::ZakSod l = line(7, 3, 1, 2, 10);
    l.Post = 1;
    return l;
  }()};
  const auto prepare = [&] {
    SetUp();
    clientOrders({h7, header(8, 1, 4, 0)}, {l7[0], line(8, 1, 1, 1, 4)}, 8);
    supplierOrders({header(21, 1, 42, 0, 0)}, {line(21, 1, 1, 6, 7, 0)});
  };
  orders::ClientOrderDraft d;
  d.party = 3;
  d.cash = true;
  d.lines = {formed(2, 5, 3)};
  d.sum = money(15);
  d.editNom = 7;
  d.read = linesAsRead(core::OrderKind::Client, 7, 3, l7);

  prepare();
  // A worker took a bank payment on the order after it was chosen.
  auto heads = cliHeads();
  heads[1].Opl = money(50);
  db.put<rec::ZakSha>("\\ZakazKli.Sha", heads);
  ASSERT_EQ(underLock(orders::StoreClientOrder, d).outcome, StoreOutcome::Stored);
  heads = cliHeads();
  ASSERT_EQ(heads.size(), 3u);
  EXPECT_EQ(heads[0].Nom, 8);  // the counter untouched
  EXPECT_EQ(heads[1].Nom, 8);
  const rec::ZakSha& e = heads[2];  // moved to the end
  EXPECT_EQ(e.Nom, 7);
  EXPECT_EQ(e.Data, h7.Data);
  EXPECT_EQ(e.Opl, money(50));
  EXPECT_EQ(e.Flag, 1);
  EXPECT_EQ(e.Sum, money(15));
  EXPECT_EQ(goods(cliLines()), (std::vector<std::pair<std::int32_t, Cy>>{{1, money(1)}, {2, money(5)}}));
  // The old goods left supplier 1's order (the other order's 4 stay), the statistics too.
  EXPECT_EQ(goods(supLines()), (std::vector<std::pair<std::int32_t, Cy>>{{1, money(4)}}));
  EXPECT_EQ(supHeads()[1].Sum, money(28));
  EXPECT_EQ(db.get<rec::StatTow>("\\Stat\\KliSta2.dat")[0].KolZak, money(8));
  EXPECT_EQ(db.get<rec::StatTow>("\\Stat\\KliSta2.dat")[0].DataPosl, 0);

  // Changed elsewhere since it was chosen: refused, nothing written.
  struct Refusal {
    const char* name;
    std::function<void()> meanwhile;
    const char* message;
    bool beep = true;
  };
  const std::vector<Refusal> refusals = {
      {"dispatched", [&] { clientOrders({header(8, 1, 4, 0)}, {line(8, 1, 1, 1, 4)}, 8); },
       "Тем временем на другом рабочем месте изменено или удалено: заказ № 7. Здесь ничего не записано", false},
      // The lines as the window read them, in the one wording of a change made meanwhile.
      {"cut down",
       [&] {
         rec::ZakSod l = l7[0];
         l.Kol = money(1);
         clientOrders({header(8, 1, 4, 0), h7}, {line(8, 1, 1, 1, 4), l}, 8);
       },
       "Тем временем на другом рабочем месте изменено или удалено: строка 1 заказа № 7. Здесь ничего не записано",
       false},
      {"its supplier changed",
       [&] {
         rec::ZakSod l = l7[0];
         l.Post = 2;
         clientOrders({header(8, 1, 4, 0), h7}, {line(8, 1, 1, 1, 4), l}, 8);
       },
       "Тем временем на другом рабочем месте изменено или удалено: строка 1 заказа № 7.", false},
      {"a line added",
       [&] { clientOrders({header(8, 1, 4, 0), h7}, {line(8, 1, 1, 1, 4), l7[0], line(7, 3, 2, 1, 3)}, 8); },
       "Тем временем на другом рабочем месте изменено или удалено: строка 2 заказа № 7.", false},
  };
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.name);
    prepare();
    c.meanwhile();
    const std::string before = orderBytes();
    const orders::StoreResult r = underLock(orders::StoreClientOrder, d);
    EXPECT_EQ(r.outcome, StoreOutcome::Refused);
    EXPECT_TRUE(told(r, c.message));
    EXPECT_EQ(r.notice->beep, c.beep);
    EXPECT_EQ(orderBytes(), before);
  }

  // The lock refused: the old version stays.
  prepare();
  const std::string before = orderBytes();
  fs::ExclusiveLock other;
  ASSERT_EQ(other.tryLock(fs::join(fs::resolve(core::g().PathBaza), "basa.out")), 0);
  s.onMsgBox(textHas("База данных занята"), ui::MsgResult::Cancel);
  core::PostingLock lock;
  EXPECT_FALSE(lock.take());
  other.unlock();
  EXPECT_EQ(orderBytes(), before);
}

TEST_F(StoreTest, SupplierPreliminaryOrder) {
  // None yet: a new number, the lines in screen order, the sum of the lines.
  supplierOrders({header(20, 1, 5, 0, 1)}, {line(20, 1, 1, 1, 5, 1)});
  orders::SupplierOrderDraft d;
  d.party = 1;
  d.lines = {formed(2, 3, 1.5), formed(1, 2, 4)};
  orders::StoreResult r = underLock(orders::StoreSupplierOrder, d);
  ASSERT_EQ(r.outcome, StoreOutcome::Stored);
  EXPECT_EQ(r.nom, 21);
  auto heads = supHeads();
  ASSERT_EQ(heads.size(), 3u);
  EXPECT_EQ(heads[2].Nom, 21);
  EXPECT_EQ(heads[2].Flag, 0);
  EXPECT_EQ(heads[2].Opl, Cy{});
  EXPECT_EQ(heads[2].Sum, money(12.5));
  EXPECT_EQ(goods(supLines(), 21), (std::vector<std::pair<std::int32_t, Cy>>{{2, money(3)}, {1, money(2)}}));

  // A (1) and B (2) stored; B and C (3) formed without the order chosen: A kept, B
  // replaced, C appended, the sum of all three.
  SetUp();
  supplierOrders({header(21, 1, 0, 0, 0)}, {line(21, 1, 1, 1, 10, 0), line(21, 1, 2, 1, 10, 0)});
  d.preliminary = preliminaryNow(1);
  d.lines = {formed(2, 4, 2), formed(3, 1, 3)};
  ASSERT_EQ(underLock(orders::StoreSupplierOrder, d).outcome, StoreOutcome::Stored);
  auto lines = supLines();
  EXPECT_EQ(goods(lines), (std::vector<std::pair<std::int32_t, Cy>>{{1, money(1)}, {2, money(4)}, {3, money(1)}}));
  EXPECT_EQ(lines[1].Zen, money(2));
  EXPECT_EQ(supHeads()[1].Sum, money(10 + 8 + 3));

  // Forming from the chosen preliminary order: a worker's client order added 5 of B
  // meanwhile; the screen raised B from 1 to 2: both survive.
  SetUp();
  supplierOrders({header(21, 1, 0, 0, 0)}, {line(21, 1, 1, 1, 10, 0), line(21, 1, 2, 6, 10, 0)});
  d.preliminary = preliminaryNow(1);
  d.baseNom = 21;
  d.baseLines = {line(21, 1, 1, 1, 10, 0), line(21, 1, 2, 1, 10, 0)};
  d.lines = {formed(1, 1, 10), formed(2, 2, 9)};
  ASSERT_EQ(underLock(orders::StoreSupplierOrder, d).outcome, StoreOutcome::Stored);
  lines = supLines();
  EXPECT_EQ(goods(lines), (std::vector<std::pair<std::int32_t, Cy>>{{1, money(1)}, {2, money(7)}}));
  EXPECT_EQ(supHeads()[1].Sum, money(10 + 63));

  // The lock refused: nothing written.
  const std::string before = orderBytes();
  fs::ExclusiveLock other;
  ASSERT_EQ(other.tryLock(fs::join(fs::resolve(core::g().PathBaza), "basa.out")), 0);
  s.onMsgBox(textHas("База данных занята"), ui::MsgResult::Cancel);
  core::PostingLock lock;
  EXPECT_FALSE(lock.take());
  other.unlock();
  EXPECT_EQ(orderBytes(), before);
}

// An order the store reckons with, read under the lock, that cannot be reckoned with (a
// supplier's preliminary order the client's goods go to, the client order edited, the
// preliminary order a supplier's lines go into), or whose quantity the store would take
// out of the money range, refuses the store naming its file and record, never a bare
// "Переполнение"; nothing is written.
TEST_F(StoreTest, AStoreOverADamagedOrderIsRefusedNamingIt) {
  const Cy nearTop = Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 10);
  const std::string negative = " — в ней отрицательное число там, где его не может быть, запись повреждена. ";
  const std::string range = " — они выходят за допустимые пределы, запись повреждена. ";
  // A sound order as read that the store would take out of the range: the store is refused
  // by what it would do, the order never called damaged.
  const std::string wouldLeave = " вышли бы за допустимые пределы. ";
  // A client order of goods B routed to supplier 2; a new order, or order 7 of client 3 edited.
  orders::ClientOrderDraft client;
  client.party = 3;
  client.lines = {formed(2, 3, 10, 2)};
  client.sum = money(30);
  orders::ClientOrderDraft edited = client;
  edited.editNom = 7;
  edited.read = linesAsRead(core::OrderKind::Client, 7, 3, {line(7, 3, 1, 2, 10)});
  orders::SupplierOrderDraft supplier;
  supplier.party = 2;
  supplier.lines = {formed(2, 3, 4)};
  // Two sound lines whose sum as read is beyond the range: the order is damaged as read.
  const std::vector<rec::ZakSod> overSum = {line(21, 2, 1, 1, 500000000000000, 0),
                                            line(21, 2, 3, 1, 500000000000000, 0)};
  rec::ZakSod top = line(21, 2, 2, 0, 0, 0);
  top.Kol = nearTop;
  // The supplier's lines formed from preliminary order 21 loaded onto the screen: its lines
  // as they stand are the base of the change.
  const auto fromBase = [](orders::SupplierOrderDraft d, std::vector<rec::ZakSod> loaded) {
    d.baseNom = 21;
    d.baseLines = std::move(loaded);
    return d;
  };
  rec::ZakSod topAsLoaded = top;
  topAsLoaded.Kol = money(1);
  const orders::SupplierOrderDraft supplierFromTop = fromBase(supplier, {topAsLoaded});
  const orders::SupplierOrderDraft supplierFromOverSum = fromBase(supplier, overSum);
  orders::SupplierOrderDraft supplierPriced =
      fromBase(supplier, {line(21, 2, 1, 1, 900000000000000, 0), line(21, 2, 2, 1, 4, 0)});
  supplierPriced.lines = {formed(2, 1, 100000000000000)};
  struct Case {
    const char* name;
    std::vector<rec::ZakSha> sup;       // supplier 2's orders
    std::vector<rec::ZakSod> supLines;
    rec::ZakSha seven;                  // client order 7
    std::function<orders::StoreResult()> store;
    std::string named;                  // file, record and why
    bool soundAsRead = false;           // told as what the store would do
  };
  const auto storeClient = [&] { return underLock(orders::StoreClientOrder, client); };
  const auto storeEdited = [&] { return underLock(orders::StoreClientOrder, edited); };
  // The supplier's screen opened on the orders as the case leaves them.
  const auto storeListed = [](orders::SupplierOrderDraft d) {
    d.preliminary = preliminaryNow(d.party);
    return underLock(orders::StoreSupplierOrder, d);
  };
  const auto storeSupplier = [&] { return storeListed(supplier); };
  const auto storeFromTop = [&] { return storeListed(supplierFromTop); };
  const auto storeFromOverSum = [&] { return storeListed(supplierFromOverSum); };
  const auto storePriced = [&] { return storeListed(supplierPriced); };
  rec::ZakSha negativeSum = header(21, 2, -8, 0, 0);
  rec::ZakSha paidBelowZero = header(7, 3, 20, -5, 1);
  const Case cases[] = {
      {"the client's goods go to a preliminary order with a line of quantity -2", {header(21, 2, 8, 0, 0)},
       {line(21, 2, 1, 1, 4, 0), line(21, 2, 2, -2, 4, 0)}, header(7, 3, 20, 0, 1), storeClient,
       "ZakPos3.Sod: строка 2 заказа № 21" + negative},
      {"the client's goods go to a preliminary order of a negative sum", {negativeSum}, {line(21, 2, 2, 2, 4, 0)},
       header(7, 3, 20, 0, 1), storeClient, "ZakazPos.Sha: заказ № 21" + negative},
      {"the client's goods would take a stored quantity out of the range", {header(21, 2, 0, 0, 0)}, {top},
       header(7, 3, 20, 0, 1), storeClient, "ZakazPos.Sha: заказ № 21" + wouldLeave, true},
      {"the client's goods go to a preliminary order whose lines' sum as read is beyond the range",
       {header(21, 2, 0, 0, 0)}, overSum, header(7, 3, 20, 0, 1), storeClient, "ZakazPos.Sha: заказ № 21" + range},
      {"the order edited holds a payment below zero", {}, {}, paidBelowZero, storeEdited,
       "ZakazKli.Sha: заказ № 7" + negative},
      {"the supplier's lines go into a preliminary order with a line of price -4.00", {header(21, 2, 8, 0, 0)},
       {line(21, 2, 2, 2, -4, 0)}, header(7, 3, 20, 0, 1), storeSupplier,
       "ZakPos3.Sod: строка 1 заказа № 21" + negative},
      {"the supplier's change would take a stored quantity out of the range", {header(21, 2, 0, 0, 0)}, {top},
       header(7, 3, 20, 0, 1), storeFromTop, "ZakazPos.Sha: заказ № 21" + wouldLeave, true},
      {"the supplier's price would take a sound order's sum out of the range", {header(21, 2, 900000000000004, 0, 0)},
       {line(21, 2, 1, 1, 900000000000000, 0), line(21, 2, 2, 1, 4, 0)}, header(7, 3, 20, 0, 1), storePriced,
       "ZakazPos.Sha: заказ № 21" + wouldLeave, true},
      {"the supplier's lines go into a preliminary order whose lines' sum as read is beyond the range",
       {header(21, 2, 0, 0, 0)}, overSum, header(7, 3, 20, 0, 1), storeFromOverSum, "ZakazPos.Sha: заказ № 21" + range},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    clientOrders({c.seven}, {line(7, 3, 1, 2, 10)}, 7);
    supplierOrders(c.sup, c.supLines);
    const auto before = files();
    const orders::StoreResult r = c.store();
    EXPECT_EQ(r.outcome, StoreOutcome::Refused);
    ASSERT_TRUE(r.notice);
    EXPECT_EQ(r.notice->text,
              (c.soundAsRead ? "С этой операцией числа записи файла " : "Не удается вычислить числа записи файла ") +
                  db.path(c.named) + "Заказ не сохранен.");
    EXPECT_EQ(r.notice->title, "Заказы");
    EXPECT_TRUE(r.notice->beep);
    EXPECT_EQ(files(), before);
  }
}

// A client's goods routed to a supplier with no preliminary order at an agreed price
// whose sum for the quantity leaves the money range (2 at 500 000 000 000 000.00): the new
// preliminary order's sum cannot be reckoned, and the store is refused in the total words,
// never as a failed write; nothing is written.
TEST_F(StoreTest, ANewPreliminaryOrderWhoseSumLeavesTheRangeRefusesTheStoreInTheTotalWords) {
  clientOrders({}, {});
  supplierOrders({}, {});
  orders::ClientOrderDraft d;
  d.party = 1;
  d.lines = {formed(1, 2, 10, 1)};
  d.supplierPrices = {money(500000000000000)};
  d.sum = money(20);
  const auto before = files();
  const orders::StoreResult r = underLock(orders::StoreClientOrder, d);
  EXPECT_EQ(r.outcome, StoreOutcome::Refused);
  ASSERT_TRUE(r.notice);
  EXPECT_EQ(r.notice->text, "Итоги не вычислены: они вышли бы за допустимые пределы. Заказ не сохранен.");
  EXPECT_EQ(r.notice->title, "Заказы");
  EXPECT_EQ(r.notice->icon, ui::Icon::Warning);
  EXPECT_EQ(files(), before);
}

// The client's statistics row of a goods the store adds, or takes off for the edited
// order's old lines, that cannot be reckoned with (a price or quantity below zero) refuses
// the store naming it, as does a quantity on order the store would take out of the money
// range; nothing is written, no row carried clamped or below zero.
TEST_F(StoreTest, AStoreOverADamagedStatisticsRowIsRefusedNamingIt) {
  orders::ClientOrderDraft client;
  client.party = 3;
  client.lines = {formed(1, 2, 10)};
  client.sum = money(20);
  orders::ClientOrderDraft edited;
  edited.party = 3;
  edited.lines = {formed(2, 1, 5)};
  edited.sum = money(5);
  edited.editNom = 7;
  edited.read = linesAsRead(core::OrderKind::Client, 7, 3, {line(7, 3, 1, 2, 10)});
  const std::string negative = "KliSta2.dat: запись № 1 — в ней отрицательное число там, где его не может быть, "
                               "запись повреждена. Заказ не сохранен.";
  const std::string range =
      "KliSta2.dat: запись № 1 вышли бы за допустимые пределы. Операция не проведена.";  // the row reckons as read
  struct Case {
    const char* name;
    Cy rec::StatTow::*field;
    Cy value;
    const orders::ClientOrderDraft* draft;
    std::string named;
  };
  const Case cases[] = {
      {"a new order of a goods with -3 on order", &rec::StatTow::KolZak, money(-3), &client, negative},
      {"a new order of a goods bought -5", &rec::StatTow::KolObsh, money(-5), &client, negative},
      {"an edited order taking off a goods of price -5.00", &rec::StatTow::ZenZak, money(-5), &edited, negative},
      {"a new order would take the quantity on order out of the range", &rec::StatTow::KolZak,
       Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 10000), &client, range},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    clientOrders({header(7, 3, 20, 0, 1)}, {line(7, 3, 1, 2, 10)}, 7);
    std::vector<rec::StatTow> stat = db.get<rec::StatTow>("\\Stat\\KliSta2.dat");
    stat[0].*c.field = c.value;
    db.put<rec::StatTow>("\\Stat\\KliSta2.dat", stat);
    const std::string before = orderBytes();
    const orders::StoreResult r = underLock(orders::StoreClientOrder, *c.draft);
    EXPECT_EQ(r.outcome, StoreOutcome::Refused);
    ASSERT_TRUE(r.notice);
    EXPECT_TRUE(told(r, c.named)) << r.notice->text;
    EXPECT_EQ(r.notice->title, "Заказы");
    EXPECT_EQ(orderBytes(), before);
  }
}

TEST_F(StoreTest, FailedWriteOfAPrepaidOrderWithTwoSuppliersLeavesNothing) {
  const auto prepare = [&] {
    SetUp();
    clientOrders({}, {});
    supplierOrders({header(21, 2, 8, 0, 0)}, {line(21, 2, 2, 2, 4, 0)});
  };
  orders::ClientOrderDraft d;
  d.party = 3;
  d.cash = true;
  d.lines = {formed(1, 2, 100, 1), formed(2, 3, 1, 2)};
  d.sum = money(203);
  prepare();
  const auto before = files();
  fs::fault::reset();
  ASSERT_EQ(underLock(orders::StoreClientOrder, prepaid(d, money(50))).outcome, StoreOutcome::Stored);
  const long writes = fs::fault::writes();
  const auto after = files();
  ASSERT_GT(writes, 5);
  for (long k = 1; k <= writes; ++k) {
    SCOPED_TRACE("fail at write " + std::to_string(k));
    prepare();
    fs::fault::reset();
    fs::fault::failAt(k);
    const orders::StoreResult r = underLock(orders::StoreClientOrder, prepaid(d, money(50)));
    const StoreOutcome o = r.outcome;
    fs::fault::reset();
    if (o == StoreOutcome::Stored) {
      EXPECT_EQ(files(), after);
    } else {
      EXPECT_EQ(o, StoreOutcome::Failed);
      EXPECT_TRUE(told(r, "Изменения не сохранены"));
      EXPECT_EQ(files(), before);
    }
  }
}

}  // namespace
}  // namespace orders_test

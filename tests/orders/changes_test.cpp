// Changes of stored orders: a supplier line's quantity, price and removal, the deletion
// of client and supplier orders, and the sending of a preliminary order.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fs/fault.h"
#include "platform/fs/lock.h"
#include "platform/fs/path.h"
#include "tests/orders/store_fixture.h"

namespace orders_test {
namespace {

using orders::ChangeOutcome;
using rec::Cy;
using ui::test::textHas;

using Goods = std::vector<std::pair<std::int32_t, Cy>>;

// Order `nom` of `party` as the orders window shows it now, for a change to hold to.
core::AsRead shown(core::OrderKind kind, std::int16_t nom, std::int16_t party) {
  core::AsRead read;
  core::readOrderAsRead(read, kind, nom, party);
  return read;
}

rec::ZakSod posted(rec::ZakSod l, std::int16_t post) {
  l.Post = post;
  return l;
}

// A change of a preliminary order refused in the one wording, naming `refused`, with the
// order's bytes left as the other workstation wrote them; or done, leaving each line's
// quantity and price and the order's sum as expected. True when it was done.
bool expectOutcome(const orders::ChangeResult& r, const char* refused, const std::string& theirs,
                   const std::string& bytesNow, const std::vector<rec::ZakSod>& linesNow, Cy sumNow,
                   const std::vector<std::pair<double, double>>& after, double sum) {
  if (refused) {
    EXPECT_EQ(r.what, ChangeOutcome::Refused);
    EXPECT_EQ(r.notice ? r.notice->text : std::string(), core::changedMeanwhileText(refused));
    EXPECT_EQ(bytesNow, theirs);
    return false;
  }
  EXPECT_EQ(r.what, ChangeOutcome::Done);
  std::vector<std::pair<double, double>> stored;
  for (const rec::ZakSod& l : linesNow) stored.emplace_back(l.Kol.toDouble(), l.Zen.toDouble());
  EXPECT_EQ(stored, after);
  EXPECT_EQ(sumNow, money(sum));
  return r.what == ChangeOutcome::Done;
}

TEST_F(StoreTest, LineChangesKeepTheSumThatOfTheLines) {
  supplierOrders({header(21, 1, 11.25, 0, 0)}, {line(21, 1, 1, 10, 1.125, 0), line(21, 1, 2, 1, 0, 0)});
  ASSERT_EQ(underLock(orders::UpdateOrderLine, 21, 1, 1, orders::TypedFigure::Quantity, money(11), shown(core::OrderKind::Supplier, 21, 1)).what, ChangeOutcome::Done);
  EXPECT_EQ(supHeads()[1].Sum, money(12.38));
  ASSERT_EQ(underLock(orders::UpdateOrderLine, 21, 1, 1, orders::TypedFigure::Quantity, money(10), shown(core::OrderKind::Supplier, 21, 1)).what, ChangeOutcome::Done);
  EXPECT_EQ(supHeads()[1].Sum, money(11.25));
  ASSERT_EQ(underLock(orders::UpdateOrderLine, 21, 1, 2, orders::TypedFigure::Price, money(3), shown(core::OrderKind::Supplier, 21, 1)).what, ChangeOutcome::Done);
  EXPECT_EQ(supHeads()[1].Sum, money(14.25));
  EXPECT_EQ(supLines()[1].Zen, money(3));

  // Removing one goods of two; then the only goods is refused with OnlyGoods and stays.
  ASSERT_EQ(underLock(orders::RemoveSupplierOrderLine, 21, 1, 2, shown(core::OrderKind::Supplier, 21, 1)).what, ChangeOutcome::Done);
  EXPECT_EQ(goods(supLines()), (Goods{{1, money(10)}}));
  EXPECT_EQ(supHeads()[1].Sum, money(11.25));
  const std::string before = orderBytes();
  EXPECT_EQ(underLock(orders::RemoveSupplierOrderLine, 21, 1, 1, shown(core::OrderKind::Supplier, 21, 1)).what, ChangeOutcome::OnlyGoods);
  EXPECT_EQ(orderBytes(), before);

  // Sent or deleted meanwhile: refused, nothing written.
  struct Case {
    const char* name;
    std::vector<rec::ZakSha> heads;
    const char* message;
    bool orders = false;  // told under the orders' title after a beep, not in the one wording
  };
  const std::string gone = core::changedMeanwhileText("заказ № 21");
  for (const Case& c : std::vector<Case>{{"sent", {header(21, 1, 11.25, 0, 1)}, "Заказ № 21 уже отправлен поставщику", true},
                                         {"deleted", {}, gone.c_str()},
                                         {"another supplier's", {header(21, 2, 11.25, 0, 0)}, gone.c_str()}}) {
    SCOPED_TRACE(c.name);
    supplierOrders(c.heads, {line(21, 1, 1, 10, 1.125, 0)});
    const std::string b = orderBytes();
    const orders::ChangeResult u = underLock(orders::UpdateOrderLine, 21, 1, 1, orders::TypedFigure::Quantity, money(11), shown(core::OrderKind::Supplier, 21, 1));
    EXPECT_EQ(u.what, ChangeOutcome::Refused);
    EXPECT_TRUE(told(u, c.message));
    const orders::ChangeResult r = underLock(orders::RemoveSupplierOrderLine, 21, 1, 1, shown(core::OrderKind::Supplier, 21, 1));
    EXPECT_EQ(r.what, ChangeOutcome::Refused);
    EXPECT_TRUE(told(r, c.message));
    EXPECT_EQ(r.notice->icon, ui::Icon::Warning);
    EXPECT_EQ(r.notice->title, c.orders ? orders::kOrdersTitle : "Внимание!");
    EXPECT_EQ(r.notice->beep, c.orders);
    EXPECT_EQ(orderBytes(), b);
  }
}

// A quantity or price handed to the change of a sound line with which the line's or the
// order's sum would leave the money range is refused by that value under the lock, in
// the words the orders window uses (typedLineRefusal); nothing is written, and the sound
// record is never called damaged.
TEST_F(StoreTest, AFigureBeyondTheRangeIsRefusedByTheValueNotAsADamagedRecord) {
  const Cy top = Cy::fromTicks(9223372036854775800);  // 922 337 203 685 477.58
  struct Case {
    const char* name;
    std::int32_t tow;
    orders::TypedFigure what;
    Cy typed;
    std::size_t place;
    const char* record;  // the record named
  };
  const Case cases[] = {
      {"a price", 1, orders::TypedFigure::Price, top, 1, "ZakPos3.Sod: строка 1 заказа № 21"},
      {"a quantity", 2, orders::TypedFigure::Quantity, top, 2, "ZakPos3.Sod: строка 2 заказа № 21"},
      {"a quantity whose line fits", 3, orders::TypedFigure::Quantity, top, 3,
       "ZakazPos.Sha: заказ № 21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    supplierOrders({header(21, 1, 134, 0, 0)},
                   {line(21, 1, 1, 10, 10, 0), line(21, 1, 2, 10, 3, 0), line(21, 1, 3, 4, 1, 0)});
    const std::string before = orderBytes();
    const orders::ChangeResult r = underLock(orders::UpdateOrderLine, 21, 1, c.tow, c.what, c.typed, shown(core::OrderKind::Supplier, 21, 1));
    EXPECT_EQ(r.what, ChangeOutcome::Refused);
    ASSERT_TRUE(r.notice);
    EXPECT_EQ(r.notice->text, std::string("Значение 922337203685477.58 не внесено в ") +
                                  (c.what == orders::TypedFigure::Price ? "цену" : "количество") + " строки " +
                                  std::to_string(c.place) + " заказа № 21. С этой операцией числа записи файла " +
                                  db.path(c.record) + " вышли бы за допустимые пределы. Изменения не сохранены.");
    EXPECT_EQ(r.notice->text.find("повреждена"), std::string::npos);
    EXPECT_EQ(r.notice->title, orders::kOrdersTitle);
    EXPECT_EQ(orderBytes(), before);
  }
}

TEST_F(StoreTest, ADamagedOrderIsNamedAndKeptByEveryChange) {
  // Order 21 of supplier 1 with a line of quantity -5.00, or its header paid -5.00: every
  // change but a deletion names the record and writes nothing, the damaged figure neither
  // written over nor taken into a sum or the statistics. (A deletion takes nothing from a
  // damaged figure and goes on: the orders window's tests drive it.)
  struct Case {
    const char* name;
    std::int16_t flag;  // the supplier order's
    bool damagedHeader;
    std::function<orders::ChangeResult()> change;
    const char* file;
    bool routed = false;  // the client order sound, its lines routed to supplier 1
  };
  const std::vector<Case> cases = {
      {"new quantity", 0, false, [] { return underLock(orders::UpdateOrderLine, 21, 1, 1, orders::TypedFigure::Quantity, money(11), shown(core::OrderKind::Supplier, 21, 1)); },
       "ZakPos3.Sod"},
      {"new quantity of another line", 0, false,
       [] { return underLock(orders::UpdateOrderLine, 21, 1, 2, orders::TypedFigure::Quantity, money(4), shown(core::OrderKind::Supplier, 21, 1)); }, "ZakPos3.Sod"},
      {"another line taken out", 0, false, [] { return underLock(orders::RemoveSupplierOrderLine, 21, 1, 2, shown(core::OrderKind::Supplier, 21, 1)); },
       "ZakPos3.Sod"},
      {"supplier order of a damaged header sent", 0, true,
       [] {
         rec::Kontragent card;
         return underLock(orders::MarkOrderSent, 21, 1, card, shown(core::OrderKind::Supplier, 21, 1));
       },
       "ZakazPos.Sha"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    supplierOrders({header(21, 1, 16, c.damagedHeader ? -5 : 0, c.flag)},
                   {line(21, 1, 1, c.damagedHeader ? 5 : -5, 2, c.flag), line(21, 1, 2, 2, 3, c.flag)});
    if (c.routed)
      clientOrders({header(7, 3, 16, 0, 0)}, {posted(line(7, 3, 1, 5, 2, 0), 1), posted(line(7, 3, 2, 2, 3, 0), 1)});
    else
      clientOrders({header(7, 3, 6, 0, 0)}, {line(7, 3, 1, -5, 2, 0), line(7, 3, 2, 2, 3, 0)});
    const std::string before = orderBytes();
    const orders::ChangeResult r = c.change();
    EXPECT_EQ(r.what, ChangeOutcome::Refused);
    EXPECT_TRUE(told(r, c.file)) << (r.notice ? r.notice->text : std::string());
    EXPECT_TRUE(told(r, "Изменения не сохранены.")) << (r.notice ? r.notice->text : std::string());
    EXPECT_EQ(orderBytes(), before);
  }
}

// Every change holds the order to what its window read: a caller that hands nothing read
// makes no change unchecked, and writes nothing.
TEST_F(StoreTest, AChangeHandedNothingReadIsAProgrammingError) {
  supplierOrders({header(21, 1, 11.25, 0, 0)}, {line(21, 1, 1, 10, 1.125, 0), line(21, 1, 2, 1, 0, 0)});
  clientOrders({header(7, 3, 10, 0, 1)}, {line(7, 3, 1, 5, 2, 1)});
  const std::string before = orderBytes();
  rec::Kontragent card;
  EXPECT_THROW(underLock(orders::UpdateOrderLine, 21, 1, 1, orders::TypedFigure::Quantity, money(11), core::AsRead{}), std::logic_error);
  EXPECT_THROW(underLock(orders::RemoveSupplierOrderLine, 21, 1, 2, core::AsRead{}), std::logic_error);
  EXPECT_THROW(underLock(orders::DeleteClientOrder, 7, 3, 1, core::AsRead{}), std::logic_error);
  EXPECT_THROW(underLock(orders::DeleteSupplierOrder, 21, 1, 0, core::AsRead{}), std::logic_error);
  EXPECT_THROW(underLock(orders::MarkOrderSent, 21, 1, card, core::AsRead{}), std::logic_error);
  EXPECT_EQ(orderBytes(), before);
}

// A change of an order gone since its window read it (dispatched or deleted on another
// workstation), or of a goods taken out of it, is refused in the one wording naming the
// order or its line, and writes nothing.
TEST_F(StoreTest, AChangeOfAnOrderGoneMeanwhileIsToldInTheOneWording) {
  struct Case {
    const char* name;
    bool whole;  // the whole order gone, not only its goods 1
    std::function<orders::ChangeResult(const core::AsRead&)> change;
    const char* what;
  };
  const std::vector<Case> cases = {
      {"a line's quantity, the goods taken out", false,
       [](const core::AsRead& r) { return underLock(orders::UpdateOrderLine, 21, 1, 1, orders::TypedFigure::Quantity, money(11), r); },
       "строка 1 заказа № 21"},
      {"a line's quantity, the order gone", true,
       [](const core::AsRead& r) { return underLock(orders::UpdateOrderLine, 21, 1, 1, orders::TypedFigure::Quantity, money(11), r); },
       "заказ № 21"},
      {"a goods taken out, the order gone", true,
       [](const core::AsRead& r) { return underLock(orders::RemoveSupplierOrderLine, 21, 1, 2, r); }, "заказ № 21"},
      {"the order deleted, gone", true,
       [](const core::AsRead& r) { return underLock(orders::DeleteSupplierOrder, 21, 1, 0, r); }, "заказ № 21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    supplierOrders({header(21, 1, 11.25, 0, 0)}, {line(21, 1, 1, 10, 1.125, 0), line(21, 1, 2, 1, 0, 0)});
    const core::AsRead read = shown(core::OrderKind::Supplier, 21, 1);
    if (c.whole)
      supplierOrders({}, {});
    else
      supplierOrders({header(21, 1, 11.25, 0, 0)}, {line(21, 1, 2, 1, 0, 0)});
    const std::string theirs = orderBytes();
    const orders::ChangeResult r = c.change(read);
    EXPECT_EQ(r.what, ChangeOutcome::Refused);
    ASSERT_TRUE(r.notice);
    EXPECT_EQ(r.notice->text, core::changedMeanwhileText(c.what));
    EXPECT_EQ(orderBytes(), theirs);
  }
}

// A client order's posting adds to a preliminary order's line quantity (and so its sum)
// under its own hold. A change that does not write that quantity takes it as it is then
// and keeps it; the new quantity typed over the one shown, or a change of what the window
// writes, is refused in the one wording, the other's write kept.
TEST_F(StoreTest, AQuantityMovedMeanwhileRefusesOnlyTheChangeThatWritesIt) {
  struct Case {
    const char* name;
    std::function<void(std::vector<rec::ZakSod>&)> meanwhile;
    std::int32_t tow;
    orders::TypedFigure what;
    double value;
    std::vector<std::pair<double, double>> after;  // each line's quantity and price
    double sum = 0;
    const char* refused = nullptr;  // the record named when refused
  };
  const Case cases[] = {
      {"a price, its own quantity moved", [](auto& l) { l[0].Kol = money(13); }, 1, orders::TypedFigure::Price, 2,
       {{13, 2}, {1, 3}}, 29},
      {"a quantity, another line's quantity moved", [](auto& l) { l[0].Kol = money(13); }, 2,
       orders::TypedFigure::Quantity, 4, {{13, 1.25}, {4, 3}}, 28.25},
      {"a quantity, its own quantity moved", [](auto& l) { l[0].Kol = money(13); }, 1, orders::TypedFigure::Quantity,
       11, {}, 0, "строка 1 заказа № 21"},
      {"a quantity, its price changed", [](auto& l) { l[0].Zen = money(5); }, 1, orders::TypedFigure::Quantity, 11,
       {}, 0, "строка 1 заказа № 21"},
      {"a price, its price changed", [](auto& l) { l[1].Zen = money(7); }, 2, orders::TypedFigure::Price, 2, {}, 0,
       "строка 2 заказа № 21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The window holds the order as its change of the line does.
    const ChangedMeanwhile m = supplierOrderChangedMeanwhile(
        c.what == orders::TypedFigure::Quantity ? std::optional<std::int32_t>(c.tow) : std::nullopt,
        [&](rec::ZakSha&, std::vector<rec::ZakSod>& l) { c.meanwhile(l); });
    const orders::ChangeResult r = underLock(orders::UpdateOrderLine, 21, 1, c.tow, c.what, money(c.value), m.read);
    expectOutcome(r, c.refused, m.theirs, orderBytes(), supLines(), supHeads()[1].Sum, c.after, c.sum);
  }
}

// Taking a line out of a preliminary order and sending it write no quantity of another line
// and no sum of the order from what the window showed: a quantity a client order's posting
// added meanwhile (with the sum reckoned from it), or a paid sum moved, is kept as it is
// stored then. The line taken out is deleted with every field of it, and a price is what
// the window showed: either changed meanwhile refuses in the one wording, the other's
// write kept.
TEST_F(StoreTest, TakingOutAndSendingKeepAQuantityMovedMeanwhile) {
  enum class Change { TakeOut, Send };
  struct Case {
    const char* name;
    Change change;
    std::function<void(rec::ZakSha&, std::vector<rec::ZakSod>&)> meanwhile;
    std::vector<std::pair<double, double>> after;  // each line's quantity and price
    double sum = 0;
    const char* refused = nullptr;  // the record named when refused
  };
  const Case cases[] = {
      {"goods 2 taken out, goods 1's quantity moved", Change::TakeOut, [](auto&, auto& l) { l[0].Kol = money(13); },
       {{13, 1.25}}, 16.25},
      {"goods 2 taken out, the paid sum moved", Change::TakeOut, [](auto& h, auto&) { h.Opl = money(4); },
       {{10, 1.25}}, 12.5},
      {"goods 2 taken out, its own quantity moved", Change::TakeOut, [](auto&, auto& l) { l[1].Kol = money(2); }, {}, 0,
       "строка 2 заказа № 21"},
      {"sent, goods 1's quantity moved", Change::Send, [](auto&, auto& l) { l[0].Kol = money(13); },
       {{13, 1.25}, {1, 3}}, 19.25},
      {"sent, goods 2's price changed", Change::Send, [](auto&, auto& l) { l[1].Zen = money(7); }, {}, 0,
       "строка 2 заказа № 21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The window holds the order as its change does.
    const ChangedMeanwhile m = supplierOrderChangedMeanwhile(
        c.change == Change::TakeOut ? std::optional<std::int32_t>(2) : std::nullopt, c.meanwhile);
    rec::Kontragent card;
    const orders::ChangeResult r = c.change == Change::TakeOut
                                       ? underLock(orders::RemoveSupplierOrderLine, 21, 1, 2, m.read)
                                       : underLock(orders::MarkOrderSent, 21, 1, card, m.read);
    if (!expectOutcome(r, c.refused, m.theirs, orderBytes(), supLines(), supHeads()[1].Sum, c.after, c.sum)) continue;
    EXPECT_EQ(supHeads()[1].Opl, m.head.Opl);
    EXPECT_EQ(supHeads()[1].Flag, c.change == Change::Send ? 1 : 0);
  }
}

TEST_F(StoreTest, DeletingAClientOrder) {
  // Client order 7 of client 3: 5 of A for supplier 1, 2 of B for supplier 2. Supplier 1
  // has unsent lines of A with 3 (order 21) and 4 (order 22), a sent order 20 with A;
  // supplier 2's order 23 holds B for order 7 and another client order.
  const auto prepare = [&](double opl = 0, std::int16_t flag = 1) {
    SetUp();
    clientOrders({header(7, 3, 50, opl, flag)},
                 {posted(line(7, 3, 1, 5, 8, flag), 1), posted(line(7, 3, 2, 2, 5, flag), 2)}, 7);
    supplierOrders({header(20, 1, 50, 0, 1), header(21, 1, 18, 0, 0), header(22, 1, 24, 0, 0), header(23, 2, 30, 0, 0)},
                   {line(20, 1, 1, 10, 5, 1), line(21, 1, 1, 3, 6, 0), line(22, 1, 1, 4, 6, 0), line(23, 2, 2, 6, 5, 0)});
  };
  prepare();
  ASSERT_EQ(underLock(orders::DeleteClientOrder, 7, 3, 1, shown(core::OrderKind::Client, 7, 3)).what, ChangeOutcome::Done);
  EXPECT_EQ(cliHeads().size(), 1u);
  EXPECT_TRUE(cliLines().empty());
  const auto lines = supLines();
  EXPECT_EQ(goods(lines), (Goods{{1, money(10)}, {1, money(2)}, {2, money(4)}}));
  std::vector<std::int16_t> heads;
  for (const rec::ZakSha& h : supHeads()) heads.push_back(h.Nom);
  EXPECT_EQ(heads, (std::vector<std::int16_t>{20, 20, 22, 23}));  // 21 went with its last line
  EXPECT_EQ(supHeads()[1].Sum, money(50));                          // the sent order untouched
  EXPECT_EQ(supHeads()[2].Sum, money(12));
  EXPECT_EQ(supHeads()[3].Sum, money(20));
  // Goods A left the client's statistics without a delivery date.
  const rec::StatTow st = db.get<rec::StatTow>("\\Stat\\KliSta2.dat")[0];
  EXPECT_EQ(st.KolZak, money(5));
  EXPECT_EQ(st.DataPosl, 0);

  // Paid (also by a worker after the list was read), listed under the other flag, gone.
  struct Case {
    const char* name;
    double opl;
    std::int16_t listed;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{{"paid", 10, 1, "Внимание! Заказ оплачен."},
                                         {"another flag", 0, 0,
                                          "Тем временем на другом рабочем месте изменено или удалено: заказ № 7. "
                                          "Здесь ничего не записано: откройте снова и повторите изменение."}}) {
    SCOPED_TRACE(c.name);
    prepare(c.opl);
    const std::string b = orderBytes();
    const orders::ChangeResult r = underLock(orders::DeleteClientOrder, 7, 3, c.listed, shown(core::OrderKind::Client, 7, 3));
    EXPECT_EQ(r.what, ChangeOutcome::Refused);
    EXPECT_TRUE(told(r, c.message));
    EXPECT_EQ(orderBytes(), b);
  }

  // A deleted number is not issued again in the year.
  prepare();
  ASSERT_EQ(underLock(orders::DeleteClientOrder, 7, 3, 1, shown(core::OrderKind::Client, 7, 3)).what, ChangeOutcome::Done);
  orders::ClientOrderDraft d;
  d.party = 1;
  d.lines = {formed(1, 1, 1)};
  d.sum = money(1);
  EXPECT_EQ(underLock(orders::StoreClientOrder, d).nom, 8);
}

TEST_F(StoreTest, DeletingASupplierOrder) {
  // Supplier 1's chain: goods A with 6 on order (the sent order 20's 6), B with 10.
  const auto prepare = [&](std::int16_t flag) {
    SetUp();
    supplierOrders({header(20, 1, 30, 0, flag), header(21, 1, 5, 0, 0)},
                   {line(20, 1, 1, 6, 5, flag), line(21, 1, 2, 1, 5, 0)});
    rec::StatTow a, b;
    a.Nom = 1, a.Tow = 1, a.Kontr = 1, a.KolZak = money(6), a.Next = 2;
    b.Nom = 2, b.Tow = 2, b.Kontr = 1, b.KolZak = money(10), b.Prev = 1;
    db.put<rec::StatTow>("\\Stat\\PosSta2.dat", {a, b});
    auto post = db.get<rec::Kontragent>("\\Post2.24");
    post[0].StatHead = 1;
    db.put<rec::Kontragent>("\\Post2.24", post);
  };
  for (const std::int16_t flag : {1, 0}) {
    SCOPED_TRACE(flag);
    prepare(flag);
    ASSERT_EQ(underLock(orders::DeleteSupplierOrder, 20, 1, flag, shown(core::OrderKind::Supplier, 20, 1)).what, ChangeOutcome::Done);
    EXPECT_EQ(goods(supLines()), (Goods{{2, money(1)}}));
    ASSERT_EQ(supHeads().size(), 2u);
    EXPECT_EQ(supHeads()[1].Nom, 21);
    const rec::StatTow a = db.get<rec::StatTow>("\\Stat\\PosSta2.dat")[0];
    // A sent order's quantities leave the quantity on order; a preliminary one never
    // entered it. Neither deletion is a delivery.
    EXPECT_EQ(a.KolZak, flag == 1 ? Cy{} : money(6));
    EXPECT_EQ(a.DataPosl, 0);
  }
}

TEST_F(StoreTest, SendingAPreliminaryOrder) {
  const auto prepare = [&](double zen) {
    SetUp();
    supplierOrders({header(21, 1, 0, 0, 0), header(22, 2, 1, 0, 0)},
                   {line(21, 1, 1, 2, zen, 0), line(22, 2, 1, 1, 1, 0), line(21, 1, 1, 3, 4, 0)});
    // A worker posted on the supplier's card after the window read it.
    auto post = db.get<rec::Kontragent>("\\Post2.24");
    post[0].Saldo = money(77);
    db.put<rec::Kontragent>("\\Post2.24", post);
  };
  rec::Kontragent card;
  card.NazKr = "stale";
  prepare(0);
  const std::string before = orderBytes();
  const orders::ChangeResult zero = underLock(orders::MarkOrderSent, 21, 1, card, shown(core::OrderKind::Supplier, 21, 1));
  EXPECT_EQ(zero.what, ChangeOutcome::Refused);
  EXPECT_TRUE(told(zero, "В заказе не должно быть нулевых цен."));
  EXPECT_EQ(zero.notice->icon, ui::Icon::Error);
  EXPECT_EQ(zero.notice->title, "Сообщение");
  EXPECT_EQ(orderBytes(), before);
  ASSERT_EQ(underLock(orders::UpdateOrderLine, 21, 1, 1, orders::TypedFigure::Price, money(4), shown(core::OrderKind::Supplier, 21, 1)).what, ChangeOutcome::Done);
  ASSERT_EQ(underLock(orders::MarkOrderSent, 21, 1, card, shown(core::OrderKind::Supplier, 21, 1)).what, ChangeOutcome::Done);
  const rec::ZakSha h = supHeads()[1];
  EXPECT_EQ(h.Flag, 1);
  EXPECT_EQ(h.Data, core::g().WorkDate);
  std::vector<std::int16_t> flags;
  for (const rec::ZakSod& l : supLines()) flags.push_back(l.Flag);
  EXPECT_EQ(flags, (std::vector<std::int16_t>{1, 0, 1}));
  // Both lines of A in one new chain node; the card keeps the worker's saldo.
  const auto stat = db.get<rec::StatTow>("\\Stat\\PosSta2.dat");
  ASSERT_EQ(stat.size(), 1u);
  EXPECT_EQ(stat[0].KolZak, money(5));
  EXPECT_EQ(stat[0].DataZak, core::g().WorkDate);
  const rec::Kontragent stored = db.get<rec::Kontragent>("\\Post2.24")[0];
  EXPECT_EQ(stored.Saldo, money(77));
  EXPECT_NE(stored.StatHead, 0);
  EXPECT_EQ(card.StatHead, stored.StatHead);

  // Sent meanwhile: refused, the quantity on order grown once.
  const orders::ChangeResult sent = underLock(orders::MarkOrderSent, 21, 1, card, shown(core::OrderKind::Supplier, 21, 1));
  EXPECT_EQ(sent.what, ChangeOutcome::Refused);
  EXPECT_TRUE(told(sent, "Заказ № 21 уже отправлен поставщику"));
  EXPECT_EQ(db.get<rec::StatTow>("\\Stat\\PosSta2.dat")[0].KolZak, money(5));

  // The lock cancelled in the window: still preliminary.
  prepare(4);
  const std::string b = orderBytes();
  fs::ExclusiveLock other;
  ASSERT_EQ(other.tryLock(fs::join(fs::resolve(core::g().PathBaza), "basa.out")), 0);
  s.onMsgBox(textHas("База данных занята"), ui::MsgResult::Cancel);
  core::PostingLock lock;
  EXPECT_FALSE(lock.take());
  other.unlock();
  EXPECT_EQ(orderBytes(), b);
}

// A change or a store whose write fails is told by the one not-saved notice of every
// posting, its reason on a line of its own, under the orders' title; nothing is written.
TEST_F(StoreTest, AFailedWriteIsToldByTheNotSavedNoticeUnderTheOrdersTitle) {
  supplierOrders({header(21, 1, 11.25, 0, 0)}, {line(21, 1, 1, 10, 1.125, 0), line(21, 1, 2, 1, 0, 0)});
  orders::SupplierOrderDraft d;
  d.party = 1;
  d.lines = {line(0, 1, 3, 1, 2, 0)};
  d.preliminary = preliminaryNow(1);
  const std::string before = orderBytes();
  const auto failing = [](auto post) {
    fs::fault::reset();
    fs::fault::failAt(1);
    const auto r = post();
    fs::fault::reset();
    return r;
  };
  const orders::ChangeResult c = failing([] { return underLock(orders::DeleteSupplierOrder, 21, 1, 0, shown(core::OrderKind::Supplier, 21, 1)); });
  const orders::StoreResult st = failing([&] { return underLock(orders::StoreSupplierOrder, d); });
  EXPECT_EQ(c.what, ChangeOutcome::Failed);
  EXPECT_EQ(st.outcome, orders::StoreOutcome::Failed);
  for (const std::optional<core::Notice>& n : {c.notice, st.notice}) {
    ASSERT_TRUE(n);
    EXPECT_EQ(n->text.rfind("Ошибка записи в базу данных! Изменения не сохранены.\r", 0), 0u) << n->text;
    EXPECT_EQ(n->title, orders::kOrdersTitle);
    EXPECT_EQ(n->icon, ui::Icon::Error);
  }
  EXPECT_EQ(orderBytes(), before);
}

}  // namespace
}  // namespace orders_test

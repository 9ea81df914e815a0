// The orders window as its openers open it: the party combo, the order lists under
// their filter, the chosen order's content and its menus, the rights, the reference
// tables and the stock figures.
#include <limits>
#include <string>
#include <vector>

#include "analysis/marketing.h"
#include "core/damaged.h"
#include "core/oper_windows.h"
#include "core/forms/wwod.h"
#include "core/order_files.h"
#include "platform/base/text.h"
#include "tests/orders/window_fixture.h"

namespace orders_test {
namespace {

using ui::test::textHas;
using ui::test::textIs;

class OrdersWindowTest : public WindowTest {
 public:
  void SetUp() override {
    WindowTest::SetUp();
    orders::registerOrdersWindow();
  }
  void TearDown() override {
    analysis::setOrdersWindow({});
    WindowTest::TearDown();
  }
  core::ScopedOperWindows registry;

  // Every box shown from now on is answered OK and its text kept in `told`; each is
  // titled "Внимание!".
  void keepWarnings(std::vector<std::string>& told) {
    s.onMsgBox(ui::test::anyBox(), [&told](const ui::MsgBoxRequest& r) {
      EXPECT_EQ(r.title, "Внимание!");
      told.push_back(r.text);
      return ui::MsgResult::Ok;
    });
  }

  // Opens the supplier orders from the marketing grid's menu, runs `inside` in the window
  // and closes it.
  void openFromMarketing(const std::function<void(FrmZakaz&, User&)>& inside) {
    analysis::Marketing& m = ui::form<analysis::Marketing>();
    bool shown = false;
    s.onModal<FrmZakaz>([&](FrmZakaz& f, User& u) {
      shown = true;
      EXPECT_EQ(f.Oper, 24);
      inside(f, u);
      u.menu(f.mnuClose);
    });
    m.show();
    s.user().menu(m.mnuPost);
    EXPECT_TRUE(shown);
    ui::unload<analysis::Marketing>();
  }

  // Client orders: 1 (client 1, cash, 100, paid 40), 2 (client 2, cash), 3 (client 1,
  // cashless), 4 (client 1, cash, paid in full), 5 (the deleted client 3, cash).
  void clientOrders() {
    putOrders(true,
              {header(1, 1, 100, 40), header(2, 2, 50.5), header(3, 1, 70, 0, 0), header(4, 1, 30, 30),
               header(5, 3, 10)},
              {line(1, 1, 1, 2, 10), line(2, 2, 3, 1, 50.5), line(1, 1, 2, 1, 5.5), line(3, 1, 1, 7, 10, 0),
               line(4, 1, 1, 3, 10), line(5, 3, 2, 1, 10)});
  }
};

TEST_F(OrdersWindowTest, OpeningByPartyAndFilter) {
  clientOrders();
  chain(1, 2);
  setHead(1, 1);
  struct Case {
    const char* name;
    std::int16_t party;
    bool cashless;  // option (1) clicked after the opening
    std::vector<std::string> combo;
    std::vector<std::string> list;
    std::int16_t chosen;
    std::int16_t partyShown;
    std::int32_t statCount;
    const char* sum;
    bool doplata;
  };
  const std::vector<Case> cases = {
      {"all parties",
       0,
       false,
       {"       Все клиенты", "Альфа", "Бета"},
       {"0001 20-02-2024 Бета", "0002 20-02-2024 Альфа", "0004 20-02-2024 Бета", "0005 20-02-2024 Гамма"},
       1,
       1,
       2,
       "190.50",
       true},
      {"a client: its newest order", 1, false, {"Бета"}, {"0001 20-02-2024 Бета", "0004 20-02-2024 Бета"}, 4, 1, 2,
       "130.00", false},
      {"a deleted client", 3, false, {"Гамма"}, {"0005 20-02-2024 Гамма"}, 5, 3, 0, "10.00", true},
      {"cashless orders of all parties", 0, true, {"       Все клиенты", "Альфа", "Бета"}, {"0003 20-02-2024 Бета"}, 3,
       1, 2, "70.00", false},
      {"a client without an order of the option", 2, true, {"Альфа"}, {}, 0, 2, 0, "0.00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(23, c.party, [&](FrmZakaz& f, User& u) {
      EXPECT_EQ(f.caption(), "Заказы клиентов");
      EXPECT_EQ(comboLines(f.cboPost), c.combo);
      EXPECT_EQ(f.cboPost.listIndex(), 0);
      EXPECT_EQ(f.mnuZakaz.enabled(), c.party != 0);
      EXPECT_TRUE(f.optOtpravNal[0].value());
      if (c.cashless) u.click(f.optOtpravNal[1]);
      EXPECT_EQ(comboLines(f.cboZakaz), c.list);
      EXPECT_EQ(f.SelectedOrder, c.chosen);
      EXPECT_EQ(f.PartyCode, c.partyShown);
      EXPECT_EQ(f.StatCount, c.statCount);
      EXPECT_EQ(f.labCountStat.caption(), std::to_string(c.statCount));
      EXPECT_EQ(f.labKolZak.caption(), std::to_string(c.list.size()));
      EXPECT_EQ(f.labSumAllZak.caption(), c.sum);
      EXPECT_EQ(f.mnuPrint.enabled(), !c.list.empty());
      EXPECT_EQ(f.mnuPrint.caption(), c.cashless ? "Печать счета" : "Печать заказа");
      EXPECT_EQ(f.mnuOrder.visible(), c.doplata);
      EXPECT_EQ(f.mnuAkt.visible(), c.chosen != 0);
      EXPECT_EQ(f.mnuEditZak.visible(), c.chosen != 0 && c.cashless);
      EXPECT_TRUE(f.mnuEditZak.enabled());
      EXPECT_EQ(f.cmdDelZak.enabled(), !c.list.empty());
      if (c.list.empty()) {
        ASSERT_EQ(f.GridSodZak.rows(), 2);
        EXPECT_EQ(gridRow(f.GridSodZak, 0), (std::vector<std::string>{"", " №", "Наименование", " Цена", "Кол-во", "Есть"}));
        EXPECT_EQ(gridRow(f.GridSodZak, 1), std::vector<std::string>(6, ""));
      }
    });
  }
}

TEST_F(OrdersWindowTest, SupplierModeFilterAndLineMenu) {
  // Order 1 of supplier 1 sent; order 2 of supplier 2 preliminary, goods 2 on two lines.
  putOrders(false, {header(1, 1, 10, 0, 1), header(2, 2, 50, 0, 0)},
            {line(1, 1, 3, 1, 10, 1), line(2, 2, 2, 3, 5, 0), line(2, 2, 1, 1, 5, 0), line(2, 2, 2, 4, 5, 0)});
  open(24, 0, [&](FrmZakaz& f, User& u) {
    EXPECT_EQ(f.caption(), "Заказы поставщикам");
    EXPECT_EQ(comboLines(f.cboPost),
              (std::vector<std::string>{"         Все поставщики", "Поставщик А", "Поставщик Б"}));
    EXPECT_EQ(f.optOtpravNal[0].caption(), "Отправленные");
    EXPECT_EQ(comboLines(f.cboZakaz), std::vector<std::string>{"0001 20-02-2024 Поставщик А"});
    EXPECT_FALSE(f.cmdOtprav.visible());
    EXPECT_FALSE(f.mnuAkt.visible());
    EXPECT_FALSE(f.mnuOrder.visible());
    EXPECT_EQ(f.mnuPrintTxt.caption(), "С кол-вом упаковок");
    EXPECT_EQ(f.mnuPrintWord.caption(), "Без кол-ва упаковок");
    // On "Отправленные" a double click on a line does nothing (an unasked pop-up fails).
    u.gridDblClick(f.GridSodZak, 1, 2);
    u.click(f.optOtpravNal[1]);
    EXPECT_TRUE(f.cmdOtprav.visible());
    EXPECT_EQ(f.optOtpravNal[1].foreColor(), ui::rgb(255, 0, 0));
    EXPECT_EQ(comboLines(f.cboZakaz), std::vector<std::string>{"0002 20-02-2024 Поставщик Б"});
    ASSERT_EQ(f.GridSodZak.rows(), 5);  // header, three lines, the sum row; no prepayment row
    // Either line of goods 2 opens the line menu for the first of them.
    for (int row : {3, 1}) {
      f.SelectedLine = 0;
      s.onPopup("");
      u.gridDblClick(f.GridSodZak, row, 2);
      EXPECT_EQ(f.SelectedLine, 1);
      EXPECT_EQ(f.CurrentGoods, 2);
    }
    // The header and the sum row: nothing.
    u.gridDblClick(f.GridSodZak, 4, 2);
    u.gridDblClick(f.GridSodZak, 0, 2);
    u.click(f.optOtpravNal[0]);
    EXPECT_FALSE(f.cmdOtprav.visible());
  });
  EXPECT_EQ(s.journal().popups, (std::vector<std::string>{"", ""}));
}

TEST_F(OrdersWindowTest, ContentGridAndPaymentMenu) {
  db.put<rec::Partija>("\\Sklad4.dat", {stockBatch(1, 1, 1, 10, 3), stockBatch(2, 2, 1, 5), stockBatch(3, 1, 2, 2, 5),
                                        stockBatch(4, 1, 99, 100)});
  putOrders(true,
            {header(1, 1, 100, 40), header(6, 1, 0, 0), header(7, 1, 20, 25), header(8, 1, 20, 5, 0)},
            {line(1, 1, 1, 2, 10), line(1, 1, 2, 1, 5.5), line(1, 1, 3, 1, 7), line(1, 1, 77, 1, 1),
             line(1, 2, 3, 9, 9)});
  open(23, 1, [&](FrmZakaz& f, User& u) {
    u.select(f.cboZakaz, "0001 20-02-2024 Бета");
    ASSERT_EQ(f.GridSodZak.rows(), 7);
    EXPECT_EQ(gridRow(f.GridSodZak, 1), (std::vector<std::string>{"1", "1", "Чай Зеленый", "10.00", "2.", "12."}));
    EXPECT_EQ(gridRow(f.GridSodZak, 2), (std::vector<std::string>{"2", "2", "Чай Черный", "5.50", "1.", "-3."}));
    EXPECT_EQ(gridRow(f.GridSodZak, 3), (std::vector<std::string>{"3", "3", "Чай Белый", "7.00", "1.", "0."}));
    // A goods code outside the catalogue: its code, an empty name, no stock.
    EXPECT_EQ(gridRow(f.GridSodZak, 4), (std::vector<std::string>{"77", "4", "", "1.00", "1.", "0."}));
    EXPECT_EQ(f.GridSodZak.cell(5, 2), "     Сумма заказа: 33.50");
    EXPECT_EQ(f.GridSodZak.cell(6, 2), " Сумма предоплаты: 40.00");
    EXPECT_EQ(f.OrderLineCount, 4);
    EXPECT_TRUE(f.mnuOrder.visible());
    // A double click in client mode does nothing.
    u.gridDblClick(f.GridSodZak, 1, 2);
    // An order without lines: the sum in the one body row, then the prepayment row.
    u.select(f.cboZakaz, "0006 20-02-2024 Бета");
    ASSERT_EQ(f.GridSodZak.rows(), 3);
    EXPECT_EQ(f.GridSodZak.cell(1, 2), "     Сумма заказа: 0.00");
    EXPECT_EQ(f.GridSodZak.cell(2, 2), " Сумма предоплаты: 0.00");
    EXPECT_FALSE(f.mnuOrder.visible());  // nothing owed
    u.select(f.cboZakaz, "0007 20-02-2024 Бета");
    EXPECT_FALSE(f.mnuOrder.visible());  // paid above the sum
    u.click(f.optOtpravNal[1]);
    EXPECT_EQ(f.SelectedOrder, 8);
    EXPECT_FALSE(f.mnuOrder.visible());  // cashless
    EXPECT_TRUE(f.mnuEditZak.visible());
    u.click(f.optOtpravNal[0]);
    EXPECT_FALSE(f.mnuEditZak.visible());
  });
}

// A damaged line, whose quantity × price is beyond any sum or whose quantity or price is
// negative: the order's other lines are shown and summed, the damaged one is shown, named
// with its file and left out of the sum, once: by the list when it names the line, its
// order left out of the total; otherwise by the order's content. Sound lines whose sum
// alone leaves the money range are none of them damaged: all are summed, none is named,
// and the sum is not shown.
TEST_F(OrdersWindowTest, ALineBeyondAnySumIsToldAndTheOthersShown) {
  struct Case {
    const char* what;
    std::vector<rec::ZakSod> lines;
    std::string sum;      // the order-sum row
    std::string damaged;  // the lines named; empty with `listed`: none
    std::string listed;   // why the list names the line, its order left out of the total; empty: it names none
  };
  const std::string one = "Не удается вычислить числа записи файла " + db.path("ZakKli3.Sod") + ": строка 2 заказа № 1";
  const std::string lone = " — они выходят за допустимые пределы, запись повреждена. Она показана, но не вошла в сумму заказа.";
  const std::string below =
      " — в ней отрицательное число там, где его не может быть, запись повреждена. Она показана, но не вошла в сумму "
      "заказа.";
  const std::string negative = " — в ней отрицательное число там, где его не может быть, ";
  const Case cases[] = {
      {"one line too large", {line(1, 1, 1, 2, 10), line(1, 1, 2, 1e9, 1e9), line(1, 1, 3, 1, 7)},
       "     Сумма заказа: 27.00", one + lone, " — они выходят за допустимые пределы, "},
      {"lines too large together",
       {line(1, 1, 1, 900000, 1e9), line(1, 1, 2, 900000, 1e9), line(1, 1, 3, 900000, 1e9)},
       "     Сумма заказа: Итог не показан: он вышел бы за допустимые пределы.", "", ""},
      {"a price below zero", {line(1, 1, 1, 2, 10), line(1, 1, 2, 1, -1), line(1, 1, 3, 1, 7)},
       "     Сумма заказа: 27.00", one + below, negative},
      {"a quantity below zero", {line(1, 1, 1, 2, 10), line(1, 1, 2, -0.001, 5), line(1, 1, 3, 1, 7)},
       "     Сумма заказа: 27.00", one + below, negative},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putOrders(true, {header(1, 1, 100, 40)}, c.lines);
    // A line the list named as it opened is not named again by the order's content.
    if (c.listed.empty() && !c.damaged.empty())
      s.onMsgBox(textIs(c.damaged) && ui::test::titleIs("Заказ"), ui::MsgResult::Ok);
    else if (!c.listed.empty())
      s.onMsgBox(textIs(one + c.listed +
                        "запись повреждена. Ее заказ показан в списке, но не вошел в итог: итог неполный.") &&
                     ui::test::titleIs("Внимание!"),
                 ui::MsgResult::Ok);
    open(23, 1, [&](FrmZakaz& f, User&) {
      // The party's only order is chosen as the window opens.
      EXPECT_EQ(f.SelectedOrder, 1);
      EXPECT_EQ(f.OrderLineCount, 3);
      ASSERT_EQ(f.GridSodZak.rows(), 6);
      EXPECT_EQ(f.GridSodZak.cell(1, 2), "Чай Зеленый");
      EXPECT_EQ(f.GridSodZak.cell(2, 2), "Чай Черный");
      EXPECT_EQ(f.GridSodZak.cell(3, 2), "Чай Белый");
      EXPECT_EQ(f.GridSodZak.cell(4, 2), c.sum);
      EXPECT_EQ(f.GridSodZak.cell(5, 2), " Сумма предоплаты: 40.00");
    });
    EXPECT_EQ(s.journal().messages.size(), c.damaged.empty() ? 0u : 1u);
    s.clearJournal();
  }
}

// Two orders with a damaged line each, chosen in turn again and again: each line is named
// once in the opening, by the list.
TEST_F(OrdersWindowTest, DamagedLinesOfTwoOrdersAreNamedOnceAsTheyAreChosenInTurn) {
  putOrders(true, {header(1, 1, 100), header(2, 1, 50)},
            {line(1, 1, 1, 2, 10), line(1, 1, 2, 1, -1), line(2, 1, 3, 1e9, 1e9), line(2, 1, 1, 1, 5)});
  // This box is all the opening may show: the list names both lines once, their orders
  // left out of its total, and the orders' content names neither again.
  s.onMsgBox(textIs("Не удается вычислить числа записей файла " + db.path("ZakKli3.Sod") +
                    ": строка 2 заказа № 1, строка 1 заказа № 2 — их числа выходят за допустимые пределы или "
                    "отрицательны там, где не могут быть отрицательными, записи повреждены. Их заказы показаны в "
                    "списке, но не вошли в итог: итог неполный."),
             ui::MsgResult::Ok);
  open(23, 1, [&](FrmZakaz& f, User& u) {
    EXPECT_EQ(f.SelectedOrder, 2);
    EXPECT_EQ(f.GridSodZak.cell(3, 2), "     Сумма заказа: 5.00");
    for (int round = 0; round < 2; ++round) {
      u.select(f.cboZakaz, "0001 20-02-2024 Бета");
      EXPECT_EQ(f.GridSodZak.cell(3, 2), "     Сумма заказа: 20.00");
      u.select(f.cboZakaz, "0002 20-02-2024 Бета");
      EXPECT_EQ(f.GridSodZak.cell(3, 2), "     Сумма заказа: 5.00");
    }
  });
}

// An order with a damaged line (its payment and dispatch refuse it) stays listed, is
// left out of the listed orders' sum as out of its own, and its line is named once by the
// list, for clients and suppliers alike.
TEST_F(OrdersWindowTest, AnOrderWithADamagedLineIsLeftOutOfTheListedSumAndNamed) {
  struct Case {
    const char* name;
    std::int16_t oper;
    bool client;
    std::int16_t flag;
  };
  const Case cases[] = {{"client orders", 23, true, 1}, {"supplier orders", 24, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = db.path(c.client ? "ZakKli3.Sod" : "ZakPos3.Sod");
    putOrders(c.client, {header(1, 1, 4574.32, 0, c.flag), header(2, 1, 50, 0, c.flag)},
              {line(1, 1, 1, 2, 10, c.flag), line(1, 1, 2, -1, 450, c.flag), line(2, 1, 3, 5, 10, c.flag)});
    // The order's line is named once, by the list, its order left out of the listed sum;
    // the order's content, which leaves it out of the order's own sum, does not name it
    // again.
    s.onMsgBox(textIs("Не удается вычислить числа записи файла " + file +
                      ": строка 2 заказа № 1 — в ней отрицательное число там, где его не может быть, запись "
                      "повреждена. Ее заказ показан в списке, но не вошел в итог: итог неполный.") &&
                   ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    open(c.oper, 1, [&](FrmZakaz& f, User& u) {
      EXPECT_EQ(f.labKolZak.caption(), "2");
      EXPECT_EQ(f.labSumAllZak.caption(), "50.00");
      u.select(f.cboZakaz, "0001 20-02-2024 " + std::string(c.client ? "Бета" : "Поставщик А"));
      EXPECT_EQ(f.GridSodZak.cell(3, 2), "     Сумма заказа: 20.00");
      EXPECT_EQ(f.labSumAllZak.caption(), "50.00");
    });
  }
}

// A change of a line of a preliminary supplier order (its price, its quantity, its
// removal) is in the listed orders' sum at once, the changed order still chosen.
TEST_F(OrdersWindowTest, AChangedLineIsInTheListedOrdersSumAtOnce) {
  struct Case {
    const char* name;
    const char* item;   // of the line's menu
    const char* reply;  // typed into the box it asks with; nullptr: a question answered Yes
    const char* orderSum;
    const char* listedSum;
  };
  const Case cases[] = {
      {"price", "Изменить цену в заказе", "12", "     Сумма заказа: 39.00", "54.00"},
      {"quantity", "Изменить кол-во в заказе", "4", "     Сумма заказа: 55.00", "70.00"},
      {"removal", "Удалить из заказа", nullptr, "     Сумма заказа: 15.00", "30.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Order 1: 2 of goods 1 at 10.00 and 3 of goods 2 at 5.00; order 2: 1 of goods 3 at 15.00.
    putOrders(false, {header(1, 1, 35, 0, 0), header(2, 1, 15, 0, 0)},
              {line(1, 1, 1, 2, 10, 0), line(1, 1, 2, 3, 5, 0), line(2, 1, 3, 1, 15, 0)});
    open(24, 1, [&](FrmZakaz& f, User& u) {
      u.click(f.optOtpravNal[1]);
      u.select(f.cboZakaz, "0001 20-02-2024 Поставщик А");
      EXPECT_EQ(f.labSumAllZak.caption(), "50.00");
      if (c.reply) {
        s.onModal<core::FrmWwod1>([&](core::FrmWwod1& w, User& wu) {
          wu.key(w.Text1, ui::Key::End);
          wu.type(w.Text1, std::string(base::charCount(w.Text1.text()), '\b'));
          wu.type(w.Text1, c.reply);
          wu.click(w.Command1);
        });
      } else {
        s.onMsgBox(textIs("Удалить товар из заказа?"), ui::MsgResult::Yes);
      }
      s.onPopup(c.item);
      u.gridDblClick(f.GridSodZak, 1, 2);
      EXPECT_EQ(f.SelectedOrder, 1);
      EXPECT_EQ(f.cboZakaz.text(), "0001 20-02-2024 Поставщик А");
      EXPECT_EQ(f.GridSodZak.cell(f.OrderLineCount + 1, 2), c.orderSum);
      EXPECT_EQ(f.labSumAllZak.caption(), c.listedSum);
      EXPECT_EQ(f.labKolZak.caption(), "2");
    });
  }
}

// An order header whose sum takes the listed orders' sum out of the money range reads
// sound (its declaration admits the sum): it stays listed and choosable, wherever it
// stands in its file, is named nowhere, and the sum it takes out of the range is not
// shown; the window's files stay as they were.
TEST_F(OrdersWindowTest, AnOrderWhoseSumTheTotalCannotHoldIsListedAndTheSumNotShown) {
  rec::ZakSha big = header(9, 2, 0);
  big.Sum = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 1000);
  const std::string notShown(core::kTotalBeyondRange);
  const std::vector<rec::ZakSha> sound = {header(1, 1, 100, 40), header(2, 2, 50.5), header(3, 1, 70, 0, 0),
                                          header(4, 1, 30, 30), header(5, 3, 10)};
  for (const std::size_t at : {std::size_t{0}, std::size_t{2}, sound.size()}) {
    SCOPED_TRACE(at);
    std::vector<rec::ZakSha> headers = sound;
    headers.insert(headers.begin() + static_cast<std::ptrdiff_t>(at), big);
    putOrders(true, headers, {line(1, 1, 1, 2, 10), line(2, 2, 3, 1, 50.5), line(9, 2, 2, 1, 5)});
    const std::string bytes = fixtures::Db::readBytes(db.path("ZakazKli.Sha"));
    s.clearJournal();
    open(23, 0, [&](FrmZakaz& f, User& u) {
      // All clients: the order listed in its place, the sum not shown.
      std::vector<std::string> all = {"0001 20-02-2024 Бета", "0002 20-02-2024 Альфа", "0004 20-02-2024 Бета",
                                      "0005 20-02-2024 Гамма"};
      all.insert(all.begin() + static_cast<std::ptrdiff_t>(at == 0 ? 0 : at == 2 ? 2 : 4), "0009 20-02-2024 Альфа");
      EXPECT_EQ(comboLines(f.cboZakaz), all);
      EXPECT_EQ(f.labSumAllZak.caption(), notShown);
      EXPECT_EQ(f.labKolZak.caption(), "5");
      // Its client: the same order.
      u.select(f.cboPost, 1);
      ASSERT_EQ(f.PartyCode, 2);
      const std::vector<std::string> own = at == 0 ? std::vector<std::string>{"0009 20-02-2024 Альфа", "0002 20-02-2024 Альфа"}
                                                   : std::vector<std::string>{"0002 20-02-2024 Альфа", "0009 20-02-2024 Альфа"};
      EXPECT_EQ(comboLines(f.cboZakaz), own);
      EXPECT_EQ(f.labSumAllZak.caption(), notShown);
      // The order itself can be chosen: its lines are shown.
      u.select(f.cboZakaz, at == 0 ? 0 : 1);
      EXPECT_EQ(f.SelectedOrder, 9);
      EXPECT_EQ(f.GridSodZak.cell(1, 2), "Чай Черный");
      EXPECT_EQ(f.GridSodZak.cell(2, 2), "     Сумма заказа: 5.00");
      // Another filter and back, and all clients again.
      u.click(f.optOtpravNal[1]);
      EXPECT_EQ(f.labSumAllZak.caption(), "0.00");
      u.click(f.optOtpravNal[0]);
      u.select(f.cboPost, 0);
      EXPECT_EQ(f.labSumAllZak.caption(), notShown);
    });
    EXPECT_TRUE(s.journal().messages.empty());
    EXPECT_EQ(fixtures::Db::readBytes(db.path("ZakazKli.Sha")), bytes);
  }
}

// An order's sum and payment are zero or more: an order whose sum or payment is negative,
// down to the bottom of the money range or only 1.00 below zero, is damaged. It stays
// listed and choosable, is left out of "Сумма заказов" and named once as the client
// filter changes; the files stay as they were.
TEST_F(OrdersWindowTest, AnOrderWithANegativeSumOrPaymentIsListedLeftOutOfTheSumAndNamedOnce) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* what;
    rec::Cy sum, opl;
  };
  const Case cases[] = {
      {"sum at the bottom of the range", rec::Cy::fromTicks(kMin + 1000), rec::Cy{}},
      {"sum at the very bottom", rec::Cy::fromTicks(kMin), rec::Cy{}},
      {"sum 1.00 below zero", money(-1), rec::Cy{}},
      {"payment 1.00 below zero", money(5), money(-1)},
      {"payment at the bottom of the range", money(5), rec::Cy::fromTicks(kMin + 5)},
  };
  const std::string told = "Не удается вычислить числа записи файла " + db.path("ZakazKli.Sha") +
                           ": заказ № 9 — в ней отрицательное число там, где его не может быть, запись повреждена. "
                           "Она показана в списке, но не вошла в итог: итог неполный.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rec::ZakSha damaged = header(9, 2, 0);
    damaged.Sum = c.sum;
    damaged.Opl = c.opl;
    putOrders(true, {header(1, 1, 100, 40), header(2, 2, 50.5), damaged, header(4, 1, 30, 30), header(5, 3, 10)},
              {line(1, 1, 1, 2, 10), line(2, 2, 3, 1, 50.5), line(9, 2, 2, 1, 5)});
    const std::string bytes = fixtures::Db::readBytes(db.path("ZakazKli.Sha"));
    int warned = 0;
    s.onMsgBox(textIs(told) && ui::test::titleIs("Внимание!"), [&](const ui::MsgBoxRequest&) {
      ++warned;
      return ui::MsgResult::Ok;
    });
    open(23, 0, [&](FrmZakaz& f, User& u) {
      EXPECT_EQ(comboLines(f.cboZakaz),
                (std::vector<std::string>{"0001 20-02-2024 Бета", "0002 20-02-2024 Альфа", "0009 20-02-2024 Альфа",
                                          "0004 20-02-2024 Бета", "0005 20-02-2024 Гамма"}));
      EXPECT_EQ(f.labSumAllZak.caption(), "190.50");
      EXPECT_EQ(f.labKolZak.caption(), "5");
      u.select(f.cboPost, 1);
      ASSERT_EQ(f.PartyCode, 2);
      EXPECT_EQ(f.labSumAllZak.caption(), "50.50");
      u.select(f.cboZakaz, "0009 20-02-2024 Альфа");
      EXPECT_EQ(f.SelectedOrder, 9);
      EXPECT_EQ(f.GridSodZak.cell(1, 2), "Чай Черный");
      u.select(f.cboPost, 0);
      EXPECT_EQ(f.labSumAllZak.caption(), "190.50");
    });
    EXPECT_EQ(warned, 1);
    EXPECT_EQ(fixtures::Db::readBytes(db.path("ZakazKli.Sha")), bytes);
  }
}

// Damaged orders: the opening names them, and no change of the client or cash filter
// names one again; the next opening names them again. Order 9, whose sum only the total
// cannot hold, reads sound (its declaration admits the sum): listed, named nowhere, and
// the sums it takes out of the range are not shown.
TEST_F(OrdersWindowTest, DamagedOrdersOfDifferentClientsAreNamedOncePerOpening) {
  rec::ZakSha top = header(9, 2, 0);
  top.Sum = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 1000);
  rec::ZakSha below = header(8, 1, -1);
  rec::ZakSha cashless = header(7, 1, 0, 0, 0);
  cashless.Opl = money(-3);
  putOrders(true, {header(1, 1, 100, 40), top, header(2, 2, 50.5), below, cashless}, {});
  const std::string file = db.path("ZakazKli.Sha");
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    // These two boxes, in this order, are all the opening may show: a third is
    // unscripted and fails.
    s.onMsgBox(textIs("Не удается вычислить числа записи файла " + file +
                      ": заказ № 8 — в ней отрицательное число там, где его не может быть, запись повреждена. Она "
                      "показана в списке, но не вошла в итог: итог неполный.") &&
                   ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    s.onMsgBox(textIs("Не удается вычислить числа записи файла " + file +
                      ": заказ № 7 — в ней отрицательное число там, где его не может быть, запись повреждена. Она "
                      "показана в списке, но не вошла в итог: итог неполный.") &&
                   ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    open(23, 0, [&](FrmZakaz& f, User& u) {
      EXPECT_EQ(f.labSumAllZak.caption(), core::kTotalBeyondRange);
      u.select(f.cboPost, "Бета");
      EXPECT_EQ(f.labSumAllZak.caption(), "100.00");
      u.select(f.cboPost, "Альфа");
      EXPECT_EQ(f.labSumAllZak.caption(), core::kTotalBeyondRange);
      u.select(f.cboPost, "       Все клиенты");
      u.select(f.cboPost, "Бета");
      u.click(f.optOtpravNal[1]);  // the cashless list meets the third one
      EXPECT_EQ(f.labSumAllZak.caption(), "0.00");
      u.click(f.optOtpravNal[0]);
      u.select(f.cboPost, "       Все клиенты");
      u.click(f.optOtpravNal[1]);
      EXPECT_EQ(comboLines(f.cboZakaz), std::vector<std::string>{"0007 20-02-2024 Бета"});
    });
  }
}

// The marketing grid opens the orders of all suppliers with one whose sum the total
// cannot hold among them. That order reads sound (its declaration admits the sum): it is
// listed, named nowhere, and the sum of the orders is not shown.
TEST_F(OrdersWindowTest, SupplierOrdersWithADamagedOneOpenFromTheMarketingGrid) {
  rec::ZakSha big = header(2, 2, 0);
  big.Sum = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 5);
  putOrders(false, {header(1, 1, 10), big, header(3, 2, 5.25), header(4, 1, 7, 0, 0)}, {});
  s.clearJournal();
  openFromMarketing([&](FrmZakaz& f, User&) {
    EXPECT_EQ(comboLines(f.cboZakaz), (std::vector<std::string>{"0001 20-02-2024 Поставщик А", "0002 20-02-2024 Поставщик Б",
                                                                "0003 20-02-2024 Поставщик Б"}));
    EXPECT_EQ(f.labSumAllZak.caption(), core::kTotalBeyondRange);
    EXPECT_EQ(f.labKolZak.caption(), "3");
    EXPECT_EQ(f.SelectedOrder, 1);
  });
  EXPECT_TRUE(s.journal().messages.empty());
}

TEST_F(OrdersWindowTest, ChosenOrderGoneMeanwhile) {
  putOrders(true, {header(1, 1, 10), header(2, 2, 20), header(3, 1, 30)}, {});
  open(23, 0, [&](FrmZakaz& f, User& u) {
    ASSERT_EQ(f.cboZakaz.listCount(), 3);
    // A worker dispatches order 2 after the list was read.
    putOrders(true, {header(1, 1, 10), header(3, 1, 30)}, {});
    s.onMsgBox(textIs("Заказ № 2 не найден (уже отпущен или удален)."), ui::MsgResult::Ok);
    u.select(f.cboZakaz, 1);
    EXPECT_EQ(comboLines(f.cboZakaz), (std::vector<std::string>{"0001 20-02-2024 Бета", "0003 20-02-2024 Бета"}));
    EXPECT_EQ(f.labKolZak.caption(), "2");
    EXPECT_EQ(f.SelectedOrder, 1);
    // Every order gone: an empty list, nothing to print.
    putOrders(true, {}, {});
    s.onMsgBox(textIs("Заказ № 3 не найден (уже отпущен или удален)."), ui::MsgResult::Ok);
    u.select(f.cboZakaz, 1);
    EXPECT_EQ(f.cboZakaz.listCount(), 0);
    EXPECT_FALSE(f.mnuPrint.enabled());
    EXPECT_FALSE(f.mnuAkt.visible());
  });
}

// An order file that is there but cannot be read (a folder in its place) is told with
// its name and the reason, not shown as a party without orders.
TEST_F(OrdersWindowTest, UnreadableOrderFileIsTold) {
  struct Case {
    const char* what;
    const char* damaged;
    int listed;  // orders listed
  };
  const Case cases[] = {
      {"the headers", "ZakazKli.Sha", 0},
      {"the lines", "ZakKli3.Sod", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clientOrders();
    const std::string damaged = db.path(c.damaged);
    fixtures::Db::remove(damaged);
    fixtures::Db::makeDir(damaged);
    std::vector<std::string> told;
    keepWarnings(told);
    open(23, 0, [&](FrmZakaz& f, User&) {
      EXPECT_EQ(f.cboZakaz.listCount(), c.listed);
      EXPECT_EQ(f.OrderLineCount, 0);
    });
    s.forgetScripts();
    EXPECT_EQ(told, std::vector<std::string>{"Не удается прочитать файл " + damaged + ": Ошибка доступа к пути или файлу"});
    fixtures::Db::remove(damaged);
  }
}

TEST_F(OrdersWindowTest, UnreadableReferenceTableOrStockIsToldAndLeftEmpty) {
  struct Case {
    const char* damaged;
    std::int32_t FrmZakaz::*count;
  };
  const Case cases[] = {
      {"Towar6.24", &FrmZakaz::GoodsCount},
      {"Klient2.24", &FrmZakaz::ClientCount},
      {"Sklad4.dat", &FrmZakaz::BatchCount},
  };
  db.put<rec::Partija>("\\Sklad4.dat", {stockBatch(1, 1, 1, 4, 0, 0)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damaged);
    const std::string damaged = db.path(c.damaged);
    const std::string kept = fixtures::Db::readBytes(damaged);
    fixtures::Db::remove(damaged);
    fixtures::Db::makeDir(damaged);
    std::vector<std::string> told;
    keepWarnings(told);
    open(23, 0, [&](FrmZakaz& f, User&) { EXPECT_EQ(f.*c.count, 0); });
    s.forgetScripts();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), "Не удается прочитать файл " + damaged + ": Ошибка доступа к пути или файлу");
    fixtures::Db::remove(damaged);
    fixtures::Db::writeBytes(damaged, kept);
  }
}

TEST_F(OrdersWindowTest, RightsOfBothOpeners) {
  putOrders(false, {header(1, 2, 10, 0, 1)}, {});
  EXPECT_TRUE(core::operationAvailable(23));
  EXPECT_TRUE(core::operationAvailable(24));
  core::g().TekUser.TOper[3] = false;
  // The marketing grid offers only what the user may open.
  analysis::Marketing& m = ui::form<analysis::Marketing>();
  EXPECT_FALSE(m.mnuKli.enabled());
  EXPECT_TRUE(m.mnuPost.enabled());
  openFromMarketing([&](FrmZakaz& f, User&) {
    EXPECT_EQ(f.cboPost.list(0), "         Все поставщики");
    EXPECT_EQ(f.SelectedOrder, 1);
  });
  // The window itself refuses a mode without its right, whoever opens it.
  core::g().TekOper = 23;
  s.onMsgBox(textHas("Нет прав на прием заказов от клиентов"), ui::MsgResult::Ok);
  orders::openOrdersWindow();
  EXPECT_FALSE(ui::isLoaded<FrmZakaz>());
}

// A batch whose free quantity cannot be reckoned (a reserve no document could hold) is
// left out of its goods' stock and named; the goods' other batches still count.
TEST_F(OrdersWindowTest, ADamagedBatchIsLeftOutOfTheStockAndNamed) {
  rec::Partija damaged = stockBatch(3, 1, 1, 1);
  damaged.Rezerv = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min() + 1);
  db.put<rec::Partija>("\\Sklad4.dat", {stockBatch(1, 1, 1, 10, 3), stockBatch(2, 2, 1, 5), damaged, stockBatch(4, 1, 2, 2, 5)});
  putOrders(true, {header(1, 1, 100, 40)}, {line(1, 1, 1, 2, 10), line(1, 1, 2, 1, 5.5)});
  s.onMsgBox(textHas("файла " + db.path("Sklad4.dat") + ": партия 3 — ") &&
                 textHas("Она не вошла в остатки товаров, остальные партии учтены.") && ui::test::titleIs("Внимание!"),
             ui::MsgResult::Ok);
  open(23, 1, [&](FrmZakaz& f, User&) {
    ASSERT_EQ(f.SelectedOrder, 1);
    EXPECT_EQ(gridRow(f.GridSodZak, 1), (std::vector<std::string>{"1", "1", "Чай Зеленый", "10.00", "2.", "12."}));
    EXPECT_EQ(gridRow(f.GridSodZak, 2), (std::vector<std::string>{"2", "2", "Чай Черный", "5.50", "1.", "-3."}));
    EXPECT_EQ(f.GoodsStock, (std::vector<rec::Cy>{money(0), money(15), money(2), money(0)}));
    // Read again for another warehouse: the same batch is not told twice.
    f.WarehouseFilter = 2;
    f.LoadStockBatches();
    EXPECT_EQ(f.GoodsStock, (std::vector<rec::Cy>{money(0), money(5), money(0), money(0)}));
    EXPECT_EQ(f.GoodsFreeStock, (std::vector<rec::Cy>{money(0), money(12), money(-3), money(0)}));
  });
  EXPECT_EQ(s.journal().messages.size(), 1u);
}

TEST_F(OrdersWindowTest, ReferenceTablesAndStock) {
  goods[2].ZenPrix = money(7);
  db.put<rec::Towar>("\\Towar6.24", goods);
  db.put<rec::Partija>("\\Sklad4.dat",
                       {stockBatch(1, 1, 1, 4, 0, 0), stockBatch(2, 2, 1, 6, 0, 12.5), stockBatch(3, 2, 2, 1, 0, 10),
                        stockBatch(4, 1, 2, 2, 0, 12.5), stockBatch(5, 2, 3, 3, 0, 9), stockBatch(6, 2, 99, 100),
                        stockBatch(7, 2, -1, 100)});
  open(23, 1, [&](FrmZakaz& f, User&) {
    EXPECT_EQ(f.Clients[0].NazKr, "Производство");
    EXPECT_EQ(f.Suppliers[0].NazPoln, "Производство");
    EXPECT_EQ(f.ClientCount, 3);
    EXPECT_EQ(f.GoodsCount, 3);
    EXPECT_EQ(f.BatchCount, 7);
    EXPECT_EQ(comboLines(f.cboGrup), (std::vector<std::string>{"    Все группы", "Напитки"}));
    // The first priced batch of any warehouse gives a goods item without a purchase price its price.
    EXPECT_EQ(f.Goods[1].ZenPrix, money(12.5));
    EXPECT_EQ(f.Goods[2].ZenPrix, money(10));
    EXPECT_EQ(f.Goods[3].ZenPrix, money(7));
    EXPECT_EQ(f.GoodsStock, (std::vector<rec::Cy>{money(0), money(10), money(3), money(3)}));
    f.WarehouseFilter = 2;
    f.LoadStockBatches();
    EXPECT_EQ(f.GoodsStock, (std::vector<rec::Cy>{money(0), money(6), money(1), money(3)}));
    EXPECT_EQ(f.Goods[1].ZenPrix, money(12.5));
  });
  struct Case {
    int goods;
    bool allGroups;
  };
  for (const Case& c : {Case{31999, true}, Case{32000, false}, Case{0, true}}) {
    SCOPED_TRACE(c.goods);
    db.put<rec::Towar>("\\Towar6.24", std::vector<rec::Towar>(static_cast<std::size_t>(c.goods)));
    open(23, 1, [&](FrmZakaz& f, User&) {
      EXPECT_EQ(f.GoodsCount, c.goods);
      EXPECT_EQ(f.GoodsStock.size(), static_cast<std::size_t>(c.goods) + 1);
      EXPECT_EQ(comboLines(f.cboGrup).front() == "    Все группы", c.allGroups);
    });
  }
}

TEST_F(OrdersWindowTest, MissingAndTornFiles) {
  // Torn files: only whole records count; a line of an order and a header cut short.
  putOrders(true, {header(1, 1, 10), header(2, 1, 20)}, {line(1, 1, 1, 1, 10), line(2, 1, 2, 1, 20)});
  for (const char* name : {"\\ZakazKli.Sha", "\\ZakKli3.Sod"}) {
    const std::string b = bytes(name);
    fixtures::Db::writeBytes(db.path(name), b.substr(0, b.size() - 5));
  }
  const char* stat = "\\Stat\\KliSta2.dat";
  chain(1, 2);
  setHead(1, 1);
  fixtures::Db::writeBytes(db.path(stat), bytes(stat).substr(0, 60 + 30));
  open(23, 1, [&](FrmZakaz& f, User&) {
    EXPECT_EQ(comboLines(f.cboZakaz), std::vector<std::string>{"0001 20-02-2024 Бета"});
    EXPECT_EQ(f.OrderLineCount, 1);
    EXPECT_EQ(f.StatCount, 1);  // the chain stops at the link beyond the file
  });
  // Nothing at all: the window opens with empty lists and writes nothing.
  for (const char* name : {"\\ZakazKli.Sha", "\\ZakKli3.Sod", "\\Klient2.24", "\\Towar6.24", "\\Kateg.24",
                           "\\Grup.24", "\\Stat"})
    fixtures::Db::remove(db.path(name));
  const auto before = db.snapshot();
  open(23, 0, [&](FrmZakaz& f, User&) {
    EXPECT_EQ(comboLines(f.cboPost), std::vector<std::string>{"       Все клиенты"});
    EXPECT_EQ(f.cboZakaz.listCount(), 0);
    EXPECT_EQ(f.labSumAllZak.caption(), "0.00");
    EXPECT_EQ(f.StatCount, 0);
    EXPECT_EQ(comboLines(f.cboGrup), std::vector<std::string>{"    Все группы"});
  });
  EXPECT_EQ(db.snapshot(), before);
}

}  // namespace
}  // namespace orders_test

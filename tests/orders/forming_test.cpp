// The forming screen of the orders window, driven as its user drives it: the start of
// forming with the discount offer or the supplier markup, the stored lines, the line
// panel's arithmetic on point and comma workstations, adding, changing and removing
// lines, the lists, the goods-list tools, the catalogue upkeep and leaving the screen.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/forms/wwod.h"
#include "core/lock.h"
#include "core/mem.h"
#include "core/records/hub05.h"
#include "core/records/money_text.h"
#include "core/records/settings02.h"
#include "goods/findpost.h"
#include "goods/wwodtow.h"
#include "orders/post_store.h"
#include "platform/base/text.h"
#include "tests/orders/window_fixture.h"
#include "tests/fixtures/batch_damage.h"

namespace orders_test {
namespace {

using ui::MsgResult;
using ui::test::textHas;
using ui::test::textIs;
using ui::test::titleIs;

class FormingTest : public WindowTest {
 public:
  void SetUp() override {
    WindowTest::SetUp();
    // Goods 1..3 of the fixture priced, goods 4 deleted, 5 composite, 6 with a pack of 12.
    goods[0].ZenOtp = money(10);
    goods[1].ZenOtp = money(99.99);
    goods[2].ZenOtp = money(100);
    goods.push_back(towar(4, "*Старый"));
    goods.push_back(towar(5, "Набор"));
    goods.back().Sost = true;
    goods.push_back(towar(6, "Пакетик"));
    goods.back().KolUpak = money(12);
    goods.back().ZenOtp = money(1.5);
    putGoods();
    rec::SprNaz unit;
    unit.Kod = 1;
    unit.Naz = "шт";
    db.put<rec::SprNaz>("\\EdIzm.dat", {unit});
    db.put<rec::Partija>("\\Sklad4.dat", {stockBatch(1, 1, 5, 7), stockBatch(2, 2, 1, 3), stockBatch(3, 1, 1, 2)});
  }
  void putGoods() const { db.put<rec::Towar>("\\Towar6.24", goods); }

  static void comma() {
    base::setDecimalSeparator(',');
    core::TestRazdel();
  }

  // Opens the window as its openers do; whatever the script leaves on the forming
  // screen is abandoned before the window is closed.
  void openW(std::int16_t oper, std::int16_t partyCode, const std::function<void(FrmZakaz&, User&)>& inside) {
    open(oper, partyCode, [&](FrmZakaz& f, User& u) {
      inside(f, u);
      if (f.panZen0Tow1.visible()) u.click(f.cmdOtkazTowar1);
      if (f.panRedKat.visible()) u.click(f.cmdCloseEditKat);
      if (f.panelGrid.visible()) {
        if (f.FormingLineCount > 0) s.onMsgBox(textHas("отказаться"), MsgResult::Yes);
        u.click(f.cmdOtkazPriem);
      }
    });
  }
  // Opens the window for client 1 and starts a new cash order.
  void formClient(const std::function<void(FrmZakaz&, User&)>& inside) {
    openW(23, 1, [&](FrmZakaz& f, User& u) {
      s.onMsgBox(textHas("Начать формирование"), MsgResult::Yes);
      u.menu(f.mnuZakaz);
      ASSERT_TRUE(f.panelGrid.visible());
      inside(f, u);
    });
  }
  // Chooses goods `tow` in the goods list and presses "Выбрать".
  static void pick(FrmZakaz& f, User& u, std::int32_t tow) {
    for (int i = 0; i < f.ListTow.listCount(); ++i)
      if (f.ListTow.itemData(i) == tow) {
        u.select(f.ListTow, i);
        u.click(f.cmdWyb);
        return;
      }
    ADD_FAILURE() << "goods " << tow << " not listed";
  }
  // A new line of goods `tow`: quantity and price typed, "Записать" pressed.
  static void addLine(FrmZakaz& f, User& u, std::int32_t tow, const std::string& kol, const std::string& zen) {
    pick(f, u, tow);
    u.type(f.txtKol1, kol);
    f.txtZen01.setText("");
    u.type(f.txtZen01, zen);
    u.click(f.cmdPrinjatTow1);
  }
  static void openLine(FrmZakaz& f, User& u, int index) {
    u.select(f.ListPrin, index);
    u.dblClick(f.ListPrin);
  }
  int beeps() const { return s.journal().beeps; }
};

// ---- start of forming ----

TEST_F(FormingTest, StartAsksTheClientQuestionAndOffersTheDiscount) {
  struct Case {
    const char* name;
    bool commaWs;
    bool cashless;
    float discount;      // SkidG.dat step at 0 (0: no table)
    bool noDiscountFlag;  // BezSkidG -1
    MsgResult offerAnswer;
    const char* offered;  // "" when no offer
    const char* markup;
    const char* price3;  // the price of goods 3 (100.00)
  };
  const std::vector<Case> cases = {
      {"cash, no discount", false, false, 0, false, MsgResult::No, "", "0", "100.00"},
      {"cashless", false, true, 0, false, MsgResult::No, "", "0", "100.00"},
      {"4.6 accepted", false, false, 4.6f, false, MsgResult::Yes, "4.6", "-4.6", "95.40"},
      {"4,6 accepted on a comma workstation", true, false, 4.6f, false, MsgResult::Yes, "4,6", "-4,6", "95,40"},
      {"4.6 refused", false, false, 4.6f, false, MsgResult::No, "4.6", "0", "100.00"},
      {"a client without cumulative discounts", false, false, 4.6f, true, MsgResult::Yes, "", "0", "100.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.commaWs) comma();
    clients[0].BezSkidG = c.noDiscountFlag;
    putParties();
    if (c.discount > 0) {
      rec::SkidPorog st;
      st.Nom = 1;
      st.Proc = c.discount;
      db.put<rec::SkidPorog>("\\SkidG.dat", {st});
    } else {
      fixtures::Db::remove(db.path("\\SkidG.dat"));
    }
    openW(23, 1, [&](FrmZakaz& f, User& u) {
      if (c.cashless) u.click(f.optOtpravNal[1]);
      const std::string kind = c.cashless ? " по безналичному расчету" : " за наличный расчет";
      // No: nothing happens.
      s.onMsgBox(textIs("Начать формирование заказа для клиента Бета" + kind + "?") && titleIs("Заказ" + kind),
                 MsgResult::No);
      u.menu(f.mnuZakaz);
      EXPECT_FALSE(f.panelGrid.visible());
      EXPECT_TRUE(f.mnuClose.visible());
      s.onMsgBox(textHas("Начать формирование"), MsgResult::Yes);
      if (*c.offered)
        s.onMsgBox(textIs(std::string("По результатам работы за прошлый месяц клиенту Бета положена скидка ") +
                          c.offered + " %.\rПредоставить?") &&
                       titleIs("Внимание!"),
                   c.offerAnswer);
      u.menu(f.mnuZakaz);
      EXPECT_TRUE(f.panelGrid.visible());
      EXPECT_EQ(f.caption(), "Формирование заказа для клиента Бета" + kind);
      EXPECT_FALSE(f.mnuClose.visible());
      EXPECT_FALSE(f.mnuZakaz.visible());
      EXPECT_EQ(f.txtNormPrib1.text(), c.markup);
      pick(f, u, 3);
      EXPECT_EQ(f.txtZen01.text(), c.price3);
    });
    base::setDecimalSeparator('.');
    core::TestRazdel();
  }
}

TEST_F(FormingTest, AnEarlierMarkupStaysWhenTheOfferIsRefused) {
  rec::SkidPorog st;
  st.Nom = 1;
  st.Proc = 4.6f;
  db.put<rec::SkidPorog>("\\SkidG.dat", {st});
  openW(23, 1, [&](FrmZakaz& f, User& u) {
    s.onMsgBox(textHas("Начать формирование"), MsgResult::Yes);
    s.onMsgBox(textHas("положена скидка"), MsgResult::Yes);
    u.menu(f.mnuZakaz);
    EXPECT_EQ(f.txtNormPrib1.text(), "-4.6");
    u.click(f.cmdOtkazPriem);
    s.onMsgBox(textHas("Начать формирование"), MsgResult::Yes);
    s.onMsgBox(textHas("положена скидка"), MsgResult::No);
    u.menu(f.mnuZakaz);
    EXPECT_EQ(f.txtNormPrib1.text(), "-4.6");
  });
}

TEST_F(FormingTest, TheOfferFollowsTheStepItWasReckonedWithout) {
  // Step 1's threshold is below zero: it cannot be reckoned with, and step 2 (4.6 %) is
  // offered after the step is named.
  rec::SkidPorog wrong, st;
  wrong.Nom = 1;
  wrong.Porog = fixtures::money(-1);
  wrong.Proc = 9;
  st.Nom = 2;
  st.Proc = 4.6f;
  db.put<rec::SkidPorog>("\\SkidG.dat", {wrong, st});
  openW(23, 1, [&](FrmZakaz& f, User& u) {
    s.onMsgBox(textHas("Начать формирование"), MsgResult::Yes);
    s.onMsgBox(textIs("Не удается вычислить числа записи файла " + db.path("SkidG.dat") +
                      ": запись № 1 — в ней отрицательное число там, где его не может быть, запись повреждена. "
                      "Накопительная скидка клиента вычислена без нее.") &&
                   titleIs("Внимание!"),
               MsgResult::Ok);
    s.onMsgBox(textHas("положена скидка 4.6 %"), MsgResult::Yes);
    u.menu(f.mnuZakaz);
    EXPECT_EQ(f.txtNormPrib1.text(), "-4.6");
    EXPECT_TRUE(s.journal().messages.size() >= 3 &&
                s.journal().messages[s.journal().messages.size() - 2].text.find("вычислена без нее") != std::string::npos);
  });
}

TEST_F(FormingTest, SupplierOrderStartsAtTheFirmMarkupAndLoadsItsStoredLines) {
  core::g().FirmRekw[1].ProcNacen = 25;
  // Preliminary order 2 of supplier 1 with 120 lines among lines of another order and
  // of another supplier under the same number.
  std::vector<rec::ZakSod> lines{line(1, 1, 1, 5, 1, 0), line(2, 2, 1, 9, 9, 0)};
  std::vector<rec::Towar> many = goods;
  for (int i = 0; i < 120; ++i) {
    const std::int32_t tow = static_cast<std::int32_t>(many.size()) + 1;
    many.push_back(towar(tow, i == 119 ? "Очень длинное наименование товара для обрезки" : "Товар"));
    lines.push_back(line(2, 1, tow, 1, 2, 0));
  }
  db.put<rec::Towar>("\\Towar6.24", many);
  putOrders(false, {header(1, 1, 5, 0, 0), header(2, 1, 240, 0, 0), header(2, 2, 81, 0, 0)}, lines);
  openW(24, 1, [&](FrmZakaz& f, User& u) {
    u.click(f.optOtpravNal[1]);
    u.select(f.cboZakaz, 1);
    ASSERT_EQ(f.SelectedOrder, 2);
    u.menu(f.mnuZakaz);  // no question for a supplier
    EXPECT_EQ(f.caption(), "Формирование предварительного заказа поставщику Поставщик А");
    EXPECT_EQ(f.txtNormPrib1.text(), "-25");
    ASSERT_EQ(f.FormingLineCount, 120);
    EXPECT_EQ(f.FormingLines[1].NomZak, 3);  // its record number
    EXPECT_EQ(f.FormingLines[1].Tow, 7);
    EXPECT_EQ(f.FormingLines[120].Tow, 126);
    EXPECT_EQ(f.labSumProd_.caption(), "240.00");
    ASSERT_EQ(f.ListPrin.listCount(), 120);
    EXPECT_EQ(f.ListPrin.listIndex(), 119);
    const std::string last = f.ListPrin.list(119);
    EXPECT_EQ(base::left(last, 43), base::fitWidth("120 Чай Очень длинное наименование товара для обрезки", 43));
    EXPECT_EQ(base::charCount(last), 59u);
    EXPECT_EQ(base::mid(last, 44), "    1.      2.00");  // "0.###" keeps the mark
    EXPECT_TRUE(f.cmdEndPriem.enabled());  // stored lines to finish
  });
}

// A supplier's preliminary order that another workstation stored while this forming screen
// was open with none is never written over: "Закончить" is refused in the one wording, the
// other's order kept byte for byte and the screen left with its lines. One that was there
// when the screen opened (the list showing sent orders, so nothing loaded) is stored into
// as before.
TEST_F(FormingTest, APreliminaryOrderStoredMeanwhileIsNotWrittenOver) {
  // The other workstation's "Закончить" on supplier 2's forming screen, opened on no
  // preliminary order: goods 5, 5 at 9.00, stored by the posting its window runs.
  const auto otherStores = [&] {
    orders::SupplierOrderDraft d;
    d.party = 2;
    rec::ZakSod l;
    l.Tow = 5;
    l.Kol = money(5);
    l.Zen = money(9);
    d.lines = {l};
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    EXPECT_EQ(orders::StoreSupplierOrder(lock, d).outcome, orders::StoreOutcome::Stored);
  };
  const auto orderFiles = [&] {
    const auto now = db.snapshot();
    return std::pair{now.at("baza/ZakazPos.Sha"), now.at("baza/ZakPos3.Sod")};
  };
  for (const bool meanwhile : {true, false}) {
    SCOPED_TRACE(meanwhile ? "stored while the screen was open" : "stored before the screen opened");
    putOrders(false, {}, {});
    if (!meanwhile) otherStores();
    std::pair<std::string, std::string> theirs;
    openW(24, 2, [&](FrmZakaz& f, User& u) {
      u.menu(f.mnuZakaz);
      ASSERT_TRUE(f.panelGrid.visible());
      ASSERT_EQ(f.FormingLineCount, 0);
      addLine(f, u, 5, "3", "7");
      if (meanwhile) otherStores();
      theirs = orderFiles();
      if (meanwhile)
        s.onMsgBox(textIs(core::changedMeanwhileText("заказ № 1")) && titleIs("Внимание!"), MsgResult::Ok);
      u.click(f.cmdEndPriem);
      EXPECT_EQ(f.panelGrid.visible(), meanwhile);
      EXPECT_EQ(f.FormingLineCount, meanwhile ? 1 : 0);
    });
    const std::vector<rec::ZakSod> stored = db.get<rec::ZakSod>("\\ZakPos3.Sod");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].NomZak, 1);
    EXPECT_EQ(stored[0].Tow, 5);
    if (meanwhile) {
      EXPECT_EQ(orderFiles(), theirs);
      EXPECT_EQ(stored[0].Kol, money(5));
      EXPECT_EQ(stored[0].Zen, money(9));
    } else {
      EXPECT_EQ(stored[0].Kol, money(3));
      EXPECT_EQ(stored[0].Zen, money(7));
      EXPECT_EQ(db.get<rec::ZakSha>("\\ZakazPos.Sha").back().Sum, money(21));
    }
  }
}

// ---- the line panel ----

TEST_F(FormingTest, PriceFromThePercentAndTheLineFields) {
  struct Case {
    const char* name;
    bool commaWs;
    std::int32_t tow;
    const char* percent;
    bool round;
    const char* price;
    bool accept;  // with quantity 1
  };
  const std::vector<Case> cases = {
      {"15 % of 10.00", false, 1, "15", false, "11.50", true},
      {"15 % of 10.00 rounded", false, 1, "15", true, "12", true},
      {"10 % of 99.99", false, 2, "10", false, "109.99", true},
      {"10 % of 99.99 rounded", false, 2, "10", true, "110", true},
      {"-5 % of 100.00", false, 3, "-5", false, "95.00", true},
      {"-100 %", false, 3, "-100", false, "0.00", false},
      {"15 % on a comma workstation", true, 1, "15", false, "11,50", true},
      {"-101 % refused: -10 %", false, 3, "-101", false, "90.00", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.commaWs) comma();
    formClient([&](FrmZakaz& f, User& u) {
      pick(f, u, c.tow);
      if (f.chkOkrug.checked() != c.round) u.click(f.chkOkrug);
      f.txtNormPrib1.setText("");
      u.type(f.txtNormPrib1, c.percent);
      EXPECT_EQ(f.txtZen01.text(), c.price);
      u.type(f.txtKol1, "1");
      EXPECT_EQ(f.cmdPrinjatTow1.enabled(), c.accept);
      // The rounding switch is the workstation's option, stored at once.
      EXPECT_EQ(core::ReadMem(12), c.round ? -1 : 0);
    });
    base::setDecimalSeparator('.');
    core::TestRazdel();
  }
}

TEST_F(FormingTest, TheRoundingSwitchRepricesAtOnce) {
  formClient([&](FrmZakaz& f, User& u) {
    pick(f, u, 1);
    f.txtNormPrib1.setText("");
    u.type(f.txtNormPrib1, "5");
    EXPECT_EQ(f.txtZen01.text(), "10.50");
    f.txtZen01.setText("");
    u.type(f.txtZen01, "7");
    u.click(f.chkOkrug);
    EXPECT_EQ(f.txtZen01.text(), "11");  // the typed price is discarded
    u.click(f.chkOkrug);
    EXPECT_EQ(f.txtZen01.text(), "10.50");
  });
}

TEST_F(FormingTest, KeysFiltersAndTheLineSum) {
  for (bool commaWs : {false, true}) {
    SCOPED_TRACE(commaWs ? "comma" : "point");
    if (commaWs) comma();
    const std::string sep = commaWs ? "," : ".";
    formClient([&](FrmZakaz& f, User& u) {
      pick(f, u, 1);
      u.type(f.txtKol1, "-2" + sep + "5000");  // the minus and a fourth decimal refused
      EXPECT_EQ(f.txtKol1.text(), "2" + sep + "500");
      f.txtZen01.setText("");
      u.type(f.txtZen01, "-10" + sep + "339");  // the minus and a third decimal refused
      EXPECT_EQ(f.txtZen01.text(), "10" + sep + "33");
      EXPECT_EQ(f.labSum01.caption(), "25" + sep + "83");
      EXPECT_TRUE(f.cmdPrinjatTow1.enabled());
      // Pasted text is filtered as well.
      f.txtKol1.setText("1a");
      EXPECT_EQ(f.txtKol1.text(), "1");
      // Beyond the money range: 10^6 × 10^12. Enter in the price box tells it and keeps
      // the focus and what was typed.
      f.txtKol1.setText("1000000");
      f.txtZen01.setText("1000000000000");
      const std::size_t boxes = s.journal().messages.size();
      s.onMsgBox(textHas("не внесено в цену строки 1 нового заказа"), MsgResult::Ok);
      u.key(f.txtZen01, ui::Key::Enter);
      EXPECT_EQ(s.journal().messages.size(), boxes + 1);
      EXPECT_TRUE(f.txtZen01.hasFocus());
      EXPECT_EQ(f.txtZen01.text(), "1000000000000");
      // Nothing usable: "Записать" disabled, Enter beeps and keeps the focus.
      f.txtZen01.setText("");
      EXPECT_FALSE(f.cmdPrinjatTow1.enabled());
      const int before = beeps();
      u.key(f.txtZen01, ui::Key::Enter);
      EXPECT_EQ(beeps(), before + 1);
      EXPECT_TRUE(f.txtZen01.hasFocus());
      f.txtKol1.setText("0");
      EXPECT_FALSE(f.cmdPrinjatTow1.enabled());
      f.txtKol1.setText("2");
      f.txtZen01.setText("3");
      u.key(f.txtZen01, ui::Key::Enter);
      EXPECT_TRUE(f.cmdPrinjatTow1.hasFocus());
    });
    base::setDecimalSeparator('.');
    core::TestRazdel();
  }
}

// A line whose sum, or the order's sum with it, would leave the money range is refused
// in words when "Записать" is pressed: the figure typed last and the line or the order
// named, over the window; the line is not taken, the panel keeps what was typed and the
// order's sum stays.
TEST_F(FormingTest, ALineBeyondTheMoneyRangeIsRefusedInWords) {
  const std::string lineFile = db.path("ZakKli3.Sod"), headerFile = db.path("ZakazKli.Sha");
  const auto refusal = [&](const std::string& value, const char* figure, int row, const std::string& file,
                           const std::string& name) {
    return "Значение " + value + " не внесено в " + figure + " строки " + std::to_string(row) +
           " нового заказа. С этой операцией числа записи файла " + file + ": " + name +
           " вышли бы за допустимые пределы. Изменения не сохранены.";
  };
  struct Case {
    const char* name;
    bool edit;  // line 1 opened again, else a new line of goods 2
    const char* first;   // typed into the first box
    const char* second;  // typed then into the second
    bool priceLast;
    std::string told;
  };
  const Case cases[] = {
      {"a new line's quantity typed last", false, "1000000000000", "1000000", false,
       refusal("1000000", "количество", 2, lineFile, "строка 2 нового заказа")},
      {"a new line's price typed last", false, "1000000", "1000000000000", true,
       refusal("1000000000000", "цену", 2, lineFile, "строка 2 нового заказа")},
      {"a new line that fits whose order's sum does not", false, "1", "922337203685470", true,
       refusal("922337203685470", "цену", 2, headerFile, "новый заказ")},
      {"an opened line's quantity typed last", true, "1000000000000", "1000000", false,
       refusal("1000000", "количество", 1, lineFile, "строка 1 нового заказа")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = db.snapshot();
    formClient([&](FrmZakaz& f, User& u) {
      addLine(f, u, 1, "1", "10");
      if (c.edit)
        openLine(f, u, 0);
      else
        pick(f, u, 2);
      ui::TextBox& first = c.priceLast ? f.txtKol1 : f.txtZen01;
      ui::TextBox& second = c.priceLast ? f.txtZen01 : f.txtKol1;
      first.setText("");
      u.type(first, c.first);
      second.setText("");
      u.type(second, c.second);
      EXPECT_TRUE(f.cmdPrinjatTow1.enabled());
      const std::size_t boxes = s.journal().messages.size();
      s.onMsgBox(textIs(c.told) && titleIs("Заказы"), MsgResult::Ok);
      u.click(f.cmdPrinjatTow1);
      ASSERT_EQ(s.journal().messages.size(), boxes + 1);
      EXPECT_EQ(s.journal().messages.back().icon, ui::Icon::Warning);
      EXPECT_TRUE(f.panZen0Tow1.visible());
      EXPECT_EQ(first.text(), c.first);
      EXPECT_EQ(second.text(), c.second);
      EXPECT_EQ(f.FormingLineCount, 1);
      EXPECT_EQ(f.FormingLines[1].Kol, money(1));
      EXPECT_EQ(f.FormingLines[1].Zen, money(10));
      EXPECT_EQ(f.labSumProd_.caption(), "10.00");
      // Put right, the line is taken.
      f.txtKol1.setText("2");
      f.txtZen01.setText("3");
      u.click(f.cmdPrinjatTow1);
      EXPECT_FALSE(f.panZen0Tow1.visible());
      EXPECT_EQ(f.labSumProd_.caption(), c.edit ? "6.00" : "16.00");
    });
    EXPECT_EQ(db.snapshot(), before);
  }
}

TEST_F(FormingTest, PacksSetTheQuantityOnlyWhenTyped) {
  formClient([&](FrmZakaz& f, User& u) {
    // Pack 12: the focus starts in the packs box; 3 packs → 36.
    pick(f, u, 6);
    EXPECT_TRUE(f.txtKolUp1.hasFocus());
    EXPECT_EQ(f.labUp1.caption(), "12");
    u.type(f.txtKolUp1, "3");
    u.key(f.txtKolUp1, ui::Key::Enter);
    EXPECT_EQ(f.txtKol1.text(), "36");
    EXPECT_TRUE(f.txtKol1.hasFocus());
    f.txtKol1.setText("30");
    u.click(f.cmdPrinjatTow1);
    // The line of 30 opened again: 2 whole packs shown, tabbed through → 30 kept.
    openLine(f, u, 0);
    EXPECT_EQ(f.txtKolUp1.text(), "2");
    EXPECT_EQ(f.txtKol1.text(), "30");
    u.key(f.txtKolUp1, ui::Key::Enter);
    EXPECT_EQ(f.txtKol1.text(), "30");
    u.click(f.cmdOtkazTowar1);
    // Pack 0: the focus goes to the quantity.
    pick(f, u, 1);
    EXPECT_TRUE(f.txtKol1.hasFocus());
  });
  comma();
  formClient([&](FrmZakaz& f, User& u) {
    pick(f, u, 6);
    u.type(f.txtKolUp1, "2,5");
    u.key(f.txtKolUp1, ui::Key::Enter);
    EXPECT_EQ(f.txtKol1.text(), "30");
  });
}

// ---- lines ----

TEST_F(FormingTest, AddingEditingAndRemovingLines) {
  formClient([&](FrmZakaz& f, User& u) {
    addLine(f, u, 1, "1", "10");
    addLine(f, u, 2, "2", "1.5");
    addLine(f, u, 3, "1", "5");
    EXPECT_EQ(f.labSumProd_.caption(), "18.00");
    EXPECT_EQ(base::charCount(f.ListPrin.list(2)), 56u);  // a 40-column name when appended
    // The same goods again, a deleted goods.
    s.onMsgBox(textIs("Этот товар уже выбран!") && titleIs("Сообщение"), MsgResult::Ok);
    pick(f, u, 2);
    s.onMsgBox(textHas("помечено на удаление") && titleIs("Сообщение"), MsgResult::Ok);
    pick(f, u, 4);
    EXPECT_FALSE(f.panZen0Tow1.visible());
    // Line 2 from 2 to 3 at 1.50.
    openLine(f, u, 1);
    EXPECT_TRUE(f.panZen0Tow1.visible());
    EXPECT_TRUE(f.cmdUdal1.visible());
    EXPECT_FALSE(f.fraTow.enabled());  // the edited line keeps its goods
    EXPECT_FALSE(f.fraFind.enabled());
    f.txtKol1.setText("");
    u.type(f.txtKol1, "3");
    u.click(f.cmdPrinjatTow1);
    EXPECT_EQ(f.labSumProd_.caption(), "19.50");
    EXPECT_EQ(f.FormingLines[2].Kol, money(3));
    EXPECT_EQ(f.FormingLines[2].Tow, 2);
    EXPECT_TRUE(f.fraTow.enabled());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(base::charCount(f.ListPrin.list(i)), 59u);
    EXPECT_EQ(base::left(f.ListPrin.list(1), 43), base::fitWidth("2 Чай Черный", 43));
    addLine(f, u, 5, "1", "1");
    EXPECT_EQ(base::charCount(f.ListPrin.list(3)), 56u);
    // Remove line 1: No keeps it, Yes removes and renumbers.
    openLine(f, u, 0);
    s.onMsgBox(textIs("Удалить данный товар из списка?") && titleIs("Удаление"), MsgResult::No);
    u.click(f.cmdUdal1);
    EXPECT_EQ(f.FormingLineCount, 4);
    EXPECT_TRUE(f.panZen0Tow1.visible());
    s.onMsgBox(textIs("Удалить данный товар из списка?"), MsgResult::Yes);
    u.click(f.cmdUdal1);
    EXPECT_EQ(f.FormingLineCount, 3);
    EXPECT_EQ(f.labSumProd_.caption(), "10.50");
    EXPECT_EQ(base::left(f.ListPrin.list(0), 12), "1 Чай Черный");
  });
}

// A goods card whose figures cannot be reckoned with gives no price to order at: choosing
// it names the card and opens no line, never a panel whose "Записать" stays disabled
// without a word; the other goods are chosen as before.
TEST_F(FormingTest, AGoodsCardThatCannotBeReckonedWithIsNamedWhenChosen) {
  const struct {
    const char* what;
    std::function<void(rec::Towar&)> damage;
    const char* how;
  } cases[] = {
      {"a price of -5.00", [](rec::Towar& t) { t.ZenOtp = money(-5); }, "отрицательное число"},
      {"a price at the bottom of the range",
       [](rec::Towar& t) { t.ZenOtp = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min()); },
       "отрицательное число"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage(goods[0]);
    putGoods();
    formClient([&](FrmZakaz& f, User& u) {
      const int before = beeps();
      s.onMsgBox(textHas("Не удается вычислить числа записи файла " + db.path("Towar6.24")) && textHas(c.how) &&
                     textHas("Товар не выбран.") && titleIs("Внимание!"),
                 MsgResult::Ok);
      pick(f, u, 1);
      EXPECT_EQ(beeps(), before + 1);
      EXPECT_FALSE(f.panZen0Tow1.visible());
      EXPECT_TRUE(f.panelGrid.enabled());
      addLine(f, u, 2, "1", "1.5");
      EXPECT_EQ(f.FormingLineCount, 1);
    });
    s.forgetScripts();
  }
}

TEST_F(FormingTest, RemovingTheOnlyLineAndAnEmptyListAndAStoredClientLine) {
  formClient([&](FrmZakaz& f, User& u) {
    // A double click on the empty list opens nothing.
    u.dblClick(f.ListPrin);
    EXPECT_FALSE(f.panZen0Tow1.visible());
    addLine(f, u, 1, "2", "3");
    openLine(f, u, 0);
    s.onMsgBox(textIs("Удалить данный товар из списка?"), MsgResult::Yes);
    u.click(f.cmdUdal1);
    EXPECT_EQ(f.FormingLineCount, 0);
    EXPECT_EQ(f.labSumProd_.caption(), "0.00");
    EXPECT_FALSE(f.cmdEndPriem.enabled());
  });
  // A cashless order 3 of client 1 opened for editing: its loaded line removed from
  // the list only.
  putOrders(true, {header(3, 1, 20, 0, 0)}, {line(3, 1, 1, 2, 10, 0)});
  const std::string before = bytes("\\ZakKli3.Sod") + bytes("\\ZakazKli.Sha");
  openW(23, 1, [&](FrmZakaz& f, User& u) {
    u.click(f.optOtpravNal[1]);
    ASSERT_EQ(f.SelectedOrder, 3);
    ASSERT_TRUE(f.mnuEditZak.visible());
    u.menu(f.mnuEditZak);
    EXPECT_EQ(f.EditingOrder, -1);
    ASSERT_EQ(f.FormingLineCount, 1);
    EXPECT_EQ(f.labSumProd_.caption(), "20.00");
    openLine(f, u, 0);
    s.onMsgBox(textIs("Удалить данный товар из списка?"), MsgResult::Yes);
    u.click(f.cmdUdal1);
    EXPECT_EQ(f.FormingLineCount, 0);
  });
  EXPECT_EQ(bytes("\\ZakKli3.Sod") + bytes("\\ZakazKli.Sha"), before);
}

// A stored order's line that cannot be reckoned with (a quantity below zero) is listed on
// the forming screen but left out of the order's sum, which is told incomplete: removed,
// it takes nothing out of the sum; changed to a sound quantity, it counts.
TEST_F(FormingTest, ADamagedStoredLineIsLeftOutOfTheFormingSum) {
  putOrders(true, {header(3, 1, 20, 0, 0)}, {line(3, 1, 1, 2, 10, 0), line(3, 1, 2, -5, 3, 0)});
  const std::string named = "Не удается вычислить числа записи файла " + db.path("ZakKli3.Sod") +
                            ": строка 2 заказа № 3 — в ней отрицательное число там, где его не может быть, "
                            "запись повреждена. ";
  for (const bool remove : {true, false}) {
    SCOPED_TRACE(remove ? "removed" : "changed");
    openW(23, 1, [&](FrmZakaz& f, User& u) {
      s.onMsgBox(textIs(named + "Ее заказ показан в списке, но не вошел в итог: итог неполный.") &&
                     titleIs("Внимание!"),
                 MsgResult::Ok);
      u.click(f.optOtpravNal[1]);
      ASSERT_EQ(f.SelectedOrder, 3);
      s.onMsgBox(textIs(named + "Она показана в списке, но не вошла в итог: итог неполный.") && titleIs("Заказ"),
                 MsgResult::Ok);
      u.menu(f.mnuEditZak);
      ASSERT_EQ(f.FormingLineCount, 2);
      EXPECT_EQ(f.labSumProd_.caption(), "20.00");
      openLine(f, u, 1);
      if (remove) {
        s.onMsgBox(textIs("Удалить данный товар из списка?"), MsgResult::Yes);
        u.click(f.cmdUdal1);
        EXPECT_EQ(f.FormingLineCount, 1);
        EXPECT_EQ(f.labSumProd_.caption(), "20.00");
      } else {
        f.txtKol1.setText("");
        u.type(f.txtKol1, "1");
        u.click(f.cmdPrinjatTow1);
        EXPECT_EQ(f.labSumProd_.caption(), "23.00");
      }
    });
  }
}

// Sound lines of a stored preliminary order whose sum leaves the money range are none of
// them damaged: all are listed, none is named, and the order's sum is not shown
// ("Итог не показан: …"). Finishing is refused in words over the window while it stays
// so, nothing stored; a line changed so that the sum fits shows the sum again and the
// order may be finished.
TEST_F(FormingTest, SoundLinesWhoseSumLeavesTheRangeAreNamedNowhereAndTheSumIsNotShown) {
  const rec::Cy half = rec::Cy::fromTicks(5'000'000'000'000'000'000);  // 500 000 000 000 000.00
  std::vector<rec::ZakSod> lines{line(2, 1, 1, 1, 0, 0), line(2, 1, 2, 1, 0, 0)};
  for (rec::ZakSod& l : lines) l.Zen = half;
  putOrders(false, {header(2, 1, 0, 0, 0)}, lines);
  const auto before = db.snapshot();
  const std::size_t shown = s.journal().messages.size();
  openW(24, 1, [&](FrmZakaz& f, User& u) {
    u.click(f.optOtpravNal[1]);
    u.select(f.cboZakaz, 0);
    ASSERT_EQ(f.SelectedOrder, 2);
    u.menu(f.mnuZakaz);
    ASSERT_EQ(f.FormingLineCount, 2);
    ASSERT_EQ(f.ListPrin.listCount(), 2);
    EXPECT_EQ(f.labSumProd_.caption(), "Итог не показан: он вышел бы за допустимые пределы.");
    for (std::size_t i = shown; i < s.journal().messages.size(); ++i)
      EXPECT_EQ(s.journal().messages[i].text.find("повреждена"), std::string::npos) << s.journal().messages[i].text;
    // "Закончить" is refused in words: no order can hold the sum.
    const std::size_t boxes = s.journal().messages.size();
    s.onMsgBox(textIs("Итоги не вычислены: они вышли бы за допустимые пределы. Заказ не сохранен.") &&
                   titleIs("Заказы"),
               MsgResult::Ok);
    u.click(f.cmdEndPriem);
    ASSERT_EQ(s.journal().messages.size(), boxes + 1);
    EXPECT_EQ(s.journal().messages.back().icon, ui::Icon::Warning);
    EXPECT_TRUE(f.panelGrid.visible());
    EXPECT_EQ(f.FormingLineCount, 2);
    EXPECT_EQ(db.snapshot(), before);
    // The second line's quantity halved: the sum fits and is shown.
    openLine(f, u, 1);
    f.txtKol1.setText("");
    u.type(f.txtKol1, "0.5");
    u.click(f.cmdPrinjatTow1);
    EXPECT_FALSE(f.panZen0Tow1.visible());
    EXPECT_EQ(f.labSumProd_.caption(),
              rec::amountInPattern(rec::Cy::fromTicks(7'500'000'000'000'000'000), "#,##0.00##"));
  });
}

// An order being formed holds at most 32767 lines, as many as its line numbers count: a
// new line beyond them is refused in words over the window, never by a bare beep; the
// panel keeps what was typed and the lines stay.
TEST_F(FormingTest, ALineBeyondTheLastLineNumberIsRefusedInWords) {
  formClient([&](FrmZakaz& f, User& u) {
    addLine(f, u, 1, "1", "10");
    ASSERT_EQ(f.FormingLineCount, 1);
    // The screen holds the last line number's worth of lines: listing that many through
    // the window takes minutes, so the lines formed are set as the screen keeps them.
    f.FormingLines.resize(32768, f.FormingLines[1]);
    for (std::size_t i = 2; i < f.FormingLines.size(); ++i) f.FormingLines[i].Tow = 3;
    f.FormingLineCount = 32767;
    pick(f, u, 2);
    u.type(f.txtKol1, "1");
    f.txtZen01.setText("");
    u.type(f.txtZen01, "5");
    const std::size_t boxes = s.journal().messages.size();
    s.onMsgBox(textIs("В заказе не может быть больше 32767 строк. Строка не добавлена.") && titleIs("Заказы"),
               MsgResult::Ok);
    u.click(f.cmdPrinjatTow1);
    ASSERT_EQ(s.journal().messages.size(), boxes + 1);
    EXPECT_EQ(s.journal().messages.back().icon, ui::Icon::Warning);
    EXPECT_TRUE(f.panZen0Tow1.visible());
    EXPECT_EQ(f.txtKol1.text(), "1");
    EXPECT_EQ(f.txtZen01.text(), "5");
    EXPECT_EQ(f.FormingLineCount, 32767);
    EXPECT_EQ(f.FormingLines.size(), 32768u);
    // With one line fewer, the line is taken.
    f.FormingLines.resize(32767);
    f.FormingLineCount = 32766;
    u.click(f.cmdPrinjatTow1);
    EXPECT_FALSE(f.panZen0Tow1.visible());
    EXPECT_EQ(f.FormingLineCount, 32767);
    EXPECT_EQ(f.FormingLines[32767].Tow, 2);
    EXPECT_EQ(s.journal().messages.size(), boxes + 1);
  });
}

// A line of the stored preliminary order removed from the forming screen leaves the
// list only once it left the order's file; "Поставщики товара" shows the suppliers of
// the chosen goods.
TEST_F(FormingTest, AStoredSupplierLineLeavesTheFileFirstAndTheGoodsSuppliersShow) {
  putOrders(false, {header(2, 1, 29, 0, 0)}, {line(2, 1, 1, 2, 10, 0), line(2, 1, 2, 3, 3, 0)});
  openW(24, 1, [&](FrmZakaz& f, User& u) {
    u.click(f.optOtpravNal[1]);
    u.select(f.cboZakaz, 0);
    ASSERT_EQ(f.SelectedOrder, 2);
    u.menu(f.mnuZakaz);
    ASSERT_EQ(f.FormingLineCount, 2);
    openLine(f, u, 0);
    ASSERT_TRUE(f.cmdUdal1.enabled());
    // The stored order's line: the question names the order, and No keeps the line in
    // the list and in the file.
    const std::string stored = bytes("\\ZakPos3.Sod") + bytes("\\ZakazPos.Sha");
    const auto removal = textIs("Этот товар уже был в предварительном заказе. Удалить товар из заказа?") &&
                         titleIs("Удаление из заказа") && ui::test::iconIs(ui::Icon::Question);
    s.onMsgBox(removal, MsgResult::No);
    u.click(f.cmdUdal1);
    EXPECT_EQ(f.FormingLineCount, 2);
    EXPECT_EQ(bytes("\\ZakPos3.Sod") + bytes("\\ZakazPos.Sha"), stored);
    s.onMsgBox(removal, MsgResult::Yes);
    u.click(f.cmdUdal1);
    EXPECT_EQ(f.FormingLineCount, 1);
    EXPECT_EQ(f.FormingLines[1].Tow, 2);

    for (int i = 0; i < f.ListTow.listCount(); ++i)
      if (f.ListTow.itemData(i) == 3) u.select(f.ListTow, i);
    std::string label, tag;
    s.onModal<goods::FindPostTowarow>([&](goods::FindPostTowarow& w, User& wu) {
      label = w.labTow.caption();
      tag = w.tag;
      wu.click(w.cmdCloseFind);
    });
    u.click(f.cmdFindPost);
    EXPECT_EQ(tag, "3");
    EXPECT_EQ(label, f.goodsName(3));
  });
  const std::vector<rec::ZakSod> left = db.get<rec::ZakSod>("\\ZakPos3.Sod");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].Tow, 2);
}

// Two lines of the stored preliminary order removed in turn from the forming screen both
// leave the file: the order the window holds as read follows its own removal, so the
// second is not taken for another workstation's change.
TEST_F(FormingTest, StoredSupplierLinesRemovedInTurnBothLeaveTheFile) {
  putOrders(false, {header(2, 1, 33, 0, 0)},
            {line(2, 1, 1, 2, 10, 0), line(2, 1, 2, 3, 3, 0), line(2, 1, 3, 1, 4, 0)});
  openW(24, 1, [&](FrmZakaz& f, User& u) {
    u.click(f.optOtpravNal[1]);
    u.select(f.cboZakaz, 0);
    ASSERT_EQ(f.SelectedOrder, 2);
    u.menu(f.mnuZakaz);
    ASSERT_EQ(f.FormingLineCount, 3);
    const std::size_t boxes = s.journal().messages.size();
    for (int i = 0; i < 2; ++i) {
      openLine(f, u, 0);
      s.onMsgBox(textIs("Этот товар уже был в предварительном заказе. Удалить товар из заказа?"), MsgResult::Yes);
      u.click(f.cmdUdal1);
    }
    EXPECT_EQ(s.journal().messages.size(), boxes + 2);  // the two questions, nothing else
    ASSERT_EQ(f.FormingLineCount, 1);
    EXPECT_EQ(f.FormingLines[1].Tow, 3);
  });
  const std::vector<rec::ZakSod> left = db.get<rec::ZakSod>("\\ZakPos3.Sod");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].Tow, 3);
  EXPECT_EQ(db.get<rec::ZakSha>("\\ZakazPos.Sha")[1].Sum, money(4));
}

// ---- lists ----

TEST_F(FormingTest, CategoryAndGoodsLists) {
  // Group 2 without categories; category 2 of group 1 deleted; goods 7 of category 99.
  rec::TowGrup g1;
  g1.Kod = 1;
  g1.Naz = "Напитки";
  rec::TowGrup g2 = g1;
  g2.Kod = 2;
  g2.Naz = "Пустая";
  db.put<rec::TowGrup>("\\Grup.24", {g1, g2});
  rec::TowKat k1;
  k1.Kod = 1;
  k1.Grup = 1;
  k1.Naz = "Чай";
  rec::TowKat k2 = k1;
  k2.Kod = 2;
  k2.Naz = "*Кофе";
  db.put<rec::TowKat>("\\Kateg.24", {k1, k2});
  goods.push_back(towar(7, "Без категории", 99));
  putGoods();
  formClient([&](FrmZakaz& f, User& u) {
    // "    Все группы" first: every goods, deleted ones included.
    ASSERT_EQ(f.cboGrup.list(0), "    Все группы");
    EXPECT_EQ(f.cboKat.list(0), "    Все категории");
    EXPECT_EQ(f.ListTow.listCount(), 7);
    EXPECT_EQ(f.labListCount.caption(), "7");
    std::vector<std::string> lines = comboLines(f.ListTow);
    EXPECT_NE(std::find(lines.begin(), lines.end(), base::fitWidth("Чай Набор", 58) + "   7 +"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), base::fitWidth(" Без категории", 58) + "   0"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), base::fitWidth("Чай *Старый", 58) + "   0"), lines.end());
    EXPECT_EQ(f.ListTow.listIndex(), 0);
    EXPECT_TRUE(f.cmdWyb.visible());
    u.select(f.cboGrup, "Пустая");
    EXPECT_EQ(comboLines(f.cboKat), std::vector<std::string>{"    Все категории"});
    EXPECT_FALSE(f.cmdWwodTow.enabled());
    EXPECT_FALSE(f.cmdRedKat.enabled());
    EXPECT_EQ(f.ListTow.listCount(), 0);
    u.select(f.cboGrup, "Напитки");
    EXPECT_EQ(comboLines(f.cboKat),
              (std::vector<std::string>{"    Все категории", base::padRight("*Кофе", 18), base::padRight("Чай", 18)}));
    EXPECT_EQ(f.ListTow.listCount(), 6);  // not goods 7 of an unknown category
    u.select(f.cboKat, 1);
    EXPECT_FALSE(f.cmdWwodTow.enabled());  // a deleted category takes no new goods
    EXPECT_TRUE(f.cmdRedKat.enabled());
    u.select(f.cboKat, 2);
    EXPECT_TRUE(f.cmdWwodTow.enabled());
  });
}

TEST_F(FormingTest, StatisticsListsAndTheSupplierList) {
  // Supplier 1's chain: goods 1 (stock 5, limit 10 → Д=5), 2 (limit 0), 3 (limit 200),
  // the deleted 4 and the unknown 50.
  goods[0].Limit = 10;
  goods[2].Limit = 200;
  putGoods();
  std::vector<rec::StatTow> rows;
  const std::int32_t tows[] = {1, 2, 3, 4, 50};
  for (int i = 1; i <= 5; ++i) rows.push_back(statRow(i, 1, tows[i - 1], i - 1, i == 5 ? 0 : i + 1));
  db.put<rec::StatTow>("\\Stat\\PosSta2.dat", rows);
  suppliers[0].StatHead = 1;
  suppliers.push_back(party(3, "Удаленный", base::dateSerial(2024, 1, 1)));
  putParties();
  openW(24, 1, [&](FrmZakaz& f, User& u) {
    u.menu(f.mnuZakaz);
    u.click(f.chkTowPost);
    EXPECT_FALSE(f.fraGrKat.visible());
    EXPECT_EQ(comboLines(f.ListTow),
              (std::vector<std::string>{base::fitWidth("Чай " + base::padRight("Белый", 40), 40) + "Д=200",  // whole
                                        base::fitWidth("Чай " + base::padRight("Зеленый", 40), 41) + " Д=5",
                                        base::fitWidth("Чай " + base::padRight("Черный", 40), 41) + "   0"}));
    EXPECT_EQ(f.labListCount.caption(), "3");
    EXPECT_EQ(f.ListTow.listIndex(), -1);
    u.click(f.chkTowPost);
    EXPECT_TRUE(f.fraGrKat.visible());
    EXPECT_EQ(f.ListTow.listCount(), 6);
    ui::ListBox list(f, "listAllPost");
    list.setSorted(true);
    f.FillSupplierList(list);
    EXPECT_EQ(comboLines(list),
              (std::vector<std::string>{"   Нет (товар есть на складе)", base::padRight("Поставщик А", 35),
                                        base::padRight("Поставщик Б", 35)}));
    EXPECT_EQ(f.Suppliers[0].NazKr, "");
  });
  // A client's list always shows the stock; a client without a chain lists nothing.
  chain(1, 1);
  setHead(1, 1);
  goods[0].Limit = 100;
  putGoods();
  formClient([&](FrmZakaz& f, User& u) {
    u.click(f.chkTowPost);
    EXPECT_EQ(comboLines(f.ListTow),
              std::vector<std::string>{base::fitWidth("Чай " + base::padRight("Зеленый", 40), 41) + "   5"});
  });
  openW(23, 2, [&](FrmZakaz& f, User& u) {
    s.onMsgBox(textHas("Начать формирование"), MsgResult::Yes);
    u.menu(f.mnuZakaz);
    u.click(f.chkTowPost);
    EXPECT_EQ(f.ListTow.listCount(), 0);
    EXPECT_EQ(f.labListCount.caption(), "0");
  });
}

// ---- tools ----

TEST_F(FormingTest, SearchByNameAndByCode) {
  formClient([&](FrmZakaz& f, User& u) {
    // Sorted: Белый 3, Зеленый 1, Набор 5, Пакетик 6, Черный 2, *Старый 4 (by its name).
    const auto goodsAt = [&] { return f.ListTow.itemData(f.ListTow.listIndex()); };
    for (int i = 0; i < f.ListTow.listCount(); ++i)
      if (f.ListTow.itemData(i) == 2) u.select(f.ListTow, i);
    u.type(f.txtFind, "ЕЛ");  // Белый, Зеленый contain "ел"
    u.click(f.cmdFind);
    EXPECT_EQ(goodsAt(), 3);  // wrapped to the top
    u.click(f.cmdFind);
    EXPECT_EQ(goodsAt(), 1);
    f.txtFind.setText("нет такого");
    const int before = beeps();
    u.click(f.cmdFind);
    EXPECT_EQ(beeps(), before + 1);
    EXPECT_EQ(goodsAt(), 1);
    u.click(f.optFindKod);
    f.txtFind.setText("6");
    u.key(f.txtFind, ui::Key::Enter);
    EXPECT_EQ(goodsAt(), 6);
    f.txtFind.setText("12");
    u.click(f.cmdFind);
    EXPECT_EQ(beeps(), before + 2);
    EXPECT_EQ(goodsAt(), 6);
    // A digit typed in the goods list goes on in the search box.
    u.type(f.ListTow, "3");
    EXPECT_TRUE(f.txtFind.hasFocus());
    EXPECT_EQ(f.txtFind.text(), "3");
  });
}

TEST_F(FormingTest, LitreCount) {
  struct Case {
    const char* name;
    double kol;
    std::int64_t litres;
  };
  const std::vector<Case> cases = {{"Масло 4л", 3, 12},  {"Сок 1.5л", 3, 15},  {"Масло 4Л", 3, 0},
                                   {"Масло 4л.", 3, 0},  {"2л", 3, 6},          {"Бочка 40л", 1000, 40000},
                                   {"Без объема", 5, 0}, {"Канистра 12345л", 1, 2345}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    goods[0].Naz = c.name;
    putGoods();
    formClient([&](FrmZakaz& f, User& u) {
      rec::ZakSod z;
      z.Tow = 1;
      z.Kol = money(c.kol);
      f.FormingLines.push_back(z);
      f.FormingLineCount = 1;
      EXPECT_EQ(f.litreTotal(), c.litres);
      s.onMsgBox(textHas("Объем заказа в литрах равен " + std::to_string(c.litres) + "\r\r") && titleIs("Сообщение"),
                 MsgResult::Ok);
      u.click(f.panLitr);
      f.FormingLineCount = 0;
      f.FormingLines.resize(1);
    });
  }
}

// The litre count of an order opened for editing leaves a damaged stored line out and
// names it; the count of the sound lines stands.
TEST_F(FormingTest, TheLitreCountLeavesADamagedStoredLineOut) {
  goods[0].Naz = "Масло 4л";
  goods[1].Naz = "Сок 2л";
  putGoods();
  putOrders(true, {header(3, 1, 20, 0, 0)}, {line(3, 1, 1, 2, 10, 0), line(3, 1, 2, -5, 3, 0)});
  const std::string named = "Не удается вычислить числа записи файла " + db.path("ZakKli3.Sod") +
                            ": строка 2 заказа № 3 — в ней отрицательное число там, где его не может быть, "
                            "запись повреждена. ";
  openW(23, 1, [&](FrmZakaz& f, User& u) {
    // The order's list and the forming screen name the line as they do (above).
    for (const char* effect : {"Ее заказ показан в списке", "Она показана в списке"})
      s.onMsgBox(textHas(named + effect), MsgResult::Ok);
    u.click(f.optOtpravNal[1]);
    ASSERT_EQ(f.SelectedOrder, 3);
    u.menu(f.mnuEditZak);
    ASSERT_EQ(f.FormingLineCount, 2);
    EXPECT_EQ(f.litreTotal(), 8);
    s.onMsgBox(textHas("Объем заказа в литрах равен 8\r\r") &&
                   textHas(named + "Она не вошла в объем заказа: объем неполный.") && titleIs("Сообщение"),
               MsgResult::Ok);
    u.click(f.panLitr);
    // Changed to a sound quantity, the line counts.
    openLine(f, u, 1);
    f.txtKol1.setText("");
    u.type(f.txtKol1, "1");
    u.click(f.cmdPrinjatTow1);
    EXPECT_EQ(f.litreTotal(), 10);
  });
}

TEST_F(FormingTest, WarehouseView) {
  core::g().KolSklad = 2;
  formClient([&](FrmZakaz& f, User& u) {
    const auto stockOf1 = [&] {
      for (int i = 0; i < f.ListTow.listCount(); ++i)
        if (f.ListTow.itemData(i) == 1) return base::right(f.ListTow.list(i), 4);
      return std::string("?");
    };
    EXPECT_EQ(stockOf1(), "   5");
    struct Step {
      const char* reply;
      bool refused;
      const char* caption;
      const char* stock;
    };
    const std::vector<Step> steps = {
        {"3", true, "Все склады", "   5"}, {"-1", true, "Все склады", "   5"}, {"2", false, "Склад №2", "   3"},
        {"0", false, "Все склады", "   5"}};
    for (const Step& st : steps) {
      SCOPED_TRACE(st.reply);
      s.onModal<core::FrmWwod1>([&](core::FrmWwod1& w, User& wu) {
        EXPECT_EQ(w.caption(), "Выбор склада для просмотра кол-ва остатков товаров");
        w.Text1.setText(st.reply);
        wu.click(w.Command1);
      });
      if (st.refused) s.onMsgBox(textIs("Складов всего 2") && titleIs("Ошибка!"), MsgResult::Ok);
      u.click(f.cmdSkl);
      EXPECT_EQ(f.cmdSkl.caption(), st.caption);
      EXPECT_EQ(stockOf1(), st.stock);
    }
  });
}

// A batch whose figures cannot be reckoned adds nothing to its goods' stock, its purchase
// price is not taken for the goods, and it is named once: not again when the warehouse
// view is changed. Each figure a batch is reckoned by in turn.
TEST_F(FormingTest, ADamagedBatchIsLeftOutOfTheGoodsStockAndNamedOnce) {
  core::g().KolSklad = 2;
  core::g().TekKurs.Kurs = money(2);  // the price in conventional units is reckoned at the rate
  const std::string named = "файла " + db.path("Sklad4.dat") + ": партия 2 — ";
  for (const fixtures::BatchDamage& c : fixtures::kBatchDamages) {
    SCOPED_TRACE(c.name);
    rec::Partija damaged = stockBatch(2, 2, 1, 3, 0, 9);
    c.apply(damaged);
    db.put<rec::Partija>("\\Sklad4.dat", {stockBatch(1, 1, 5, 7), damaged, stockBatch(3, 1, 1, 2, 0, 6)});
    s.onMsgBox(textHas(named) && textHas("Она не вошла в остатки товаров, остальные партии учтены.") &&
                   titleIs("Внимание!"),
               MsgResult::Ok);
    const std::size_t from = s.journal().messages.size();
    formClient([&](FrmZakaz& f, User& u) {
      const auto stockOf1 = [&] {
        for (int i = 0; i < f.ListTow.listCount(); ++i)
          if (f.ListTow.itemData(i) == 1) return base::right(f.ListTow.list(i), 4);
        return std::string("?");
      };
      EXPECT_EQ(stockOf1(), "   2");
      s.onModal<core::FrmWwod1>([](core::FrmWwod1& w, User& wu) {
        w.Text1.setText("2");
        wu.click(w.Command1);
      });
      u.click(f.cmdSkl);
      EXPECT_EQ(stockOf1(), "   0");
      pick(f, u, 1);
      EXPECT_EQ(f.labZenPrix.caption(), rec::amountInPattern(money(6), "#,##0.00##"));
    });
    std::size_t told = 0;
    for (std::size_t i = from; i < s.journal().messages.size(); ++i)
      told += s.journal().messages[i].text.find(named) != std::string::npos;
    EXPECT_EQ(told, 1u);
    s.forgetScripts();
  }
}

// ---- catalogue upkeep ----

TEST_F(FormingTest, GroupsAndCategories) {
  const auto reply = [this](std::string text) {
    s.onModal<core::FrmWwod1>([text](core::FrmWwod1& w, User& wu) {
      w.Text1.setText(text);
      wu.click(w.Command1);
    });
  };
  // Categories 2..6 so that the worker's 7 and 8 come after.
  std::vector<rec::TowKat> kats;
  for (std::int16_t i = 1; i <= 6; ++i) {
    rec::TowKat k;
    k.Kod = i;
    k.Grup = 1;
    k.Naz = i == 1 ? "Чай" : i == 6 ? "*Кофе" : "Кат" + std::to_string(i);
    kats.push_back(k);
  }
  db.put<rec::TowKat>("\\Kateg.24", kats);
  formClient([&](FrmZakaz& f, User& u) {
    // Two groups of one name.
    reply("Напитки");
    u.click(f.cmdNewGru);
    reply("Напитки");
    u.click(f.cmdNewGru);
    const auto grups = db.get<rec::TowGrup>("\\Grup.24");
    ASSERT_EQ(grups.size(), 3u);
    EXPECT_EQ(grups[2].Naz, "Напитки");
    EXPECT_EQ(f.CurrentGroup, 3);
    u.select(f.cboGrup, 1);  // a "Напитки"
    u.select(f.cboGrup, f.cboGrup.findLine("Напитки"));
    for (int i = 0; i < f.cboGrup.listCount(); ++i)
      if (f.cboGrup.itemData(i) == 1) u.select(f.cboGrup, i);
    ASSERT_EQ(f.CurrentGroup, 1);
    // A new category differing by case or blanks only is refused.
    reply("  чАЙ ");
    s.onMsgBox(textIs("Наименование такой категории уже есть в справочнике!") && titleIs("Внимание!"), MsgResult::Ok);
    u.click(f.cmdWwodKat);
    EXPECT_EQ(db.get<rec::TowKat>("\\Kateg.24").size(), 6u);
    // A worker appended 7 and 8: the next here is 9 and the window knows nine.
    kats.push_back(kats[1]);
    kats.back().Kod = 7;
    kats.back().Naz = "Седьмая";
    kats.push_back(kats[1]);
    kats.back().Kod = 8;
    kats.back().Naz = "Восьмая";
    db.put<rec::TowKat>("\\Kateg.24", kats);
    reply("  Сок");
    u.click(f.cmdWwodKat);
    auto stored = db.get<rec::TowKat>("\\Kateg.24");
    ASSERT_EQ(stored.size(), 9u);
    EXPECT_EQ(stored[8].Kod, 9);
    EXPECT_EQ(stored[8].Naz, "  Сок");
    EXPECT_EQ(stored[8].Grup, 1);
    EXPECT_EQ(f.CategoryCount, 9);
    EXPECT_EQ(f.CurrentCategory, 9);
    EXPECT_TRUE(f.cmdWwodTow.hasFocus());
    // A worker's dispatch added markup to category 1; the rename keeps it. An edit to
    // another category's name in another case is accepted.
    stored[0].NacenWal = money(77);
    db.put<rec::TowKat>("\\Kateg.24", stored);
    for (int i = 0; i < f.cboKat.listCount(); ++i)
      if (f.cboKat.itemData(i) == 1) u.select(f.cboKat, i);
    u.click(f.cmdRedKat);
    EXPECT_FALSE(f.panelGrid.enabled());
    EXPECT_EQ(f.txtRedKat.text(), "Чай");
    s.onMsgBox(textHas("Используйте редактирование только") && titleIs("Предупреждение"), MsgResult::Ok);
    f.txtRedKat.setText("");
    u.type(f.txtRedKat, "КАТ2");
    u.click(f.cmdSaveKat);
    stored = db.get<rec::TowKat>("\\Kateg.24");
    EXPECT_EQ(stored[0].Naz, "КАТ2");
    EXPECT_EQ(stored[0].NacenWal, money(77));
    EXPECT_FALSE(f.panRedKat.visible());
    // The same name exactly is refused and the panel stays; the warning came once.
    for (int i = 0; i < f.cboKat.listCount(); ++i)
      if (f.cboKat.itemData(i) == 6) u.select(f.cboKat, i);
    u.click(f.cmdRedKat);
    f.txtRedKat.setText("");
    u.type(f.txtRedKat, "Кат3");
    s.onMsgBox(textIs("Наименование такой категории уже есть в справочнике!"), MsgResult::Ok);
    u.click(f.cmdSaveKat);
    EXPECT_TRUE(f.panRedKat.visible());
    // Removing "*" restores the category.
    f.txtRedKat.setText("Кофе");
    u.click(f.cmdSaveKat);
    EXPECT_EQ(db.get<rec::TowKat>("\\Kateg.24")[5].Naz, "Кофе");
    EXPECT_NE(f.cboKat.findLine(base::padRight("Кофе", 18)), -1);
    EXPECT_EQ(f.cboKat.findLine(base::padRight("*Кофе", 18)), -1);
  });
}

// The category panel shows the category as the window read it: a save is held to that,
// so a name another workstation set or a deletion it marked while the panel was open is
// never written over; the panel keeps what was typed.
TEST_F(FormingTest, ACategoryChangedWhileItsPanelIsOpenIsNotWrittenOver) {
  struct Case {
    const char* what;
    const char* theirs;
  };
  const Case cases[] = {{"renamed", "Чай зеленый"}, {"marked deleted", "*Чай"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<rec::TowKat> kats(2);
    for (std::int16_t i = 1; i <= 2; ++i) {
      kats[static_cast<std::size_t>(i - 1)].Kod = i;
      kats[static_cast<std::size_t>(i - 1)].Grup = 1;
      kats[static_cast<std::size_t>(i - 1)].Naz = i == 1 ? "Чай" : "Кофе";
    }
    db.put<rec::TowKat>("\\Kateg.24", kats);
    formClient([&](FrmZakaz& f, User& u) {
      for (int i = 0; i < f.cboKat.listCount(); ++i)
        if (f.cboKat.itemData(i) == 1) u.select(f.cboKat, i);
      s.onMsgBox(textHas("Используйте редактирование только"), MsgResult::Ok);
      u.click(f.cmdRedKat);
      ASSERT_EQ(f.txtRedKat.text(), "Чай");
      std::vector<rec::TowKat> other = db.get<rec::TowKat>("\\Kateg.24");
      other[0].Naz = c.theirs;
      db.put<rec::TowKat>("\\Kateg.24", other);
      const std::string before = fixtures::Db::readBytes(db.path("\\Kateg.24"));
      f.txtRedKat.setText("");
      u.type(f.txtRedKat, "Чай черный");
      s.onMsgBox(textHas("Тем временем на другом рабочем месте изменено или удалено") &&
                     textHas("Здесь ничего не записано: откройте снова и повторите изменение.") &&
                     titleIs("Внимание!"),
                 MsgResult::Ok);
      u.click(f.cmdSaveKat);
      EXPECT_EQ(fixtures::Db::readBytes(db.path("\\Kateg.24")), before);
      EXPECT_TRUE(f.panRedKat.visible());
      EXPECT_EQ(f.txtRedKat.text(), "Чай черный");
      u.click(f.cmdCloseEditKat);
    });
  }
}

TEST_F(FormingTest, GoodsCardFromTheFormingScreen) {
  rec::TowKat k2;
  k2.Kod = 2;
  k2.Grup = 1;
  k2.Naz = "Кофе";
  rec::TowKat k1;
  k1.Kod = 1;
  k1.Grup = 1;
  k1.Naz = "Чай";
  db.put<rec::TowKat>("\\Kateg.24", {k1, k2});
  formClient([&](FrmZakaz& f, User& u) {
    for (int i = 0; i < f.cboGrup.listCount(); ++i)
      if (f.cboGrup.itemData(i) == 1) u.select(f.cboGrup, i);
    for (int i = 0; i < f.cboKat.listCount(); ++i)
      if (f.cboKat.itemData(i) == 1) u.select(f.cboKat, i);
    ASSERT_EQ(f.ListTow.listCount(), 6);
    // "Ввод нового": the card saves goods 7; it joins this list by its own name.
    s.onModal<goods::WwodTow>([&](goods::WwodTow& w, User& wu) {
      wu.type(w.txtWwodNaz, "Арабика");
      wu.click(w.cmdZapTow);
    });
    u.click(f.cmdWwodTow);
    ASSERT_EQ(f.GoodsCount, 7);
    EXPECT_EQ(f.CurrentGoods, 7);
    EXPECT_EQ(f.ListTow.listCount(), 7);
    EXPECT_EQ(f.ListTow.list(f.ListTow.listIndex()), base::fitWidth("Арабика", 40));
    // "Редактировать" of goods 1, moved to category 2: the categories are listed again.
    for (int i = 0; i < f.ListTow.listCount(); ++i)
      if (f.ListTow.itemData(i) == 1) u.select(f.ListTow, i);
    s.onModal<goods::WwodTow>([&](goods::WwodTow& w, User& wu) {
      for (int i = 0; i < w.Combo1.listCount(); ++i)
        if (w.Combo1.itemData(i) == 2) wu.select(w.Combo1, i);
      wu.click(w.cmdZapTow);
    });
    u.click(f.cmdRedTow);
    EXPECT_EQ(f.Goods[1].Kat, 2);
    EXPECT_EQ(f.CurrentCategory, 0);
    EXPECT_EQ(f.cboKat.listIndex(), 0);
  });
}

TEST_F(FormingTest, AnEmptyUnitFileReadsAsUnitOneAndStaysEmpty) {
  db.put<rec::SprNaz>("\\EdIzm.dat", {});
  formClient([&](FrmZakaz& f, User& u) {
    pick(f, u, 1);
    EXPECT_EQ(f.Label17_1.caption(), "Зеленый (шт)");
  });
  EXPECT_EQ(fixtures::Db::readBytes(db.path("EdIzm.dat")), "");
}

// ---- leaving ----

TEST_F(FormingTest, LeavingTheFormingScreen) {
  // Cash order 1 of client 1 half paid, cashless order 3.
  putOrders(true, {header(1, 1, 100, 40), header(3, 1, 20, 0, 0)}, {line(1, 1, 1, 10, 10), line(3, 1, 2, 1, 20, 0)});
  openW(23, 1, [&](FrmZakaz& f, User& u) {
    ASSERT_EQ(f.SelectedOrder, 1);
    s.onMsgBox(textHas("Начать формирование"), MsgResult::Yes);
    u.menu(f.mnuZakaz);
    EXPECT_FALSE(f.mnuAkt.visible());
    // Without lines nothing is asked.
    u.click(f.cmdOtkazPriem);
    EXPECT_FALSE(f.panelGrid.visible());
    EXPECT_EQ(f.caption(), "Статистика покупок и заказы клиента Бета");
    for (ui::Menu* m : {&f.mnuZakaz, &f.mnuHelp, &f.mnuPrint, &f.mnuClose, &f.mnuAkt, &f.mnuOrder})
      EXPECT_TRUE(m->visible()) << m->caption();
    EXPECT_FALSE(f.mnuEditZak.visible());
    // With lines: No stays, Yes leaves.
    s.onMsgBox(textHas("Начать формирование"), MsgResult::Yes);
    u.menu(f.mnuZakaz);
    addLine(f, u, 1, "1", "1");
    s.onMsgBox(textIs("Вы действительно хотите отказаться от формированния заказа?") && titleIs("Отказ"),
               MsgResult::No);
    u.click(f.cmdOtkazPriem);
    EXPECT_TRUE(f.panelGrid.visible());
    s.onMsgBox(textHas("отказаться"), MsgResult::Yes);
    u.click(f.cmdOtkazPriem);
    EXPECT_FALSE(f.panelGrid.visible());
    EXPECT_EQ(f.FormingLineCount, 0);
    // An abandoned edit shows "Редактировать счет" again and clears the mode.
    u.click(f.optOtpravNal[1]);
    u.menu(f.mnuEditZak);
    EXPECT_EQ(f.EditingOrder, -1);
    EXPECT_FALSE(f.mnuEditZak.visible());
    s.onMsgBox(textHas("отказаться"), MsgResult::Yes);
    u.click(f.cmdOtkazPriem);
    EXPECT_EQ(f.EditingOrder, 0);
    EXPECT_TRUE(f.mnuEditZak.visible());
    EXPECT_FALSE(f.mnuOrder.visible());
  });
}

}  // namespace
}  // namespace orders_test

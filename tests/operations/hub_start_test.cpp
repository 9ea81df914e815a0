// The start button: what each operation needs before its windows open, what the hub
// leaves for them, and what it reloads after. The windows are recording stand-ins
// registered for the test.
#include <algorithm>
#include <map>

#include "core/damaged.h"
#include "core/forms/wwod.h"
#include "core/oper_windows.h"
#include "core/records/hub05.h"
#include "core/records/orders14.h"
#include "core/records/receipt06.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "tests/operations/hub_fixture.h"

namespace operations::test {
namespace {

using ui::test::textIs;
using ui::test::titleIs;

// SetUp puts a plain recorder under each of these names. "PriemTowZak" is not among them, so a
// test that needs it registers it itself.
const char* const kWindows[] = {"NastrPri",      "PriemTow",  "WozwKli",   "frmNastrOtp", "frmOtpuskTow",
                                "WozwPost",      "Pereocen",  "frmZakaz",  "frmWyrPriem", "frmRascetPost",
                                "frmPrixSr",     "frmRasxSr", "frmPeremesh", "NaklScet"};
const char* const kNetSklada =
    "Склада с таким номером нет! Ввод новых складов через главное меню 'Справочники и настройки'";

// An order header dated 10 January 2024. The order files below open with order(9, 0, 0, 0, 0), the
// counter record, so the first real order is record 2 of its file.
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

// Shared ground for the start button tests: two clients, two suppliers and recording windows. A
// test arms the reply to a box first and clicks cmdOper after, because the click runs the whole
// operation before it returns.
class StartTest : public HubTest {
 protected:
  // The lists do not keep the order of the cards: they show Антонов before Волков, so row 1 of the
  // client list is client 1. Among the suppliers row 0 is Зерно, number 1, and row 1 is Мука,
  // number 2.
  void SetUp() override {
    HubTest::SetUp();
    putKli({card(1, "Волков"), card(2, "Антонов")});
    putPost({card(1, "Зерно"), card(2, "Мука")});
    for (const char* n : kWindows) record(n);
  }
  // The window `name` shows itself: it is noted with what `look` says of the hub.
  void record(const std::string& name, std::function<std::string(core::OperHubView&)> look = {}) {
    // The name and the look are captured by value, since the window opens long after record() has
    // returned. Without a look the bare name is noted; with one, a name and its text join as in
    // "Pereocen 3". Registering a name again replaces its earlier recorder, which the tests use to
    // add a look.
    core::registerOperWindow(name, [this, name, look](core::OperHubView& h) {
      shown.push_back(look ? name + " " + look(h) : name);
    });
  }
  // The warehouse box answers `reply` after checking its texts ("" = an empty box).
  void sklad(const std::string& reply, const std::string& title = {}, const std::string& prompt = {},
             const std::string& deflt = {}) {
    // Everything is captured by value, because the box opens at a later click, when the arguments
    // of sklad() are gone.
    s.onModal<core::FrmWwod1>([=](core::FrmWwod1& f, User& user) {
      if (!title.empty()) {
        EXPECT_EQ(f.caption(), title);
      }
      if (!prompt.empty()) {
        EXPECT_EQ(f.Label1.caption(), prompt);
      }
      // Checked even when no default is passed: the box must then open empty.
      EXPECT_EQ(f.Text1.text(), deflt);
      user.key(f.Text1, ui::Key::End);
      // One backspace goes out for each byte of the default, with the caret at its end, so a
      // default of digits is wiped exactly before the reply is typed.
      user.type(f.Text1, std::string(deflt.size(), '\b') + reply);
      user.click(f.Command1);
    });
  }
  // The texts of the message boxes in the order shown, gathered since the journal was last
  // cleared. A test that loops over cases clears the journal first or compares with an earlier
  // count.
  std::vector<std::string> messages() const {
    std::vector<std::string> v;
    for (const auto& m : s.journal().messages) v.push_back(m.text);
    return v;
  }
  int beeps() const { return s.journal().beeps; }

  // Being a member, it exists before SetUp registers the first window.
  core::ScopedOperWindows windows;
  std::vector<std::string> shown;
};

TEST_F(StartTest, StartButtonFollowsTheRegisteredWindows) {
  // Hides the windows SetUp registered; with them in place the button would be enabled from the
  // start.
  core::ScopedOperWindows none;
  XozOper& h = open();
  EXPECT_EQ(core::g().TekOper, 0);
  EXPECT_FALSE(h.cmdOper.enabled());
  u.click(h.Label4[3]);
  u.click(h.optVidPrixSr[2]);  // the hub's own payment needs no window
  EXPECT_TRUE(h.cmdOper.enabled());
  // Registered while the hub is already open: the button is worked out again at the next choice,
  // not once at opening.
  core::registerOperWindow("frmPrixSr", [](core::OperHubView&) {});
  u.click(h.optVidPrixSr[3]);
  EXPECT_TRUE(h.cmdOper.enabled());
  // This choice needs "frmWyrPriem", which is not registered here, so the button goes off again.
  u.click(h.optVidPrixSr[0]);
  EXPECT_FALSE(h.cmdOper.enabled());
  core::registerOperWindow("Pereocen", [](core::OperHubView&) {});
  u.click(h.Label4[2]);
  EXPECT_TRUE(h.cmdOper.enabled());
  u.click(h.optOperTow[5]);  // production costing has no window
  EXPECT_EQ(core::g().TekOper, 25);
  EXPECT_FALSE(h.cmdOper.enabled());
}

// The hub stands at warehouse 2 and asks where the goods go. The window opens for a different,
// existing warehouse; the other replies end in a beep, a message or silence.
TEST_F(StartTest, TransferAsksForTheTargetWarehouse) {
  struct Case {
    const char* name;
    const char* reply;
    std::vector<std::string> shown;
    std::vector<std::string> messages;
    int beeps;
  };
  // From warehouse 2: the reply 2 names the source itself and earns a beep without a message; 4
  // lies past the last warehouse and earns the message; an empty reply quietly gives up; 3 opens
  // the window.
  const std::vector<Case> cases = {
      {"the warehouse shown", "2", {}, {}, 1},
      {"beyond the warehouses", "4", {}, {kNetSklada}, 0},
      {"an empty box", "", {}, {}, 0},
      {"another warehouse", "3", {"Pereocen 3"}, {}, 0},
  };
  // The chosen warehouse travels to the window in param.cboOtborPostTowTag, so the recorder notes
  // that value.
  record("Pereocen", [](core::OperHubView& h) { return std::to_string(h.param.cboOtborPostTowTag); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    // Messages and beeps add up in the journal, so the counts of one case would otherwise spill
    // into the next.
    s.clearJournal();
    XozOper& h = open();
    u.click(h.Label4[2]);
    EXPECT_EQ(core::g().TekOper, 20);
    // One step up from warehouse 1. The prompt checked below carries this number, so it must
    // change before the start.
    u.spinUp(h.SpinSklad);
    EXPECT_EQ(h.labSkl.caption(), "2");
    sklad(c.reply, "Перемещение товаров", "Введите номер склада, на который будет перемещаться товар со склада № 2");
    if (!c.messages.empty()) s.onMsgBox(textIs(c.messages[0]) && titleIs("Сообщение"), ui::MsgResult::Ok);
    u.click(h.cmdOper);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(beeps(), c.beeps);
    h.unload();
  }
  // With a single warehouse there is nowhere to transfer to: the hub must say so without asking
  // for a number, hence no reply for the warehouse box is armed.
  core::g().KolSklad = 1;
  XozOper& h = open();
  u.click(h.Label4[2]);
  s.onMsgBox(textHas("У Вас один склад!"), ui::MsgResult::Ok);
  u.click(h.cmdOper);
}

TEST_F(StartTest, SupplierReturnAsksForTheSourceWarehouse) {
  record("WozwPost", [](core::OperHubView& h) { return std::to_string(h.param.cboOtborPostTowTag); });
  XozOper& h = open();
  u.click(h.Label4[1]);
  u.click(h.optVidRasxTow1[3]);
  // Row 1 is Мука, whose name the hub puts into the prompt.
  u.select(h.cboPost, 1);
  const std::string prompt = "Введите номер склада, с которого будет возвращаться товар поставщику Мука";
  // Warehouse 9 does not exist: the hub reports it and opens nothing. The empty reply that follows
  // also opens nothing, but without a message.
  sklad("9", "Возврат товаров", prompt);
  s.onMsgBox(textIs(kNetSklada), ui::MsgResult::Ok);
  u.click(h.cmdOper);
  sklad("");
  u.click(h.cmdOper);
  EXPECT_TRUE(shown.empty());
  // An accepted reply reaches the window in the same field as in a transfer, giving "WozwPost 2".
  sklad("2");
  u.click(h.cmdOper);
  EXPECT_EQ(shown, (std::vector<std::string>{"WozwPost 2"}));
  EXPECT_EQ(h.panPost.caption(), "Поставщики");
}

TEST_F(StartTest, OrderDispatch) {
  core::Globals& g = core::g();
  // Five elements make indexes 1 to 4 usable as warehouse numbers. The box must offer 4, the index
  // of "ПОД ЗАКАЗ", and not 2, whose name "Заказы" merely resembles it.
  g.Sklady.resize(5);
  g.Sklady[2].Naz = "Заказы";
  g.Sklady[3].Naz = "Основной";
  g.Sklady[4].Naz = "ПОД ЗАКАЗ";
  g.KolSklad = 4;
  // Notes the order number and then the warehouse: "NaklScet 7 4" is order 7 from warehouse 4.
  record("NaklScet", [](core::OperHubView& h) {
    return std::to_string(h.param.cmdPrintScetTag) + " " + std::to_string(h.param.cmdProsmScetTag);
  });
  // All rights but TRasx[1]. Choosing the dispatch by order must still set operation 62 without
  // it.
  const auto noConsignment = [](rec::Polzovatel& u) {
    allRights(u);
    u.TRasx[1] = false;
  };
  const std::string deflt = "4";
  struct Case {
    const char* name;
    double opl;
    const char* reply;
    std::vector<std::string> shown;
    std::vector<std::string> messages;
  };
  // The order's sum is 1000. A payment of 999.99, one hundredth short, is refused before the
  // warehouse is asked for. Once it is paid, an empty reply keeps the default 4, 5 exceeds the
  // four warehouses and is reported, and 0 ends the start silently.
  const std::vector<Case> cases = {
      {"not paid in full", 999.99, nullptr, {},
       {"Заказ № 7 не оплачен полностью!\rПроведите операцию 'Прием оплаты за заказ' в приходе денежных средств."}},
      {"paid, the default warehouse", 1000, "", {"NaklScet 7 4"}, {}},
      {"beyond the warehouses", 1000, "5", {}, {"Складов всего 4"}},
      {"no number", 1000, "0", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    s.clearJournal();
    db.put<rec::ZakSha>("\\ZakazKli.Sha", {order(9, 0, 0, 0, 0), order(7, 1, 1000, c.opl, 1)});
    XozOper& h = open(noConsignment);
    u.click(h.Label4[1]);
    u.click(h.optVidRasxTow1[1]);
    EXPECT_EQ(g.TekOper, 62);
    // A null reply means the box is not expected at all; an empty one means it opens and its
    // default is accepted as it stands.
    if (c.reply) {
      s.onModal<core::FrmWwod1>([&](core::FrmWwod1& f, User& user) {
        EXPECT_EQ(f.caption(), "Ввод номера склада");
        EXPECT_EQ(f.Text1.text(), deflt);
        if (*c.reply) {
          user.key(f.Text1, ui::Key::End);
          // The single backspace removes the one-digit default "4"; without it the reply 5 would
          // read as 45.
          user.type(f.Text1, std::string("\b") + c.reply);
        }
        user.click(f.Command1);
      });
    }
    for (const std::string& m : c.messages) s.onMsgBox(textIs(m), ui::MsgResult::Ok);
    u.click(h.cmdOper);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(messages(), c.messages);
    h.unload();
  }
  // Without orders.
  db.put<rec::ZakSha>("\\ZakazKli.Sha", {order(9, 0, 0, 0, 0)});
  // The file now holds just the counter record, which does not count as an order, so the start
  // ends with a message.
  XozOper& h = open();
  u.click(h.Label4[1]);
  u.click(h.optVidRasxTow1[1]);
  s.onMsgBox(textIs("Нет заказов! Формирование заказов - в прочих операциях."), ui::MsgResult::Ok);
  u.click(h.cmdOper);
}

TEST_F(StartTest, ReceiptByOrderAndCancelledDialogs) {
  db.put<rec::ZakSha>("\\ZakazPos.Sha", {order(9, 0, 0, 0, 0), order(3, 2, 500, 0, 1)});
  // The dialog's recorder holds this by reference, so changing it later turns the same registered
  // window from confirming to cancelling.
  bool confirm = true;
  // The hub learns the outcome of the dialog from param.frmDatDok: a date written there lets the
  // receipt window open, and nothing written stops the operation.
  core::registerOperWindow("NastrPri", [&](core::OperHubView& h) {
    shown.push_back("NastrPri");
    // Confirmed: the document date; closed by the close box: nothing written.
    if (confirm) h.param.frmDatDok = "15-01-2024";
  });
  record("PriemTow", [](core::OperHubView& h) { return std::to_string(h.param.lineZakPost); });
  // The receipt window receives against a supplier order: the hub still shows "PriemTow".
  core::registerOperWindow("PriemTowZak", [&](core::OperHubView&) { shown.push_back("PriemTowZak"); });
  XozOper& h = open();
  u.click(h.optPrixTow[1]);
  u.click(h.cmdOper);
  // The settings dialog comes first and the receipt window second, and the latter sees the number
  // of the chosen order, 3.
  EXPECT_EQ(shown, (std::vector<std::string>{"NastrPri", "PriemTow 3"}));
  // The order number is cleared once the window has closed, while the list and the chosen order
  // stay as they were. Left in place, it would tie the next plain receipt to order 3.
  EXPECT_EQ(h.Param.lineZakPost, 0);
  EXPECT_EQ(h.panPost.caption(), "Заказы поставщикам  ");
  EXPECT_EQ(h.NomZakaz, 3);
  // The next receipt's dialog is closed by its close box: no receipt window.
  shown.clear();
  confirm = false;
  // The date written by the first dialog must not pass for a confirmation of this one, so it may
  // not survive from one start to the next.
  u.click(h.optPrixTow[0]);
  u.click(h.cmdOper);
  EXPECT_EQ(shown, (std::vector<std::string>{"NastrPri"}));
}

// An order the list named as damaged (left out of its total), or whose own figures
// cannot be reckoned, or one of whose lines cannot be, is named when the receipt or the
// dispatch by it is started: no window opens, nothing is asked (a negative sum is not
// asked about as unpaid). An order whose sum only takes the list's total out of the
// range reads sound (its declaration admits the sum): named nowhere, the total not shown.
TEST_F(StartTest, ADamagedOrderOpensNoWindow) {
  // The largest money value is 9 223 372 036 854 775 807 ticks, at 10 000 ticks to the unit. This
  // sum leaves 75 807 ticks, about 7.58, below it, so an order of 500 beside it already carries
  // the total out of range.
  const auto top = [](rec::ZakSha z) {
    z.Sum = rec::Cy::fromTicks(9'223'372'036'854'700'000);  // 922 337 203 685 470.00
    return z;
  };
  const auto line = [](std::int16_t nom, std::int16_t kontr, double kol, double zen) {
    rec::ZakSod l;
    l.NomZak = nom;
    l.Kontr = kontr;
    l.Tow = 1;
    l.Kol = money(kol);
    l.Zen = money(zen);
    return l;
  };
  // The two endings tell the causes apart: a negative figure where none may be, and a result too
  // large to hold.
  const std::string negative = " — в ней отрицательное число там, где его не может быть, запись повреждена. ";
  const std::string range = " — они выходят за допустимые пределы, запись повреждена. ";
  // One order as the list reads it, optionally as it is re-read on choosing, and its lines. The
  // damage can thus appear while listing or only after it.
  struct Case {
    const char* name;
    const char* file;                  // the header file
    std::vector<rec::ZakSha> listed;   // the orders as the list reads them, after the counter
    std::vector<rec::ZakSha> chosen;   // as they are when the row is chosen again; none: as listed
    std::vector<rec::ZakSod> lines;    // the lines of the orders
    std::function<void(XozOper&)> choose;
    const char* title;
    const char* effect;
    std::string named;  // the record named: its file's name and the rest of the text
  };
  const auto receipt = [&](XozOper& h) { u.click(h.optPrixTow[1]); };
  const auto dispatch = [&](XozOper& h) {
    u.click(h.Label4[1]);
    u.click(h.optVidRasxTow1[1]);
  };
  const char* const inReceipt = "Прием товаров по нему невозможен.";
  const char* const inDispatch = "Отпуск товаров по нему невозможен.";
  const Case cases[] = {
      {"receipt by an order the list named", "ZakazPos.Sha", {top(order(3, 2, 0, 0, 1)), order(4, 2, 500, 0, 1)}, {},
       {}, receipt, "Прием по заказу", inReceipt, "ZakazPos.Sha: заказ № 3" + range},
      {"receipt by an order of a negative sum", "ZakazPos.Sha", {order(3, 2, 500, 0, 1)}, {order(3, 2, -500, 0, 1)},
       {}, receipt, "Прием по заказу", inReceipt, "ZakazPos.Sha: заказ № 3" + negative},
      {"receipt by an order with a line of quantity -3", "ZakazPos.Sha", {order(3, 2, 500, 0, 1)}, {},
       {line(3, 2, 5, 100), line(3, 2, -3, 100)}, receipt, "Прием по заказу", inReceipt,
       "ZakPos3.Sod: строка 2 заказа № 3" + negative},
      {"dispatch by an order the list named", "ZakazKli.Sha",
       {top(order(3, 1, 0, 0, 1)), order(4, 1, 1000, 1000, 1)}, {}, {}, dispatch, "Отпуск товаров по заказу",
       inDispatch, "ZakazKli.Sha: заказ № 3" + range},
      {"dispatch by an order of a negative payment", "ZakazKli.Sha", {order(3, 1, 1000, 1000, 1)},
       {order(3, 1, 1000, -1000, 1)}, {}, dispatch, "Отпуск товаров по заказу", inDispatch,
       "ZakazKli.Sha: заказ № 3" + negative},
      {"dispatch by an unpaid order of a negative sum", "ZakazKli.Sha", {order(3, 1, 1000, 0, 1)},
       {order(3, 1, -5, 0, 1)}, {}, dispatch, "Отпуск товаров по заказу", inDispatch,
       "ZakazKli.Sha: заказ № 3" + negative},
      {"dispatch by an order with a line of price -20.00", "ZakazKli.Sha", {order(3, 1, 1000, 1000, 1)}, {},
       {line(3, 2, 3, -20), line(3, 1, 10, 100), line(3, 1, 3, -20)}, dispatch, "Отпуск товаров по заказу",
       inDispatch, "ZakKli3.Sod: строка 2 заказа № 3" + negative},
      {"dispatch by an order with a line beyond any sum", "ZakazKli.Sha", {order(3, 1, 1000, 1000, 1)}, {},
       {line(3, 1, 1e9, 1e9)}, dispatch, "Отпуск товаров по заказу", inDispatch,
       "ZakKli3.Sod: строка 1 заказа № 3" + range},
  };
  // Registered so that a receipt window opened by mistake would show up in the list of windows.
  record("PriemTowZak");  // the receipt against a supplier order
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    const std::string file = db.path(c.file);
    // Puts the counter in front of the orders. It serves twice in some cases: for the file the
    // list reads and for the changed file behind it.
    const auto put = [&](const std::vector<rec::ZakSha>& orders) {
      std::vector<rec::ZakSha> all = {order(9, 0, 0, 0, 0)};
      all.insert(all.end(), orders.begin(), orders.end());
      db.put<rec::ZakSha>("\\" + std::string(c.file), all);
    };
    put(c.listed);
    // The lines lie in a file of their own, named by the kind of order and its number; the chosen
    // order is number 3 throughout.
    const std::string lineFile = std::string(c.file) == "ZakazKli.Sha" ? "ZakKli3.Sod" : "ZakPos3.Sod";
    db.put<rec::ZakSod>("\\" + lineFile, c.lines);
    const std::string named = "Не удается вычислить числа записи файла " + db.path("") + c.named;
    // The orders with the huge sum are sound in themselves: the list shows its notice in place of
    // the total, no message appears, and the start is not tried.
    if (std::ranges::any_of(c.listed, [](const rec::ZakSha& z) { return z.Sum.ticks == 9'223'372'036'854'700'000; })) {
      s.clearJournal();
      XozOper& h = open();
      c.choose(h);
      ASSERT_EQ(h.NomZakaz, 3);
      EXPECT_EQ(h.labSum.caption(), core::kTotalBeyondRange);
      EXPECT_TRUE(s.journal().messages.empty());
      h.unload();
      fixtures::Db::remove(file);
      fixtures::Db::remove(db.path(lineFile));
      continue;
    }
    if (c.chosen.empty() && c.lines.empty())
      s.onMsgBox(textIs(named + "Она показана в списке, но не вошла в итог: итог неполный."), ui::MsgResult::Ok);
    else if (!c.lines.empty())  // the damaged line, its order left out of the list's total
      s.onMsgBox(textIs(named + "Ее заказ показан в списке, но не вошел в итог: итог неполный."), ui::MsgResult::Ok);
    XozOper& h = open();
    c.choose(h);
    // The list was read from sound orders. The file is then replaced and the row chosen again, so
    // the damage first comes to light at the start, with no message from the list before it.
    if (!c.chosen.empty()) {
      put(c.chosen);
      u.select(h.cboPost, 0);
    }
    ASSERT_EQ(h.NomZakaz, 3);
    // A refused start must leave the database exactly as it was.
    const auto before = db.snapshot();
    s.onMsgBox(textIs(named + c.effect) && titleIs(c.title) && ui::test::iconIs(ui::Icon::Warning), ui::MsgResult::Ok);
    // The journal is not cleared on this path, and the list may already have reported a damaged
    // line, so the start is measured by the difference: one beep and one box.
    const int beeped = beeps();
    const std::size_t boxes = s.journal().messages.size();
    u.click(h.cmdOper);
    EXPECT_EQ(beeps(), beeped + 1);
    EXPECT_EQ(s.journal().messages.size(), boxes + 1);  // nothing asked after the name
    EXPECT_EQ(shown, std::vector<std::string>{});
    EXPECT_EQ(db.snapshot(), before);
    h.unload();
    fixtures::Db::remove(file);
    fixtures::Db::remove(db.path(lineFile));
  }
}

// A settlement row the date list named as damaged (an amount due that is negative) is
// named again when a money operation is started on it: no window opens. One whose amount
// only takes the list's total out of the money range reads sound (its declaration admits
// it): named nowhere, the total not shown.
TEST_F(StartTest, ADamagedSettlementRowOpensNoWindow) {
  struct Case {
    const char* name;
    std::function<void(XozOper&)> choose;
    const char* file;
    rec::Cy due;  // of the row chosen, record 2
  };
  const rec::Cy top = rec::Cy::fromTicks(9'223'372'036'854'700'000);
  const auto takings = [&](XozOper& h) { u.click(h.Label4[3]); };
  const auto toSupplier = [&](XozOper& h) { u.click(h.Label4[4]); };
  // In the out of range case the sound row of 1000 beside the huge amount is what carries the
  // total over the limit.
  const Case cases[] = {
      {"takings, a negative amount due", takings, "RascKli.dat", money(-75.5)},
      {"takings, an amount out of the range", takings, "RascKli.dat", top},
      {"payment to a supplier, a negative amount due", toSupplier, "RascPost.dat", money(-75.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    rec::RascSrok good;
    good.Nom = 1;
    good.Kontr = 1;
    good.Data = base::dateSerial(2024, 2, 2);
    good.Sum = money(1000);
    rec::RascSrok bad = good;
    bad.Nom = 2;
    bad.Data = base::dateSerial(2024, 2, 1);  // listed first, chosen
    bad.Sum = c.due;
    const std::string file = db.path(c.file);
    db.put<rec::RascSrok>("\\" + std::string(c.file), {good, bad});
    // The row is named by its record number, 2, and not by its place in the list, where its
    // earlier date puts it first.
    const std::string named = "Не удается вычислить числа записи файла " + file + ": запись № 2" +
                              (c.due.ticks < 0 ? " — в ней отрицательное число там, где его не может быть, "
                                               : " — они выходят за допустимые пределы, ") +
                              "запись повреждена. ";
    if (c.due.ticks > 0) {
      s.clearJournal();
      XozOper& h = open();
      c.choose(h);
      u.click(h.chkDatRasc);
      EXPECT_EQ(h.labSum.caption(), core::kTotalBeyondRange);
      EXPECT_TRUE(s.journal().messages.empty());
      h.unload();
      fixtures::Db::remove(file);
      continue;
    }
    // This message belongs to the loading of the date list; a second one, armed further down,
    // belongs to the start. Both name the same record and differ in their last sentence.
    s.onMsgBox(textIs(named + "Она показана в списке, но не вошла в итог: итог неполный."), ui::MsgResult::Ok);
    XozOper& h = open();
    c.choose(h);
    u.click(h.chkDatRasc);
    // Row 0 is the damaged one, carrying record number 2. Without this check the start could be
    // trying the sound row.
    ASSERT_EQ(h.cboPost.listIndex(), 0);
    ASSERT_EQ(h.cboPost.itemData(0), 2);
    // The total holds the sound row alone; had the damaged one been added, it would read 924.50.
    EXPECT_EQ(h.labSum.caption(), "1000.00");
    s.onMsgBox(textIs(named + "Расчет по ней невозможен.") && titleIs("Внимание!") &&
                   ui::test::iconIs(ui::Icon::Warning),
               ui::MsgResult::Ok);
    const int before = beeps();
    u.click(h.cmdOper);
    EXPECT_EQ(beeps(), before + 1);
    EXPECT_EQ(shown, std::vector<std::string>{});
    h.unload();
    fixtures::Db::remove(file);
  }
}

TEST_F(StartTest, DispatchComesBackToItsCode) {
  bool confirm = true;
  // This dialog is confirmed by a warehouse number in param.frmNSklOtp, as the receipt's is by a
  // date.
  core::registerOperWindow("frmNastrOtp", [&](core::OperHubView& h) {
    shown.push_back("frmNastrOtp");
    if (confirm) h.param.frmNSklOtp = 1;
  });
  core::registerOperWindow("frmOtpuskTow", [&](core::OperHubView&) {
    shown.push_back("frmOtpuskTow " + std::to_string(core::g().TekKli));
    // The window changes the operation code while it works. The hub must return to 10 afterwards,
    // or the next click would start a different operation from the one chosen on screen.
    core::g().TekOper = rec::KodOper::OtpuskNalRab;  // a sale for cash
  });
  XozOper& h = open();
  u.click(h.Label4[1]);
  u.select(h.cboPost, 1);  // Волков
  u.click(h.cmdOper);
  EXPECT_EQ(core::g().TekOper, 10);
  EXPECT_TRUE(h.cmdOper.enabled());
  // The warehouse number from the first start must not confirm the second: the dialog opens again
  // and no dispatch window follows.
  confirm = false;
  u.click(h.cmdOper);
  EXPECT_EQ(shown, (std::vector<std::string>{"frmNastrOtp", "frmOtpuskTow 1", "frmNastrOtp"}));
}

// With no saved note to open, the start ends without a window, a beep or a message.
TEST_F(StartTest, SavedDispatchWithNoNoteDoesNothing) {
  XozOper& h = open();
  u.click(h.Label4[1]);
  u.click(h.optVidRasxTow1[5]);
  u.click(h.cmdOper);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(beeps(), 0);
  EXPECT_TRUE(messages().empty());
}

TEST_F(StartTest, OperationsForACounterpartNeedOneListed) {
  // The cards are in the files, but with today as their last value they are not offered, so the
  // lists come up empty.
  putKli({card(1, "Волков", 0, today), card(2, "Антонов", 0, today)});
  putPost({card(1, "Зерно", 0, today)});
  struct Case {
    const char* name;
    std::function<void(XozOper&)> choose;
    std::int16_t code;
    const char* message;
  };
  // The message follows the counterpart and not the direction of the money: 41 pays out yet needs
  // a client, and 31 takes in yet needs a supplier.
  const std::vector<Case> cases = {
      {"client return", [&](XozOper& h) { u.click(h.optPrixTow[3]); }, 3, "Нет клиентов!"},
      {"dispatch", [&](XozOper& h) { u.click(h.Label4[1]); }, 10, "Нет клиентов!"},
      {"takings", [&](XozOper& h) { u.click(h.Label4[3]); }, 30, "Нет клиентов!"},
      {"money back to a client", [&](XozOper& h) { u.click(h.Label4[4]); u.click(h.optVidRasxSr[1]); }, 41,
       "Нет клиентов!"},
      {"supplier return", [&](XozOper& h) { u.click(h.Label4[1]); u.click(h.optVidRasxTow1[3]); }, 13,
       "Нет поставщиков!"},
      {"money from a supplier", [&](XozOper& h) { u.click(h.Label4[3]); u.click(h.optVidPrixSr[1]); }, 31,
       "Нет поставщиков!"},
      {"payment to a supplier", [&](XozOper& h) { u.click(h.Label4[4]); }, 40, "Нет поставщиков!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XozOper& h = open();
    c.choose(h);
    // The operation is set even though nobody is listed; the lack of a counterpart is found at the
    // start.
    EXPECT_EQ(core::g().TekOper, c.code);
    s.onMsgBox(textIs(c.message) && titleIs("Сообщение"), ui::MsgResult::Ok);
    u.click(h.cmdOper);
    EXPECT_TRUE(shown.empty());
    h.unload();
  }
}

TEST_F(StartTest, MoneyWindowsGetTheChosenSettlementRow) {
  rec::RascSrok r;
  r.Nom = 2;
  r.Kontr = 1;
  r.Data = base::dateSerial(2024, 2, 1);
  r.Sum = money(75.5);
  // An empty record in first place, so that the real row is record 2; it is not listed.
  rec::RascSrok free;
  db.put<rec::RascSrok>("\\RascKli.dat", {free, r});
  // Notes the settlement number, the first five characters of its sum and the current client:
  // 75.500000 is cut to "75.50" and 0.000000 to "0.000".
  record("frmWyrPriem", [](core::OperHubView& h) {
    return std::to_string(h.param.rascNom) + " " + std::to_string(h.param.rascSum.toDouble()).substr(0, 5) + " " +
           std::to_string(core::g().TekKli);
  });
  XozOper& h = open();
  u.click(h.Label4[3]);
  // Switches the list to settlements by date. Its one row is already chosen, and the client,
  // number 1, comes from that row.
  u.click(h.chkDatRasc);
  u.click(h.cmdOper);
  // Back to the list of clients: the settlement number and sum must return to zero, or the takings
  // would be booked against the earlier row.
  u.click(h.chkDatRasc);
  u.select(h.cboPost, 1);
  u.click(h.cmdOper);
  EXPECT_EQ(shown, (std::vector<std::string>{"frmWyrPriem 2 75.50 1", "frmWyrPriem 0 0.000 1"}));
  // The date list reloaded after the window, without rows: the start needs one.
  db.put<rec::RascSrok>("\\RascKli.dat", {free});
  u.click(h.chkDatRasc);
  u.click(h.cmdOper);
  // An empty date list is answered with a beep alone, unlike an empty list of counterparts, which
  // brings a message.
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(shown.size(), 2u);
}

// What an operation window is handed: the row chosen in the hub's list, the warehouse,
// the supplier filter and the cash and bank options, as the user left them.
TEST_F(StartTest, WindowsAreHandedWhatTheHubChose) {
  // Puts the whole handed view into one line of text, so a single comparison covers all of its
  // fields.
  const auto view = [](core::OperHubView& h) {
    return std::string(h.rowChosen ? "row" : "no row") + " '" + h.rowText + "' " +
           std::to_string(h.rowData) + ", warehouse " + std::to_string(h.sklad) + ", supplier " +
           std::to_string(h.supplierFilter) + (h.prixCash ? ", in cash" : ", in bank") +
           (h.rasxCash ? ", out cash" : ", out bank") + (h.datRasc ? ", dates" : "");
  };
  for (const char* n : {"Pereocen", "frmWyrPriem", "frmRascetPost"}) record(n, view);
  XozOper& h = open();
  // The revaluation of warehouse 2 for the supplier "Мука"; the list shows the suppliers.
  u.click(h.Label4[2]);
  u.click(h.optOperTow[1]);
  u.spinUp(h.SpinSklad);
  // The entry at position 2 is Мука, supplier 2. The filter is separate from the supplier list,
  // whose chosen row stays Зерно.
  u.select(h.cboOtborPostTow, 2);
  ASSERT_EQ(base::trim(h.cboOtborPostTow.text()), "Мука");
  u.click(h.cmdOper);
  // Takings from the second client of the list, by bank.
  u.click(h.Label4[3]);
  u.click(h.optWidRascPrix[1]);
  u.select(h.cboPost, 1);
  u.click(h.cmdOper);
  // The payment to the first supplier from the bank, the dates unlisted; then from the cash.
  u.click(h.Label4[4]);
  u.click(h.optWidRascRasx[1]);
  u.select(h.cboPost, 0);
  u.click(h.cmdOper);
  // Changes the source of payments alone: the bank chosen earlier for takings must still be
  // reported.
  u.click(h.optWidRascRasx[0]);
  u.select(h.cboPost, 0);
  u.click(h.cmdOper);
  // The expected rows are made by the hub's own formatter, so the test does not depend on the
  // width of the columns.
  const std::string zerno = "row '" + XozOper::partyRow(card(1, "Зерно")) + "' 1";
  const std::string volkov = "row '" + XozOper::partyRow(card(1, "Волков")) + "' 1";
  // The warehouse and the filter set for the revaluation stay in force for the later operations,
  // and each cash or bank choice holds until it is changed.
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Pereocen " + zerno + ", warehouse 2, supplier 2, in cash, out cash",
                       "frmWyrPriem " + volkov + ", warehouse 2, supplier 2, in bank, out cash",
                       "frmRascetPost " + zerno + ", warehouse 2, supplier 2, in bank, out bank",
                       "frmRascetPost " + zerno + ", warehouse 2, supplier 2, in bank, out cash",
                   }));
}

TEST_F(StartTest, AClickDuringAnOperationStartsNothing) {
  // Filled in after the hub opens, since the window that uses it is registered earlier.
  XozOper* hub = nullptr;
  core::registerOperWindow("Pereocen", [&](core::OperHubView&) {
    shown.push_back("Pereocen");
    // Runs inside the first start. Were it accepted, the window would open itself again without
    // end; the hub must ignore it, leaving a single entry.
    hub->cmdOper.Click();  // a click that waited while the window was open
  });
  XozOper& h = open();
  hub = &h;
  u.click(h.Label4[2]);
  u.click(h.optOperTow[1]);
  u.click(h.cmdOper);
  EXPECT_EQ(shown, (std::vector<std::string>{"Pereocen"}));
}

// An operation's window that fails says why, and the hub goes on.
TEST_F(StartTest, AnOperationThatFailsIsTold) {
  // Error 70 is the denied access of the message below, and its second argument is the path shown
  // there.
  core::registerOperWindow("frmPrixSr", [](core::OperHubView&) { throw base::VbError(70, "/db/Kassa.dat"); });
  XozOper& h = open();
  u.click(h.Label4[3]);
  u.click(h.optVidPrixSr[3]);
  s.onMsgBox(textIs("Операция прервана ошибкой.\rОтказано в доступе: /db/Kassa.dat") && titleIs("Внимание!"),
             ui::MsgResult::Ok);
  u.click(h.cmdOper);
  EXPECT_EQ(beeps(), 1);
  // The pointer must be restored on the way out of a failure as well.
  EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
  // The same operation must start again at once, so whatever holds off clicks during an operation
  // has to be lifted after a failure too.
  record("frmPrixSr");
  u.click(h.cmdOper);
  EXPECT_EQ(shown, (std::vector<std::string>{"frmPrixSr"}));
}

}  // namespace
}  // namespace operations::test

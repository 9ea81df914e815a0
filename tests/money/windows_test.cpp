// The windows of takings, settlements and transfers, driven as their user drives them.
#include <algorithm>
#include <functional>
#include <limits>

#include "core/files.h"
#include "core/oper_windows.h"
#include "core/turnover.h"
#include "money/peremesh.h"
#include "money/prix_sr.h"
#include "money/rascet_post_window.h"
#include "money/rasx_sr.h"
#include "money/registry.h"
#include "money/wyr_priem.h"
#include "printing/preview/frm_pr_nak.h"
#include "operations/xoz_oper.h"
#include "tests/money/money_fixture.h"

namespace money::test {
namespace {

using ui::MsgResult;

// Takes a string, not a char, so that a Cyrillic letter of several bytes is repeated whole. A
// count of zero or less gives an empty string.
std::string rep(std::string_view c, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += c;
  return out;
}

// The helpers share one order of work: set the current operation and cards, put the hub's choice
// in force, queue the script for the modal window, then open it. The script has to be queued
// before the opening call, because it runs while the window is modal. When a helper returns the
// window has closed, so the tests check the stored files after the call and the controls inside
// the script.
class WindowsTest : public MoneyTest {
 protected:
  // Sets the receipt and the expense choice alike, so one flag serves both directions. With false
  // the windows work by bank transfer, and a takings order is then stored with KasBank 2.
  HubChoice plain(bool cash = true) {
    HubChoice c;
    c.prixCash = c.rasxCash = cash;
    return c;
  }
  // Picks a row of the date list together with its amount. The row number counts from 1: row 1 is
  // the record the tests read back at index 0. The cash flags keep their defaults, with which the
  // takings window calls itself a cash one.
  HubChoice dateList(std::int16_t row, double due) {
    HubChoice c;
    c.datRasc = true;
    c.rascNom = row;
    c.rascSum = money(due);
    return c;
  }
  // The hub's choice is a local object that lives until the function ends, so it stays in force
  // for as long as the window is open. A script may therefore capture the caller's locals by
  // reference.
  void takings(const HubChoice& c, std::function<void(FrmWyrPriem&, User&)> script) {
    core::g().TekOper = 30;
    core::g().TekKli = 1;
    ScopedHubChoice hub(c);
    s.onModal<FrmWyrPriem>(std::move(script));
    OpenWyrPriem();
  }
  // Client 1 and supplier 1 are both set because the operation decides whose card is used: 41
  // shows the client, 31 and 40 the supplier.
  void rascet(std::int16_t oper, const HubChoice& c, std::function<void(FrmRascetPost&, User&)> script) {
    core::g().TekOper = oper;
    core::g().TekKli = 1;
    core::g().TekPost = 1;
    ScopedHubChoice hub(c);
    s.onModal<FrmRascetPost>(std::move(script));
    OpenRascetPost();
  }
  // The operation code alone gives the direction: 50 moves cash to the bank account, 51 moves
  // money from the bank to the cash desk. The cash choice passed here is the same for both.
  void transfer(std::int16_t oper, std::function<void(FrmPeremesh&, User&)> script) {
    core::g().TekOper = oper;
    ScopedHubChoice hub(plain());
    s.onModal<FrmPeremesh>(std::move(script));
    OpenPeremesh();
  }
};

TEST_F(WindowsTest, TakingsFromADateListRowArePrefilledWithItsAmountAsANumber) {
  // Each separator gets a fixture built anew, and the separator is set after SetUp and before the
  // window opens, since the amount is already formatted when the script starts.
  for (char sep : {',', '.'}) {
    SCOPED_TRACE(std::string(1, sep));
    SetUp();
    base::setDecimalSeparator(sep);
    // The row holds exactly the amount that the hub passes on, so accepting the prefilled figure
    // pays it in full.
    db.put<rec::RascSrok>("\\RascKli.dat", {rasc(1, 1, 1234.5)});
    takings(dateList(1, 1234.5), [&](FrmWyrPriem& f, User& u) {
      EXPECT_EQ(f.caption(), "Прием выручки наличными");
      // The box holds the bare number, without grouping or a trailing zero, in the current
      // separator. Balance labels are formatted otherwise, for example 1 000.00.
      EXPECT_EQ(f.Text1.text(), sep == ',' ? "1234,5" : "1234.5");
      // The name of 11 characters is followed by 24 blanks, which makes 35 in total.
      EXPECT_EQ(f.Label1.caption(), "Иванов И.И." + std::string(24, ' '));
      EXPECT_TRUE(f.Command3D1.enabled());
      // Answers are queued before the click, because the click runs the question, the print offer
      // and the preview before it returns.
      s.onMsgBox(textHas("Записать приход?") && ui::test::titleIs("Прием выручки"), MsgResult::Ok);
      // Cash takings offer their cash receipt order.
      s.onMsgBox(textIs("Печатать приходный кассовый одер?") && ui::test::titleIs("Печать"), MsgResult::Yes);
      // The preview is a second modal window on top of the first. Its script has to close it by
      // the menu, or the click on the takings button would not return.
      s.onModal<printing::FrmPrNak>([&](printing::FrmPrNak& p, User& pu) {
        EXPECT_EQ(p.Text1.tag, "25");
        EXPECT_NE(p.Text1.text().find("Иванов И.И."), std::string::npos);
        pu.menu(p.mnuEnd);
      });
      u.click(f.Command3D1);
    });
    ASSERT_EQ(orders().size(), 1u);
    EXPECT_EQ(orders()[0].Sum, money(1234.5));
    // A row paid in full stays in the file with its number set to 0. A part payment keeps the
    // number and lowers the sum.
    EXPECT_EQ(db.get<rec::RascSrok>("\\RascKli.dat").at(0).Nom, 0);
    // Takings lower the client's saldo: 2000 - 1234.5 leaves 765.5.
    EXPECT_EQ(kli(1).Saldo, money(2000 - 1234.5));
    TearDown();
    // The month's folder and the date list go too, so that nothing posted in this pass can be
    // counted in the next, which again expects exactly one order.
    db.remove(db.path("032024"));
    db.remove(db.path("RascKli.dat"));
  }
}

TEST_F(WindowsTest, TakingsFromThePlainListWaitForAPositiveAmount) {
  takings(plain(false), [&](FrmWyrPriem& f, User& u) {
    EXPECT_EQ(f.caption(), "Прием выручки перечислением");
    EXPECT_EQ(f.Text1.text(), "");
    // The button starts enabled although the box is empty; it is a change of the text that enables
    // or disables it. An empty amount must therefore also be caught at the press, which beeps and
    // asks nothing.
    ASSERT_TRUE(f.Command3D1.enabled());
    const int beeps = s.journal().beeps;
    u.click(f.Command3D1);  // pressed at once: only a beep
    EXPECT_EQ(s.journal().beeps, beeps + 1);
    EXPECT_TRUE(s.journal().messages.empty());
    u.type(f.Text1, "5");
    EXPECT_TRUE(f.Command3D1.enabled());
    // Erasing the last digit is a change to an empty amount, so now the button goes off, unlike at
    // the opening.
    u.key(f.Text1, ui::Key::Back);
    EXPECT_FALSE(f.Command3D1.enabled());
    u.key(f.Text1, ui::Key::Enter);  // the button is disabled: the focus stays
    EXPECT_TRUE(f.Text1.hasFocus());
    // Keys are filtered one by one: the minus and the letter are dropped and the comma becomes the
    // current separator, so -1x2,50 ends up as 12.50.
    u.type(f.Text1, "-1x2,50");
    EXPECT_EQ(f.Text1.text(), "12.50");
    EXPECT_EQ(f.Label6.caption(), "12.50");
    u.key(f.Text1, ui::Key::Enter);
    EXPECT_TRUE(f.Command3D1.hasFocus());
    // One answer is enough here: takings by bank transfer bring no offer to print a cash receipt
    // order.
    s.onMsgBox(textHas("Сумма 12.50 Записать приход?"), MsgResult::Ok);
    u.key(f.Command3D1, ui::Key::Space);
  });
  const auto o = orders();
  ASSERT_EQ(o.size(), 1u);
  // A transfer is debited to account 51, the bank, where cash takings go to account 50.
  EXPECT_EQ(o[0].Dt, 51);
  EXPECT_EQ(o[0].KasBank, 2);
  EXPECT_EQ(o[0].Sum, money(12.5));
  // A choice from the plain list must not create a date list as a side effect.
  EXPECT_FALSE(db.exists(db.path("RascKli.dat")));
}

TEST_F(WindowsTest, CancelledQuestionLeavesTheWindowOpenWithItsInputs) {
  takings(plain(), [&](FrmWyrPriem& f, User& u) {
    u.type(f.Text1, "100");
    u.type(f.Text3, "аванс");
    // Cancel has to act before anything is written: the inputs stay for another try, and the
    // month's order file is not even created.
    s.onMsgBox(textHas("Записать приход?"), MsgResult::Cancel);
    u.click(f.Command3D1);
    EXPECT_TRUE(f.visible());
    EXPECT_EQ(f.Text1.text(), "100");
    EXPECT_EQ(f.Text3.text(), "аванс");
    // The window is still open after the refusal to post, so the script closes it itself.
    u.click(f.Command3D2);
  });
  EXPECT_FALSE(db.exists(db.path("032024/Ord.Dat")));
}

// One client name and note, with the limits and texts that follow from them. The note box takes
// what the name leaves of 33 characters: a name of 20 leaves 13, one of 12 leaves 21, one of 33
// leaves 0.
struct InputCase {
  const char* name;
  std::string nazKr;
  int maxLength;
  std::string note;     // typed into the note box
  // Of a note typed after a name of 20, the 13 characters taken end in a blank, which the trimming
  // removes. Leading blanks stay, as the third case shows.
  std::string sod;      // the order's text, as read back (trimmed)
  // The journal's text is shorter and is cut at 28 characters: 20 of the name, a blank and 7 of
  // the note.
  std::string vurnSod;  // the journal's
};

TEST_F(WindowsTest, NoteBoxNamesAndTexts) {
  const std::string n33 = rep("Ж", 33), n20 = rep("Ю", 20);
  const std::vector<InputCase> cases = {
      {"33 characters", n33, 0, "примечание", n33, rep("Ж", 28)},
      {"20 characters", n20, 13, "примечание к счету", n20 + " примечание к", n20 + " примеча"},
      {"marker first", "~12   Иванов", 21, "", " 12   Иванов", " 12   Иванов"},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The card is replaced before the window opens, because the limit of the note box is worked
    // out from the client's name.
    putKli({card(1, c.nazKr, 0)});
    takings(plain(), [&](FrmWyrPriem& f, User& u) {
      EXPECT_EQ(f.Text3.maxLength(), c.maxLength);
      u.type(f.Text1, "10");
      // With an empty note the text is the name alone, which puts the name's first character, the
      // tilde, at the very start of the stored text.
      if (!c.note.empty()) u.type(f.Text3, c.note);
      s.onMsgBox(textHas("Записать приход?"), MsgResult::Ok);
      s.onMsgBox(textIs("Печатать приходный кассовый одер?") && ui::test::titleIs("Печать"), MsgResult::No);
      u.click(f.Command3D1);
    });
    const auto o = orders();
    const auto v = vurn();
    ASSERT_EQ(o.size(), 1u);
    ASSERT_EQ(v.size(), 1u);
    // In the third case the leading tilde is stored as a blank, so the name keeps its length and
    // the rest of it stays in place.
    EXPECT_EQ(o[0].Sod, c.sod);
    EXPECT_EQ(v[0].Sod, c.vurnSod);
    // No stored text begins with a marker of an order payment.
    EXPECT_NE(o[0].raw[30], '~');
    // The raw byte is checked besides the decoded text, since it is the byte on disk that would be
    // taken for a marker.
    EXPECT_NE(v[0].raw[32], '~');
    TearDown();
    db.remove(db.path("032024"));
  }
}

TEST_F(WindowsTest, TypedDateGoesIntoTheDocumentsAndTheTurnoverToTheWorkingDay) {
  takings(plain(), [&](FrmWyrPriem& f, User& u) {
    EXPECT_EQ(f.Text2.text(), "05-03-2024");
    // The box opens with the working day already in it, so it is emptied first; otherwise the
    // typed keys would add to that date.
    f.Text2.setText("");
    u.type(f.Text2, "03-02-2024");
    u.type(f.Text1, "10");
    s.onMsgBox(textHas("Записать приход?"), MsgResult::Ok);
    s.onMsgBox(textIs("Печатать приходный кассовый одер?") && ui::test::titleIs("Печать"), MsgResult::No);
    u.click(f.Command3D1);
  });
  // Day comes first in the box: 03-02-2024 is 3 February, a month before the working day of 5
  // March.
  const double typed = base::dateSerial(2024, 2, 3);
  EXPECT_EQ(orders().at(0).Data, typed);
  EXPECT_EQ(vurn().at(0).Data, typed);
  // The client's own record of the operation carries the typed date as well, yet it lies in the
  // folder of the working month, 03.2024.
  EXPECT_EQ(db.get<rec::KrtOper>("\\032024\\Kli.Krt").at(0).Data, typed);
  // Turnover rows are indexed by the day of the month, with row 0 for the month as a whole. The
  // sum belongs in row 5, the working day; row 3, the day of the typed date, must stay zero.
  EXPECT_EQ(dwig()[5].Sch50[1], money(10));
  EXPECT_EQ(dwig()[3].Sch50[1], rec::Cy{});
  // The card's date of the last operation follows the working day, not the typed date.
  EXPECT_EQ(kli(1).DataOper, today);
}

TEST_F(WindowsTest, ADateThatIsNoDateRefusesThePosting) {
  // The lock file is touched before the snapshot is taken, so that the lock itself cannot show up
  // as a difference when the snapshots are compared.
  touchLock();
  const auto before = db.snapshot();
  takings(plain(), [&](FrmWyrPriem& f, User& u) {
    u.type(f.Text1, "10");
    f.Text2.setText("");
    u.type(f.Text2, "32-13-2024");
    const int beeps = s.journal().beeps;
    u.click(f.Command3D1);  // the box's own check beeps and keeps the focus
    EXPECT_GT(s.journal().beeps, beeps);
    EXPECT_TRUE(f.Text2.hasFocus());
    EXPECT_TRUE(s.journal().messages.empty());
    u.click(f.Command3D2);
  });
  EXPECT_EQ(db.snapshot(), before);
}

// Takings typed key by key are stored to the kopeck across the money range, and the
// confirming box shows what is stored. An amount with which the cash desk's balance would
// leave the money range is refused, nothing written: the turnover sheet could not show
// the month's row it would leave.
TEST_F(WindowsTest, TypedTakingsAreStoredAsTyped) {
  // The amount is given three ways: as typed, in ticks of 1/10000 and as displayed. For example
  // 128.62 is 1286200 ticks. The texts are written with a point and adapted to each separator
  // later.
  struct Case {
    std::string typed;
    std::int64_t ticks;
    std::string shown;
    bool refused = false;
  };
  // The last amount is 7 ticks below the largest 64-bit value, so it fits the money range by
  // itself. Only added to the 1000 already in the cash does it go beyond.
  const std::vector<Case> cases = {
      {"128.62", 1286200, "128.62"},
      {"600000000000.06", 6000000000000600, "600 000 000 000.06"},
      {"922337203685477.58", 9223372036854775800, "922 337 203 685 477.58", true},
  };
  for (const Case& c : cases) for (char sep : {'.', ','}) {
    SCOPED_TRACE(c.typed + " " + sep);
    SetUp();
    base::setDecimalSeparator(sep);
    std::string typed = c.typed, shown = c.shown;
    // Only the decimal point is exchanged; the blanks between the groups of digits are the same
    // with either separator.
    std::replace(typed.begin(), typed.end(), '.', sep);
    std::replace(shown.begin(), shown.end(), '.', sep);
    const auto before = db.snapshot();
    takings(plain(), [&](FrmWyrPriem& f, User& u) {
      u.type(f.Text1, typed);
      EXPECT_EQ(f.Label6.caption(), shown);
      s.onMsgBox(textIs("Сумма " + shown + " Записать приход?"), MsgResult::Ok);
      if (c.refused)
        s.onMsgBox(textHas("С этой операцией число «") &&
                       textHas("Dwig.dwg: итоги месяца (запись № 1) вышло бы за допустимые пределы") &&
                       textHas("Операция не проведена."),
                   MsgResult::Ok);
      else
        s.onMsgBox(textIs("Печатать приходный кассовый одер?"), MsgResult::No);
      u.key(f.Text1, ui::Key::Enter);
      u.key(f.Command3D1, ui::Key::Space);
      // After a posting the window closes by itself, after a refusal it stays open and has to be
      // closed here.
      if (c.refused) u.click(f.Command3D2);
    });
    // This branch leaves by continue, so it must tear down and clean up itself; the common end of
    // the loop is not reached.
    if (c.refused) {
      EXPECT_EQ(db.snapshot(), before);
      TearDown();
      db.remove(db.path("032024"));
      continue;
    }
    // Built from ticks rather than from a double, so that the comparison is exact to the last
    // digit even for the large amount.
    const rec::Cy sum = rec::Cy::fromTicks(c.ticks);
    ASSERT_EQ(orders().size(), 1u);
    EXPECT_EQ(orders()[0].Sum, sum);
    ASSERT_EQ(vurn().size(), 1u);
    EXPECT_EQ(vurn()[0].Sum, sum);
    EXPECT_EQ(db.get<rec::KrtOper>("\\032024\\Kli.Krt").at(0).Sum, sum);
    EXPECT_EQ(kli(1).Saldo, money(2000) - sum);
    EXPECT_EQ(dwig()[5].Sch50[1], sum);
    TearDown();
    db.remove(db.path("032024"));
  }
}

TEST_F(WindowsTest, AnAmountBeyondTheMoneyRangeIsRefusedLikeZero) {
  touchLock();
  const auto before = db.snapshot();
  rascet(40, plain(), [&](FrmRascetPost& f, User& u) {
    // Setting the text goes round the filter for typed keys, and the amount, 10 to the power 16,
    // is above the limit of about 922 337 203 685 477.58. The press must beep and clear the box
    // without asking, just as it does for 0.
    f.Text1.setText("10000000000000000");  // pasted
    const int beeps = s.journal().beeps;
    u.click(f.Command3D1);
    EXPECT_EQ(s.journal().beeps, beeps + 1);
    EXPECT_EQ(f.Text1.text(), "");
    u.type(f.Text1, "0");
    u.click(f.Command3D1);
    EXPECT_EQ(s.journal().beeps, beeps + 2);
    EXPECT_EQ(f.Text1.text(), "");
    u.click(f.Command3D2);
  });
  EXPECT_EQ(db.snapshot(), before);
}

TEST_F(WindowsTest, SupplierPaymentFromThePlainListStartsWithTheGoodsValue) {
  base::setDecimalSeparator(',');
  // The supplier's saldo is 500 and the goods value 800.25. The two differ so that the prefilled
  // amount shows which of them it came from.
  putPost({card(1, "ООО Альфа", 500, 800.25)});
  rascet(40, plain(), [&](FrmRascetPost& f, User& u) {
    EXPECT_EQ(f.caption(), "Расчет с поставщиком наличными");
    EXPECT_EQ(f.Text1.text(), "800,25");
    // Six characters are the whole of 800,25: the proposal is selected, so the first typed key
    // replaces it.
    EXPECT_EQ(f.Text1.selLength(), 6);
    EXPECT_EQ(f.Label9.caption(), "1 000,00");
    u.key(f.Text1, ui::Key::Enter);
    EXPECT_TRUE(f.Text3.hasFocus());
    u.type(f.Text3, "сч. 5");
    u.key(f.Text3, ui::Key::Enter);
    EXPECT_TRUE(f.Command3D1.hasFocus());
    // Enter walks from the amount to the note and on to the button. It must not post on the way;
    // only the press of the button does.
    EXPECT_TRUE(orders().empty());
    s.onMsgBox(textIs("Сумма 800,25\rЗаписать расход?") && ui::test::titleIs("Расчет с поставщиком"), MsgResult::Ok);
    u.key(f.Command3D1, ui::Key::Space);
  });
  // The payment may exceed the saldo: 500 - 800.25 leaves -300.25, while the goods value falls to
  // zero.
  EXPECT_EQ(post(1).Saldo, money(500 - 800.25));
  EXPECT_EQ(post(1).SumProd, rec::Cy{});
  EXPECT_EQ(orders().at(0).Sod, "ООО Альфа сч. 5");
}

TEST_F(WindowsTest, SupplierPaymentFromADateListSettlesTheRow) {
  db.put<rec::RascSrok>("\\RascPost.dat", {rasc(1, 1, 500)});
  rascet(40, dateList(1, 500), [&](FrmRascetPost& f, User& u) {
    // The amount of the chosen row takes precedence over the supplier's goods value, which is 800
    // here.
    EXPECT_EQ(f.Text1.text(), "500");
    f.Text1.setText("");
    u.type(f.Text1, "200");
    s.onMsgBox(textHas("Записать расход?"), MsgResult::Ok);
    u.click(f.Command3D1);
  });
  const auto rows = db.get<rec::RascSrok>("\\RascPost.dat");
  ASSERT_EQ(rows.size(), 1u);
  // 200 paid of 500 leaves 300 open, so the row keeps its number. The goods value falls by the
  // same 200, from 800 to 600.
  EXPECT_EQ(rows[0].Nom, 1);
  EXPECT_EQ(rows[0].Sum, money(300));
  EXPECT_EQ(post(1).SumProd, money(600));
}

// One operation and way of payment with what the window must show. The payment order button is
// hidden just for the two cash expenses, 40 and 41; a supplier's refund, 31, shows it either way.
struct Mode {
  std::int16_t oper;
  bool cash;
  const char* caption;
  bool koltrin;
};

TEST_F(WindowsTest, CaptionsBalancesAndThePaymentOrderButton) {
  std::vector<rec::Oborot> rows = dwig();
  // The cells are opening balance, debit and credit. The cash balance is 1000 + 250 - 100.5 =
  // 1149.50 and the bank's 5000 + 10 - 20 = 4990.00, so a label that showed the opening balance
  // alone would fail.
  rows[0].Sch50 = {money(1000), money(250), money(100.5)};
  rows[0].Sch51 = {money(5000), money(10), money(20)};
  db.put<rec::Oborot>("\\032024\\Dwig.dwg", rows);
  const Mode modes[] = {
      {31, true, "Возврат сумм от поставщика наличными", true},
      {31, false, "Возврат сумм от поставщика перечислением", true},
      {40, true, "Расчет с поставщиком наличными", false},
      {40, false, "Расчет с поставщиком перечислением", true},
      {41, true, "Возврат сумм клиенту наличными", false},
      {41, false, "Возврат сумм клиенту перечислением", true},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.caption);
    rascet(m.oper, plain(m.cash), [&](FrmRascetPost& f, User& u) {
      EXPECT_EQ(f.caption(), m.caption);
      EXPECT_EQ(f.cmdKoltrin.visible(), m.koltrin);
      EXPECT_EQ(f.Label5.caption(), m.cash ? "Остаток в кассе" : "Остаток на р\\счете");
      EXPECT_EQ(f.Label9.caption(), m.cash ? "1 149.50" : "4 990.00");
      EXPECT_EQ(f.Label1.caption(), m.oper == 41 ? "Иванов И.И." : "ООО Альфа");
      // Just the payment to a supplier has an amount to propose; refunds start with an empty box.
      EXPECT_EQ(f.Text1.text(), m.oper == 40 ? "800" : "");
      if (m.koltrin) {
        s.onMsgBox(textIs("Не найден файл Koltrin7.exe !") && ui::test::titleIs("Сообщение"), MsgResult::Ok);
        u.click(f.cmdKoltrin);
      }
      u.click(f.Command3D2);
    });
  }
  EXPECT_FALSE(db.exists(db.path("032024/Ord.Dat")));
}

TEST_F(WindowsTest, TransferOpensWithItsDirectionAndTestsTheBalance) {
  transfer(50, [&](FrmPeremesh& f, User& u) {
    EXPECT_EQ(f.Label4.caption(), "Из кассы на расчетный счет");
    EXPECT_EQ(f.Text2.text(), "Торговая выручка");
    EXPECT_EQ(f.labOstKas.caption(), "1 000.00");
    EXPECT_EQ(f.labOstScet.caption(), "5 000.00");
    EXPECT_FALSE(f.cmdPrint.visible());
    // One kopeck above the cash balance is refused before the question is asked. Exactly 1000, the
    // whole balance, is allowed further down.
    u.type(f.Text1, "1000.01");
    s.onMsgBox(textIs(kNetKassa) && ui::test::titleIs("Ошибка!"), MsgResult::Ok);
    u.click(f.Command3D1);
    EXPECT_TRUE(orders().empty());
    f.Text1.setText("");
    u.type(f.Text1, "1000");
    // A basis of blanks counts as none, so the order gets the standard text instead of an empty
    // one.
    f.Text2.setText("   ");
    s.onMsgBox(textIs("Записать сумму 1000?"), MsgResult::Yes);
    u.click(f.Command3D1);
  });
  const auto o = orders();
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].Sod, kKassaBankText);
  EXPECT_EQ(o[0].KasBank, 0);
  EXPECT_EQ(o[0].Kurs, 30.5f);
  EXPECT_EQ(vurn().at(0).Sod, kKassaBankText);
  // A transfer is posted to the month's row and to the day's row alike: credit of the cash, cell
  // 2, and debit of the bank, cell 1.
  for (std::size_t r : {std::size_t{0}, std::size_t{5}}) {
    const rec::Oborot row = dwig()[r];
    EXPECT_EQ(row.Sch50[2], money(1000));
    EXPECT_EQ(row.Sch51[1], money(1000));
  }
}

TEST_F(WindowsTest, TransferFromTheBankKeepsATypedBasisInTheOrderOnly) {
  transfer(51, [&](FrmPeremesh& f, User& u) {
    EXPECT_EQ(f.Label4.caption(), "С расчетного счета в кассу");
    EXPECT_EQ(f.Text2.text(), "");
    // The limit is the balance of the side that pays: here the bank with 5000, not the cash desk
    // with 1000.
    u.type(f.Text1, "5000.01");
    s.onMsgBox(textIs(kNetBank), MsgResult::Ok);
    u.click(f.Command3D1);
    f.Text1.setText("");
    u.type(f.Text1, "0");
    const int beeps = s.journal().beeps;
    u.click(f.Command3D1);
    EXPECT_EQ(s.journal().beeps, beeps + 1);
    f.Text1.setText("");
    u.type(f.Text1, "300");
    u.key(f.Text1, ui::Key::Enter);
    u.type(f.Text2, "на зарплату");
    u.key(f.Text2, ui::Key::Enter);
    EXPECT_TRUE(f.Command3D1.hasFocus());
    s.onMsgBox(textHas("Записать сумму 300?"), MsgResult::Yes);
    u.key(f.Command3D1, ui::Key::Space);
  });
  EXPECT_EQ(orders().at(0).Sod, "на зарплату");
  // The journal keeps the standard text even though the order carries the typed one.
  EXPECT_EQ(vurn().at(0).Sod, kBankKassaText);
}

TEST_F(WindowsTest, TheSecondOfTwoWholeCashTransfersIsRefusedUnderTheLock) {
  transfer(50, [&](FrmPeremesh& f, User& u) {
    u.type(f.Text1, "1000");
    // While this user reads the question, another workstation moves the whole cash.
    s.onMsgBox(textHas("Записать сумму"), [&](const ui::MsgBoxRequest&) {
      MoneyDoc other;
      other.oper = 50;
      other.sum = money(1000);
      EXPECT_EQ(postLocked(other).outcome, Outcome::Posted);
      return MsgResult::Yes;
    });
    // The balance has to be tested again at the posting. Without that second test the cash would
    // end at -1000 and two orders would be stored.
    s.onMsgBox(textIs(kNetKassa), MsgResult::Ok);
    u.click(f.Command3D1);
    EXPECT_TRUE(f.visible());
    u.click(f.Command3D2);
  });
  // The single order is that of the other workstation.
  EXPECT_EQ(orders().size(), 1u);
  EXPECT_EQ(balance(dwig()[0], 50), rec::Cy{});
}

TEST_F(WindowsTest, TheHubCanStartTheMoneyOperations) {
  // Must stand before the first loop, which expects a registry without these operations, whatever
  // was registered earlier.
  core::ScopedOperWindows scoped;
  for (int code : {30, 31, 33, 40, 41, 42, 43, 50, 51}) EXPECT_FALSE(core::operationAvailable(code));
  registerOperWindows();
  for (int code : {30, 31, 33, 40, 41, 42, 43, 50, 51}) EXPECT_TRUE(core::operationAvailable(code)) << code;
}

TEST_F(WindowsTest, TheHubHandsItsOptionsAndTheChosenDateRowToTheWindow) {
  core::ScopedOperWindows scoped;
  registerOperWindows();
  core::Globals& g = core::g();
  // Warehouses are counted from 1, so two elements are needed to hold one of them.
  g.Sklady.resize(2);
  g.Sklady[1].Kod = 1;
  g.Sklady[1].Naz = "Основной";
  g.KolSklad = 1;
  for (std::size_t k = 0; k < rec::Polzovatel::kPrava; ++k) g.TekUser.prava(k) = true;
  db.put<rec::RascSrok>("\\RascKli.dat", {rasc(1, 1, 1234.5)});
  operations::XozOper& hub = ui::form<operations::XozOper>();
  hub.show();
  // Here the choice is made on the hub's own controls instead of through the helper, so that the
  // path from them to the window is what is tested. Index 1 is the transfer option, as the caption
  // below confirms.
  hub.optWidRascPrix[1].setValue(true);
  hub.chkDatRasc.setValue(1);
  hub.Param.rascNom = 1;
  hub.Param.rascSum = money(1234.5);
  g.TekOper = 30;
  g.TekKli = 1;
  s.onModal<FrmWyrPriem>([&](FrmWyrPriem& f, User& u) {
    EXPECT_EQ(f.caption(), "Прием выручки перечислением");
    EXPECT_EQ(f.Text1.text(), "1234.5");
    f.Text1.setText("");
    u.type(f.Text1, "234.5");
    s.onMsgBox(textHas("Записать приход?"), MsgResult::Ok);
    u.click(f.Command3D1);
  });
  const core::OperWindow* open = core::findOperWindow("frmWyrPriem");
  ASSERT_NE(open, nullptr);
  // Taken after the options and the row are set, since the window works from this view of the hub.
  core::OperHubView chosen = hub.chosen();
  (*open)(chosen);
  EXPECT_EQ(orders().at(0).KasBank, 2);
  // 1234.5 - 234.5 leaves 1000 in the row, which shows that the row number reached the posting and
  // not just the caption and the amount.
  EXPECT_EQ(db.get<rec::RascSrok>("\\RascKli.dat").at(0).Sum, money(1000));
}

}  // namespace
}  // namespace money::test

namespace money::test {
namespace {

// A month row whose cash and bank balances leave the money range: every money window
// that shows the balance opens, shows none and names the row once, instead of a
// balance of 0.00 or an unhandled error.
TEST_F(WindowsTest, AMonthRowThatCannotBeReckonedWithShowsNoBalanceAndIsNamed) {
  std::vector<rec::Oborot> rows = dwig();
  const rec::Cy top = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
  // Each cell can be read by itself; it is the sum, the largest value plus a debit of 1, that
  // leaves the range.
  rows[0].Sch50 = {top, money(1), money(0)};
  rows[0].Sch51 = {top, money(1), money(0)};
  db.put<rec::Oborot>("\\032024\\Dwig.dwg", rows);
  rec::SprNaz article;
  article.Kod = 1;
  article.Naz = "Связь";
  // An article of expense for the window of itemised expenses, which is among the windows opened
  // below.
  db.put<rec::SprNaz>("\\SredsRas.Dat", {article});
  const std::string told = "Не удается вычислить числа записи файла " + core::dwigFile() + ": " +
                           core::dwigRowName(1) +
                           " — они выходят за допустимые пределы, запись повреждена. Остаток не показан.";
  struct Case {
    const char* name;
    std::function<void()> open;
  };
  // The expense is opened by bank transfer and the income and settlement in cash, so both damaged
  // balances are met. The transfer shows the two of them at once.
  const Case cases[] = {
      {"other income",
       [&] {
         core::g().TekOper = 33;
         ScopedHubChoice hub(plain());
         s.onModal<FrmPrixSr>([](FrmPrixSr& f, User& u) {
           EXPECT_EQ(f.Label9.caption(), "");
           u.click(f.Command3D2);
         });
         OpenPrixSr();
       }},
      {"itemised expense",
       [&] {
         core::g().TekOper = 42;
         ScopedHubChoice hub(plain(false));
         s.onModal<FrmRasxSr>([](FrmRasxSr& f, User& u) {
           EXPECT_EQ(f.labOstat.caption(), "");
           u.click(f.cmdCancel);
         });
         OpenRasxSr();
       }},
      {"settlement with a supplier",
       [&] {
         rascet(40, plain(), [](FrmRascetPost& f, User& u) {
           EXPECT_EQ(f.Label9.caption(), "");
           u.click(f.Command3D2);
         });
       }},
      {"transfer",
       [&] {
         transfer(50, [](FrmPeremesh& f, User& u) {
           EXPECT_EQ(f.labOstKas.caption(), "");
           EXPECT_EQ(f.labOstScet.caption(), "");
           u.click(f.Command3D2);
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The journal is emptied for each window, so that the count below is its own. One message is
    // expected even from the transfer, where two balances of the same row fail.
    s.clearJournal();
    s.onMsgBox(textIs(told) && ui::test::titleIs("Внимание!"), ui::MsgResult::Ok);
    c.open();
    EXPECT_EQ(s.journal().messages.size(), 1u);
  }
}

// A month row whose balance or cell a posting would take beyond the money range, at the
// top or at the bottom of it: the transfer, the expense and the takings each name the
// file and the row and write nothing.
TEST_F(WindowsTest, APostingOverAMonthRowThatCannotBeReckonedWithNamesItAndWritesNothing) {
  const rec::Cy top = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
  const rec::Cy bottom = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min());
  rec::SprNaz article;
  article.Kod = 1;
  article.Naz = "Связь";
  const std::string told = "Не удается вычислить числа записи файла " + core::dwigFile() + ": " +
                           core::dwigRowName(1) +
                           " — они выходят за допустимые пределы, запись повреждена.";
  // The window names the row once when it opens, showing no balance.
  const auto opened = [&] { s.onMsgBox(textHas("Остаток не показан."), MsgResult::Ok); };
  // Queues the answer to the question and then the message that must follow it. Transfers ask with
  // Yes, the takings with OK, hence the parameter.
  const auto confirmed = [&](const std::string& question, MsgResult yes = MsgResult::Yes) {
    s.onMsgBox(textHas(question), yes);
    s.onMsgBox(textHas(told), MsgResult::Ok);
  };
  // The damage is done to the month's row, and the posting then runs its window from opening to
  // closing.
  struct Case {
    const char* name;
    std::function<void(rec::Oborot&)> damage;
    std::function<void()> post;
  };
  const Case cases[] = {
      {"transfer from the cash, opening at the top", [&](rec::Oborot& r) { r.Sch50 = {top, money(1), money(0)}; },
       [&] {
         opened();
         transfer(50, [&](FrmPeremesh& f, User& u) {
           u.type(f.Text1, "100");
           confirmed("Записать сумму 100?");
           u.click(f.Command3D1);
           u.click(f.Command3D2);
         });
       }},
      {"transfer from the bank, opening at the bottom", [&](rec::Oborot& r) { r.Sch51 = {bottom, money(0), money(1)}; },
       [&] {
         // At the lower end it is the credit that breaks the balance: the smallest value less 1
         // falls out of the range.
         opened();
         transfer(51, [&](FrmPeremesh& f, User& u) {
           u.type(f.Text1, "100");
           confirmed("Записать сумму 100?");
           u.click(f.Command3D1);
           u.click(f.Command3D2);
         });
       }},
      {"itemised expense, opening at the top", [&](rec::Oborot& r) { r.Sch50 = {top, money(1), money(0)}; },
       [&] {
         opened();
         core::g().TekOper = 42;
         ScopedHubChoice hub(plain());
         s.onModal<FrmRasxSr>([&](FrmRasxSr& f, User& u) {
           // The expense needs an article and at least one item with its sum before it can be
           // ended, so the script goes through these steps first. Key 13 is Enter.
           u.click(f.cmdNext);
           u.click(f.cmdAddSod);
           f.txtSod.setText("");
           u.type(f.txtSod, "Телефон");
           u.key(f.txtSod, 13);
           u.type(f.txtSum, "100");
           u.click(f.cmdSaveOp);
           confirmed("Записать расход?");
           u.click(f.cmdEnd);
           u.click(f.cmdCancel);
         });
         OpenRasxSr();
       }},
      {"takings, debit at the top", [&](rec::Oborot& r) { r.Sch50 = {money(0), top, money(0)}; },
       [&] {
         // The balance itself still fits here, 0 plus the largest value. It is the debit cell that
         // cannot take another 10.
         takings(plain(), [&](FrmWyrPriem& f, User& u) {
           u.type(f.Text1, "10");
           confirmed("Записать приход?", MsgResult::Ok);
           u.click(f.Command3D1);
           u.click(f.Command3D2);
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    db.put<rec::SprNaz>("\\SredsRas.Dat", {article});
    std::vector<rec::Oborot> rows = dwig();
    c.damage(rows[0]);
    db.put<rec::Oborot>("\\032024\\Dwig.dwg", rows);
    touchLock();
    // Taken after the damage and the lock, so that the comparison covers just what the posting
    // does.
    const auto before = db.snapshot();
    s.clearJournal();
    c.post();
    EXPECT_EQ(db.snapshot(), before);
    TearDown();
  }
}

// A client's card whose saldo the takings would take out of the money range is named as
// the user knows it, with its file and record; nothing is written.
TEST_F(WindowsTest, ACardTheTakingsCannotReckonWithIsNamedByItsName) {
  rec::Kontragent k = card(1, "Иванов И.И.");
  // Takings are subtracted from the saldo, so it is the lower limit that a card can be pushed
  // past.
  k.Saldo = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min());
  putKli({k});
  touchLock();
  const auto before = db.snapshot();
  takings(plain(), [&](FrmWyrPriem& f, User& u) {
    u.type(f.Text1, "10");
    s.onMsgBox(textHas("Записать приход?"), MsgResult::Ok);
    s.onMsgBox(textHas("Klient2.24: клиент «Иванов И.И.» (запись № 1) — они выходят за допустимые пределы, "
                       "запись повреждена."),
               MsgResult::Ok);
    u.click(f.Command3D1);
    u.click(f.Command3D2);
  });
  EXPECT_EQ(db.snapshot(), before);
}

// A card the takings or a supplier's payment changes, or the month's turnover row, whose
// figure the posting would take out of the money range is told as a refusal naming its
// file and record by what the posting would do to it ("… вышли бы за допустимые пределы.
// Операция не проведена.", a warning), never as damaged, for each is sound as read, nor
// as a failed write; nothing is written.
TEST_F(WindowsTest, ADamagedCardOrTurnoverRowIsToldAsARefusal) {
  // Ten ticks, or 0.001, inside the limit. A figure at the very limit is told as damaged in the
  // tests above; one just inside it is sound, and a posting of 10.00, which is 100000 ticks, still
  // carries it over.
  const rec::Cy top = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 10);
  const rec::Cy bottom = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min() + 10);
  const std::string range = " вышли бы за допустимые пределы. Операция не проведена.";
  // The whole text, the title and the warning icon are compared, so wording that speaks of damage
  // would not match.
  const auto refused = [&](const std::string& named) {
    s.onMsgBox(textIs("С этой операцией числа записи файла " + named + range) && ui::test::titleIs("Внимание!") &&
                   ui::test::iconIs(ui::Icon::Warning),
               MsgResult::Ok);
  };
  // The question comes first and the refusal second, in the order in which they are queued. The
  // window survives the refusal and is closed by the last click.
  const auto takingsOf10 = [&](const std::string& named) {
    takings(plain(), [&](FrmWyrPriem& f, User& u) {
      u.type(f.Text1, "10");
      s.onMsgBox(textHas("Записать приход?"), MsgResult::Ok);
      refused(named);
      u.click(f.Command3D1);
      u.click(f.Command3D2);
    });
  };
  struct Case {
    const char* name;
    std::function<void()> damage;
    std::function<void()> post;
  };
  const Case cases[] = {
      {"takings, the client's card",
       [&] {
         rec::Kontragent k = card(1, "Иванов И.И.");
         k.Saldo = bottom;
         putKli({k});
       },
       [&] { takingsOf10(db.path("Klient2.24") + ": клиент «Иванов И.И.» (запись № 1)"); }},
      {"takings, the month's turnover row",
       [&] {
         std::vector<rec::Oborot> rows = dwig();
         // Takings are credited to the clients' account 62, so a credit cell near the top
         // overflows while the cash cells are in order.
         rows[0].Sch62[rec::OborotCell::Kredit] = top;
         db.put<rec::Oborot>("\\032024\\Dwig.dwg", rows);
       },
       [&] { takingsOf10(core::dwigFile() + ": " + core::dwigRowName(1)); }},
      {"a supplier's payment, the supplier's card",
       [&] {
         // The goods value of 100 is proposed as the amount, so the script needs no typing, and
         // paying it lowers a saldo that has just ten ticks left.
         rec::Kontragent k = card(1, "ООО Альфа", 0, 100);
         k.Saldo = bottom;
         putPost({k});
       },
       [&] {
         rascet(40, plain(), [&](FrmRascetPost& f, User& u) {
           u.key(f.Text1, ui::Key::Enter);
           u.key(f.Text3, ui::Key::Enter);
           s.onMsgBox(textHas("Записать расход?"), MsgResult::Ok);
           refused(db.path("Post2.24") + ": поставщик «ООО Альфа» (запись № 1)");
           u.key(f.Command3D1, ui::Key::Space);
           EXPECT_TRUE(f.isShown());
           u.click(f.Command3D2);
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.damage();
    touchLock();
    const auto before = db.snapshot();
    s.clearJournal();
    c.post();
    // Two messages, the question and the refusal: nothing may be told at the opening or in
    // addition to the refusal.
    EXPECT_EQ(s.journal().messages.size(), 2u);
    EXPECT_EQ(db.snapshot(), before);
    TearDown();
  }
}

}  // namespace
}  // namespace money::test

// Expenses by article: the article dictionary kept by the window, the lines of the
// order, the balance checks and the posting with the lines in Ord.Sod.
#include "core/forms/wwod.h"
#include "money/rasx_sr.h"
#include "platform/base/error.h"
#include "tests/money/money_fixture.h"

namespace money::test {
namespace {

using ui::MsgResult;

rec::SprNaz article(std::int16_t kod, std::string naz) {
  rec::SprNaz r;
  r.Kod = kod;
  r.Naz = std::move(naz);
  return r;
}

// The two articles are stored out of name order on purpose. The window lists them sorted, so
// "Аренда" is first in the list but second in the file, with code 2. A test can thus tell a list
// position from an article code, which is what TekStat holds.
class RasxSrTest : public MoneyTest {
 protected:
  // The base set-up runs first, then the dictionary is stored. Tests about a missing or unreadable
  // dictionary have to remove this file themselves.
  void SetUp() override {
    MoneyTest::SetUp();
    db.put<rec::SprNaz>("\\SredsRas.Dat", {article(1, "Связь"), article(2, "Аренда")});
  }
  // The script is queued before OpenRasxSr(), because the window is modal and the script runs
  // inside that call. Each script therefore has to end with the window closed, by cmdCancel or by
  // a posting that succeeds. The hub choice lasts just as long as the call.
  void open(std::int16_t oper, bool cash, std::function<void(FrmRasxSr&, User&)> script) {
    core::g().TekOper = oper;
    HubChoice c;
    c.rasxCash = cash;
    ScopedHubChoice hub(c);
    s.onModal<FrmRasxSr>(std::move(script));
    OpenRasxSr();
  }
  // Scripts the answer to the article prompt: a text is typed and confirmed, nullopt presses the
  // cancel button. Call it before the step that brings the prompt up.
  void reply(std::optional<std::string> text) {
    s.onModal<core::FrmWwod1>([text](core::FrmWwod1& w, User& u) {
      if (!text) {
        u.click(w.Command2);
        return;
      }
      u.type(w.Text1, *text);
      u.click(w.Command1);
    });
  }
  // A line through the line panel: its content, its amount and "Записать".
  void line(FrmRasxSr& f, const std::string& text, const std::string& amount) {
    // The panel comes up with the article's name as the content, so the field is cleared before
    // typing. Enter moves on to the amount, and the click on cmdSaveOp takes the focus out of
    // txtSum, which sets off the check against the balance. Use it for amounts that fit.
    u.click(f.cmdAddSod);
    ASSERT_TRUE(f.txtSod.hasFocus());
    f.txtSod.setText("");
    u.type(f.txtSod, text);
    u.key(f.txtSod, 13);
    ASSERT_TRUE(f.txtSum.hasFocus());
    u.type(f.txtSum, amount);
    u.click(f.cmdSaveOp);
  }
  // The same line saved by Enter in the amount field.
  void lineByEnter(FrmRasxSr& f, const std::string& text, const std::string& amount) {
    // Enter saves while the focus is still in the amount field, so the balance check made on
    // leaving the field does not run. Tests use this to get lines into the list that line() could
    // not save.
    u.click(f.cmdAddSod);
    f.txtSod.setText("");
    u.type(f.txtSod, text);
    u.key(f.txtSod, 13);
    u.type(f.txtSum, amount);
    u.key(f.txtSum, 13);
  }
  void postYes(FrmRasxSr& f) {
    s.onMsgBox(textHas("Записать расход?"), MsgResult::Yes);
    u.click(f.cmdEnd);
  }
  std::vector<rec::SprNaz> articles() const { return db.get<rec::SprNaz>("\\SredsRas.Dat"); }
  std::vector<rec::OrdSod> lines() const { return db.get<rec::OrdSod>("\\032024\\Ord.Sod"); }
};

TEST_F(RasxSrTest, AnEmptyDictionaryAsksForAnArticleAndCancelCloses) {
  db.remove(db.path("SredsRas.Dat"));
  reply(std::nullopt);
  core::g().TekOper = 42;
  // No window script is queued here: cancelling the prompt has to end the call by itself. The hub
  // choice is left alone too, as open() is not used.
  OpenRasxSr();
  EXPECT_FALSE(db.exists(db.path("SredsRas.Dat")));

  // Answered: the article is stored and chosen, and the window stays for the lines.
  reply(std::string("Канцтовары"));
  // Two scripts are waiting now. The prompt comes up during opening and takes the reply, then the
  // window script runs with the new article already chosen.
  open(42, true, [&](FrmRasxSr& f, User&) {
    EXPECT_EQ(f.cboRasx.text(), "Канцтовары");
    EXPECT_EQ(f.TekStat, 1);
    u.click(f.cmdCancel);
  });
  const auto a = articles();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].Kod, 1);
  EXPECT_EQ(a[0].Naz, "Канцтовары");
}

TEST_F(RasxSrTest, OtherExpenseFromTheBankIsBookedToTheLastChosenArticle) {
  open(43, false, [&](FrmRasxSr& f, User& u) {
    EXPECT_EQ(f.caption(), "Прочие расходы с р/счета");
    EXPECT_EQ(f.Label5.caption(), "Остаток  на р/счете");
    EXPECT_EQ(f.labOstat.caption(), "5 000.00");
    // Sorted by name: "Аренда" first.
    EXPECT_EQ(f.cboRasx.text(), "Аренда");
    u.select(f.cboRasx, "Связь");
    // From here the name in the box and the chosen article differ. The declined rename leaves
    // "Интернет" as the frame's caption, while the question's title, the order and the dictionary
    // keep "Связь".
    u.type(f.cboRasx, "Интернет");
    s.onMsgBox(textIs("Записать изменения?") && ui::test::titleIs("Внимание!"), MsgResult::No);
    u.click(f.cmdNext);
    EXPECT_EQ(f.fram.caption(), "Интернет");
    line(f, "Телефон за март", "300");
    EXPECT_EQ(f.labSum.caption(), "300.00");
    // The balance shown falls with each line listed, before anything is posted: 5000 - 300 = 4700.
    EXPECT_EQ(f.labOstat.caption(), "4 700.00");
    s.onMsgBox(textIs("Сумма 300.00\rЗаписать расход?") && ui::test::titleIs("Связь"), MsgResult::Yes);
    u.click(f.cmdEnd);
  });
  const auto o = orders();
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].Vid, 2);
  // Operation 43 from the bank books debit 80, credit 51. The renaming test below covers operation
  // 42 from the cash desk, with debit 44 and credit 50.
  EXPECT_EQ(o[0].Dt, 80);
  EXPECT_EQ(o[0].Kt, 51);
  EXPECT_EQ(o[0].KasBank, 2);
  EXPECT_EQ(o[0].Kurs, 0.0f);
  EXPECT_EQ(o[0].Data, today);
  EXPECT_EQ(o[0].Sod, "Связь");
  EXPECT_EQ(vurn().at(0).Oper, 43);
  EXPECT_EQ(dwig()[0].Sch51[2], money(300));
  const auto l = lines();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].Sod, "Телефон за март");
  EXPECT_EQ(articles()[0].Naz, "Связь");  // the rename was declined
}

TEST_F(RasxSrTest, RenamingTheChosenArticleAsksFirst) {
  open(42, true, [&](FrmRasxSr& f, User& u) {
    EXPECT_EQ(f.caption(), "Расходы на издержки обращения из кассы");
    u.select(f.cboRasx, "Аренда");
    u.type(f.cboRasx, "Аренда склада");
    s.onMsgBox(textIs("Записать изменения?"), MsgResult::Yes);
    u.click(f.cmdNext);
    // TekStat is 2, the article's code, though "Аренда" stands first in the sorted list. A list
    // position used as the code would rename "Связь" instead.
    EXPECT_EQ(f.TekStat, 2);
    line(f, "Склад", "100");
    s.onMsgBox(textHas("Записать расход?") && ui::test::titleIs("Аренда склада"), MsgResult::Yes);
    u.click(f.cmdEnd);
  });
  const auto a = articles();
  ASSERT_EQ(a.size(), 2u);
  // The record is rewritten in its place: the file keeps its order and its two records.
  EXPECT_EQ(a[1].Naz, "Аренда склада");
  EXPECT_EQ(a[0].Naz, "Связь");
  EXPECT_EQ(orders().at(0).Dt, 44);
  EXPECT_EQ(orders().at(0).Kt, 50);
}

TEST_F(RasxSrTest, ThreeLinesAreWrittenAfterTheMonthsLinesWithTheOrdersNumber) {
  rec::KasOrder first;
  first.Nom = 1;
  first.Vid = 1;
  first.Data = today;
  first.Dt = 50;
  first.Kt = 62;
  first.Sum = money(10);
  db.put<rec::KasOrder>("\\032024\\Ord.Dat", {first});
  rec::OrdSod old;
  old.Nom = 1;
  old.NomOrder = 1;
  old.Sum = money(1);
  // Two lines are already stored for order 1, so the new ones must be appended as numbers 3, 4 and
  // 5 and carry order number 2.
  db.put<rec::OrdSod>("\\032024\\Ord.Sod", {old, old});
  open(42, true, [&](FrmRasxSr& f, User& u) {
    u.click(f.cmdNext);
    line(f, "Бумага", "100");
    line(f, "Картридж", "200,5");
    line(f, "Доставка", "300");
    EXPECT_EQ(f.labSum.caption(), "600.50");
    // 100 + 200.50 + 300 = 600.50, and 1000 - 600.50 = 399.50. The 10.00 of the stored order is
    // not in the balance, because that comes from the turnover file and not from the orders.
    EXPECT_EQ(f.labOstat.caption(), "399.50");
    EXPECT_TRUE(f.cmdEnd.enabled());
    // A row is the content fitted to 37 characters, then the amount right-aligned in 12.
    EXPECT_EQ(f.lstSod.list(1), base::fitWidth("Картридж", 37) + "      200.50");
    postYes(f);
  });
  const auto o = orders();
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[1].Sum, money(600.5));
  const auto l = lines();
  ASSERT_EQ(l.size(), 5u);
  // The lines of an order must add up to its sum, so the total is taken from the file and not from
  // the window's caption.
  rec::Cy sum;
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(l[i].Nom, i + 1);
    EXPECT_EQ(l[i].NomOrder, 2);
    sum += l[i].Sum;
  }
  EXPECT_EQ(sum, o[1].Sum);
  EXPECT_EQ(l[3].Sod, "Картридж");
}

TEST_F(RasxSrTest, RemovingLinesMovesTheTotalAndTheBalance) {
  open(42, true, [&](FrmRasxSr& f, User& u) {
    u.click(f.cmdNext);
    line(f, "Первая", "100");
    line(f, "Вторая", "200");
    line(f, "Третья", "300");
    // Nothing selected: the question is asked and nothing changes.
    f.lstSod.setListIndex(-1);
    s.onMsgBox(textIs("Удалить строку из списка?") && ui::test::titleIs("Удаление"), MsgResult::Yes);
    u.dblClick(f.lstSod);
    EXPECT_EQ(f.lstSod.listCount(), 3);
    // Index 1 is removed twice. First it is the 200 line, so 600 becomes 400; then the 300 line
    // has moved up into its place and 100 is left. The stored line checked below shows that the
    // lines to be written shift together with the list.
    for (const char* expect : {"400.00", "100.00"}) {
      u.select(f.lstSod, 1);
      s.onMsgBox(textIs("Удалить строку из списка?"), MsgResult::Yes);
      u.dblClick(f.lstSod);
      EXPECT_EQ(f.labSum.caption(), expect);
    }
    EXPECT_EQ(f.labOstat.caption(), "900.00");
    ASSERT_EQ(f.lstSod.listCount(), 1);
    // Declined: the line stays.
    u.select(f.lstSod, 0);
    s.onMsgBox(textIs("Удалить строку из списка?"), MsgResult::No);
    u.dblClick(f.lstSod);
    EXPECT_EQ(f.lstSod.listCount(), 1);
    postYes(f);
  });
  const auto l = lines();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].Sod, "Первая");
  EXPECT_EQ(orders().at(0).Sum, money(100));
}

TEST_F(RasxSrTest, TheLineAmountIsCheckedAgainstTheRemainingBalance) {
  struct Case {
    const char* name;
    std::string amount;
    bool accepted;
  };
  const Case cases[] = {
      {"the whole balance", "1000", true},
      {"a cent more", "1000.01", false},
      {"empty", "", false},
      {"beyond the money range", "99999999999999999", false},
  };
  // Each case opens a fresh window and cancels it, so each starts from the full 1000.00. Even the
  // accepted line is dropped on cancel, hence no order file at the end.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(42, true, [&](FrmRasxSr& f, User& u) {
      u.click(f.cmdNext);
      u.click(f.cmdAddSod);
      u.type(f.txtSod, "x");
      u.key(f.txtSod, 13);
      // An empty amount and one too large for the money type are both refused with the same words
      // as an amount above the balance.
      if (!c.amount.empty()) u.type(f.txtSum, c.amount);
      if (!c.accepted)
        s.onMsgBox(textIs("Сумма превышает остаток!") && ui::test::titleIs("Внимание!") &&
                       ui::test::iconIs(ui::Icon::None),
                   MsgResult::Ok);
      u.click(f.txtSod);  // leaves the amount field
      EXPECT_EQ(f.cmdSaveOp.enabled(), c.accepted);
      u.click(c.accepted ? f.cmdSaveOp : f.cmdCancOp);
      EXPECT_EQ(f.lstSod.listCount(), c.accepted ? 1 : 0);
      EXPECT_EQ(f.labOstat.caption(), c.accepted ? "0.00" : "1 000.00");
      u.click(f.cmdCancel);
    });
  }
  EXPECT_FALSE(db.exists(db.path("032024/Ord.Dat")));
}

TEST_F(RasxSrTest, TheLineButtonFollowsTheAmountsValue) {
  base::setDecimalSeparator(',');
  open(42, true, [&](FrmRasxSr& f, User& u) {
    u.click(f.cmdNext);
    // Saved before anything was typed: listed with 0, adds nothing, never written.
    u.click(f.cmdAddSod);
    // The button is enabled when the panel opens and is first judged by value once an amount is
    // typed or left. That is how a line of zero can get into the list, while cmdEnd stays disabled
    // because the total is still 0.
    EXPECT_TRUE(f.cmdSaveOp.enabled());
    u.click(f.cmdSaveOp);
    ASSERT_EQ(f.lstSod.listCount(), 1);
    EXPECT_EQ(f.lstSod.list(0), base::fitWidth("Аренда", 37) + "        0,00");
    EXPECT_FALSE(f.cmdEnd.enabled());
    // "0,5" while typing on a comma workstation: enabled from the value.
    u.click(f.cmdAddSod);
    f.txtSod.setText("");
    // Forty characters are typed and 37 are kept, both in the list and in the stored line.
    u.type(f.txtSod, std::string(40, 'z'));
    u.key(f.txtSod, 13);
    u.type(f.txtSum, "0,5");
    EXPECT_TRUE(f.cmdSaveOp.enabled());
    EXPECT_EQ(f.Label6.caption(), "0,50");
    u.click(f.cmdSaveOp);
    EXPECT_EQ(f.lstSod.list(1), std::string(37, 'z') + "        0,50");
    EXPECT_EQ(f.labSum.caption(), "0,50");
    postYes(f);
  });
  const auto l = lines();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].Sod, std::string(37, 'z'));
  EXPECT_EQ(l[0].Sum, money(0.5));
  // The zero line listed first takes no number: the written line is 1, not 2.
  EXPECT_EQ(l[0].Nom, 1);
}

TEST_F(RasxSrTest, LinesSavedByEnterBeyondTheBalanceAreRefusedAtPosting) {
  touchLock();
  const auto before = db.snapshot();
  open(43, true, [&](FrmRasxSr& f, User& u) {
    u.click(f.cmdNext);
    lineByEnter(f, "Первая", "800");
    lineByEnter(f, "Вторая", "800");
    EXPECT_EQ(f.lstSod.listCount(), 2);
    // 1000 - 800 - 800 = -600. Each amount alone fits the opening balance, but the second exceeds
    // the 200 left, and Enter let it through.
    EXPECT_EQ(f.labOstat.caption(), "-600.00");
    s.onMsgBox(textHas("Записать расход?"), MsgResult::Yes);
    s.onMsgBox(textIs("Сумма превышает остаток!"), MsgResult::Ok);
    u.click(f.cmdEnd);
    // The refusal comes after the user's Yes, and it must leave the window open with its lines so
    // that they can be corrected.
    EXPECT_TRUE(f.visible());
    EXPECT_EQ(f.lstSod.listCount(), 2);
    u.click(f.cmdCancel);
  });
  EXPECT_EQ(db.snapshot(), before);
}

// A line whose amount takes the total out of the money range is not kept: the list,
// the lines to be written and the total stay as they were, and the order posts the
// lines that are listed.
TEST_F(RasxSrTest, ALineThatOverflowsTheTotalIsNeitherKeptNorListed) {
  touchLock();
  open(42, true, [&](FrmRasxSr& f, User& u) {
    u.click(f.cmdNext);
    lineByEnter(f, "Первая", "500");
    // The total is now 900 000 000 000 500, still below the limit of about 922 337 203 685 477. A
    // third line of the same size would bring it to about 1.8 quadrillion, which does not fit.
    lineByEnter(f, "Вторая", "900000000000000");
    ASSERT_EQ(f.lstSod.listCount(), 2);
    // The error is caught by hand so that its number can be checked: 6 is Visual Basic's
    // "Overflow". It passes out through the key press, so the line panel is still open afterwards.
    try {
      lineByEnter(f, "Третья", "900000000000000");
      ADD_FAILURE() << "the total left the money range without a word";
    } catch (const base::VbError& e) {
      EXPECT_EQ(e.number(), 6);
    }
    EXPECT_EQ(f.lstSod.listCount(), 2);
    // The list and Lines run in parallel, and removal goes by list position. If one had grown
    // without the other, the removal below would take out the wrong line.
    EXPECT_EQ(f.Lines.size(), 2u);
    // Money is held in ten-thousandths: 9'000'000'000'000'000'000 ticks are 900 000 000 000 000.
    EXPECT_EQ(f.Total, money(500) + rec::Cy::fromTicks(9'000'000'000'000'000'000));
    EXPECT_EQ(f.labSum.caption(), "900 000 000 000 500.00");
    // The line panel is left (the amount leaving its field is checked against the
    // balance); the second line is removed: the first alone is written.
    s.onMsgBox(textIs("Сумма превышает остаток!"), MsgResult::Ok);
    u.click(f.cmdCancOp);
    u.select(f.lstSod, 1);
    s.onMsgBox(textIs("Удалить строку из списка?"), MsgResult::Yes);
    u.dblClick(f.lstSod);
    EXPECT_EQ(f.labSum.caption(), "500.00");
    postYes(f);
  });
  const auto l = lines();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].Sod, "Первая");
  EXPECT_EQ(orders().at(0).Sum, money(500));
}

TEST_F(RasxSrTest, AnotherWorkstationsSpendingIsSeenAtPosting) {
  touchLock();
  open(42, true, [&](FrmRasxSr& f, User& u) {
    u.click(f.cmdNext);
    line(f, "Всё", "1000");
    // Meanwhile the cash desk pays out 0.01 elsewhere.
    std::vector<rec::Oborot> rows = dwig();
    // The line was accepted against 1000.00, but the file now leaves 999.99. The posting has to
    // read the balance again, since the window's own figures still say that the line fits.
    rows[0].Sch50[2] = money(0.01);
    db.put<rec::Oborot>("\\032024\\Dwig.dwg", rows);
    s.onMsgBox(textHas("Записать расход?"), MsgResult::Yes);
    s.onMsgBox(textIs("Сумма превышает остаток!"), MsgResult::Ok);
    u.click(f.cmdEnd);
    EXPECT_TRUE(f.visible());
    u.click(f.cmdCancel);
  });
  EXPECT_FALSE(db.exists(db.path("032024/Ord.Dat")));
}

TEST_F(RasxSrTest, ThePaymentOrderProgramMissingIsTold) {
  open(42, true, [&](FrmRasxSr& f, User& u) {
    // Usable while the article panel is on top.
    s.onMsgBox(textIs("Не найден файл Koltrin7.exe !") && ui::test::titleIs("Сообщение"), MsgResult::Ok);
    u.click(f.cmdKoltrin);
    // A payment program that cannot be found is told in a box and does not close the expense
    // window.
    EXPECT_TRUE(f.visible());
    u.click(f.cmdCancel);
  });
}

TEST_F(RasxSrTest, AFailedArticleWriteIsToldAndTheListStays) {
  open(42, true, [&](FrmRasxSr& f, User& u) {
    reply(std::string("Охрана"));
    s.onMsgBox(textHas("Изменения не сохранены"), MsgResult::Ok);
    // The fault is armed after the window has read its dictionary and cleared right after the
    // click, so it falls on the saving of the new article and not on the reads around it.
    fs::fault::failAt(1);
    u.click(f.cmdAddStat);
    fs::fault::reset();
    // The article joins the list only once it is stored. After the failure the old choice stands,
    // in the box and in TekStat alike.
    EXPECT_EQ(f.cboRasx.listCount(), 2);
    EXPECT_EQ(f.cboRasx.text(), "Аренда");
    EXPECT_EQ(f.TekStat, 2);
    u.click(f.cmdCancel);
  });
  EXPECT_EQ(articles().size(), 2u);
}

}  // namespace
}  // namespace money::test

namespace money::test {
namespace {

// An article file that is there and cannot be read (a folder in its place) is told by
// name, never shown as an empty dictionary: no first article is asked for.
TEST_F(RasxSrTest, AnUnreadableArticleFileIsTold) {
  // The set-up has already stored a real file under this name, and it must go before a folder can
  // take its place.
  fixtures::Db::remove(db.path("SredsRas.Dat"));
  fixtures::Db::makeDir(db.path("SredsRas.Dat"));
  s.onMsgBox(textHas("Не удается прочитать файл ") && textHas("SredsRas.Dat") && ui::test::titleIs("Внимание!"),
             MsgResult::Ok);
  open(42, true, [&](FrmRasxSr& f, User& u) {
    EXPECT_EQ(f.cboRasx.listCount(), 0);
    u.click(f.cmdCancel);
  });
  // Exactly one message is expected, the one about the file. No reply to the article prompt is
  // scripted either, as none should come up.
  EXPECT_EQ(s.journal().messages.size(), 1u);
}

}  // namespace
}  // namespace money::test

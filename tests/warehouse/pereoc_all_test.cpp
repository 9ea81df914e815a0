// The revaluation of all listed goods: the lines its panel builds, the reservations of
// the lines it replaces, and the posting of its lines against the stock as it is then.
#include "core/as_read.h"
#include "core/records/dispatch07.h"
#include "tests/warehouse/fixture.h"

namespace warehouse_test {
namespace {

class PereocAllTest : public WarehouseTest {
 protected:
  // Brings the panel forward, sets it and presses "Начать".
  void runPanel(Pereocen& f, bool byRate, const std::string& pct, bool zel) {
    u.menu(f.mnuPereoc);
    u.click(byRate ? f.optCurs : f.optNac);
    if (!byRate) {
      u.type(f.txtProc, "\b");
      u.type(f.txtProc, pct);
    }
    if (zel != f.chkZel.checked()) u.click(f.chkZel);
    if (zel)
      h.onMsgBox(textHas("будут приведены к 1 рублю! Начать операцию?") && ui::test::titleIs("Внимание!"),
                 ui::MsgResult::Ok);
    u.click(f.Command3D1);
  }
};

TEST_F(PereocAllTest, ThePanelBuildsALinePerBatch) {
  const struct {
    const char* what;
    bool byRate;
    const char* pct;
    bool zel;
    double rate, zenOtp;
    float wal;
    bool line;
    double price, priceWal;
  } cases[] = {
      {"+5 %", false, "5", false, 2, 10, 5, true, 10.5, 5.25},
      {"+5 % whole", false, "5", true, 2, 10, 5, true, 11, 5.25},
      {"-5 %", false, "-5", false, 2, 10, 5, true, 9.5, 4.75},
      {"-5 % whole", false, "-5", true, 2, 10, 5, true, 10, 4.75},
      {"0 %", false, "0", false, 2, 10, 5, true, 10, 5},
      {"2.5 % with its decimals", false, "2,5", false, 2, 10, 5, true, 10.25, 5.13},
      {"0.40 +5 % whole: at least 1", false, "5", true, 2, 0.4, 0.2, true, 1, 0.21},
      {"rate 30 on 0.3505", true, "", false, 30, 10, 0.3505f, true, 10.52, 0.3505},
      {"rate: equal price, no line", true, "", false, 2, 10, 5, false, 0, 0},
      {"rate: equal before whole rounding", true, "", true, 30, 10.52, 0.3505f, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    core::g().TekKurs.Kurs = money(c.rate);
    rec::Partija b = batch(1, 1, 10, c.zenOtp);
    b.ZenOtpWal = c.wal;
    putStock({b});
    open(21, [&](Pereocen& f) {
      runPanel(f, c.byRate, c.pct, c.zel);
      if (!c.line) {
        EXPECT_EQ(f.KolStr(), 0);
        EXPECT_FALSE(f.cmdEnd.enabled());
        EXPECT_EQ(f.labSumOper.caption(), "0,00");
        EXPECT_EQ(f.Grid.rows(), 2);
        EXPECT_EQ(f.Grid.cellView(1, 0), "");
      } else {
        ASSERT_EQ(f.KolStr(), 1);
        const rec::AktSod& a = f.Str[0].akt;
        EXPECT_EQ(a.NomAkt, 1);
        EXPECT_EQ(a.VidAkt, 2);
        EXPECT_EQ(a.ZenStar, money(c.zenOtp));
        EXPECT_EQ(a.ZenNow, money(c.price));
        EXPECT_EQ(a.ZenNowWal, Cy::fromDouble(c.priceWal));
        EXPECT_EQ(a.Kol, money(10));
        EXPECT_EQ(a.Skl2, 1);
        EXPECT_EQ(f.Str[0].reserved, Cy{});
        EXPECT_EQ(f.SumOper, rec::OkrugCy(money((c.price - c.zenOtp) * 10), 2));
        EXPECT_TRUE(f.cmdEnd.enabled());
      }
      EXPECT_TRUE(wrem().empty());
      leave(f);
    });
  }
}

TEST_F(PereocAllTest, RefusalsAndSkips) {
  // A percent of -100 or less is refused before anything changes.
  open(21, [&](Pereocen& f) {
    h.onMsgBox(textHas("больше -100"), ui::MsgResult::Ok);
    runPanel(f, false, "-100", false);
    EXPECT_EQ(f.KolStr(), 0);
    EXPECT_FALSE(f.cmdEnd.enabled());
    leave(f);
  });
  // By rate: a batch without a price in conventional units gets no line, and the count
  // is told once.
  auto s = stock();
  for (auto& p : s) p.ZenOtpWal = 0;
  s[0].ZenOtpWal = 6;  // 12.00 at the rate 2: a new price for batch 1
  putStock(s);
  open(21, [&](Pereocen& f) {
    h.onMsgBox(textHas("Партий без цены в у.е. (не переоценены): 6"), ui::MsgResult::Ok);
    runPanel(f, true, "", false);
    ASSERT_EQ(f.KolStr(), 1);
    EXPECT_EQ(f.Str[0].akt.ZenNow, money(12));
    // The warning answered Cancel keeps the lines.
    u.menu(f.mnuPereoc);
    u.click(f.chkZel);
    h.onMsgBox(textHas("Начать операцию?"), ui::MsgResult::Cancel);
    u.click(f.Command3D1);
    EXPECT_EQ(f.KolStr(), 1);
    EXPECT_EQ(f.Str[0].akt.ZenNow, money(12));
    leave(f);
  });
}

TEST_F(PereocAllTest, ReplacedLinesGiveTheirReservationsBack) {
  open(21, [&](Pereocen& f) {
    // Lines of 3 and 2 entered one by one (new price 11.00).
    wwod("11");
    wwod("3");
    enter(f, 1);
    wwod("11");
    wwod("2");
    enter(f, 10);
    EXPECT_EQ(stock(1).Rezerv, money(3));
    EXPECT_EQ(stock(10).Rezerv, money(2));
    runPanel(f, false, "5", false);
    EXPECT_EQ(stock(1).Rezerv, Cy{});
    EXPECT_EQ(stock(10).Rezerv, Cy{});
    // Their releases gave back every reservation the journal held, and the new lines
    // reserve nothing: the journal is settled in the same hold.
    EXPECT_FALSE(wremExists());
    // Another document holds 1 of batch 1 meanwhile: the cancel leaves it.
    auto s = stock();
    s[0].Rezerv = money(1);
    putStock(s);
    leave(f);
  });
  EXPECT_EQ(stock(1).Rezerv, money(1));
  EXPECT_EQ(stock(10).Rezerv, Cy{});
  EXPECT_FALSE(wremExists());
}

TEST_F(PereocAllTest, ThePostingTakesTheRemainderFoundUnderTheLock) {
  putStock({batch(1, 1, 10), batch(2, 2, 5, 12, 2), batch(3, 5, 2)});
  open(21, [&](Pereocen& f) {
    runPanel(f, false, "10", false);
    ASSERT_EQ(f.KolStr(), 3);
    // Since the load: batch 1 sold down to 6, of which another workstation holds 3;
    // batch 3 sold out.
    auto s = stock();
    s[0].Ostatok = money(6);
    s[0].Rezerv = money(3);
    s[2].Ostatok = Cy{};
    putStock(s);
    h.onMsgBox(textHas("Записать результаты ?"), ui::MsgResult::Yes);
    u.click(f.cmdEnd);
    EXPECT_FALSE(f.isShown());
  });
  EXPECT_EQ(stock(1).Ostatok, money(6));
  EXPECT_EQ(stock(1).Rezerv, money(3));
  EXPECT_EQ(stock(1).ZenOtp, money(11));
  EXPECT_EQ(stock(2).ZenOtp, money(13.2));
  EXPECT_EQ(stock(3).ZenOtp, money(10));  // dropped out
  const auto lines = db.get<rec::AktSod>("032024\\Ocen3.Sod");
  ASSERT_EQ(lines.size(), 2u);
  const rec::AktSod& l1 = lines[0].Tow == 1 ? lines[0] : lines[1];
  EXPECT_EQ(l1.Kol, money(6));
  const auto acts = db.get<rec::AktSha>("032024\\Ocen2.Sha");
  ASSERT_EQ(acts.size(), 1u);
  EXPECT_EQ(acts[0].Sum, money(6 * 1 + 5 * 1.2));
}

TEST_F(PereocAllTest, ABatchRefilledWithOtherGoodsRefusesThePosting) {
  putStock({batch(1, 1, 10), batch(2, 2, 5, 12, 2)});
  const std::string towar = fixtures::Db::readBytes(db.path("Towar6.24"));
  open(21, [&](Pereocen& f) {
    runPanel(f, false, "10", false);
    auto s = stock();
    s[1] = batch(2, 3, 5, 12, 2);
    putStock(s);
    const auto before = db.snapshot();
    h.onMsgBox(textHas("Записать результаты ?"), ui::MsgResult::Yes);
    h.onMsgBox(textIs(core::changedMeanwhileText("партия 2")), ui::MsgResult::Ok);
    u.click(f.cmdEnd);
    EXPECT_TRUE(f.isShown());
    EXPECT_EQ(f.KolStr(), 2);
    EXPECT_EQ(db.snapshot(), before);
    leave(f);
  });
  EXPECT_EQ(fixtures::Db::readBytes(db.path("Towar6.24")), towar);
}

// Batches whose new price would leave the money range get no line and are counted in a
// warning; the others are revalued.
TEST_F(PereocAllTest, BatchesWhosePriceWouldLeaveTheRangeAreToldNotRevalued) {
  const auto big = [](std::int16_t kod) {
    rec::Partija p = batch(kod, 2, 1, 10);
    p.ZenPrix = p.ZenOtp = money(500000000000000.0);
    p.ZenOtpWal = 250000000000000.f;
    return p;
  };
  putStock({big(1), batch(2, 1, 10), big(3)});
  open(21, [&](Pereocen& f) {
    EXPECT_EQ(listed(f), (std::set<int>{1, 2, 3}));
    h.onMsgBox(textIs("Партий, у которых цена или сумма после переоценки вышла бы за допустимые пределы (не "
                      "переоценены): 2") &&
                   ui::test::titleIs("Операции на складах"),
               ui::MsgResult::Ok);
    runPanel(f, false, "100", false);
    ASSERT_EQ(f.KolStr(), 1);
    EXPECT_EQ(f.Str[0].batch(), 2);
    EXPECT_EQ(f.SumOper, money(100));
    leave(f);
  });
}

}  // namespace
}  // namespace warehouse_test

// The drill-down against the turnover it explains: a month posted by the money
// postings and an account correction, then for every account of the sheet and each
// side, the entries of its drill-down add up to the month's turnover cell.
#include "core/lock.h"
#include "money/posting.h"
#include "tests/reports/vurn_fixture.h"

namespace reports::test {
namespace {

class VurnCrossTest : public VurnTest {
 protected:
  void SetUp() override {
    VurnTest::SetUp();
    std::vector<rec::Oborot> rows(32);
    rows[0] = oborot({{50, 0, 10000}, {51, 0, 10000}});
    putDwig("032004", rows);
    rec::Kontragent kli, post;
    kli.Kod = post.Kod = 1;
    kli.NazKr = "Гамма";
    post.NazKr = "Альфа";
    db.put<rec::Kontragent>("\\Klient2.04", {kli});
    db.put<rec::Kontragent>("\\Post2.04", {post});
  }
  void post(std::int16_t oper, std::int16_t kasBank, double sum, int day) {
    money::MoneyDoc d;
    d.oper = oper;
    d.sum = money(sum);
    d.kasBank = kasBank;
    d.data = mar(day);
    d.kontr = 1;
    d.nazKr = oper == 30 || oper == 41 ? "Гамма" : "Альфа";
    d.prim = "за март";
    d.statNaz = "Аренда";
    if (oper == 42 || oper == 43) d.lines = {{"Аренда", money(sum)}};
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    ASSERT_EQ(money::MoneyPosting(lock, d).outcome, money::Outcome::Posted) << oper;
  }
};

TEST_F(VurnCrossTest, EveryTurnoverCellIsTheSumOfItsDrillDown) {
  post(30, 1, 500, 3);
  post(30, 2, 300, 4);
  post(31, 1, 60, 5);
  post(33, 1, 25, 5);
  post(40, 1, 200, 6);
  post(41, 2, 50, 7);
  post(42, 1, 70, 8);
  post(43, 2, 30, 8);
  post(50, 1, 100, 9);
  post(51, 1, 40, 9);
  {
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    postCorrection(db.path("\\032004"), dwig(), 60, 2, money(777));
    ASSERT_TRUE(lock.release());
  }
  const rec::Oborot month = dwig()[0];
  const std::string folder = db.path("\\032004");
  // Every account of the sheet but the correction account 00, whose cells open nothing.
  for (int schet : {60, 62, 41, 42, 44, 46, 80, 50, 51, 20}) {
    for (int side : {1, 2}) {
      const int selector = schet == 20 ? (side == 1 ? 520 : 420) : (side == 1 ? 200 : 300) + schet;
      rec::Cy sum;
      for (const VurnEntry& e : loadVurn(folder, [&](const rec::VurnOper& v) { return drillKeeps(selector, v); }))
        sum += e.op.Sum;
      EXPECT_EQ(sum, cell(month, schet, side)) << "selector " << selector;
    }
  }
  // The sheet's double click on the credit of 60 lists the same entries (the one-sided
  // correction leaves the month out of balance, which the sheet tells).
  h.onMsgBox(ui::test::textIs("Не сходится баланс! Скорректируйте необходимые счета."), ui::MsgResult::Ok);
  journal(0, [&](FrmVurn1& j, ui::test::User& ju) {
    EXPECT_EQ(j.SchetOtb, 360);
    EXPECT_EQ(j.Grid1.cell(j.Grid1.rows() - 1, 7), base::format(cell(month, 60, 2).toDouble(), "#,##0.00##"));
    ju.menu(j.mnuEnd);
  }, 1, 4);
}

}  // namespace
}  // namespace reports::test

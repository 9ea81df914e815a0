// Operation 62 started from the operations hub: the chosen client order is dispatched from
// the warehouse the user names, and the hub lists the client orders again.
#include <gtest/gtest.h>

#include "core/forms/wwod.h"
#include "core/oper_windows.h"
#include "operations/xoz_oper.h"
#include "orders/register.h"
#include "tests/orders/dispatch_fixture.h"

namespace orders_test {
namespace {

using operations::XozOper;
using ui::test::User;

TEST_F(DispatchTest, HubStartsTheDispatchOfTheChosenOrder) {
  core::ScopedOperWindows windows;
  EXPECT_FALSE(core::operationAvailable(62));
  orders::registerOperWindows();
  EXPECT_TRUE(core::operationAvailable(62));

  core::Globals& g = core::g();
  g.Sklady.resize(3);
  g.Sklady[1].Naz = "Основной";
  g.Sklady[2].Naz = "Заказы";
  g.KolSklad = 2;
  for (std::size_t k = 0; k < rec::Polzovatel::kPrava; ++k) g.TekUser.prava(k) = true;
  db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 1, 1, 9, 15), batch(2, 2, 1, 9, 15)});
  order(3, {{1, {5, 15}}}, true);

  XozOper& h = ui::form<XozOper>();
  h.show();
  User& u = s.user();
  u.click(h.Label4[1]);
  u.click(h.optVidRasxTow1[1]);
  ASSERT_EQ(g.TekOper, 62);
  // The user picks order 7 in the list of client orders.
  int row = -1;
  for (int i = 0; i < h.cboPost.listCount(); ++i)
    if (h.cboPost.itemData(i) == 7) row = i;
  ASSERT_GE(row, 0);
  u.select(h.cboPost, row);
  s.onModal<core::FrmWwod1>([](core::FrmWwod1& f, User& user) {
    EXPECT_EQ(f.Text1.text(), "2");
    user.click(f.Command1);
  });
  s.onMsgBox(ui::test::textHas("Закончить отпуск товаров по заказу № 7 ?"), ui::MsgResult::Yes);
  u.click(h.cmdOper);

  const auto sha = month<rec::NaklSha>("\\Rasx3.Sha");
  ASSERT_EQ(sha.size(), 1u);
  EXPECT_EQ(sha[0].Skl, 2);
  EXPECT_EQ(db.get<rec::Partija>("\\Sklad4.dat")[0].Ostatok, money(9));
  EXPECT_EQ(db.get<rec::Partija>("\\Sklad4.dat")[1].Ostatok, money(4));
  for (const rec::ZakSha& z : db.get<rec::ZakSha>("\\ZakazKli.Sha")) EXPECT_NE(z.Nom, 7);
  for (int i = 0; i < h.cboPost.listCount(); ++i) EXPECT_NE(h.cboPost.itemData(i), 7);
  h.unload();
}

}  // namespace
}  // namespace orders_test

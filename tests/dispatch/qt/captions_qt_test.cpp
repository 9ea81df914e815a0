// The dispatch parameters dialog, the dispatch window (its batch list, quantity panel,
// typical waybills and print panels) and the client return window drawn by the Qt
// window system: every caption of their tables is there, uncut and uncovered.
#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/lock.h"
#include "core/param_oper.h"
#include "dispatch/nastr_otp.h"
#include "dispatch/otpusk.h"
#include "dispatch/wozw_kli.h"
#include "platform/ui/qt/qt_ui.h"
#include "tests/dispatch/support.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"

namespace {

class DispatchCaptions : public fixtures::qt::CaptionsQt {
 protected:
  void SetUp() override {
    dispatch_test::makeDatabase(db.baza());
    dispatch_test::putBatches(db.baza(), {dispatch_test::batch(1, 1, 1, 5), dispatch_test::batch(2, 1, 2, 3, 1),
                                          dispatch_test::batch(3, 1, 3, 20)});
    dispatch_test::connect(db.baza(), db.app());
    core::setSleepHook([](int) {});
  }
  void TearDown() override {
    fixtures::qt::CaptionsQt::TearDown();
    core::setSleepHook({});
  }
  core::ScopedGlobals globals;
  fixtures::Db db;
};

TEST_F(DispatchCaptions, Parameters) {
  core::ParamOper par;
  check<dispatch::frmNastrOtp>({"Кому:", "Cо склада:", "На реализацию", "За наличный расчет", "Дата к расчету",
                                "Начать", "Отказаться", "?"},
                               [&](dispatch::frmNastrOtp& d) { d.start(par, "Клиент"); });
}

TEST_F(DispatchCaptions, Window) {
  dispatch::otpuskVhod() = {1, false, "", 0};
  check<dispatch::frmOtpuskTow>(
      {"Группа", "Категория", "Отпустить", "Поиск товаров в списке", "По наименованию (F2)",
       "По коду партии     (F3)", "По коду товара     (F4)", "Искать (F5)", "Отбор по цене",
       "Сортировать по наименованиям", "Начать отбор",
       "Для редактирования - двойной щелчок в строке", "Сумма", "Типовые", "Непроводная", "Закончить отпуск",
       "Отказаться", "?", "<>",
       // the batch card
       "Код  товара", "Код  партии", "Отло- жено", "Поставщик", "Отпуск с пересчетом цены из у.е. по курсу",
       "Цена прихода", "В у.е.", "Кол-во", "Дата приема", "Цена отпуска", "Остаток", "Дата отпуска", "% нац.",
       "Цена по курсу", "Стеллаж", "Полка", "Место",
       // the quantity panel
       "Кол-во в упаковке", "Кол-во упаковок", "Можно отпустить", "Кол-во всего", "Цена отпуска на складе",
       "Цена отпуска для клиента", "Cкидка/ накидка (-/+)                %", "Сумма отпуска", "Ok",
       "Удалить из накладной",
       // the typical waybills panel
       "Типовые накладные", "Ввод новой", "Редактировать", "Удалить", "Загрузить", "Сохранить", "Закрыть",
       "Кол-во        Есть",
       // the print panel
       "Печать", "Расходный документ >", "Настройка", "Счет-фактура", "Без НДС", "Внешний редактор (Word)",
       "Приходный ордер", "Начать", "Выход"},
      [](dispatch::frmOtpuskTow& f) { f.Nakl.lines.clear(); });
}

// The captions that change as the window is used: the price filter in force offers
// "Весь список", and the batch card opened wide "><".
TEST_F(DispatchCaptions, WindowFilteredByPriceWithTheCardOpenedWide) {
  fixtures::qt::BoxWatch watch;
  dispatch::otpuskVhod() = {1, false, "", 0};
  auto& f = ui::form<dispatch::frmOtpuskTow>();
  f.Nakl.lines.clear();
  f.show();
  fixtures::qt::userClick(f.txtOtborZen);
  QTest::keyClicks(ui::qt::widgetOf(f.txtOtborZen), "10");
  fixtures::qt::userClick(f.cmdZen);
  ASSERT_EQ(f.cmdZen.caption(), "Весь список");
  if (f.cmdPanTow.caption() == "<>") fixtures::qt::userClick(f.cmdPanTow);
  ASSERT_EQ(f.cmdPanTow.caption(), "><");
  checkShown(f, {"Весь список", "><", "Отбор по цене"});
  EXPECT_TRUE(watch.seen().empty()) << fixtures::qt::joined(watch.seen());
  ui::unload<dispatch::frmOtpuskTow>();
}

// Why "Ok" is greyed for a line the waybill's sums cannot hold is read whole under the
// line's sum.
TEST_F(DispatchCaptions, TheQuantityPanelSaysWhyOkIsGreyed) {
  fixtures::qt::BoxWatch watch;
  dispatch::otpuskVhod() = {1, false, "", 0};
  auto& f = ui::form<dispatch::frmOtpuskTow>();
  f.Nakl.lines.clear();
  f.show();
  const auto line = [&](const char* qty, const char* price) {
    f.List1.setListIndex(0);
    fixtures::qt::userClick(f.cmdWybTow);
    fixtures::qt::userClick(f.txtKol);
    QTest::keyClicks(ui::qt::widgetOf(f.txtKol), qty);
    QTest::keyClick(ui::qt::widgetOf(f.txtKol), Qt::Key_Return);
    if (price) QTest::keyClicks(ui::qt::widgetOf(f.txtZen2), price);
  };
  line("1", nullptr);
  fixtures::qt::userClick(f.cmdSavPrin);
  ASSERT_EQ(f.Nakl.KolStrok(), 1);
  line("1", "922337203685476.97");
  const std::string why = "Сумма накладной с этой строкой выходит за допустимые пределы: строку нельзя сохранить.";
  ASSERT_EQ(f.labNeOk.caption(), why);
  EXPECT_FALSE(f.cmdSavPrin.enabled());
  checkShown(f, {why, "Сумма отпуска", "Ok"});
  EXPECT_TRUE(watch.seen().empty()) << fixtures::qt::joined(watch.seen());
  f.Nakl.lines.clear();
  ui::unload<dispatch::frmOtpuskTow>();
}

// The batch card opened wide shows a batch's prices and quantities whole: a price of
// seven characters and more ("2528.18", "12345.67"), a remainder of nine ("12345.678"),
// and its supplier's name ("ИП Смирнов Б.В.").
TEST_F(DispatchCaptions, TheBatchCardShowsItsFiguresWhole) {
  rec::Partija b = dispatch_test::batch(1, 1, 1, 12345.678, 1000.5, 2528.18, 12345.67);
  b.Post = 1;
  dispatch_test::putBatches(db.baza(), {b});
  rec::Kontragent supplier;
  supplier.Kod = 1;
  supplier.NazKr = "ИП Смирнов Б.В.";
  dispatch_test::put<rec::Kontragent>(dispatch_test::joined(db.baza(), "Post2.24"), {supplier});
  fixtures::qt::BoxWatch watch;
  dispatch::otpuskVhod() = {1, false, "", 0};
  auto& f = ui::form<dispatch::frmOtpuskTow>();
  f.Nakl.lines.clear();
  f.show();
  fixtures::qt::userClick(f.List1, 0);
  if (f.cmdPanTow.caption() == "<>") fixtures::qt::userClick(f.cmdPanTow);
  ASSERT_EQ(f.cmdPanTow.caption(), "><");
  checkShown(f, {"2528.18", "12345.67", "12345.678", "1000.5", "Цена прихода", "Цена отпуска", "Остаток",
                 " ИП Смирнов Б.В."});
  fixtures::qt::shot(f, "otpusk-batch-card");
  EXPECT_TRUE(watch.seen().empty()) << fixtures::qt::joined(watch.seen());
  ui::unload<dispatch::frmOtpuskTow>();
}

TEST_F(DispatchCaptions, ClientReturn) {
  check<dispatch::WozwKli>({"Месяц", "Год", "Загрузить накладные", "Начать", "Отказаться"});
}

}  // namespace

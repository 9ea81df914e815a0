// The receipt parameters dialog and the receipt window drawn by the Qt window system:
// every caption of their tables is there, uncut and uncovered, in every state of their
// panels (the line panel, the country panel, the category panel).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/param_oper.h"
#include "platform/base/date.h"
#include "receipt/nastr_pri.h"
#include "core/records/hub05.h"
#include "receipt/priem_tow.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"

namespace {

class ReceiptCaptions : public fixtures::qt::CaptionsQt {
 protected:
  void SetUp() override { fixtures::qt::smallFirm(db, base::clock().today()); }
  core::ScopedGlobals globals;
  fixtures::Db db;
  core::ParamOper par;
};

TEST_F(ReceiptCaptions, Parameters) {
  check<receipt::NastrPri>({"Поставщик", "На склад", "Без наценки", "?",
                            "Прием готовой продукции от производства", "Приходный документ", "№", "от",
                            "Способ приобретения товара", "Взят на реализацию", "Куплен за налич. расчет",
                            "По б/наличному расчету", "Провести по кассе", "Дата", "Докум", "Дата к расчету",
                            "Транзит клиенту", "Начать", "Отказаться"},
                           [&](receipt::NastrPri& d) { d.start(par, "Поставщик", 1); });
}

// The dialog's captions that change with the user's choices: the bank payment way asks
// "Провести по банку", and a transit client turns "На склад" into "Через склад".
TEST_F(ReceiptCaptions, ParametersByBankInTransit) {
  fixtures::qt::BoxWatch watch;
  core::g().TekOper = rec::KodOper::PriemPost;
  core::g().TekPost = 1;
  auto& d = ui::form<receipt::NastrPri>();
  d.start(par, "Поставщик", 1);
  d.show();
  fixtures::qt::userClick(d.optVidRasc[2]);
  ASSERT_TRUE(d.fram.visible());
  // From a supplier the production heading lies under the document frame, as its table has it.
  const fixtures::qt::NeverShown production = {"NastrPri.Label7"};
  checkShown(d, {"Провести по банку"}, production);
  fixtures::qt::userClick(d.ChecTranz);
  ASSERT_TRUE(d.ChecTranz.checked());
  checkShown(d, {"Через склад", "Провести по банку", "Транзит клиенту"}, production);
  EXPECT_TRUE(watch.seen().empty()) << fixtures::qt::joined(watch.seen());
  ui::unload<receipt::NastrPri>();
}

// How the hub opens the receipt window: from a supplier, as a transit sale to a client,
// or against a supplier's order.
struct Opening {
  const char* name;
  std::int16_t oper;
  std::int16_t transit;
  std::int16_t zakaz;
  const char* title;  // what the window's title then holds
};

class ReceiptWindow : public ReceiptCaptions, public ::testing::WithParamInterface<Opening> {};

const std::vector<std::string> kWindow = {"Справочники групп и категорий товаров", "Ввод новой", "Редактировать", "Справочник наименований товаров",
       "На всех складах", "Ввод нового", "Принять", "Остаток", "Показывать удаленные товары", "Товары только этого поставщика",
       "Поиск в списке", "Поиск", "?", "По наименованию", "По коду товара", "Показать поставщиков",
       "Сумма по цене прихода", "по цене отпуска", "Непроводная", "Закончить прием", "Отказаться",
       // the country panel
       "Страна", "+", "...", "Не закрывать", "Х",
       // the line panel and its extra fields
       "Единица измерения", "Кол-во в упаковке", "Кол-во упаковок", "Кол-во всего", "Цена прихода", "+НДС",
       "Цена с НДС", "Расчет цены", "Нац. %", "Цена отпуска", "Торговая  наценка %", "Сумма по цене отпуска",
       "Записать", "Удалить", "<>", "Место хранения", "Стеллаж", "Полка", "Место",
       "Дата оконч. срока хранения (годности)", "№ груз. тамож. декларации", "<-Страна происхождения",
       // the category panel
       "Редактирование категории", "Товарная группа", "Наименование"};

TEST_P(ReceiptWindow, Window) {
  core::g().TekOper = GetParam().oper;
  core::g().TekPost = 1;
  par.frmDatDok = base::formatDate(base::clock().today(), "dd-mm-yyyy");
  par.lineTransit = GetParam().transit;
  par.lineZakPost = GetParam().zakaz;
  check<receipt::PriemTow>(kWindow, [&](receipt::PriemTow& w) {
    w.start(par, 0);
    EXPECT_NE(w.caption().find(GetParam().title), std::string::npos) << w.caption();
  });
}

// The window's captions that change as it is used: the stock column of the receipt
// warehouse alone ("На складе №1"), and a line opened with its extra fields shown ("><").
TEST_F(ReceiptCaptions, WindowWithOneWarehouseAndTheExtraFields) {
  fixtures::qt::BoxWatch watch;
  core::g().TekOper = rec::KodOper::PriemPost;
  core::g().TekPost = 1;
  par.frmDatDok = base::formatDate(base::clock().today(), "dd-mm-yyyy");
  auto& w = ui::form<receipt::PriemTow>();
  w.start(par, 0);
  w.show();
  fixtures::qt::userClick(w.cmdSkl);
  ASSERT_EQ(w.cmdSkl.caption(), "На складе №1");
  ASSERT_GT(w.lstTow.listCount(), 0);
  fixtures::qt::userClick(w.lstTow, 0);
  // "Принять" lies on no other button: the click opens the line panel.
  fixtures::qt::userClick(w.cmdWyb);
  ASSERT_FALSE(w.panelGrid.enabled());
  ASSERT_EQ(w.Label17_1.caption(), "Белое полусладкое");
  fixtures::qt::userClick(w.cmdVid);
  ASSERT_EQ(w.cmdVid.caption(), "><");
  ASSERT_TRUE(w.SSFrame2.visible());
  checkShown(w, {"На складе №1", "><", "Место хранения", "Стеллаж", "Полка", "Место",
                 "Дата оконч. срока хранения (годности)", "№ груз. тамож. декларации", "<-Страна происхождения",
                 "Записать", "Отказаться", "Удалить"});
  EXPECT_TRUE(watch.seen().empty()) << fixtures::qt::joined(watch.seen());
  ui::unload<receipt::PriemTow>();
}

INSTANTIATE_TEST_SUITE_P(Openings, ReceiptWindow,
                         ::testing::Values(Opening{"Supplier", rec::KodOper::PriemPost, 0, 0, "Прием от поставщика"},
                                           Opening{"Transit", rec::KodOper::PriemPost, 1, 0, "ТРАНЗИТ КЛИЕНТУ"},
                                           Opening{"Order", rec::KodOper::PriemZakaz, 0, 1, "по заказу № 1"}),
                         [](const ::testing::TestParamInfo<Opening>& i) { return std::string(i.param.name); });

}  // namespace

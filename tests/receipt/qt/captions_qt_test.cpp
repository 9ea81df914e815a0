// The receipt parameters dialog and the receipt window drawn by the Qt window system:
// every caption of their tables is there, uncut and uncovered, in every state of their
// panels (the line panel, the country panel, the category panel).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/globals.h"
#include "operations/param_oper.h"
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
  operations::ParamOper par;
};

TEST_F(ReceiptCaptions, Parameters) {
  check<receipt::NastrPri>({"Поставщик", "На склад", "Без наценки", "?",
                            "Прием готовой продукции от производства", "Приходный документ", "№", "от",
                            "Способ приобретения товара", "Взят на реализацию", "Куплен за налич. расчет",
                            "По б/наличному расчету", "Провести по кассе", "Дата", "Докум", "Дата к расчету",
                            "Транзит клиенту", "Начать", "Отказаться"},
                           [&](receipt::NastrPri& d) { d.start(par, "Поставщик", 1); });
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

INSTANTIATE_TEST_SUITE_P(Openings, ReceiptWindow,
                         ::testing::Values(Opening{"Supplier", rec::KodOper::PriemPost, 0, 0, "Прием от поставщика"},
                                           Opening{"Transit", rec::KodOper::PriemPost, 1, 0, "ТРАНЗИТ КЛИЕНТУ"},
                                           Opening{"Order", rec::KodOper::PriemZakaz, 0, 1, "по заказу № 1"}),
                         [](const ::testing::TestParamInfo<Opening>& i) { return std::string(i.param.name); });

}  // namespace

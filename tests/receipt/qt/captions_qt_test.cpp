// The receipt parameters dialog and the receipt window drawn by the Qt window system:
// every caption of their tables is there, uncut and uncovered, in every state of their
// panels (the line panel, the country panel, the category panel).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "operations/param_oper.h"
#include "platform/base/date.h"
#include "receipt/nastr_pri.h"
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
                            "Способ приобретения товара", "Провести по кассе", "Дата", "Докум", "Дата к расчету",
                            "Транзит клиенту", "Начать", "Отказаться"},
                           [&](receipt::NastrPri& d) { d.start(par, "Поставщик", 1); });
}

TEST_F(ReceiptCaptions, Window) {
  par.frmDatDok = base::formatDate(base::clock().today(), "dd-mm-yyyy");
  check<receipt::PriemTow>(
      {"Справочники групп и категорий товаров", "Ввод новой", "Редактировать", "Справочник наименований товаров",
       "На всех складах", "Ввод нового", "Остаток", "Показывать удаленные товары", "Товары только этого поставщика",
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
       "Редактирование категории", "Товарная группа", "Наименование"},
      [&](receipt::PriemTow& w) { w.start(par, 0); });
}

}  // namespace

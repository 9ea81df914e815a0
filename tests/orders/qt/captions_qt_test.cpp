// The orders window drawn by the Qt window system: the order view, the forming screen
// with its line panel and catalogue panel, and the supplier choice of a client order;
// every caption of their tables is there, uncut and uncovered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "orders/frm_zakaz.h"
#include "platform/base/date.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"

namespace {

class OrdersCaptions : public fixtures::qt::CaptionsQt {
 protected:
  void SetUp() override { fixtures::qt::smallFirm(db, base::clock().today()); }
  core::ScopedGlobals globals;
  fixtures::Db db;
};

const std::vector<std::string> kOrderView = {
    "Заказы", "Сумма заказов", "Кол-во", "Удалить заказ", "Отправить заказ", "Сортировка таблицы статистики",
    "Печать статистики", "без сортировки", "По убыванию", "Начать", "Отказаться", "Формирование заказа",
    "Печать заказа", "Выход"};

const std::vector<std::string> kFormingScreen = {
    "Выбрать", "Ввод нового", "Редактировать", "Поиск", "По наименованию", "По коду товара", "Все склады",
    "Подсчет объема в литрах", "Сумма заказа", "Поставщики товара", "Закончить", "Отказаться",
    // the line panel
    "Цена отпуска со склада", "Цена последнего прихода на склад", "Наценка (+) /скидка (-)", "%",
    "Кол-во в упаковке", "Кол-во упаковок", "Кол-во всего", "Цена  заказа", "Округлять до целых", "Сумма",
    "Записать", "Удалить"};

const std::vector<std::string> kSupplierChoice = {
    "Выбор поставщиков товаров", "Поставщики выбранного товара", "Поставщик", "Последняя поставка",
    "Предварительно заказано", "Автопоиск поставщиков", "Поставщики", "Закрыть"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(OrdersCaptions, ClientOrders) {
  core::g().TekOper = 23;
  core::g().TekKli = 1;
  check<orders::FrmZakaz>(kOrderView + kFormingScreen + kSupplierChoice);
}

TEST_F(OrdersCaptions, SupplierOrders) {
  core::g().TekOper = 24;
  core::g().TekPost = 1;
  check<orders::FrmZakaz>(kOrderView + kFormingScreen);
}

}  // namespace

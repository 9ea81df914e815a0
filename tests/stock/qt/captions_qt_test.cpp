// The stock window drawn by the Qt window system: the grid page, the selection and sort
// panels, the batch card, the print options and the price-tag list; every caption of
// their tables is there, uncut and uncovered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "platform/base/date.h"
#include "stock/frm_prais.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"

namespace {

class StockCaptions : public fixtures::qt::CaptionsQt {
 protected:
  void SetUp() override { fixtures::qt::smallFirm(db, base::clock().today()); }
  core::ScopedGlobals globals;
  fixtures::Db db;
};

TEST_F(StockCaptions, StockWindow) {
  check<stock::FrmPrais>(
      {// the grid
       "Наименование товара", "Дата приема", "Поставщик", "№ склада", "№ докум.", "Кол-во прихода", "Цена прихода",
       "Сумма прихода", "Остаток", "Цена продажи", "Сумма остатка",
       // the selection panel
       "Для выбора нескольких пунктов в списке держите нажатой клавишу Ctrl или Shift", "Все склады",
       "Все поставщики", "Все товарные группы", "Все категории товаров", "Показывать записи с нулевыми остатками",
       "Начать отбор", "Отказаться",
       // the sort panel and the print options
       "По убыванию", "Начать", "№ п.п.", "Код товара", "Кол-во остатков", "Дата прихода",
       "Суммировать одинаковый товар", "Внутренний редактор", "Внешний (Excel)", "Печать прайс-листа",
       // the batch card
       "Код партии", "НДС", "Ед. изм.", "Страна происхождения", "№ груз. тамож. декларации", "Количество",
       "Курс валюты", "Сумма наценки", "Цена в у.е.", "Дата отпуска", "Цена отпуска", "В пересчете по тек.курсу",
       "В у.е.", "Сумма продаж", "Получена наценка", "Остаток наценки", "Отложено",
       "Дата окончания срока хранения", "Склад", "Стеллаж", "Полка", "Место", "Сведения о приходе",
       "Сведения о продажах", "Место хранения товара", "Печать ценника", "Записать изменения", "Закрыть",
       // the price-tag list
       "Выбор товаров для печати ценников", "Принтер", "Настройка", "Печать"});
}

}  // namespace

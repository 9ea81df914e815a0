// The stock window drawn by the Qt window system: the grid page, the selection and sort
// panels, the batch card, the print options and the price-tag list; every caption of
// their tables is there, uncut and uncovered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/ui/qt/qt_ui.h"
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

// A busy firm's stock: 400 batches of hundreds of pieces at prices in the thousands, so
// that the totals run to six and eight digits before the decimals. Every total of the
// totals row is seen whole, in each part of the grid the user scrolls to.
TEST_F(StockCaptions, BusyFirmTotals) {
  const double today = base::clock().today();
  std::vector<rec::Partija> batches(400);
  for (std::size_t i = 0; i < batches.size(); ++i) {
    rec::Partija& p = batches[i];
    p.Kod = static_cast<std::int16_t>(i + 1);
    p.Skl = 1;
    p.Tow = static_cast<std::int32_t>(i % 2 + 1);
    p.Post = 1;
    p.DataPrix = today;
    p.DataOtp = today;
    p.KolPrix = fixtures::money(297.8765);
    p.Ostatok = fixtures::money(297.8765);
    p.ZenPrix = fixtures::money(1209.8731);
    p.ZenOtp = fixtures::money(1587.4321);
    p.SumOtp = fixtures::money(98765.4321);
    p.NacenReal = fixtures::money(12345.6789);
    p.KursPrix = 92.5f;
    p.NomDok = static_cast<float>(i + 1);
  }
  db.put<rec::Partija>("\\Sklad4.dat", batches);
  stock::FrmPrais& f = ui::form<stock::FrmPrais>();
  f.show();
  checkShown(f, {"Наименование товара"});
  ASSERT_EQ(f.Grid.cell(f.Grid.rows() - 1, 1), "      ВСЕГО: 400");
  // The user scrolls the grid to the right, a screen at a time.
  auto* view = qobject_cast<QTableView*>(ui::qt::widgetOf(f.Grid));
  ASSERT_NE(view, nullptr);
  QScrollBar* bar = view->horizontalScrollBar();
  for (int x = 0; x < bar->maximum();) {
    x = std::min(bar->maximum(), x + view->viewport()->width() / 2);
    bar->setValue(x);
    QApplication::processEvents();
    checkFilled(f);
  }
  ui::unload<stock::FrmPrais>();
}

}  // namespace

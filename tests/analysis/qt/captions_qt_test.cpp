// The control and analysis hub and the windows it opens, drawn by the Qt window system:
// every caption of their tables is there, uncut and uncovered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/frm_arhiv.h"
#include "analysis/frm_stat.h"
#include "analysis/marketing.h"
#include "analysis/prosm4.h"
#include "core/globals.h"
#include "platform/base/date.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"

namespace {

// The members are built in the order they stand, so the scoped globals exist before the database
// and are still there when it is torn down. SetUp fills that database before a test creates its
// first window.
class AnalysisCaptions : public fixtures::qt::CaptionsQt {
 protected:
  // The firm is dated from the program's own clock and not from a day written here, so its data
  // follows whatever date the clock gives.
  void SetUp() override { fixtures::qt::smallFirm(db, base::clock().today()); }
  core::ScopedGlobals globals;
  fixtures::Db db;
};

TEST_F(AnalysisCaptions, Hub) {
  check<analysis::Prosm4>({"Товары на складах", "Архив продаж партий товаров", "Товарные документы",
                           "Отчеты и результаты", "Выбор периода для просмотра", "Склад (отдел)", "Фильтр отбора",
                           "Месяц", "Год", "День", "по", "Переоценок", "Срок реализации истекает через",
                           "Наценка из-за инфляции ниже", "Список дефицита", "Анализ ассортимента",
                           "Просмотр архива"});
}

TEST_F(AnalysisCaptions, SalesAnalysis) {
  // The hub has to exist before this window is checked, because it is the hub that opens it.
  ui::form<analysis::Prosm4>();
  check<analysis::FrmStat>({"За весь год", "В у.е.", "Выбор периода", "Месяц", "Год",
                            "Реализованная торговая наценка", "Товарные группы", "Категории товаров", "Товары",
                            "Клиенты", "Поставщики"});
}

TEST_F(AnalysisCaptions, Marketing) {
  ui::form<analysis::Prosm4>();
  check<analysis::Marketing>({"Наименование товара"});
}

TEST_F(AnalysisCaptions, SalesArchive) {
  ui::form<analysis::Prosm4>();
  // No caption is listed, so the test asks for no particular text of this window.
  check<analysis::FrmArhiv>({});
}

}  // namespace

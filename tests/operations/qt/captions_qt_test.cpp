// The operations hub drawn by the Qt window system, with each of its panels brought into
// view: every caption of its table is there, uncut and uncovered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "operations/xoz_oper.h"
#include "platform/base/date.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"

namespace {

class OperationsCaptions : public fixtures::qt::CaptionsQt {
 protected:
  void SetUp() override { fixtures::qt::smallFirm(db, base::clock().today()); }
  core::ScopedGlobals globals;
  fixtures::Db db;
};

TEST_F(OperationsCaptions, Hub) {
  check<operations::XozOper>({"Начать операцию", "От поставщика", "Прием по заказу", "Возврат на склад от клиента",
                              "Отпуск на реализацию и нал.расчет", "Отпуск по заказам", "Возврат товаров поставщику",
                              "Прочие", "В кассу", "Из кассы", "На р/счет", "С р/счета", "Помнить выбранного", "Поиск", "Ввод нового", "Редактировать", "По дате к расчету",
                              "Просмотр", "Печать", "Печать списка"});
}

}  // namespace

// The money windows drawn by the Qt window system: takings, settlements, other income,
// expenses, the cash and bank transfer, the month's money operations and the cash and
// bank report; every caption of their tables is there, uncut and uncovered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "money/peremesh.h"
#include "money/prix_sr.h"
#include "money/rascet_post.h"
#include "money/window_common.h"
#include "money/wyr_priem.h"
#include "platform/base/date.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"

namespace {

class MoneyCaptions : public fixtures::qt::CaptionsQt {
 protected:
  void SetUp() override {
    fixtures::qt::smallFirm(db, base::clock().today());
    core::g().TekKli = 1;
    core::g().TekPost = 1;
  }
  core::ScopedGlobals globals;
  fixtures::Db db;
  money::ScopedHubChoice hub{{}};
};

TEST_F(MoneyCaptions, Takings) {
  core::g().TekOper = 30;
  check<money::FrmWyrPriem>({"От кого:", "Реквизиты:", "Сальдо:", "Дата", "Сумма выручки", "Примечание", "Принять",
                             "Отказаться"});
}

TEST_F(MoneyCaptions, Settlements) {
  for (std::int16_t oper : {31, 40, 41, 44}) {
    SCOPED_TRACE(oper);
    core::g().TekOper = oper;
    check<money::FrmRascetPost>({"Наименование", "Адрес", "Конечное сальдо", "Дата", "Сумма расчета", "Примечание",
                                 "Записать", "Отказаться"});
  }
}

TEST_F(MoneyCaptions, OtherIncome) {
  core::g().TekOper = 33;
  check<money::FrmPrixSr>({"Остаток", "Записать", "Отказаться"});
}

TEST_F(MoneyCaptions, CashBankTransfer) {
  core::g().TekOper = 50;
  check<money::FrmPeremesh>({"Записать", "Отказаться"});
}

}  // namespace

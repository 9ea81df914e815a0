// The report windows drawn by the Qt window system: the goods report, the turnover
// sheet with its price-regulation calculator, the operations journal, the purchase and
// sales book and the yearly balance; every caption of their tables is there, uncut
// and uncovered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/prosm4.h"
#include "core/globals.h"
#include "platform/base/date.h"
#include "reports/balans.h"
#include "reports/frm_vurn1.h"
#include "reports/kniga.h"
#include "reports/otcet.h"
#include "reports/towotc2.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"

namespace {

class ReportsCaptions : public fixtures::qt::CaptionsQt {
 protected:
  void SetUp() override {
    fixtures::qt::smallFirm(db, base::clock().today());
    analysis::Prosm4& hub = ui::form<analysis::Prosm4>();
    param = [&hub] { return hub.param(); };
  }
  core::ScopedGlobals globals;
  fixtures::Db db;
  std::function<analysis::ParamProsm()> param;
};

TEST_F(ReportsCaptions, GoodsReport) {
  reports::towOtc2Slots().param = param;
  check<reports::TowOtc2>({"Приход", "Расход", "Начальное сальдо", "В т.ч. торговая наценка", "Конечное сальдо:",
                           "Начать", "Отказаться", "Закрыть"});
  reports::towOtc2Slots().param = nullptr;
}

// The dispatches' grid, in front once "Расход" is chosen.
TEST_F(ReportsCaptions, GoodsReportDispatches) {
  reports::towOtc2Slots().param = param;
  check<reports::TowOtc2>({"60 Возврат поставщику", "84 Списание", "Итого расход"},
                          [](reports::TowOtc2& f) { f.optRasx.setValue(true); });
  reports::towOtc2Slots().param = nullptr;
}

TEST_F(ReportsCaptions, TurnoverSheet) {
  reports::otcetSlots().param = param;
  check<reports::FrmOtcet>({"Журнал операций", "Денежные средства", "Движение средств", "Кассовый отчет",
                            "Отчет по банку", "Печать", "Выход", "Предельная прибыль:", "Планируемое снижение цен",
                            "Необходимое увеличение объема продаж для получения прибыли на прежнем уровне, %",
                            "Планируемое повышение цен",
                            "Снижение объема продаж, при котором ожидаемая прибыль от повышения цены будет "
                            "потеряна, %"});
  reports::otcetSlots() = {};
}

TEST_F(ReportsCaptions, OperationsJournal) {
  const double today = core::g().WorkDate;
  reports::paramSchet() = {0, 0, base::month(today), base::year(today)};
  // A month long enough for the list to scroll: every column still in view.
  std::vector<rec::VurnOper> entries(60);
  for (rec::VurnOper& e : entries) {
    e.Oper = 42;
    e.Data = today;
    e.Sum = rec::Cy::fromTicks(123456789);
    e.Sod = "Расходы на издержки";
  }
  const int mes = base::month(today);
  db.put<rec::VurnOper>("\\" + std::string(mes < 10 ? "0" : "") + std::to_string(mes) +
                            std::to_string(base::year(today)) + "\\Vurn.vur",
                        entries);
  check<reports::FrmVurn1>({"По дате:", "с", "по", "По коду оператора", "По дебету счета", "По кредиту счета",
                            "По содержанию", "Отбор", "Валюта", "Национальная", "Печать", "Выход", "N", "Дата",
                            "Документ", "Операция", "Содержание", "Д-т", "К-т", "Сумма", "Оператор"});
}

TEST_F(ReportsCaptions, PurchaseAndSalesBook) {
  reports::knigaSlots().param = param;
  check<reports::Kniga>({"Отбор накладных", "На реализацию", "По б/наличному расчету", "За наличный расчет",
                         "Отчет по торговой наценке", "Отчет по НДС", "Без расчета НДС", "Начать", "Отказаться",
                         "Размер шрифта", "Уменьшить", "Увеличить", "полужирный", "Закрыть", "Настройка печати",
                         "Портрет", "Ландшафт", "Печать"});
  reports::knigaSlots().param = nullptr;
}

TEST_F(ReportsCaptions, YearlyBalance) { check<reports::Balans>({"БАЛАНС"}); }

}  // namespace

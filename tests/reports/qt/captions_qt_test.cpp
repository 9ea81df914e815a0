// The report windows drawn by the Qt window system: the goods report, the turnover
// sheet with its price-regulation calculator, the operations journal, the purchase and
// sales book and the yearly balance; every caption of their tables is there, uncut
// and uncovered.
#include <gtest/gtest.h>

#include <QTableView>
#include <QTest>
#include <QWindow>

#include <string>
#include <vector>

#include "analysis/prosm4.h"
#include "core/globals.h"
#include "core/period.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/ui/qt/qt_ui.h"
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
  std::function<core::ParamProsm()> param;
};

TEST_F(ReportsCaptions, GoodsReport) {
  reports::towOtc2Slots().param = param;
  check<reports::TowOtc2>({"Приход", "Расход", "Начальное сальдо", "В т.ч. торговая наценка", "Конечное сальдо:",
                           "Начать", "Отказаться", "Закрыть"});
  reports::towOtc2Slots().param = nullptr;
}

// A receipt of a busy firm (thousands of pieces, prices in the thousands, sums in the
// millions) opened by a double click on its row: each line and the
// totals of the contents grid are seen whole, the quantity under "Кол-во" included.
TEST_F(ReportsCaptions, GoodsReportDocumentContents) {
  const double today = base::clock().today();
  const std::string month = core::monthFolderName(today);
  rec::NaklSha n;
  n.Nom = 1;
  n.Data = today;
  n.NomDokTxt = "12345";
  n.SumSeb = fixtures::money(6096484.70);
  n.SumDok = fixtures::money(11583414.43);
  n.Skl = 1;
  db.put<rec::NaklSha>(month + "\\Prix3.Sha", {n});
  std::vector<rec::NaklSod> lines;
  for (int i = 0; i < 4; ++i) {
    rec::NaklSod l;
    l.NomDok = 1;
    l.Tow = i % 2 + 1;
    l.ZenPrix = fixtures::money(1234.56);
    l.ZenOtp = fixtures::money(2345.67);
    l.Kol = fixtures::money(1234.567);
    lines.push_back(l);
  }
  db.put<rec::NaklSod>(month + "\\Prix5.Sod", lines);
  reports::towOtc2Slots().param = param;
  check<reports::TowOtc2>({"Закрыть"}, {}, {}, [](reports::TowOtc2& f) {
    ASSERT_GE(f.Grid1.rows(), 3);
    ui::qt::flush();
    auto* view = qobject_cast<QTableView*>(ui::qt::widgetOf(f.Grid1));
    ASSERT_NE(view, nullptr);
    const QModelIndex receipt = view->model()->index(2 - f.Grid1.fixedRows(), 3);
    view->scrollTo(receipt);
    const QPoint at = view->viewport()->mapTo(view->window(), view->visualRect(receipt).center());
    QTest::mouseDClick(view->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(f.Panel3D2.visible());
    ASSERT_EQ(f.Grid3.rows(), 6) << "the header, four lines and the totals";
  });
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

// The warehouse operations window (transfer, revaluation, write-off) and the supplier
// return window drawn by the Qt window system: every caption of their tables is there,
// uncut and uncovered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "platform/base/date.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"
#include "warehouse/pereocen.h"
#include "warehouse/wozw_post_window.h"

namespace {

// Runs the caption check on two windows over the same small firm, set up afresh for each test.
// Each test first fills the window's parameter slots, then passes the expected captions to check
// with the window type as template argument. The transfer, revaluation and write-off share one
// parameterized body; the supplier return has a test of its own.
class WarehouseCaptions : public fixtures::qt::CaptionsQt {
 protected:
  void SetUp() override { fixtures::qt::smallFirm(db, base::clock().today()); }
  // Declared before db, so it is constructed first and destroyed last, spanning the database's
  // whole life.
  core::ScopedGlobals globals;
  fixtures::Db db;
};

// Expected for all three operations, so a caption that only one of them shows belongs in
// Case::more.
const std::vector<std::string> kOperation = {
    "Сумма операции", "Закончить", "Отказаться", "Поиск товаров в списке", "по наименованию", "по коду партии",
    "по коду товара", "Искать", "Список одинаковых товаров с разной ценой", "Поставщик", "Дата прихода",
    "Дата отпуска", "Кол-во", "Остаток", "Резерв", "Цена прихода", "Цена отпуска", "Курс покупки", "Курс текущий"};

struct Case {
  std::int16_t oper;
  // Added to kOperation, not a replacement: revaluation expects 19 + 6 = 25 captions, the other
  // two 19.
  std::vector<std::string> more;
};

class WarehouseOperations : public WarehouseCaptions, public ::testing::WithParamInterface<Case> {};

TEST_P(WarehouseOperations, Window) {
  // Operation code, source warehouse 1, target warehouse 2; set before check.
  warehouse::pereocenSlots() = {GetParam().oper, 1, 2, 0};
  std::vector<std::string> captions = kOperation;
  captions.insert(captions.end(), GetParam().more.begin(), GetParam().more.end());
  check<warehouse::Pereocen>(captions);
}

// The operation codes: transfer, revaluation, write-off.
INSTANTIATE_TEST_SUITE_P(Operations, WarehouseOperations,
                         ::testing::Values(Case{20, {}},
                                           Case{21, {"Переоценка всех товаров в списке", "Округлять до целых",
                                                     "Цена прих. в у.е.", "Цена в у.е.",
                                                     "Рекомендуемая цена отпуска", "Начать"}},
                                           Case{22, {}}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           // GoogleTest needs unique suffixes of letters, digits or underscores.
                           // Every code but 20 and 21 yields WriteOff, so a fourth operation needs
                           // its own branch.
                           return std::string(i.param.oper == 20   ? "Transfer"
                                              : i.param.oper == 21 ? "Revaluation"
                                                                   : "WriteOff");
                         });

TEST_F(WarehouseCaptions, SupplierReturn) {
  warehouse::wozwSlots() = {1, 1};
  check<warehouse::WozwPost>({"Закончить", "Отказаться", "Искать", "по наименованию", "по коду партии",
                              "по коду товара"});
}

}  // namespace

// The operations hub drawn by the Qt window system, with each of its panels brought into
// view: every caption of its table is there, uncut and uncovered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/globals.h"
#include "core/records/parties04.h"
#include "parties/kontr.h"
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

// Under a total of the clients' saldos beyond the money range the list shows the total
// words whole, beside the list's count.
TEST_F(OperationsCaptions, HubUnderATotalBeyondTheRange) {
  const std::string path = parties::kontrFile(parties::Party::Client).path();
  const std::string file = "\\" + path.substr(path.find_last_of("/\\") + 1);
  std::vector<rec::Kontragent> cards = db.get<rec::Kontragent>(file);
  ASSERT_GE(cards.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) cards[i].Saldo = rec::Cy::fromTicks(6'000'000'000'000'000'000);
  db.put<rec::Kontragent>(file, cards);
  check<operations::XozOper>({"Начать операцию", "Помнить выбранного"}, {}, {}, [](operations::XozOper& f) {
    fixtures::qt::userClick(f.Label4[1]);  // the dispatch: the clients' list
    ASSERT_EQ(f.panPost.caption(), "Клиенты");
    EXPECT_EQ(f.labSum.caption(), core::kTotalBeyondRange);
    fixtures::qt::shot(f, "hub-clients-beyond");
  });
}

}  // namespace

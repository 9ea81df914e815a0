// Order storing in processes of their own: a workstation ended or failed at every write
// of a prepaid order with two suppliers, and two workstations storing on one supplier or
// one order at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/orders/store_fixture.h"
#include "tests/orders/worker_fixture.h"

namespace orders_test {
namespace {

namespace stdfs = std::filesystem;

using fixtures::readText;

std::string outcome(orders::StoreOutcome o) { return std::to_string(static_cast<int>(o)) + "\n"; }

class StoreWorkerTest : public WorkerFixture<StoreTest> {
 public:
  // Supplier 2's preliminary order 21 holds goods 2; client 3's cash order 7, 10 of goods 1.
  void prepare() {
    SetUp();
    supplierOrders({header(21, 2, 8, 0, 0)}, {line(21, 2, 2, 2, 4, 0)});
    clientOrders({header(7, 3, 150, 0, 1)}, {line(7, 3, 1, 10, 15, 1)}, 7);
  }
};

TEST_F(StoreWorkerTest, EndedOrFailedAtEveryWriteOfAPrepaidOrderLeavesAllOrNothing) {
  prepare();
  const auto before = baza();
  const std::string w = prog("w");
  ASSERT_EQ(fixtures::waitWorker(startWorker({db.baza(), w, "store:none", "0"})).exitCode, 0);
  ASSERT_EQ(readText(w + "/result.txt"), outcome(orders::StoreOutcome::Stored));
  const auto after = baza();
  ASSERT_EQ(month<rec::KasOrder>("\\Ord.Dat").size(), 1u);  // the prepayment is among the writes

  for (const char* mode : {"store:kill", "store:fail"}) {
    bool reachedEnd = false;
    for (long k = 1; k < 200 && !reachedEnd; ++k) {
      SCOPED_TRACE(std::string(mode) + " at write " + std::to_string(k));
      prepare();
      const std::string p = prog("w");
      const int code = fixtures::waitWorker(startWorker({db.baza(), p, mode, std::to_string(k)})).exitCode;
      const bool finished = code == 0 && readText(p + "/result.txt") == outcome(orders::StoreOutcome::Stored);
      recover();
      const auto now = baza();
      if (finished) {
        EXPECT_EQ(now, after);
        reachedEnd = true;
      } else {
        EXPECT_TRUE(now == before || now == after);
        if (std::string(mode) == "store:fail") {
          EXPECT_EQ(now, before);
        }
      }
    }
    EXPECT_TRUE(reachedEnd) << mode;
  }
}

TEST_F(StoreWorkerTest, TwoWorkstationsAtOnce) {
  // A supplier save and a client order routed to the same supplier: both quantities kept.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    SetUp();
    supplierOrders({header(21, 1, 20, 0, 0)}, {line(21, 1, 2, 2, 10, 0)});
    clientOrders({}, {});
    const std::string go = db.app() + "/go" + std::to_string(round);
    const std::string w1 = prog("w1"), w2 = prog("w2");
    const pid_t a = startWorker({db.baza(), w1, "supsave:none", "0", go});
    const pid_t b = startWorker({db.baza(), w2, "clientorder:none", "0", go});
    std::ofstream(go) << "1";
    ASSERT_EQ(fixtures::waitWorker(a).exitCode, 0);
    ASSERT_EQ(fixtures::waitWorker(b).exitCode, 0);
    EXPECT_EQ(readText(w1 + "/result.txt"), outcome(orders::StoreOutcome::Stored));
    EXPECT_EQ(readText(w2 + "/result.txt"), outcome(orders::StoreOutcome::Stored));
    EXPECT_EQ(goods(supLines()), (std::vector<std::pair<std::int32_t, rec::Cy>>{{2, money(7)}, {1, money(4)}}));
    ASSERT_EQ(supHeads().size(), 2u);
    EXPECT_EQ(supHeads()[1].Sum, money(7 * 10 + 4 * 10));
  }

  // An edit while another workstation deletes the order: the edit is refused when the
  // deletion came first; either way the order ends deleted once.
  prepare();
  const std::string go = db.app() + "/go-edit";
  const std::string w1 = prog("w1"), w2 = prog("w2");
  const pid_t a = startWorker({db.baza(), w1, "edit:none", "0", go});
  const pid_t b = startWorker({db.baza(), w2, "delete:none", "0", go});
  std::ofstream(go) << "1";
  ASSERT_EQ(fixtures::waitWorker(a).exitCode, 0);
  ASSERT_EQ(fixtures::waitWorker(b).exitCode, 0);
  const std::string edit = readText(w1 + "/result.txt");
  EXPECT_EQ(readText(w2 + "/result.txt"), std::to_string(static_cast<int>(orders::ChangeOutcome::Done)) + "\n");
  if (edit != outcome(orders::StoreOutcome::Stored)) {
    EXPECT_EQ(edit, outcome(orders::StoreOutcome::Refused));
    EXPECT_NE(readText(w1 + "/messages.txt").find("Тем временем на другом рабочем месте изменено или удалено: заказ № 7."), std::string::npos);
  }
  EXPECT_EQ(cliHeads().size(), 1u);
  EXPECT_TRUE(cliLines().empty());
}

}  // namespace
}  // namespace orders_test

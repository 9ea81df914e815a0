// The dispatch of a client order in processes of their own: two workstations racing for
// one order, and one ended or failed at every write of its dispatch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/orders/dispatch_fixture.h"
#include "tests/orders/worker_fixture.h"

namespace orders_test {
namespace {

namespace stdfs = std::filesystem;

using fixtures::readText;

class WorkerTest : public WorkerFixture<DispatchTest> {
 public:
  // Order 7 of client 3, 10 of A ordered, paid in full; 6 of A at another price in
  // warehouse 2: a dispatch with a revaluation act and a remainder.
  void prepare(double stock = 6) {
    SetUp();
    db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, stock, 18)});
    order(3, {{1, {10, 15}}}, true);
  }
};

TEST_F(WorkerTest, TwoWorkstationsDispatchOneOrderOnce) {
  prepare(12);  // the whole order can go
  const std::string go = db.app() + "/go";
  const std::string w1 = prog("w1"), w2 = prog("w2");
  const pid_t a = startWorker({db.baza(), w1, "none", "0", go});
  const pid_t b = startWorker({db.baza(), w2, "none", "0", go});
  std::ofstream(go) << "1";
  ASSERT_EQ(fixtures::waitWorker(a).exitCode, 0);
  ASSERT_EQ(fixtures::waitWorker(b).exitCode, 0);
  const std::string posted = std::to_string(static_cast<int>(orders::DispatchOutcome::Posted)) + "\n";
  const std::string gone = std::to_string(static_cast<int>(orders::DispatchOutcome::NotFound)) + "\n";
  const std::string r1 = readText(w1 + "/result.txt"), r2 = readText(w2 + "/result.txt");
  EXPECT_TRUE((r1 == posted && r2 == gone) || (r1 == gone && r2 == posted)) << r1 << r2;
  const std::string second = r1 == gone ? w1 : w2;
  EXPECT_NE(readText(second + "/messages.txt").find("Тем временем на другом рабочем месте изменено или удалено: заказ № 7."), std::string::npos);
  EXPECT_EQ(month<rec::NaklSha>("\\Rasx3.Sha").size(), 1u);
  EXPECT_EQ(db.get<rec::Partija>("\\Sklad4.dat")[0].Ostatok, money(2));
  for (const rec::ZakSha& h : db.get<rec::ZakSha>("\\ZakazKli.Sha")) EXPECT_NE(h.Nom, 7);
}

// Killed, or failing a write: a case each, each ended at every write in turn.
class EndedOrFailedAtEveryWrite : public WorkerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EndedOrFailedAtEveryWrite, LeavesTheFolderAsBeforeOrTheWholeDispatch) {
  prepare();
  const std::string w = prog("w");
  const auto before = baza();
  ASSERT_EQ(fixtures::waitWorker(startWorker({db.baza(), w, "none", "0"})).exitCode, 0);
  const auto after = baza();
  ASSERT_NE(after, before);
  ASSERT_EQ(month<rec::AktSha>("\\Ocen2.Sha").size(), 1u);  // the act is among the writes

  const char* mode = GetParam();
  bool reachedEnd = false;
  for (long k = 1; k < 400 && !reachedEnd; ++k) {
    SCOPED_TRACE(std::string(mode) + " at write " + std::to_string(k));
    prepare();
    const std::string p = prog("w");
    const int code = fixtures::waitWorker(startWorker({db.baza(), p, mode, std::to_string(k)})).exitCode;
    const bool finished = code == 0 && readText(p + "/result.txt") ==
                                           std::to_string(static_cast<int>(orders::DispatchOutcome::Posted)) + "\n";
    recover();
    const auto now = baza();
    if (finished) {
      EXPECT_EQ(now, after);
      reachedEnd = true;
    } else {
      EXPECT_TRUE(now == before || now == after);
      if (std::string(mode) == "fail") {
        EXPECT_EQ(now, before);
      }
    }
  }
  EXPECT_TRUE(reachedEnd) << mode;
}
INSTANTIATE_TEST_SUITE_P(WorkerTest, EndedOrFailedAtEveryWrite, ::testing::Values("kill", "fail"));

}  // namespace
}  // namespace orders_test

// The dispatch of a client order in processes of their own: two workstations racing for
// one order, and one ended or failed at every write of its dispatch.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fixtures/paths.h"
#include "tests/orders/dispatch_fixture.h"
#include "tests/fixtures/worker.h"

namespace orders_test {
namespace {

namespace stdfs = std::filesystem;

pid_t startWorker(const std::vector<std::string>& args) { return fixtures::spawnWorker(ORDERS_WORKER_PATH, args); }

// The exit code, or -signal when the worker was killed.
int waitWorker(pid_t pid) {
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1000;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

using fixtures::readText;

class WorkerTest : public DispatchTest {
 public:
  // Order 7 of client 3, 10 of A ordered, paid in full; 6 of A at another price in
  // warehouse 2: a dispatch with a revaluation act and a remainder.
  void prepare(double stock = 6) {
    SetUp();
    db.put<rec::Partija>("\\Sklad4.dat", {batch(1, 2, 1, stock, 18)});
    order(3, {{1, {10, 15}}}, true);
  }
  std::string prog(const char* name) const {
    const std::string p = db.app() + "/" + name;
    stdfs::create_directories(p);
    stdfs::remove(p + "/messages.txt");
    stdfs::remove(p + "/result.txt");
    return p;
  }
  // What the next taker of the lock finds: a dead writer's posting undone.
  void recover() {
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    ASSERT_TRUE(lock.finish());
  }
  // The database folder without the lock's own files.
  std::map<std::string, std::string> baza() const {
    std::map<std::string, std::string> out;
    for (const auto& [name, bytes] : files())
      if (name.rfind("baza/", 0) == 0) out[name] = bytes;
    return out;
  }
};

TEST_F(WorkerTest, TwoWorkstationsDispatchOneOrderOnce) {
  prepare(12);  // the whole order can go
  const std::string go = db.app() + "/go";
  const std::string w1 = prog("w1"), w2 = prog("w2");
  const pid_t a = startWorker({db.baza(), w1, "none", "0", go});
  const pid_t b = startWorker({db.baza(), w2, "none", "0", go});
  std::ofstream(go) << "1";
  ASSERT_EQ(waitWorker(a), 0);
  ASSERT_EQ(waitWorker(b), 0);
  const std::string posted = std::to_string(static_cast<int>(orders::DispatchOutcome::Posted)) + "\n";
  const std::string gone = std::to_string(static_cast<int>(orders::DispatchOutcome::NotFound)) + "\n";
  const std::string r1 = readText(w1 + "/result.txt"), r2 = readText(w2 + "/result.txt");
  EXPECT_TRUE((r1 == posted && r2 == gone) || (r1 == gone && r2 == posted)) << r1 << r2;
  const std::string second = r1 == gone ? w1 : w2;
  EXPECT_NE(readText(second + "/messages.txt").find("Заказ № 7 не найден (уже отпущен или удален)."), std::string::npos);
  EXPECT_EQ(month<rec::NaklSha>("\\Rasx3.Sha").size(), 1u);
  EXPECT_EQ(db.get<rec::Partija>("\\Sklad4.dat")[0].Ostatok, money(2));
  for (const rec::ZakSha& h : db.get<rec::ZakSha>("\\ZakazKli.Sha")) EXPECT_NE(h.Nom, 7);
}

TEST_F(WorkerTest, EndedOrFailedAtEveryWriteLeavesTheFolderAsBeforeOrTheWholeDispatch) {
  prepare();
  const std::string w = prog("w");
  const auto before = baza();
  ASSERT_EQ(waitWorker(startWorker({db.baza(), w, "none", "0"})), 0);
  const auto after = baza();
  ASSERT_NE(after, before);
  ASSERT_EQ(month<rec::AktSha>("\\Ocen2.Sha").size(), 1u);  // the act is among the writes

  for (const char* mode : {"kill", "fail"}) {
    bool reachedEnd = false;
    for (long k = 1; k < 400 && !reachedEnd; ++k) {
      SCOPED_TRACE(std::string(mode) + " at write " + std::to_string(k));
      prepare();
      const std::string p = prog("w");
      const int code = waitWorker(startWorker({db.baza(), p, mode, std::to_string(k)}));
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
}

}  // namespace
}  // namespace orders_test

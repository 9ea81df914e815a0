// Invoice numbers given by other workstations (worker processes) at the same time, and
// a workstation that dies half-way through a numbering.
#include <signal.h>

#include <fstream>
#include <set>

#include "core/lock.h"
#include "documents/numbering.h"
#include "platform/base/date.h"
#include "tests/documents/doc_fixture.h"
#include "tests/fixtures/paths.h"
#include "tests/fixtures/worker_wait.h"

namespace documents::test {
namespace {

double d(int m, int day) { return base::dateSerial(2005, m, day); }

pid_t startWorker(const std::vector<std::string>& args) { return fixtures::spawnWorker(NUMBERING_WORKER_PATH, args); }

// Numbers come back in the order the file holds them, and reading stops at the first thing that is
// not a number. A missing file gives an empty list, so a caller's at() throws instead of passing
// quietly.
std::vector<long> results(const std::string& folder) {
  std::vector<long> out;
  std::ifstream in(folder + "/result.txt");
  for (long v; in >> v;) out.push_back(v);
  return out;
}

class WorkersTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    base::setDecimalSeparator('.');
    reset();
  }
  // Puts both files back to the same start: two notes and a counter at 41, so the next number
  // offered is 42. The kill test calls it again before each run.
  void reset() {
    db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", {head(1, 1, d(1, 3), 1, "A1", 2, 3), head(2, 1, d(1, 4), 2, "B2", 4, 5)});
    rec::FakturNom c;
    c.Nom = 41;
    db.put<rec::FakturNom>("\\FakturR.05", {c});
  }
  std::string bytes(const std::string& name) { return fixtures::Db::readBytes(db.path(name)); }
  std::string folder(const std::string& name) {
    const std::string f = db.root() + "/" + name;
    fixtures::Db::makeDir(f);
    return f;
  }
};

TEST_F(WorkersTest, NumberGivenElsewhereMeanwhileIsNotGivenTwice) {
  const std::string w = folder("w1");
  openJournal(1, [&](FrmDoc5& f, User& uu) {
    uu.select(f.Combo1, 1);
    s.onModal<core::FrmWwod1>([&](core::FrmWwod1& q, User& u2) {
      // The wait keeps this question open until the worker has exited, so 42 is already taken when
      // the click below accepts it. That click therefore brings a second question, which offers
      // 43.
      EXPECT_EQ(q.Text1.text(), "42");
      // Another workstation numbers note 1 while the question is open.
      ASSERT_EQ(fixtures::waitWorker(startWorker({"one", db.baza(), w, "100001", "none"})).exitCode, 0);
      u2.click(q.Command1);
    });
    s.onModal<core::FrmWwod1>([&](core::FrmWwod1& q, User& u2) {
      EXPECT_EQ(q.Text1.text(), "43");
      u2.click(q.Command1);
    });
    uu.click(f.cmdNomF);
    EXPECT_EQ(f.labNomF.caption(), "43");
  });
  EXPECT_EQ(results(w).at(0), 42);
  const auto heads = db.get<rec::NaklSha>("\\012005\\Rasx3.Sha");
  EXPECT_EQ(heads[0].NomFaktur, 42);
  EXPECT_EQ(heads[1].NomFaktur, 43);
  EXPECT_EQ(db.get<rec::FakturNom>("\\FakturR.05")[0].Nom, 43);
}

TEST_F(WorkersTest, TwoWorkstationsAtOnceGiveDistinctNumbers) {
  const std::string a = folder("a"), b = folder("b"), go = db.root() + "/go";
  const pid_t pa = startWorker({"many", db.baza(), a, "100001", "15", go});
  const pid_t pb = startWorker({"many", db.baza(), b, "100002", "15", go});
  // Written only after both workers are started, though each was given its path beforehand.
  fixtures::Db::writeBytes(go, "1");
  ASSERT_EQ(fixtures::waitWorker(pa).exitCode, 0);
  ASSERT_EQ(fixtures::waitWorker(pb).exitCode, 0);
  std::set<long> given;
  for (const auto& f : {a, b})
    for (long v : results(f)) {
      EXPECT_GE(v, 42);
      // insert() reports false in second for a number already in the set, from either worker or
      // the same one twice.
      EXPECT_TRUE(given.insert(v).second) << v << " given twice";
    }
  EXPECT_EQ(given.size(), 30u);
  // 41 plus 2 times 15 numbers is 71: with 30 distinct numbers from 42 up, none was skipped.
  EXPECT_EQ(db.get<rec::FakturNom>("\\FakturR.05")[0].Nom, 71);
}

TEST_F(WorkersTest, KilledNumberingIsUndoneByTheNextLockHolder) {
  const std::string w = folder("k");
  // An uninterrupted run first: it gives the count of kill points and the finished bytes to
  // compare with. Both must be read before reset() overwrites the files.
  ASSERT_EQ(fixtures::waitWorker(startWorker({"one", db.baza(), w, "100002", "none"})).exitCode, 0);
  const long total = results(w).at(1);
  ASSERT_GT(total, 1);
  const std::string doneSha = bytes("012005/Rasx3.Sha"), doneCnt = bytes("FakturR.05");
  int undone = 0;
  for (long k = 1; k <= total; ++k) {
    SCOPED_TRACE(k);
    reset();
    const std::string sha = bytes("012005/Rasx3.Sha"), cnt = bytes("FakturR.05");
    const pid_t pid = startWorker({"one", db.baza(), w, "100002", "kill", std::to_string(k)});
    // Ending by the signal shows the worker really died at point k and did not finish first.
    ASSERT_EQ(fixtures::waitWorker(pid).signal, SIGKILL);
    {
      // The test itself is the next holder here. The files are compared only after take() and
      // release(), since the dead worker may have left them half-written.
      core::PostingLock lock;
      ASSERT_TRUE(lock.take());
      ASSERT_TRUE(lock.release());
    }
    // All or nothing: both files as before, or both as a finished numbering leaves them.
    const bool before = bytes("012005/Rasx3.Sha") == sha && bytes("FakturR.05") == cnt;
    const bool after = bytes("012005/Rasx3.Sha") == doneSha && bytes("FakturR.05") == doneCnt;
    EXPECT_TRUE(before || after);
    // Adds one for each run that ended in the starting state.
    undone += before;
  }
  EXPECT_GT(undone, 1);  // killed after the header write too
}

}  // namespace
}  // namespace documents::test

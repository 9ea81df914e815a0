// The full posting in a process of its own, failed or killed at every one of its
// writes, and two workstations posting into one month at once.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/journal.h"
#include "platform/fs/fault.h"
#include "tests/fixtures/paths.h"
#include "tests/receipt/support.h"
#include "tests/fixtures/worker_wait.h"

namespace receipt_test {
namespace {

namespace stdfs = std::filesystem;

using fixtures::Outcome;
using fixtures::waitWorker;

// Returns while the worker is still running, so two can run side by side. The pid must go to
// waitWorker, whose Outcome gives the exit code or the signal that ended the process.
pid_t startWorker(const std::vector<std::string>& args) { return fixtures::spawnWorker(RECEIPT_WORKER_PATH, args); }

// The -1 marks a run that left no result.txt: reading from a stream that failed to open leaves its
// targets untouched, so posted and kept match neither 0 nor 1 and the checks on them fail.
struct Result {
  int posted = -1;
  long writes = 0;
  int kept = -1;
};

class WorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique suffix over the six X in place, so it needs a writable buffer, and
    // tmpl holds the real path only after the call.
    std::string tmpl = (stdfs::temp_directory_path() / "vantorel-priem-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    top = tmpl;
    baza = top + "/baza";
    // This process writes to the database too, in makeFullDatabase and nextTaker, so a fault armed
    // earlier must not reach it.
    fs::fault::reset();
  }
  void TearDown() override {
    // The error_code overload reports a failed removal without throwing, so cleanup cannot end the
    // test with an exception.
    std::error_code ec;
    stdfs::remove_all(top, ec);
  }
  // A fresh program folder for the next run.
  std::string program(const std::string& name = "prog") const {
    // The loops reuse the name "prog". Without the wipe, a worker that wrote nothing in round 2
    // would be judged by the result.txt of round 1.
    const std::string p = top + "/" + name;
    stdfs::remove_all(p);
    stdfs::create_directories(p);
    return p;
  }
  // The whole folder goes first, so that a journal or stored receipt left by the previous round
  // cannot pass for the outcome of this one.
  void resetFull() const {
    stdfs::remove_all(baza);
    makeFullDatabase(baza);
  }
  // The three numbers are read by position, so their order here must match the order in which the
  // worker writes them.
  static Result result(const std::string& prog) {
    Result r;
    std::ifstream(prog + "/result.txt") >> r.posted >> r.writes >> r.kept;
    return r;
  }
  // A missing file gives an empty list, the same as a run that showed no message.
  static std::vector<std::string> messages(const std::string& prog) {
    std::vector<std::string> out;
    std::ifstream in(prog + "/messages.txt");
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // The next workstation that takes the lock: it rolls back what a dead writer left.
  void nextTaker() const {
    // Nothing is posted between begin and commit, so what changes in the database comes from
    // taking and closing the frame.
    core::PostingFrame frame;
    frame.begin(baza);
    frame.commit();
  }
  // Either file counts, so false means that both the header and the lines of stored receipt 5 are
  // gone.
  bool hasWrem5() const { return stdfs::exists(baza + "/PrixTemp.h5") || stdfs::exists(baza + "/PrixTmp2.S5"); }

  std::string top, baza;
};

// Continued receipt 5 with a third line, paid at once in cash, with a settlement date,
// into a reused batch slot.
class FullPosting : public WorkerTest {
 protected:
  // One undisturbed run sets the measure for the tests below: the pictures before and after it are
  // the two permitted end states, and its number of writes is the range of their loops.
  void SetUp() override {
    WorkerTest::SetUp();
    resetFull();
    before = picture(baza);
    const std::string prog = program();
    ASSERT_EQ(waitWorker(startWorker({"full", baza, prog, "none", "0"})).exitCode, 0);
    const Result r = result(prog);
    ASSERT_EQ(r.posted, 1);
    ASSERT_EQ(r.kept, 1);
    writes = r.writes;
    EXPECT_EQ(messages(prog), std::vector<std::string>{});
    after = picture(baza);
    // Guards the loops: with only a few writes they would pass while trying almost nothing.
    ASSERT_GT(writes, 20);
    // The journal must be gone before the after picture serves as a reference, or the comparisons
    // would expect one to be left over.
    ASSERT_EQ(after.count("basa.jrn"), 0u);
    ASSERT_FALSE(hasWrem5());
    // The posting did what it is for: the reused slot, the order, the settlement row.
    const auto sklad = get<rec::Partija>(baza, "Sklad4.dat");
    ASSERT_EQ(sklad.size(), 8u);
    EXPECT_EQ(sklad[1].Tow, 1);
    EXPECT_EQ(get<rec::KasOrder>(baza, "032024/Ord.Dat").size(), 2u);
    EXPECT_EQ(get<rec::RascSrok>(baza, "RascPost.dat").at(1).Nom, 2);
  }

  Picture before, after;
  long writes = 0;
};

// The worker survives a refused write and exits with 0, so the outcome is read from posted. With 0
// the database must equal the before picture; with 1 the failure came past the commit point and
// the after picture applies.
TEST_F(FullPosting, AFailedWriteLeavesTheDatabaseAsItWasAndKeepsTheNote) {
  long refused = 0;
  for (long k = 1; k <= writes; ++k) {
    SCOPED_TRACE("failing write " + std::to_string(k));
    resetFull();
    const std::string prog = program();
    ASSERT_EQ(waitWorker(startWorker({"full", baza, prog, "fail", std::to_string(k)})).exitCode, 0);
    const Result r = result(prog);
    if (r.posted == 0) {
      ++refused;
      EXPECT_EQ(r.kept, 1);
      const auto m = messages(prog);
      ASSERT_EQ(m.size(), 1u);
      // rfind with position 0 tests the beginning of the text only, since what follows "Err="
      // depends on the error.
      EXPECT_EQ(m[0].rfind("Возникает ошибка в модуле EndPriem. Err=", 0), 0u) << m[0];
      EXPECT_EQ(differences(before, picture(baza)), std::vector<std::string>{});
    } else {
      // Only the removal of the files the posting replaced or removed comes after its
      // commit point.
      ASSERT_EQ(r.posted, 1);
      EXPECT_EQ(messages(prog), std::vector<std::string>{});
      // Files whose removal failed may still lie there. Taking the lock once more clears them, and
      // only then must the picture equal a complete posting.
      nextTaker();
      EXPECT_EQ(differences(after, picture(baza)), std::vector<std::string>{});
    }
  }
  // Shows that the refusing branch really ran: with the smallest permitted count, 21 writes, 21 /
  // 2 is 10, so at least 11 must have been refused.
  EXPECT_GT(refused, writes / 2);
}

// SIGKILL gives the worker no chance to clean up or report, so the outcome is judged from the
// database alone, after the next taker has recovered it.
TEST_F(FullPosting, AKilledPostingIsWholeOrNotAtAllForTheNextTaker) {
  // Turns true at the first kill that leaves a complete posting. From then on a rollback is an
  // error, because a later write cannot lie before the commit point again.
  bool completed = false;
  for (long k = 1; k <= writes; ++k) {
    SCOPED_TRACE("killed at write " + std::to_string(k));
    resetFull();
    const std::string prog = program();
    ASSERT_EQ(waitWorker(startWorker({"full", baza, prog, "kill", std::to_string(k)})).signal, SIGKILL);
    nextTaker();
    const Picture now = picture(baza);
    if (differences(after, now).empty()) {
      completed = true;
      EXPECT_FALSE(hasWrem5());
    } else {
      EXPECT_FALSE(completed) << "a posting that reached its commit point came undone";
      EXPECT_EQ(differences(before, now), std::vector<std::string>{});
      EXPECT_TRUE(stdfs::exists(baza + "/PrixTemp.h5"));
      EXPECT_TRUE(stdfs::exists(baza + "/PrixTmp2.S5"));
    }
  }
  // Without this check, a run in which each kill was rolled back would pass as well.
  EXPECT_TRUE(completed);
}

// A receipt against a supplier order killed at every write: the order files are always
// there, with the old orders or the complete close-out.
TEST_F(WorkerTest, AKilledReceiptByOrderKeepsTheOrderFiles) {
  const auto reset = [&] {
    stdfs::remove_all(baza);
    makeZakazDatabase(baza);
  };
  reset();
  const Picture before = picture(baza);
  std::string prog = program();
  ASSERT_EQ(waitWorker(startWorker({"zakaz", baza, prog, "none", "0"})).exitCode, 0);
  const Result r = result(prog);
  ASSERT_EQ(r.posted, 1);
  EXPECT_EQ(messages(prog), std::vector<std::string>{});
  const Picture after = picture(baza);
  // Both order files must differ between the two pictures, otherwise the loop could not tell old
  // orders from a complete close-out. The at call throws if a file is missing.
  ASSERT_NE(after.at("ZakazPos.Sha"), before.at("ZakazPos.Sha"));
  ASSERT_NE(after.at("ZakPos3.Sod"), before.at("ZakPos3.Sod"));
  bool completed = false;
  for (long k = 1; k <= r.writes; ++k) {
    SCOPED_TRACE("killed at write " + std::to_string(k));
    reset();
    prog = program();
    ASSERT_EQ(waitWorker(startWorker({"zakaz", baza, prog, "kill", std::to_string(k)})).signal, SIGKILL);
    nextTaker();
    const Picture now = picture(baza);
    // Checked before the comparison, so a vanished order file stops the test under its own name
    // instead of showing up as one difference among others.
    ASSERT_TRUE(now.count("ZakazPos.Sha") && now.count("ZakPos3.Sod"));
    if (differences(after, now).empty()) {
      completed = true;
    } else {
      EXPECT_FALSE(completed) << "a posting that reached its commit point came undone";
      EXPECT_EQ(differences(before, now), std::vector<std::string>{});
    }
  }
  EXPECT_TRUE(completed);
}

TEST_F(WorkerTest, TwoWorkstationsPostIntoOneMonthAtOnce) {
  makeEmptyDatabase(baza);
  put(baza, "Post2.24", suppliers());
  const std::string go = top + "/go";
  const std::string one = program("one"), two = program("two");
  const pid_t a = startWorker({"two", baza, one, "1", go});
  const pid_t b = startWorker({"two", baza, two, "2", go});
  // Waits until both workers have written their ready file, for at most 20000 sleeps of 1 ms, some
  // 20 seconds. After a timeout the go file is still created, so a worker waiting for it is
  // released.
  for (int i = 0; i < 20000 && !(stdfs::exists(one + "/ready") && stdfs::exists(two + "/ready")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::ofstream(go) << "go";
  EXPECT_EQ(waitWorker(a).exitCode, 0);
  EXPECT_EQ(waitWorker(b).exitCode, 0);
  EXPECT_EQ(result(one).posted, 1);
  EXPECT_EQ(result(two).posted, 1);

  const auto headers = get<rec::NaklSha>(baza, "032024/Prix3.Sha");
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[0].Nom, 1);
  EXPECT_EQ(headers[1].Nom, 2);
  // Which worker gets the lock first is open, so invoice numbers and suppliers are compared as
  // sets, while the document numbers must follow the order of the records.
  EXPECT_EQ(std::set<std::int16_t>({headers[0].NomFaktur, headers[1].NomFaktur}), (std::set<std::int16_t>{1, 2}));
  EXPECT_EQ(get<rec::FakturNom>(baza, "FakturP.24").at(0).Nom, 2);
  EXPECT_EQ(std::set<std::int16_t>({headers[0].Kontr, headers[1].Kontr}), (std::set<std::int16_t>{1, 2}));

  const auto lines = get<rec::NaklSod>(baza, "032024/Prix5.Sod");
  ASSERT_EQ(lines.size(), 4u);
  const auto sklad = get<rec::Partija>(baza, "Sklad4.dat");
  ASSERT_EQ(sklad.size(), 4u);
  std::set<std::int16_t> codes;
  for (const rec::NaklSod& l : lines) {
    codes.insert(l.Part);
    // Document and batch numbers count from 1 and the vectors from 0, hence the - 1. A number of 0
    // or one past the end makes at throw.
    const rec::NaklSha& h = headers.at(static_cast<std::size_t>(l.NomDok - 1));
    EXPECT_EQ(l.Post, h.Kontr);
    const rec::Partija& p = sklad.at(static_cast<std::size_t>(l.Part - 1));
    EXPECT_EQ(p.Tow, l.Tow);
    EXPECT_EQ(p.NomDok, static_cast<float>(l.NomDok));
  }
  // Four lines giving four different codes prove that no two lines, not even from different
  // workstations, share a batch.
  EXPECT_EQ(codes, (std::set<std::int16_t>{1, 2, 3, 4}));

  // Supplier p posted 23 p at purchase prices and 36 p at sale prices.
  const auto dwig = get<rec::Oborot>(baza, "032024/Dwig.dwg");
  ASSERT_GE(dwig.size(), 6u);
  for (const std::size_t r : {std::size_t{0}, std::size_t{5}}) {
    // Suppliers 1 and 2 together: 23 + 46 = 69 at purchase prices, 36 + 72 = 108 at sale prices,
    // and the difference of 39 is the markup. A lost update would leave one supplier's share only.
    EXPECT_EQ(dwig[r].Sch60[2], money(69));
    EXPECT_EQ(dwig[r].Sch41[1], money(108));
    EXPECT_EQ(dwig[r].Sch42[2], money(39));
  }
  EXPECT_EQ(headers[0].SumSeb + headers[1].SumSeb, money(69));
  EXPECT_EQ(get<rec::VurnOper>(baza, "032024/Vurn.vur").size(), 4u);
  EXPECT_FALSE(stdfs::exists(baza + "/basa.jrn"));
}

}  // namespace
}  // namespace receipt_test

// The reservation journal against crashes: a workstation killed at every write of its
// reservations, releases, settlements and of the recovery itself, and eight
// workstations reserving on the same batches killed at random. After the next start
// every batch's Rezerv equals what the committed documents hold: never released twice,
// never left reserved by a window that died.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/journal.h"
#include "core/records/core01.h"
#include "core/records/receipt06.h"
#include "platform/fs/lock.h"
#include "support.h"
#include "wrem_ops.h"

namespace journal_test {
namespace {

namespace stdfs = std::filesystem;

constexpr std::int64_t kTick = 10000;  // one unit in money ticks
constexpr std::int64_t kStock = 100000;

template <class T>
std::vector<T> records(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<T> out;
  for (std::size_t off = 0; off + T::kSize <= bytes.size(); off += T::kSize)
    out.push_back(T::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + off));
  return out;
}

class ReservationCrash : public Folders {
 protected:
  void SetUp() override {
    memoryBacked = true;
    Folders::SetUp();
  }
  // Sklad4.dat with a batch per entry of `baseline`: that much reserved by documents of
  // other workstations, which nothing here may take.
  void makeStock(const std::vector<std::int64_t>& baseline) {
    base = baseline;
    std::string bytes;
    for (std::size_t i = 0; i < baseline.size(); ++i) {
      rec::Partija p;
      p.Kod = static_cast<std::int16_t>(i + 1);
      p.Tow = static_cast<std::int32_t>(100 + i);
      p.Ostatok = rec::Cy::fromTicks(kStock * kTick);
      p.Rezerv = rec::Cy::fromTicks(baseline[i] * kTick);
      std::string rec(rec::Partija::kSize, '\0');
      p.encode(reinterpret_cast<std::uint8_t*>(rec.data()));
      bytes += rec;
    }
    put("Sklad4.dat", bytes);
    put("basa.out", "");
  }
  std::string programFolder(int n) const { return top + "/ws" + std::to_string(n); }

  Outcome worker(const std::string& prog, long killAt, const std::vector<std::string>& ops) {
    return waitWorker(startWorkstation(db, prog, killAt, ops));
  }

  // As the next taker of the lock sees the database: a dead writer's hold undone. Then
  // every batch holds its baseline plus what the stored note holds of it, and has lost
  // from its stock what the postings took.
  void expectConsistent(const std::string& when) {
    {
      fs::ExclusiveLock lock;
      ASSERT_EQ(lock.tryLock(at("basa.out")), 0) << when;
      core::recoverHotJournal(db);
    }
    std::map<std::int32_t, std::int64_t> noted, posted;
    for (const rec::WremRezerv& l : records<rec::WremRezerv>(at("Note.dat"))) noted[l.Part] += l.Kol.ticks;
    for (const rec::WremRezerv& l : records<rec::WremRezerv>(at("Doc.dat"))) posted[l.Part] += l.Kol.ticks;
    const auto stock = records<rec::Partija>(at("Sklad4.dat"));
    ASSERT_EQ(stock.size(), base.size()) << when;
    for (std::size_t i = 0; i < stock.size(); ++i) {
      const auto b = static_cast<std::int32_t>(i + 1);
      EXPECT_EQ(stock[i].Rezerv.ticks, base[i] * kTick + noted[b]) << when << ", batch " << b;
      EXPECT_EQ(stock[i].Ostatok.ticks, kStock * kTick - posted[b]) << when << ", batch " << b;
      EXPECT_GE(stock[i].Rezerv.ticks, 0) << when << ", batch " << b;
    }
  }

  std::vector<std::int64_t> base;
};

struct Scenario {
  const char* name;
  std::vector<std::string> before;  // done first, by a workstation that then stops
  std::vector<std::string> ops;     // killed at each of its writes in turn
};

const std::vector<Scenario>& scenarios() {
  static const std::vector<Scenario> all = {
      {"one reservation", {}, {"reserve:1=5"}},
      {"a release", {"reserve:1=5", "reserve:2=3"}, {"release:1=2"}},
      {"three reservations in one hold", {"reserve:1=1"}, {"reserve:1=2,2=3,3=4"}},
      {"leaving without saving", {"reserve:1=5", "reserve:2=3", "release:1=1"}, {"leave:1=4,2=3"}},
      {"a posting", {"reserve:1=5", "reserve:2=3"}, {"post:1=5,2=3"}},
      {"storing for later", {"reserve:1=5", "reserve:2=3"}, {"store:1=5,2=3"}},
      {"resuming a stored note", {"reserve:1=4,3=2", "store:1=4,3=2"}, {"resume", "reserve:2=1"}},
      {"a reservation after a settled journal", {"reserve:1=4", "leave:1=4"}, {"reserve:2=2"}},
      {"the release of the last reservation", {"reserve:1=5", "reserve:2=3", "release:2=3"}, {"release:1=5"}},
      {"the program's end", {"reserve:1=5", "reserve:2=3", "release:2=1"}, {"end"}},
      {"the reservation service: a reservation", {}, {"take:1=5"}},
      {"the reservation service: a change", {"take:1=5"}, {"alter:1=5>2"}},
      {"the reservation service: a release", {"take:2=3,3=1"}, {"give:2=3"}},
      {"the recovery itself", {"reserve:1=5", "reserve:2=3,3=1", "release:2=1"}, {"recover"}},
      {"the recovery of a journal without identity", {"legacy:1=5,2=3", "legacy:1=2"}, {"recover"}},
  };
  return all;
}

// A workstation killed at every write of one scenario in turn, a case of its own each:
// replaying every scenario at every write is too long for one case on a busy machine.
class KilledAtEveryWrite : public ReservationCrash, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(KilledAtEveryWrite, TheNextStartRestoresWhatDocumentsHold) {
  const std::string savedDb = top + "/db.before", savedProg = top + "/prog.before";
  const Scenario& s = scenarios()[GetParam()];
  // The state before the ops, made once and put back before each run.
  clearDb();
  stdfs::remove_all(prog);
  stdfs::create_directory(prog);
  makeStock({10, 0, 7});
  if (!s.before.empty()) {
    ASSERT_EQ(worker(prog, 0, s.before).exitCode, 0) << s.name;
  }
  stdfs::remove_all(savedDb);
  stdfs::remove_all(savedProg);
  stdfs::copy(db, savedDb, stdfs::copy_options::recursive);
  stdfs::copy(prog, savedProg, stdfs::copy_options::recursive);
  long k = 1;
  for (;; ++k) {
    const std::string when = std::string(s.name) + ", killed at write " + std::to_string(k);
    ASSERT_LE(k, 200) << s.name << ": never got through";
    stdfs::remove_all(db);
    stdfs::remove_all(prog);
    stdfs::copy(savedDb, db, stdfs::copy_options::recursive);
    stdfs::copy(savedProg, prog, stdfs::copy_options::recursive);
    const Outcome o = worker(prog, k, s.ops);
    const bool killed = o.signal == SIGKILL;
    ASSERT_TRUE(killed || o.exitCode == 0) << when << ": exit " << o.exitCode << " signal " << o.signal;
    // The next start of the workstation.
    ASSERT_EQ(worker(prog, 0, {"recover"}).exitCode, 0) << when;
    expectConsistent(when);
    if (HasFailure()) return;
    if (!killed) break;
  }
  EXPECT_GT(k, 2) << s.name << ": the kills reached no write";
}
INSTANTIATE_TEST_SUITE_P(ReservationCrash, KilledAtEveryWrite, ::testing::Range<std::size_t>(0, scenarios().size()));

TEST_F(ReservationCrash, EightWorkstationsKilledAtRandomGiveEverythingBack) {
  std::mt19937 rng(20240315);
  for (int round = 0; round < 3; ++round) {
    const std::string when = "round " + std::to_string(round);
    clearDb();
    makeStock({0, 0, 0, 25, 0, 40});
    std::vector<pid_t> pids;
    for (int w = 0; w < 8; ++w) {
      stdfs::remove_all(programFolder(w));
      stdfs::create_directory(programFolder(w));
      pids.push_back(startWorkstation(db, programFolder(w), 0, {"random:0:" + std::to_string(round * 8 + w + 1)}));
      ASSERT_GT(pids.back(), 0);
    }
    // Each one killed at a moment of its own.
    std::vector<int> after(8);
    for (int& ms : after) ms = 100 + static_cast<int>(rng() % 1400);
    const auto began = std::chrono::steady_clock::now();
    for (int left = 8; left > 0;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const auto elapsed =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
      for (int w = 0; w < 8; ++w)
        if (pids[static_cast<std::size_t>(w)] > 0 && elapsed >= after[static_cast<std::size_t>(w)]) {
          ::kill(pids[static_cast<std::size_t>(w)], SIGKILL);
          const Outcome o = waitWorker(pids[static_cast<std::size_t>(w)]);
          EXPECT_EQ(o.signal, SIGKILL) << when << ", workstation " << w << " exit " << o.exitCode;
          pids[static_cast<std::size_t>(w)] = -1;
          --left;
        }
    }
    // Some of them died holding reservations: there is something to give back.
    EXPECT_TRUE(stdfs::is_directory(at("Rezerv")) && !stdfs::is_empty(at("Rezerv"))) << when;
    // Each started again once, all at the same time.
    for (int w = 0; w < 8; ++w) pids[static_cast<std::size_t>(w)] = startWorkstation(db, programFolder(w), 0, {"recover"});
    for (int w = 0; w < 8; ++w)
      EXPECT_EQ(waitWorker(pids[static_cast<std::size_t>(w)]).exitCode, 0) << when << ", workstation " << w;
    expectConsistent(when);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace journal_test

// The cancel and the postings in a process of their own, killed at every one of their
// writes, and two workstations splitting one batch at once.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/records/dispatch07.h"
#include "core/forms/wwod.h"
#include "core/records/parties04.h"
#include "tests/fixtures/paths.h"
#include "tests/warehouse/fixture.h"
#include "tests/fixtures/worker_wait.h"
#include "warehouse/wozw_post_window.h"

namespace warehouse_test {
namespace {

namespace stdfs = std::filesystem;

pid_t startWorker(const std::vector<std::string>& args) { return fixtures::spawnWorker(WAREHOUSE_WORKER_PATH, args); }

// True when the worker was killed, false when it ran to its end.
bool killed(pid_t pid) {
  const fixtures::Outcome o = fixtures::waitWorker(pid);
  if (o.signal == 0 && o.exitCode < 0) {
    ADD_FAILURE() << "worker lost";
    return false;
  }
  if (o.signal == 0) {
    EXPECT_EQ(o.exitCode, 0);
  }
  return o.signal != 0;
}

class WarehouseWorkerTest : public WarehouseTest {
 protected:
  // Batch 1 holds 1 reserved by another document; the worker reserves 4 of batch 1 and
  // 2 of batch 2.
  void prepare() {
    fresh();
    auto b = stock();
    b[0].Rezerv = money(1);
    putStock(b);
  }
  // The workstation started again: its crash journal is given back.
  // The start tells of the crash when there was one.
  void restart() {
    h.onMsgBox(textHas("завершен аварийно"), ui::MsgResult::Ok);
    ASSERT_TRUE(core::RecoverReservations());
    h.forgetScripts();
  }
};

TEST_F(WarehouseWorkerTest, KilledInsideTheCancelGivesEveryReservationBackOnce) {
  bool ended = false;
  for (long k = 1; !ended && k < 100; ++k) {
    SCOPED_TRACE("killed at write " + std::to_string(k));
    prepare();
    ended = !killed(startWorker({db.baza(), db.app(), "cancel", std::to_string(k)}));
    restart();
    EXPECT_EQ(stock(1).Rezerv, money(1));
    EXPECT_EQ(stock(2).Rezerv, Cy{});
    EXPECT_FALSE(wremExists());
  }
  EXPECT_TRUE(ended);
}

TEST_F(WarehouseWorkerTest, KilledInsideAPostingLeavesAllOrNothingAndNoReservationTwice) {
  for (const char* scenario : {"post20", "post22"}) {
    bool ended = false;
    int posted = 0;
    for (long k = 1; !ended && k < 200; ++k) {
      SCOPED_TRACE(std::string(scenario) + " killed at write " + std::to_string(k));
      prepare();
      ended = !killed(startWorker({db.baza(), db.app(), scenario, std::to_string(k)}));
      restart();
      EXPECT_EQ(stock(1).Rezerv, money(1));  // the other document's reservation, never released
      EXPECT_EQ(stock(2).Rezerv, Cy{});
      EXPECT_FALSE(wremExists());
      const bool transfer = std::string(scenario) == "post20";
      const std::size_t docs = transfer ? db.get<rec::AktSha>("032024\\Akt2.Sha").size()
                                        : db.get<rec::NaklSha>("032024\\Rasx3.Sha").size();
      if (docs == 1) {
        ++posted;
        EXPECT_EQ(stock(1).Ostatok, transfer ? money(6) : money(6));
        EXPECT_EQ(stock(2).Ostatok, money(3));
        EXPECT_EQ(db.get<rec::VurnOper>("032024\\Vurn.vur").size(), transfer ? 1u : 2u);
      } else {
        EXPECT_EQ(docs, 0u);
        EXPECT_EQ(stock(1).Ostatok, money(10));
        EXPECT_EQ(stock(2).Ostatok, money(5));
        EXPECT_EQ(stock().size(), 10u);
        EXPECT_FALSE(fixtures::Db::exists(db.path("032024\\Vurn.vur")));
      }
    }
    EXPECT_TRUE(ended);
    EXPECT_GE(posted, 1);
  }
}

TEST_F(WarehouseWorkerTest, TwoWorkstationsSplittingAtOnceTakeDistinctSlotsAndNumbers) {
  const std::string appA = db.root() + "/appA", appB = db.root() + "/appB", go = db.root() + "/go";
  fixtures::Db::makeDir(appA);
  fixtures::Db::makeDir(appB);
  const pid_t a = startWorker({db.baza(), appA, "split", go});
  const pid_t b = startWorker({db.baza(), appB, "split", go});
  for (int i = 0; i < 20000 && !(fixtures::Db::exists(appA + "/ready") && fixtures::Db::exists(appB + "/ready")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(stock(1).Rezerv, money(2));
  // Each workstation's journal holds its own reservation only.
  for (const std::string& app : {appA, appB}) {
    const std::string rows = fixtures::Db::readBytes(app + "/Wrem.dat");
    ASSERT_EQ(rows.size(), 12u);
    const auto r = rec::WremRezerv::decode(reinterpret_cast<const std::uint8_t*>(rows.data()));
    EXPECT_EQ(r.Part, 1);
    EXPECT_EQ(r.Kol, money(1));
  }
  std::ofstream(go) << "1";
  EXPECT_FALSE(killed(a));
  EXPECT_FALSE(killed(b));
  const auto sha = db.get<rec::AktSha>("032024\\Akt2.Sha");
  ASSERT_EQ(sha.size(), 2u);
  EXPECT_EQ(sha[0].Nom, 1);
  EXPECT_EQ(sha[1].Nom, 2);
  const auto sk = stock();
  // The free records reused: 4 and 5 (both exactly empty).
  ASSERT_EQ(sk.size(), 10u);
  EXPECT_EQ(sk[3].Skl, 2);
  EXPECT_EQ(sk[3].Ostatok, money(1));
  EXPECT_EQ(sk[4].Kod, 5);
  EXPECT_EQ(sk[4].Skl, 2);
  EXPECT_EQ(sk[4].Ostatok, money(1));
  EXPECT_EQ(sk[0].Ostatok, money(8));
  EXPECT_EQ(sk[0].Rezerv, Cy{});
  const auto lines = db.get<rec::AktSod>("032024\\Akt3.Sod");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].NomAkt, lines[1].NomAkt);
  EXPECT_FALSE(fixtures::Db::exists(appA + "/Wrem.dat"));
  EXPECT_FALSE(fixtures::Db::exists(appB + "/Wrem.dat"));
}

// A return killed at every write of its posting, the receipt lines of February included:
// all of it or nothing, and after the restart every reservation given back once.
TEST_F(WarehouseWorkerTest, AReturnKilledAtAnyWriteIsAllOrNothing) {
  bool ended = false;
  int posted = 0;
  for (long k = 1; !ended && k < 200; ++k) {
    SCOPED_TRACE("killed at write " + std::to_string(k));
    prepare();
    fixtures::Db::makeDir(db.path("022024"));
    rec::NaklSod l;
    l.NomDok = 3;
    l.Tow = 1;
    l.Post = 1;
    l.ZenPrix = money(8);
    l.Kol = money(20);
    db.put("022024\\Prix5.Sod", std::vector<rec::NaklSod>{l});
    const std::string post2 = fixtures::Db::readBytes(db.path("Post2.24"));
    ended = !killed(startWorker({db.baza(), db.app(), "ret", std::to_string(k)}));
    restart();
    EXPECT_EQ(stock(1).Rezerv, money(1));  // the other document's reservation, never released
    EXPECT_EQ(stock(10).Rezerv, Cy{});
    EXPECT_FALSE(wremExists());
    const auto notes = db.get<rec::NaklSha>("032024\\Rasx3.Sha");
    const auto prix = db.get<rec::NaklSod>("022024\\Prix5.Sod");
    ASSERT_EQ(prix.size(), 1u);
    if (notes.size() == 1) {
      ++posted;
      EXPECT_EQ(stock(1).Ostatok, money(6));
      EXPECT_EQ(stock(10).Ostatok, money(2));
      EXPECT_EQ(prix[0].KolWozw, money(6));
      EXPECT_EQ(db.get<rec::VurnOper>("032024\\Vurn.vur").size(), 2u);
      EXPECT_EQ(db.get<rec::KrtOper>("032024\\Post.Krt").size(), 1u);
    } else {
      EXPECT_EQ(notes.size(), 0u);
      EXPECT_EQ(stock(1).Ostatok, money(10));
      EXPECT_EQ(stock(10).Ostatok, money(4));
      EXPECT_EQ(prix[0].KolWozw, Cy{});
      EXPECT_FALSE(fixtures::Db::exists(db.path("032024\\Vurn.vur")));
      EXPECT_EQ(fixtures::Db::readBytes(db.path("Post2.24")), post2);
    }
  }
  EXPECT_TRUE(ended);
  EXPECT_GE(posted, 1);
}

// While this workstation's quantity dialog is open no lock is held: another workstation
// returns 4 of the same batch of 5 meanwhile, and this one is offered the 1 left.
TEST_F(WarehouseWorkerTest, TwoReturnsFromOneBatchShareWhatIsFree) {
  auto s = stock();
  s[0].Ostatok = money(5);
  putStock(s);
  const std::string appB = db.root() + "/appB";
  fixtures::Db::makeDir(appB);
  core::g().TekOper = 13;
  warehouse::wozwSlots() = {1, 1};
  ui::unload<warehouse::WozwPost>();
  h.showModal<warehouse::WozwPost>([&](warehouse::WozwPost& f, User&) {
    h.onModal<core::FrmWwod1>([&](core::FrmWwod1& d, User& du) {
      EXPECT_EQ(d.Text1.text(), "5");
      EXPECT_FALSE(killed(startWorker({db.baza(), appB, "ret4", "0"})));
      du.key(d.Text1, ui::Key::Delete);
      du.type(d.Text1, "4");
      du.click(d.Command1);
    });
    h.onMsgBox(textIs("Остаток на складе - 1\rВозвратить?"), ui::MsgResult::Ok);
    for (int i = 0; i < f.List1.listCount(); ++i)
      if (f.List1.itemData(i) == 1) u.select(f.List1, i);
    u.dblClick(f.List1);
    ASSERT_EQ(f.KolStr(), 1);
    EXPECT_EQ(f.MasStrWozw[0].Kol, money(1));
    EXPECT_EQ(stock(1).Ostatok, money(1));
    EXPECT_EQ(stock(1).Rezerv, money(1));
    h.onMsgBox(textIs("Выйти без сохранения?"), ui::MsgResult::Yes);
    u.click(f.cmdClose);
  });
  ui::unload<warehouse::WozwPost>();
  EXPECT_EQ(stock(1).Rezerv, Cy{});
  EXPECT_EQ(db.get<rec::NaklSha>("032024\\Rasx3.Sha").size(), 1u);
}

}  // namespace
}  // namespace warehouse_test

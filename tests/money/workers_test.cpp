// Postings in processes of their own: two workstations at once, and a posting failed or
// killed at every one of its writes.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "money/prix_sr.h"
#include "money/rascet_post_window.h"
#include "money/rasx_sr.h"
#include "tests/fixtures/worker_wait.h"
#include "tests/money/money_fixture.h"

namespace money::test {
namespace {

using ui::MsgResult;

// Runs postings in forked worker processes that share the test's database folder, and postings
// with an injected write fault. The concurrent tests spawn two workers that poll for the go file,
// call start() to create it and release both, then collect each with wait() and read the records
// back. The fault tests repeat one posting with the fault at write k = 1, 2, 3 and so on. Until a
// round outlives its fault and posts, each round must leave the database equal to a snapshot taken
// beforehand.
class WorkersTest : public MoneyTest {
 protected:
  // Runs `work` in a child process once the go file exists; the child's exit code is
  // what `work` answers (0 success), or it dies.
  pid_t spawn(std::function<int()> work) {
    return fixtures::forkWorker([this, work] {
      // The child inherits the parent's sleep hook through the fork, so it is cleared before any
      // work runs.
      core::setSleepHook({});
      while (!std::filesystem::exists(go())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      try {
        return work();
      } catch (...) {
        // An exception becomes exit code 4, which differs from the 0 and 1 the workers here
        // answer, so a throw can be told from a posting that was not made.
        return 4;
      }
    });
  }
  // Outside the folders the snapshots compare.
  const std::string& go() const { return go_; }
  // The process id is read when the fixture is built, before any fork, so the children poll the
  // very path the parent creates, while test processes running at the same time each have their
  // own.
  std::string go_ =
      (std::filesystem::temp_directory_path() / ("vantorel-money-go-" + std::to_string(::getpid()))).string();
  void TearDown() override {
    // With the error_code overload a failed removal does not throw out of TearDown, and the base
    // clean-up still runs. Tests that never call start() have no file to remove.
    std::error_code ec;
    std::filesystem::remove(go(), ec);
    MoneyTest::TearDown();
  }
  // The file's existence alone is the signal; its content is not read.
  void start() const { std::ofstream(go()) << "1"; }
  // Answers the exit code, or -2 when a signal ended the child. Exit codes are never negative, so
  // the two cannot be confused. The signal number is stored only if the caller passed a pointer.
  static int wait(pid_t pid, int* signal = nullptr) {
    const fixtures::Outcome o = fixtures::waitWorker(pid);
    if (o.signal != 0) {
      if (signal) *signal = o.signal;
      return -2;
    }
    return o.exitCode;
  }

  static MoneyDoc takings(double sum) {
    MoneyDoc d;
    d.oper = 30;
    d.sum = money(sum);
    d.data = base::dateSerial(2024, 3, 5);
    d.kontr = 1;
    d.nazKr = "Иванов И.И.";
    return d;
  }

  // An itemised expense of `n` lines of 1.00 each, texts marked by `tag`.
  static MoneyDoc expense(int n, char tag) {
    MoneyDoc d;
    d.oper = 42;
    // Each line is 1.00, so the total equals the number of lines: expense(3, 'a') has sum 3 and
    // texts a0, a1, a2.
    d.sum = money(n);
    d.statNaz = "Аренда";
    for (int i = 0; i < n; ++i) d.lines.emplace_back(std::string(1, tag) + std::to_string(i), money(1));
    return d;
  }
};

TEST_F(WorkersTest, TwoWorkstationsPostingItemisedExpensesAtOnce) {
  // A go file already present would let the first worker run before the second is even forked.
  std::filesystem::remove(go());
  touchLock();
  const pid_t a = spawn([] { return postLocked(expense(3, 'a')).outcome == Outcome::Posted ? 0 : 1; });
  const pid_t b = spawn([] { return postLocked(expense(4, 'b')).outcome == Outcome::Posted ? 0 : 1; });
  start();
  EXPECT_EQ(wait(a), 0);
  EXPECT_EQ(wait(b), 0);
  const auto o = orders();
  ASSERT_EQ(o.size(), 2u);
  const auto l = db.get<rec::OrdSod>("\\032024\\Ord.Sod");
  ASSERT_EQ(l.size(), 7u);
  // Each order's lines follow one another in entry order, the groups in order number.
  const bool aFirst = l[0].Sod == "a0";
  const std::vector<std::string> ta = {"a0", "a1", "a2"}, tb = {"b0", "b1", "b2", "b3"};
  std::vector<std::string> expect = aFirst ? ta : tb;
  for (const auto& t : aFirst ? tb : ta) expect.push_back(t);
  const std::size_t firstGroup = aFirst ? ta.size() : tb.size();
  for (std::size_t i = 0; i < l.size(); ++i) {
    SCOPED_TRACE(i);
    // Line numbers run on through the month, not per order. With a first, rows 1 to 3 belong to
    // order 1 and rows 4 to 7 to order 2.
    EXPECT_EQ(l[i].Nom, static_cast<std::int16_t>(i + 1));
    EXPECT_EQ(l[i].Sod, expect[i]);
    EXPECT_EQ(l[i].NomOrder, i < firstGroup ? 1 : 2);
  }
  EXPECT_EQ(o[0].Sum, money(static_cast<double>(firstGroup)));
}

TEST_F(WorkersTest, AFailedWriteOfAnItemisedExpenseLeavesNoLineWithoutItsOrder) {
  rec::SprNaz art;
  art.Kod = 1;
  art.Naz = "Аренда";
  db.put<rec::SprNaz>("\\SredsRas.Dat", {art});
  touchLock();
  // Taken after touchLock, so anything that taking the lock leaves behind is already part of the
  // baseline.
  const auto before = db.snapshot();
  core::g().TekOper = 42;
  ScopedHubChoice hub(HubChoice{});
  bool posted = false;
  long k = 1;
  for (; k < 60 && !posted; ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    // The script is registered before OpenRasxSr shows the window, and anew for each k, since
    // every round opens the window again.
    s.onModal<FrmRasxSr>([&](FrmRasxSr& f, User& u) {
      u.click(f.cmdNext);
      for (const char* amount : {"10", "20"}) {
        u.click(f.cmdAddSod);
        u.key(f.txtSod, 13);
        u.type(f.txtSum, amount);
        u.click(f.cmdSaveOp);
      }
      s.onMsgBox(textHas("Записать расход?"), [&](const ui::MsgBoxRequest&) {
        // Arming the fault inside the answer to the question keeps it away from everything done
        // while the window was being filled in.
        fs::fault::failAt(k);
        return MsgResult::Yes;
      });
      s.onMsgBox(textHas("Ошибка записи в базу данных! Изменения не сохранены.\rОшибка ввода-вывода устройства"), MsgResult::Ok);
      u.click(f.cmdEnd);
      // Disarms a fault whose write was never reached, as in the round that posts.
      fs::fault::reset();
      if (!f.visible()) {
        posted = true;
        // The round that posts shows no error box, so the script waiting for one is dropped.
        s.forgetScripts();
        return;
      }
      EXPECT_EQ(db.snapshot(), before);
      // After a failure the window stays open with both entered lines; it is then cancelled so
      // that the next round starts anew.
      EXPECT_EQ(f.lstSod.listCount(), 2);
      u.click(f.cmdCancel);
    });
    OpenRasxSr();
  }
  ASSERT_TRUE(posted);
  // The loop's increment still runs after the round that posted, so k ends one past it: above 5
  // means at least four rounds failed first.
  EXPECT_GT(k, 5);
  const auto l = db.get<rec::OrdSod>("\\032024\\Ord.Sod");
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].NomOrder, 1);
  EXPECT_EQ(l[1].NomOrder, 1);
  EXPECT_EQ(orders().at(0).Sum, money(30));
}

TEST_F(WorkersTest, AMonthFullOfLinesRefusesBeforeWriting) {
  // Line numbers are 16-bit, at most 32767. With 32766 rows present, two more would need number
  // 32768, while one more takes exactly 32767.
  db.put<rec::OrdSod>("\\032024\\Ord.Sod", std::vector<rec::OrdSod>(32766));
  touchLock();
  const auto before = db.snapshot();
  const PostResult r = postLocked(expense(2, 'a'));
  EXPECT_EQ(r.outcome, Outcome::Refused);
  EXPECT_TRUE(told(r, "32767 строк"));
  EXPECT_EQ(db.snapshot(), before);
  // One more line still fits.
  EXPECT_EQ(postLocked(expense(1, 'a')).outcome, Outcome::Posted);
  EXPECT_EQ(db.get<rec::OrdSod>("\\032024\\Ord.Sod").back().Nom, 32767);
}

TEST_F(WorkersTest, TwoWorkstationsPostingTakingsAtOnce) {
  std::filesystem::remove(go());
  touchLock();
  const pid_t a = spawn([] { return postLocked(takings(100)).outcome == Outcome::Posted ? 0 : 1; });
  const pid_t b = spawn([] { return postLocked(takings(200)).outcome == Outcome::Posted ? 0 : 1; });
  start();
  EXPECT_EQ(wait(a), 0);
  EXPECT_EQ(wait(b), 0);
  const auto o = orders();
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[0].Nom, 1);
  EXPECT_EQ(o[1].Nom, 2);
  // Which worker gets order 1 is open, so the sums are compared as a set.
  EXPECT_EQ(std::set<std::int64_t>({o[0].Sum.ticks, o[1].Sum.ticks}),
            std::set<std::int64_t>({money(100).ticks, money(200).ticks}));
  const auto v = vurn();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].Nom, 1);
  EXPECT_EQ(v[1].Nom, 2);
  EXPECT_NE(v[0].NomDok, v[1].NomDok);
  // Both postings change the same client and the same movement row. The 300 is 100 + 200, which
  // needs the second posting to build on the first one's result instead of overwriting it.
  EXPECT_EQ(kli(1).Saldo, money(1700));
  EXPECT_EQ(dwig()[0].Sch50[1], money(300));
}

TEST_F(WorkersTest, TwoWorkstationsAddingAnArticleAtOnceTakeTwoCodes) {
  rec::SprNaz first;
  first.Kod = 1;
  first.Naz = "Штраф";
  db.put<rec::SprNaz>("\\SredsPri.Dat", {first});
  std::filesystem::remove(go());
  const std::string file = core::sredsPriFile();
  const pid_t a = spawn([file] { return AddArticle(file, "Аренда", "статью дохода").posting.stored() ? 0 : 1; });
  const pid_t b = spawn([file] { return AddArticle(file, "Проценты", "статью дохода").posting.stored() ? 0 : 1; });
  start();
  EXPECT_EQ(wait(a), 0);
  EXPECT_EQ(wait(b), 0);
  const auto rows = db.get<rec::SprNaz>("\\SredsPri.Dat");
  ASSERT_EQ(rows.size(), 3u);
  // Had both workers read the file before either wrote, both would have taken code 2. Which name
  // gets which code is left open.
  EXPECT_EQ(rows[1].Kod, 2);
  EXPECT_EQ(rows[2].Kod, 3);
  EXPECT_EQ(std::set<std::string>({rows[1].Naz, rows[2].Naz}), std::set<std::string>({"Аренда", "Проценты"}));
}

TEST_F(WorkersTest, AFailedWriteLeavesEveryFileAndTheWindowAsTheyWere) {
  db.put<rec::RascSrok>("\\RascPost.dat", {rasc(1, 1, 500)});
  touchLock();
  const auto before = db.snapshot();
  core::g().TekOper = 40;
  core::g().TekPost = 1;
  HubChoice c;
  c.datRasc = true;
  c.rascNom = 1;
  c.rascSum = money(500);
  ScopedHubChoice hub(c);
  bool posted = false;
  long k = 1;
  for (; k < 60 && !posted; ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    s.onModal<FrmRascetPost>([&](FrmRascetPost& f, User& u) {
      // Emptied first, so that 200 is all the field holds, whatever the window put there.
      f.Text1.setText("");
      u.type(f.Text1, "200");
      u.type(f.Text3, "по счету");
      s.onMsgBox(textHas("Записать расход?"), [&](const ui::MsgBoxRequest&) {
        fs::fault::failAt(k);
        return MsgResult::Ok;
      });
      s.onMsgBox(textHas("Ошибка записи в базу данных! Изменения не сохранены.\rОшибка ввода-вывода устройства"), MsgResult::Ok);
      u.click(f.Command3D1);
      fs::fault::reset();
      if (!f.visible()) {
        posted = true;
        s.forgetScripts();
        return;
      }
      EXPECT_EQ(db.snapshot(), before);
      // A failed posting must keep what the user typed, so that it can be tried again without
      // retyping.
      EXPECT_EQ(f.Text1.text(), "200");
      EXPECT_EQ(f.Text3.text(), "по счету");
      u.click(f.Command3D2);
    });
    OpenRascetPost();
  }
  ASSERT_TRUE(posted);
  EXPECT_GT(k, 5);  // every write of the posting was made to fail once
  // 500 less the 200 paid, taken off once although the posting was tried k times.
  EXPECT_EQ(db.get<rec::RascSrok>("\\RascPost.dat").at(0).Sum, money(300));
  EXPECT_EQ(post(1).SumProd, money(600));
  EXPECT_EQ(orders().size(), 1u);
}

TEST_F(WorkersTest, AWorkstationKilledAtAnyWriteIsRolledBackByTheNextLock) {
  db.put<rec::RascSrok>("\\RascPost.dat", {rasc(1, 1, 500)});
  touchLock();
  const auto before = db.snapshot();
  MoneyDoc d;
  d.oper = 40;
  d.sum = money(200);
  d.data = today;
  d.kontr = 1;
  d.nazKr = "ООО Альфа";
  d.rascNom = 1;
  bool posted = false;
  int kills = 0;
  for (long k = 1; k < 60 && !posted; ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    std::filesystem::remove(go());
    const pid_t pid = spawn([d, k] {
      // Clears any fault state inherited through the fork before the kill point is set.
      fs::fault::reset();
      fs::fault::killAt(k);
      return postLocked(d).outcome == Outcome::Posted ? 0 : 1;
    });
    start();
    int signal = 0;
    const int rc = wait(pid, &signal);
    // Exit code 0 means the worker finished before reaching write k, so every earlier k has been
    // tried and the sweep ends.
    if (rc == 0) {
      posted = true;
      break;
    }
    // A refusal (1) or an exception (4) stops the test here; only death by a signal counts as a
    // kill.
    ASSERT_EQ(rc, -2);
    EXPECT_EQ(signal, SIGKILL);
    ++kills;
    touchLock();  // the next taker of the lock undoes what the dead one left
    EXPECT_EQ(db.snapshot(), before);
  }
  ASSERT_TRUE(posted);
  EXPECT_GT(kills, 5);  // the worker died at every write of the posting in turn
  EXPECT_EQ(db.get<rec::RascSrok>("\\RascPost.dat").at(0).Sum, money(300));
  EXPECT_EQ(orders().size(), 1u);
}

}  // namespace
}  // namespace money::test

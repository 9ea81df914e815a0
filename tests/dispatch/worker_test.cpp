// Reservations made by workstations in processes of their own: two racing for one
// batch, and one ended at every write of its waybill, of leaving it, and of the start-up
// recovery that follows. After any end, the next start leaves every batch reserved
// exactly as the committed documents hold it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/connect.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "platform/base/number.h"
#include "platform/fs/fault.h"
#include "platform/ui/headless/harness.h"
#include "core/records/dispatch07.h"
#include "core/records/receipt06.h"
#include "tests/dispatch/support.h"
#include "tests/dispatch/worker_fixture.h"

namespace dispatch_test {
namespace {

namespace stdfs = std::filesystem;

void waitFor(const std::string& file) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!stdfs::exists(file) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

std::vector<std::pair<std::int32_t, Cy>> journalOf(const std::string& prog) {
  std::vector<std::pair<std::int32_t, Cy>> out;
  const std::string bytes = readBytes(prog + "/Wrem.dat");
  for (std::size_t off = 0; off + rec::WremRezerv::kSize <= bytes.size(); off += rec::WremRezerv::kSize) {
    const auto r = rec::WremRezerv::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + off);
    out.emplace_back(r.Part, r.Kol);
  }
  return out;
}

class WorkerTest : public WorkerFolders {
 protected:
  std::string result(const std::string& prog) const { return readBytes(prog + "/result.txt"); }
  std::string messages(const std::string& prog) const { return readBytes(prog + "/messages.txt"); }
  Cy rezerv(std::int32_t b) const { return batches(baza).at(static_cast<std::size_t>(b - 1)).Rezerv; }

  // The start-up of the program on `prog`: the journal's recovery.
  void startUp(const std::string& prog) {
    core::ScopedGlobals globals;
    ui::test::Harness h;
    connect(baza, prog);
    // The notice of a replayed journal, when there is one to replay.
    h.onMsgBox(ui::test::textHas("завершен аварийно"), ui::MsgResult::Ok);
    EXPECT_TRUE(core::RecoverReservations());
    h.forgetScripts();
  }
};

TEST_F(WorkerTest, TwoWorkstationsRaceForOneBatch) {
  for (const char* answer : {"Yes", "No"}) {
    SCOPED_TRACE(answer);
    stdfs::remove_all(baza);
    makeDatabase(baza);
    putBatches(baza, {batch(1, 1, 1, 5)});
    const std::string a = program("a"), b = program("b");
    const pid_t pa = startWorker({"race", baza, a, "1", "4", answer, a + "/ready", a + "/go"});
    const pid_t pb = startWorker({"race", baza, b, "1", "4", answer, b + "/ready", b + "/go"});
    // Both panels show 5 free and hold 4 before either presses "Ok".
    waitFor(a + "/ready");
    waitFor(b + "/ready");
    std::ofstream(a + "/go") << "1";
    EXPECT_EQ(waitWorker(pa).exitCode, 0);
    std::ofstream(b + "/go") << "1";
    EXPECT_EQ(waitWorker(pb).exitCode, 0);
    EXPECT_EQ(result(a), "1 40000\n");
    EXPECT_EQ(messages(a), "");
    EXPECT_EQ(messages(b), "Осталось только 1|Отпустить под остаток?\n");
    EXPECT_EQ(journalOf(a), (std::vector<std::pair<std::int32_t, Cy>>{{1, money(4)}}));
    if (std::string(answer) == "Yes") {
      EXPECT_EQ(result(b), "1 10000\n");
      EXPECT_EQ(rezerv(1), money(5));
      EXPECT_EQ(journalOf(b), (std::vector<std::pair<std::int32_t, Cy>>{{1, money(1)}}));
    } else {
      EXPECT_EQ(result(b), "0 0\n");
      EXPECT_EQ(rezerv(1), money(4));
      EXPECT_TRUE(journalOf(b).empty());
    }
    // Each workstation's next start gives back its own rows only.
    startUp(a);
    EXPECT_EQ(rezerv(1), std::string(answer) == "Yes" ? money(1) : money(0));
    startUp(b);
    EXPECT_EQ(rezerv(1), money(0));
  }
}

// The batches before the waybill: other documents hold 1 of batch 1 and 2 of batch 2.
void freshDatabase(const std::string& baza) {
  stdfs::remove_all(baza);
  makeDatabase(baza);
  putBatches(baza, {batch(1, 1, 1, 10, 1, 10), batch(2, 1, 2, 10, 2, 10)});
}

// Left without saving, or held for later: a case each, each killed at every write in turn.
class AWaybillEndedAtAnyWrite : public WorkerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AWaybillEndedAtAnyWrite, IsGivenBackExactlyOnce) {
  const char* ending = GetParam();
  SCOPED_TRACE(ending);
  bool finished = false;
  for (long k = 1; k < 400 && !finished; ++k) {
    SCOPED_TRACE(k);
    freshDatabase(baza);
    const std::string prog = program("prog");
    const Outcome o = runWorker({"waybill", baza, prog, "kill", std::to_string(k), ending});
    finished = o.signal == 0;
    if (finished) {
      ASSERT_EQ(o.exitCode, 0);
      if (std::string(ending) == "leave") {
        EXPECT_EQ(messages(prog),
                  "Внимание!|Вы хотите прекратить отпуск товаров и выйти без сохранения накладной?\n");
        EXPECT_EQ(result(prog), "0 0\n");
        EXPECT_FALSE(stdfs::exists(prog + "/Wrem.dat"));
      } else {
        EXPECT_EQ(messages(prog), "");
        // Three rows on two batches: 4 + 1 of batch 1, 3 of batch 2.
        EXPECT_EQ(result(prog), "3 40000\n");
        EXPECT_EQ(rezerv(1), money(6));
        EXPECT_EQ(rezerv(2), money(5));
      }
    }
    startUp(prog);
    EXPECT_EQ(rezerv(1), money(1));
    EXPECT_EQ(rezerv(2), money(2));
    EXPECT_FALSE(stdfs::exists(prog + "/Wrem.dat"));
  }
  EXPECT_TRUE(finished) << "the worker never ran to its end";
}
INSTANTIATE_TEST_SUITE_P(WorkerTest, AWaybillEndedAtAnyWrite, ::testing::Values("leave", "hold"));

TEST_F(WorkerTest, WhatTheNextStartGivesBackOfAWaybillsJournal) {
  // The workstation died holding 4 + 1 of batch 1 and 3 of batch 2 (1 and 2 are other
  // documents'); its journal is then found as each case leaves it.
  struct Case {
    const char* what;
    std::function<void(const std::string& prog, const std::string& identity)> change;
    double rezerv1, rezerv2;
    bool journalKept;
  };
  auto appendRow = [](const std::string& prog, std::int32_t b, double q) {
    rec::WremRezerv r;
    r.Part = b;
    r.Kol = money(q);
    std::string bytes(rec::WremRezerv::kSize, '\0');
    r.encode(reinterpret_cast<std::uint8_t*>(bytes.data()));
    writeBytes(prog + "/Wrem.dat", readBytes(prog + "/Wrem.dat") + bytes);
  };
  const std::vector<Case> cases = {
      {"as it was left: every row given back", [](const std::string&, const std::string&) {}, 1, 2, false},
      {"its count is gone (settled, or never committed): nothing given back",
       [this](const std::string&, const std::string& id) { stdfs::remove(baza + "/Rezerv/" + id + ".cnt"); }, 6, 5,
       false},
      {"a row beyond the count belongs to a hold that did not commit",
       [&](const std::string& prog, const std::string&) { appendRow(prog, 2, 1); }, 1, 2, false},
      {"a journal without an identity is given back whole",
       [&](const std::string& prog, const std::string&) {
         appendRow(prog, 2, 1);
         writeBytes(prog + "/WremBaza.set", baza + "\n");
       },
       1, 1, false},
      {"another database's journal is kept for it, with a warning",
       [this](const std::string& prog, const std::string& id) {
         writeBytes(prog + "/WremBaza.set", top + "/other\n" + id + "\n");
       },
       6, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshDatabase(baza);
    const std::string prog = program("prog");
    ASSERT_EQ(runWorker({"waybill", baza, prog, "none", "0", "hold"}).exitCode, 0);
    const std::string owner = readBytes(prog + "/WremBaza.set");
    const std::string identity = owner.substr(owner.find('\n') + 1, 16);
    ASSERT_TRUE(stdfs::exists(baza + "/Rezerv/" + identity + ".cnt"));
    c.change(prog, identity);
    {
      core::ScopedGlobals globals;
      ui::test::Harness h;
      connect(baza, prog);
      if (c.journalKept) h.onMsgBox(ui::test::textHas("при следующем подключении к ней"), ui::MsgResult::Ok);
      h.onMsgBox(ui::test::textHas("завершен аварийно"), ui::MsgResult::Ok);
      EXPECT_TRUE(core::RecoverReservations());
      h.forgetScripts();
    }
    EXPECT_EQ(rezerv(1), money(c.rezerv1));
    EXPECT_EQ(rezerv(2), money(c.rezerv2));
    // Whatever is kept waits aside for its own database, never in place; a journal given
    // back leaves nothing aside (the folder may stay, empty).
    EXPECT_FALSE(stdfs::exists(prog + "/Wrem.dat"));
    EXPECT_EQ(stdfs::exists(prog + "/Wrem") && !stdfs::is_empty(prog + "/Wrem"), c.journalKept);
  }
}

TEST_F(WorkerTest, ARecoveryEndedAtAnyWriteIsCompletedByTheNextStart) {
  // The waybill's workstation died with its three rows reserved and journalled.
  freshDatabase(baza);
  const std::string held = program("held");
  ASSERT_EQ(runWorker({"waybill", baza, held, "none", "0", "hold"}).exitCode, 0);
  ASSERT_EQ(rezerv(1), money(6));
  const std::string savedBaza = top + "/saved-baza", savedProg = top + "/saved-prog";
  stdfs::copy(baza, savedBaza, stdfs::copy_options::recursive);
  stdfs::copy(held, savedProg, stdfs::copy_options::recursive);
  bool finished = false;
  for (long k = 1; k < 200 && !finished; ++k) {
    SCOPED_TRACE(k);
    stdfs::remove_all(baza);
    stdfs::copy(savedBaza, baza, stdfs::copy_options::recursive);
    const std::string prog = program("prog");
    stdfs::copy(savedProg, prog, stdfs::copy_options::recursive | stdfs::copy_options::overwrite_existing);
    // The journal names its database by path: the copy stands where the original stood.
    const Outcome o = runWorker({"recover", baza, prog, "kill", std::to_string(k)});
    finished = o.signal == 0;
    if (finished) {
      ASSERT_EQ(o.exitCode, 0);
    }
    startUp(prog);
    EXPECT_EQ(rezerv(1), money(1));
    EXPECT_EQ(rezerv(2), money(2));
  }
  EXPECT_TRUE(finished) << "the recovery never ran to its end";
}

// ---------------------------------------------------------------------------
// Finishing: a posting, a store and a resume ended at every write

// Other documents hold 1 of batch 1 and 2 of batch 2; the waybill takes 2 of batch 1
// and 1 of batch 2 (at 12.00, above the batch price: a revaluation act).
void finishingDatabase(const std::string& baza) {
  freshDatabase(baza);
  preparePosting(baza);
}

std::size_t records(const std::string& file, std::size_t size) { return readBytes(file).size() / size; }

TEST_F(WorkerTest, APostingEndedAtAnyWriteIsWholeOrNothingAfterTheNextStart) {
  bool finished = false, postedBefore = false;
  for (long k = 1; k < 600 && !finished; ++k) {
    SCOPED_TRACE(k);
    finishingDatabase(baza);
    const std::string prog = program("prog");
    const Outcome o = runWorker({"post", baza, prog, "kill", std::to_string(k)});
    finished = o.signal == 0;
    if (finished) {
      ASSERT_EQ(o.exitCode, 0);
      // Only the finishing question was asked.
      const std::string m = messages(prog);
      EXPECT_EQ(m.rfind("Отпуск товаров|         Закончить отпуск?", 0), 0u);
      EXPECT_EQ(std::count(m.begin(), m.end(), '\n'), 1);
    }
    startUp(prog);
    const auto b = batches(baza);
    const bool posted = records(baza + "/012024/Rasx3.Sha", rec::NaklSha::kSize) == 1;
    // Never undone once a write completed it.
    EXPECT_FALSE(postedBefore && !posted);
    postedBefore = posted;
    EXPECT_EQ(b[0].Rezerv, money(1));
    EXPECT_EQ(b[1].Rezerv, money(2));
    EXPECT_EQ(b[0].Ostatok, money(posted ? 8 : 10));
    EXPECT_EQ(b[1].Ostatok, money(posted ? 9 : 10));
    EXPECT_EQ(records(baza + "/012024/Rasx5.Sod", rec::NaklSod::kSize), posted ? 2u : 0u);
    EXPECT_EQ(records(baza + "/012024/Ocen2.Sha", rec::AktSha::kSize), posted ? 1u : 0u);
    EXPECT_EQ(records(baza + "/012024/Vurn.vur", rec::VurnOper::kSize), posted ? 3u : 0u);
    EXPECT_EQ(records(baza + "/012024/Kli.Krt", rec::KrtOper::kSize), posted ? 1u : 0u);
    EXPECT_FALSE(stdfs::exists(baza + "/basa.jrn"));
  }
  EXPECT_TRUE(finished) << "the posting never ran to its end";
  EXPECT_TRUE(postedBefore);
}

TEST_F(WorkerTest, AStoreEndedAtAnyWriteKeepsTheReservationsWithTheNoteOrWithNobody) {
  bool finished = false;
  for (long k = 1; k < 400 && !finished; ++k) {
    SCOPED_TRACE(k);
    finishingDatabase(baza);
    const std::string prog = program("prog");
    const Outcome o = runWorker({"store", baza, prog, "kill", std::to_string(k)});
    finished = o.signal == 0;
    if (finished) {
      ASSERT_EQ(o.exitCode, 0);
      EXPECT_EQ(result(prog), "0 0\n");
    }
    startUp(prog);
    const bool stored = stdfs::exists(baza + "/RasxTemp.h1");
    EXPECT_EQ(stdfs::exists(baza + "/RasxTmp2.S1"), stored);
    EXPECT_EQ(rezerv(1), money(stored ? 3 : 1));
    EXPECT_EQ(rezerv(2), money(stored ? 3 : 2));
    if (finished) {
      EXPECT_TRUE(stored);
    }
  }
  EXPECT_TRUE(finished) << "the store never ran to its end";
}

TEST_F(WorkerTest, AResumeEndedAtAnyWriteLeavesTheNoteOrGivesItsLinesBack) {
  bool finished = false;
  for (long k = 1; k < 400 && !finished; ++k) {
    SCOPED_TRACE(k);
    finishingDatabase(baza);
    // Note 1 holds 2 of batch 1 and 1 of batch 2.
    putBatches(baza, {batch(1, 1, 1, 10, 3, 10), batch(2, 1, 2, 10, 3, 10)});
    rec::NaklSha h;
    h.Nom = 1;
    h.Vid = 4;
    h.Kontr = 1;
    h.Skl = 1;
    put<rec::NaklSha>(baza + "/RasxTemp.h1", {h});
    std::vector<rec::NaklSod> lines(2);
    lines[0].Part = 1;
    lines[0].Tow = 1;
    lines[0].Kol = money(2);
    lines[0].ZenOtp = money(10);
    lines[1].Part = 2;
    lines[1].Tow = 2;
    lines[1].Kol = money(1);
    lines[1].ZenOtp = money(12);
    put<rec::NaklSod>(baza + "/RasxTmp2.S1", lines);
    const std::string prog = program("prog");
    const Outcome o = runWorker({"resume", baza, prog, "kill", std::to_string(k), "1"});
    finished = o.signal == 0;
    if (finished) {
      ASSERT_EQ(o.exitCode, 0);
      EXPECT_EQ(result(prog), "2 20000\n");
    }
    // The window's process has ended: the next start gives back what it had taken over.
    startUp(prog);
    const bool kept = stdfs::exists(baza + "/RasxTemp.h1");
    EXPECT_EQ(stdfs::exists(baza + "/RasxTmp2.S1"), kept);
    EXPECT_EQ(rezerv(1), money(kept ? 3 : 1));
    EXPECT_EQ(rezerv(2), money(kept ? 3 : 2));
    if (finished) {
      EXPECT_FALSE(kept);
    }
  }
  EXPECT_TRUE(finished) << "the resume never ran to its end";
}

TEST_F(WorkerTest, TwoPostingsAtOnceTakeTheirOwnNumbers) {
  finishingDatabase(baza);
  const std::string a = program("a"), b = program("b");
  const pid_t pa = startWorker({"post", baza, a, "none", "0"});
  const pid_t pb = startWorker({"post", baza, b, "none", "0"});
  EXPECT_EQ(waitWorker(pa).exitCode, 0);
  EXPECT_EQ(waitWorker(pb).exitCode, 0);
  const auto h = get<rec::NaklSha>(baza + "/012024/Rasx3.Sha");
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].Nom, 1);
  EXPECT_EQ(h[1].Nom, 2);
  EXPECT_EQ(h[0].NomFaktur + h[1].NomFaktur, 3);  // invoices 1 and 2
  const auto akt = get<rec::AktSha>(baza + "/012024/Ocen2.Sha");
  ASSERT_EQ(akt.size(), 2u);
  EXPECT_NE(akt[0].NomDok, akt[1].NomDok);
  // The month row holds both sales: 2 x (2 x 10 + 12).
  const auto o = get<rec::Oborot>(baza + "/012024/Dwig.dwg");
  EXPECT_EQ(o.at(0).Sch41[2], money(64));
  EXPECT_EQ(o.at(15).Sch41[2], money(64));
  const auto p = batches(baza);
  EXPECT_EQ(p[0].Ostatok, money(6));
  EXPECT_EQ(p[0].Rezerv, money(1));
  EXPECT_EQ(p[1].Rezerv, money(2));
}

TEST_F(WorkerTest, TwoWorkstationsResumingOneNote) {
  finishingDatabase(baza);
  putBatches(baza, {batch(1, 1, 1, 10, 3, 10), batch(2, 1, 2, 10, 3, 10)});
  rec::NaklSha h;
  h.Nom = 1;
  h.Vid = 4;
  h.Kontr = 1;
  h.Skl = 1;
  put<rec::NaklSha>(baza + "/RasxTemp.h1", {h});
  std::vector<rec::NaklSod> lines(2);
  lines[0].Part = 1;
  lines[0].Tow = 1;
  lines[0].Kol = money(2);
  lines[1].Part = 2;
  lines[1].Tow = 2;
  lines[1].Kol = money(1);
  put<rec::NaklSod>(baza + "/RasxTmp2.S1", lines);
  const std::string a = program("a"), b = program("b");
  const pid_t pa = startWorker({"resume", baza, a, "none", "0", "1"});
  const pid_t pb = startWorker({"resume", baza, b, "none", "0", "1"});
  EXPECT_EQ(waitWorker(pa).exitCode, 0);
  EXPECT_EQ(waitWorker(pb).exitCode, 0);
  // One has the lines, the other no window (told the note was taken meanwhile); the
  // reservations did not move.
  std::vector<std::string> results = {result(a), result(b)};
  std::sort(results.begin(), results.end());
  EXPECT_EQ(results, (std::vector<std::string>{"-1 0\n", "2 20000\n"}));
  EXPECT_FALSE(stdfs::exists(baza + "/RasxTemp.h1"));
  EXPECT_EQ(rezerv(1), money(3));
  EXPECT_EQ(rezerv(2), money(3));
  // Both ended without finishing: the one that held the lines gives them back.
  startUp(a);
  startUp(b);
  EXPECT_EQ(rezerv(1), money(1));
  EXPECT_EQ(rezerv(2), money(2));
}

}  // namespace
}  // namespace dispatch_test

// Client returns and typical-waybill loads in processes of their own: two workstations
// returning against one note, two loading one goods at once, and each ended at every
// write, then the next start of the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/connect.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/dispatch07.h"
#include "core/records/hub05.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/fs/fault.h"
#include "platform/ui/headless/harness.h"
#include "tests/dispatch/support.h"
#include "tests/dispatch/worker_fixture.h"

namespace dispatch_test {
namespace {

namespace stdfs = std::filesystem;

std::size_t records(const std::string& path, std::size_t size) { return readBytes(path).size() / size; }

class WozwWorkerTest : public WorkerFolders {
 protected:
  // A cash note of the working month: one line of 5 of goods 1 (purchase 8, sold at 10).
  void returnDatabase() {
    stdfs::remove_all(baza);
    makeDatabase(baza);
    preparePosting(baza);
    rec::NaklSha h;
    h.Nom = 1;
    h.Vid = 5;
    h.Kontr = 1;
    h.Data = workDate();
    h.NomDokTxt = "1";
    h.Skl = 1;
    rec::NaklSod d;
    d.NomDok = 1;
    d.Part = 1;
    d.Tow = 1;
    d.ZenPost = d.ZenPrix = money(8);
    d.ZenOtp = money(10);
    d.ZenSkl = money(11);
    d.Kol = money(5);
    put<rec::NaklSha>(joined(baza, "012024/Rasx3.Sha"), {h});
    put<rec::NaklSod>(joined(baza, "012024/Rasx5.Sod"), {d});
    putBatches(baza, {batch(1, 1, 1, 0), batch(2, 1, 2, 4)});
  }
  // Typical waybill 1: 6 of goods 1, from batches of 4, 3 and 5 (1 reserved).
  void tipDatabase() {
    stdfs::remove_all(baza);
    makeDatabase(baza);
    putBatches(baza, {batch(1, 1, 1, 4), batch(2, 1, 1, 3), batch(3, 1, 1, 5, 1)});
    rec::SprNaz n;
    n.Kod = 1;
    n.Naz = "Молоко";
    std::string bytes(rec::SprNaz::kSize, '\0');
    n.encode(reinterpret_cast<std::uint8_t*>(bytes.data()));
    writeBytes(joined(baza, "TipNakl.dat"), bytes);
    rec::TipNaklSod t;
    t.Tow = 1;
    t.Kol = money(6);
    std::string sod(rec::TipNaklSod::kSize, '\0');
    t.encode(reinterpret_cast<std::uint8_t*>(sod.data()));
    writeBytes(joined(baza, "TipNakl.1"), sod);
  }
  // The start-up of the program on `prog`: the lock's rollback and the journal's recovery.
  void startUp(const std::string& prog) {
    core::ScopedGlobals globals;
    ui::test::Harness h;
    connect(baza, prog);
    h.onMsgBox(ui::test::textHas("завершен аварийно"), ui::MsgResult::Ok);
    EXPECT_TRUE(core::RecoverReservations());
    h.forgetScripts();
    // The next posting's lock rolls back what a writer ended mid-way left behind.
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    EXPECT_TRUE(lock.release());
  }
  Cy kolWozw() const { return get<rec::NaklSod>(joined(baza, "012024/Rasx5.Sod")).at(0).KolWozw; }

};

TEST_F(WozwWorkerTest, TwoWorkstationsReturnAgainstOneNote) {
  returnDatabase();
  const std::string a = program("a"), b = program("b");
  const pid_t pa = startWorker({"wozw", baza, a, "none", "0", "4"});
  const pid_t pb = startWorker({"wozw", baza, b, "none", "0", "4"});
  EXPECT_EQ(waitWorker(pa).exitCode, 0);
  EXPECT_EQ(waitWorker(pb).exitCode, 0);
  EXPECT_EQ(kolWozw(), money(4));
  EXPECT_EQ(records(joined(baza, "012024/Prix3.Sha"), rec::NaklSha::kSize), 1u);
  EXPECT_EQ(records(joined(baza, "012024/Ord.Dat"), rec::KasOrder::kSize), 1u);
  EXPECT_EQ(batches(baza).at(0).Ostatok, money(4));
  const std::string refused = readBytes(a + "/messages.txt") + readBytes(b + "/messages.txt");
  EXPECT_NE(refused.find("Строка 1 накладной: можно вернуть только 1"), std::string::npos) << refused;
}

TEST_F(WozwWorkerTest, AReturnEndedAtAnyWriteIsWholeOrNothing) {
  bool finished = false;
  for (long k = 1; k < 400 && !finished; ++k) {
    SCOPED_TRACE(k);
    returnDatabase();
    const std::string prog = program("prog");
    const Outcome o = runWorker({"wozw", baza, prog, "kill", std::to_string(k), "2"});
    finished = o.signal == 0;
    if (finished) {
      ASSERT_EQ(o.exitCode, 0);
    }
    startUp(prog);
    const bool posted = kolWozw() == money(2);
    if (!posted) {
      ASSERT_EQ(kolWozw(), Cy{});
    }
    const std::size_t n = posted ? 1 : 0;
    EXPECT_EQ(records(joined(baza, "012024/Prix3.Sha"), rec::NaklSha::kSize), n);
    EXPECT_EQ(records(joined(baza, "012024/Prix5.Sod"), rec::NaklSod::kSize), n);
    EXPECT_EQ(records(joined(baza, "012024/Ocen2.Sha"), rec::AktSha::kSize), n);
    EXPECT_EQ(records(joined(baza, "012024/Ord.Dat"), rec::KasOrder::kSize), n);
    EXPECT_EQ(records(joined(baza, "012024/Kli.Krt"), rec::KrtOper::kSize), 2 * n);
    EXPECT_EQ(records(joined(baza, "012024/Vurn.vur"), rec::VurnOper::kSize), 3 * n);
    EXPECT_EQ(batches(baza).at(0).Ostatok, posted ? money(2) : Cy{});
    const auto dw = get<rec::Oborot>(joined(baza, "012024/Dwig.dwg"));
    EXPECT_EQ(dw.at(0).Sch50[2], posted ? money(20) : Cy{});
    EXPECT_FALSE(stdfs::exists(baza + "/basa.jrn"));
  }
  EXPECT_TRUE(finished) << "the return never ran to its end";
}

TEST_F(WozwWorkerTest, TwoWorkstationsLoadingOneGoodsNeverReserveMoreThanTheStock) {
  tipDatabase();
  const std::string a = program("a"), b = program("b");
  const pid_t pa = startWorker({"tip", baza, a, "none", "0"});
  const pid_t pb = startWorker({"tip", baza, b, "none", "0"});
  EXPECT_EQ(waitWorker(pa).exitCode, 0);
  EXPECT_EQ(waitWorker(pb).exitCode, 0);
  Cy total;
  for (const rec::Partija& p : batches(baza)) {
    EXPECT_LE(p.Rezerv, p.Ostatok) << p.Kod;
    total += p.Rezerv;
  }
  // 11 free between them (plus the 1 reserved before): the first takes 6, the second 5.
  EXPECT_EQ(total, money(12));
}

TEST_F(WozwWorkerTest, ALoadEndedAtAnyWriteIsGivenBackByTheNextStart) {
  bool finished = false;
  for (long k = 1; k < 200 && !finished; ++k) {
    SCOPED_TRACE(k);
    tipDatabase();
    const std::string prog = program("prog");
    const Outcome o = runWorker({"tip", baza, prog, "kill", std::to_string(k)});
    finished = o.signal == 0;
    if (finished) {
      ASSERT_EQ(o.exitCode, 0);
      // Ended without a kill the window kept its lines: 3 from batch 2, 3 from batch 1.
      EXPECT_EQ(batches(baza).at(1).Rezerv, money(3));
      break;
    }
    startUp(prog);
    const auto p = batches(baza);
    EXPECT_EQ(p.at(0).Rezerv, Cy{});
    EXPECT_EQ(p.at(1).Rezerv, Cy{});
    EXPECT_EQ(p.at(2).Rezerv, money(1));
  }
  EXPECT_TRUE(finished) << "the load never ran to its end";
}

// A typical waybill's deletion ended at any write is whole or not at all once the next
// taker of the lock has undone what it left: never listed with its contents gone.
TEST_F(WozwWorkerTest, ATypicalWaybillsDeletionEndedAtAnyWriteIsWholeOrNothing) {
  bool finished = false;
  int kills = 0;
  for (long k = 1; k < 100 && !finished; ++k) {
    SCOPED_TRACE(k);
    tipDatabase();
    const std::string listBefore = readBytes(joined(baza, "TipNakl.dat"));
    const std::string contentsBefore = readBytes(joined(baza, "TipNakl.1"));
    const std::string prog = program("prog");
    const Outcome o = runWorker({"tipdel", baza, prog, "kill", std::to_string(k)});
    finished = o.signal == 0;
    if (finished) {
      ASSERT_EQ(o.exitCode, 0);
    } else {
      ++kills;
    }
    startUp(prog);
    const std::string list = readBytes(joined(baza, "TipNakl.dat"));
    ASSERT_EQ(list.size(), rec::SprNaz::kSize);
    const rec::SprNaz name = rec::SprNaz::decode(reinterpret_cast<const std::uint8_t*>(list.data()));
    if (name.Kod == 1) {
      EXPECT_FALSE(finished);
      EXPECT_EQ(readBytes(joined(baza, "TipNakl.dat")), listBefore);
      ASSERT_TRUE(stdfs::exists(joined(baza, "TipNakl.1")));
      EXPECT_EQ(readBytes(joined(baza, "TipNakl.1")), contentsBefore);
    } else {
      EXPECT_EQ(name.Kod, 0);
      EXPECT_FALSE(stdfs::exists(joined(baza, "TipNakl.1")));
    }
    EXPECT_FALSE(stdfs::exists(baza + "/basa.jrn"));
  }
  EXPECT_TRUE(finished) << "the deletion never ran to its end";
  EXPECT_GE(kills, 2);
}

}  // namespace
}  // namespace dispatch_test

// Counterpart cards, the cumulative discount and the accounts of a month over generated
// databases:
// - a new card saved into a file of 29 000 cards (lock, numbering scan over the whole
//   file, write, commit), and a card of it changed and saved, each against the bulk read
//   of the same file; a card of it deleted as the counterpart window deletes it (held to
//   the card the window read), against the same records read and written under the lock;
// - SkidkaNak over a Rasx3.Sha of 30 000 dispatch note headers, against the bulk read
//   of that file;
// - the accounts window's reload over 2 000 cards and a Kli.Krt of 30 000 entries, the
//   summary table of that month, the account journal "За период" over 12 such months and
//   the stock value of a supplier over 100 000 batches, each against the bulk read of its
//   files; a client saldo correction (its posting and the month table computed again).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/period.h"
#include "core/records/core01.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "parties/kontr.h"
#include "parties/accounts.h"
#include "parties/klient3.h"
#include "parties/prosm_kli.h"
#include "parties/prosm_kli2.h"
#include "parties/skidki.h"
#include "platform/base/date.h"
#include "platform/fs/record_file.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kCards = 29000;
constexpr int kHeaders = 30000;

struct Cards {
  fixtures::Db db;
  Cards() {
    const double today = base::clock().today();
    db.connect(today);
    core::setSleepHook([](int) {});
    std::vector<rec::Kontragent> cards(kCards);
    for (int i = 0; i < kCards; ++i) {
      rec::Kontragent& k = cards[static_cast<std::size_t>(i)];
      k.Kod = static_cast<std::int16_t>(i + 1);
      k.NazKr = "Клиент " + std::to_string(i + 1);
      k.NazPoln = "Общество с ограниченной ответственностью " + std::to_string(i + 1);
      k.DataOper = today;
      // Every tenth card deleted, in this year: none may be reused.
      if (i % 10 == 0) k.DataUdal = today;
    }
    fixtures::Db::writeBytes(core::g().PathKli, "");
    fs::RecordFile<rec::Kontragent>(core::g().PathKli, fs::Count::Floor).rewrite(cards);
  }
  ~Cards() { core::setSleepHook({}); }
};

void BM_NewCardSave(benchmark::State& state) {
  core::ScopedGlobals globals;
  Cards c;
  const std::string path = core::g().PathKli;
  rec::Kontragent card;
  card.NazKr = "Новый клиент";
  card.NazPoln = "Новый клиент";
  card.DataOper = core::g().WorkDate;
  for (auto _ : state) {
    const parties::KontrZapis r = parties::AddKontr(parties::Party::Client, card);
    if (r.card.Kod != kCards + 1) state.SkipWithError("unexpected number");
    state.PauseTiming();
    if (::truncate(path.c_str(), static_cast<off_t>(kCards) * rec::Kontragent::kSize) != 0)
      state.SkipWithError("truncate");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NewCardSave)->Unit(benchmark::kMillisecond);

// A card of that file changed and saved as the card window saves an edit: under the lock
// the card read afresh, what was typed put in and the card written back at its code, then
// the commit. The window then holds the card as written.
void BM_CardChangeSave(benchmark::State& state) {
  core::ScopedGlobals globals;
  Cards c;
  constexpr std::int32_t kKod = kCards / 2;
  std::optional<rec::Kontragent> asRead = parties::readKontr(parties::Party::Client, kKod);
  const std::string typed = "Общество с ограниченной ответственностью «Новое имя»";
  for (auto _ : state) {
    const parties::KontrZapis r = parties::ChangeKontr(
        parties::Party::Client, kKod, [&](rec::Kontragent& k) { k.NazPoln = typed; }, asRead);
    if (r.zapis != parties::Zapis::Saved || r.card.NazPoln != typed) state.SkipWithError("not saved");
    asRead = r.card;
  }
}
BENCHMARK(BM_CardChangeSave)->Unit(benchmark::kMillisecond);

// A card of that file deleted as the counterpart window deletes it: under the lock the card
// held to what the window read, read afresh, its saldo and the client orders looked at (no
// order file), the card written with the working date as its deletion date (no statistics
// chain to free), then the commit.
void BM_CardDeletion(benchmark::State& state) {
  core::ScopedGlobals globals;
  Cards c;
  constexpr std::int16_t kKod = kCards / 2;  // a card not deleted
  const parties::CardAsRead asRead = parties::readKontr(parties::Party::Client, kKod);
  const fs::RecordFile<rec::Kontragent> f(core::g().PathKli);
  for (auto _ : state) {
    const parties::RemovalOutcome r = parties::DeleteKontr(parties::Party::Client, kKod, asRead);
    if (!r.posting.stored() || r.what != parties::Removal::Deleted) state.SkipWithError("not deleted");
    state.PauseTiming();
    f.write(kKod, *asRead);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CardDeletion)->Unit(benchmark::kMillisecond);

// Its file I/O by plain record calls: under the lock the card read, the client order
// file looked for, the card written back, and the commit.
void BM_CardDeletionFileIo(benchmark::State& state) {
  core::ScopedGlobals globals;
  Cards c;
  constexpr std::int16_t kKod = kCards / 2;
  const fs::RecordFile<rec::Kontragent> f(core::g().PathKli);
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    const rec::Kontragent card = f.read(kKod);
    benchmark::DoNotOptimize(fs::RecordFile<rec::ZakSha>(core::zakazKliFile()).exists());
    f.write(kKod, card);
    if (!lock.release()) state.SkipWithError("commit");
  }
}
BENCHMARK(BM_CardDeletionFileIo)->Unit(benchmark::kMillisecond);

void BM_CardFileBulkRead(benchmark::State& state) {
  core::ScopedGlobals globals;
  Cards c;
  const fs::RawRecordFile f(core::g().PathKli, rec::Kontragent::kSize, fs::Count::Floor);
  for (auto _ : state) benchmark::DoNotOptimize(f.readAll().size());
}
BENCHMARK(BM_CardFileBulkRead)->Unit(benchmark::kMillisecond);

struct Notes {
  fixtures::Db db;
  std::string file;
  Notes() {
    const double today = base::clock().today();
    db.connect(today);
    const double lastMonth = base::addMonths(today, -1);
    file = db.path(core::monthFolderName(lastMonth) + "/Rasx3.Sha");
    std::vector<rec::NaklSha> headers(kHeaders);
    for (int i = 0; i < kHeaders; ++i) {
      rec::NaklSha& h = headers[static_cast<std::size_t>(i)];
      h.Nom = static_cast<std::int16_t>(i % 30000 + 1);
      h.Vid = static_cast<std::int16_t>(i % 6 + 1);
      h.Kontr = static_cast<std::int16_t>(i % 500 + 1);
      h.NomDokTxt = std::to_string(i);
      h.SumDok = fixtures::money(100 + i % 977);
    }
    db.put<rec::NaklSha>(core::monthFolderName(lastMonth) + "/Rasx3.Sha", headers);
    std::vector<rec::SkidPorog> steps;
    for (int i = 1; i <= 5; ++i) {
      rec::SkidPorog s;
      s.Nom = static_cast<std::int16_t>(i);
      s.Porog = fixtures::money(i * 10000);
      s.Proc = static_cast<float>(i);
      steps.push_back(s);
    }
    db.put<rec::SkidPorog>("SkidG.dat", steps);
  }
};

void BM_SkidkaNak(benchmark::State& state) {
  core::ScopedGlobals globals;
  Notes n;
  rec::Kontragent client;
  client.Kod = 7;
  for (auto _ : state) benchmark::DoNotOptimize(parties::SkidkaNak(client).percent);
}
BENCHMARK(BM_SkidkaNak)->Unit(benchmark::kMillisecond);

void BM_Rasx3BulkRead(benchmark::State& state) {
  core::ScopedGlobals globals;
  Notes n;
  const fs::RawRecordFile f(n.file, rec::NaklSha::kSize, fs::Count::Floor);
  for (auto _ : state) benchmark::DoNotOptimize(f.readAll().size());
}
BENCHMARK(BM_Rasx3BulkRead)->Unit(benchmark::kMillisecond);


// ---------------------------------------------------------------------------
// The accounts of a month

constexpr int kAccounts = 2000;
constexpr int kEntries = 30000;
constexpr int kBatches = 100000;

// 2 000 clients, 30 000 account-card entries in each month of the working year up to
// the working month (December), 100 000 batches of 500 suppliers.
struct Accounts {
  fixtures::Db db;
  double work = base::dateSerial(2024, 12, 20);
  std::string kliKrt;
  Accounts() {
    db.connect(work);
    core::setSleepHook([](int) {});
    std::vector<rec::Kontragent> cards(kAccounts);
    for (int i = 0; i < kAccounts; ++i) {
      rec::Kontragent& k = cards[static_cast<std::size_t>(i)];
      k.Kod = static_cast<std::int16_t>(i + 1);
      // Names in no particular order, so that the list is really sorted.
      k.NazKr = "Клиент " + std::to_string((i * 7919) % 10007);
      k.NazPoln = k.NazKr;
      k.Adres = "г. Москва, ул. Садовая, " + std::to_string(i);
      k.DataOper = work;
      k.Saldo = fixtures::money((i * 37) % 100000 / 7.0);
      if (i % 20 == 0) k.DataUdal = work;
    }
    db.put<rec::Kontragent>("\\Klient2.24", cards);
    std::vector<rec::KrtOper> entries(kEntries);
    for (int i = 0; i < kEntries; ++i) {
      rec::KrtOper& e = entries[static_cast<std::size_t>(i)];
      e.Kontr = i % kAccounts + 1;
      e.Vid = static_cast<std::int16_t>(i < kAccounts ? 0 : i % 8 + 1);
      e.NomDok = static_cast<float>(i % 3000 + 1);
      e.Data = work;
      e.Sum = fixtures::money(100 + i % 977);
      e.SumSeb = e.Sum;
    }
    for (int m = 1; m <= 12; ++m) db.put<rec::KrtOper>(core::monthFolderName(base::dateSerial(2024, m, 1)) + "\\Kli.Krt", entries);
    kliKrt = db.path(core::monthFolderName(work) + "/Kli.Krt");
    std::vector<rec::Partija> batches(kBatches);
    for (int i = 0; i < kBatches; ++i) {
      rec::Partija& p = batches[static_cast<std::size_t>(i)];
      p.Kod = static_cast<std::int16_t>(i % 30000 + 1);
      p.Post = static_cast<std::int16_t>(i % 500 + 1);
      p.Tow = i + 1;
      p.Ostatok = fixtures::money(i % 13);
      p.ZenPrix = fixtures::money(10 + i % 91 / 3.0);
    }
    db.put<rec::Partija>("\\Sklad4.dat", batches);
  }
  ~Accounts() { core::setSleepHook({}); }

  // The accounts window of the working month, loaded (its first reload done).
  parties::Klient3& window() {
    parties::klient3Slots() = {"K", 12, 2024};
    parties::Klient3& w = ui::form<parties::Klient3>();
    w.LoadPartyList(true);
    return w;
  }
};

void readWhole(const std::string& path, std::size_t size) {
  const fs::RawRecordFile f(path, size, fs::Count::Floor);
  benchmark::DoNotOptimize(f.readAll().size());
}

void BM_AccountsReload(benchmark::State& state) {
  core::ScopedGlobals globals;
  Accounts a;
  parties::Klient3& w = a.window();
  for (auto _ : state) benchmark::DoNotOptimize(w.LoadPartyList(true));
  state.SetLabel(std::to_string(w.lstKli.listCount()) + " rows");
  ui::discardAllForms();
}
BENCHMARK(BM_AccountsReload)->Unit(benchmark::kMillisecond);

void BM_AccountsFilesBulkRead(benchmark::State& state) {
  core::ScopedGlobals globals;
  Accounts a;
  for (auto _ : state) {
    readWhole(core::g().PathKli, rec::Kontragent::kSize);
    readWhole(a.kliKrt, rec::KrtOper::kSize);
  }
  state.SetLabel("Klient2 and one Kli.Krt");
}
BENCHMARK(BM_AccountsFilesBulkRead)->Unit(benchmark::kMillisecond);

void BM_SummaryTable(benchmark::State& state) {
  core::ScopedGlobals globals;
  Accounts a;
  parties::Klient3& w = a.window();
  w.cmdOper.tag = "K";
  parties::FrmProsmKli& t = ui::form<parties::FrmProsmKli>();
  for (auto _ : state) {
    t.Kli = parties::loadCardNames(parties::kontrFileOfYear(parties::Party::Client, "2024"));
    t.Kli[0].NazKr = "Производство";
    t.BuildSummaryTable();
  }
  state.SetLabel(std::to_string(t.Grid.rows()) + " grid rows");
  ui::discardAllForms();
}
BENCHMARK(BM_SummaryTable)->Unit(benchmark::kMillisecond);

// The summary table's work on its files alone: the names and deletion dates of the cards
// and the month's sums by code and kind, without the grid.
void BM_SummaryFilesSummed(benchmark::State& state) {
  core::ScopedGlobals globals;
  Accounts a;
  const std::string cards = parties::kontrFileOfYear(parties::Party::Client, "2024");
  for (auto _ : state) {
    core::DamagedRecords damaged;
    benchmark::DoNotOptimize(parties::loadCardNames(cards).size());
    benchmark::DoNotOptimize(parties::SumKrt(a.kliKrt, kAccounts, INT32_MIN, damaged).total[9]);
  }
}
BENCHMARK(BM_SummaryFilesSummed)->Unit(benchmark::kMillisecond);

void BM_JournalPeriod(benchmark::State& state) {
  core::ScopedGlobals globals;
  Accounts a;
  parties::Klient3& w = a.window();
  w.lstKli.tag = "K";
  w.cmdVurn.tag = "7";
  parties::FrmProsmKli2& j = ui::form<parties::FrmProsmKli2>();
  for (auto _ : state) j.ShowPartyJournalPeriod(1);
  state.SetLabel(std::to_string(j.Grid.rows()) + " grid rows");
  ui::discardAllForms();
}
BENCHMARK(BM_JournalPeriod)->Unit(benchmark::kMillisecond);

void BM_JournalPeriodFilesBulkRead(benchmark::State& state) {
  core::ScopedGlobals globals;
  Accounts a;
  for (auto _ : state)
    for (int m = 1; m <= 12; ++m)
      readWhole(a.db.path(core::monthFolderName(base::dateSerial(2024, m, 1)) + "/Kli.Krt"), rec::KrtOper::kSize);
  state.SetLabel("12 Kli.Krt");
}
BENCHMARK(BM_JournalPeriodFilesBulkRead)->Unit(benchmark::kMillisecond);

void BM_SupplierStockValue(benchmark::State& state) {
  core::ScopedGlobals globals;
  Accounts a;
  for (auto _ : state) {
    core::DamagedRecords damaged;
    benchmark::DoNotOptimize(parties::SupplierStockValue(17, damaged));
  }
}
BENCHMARK(BM_SupplierStockValue)->Unit(benchmark::kMillisecond);

void BM_StockFileBulkRead(benchmark::State& state) {
  core::ScopedGlobals globals;
  Accounts a;
  for (auto _ : state) readWhole(a.db.path("Sklad4.dat"), rec::Partija::kSize);
  state.SetLabel("Sklad4.dat");
}
BENCHMARK(BM_StockFileBulkRead)->Unit(benchmark::kMillisecond);

// A client correction without its questions: the posting (under the lock the card read
// again and written, the account-card entry, the two turnover rows, the journal entry,
// the commit); then the month table computed again. The CPU column is the time beyond
// waiting for the disk.
void BM_ClientCorrection(benchmark::State& state) {
  core::ScopedGlobals globals;
  Accounts a;
  parties::Klient3& w = a.window();
  std::int64_t n = 0;
  for (auto _ : state) {
    const rec::Cy saldo = fixtures::money(static_cast<double>(++n));
    const rec::Kontragent before = *parties::readKontr(parties::Party::Client, 7);
    if (!parties::PostSaldoCorrection({parties::Party::Client, 7, parties::SaldoField::Saldo, before.Saldo, saldo},
                                      before)
             .posting.stored())
      state.SkipWithError("not stored");
    w.SumPartyEntries();
  }
  ui::discardAllForms();
}
BENCHMARK(BM_ClientCorrection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

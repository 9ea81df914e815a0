// Counterpart cards and the cumulative discount over generated databases:
// - a new card saved into a file of 29 000 cards (lock, numbering scan over the whole
//   file, write, commit), against the bulk read of the same file;
// - SkidkaNak over a Rasx3.Sha of 30 000 dispatch note headers, against the bulk read
//   of that file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/lock.h"
#include "core/period.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "parties/kontr.h"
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
    const parties::NewKontr r = parties::AddKontr(parties::Party::Client, card);
    if (r.kod != kCards + 1) state.SkipWithError("unexpected number");
    state.PauseTiming();
    if (::truncate(path.c_str(), static_cast<off_t>(kCards) * rec::Kontragent::kSize) != 0)
      state.SkipWithError("truncate");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NewCardSave)->Unit(benchmark::kMillisecond);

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
  for (auto _ : state) benchmark::DoNotOptimize(parties::SkidkaNak(client));
}
BENCHMARK(BM_SkidkaNak)->Unit(benchmark::kMillisecond);

void BM_Rasx3BulkRead(benchmark::State& state) {
  core::ScopedGlobals globals;
  Notes n;
  const fs::RawRecordFile f(n.file, rec::NaklSha::kSize, fs::Count::Floor);
  for (auto _ : state) benchmark::DoNotOptimize(f.readAll().size());
}
BENCHMARK(BM_Rasx3BulkRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

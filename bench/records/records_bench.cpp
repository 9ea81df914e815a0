// Decoding the stock batches: the whole of Sklad4.dat read in one call and decoded,
// the decoding alone, and record-by-record reading for comparison.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/records/records.h"
#include "platform/fs/record_file.h"

namespace {

namespace stdfs = std::filesystem;

constexpr std::int64_t kBatches = 1000000;

// Derives each field from the index alone, so the file has the same contents on each run. Kod must
// fit 16 bits: it runs from 1 to 32767 and starts again at 1 when i is 32767, so codes repeat
// within the file. The test for 16 has to come before the test for 4, because i = 16 passes both
// and should get the Cyrillic text.
rec::Partija makeBatch(std::int64_t i) {
  rec::Partija p;
  p.Kod = static_cast<std::int16_t>(i % 32767 + 1);
  p.Skl = static_cast<std::int16_t>(i % 5 + 1);
  p.Tow = static_cast<std::int32_t>(i % 20000 + 1);
  p.Post = static_cast<std::int16_t>(i % 300);
  p.NomDok = static_cast<float>(i % 900 + 1);
  p.DataPrix = 45000.0 + static_cast<double>(i % 365);
  p.ZenPrix = rec::Cy::fromTicks(1000000 + i % 7777);
  p.ZenOtp = rec::Cy::fromTicks(1300000 + i % 7777);
  p.KolPrix = rec::Cy::fromTicks(100000);
  // i = 0, 7, 14 and so on give a zero Ostatok, the rest 10000 to 60000 ticks.
  p.Ostatok = rec::Cy::fromTicks((i % 7) * 10000);
  p.KursPrix = 92.5f;
  // A customs declaration on a quarter of the batches, some with Cyrillic letters.
  if (i % 16 == 0)
    p.TamDekl = "ГТД 10130010/050515";
  else if (i % 4 == 0)
    p.TamDekl = "10130010/050515/0012345";
  return p;
}

// The file, written once per run into a temporary folder and removed at exit.
const std::string& batchFile() {
  static const std::string path = [] {
    // The process id keeps two runs at the same time from sharing, and removing, one folder.
    const stdfs::path dir = stdfs::temp_directory_path() / ("vantorel-records-bench-" + std::to_string(::getpid()));
    stdfs::create_directories(dir);
    const stdfs::path file = dir / "Sklad4.dat";
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kBatches) * rec::Partija::kSize);
    for (std::int64_t i = 0; i < kBatches; ++i) makeBatch(i).encode(bytes.data() + i * rec::Partija::kSize);
    // The temporary stream is flushed and closed at the end of this statement, before the path is
    // handed out for reading.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    // A static copy, because std::atexit takes a plain function pointer and its lambda can capture
    // nothing. It is constructed before the handler is registered, so it is destroyed only after
    // the handler has run.
    static const stdfs::path toRemove = dir;
    std::atexit([] {
      // With an error code a failed removal is ignored; an exception leaving an exit handler would
      // end in std::terminate.
      std::error_code ec;
      stdfs::remove_all(toRemove, ec);
    });
    return file.string();
  }();
  return path;
}

void BM_PartijaReadAllAndDecode(benchmark::State& state) {
  const fs::RecordFile<rec::Partija> file(batchFile());
  file.readAll();  // the file is in the page cache from here on
  for (auto _ : state) {
    // A new vector each time, so allocating and freeing the records is part of the measured time.
    std::vector<rec::Partija> all = file.readAll();
    benchmark::DoNotOptimize(all.data());
    if (static_cast<std::int64_t>(all.size()) != kBatches) state.SkipWithError("wrong count");
  }
  state.SetItemsProcessed(state.iterations() * kBatches);
  state.SetBytesProcessed(state.iterations() * kBatches * static_cast<std::int64_t>(rec::Partija::kSize));
}
BENCHMARK(BM_PartijaReadAllAndDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads the same bytes without decoding them, so the gap to BM_PartijaReadAllAndDecode shows
// roughly what decoding costs.
void BM_PartijaReadAllBytesOnly(benchmark::State& state) {
  const fs::RawRecordFile file(batchFile(), rec::Partija::kSize);
  for (auto _ : state) {
    std::vector<std::uint8_t> bytes = file.readAll();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * kBatches);
  state.SetBytesProcessed(state.iterations() * kBatches * static_cast<std::int64_t>(rec::Partija::kSize));
}
BENCHMARK(BM_PartijaReadAllBytesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PartijaDecodeOnly(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = fs::RawRecordFile(batchFile(), rec::Partija::kSize).readAll();
  // Allocated once outside the loop, which leaves only decoding and assignment in the time.
  std::vector<rec::Partija> out(static_cast<std::size_t>(kBatches));
  for (auto _ : state) {
    for (std::int64_t i = 0; i < kBatches; ++i) out[i] = rec::Partija::decode(bytes.data() + i * rec::Partija::kSize);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBatches);
}
BENCHMARK(BM_PartijaDecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PartijaEncodeOnly(benchmark::State& state) {
  // Read only to get a buffer of the right size; each pass writes record i over its own bytes.
  std::vector<std::uint8_t> bytes = fs::RawRecordFile(batchFile(), rec::Partija::kSize).readAll();
  std::vector<rec::Partija> all = fs::RecordFile<rec::Partija>(batchFile()).readAll();
  for (auto _ : state) {
    for (std::int64_t i = 0; i < kBatches; ++i) all[i].encode(bytes.data() + i * rec::Partija::kSize);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * kBatches);
}
BENCHMARK(BM_PartijaEncodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// One open, read and close per record, as a loop over RecordFile::read does.
void BM_PartijaReadRecordByRecord(benchmark::State& state) {
  const fs::RecordFile<rec::Partija> file(batchFile());
  // 10000 from Arg below, a hundredth of the file, so compare this benchmark with the others by
  // items per second, not by time per iteration.
  const std::int64_t n = state.range(0);
  for (auto _ : state) {
    for (std::int64_t i = 1; i <= n; ++i) {
      rec::Partija p = file.read(i);
      benchmark::DoNotOptimize(p.Ostatok);
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PartijaReadRecordByRecord)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

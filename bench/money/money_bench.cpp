// The money posting over a generated month of 30 000 orders and 30 000 journal entries:
// a payment to a supplier against a settlement-due row (the lock, the checks, the
// order, the card, the account card, two turnover rows, the journal entry, the row and
// the commit). Against it, the same files read and written under the lock by plain
// record calls, so the difference is the posting's own work beyond its file I/O.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench/fixtures/firm.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/hub05.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "money/posting.h"
#include "platform/base/date.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kOrders = 30000;
constexpr int kEntries = 30000;

using fixtures::money;

// The month of a busy cash desk: 100 suppliers, 30 000 orders, account-card entries and
// journal entries, and the settlement-due row 7 of supplier 7.
class Database : public bench_firm::PostingDb {
 public:
  Database() {
    std::vector<rec::RascSrok> rows(300);
    rows[6].Nom = 7;
    rows[6].Kontr = 7;
    rows[6].Sum = money(1000000);
    keep(core::g().PathPost, bench_firm::cards(100, bench_firm::numbered("Поставщик")));
    keep(core::dwigFile(), std::vector<rec::Oborot>(32));
    keep(core::vurnFile(), std::vector<rec::VurnOper>(kEntries));
    keep(core::postKrtFile(), std::vector<rec::KrtOper>(kOrders));
    keep(core::ordFile(), std::vector<rec::KasOrder>(kOrders));
    keep(core::rascPostFile(), rows);
    reset();
  }
};

void BM_SupplierPayment(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  money::MoneyDoc doc;
  doc.oper = 40;
  doc.sum = money(100);
  doc.kasBank = 2;
  doc.data = core::g().WorkDate;
  doc.kontr = 7;
  doc.nazKr = "Поставщик 7";
  doc.prim = "по счету 15";
  doc.rascNom = 7;
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock not taken");
    const money::PostResult r = money::MoneyPosting(lock, doc);
    if (r.outcome != money::Outcome::Posted || r.orderNom != kOrders + 1) state.SkipWithError("not posted");
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SupplierPayment)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same files by plain record calls under the lock: BazaDat.ini, the lengths of the
// order and journal files, the card read twice and written, the account-card entry, the
// two turnover rows read and written, the journal entry, the order and the row.
void BM_SameFilesReadAndWritten(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  const core::Globals& s = core::g();
  const fs::RawRecordFile post(fs::resolve(s.PathPost), rec::Kontragent::kSize, fs::Count::Floor);
  const fs::RawRecordFile krt(fs::resolve(fs::join(s.PathMes, "\\Post.Krt")), rec::KrtOper::kSize, fs::Count::Floor);
  const fs::RawRecordFile dwig(fs::resolve(fs::join(s.PathMes, "\\Dwig.dwg")), rec::Oborot::kSize, fs::Count::Floor);
  const fs::RawRecordFile vurn(fs::resolve(fs::join(s.PathMes, "\\Vurn.vur")), rec::VurnOper::kSize, fs::Count::Floor);
  const fs::RawRecordFile ord(fs::resolve(fs::join(s.PathMes, "\\Ord.Dat")), rec::KasOrder::kSize, fs::Count::Floor);
  const fs::RawRecordFile rasc(fs::resolve(fs::join(s.PathBaza, "\\RascPost.dat")), rec::RascSrok::kSize,
                               fs::Count::Floor);
  const fs::RawRecordFile ini(fs::resolve(fs::join(s.PathBaza, "\\BazaDat.ini")), 1, fs::Count::Floor);
  std::uint8_t b[rec::Kontragent::kSize] = {};
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    benchmark::DoNotOptimize(ini.readAll().size());
    benchmark::DoNotOptimize(ord.count());
    benchmark::DoNotOptimize(vurn.count());
    post.read(7, b);
    rasc.read(7, b);
    ord.append(b);
    post.read(7, b);
    post.write(7, b);
    krt.append(b);
    dwig.read(1, b);
    dwig.read(6, b);
    dwig.write(1, b);
    dwig.write(6, b);
    vurn.append(b);
    rasc.write(7, b);
    if (!lock.release()) state.SkipWithError("commit");
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SameFilesReadAndWritten)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

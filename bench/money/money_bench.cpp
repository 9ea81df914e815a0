// The money posting over a generated month of 30 000 orders and 30 000 journal entries:
// a payment to a supplier against a settlement-due row (the lock, the checks, the
// order, the card, the account card, two turnover rows, the journal entry, the row and
// the commit). Against it, the same files read and written under the lock by plain
// record calls, so the difference is the posting's own work beyond its file I/O.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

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

template <class T>
std::string bytesOf(const std::vector<T>& rows) {
  std::string b(rows.size() * T::kSize, '\0');
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].encode(reinterpret_cast<std::uint8_t*>(b.data()) + i * T::kSize);
  return b;
}

class Database {
 public:
  Database() {
    const double work = base::dateSerial(2024, 3, 5);
    db_.connect(work);
    core::Globals& s = core::g();
    s.TekKurs.Kurs = money(2);
    s.TekUser.Kod = 3;
    core::setSleepHook([](int) {});
    fixtures::Db::makeDir(s.PathMes);
    fixtures::Db::writeText(db_.path("BazaDat.ini"), {std::to_string(static_cast<long>(work))});
    fixtures::Db::writeBytes(db_.path("basa.out"), "");
    std::vector<rec::Kontragent> cards(100);
    for (int i = 0; i < 100; ++i) {
      cards[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i + 1);
      cards[static_cast<std::size_t>(i)].NazKr = "Поставщик " + std::to_string(i + 1);
    }
    std::vector<rec::RascSrok> rows(300);
    rows[6].Nom = 7;
    rows[6].Kontr = 7;
    rows[6].Sum = money(1000000);
    files_[s.PathPost] = bytesOf(cards);
    files_[fs::join(s.PathMes, "\\Dwig.dwg")] = bytesOf(std::vector<rec::Oborot>(32));
    files_[fs::join(s.PathMes, "\\Vurn.vur")] = bytesOf(std::vector<rec::VurnOper>(kEntries));
    files_[fs::join(s.PathMes, "\\Post.Krt")] = bytesOf(std::vector<rec::KrtOper>(kOrders));
    files_[fs::join(s.PathMes, "\\Ord.Dat")] = bytesOf(std::vector<rec::KasOrder>(kOrders));
    files_[fs::join(s.PathBaza, "\\RascPost.dat")] = bytesOf(rows);
    reset();
  }
  ~Database() { core::setSleepHook({}); }
  void reset() const {
    for (const auto& [path, bytes] : files_) fixtures::Db::writeBytes(path, bytes);
  }

 private:
  fixtures::Db db_;
  std::map<std::string, std::string> files_;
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
    const money::PostResult r = money::MoneyPosting(doc);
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

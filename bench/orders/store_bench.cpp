// Storing a cash client order of 100 lines with its prepayment, its goods routed to 20
// suppliers' preliminary orders, beside 9 999 orders and 30 000 lines in each pair of order
// files: the lock, the reads, the changes, the writes, the prepayment posting, the
// statistics and the commit. Against it, the same files read and written under the lock by
// plain record calls, so the difference is the store's own work beyond its file I/O.
// And the automatic supplier search of the supplier-choice panel for those 100 lines over
// a PosSta2.dat of 100 000 statistics rows (the panel's opening, which reads it once, and
// the search).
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
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/order_files.h"
#include "orders/frm_zakaz.h"
#include "orders/post_store.h"
#include "platform/base/date.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kOrders = 9999;
// A line file holds at most 32 767 records, so 50 000 lines cannot stand in one file: each
// line file holds 30 000, which leaves room for the order's lines.
constexpr int kOrderLines = 30000;
constexpr int kLines = 100;
constexpr int kSuppliers = 20;
constexpr int kParties = 100;
constexpr int kStatRows = 100000;
constexpr int kGoods = 5000;
constexpr std::int16_t kKlient = 3;

using fixtures::money;

class Database : public bench_firm::PostingDb {
 public:
  Database() : PostingDb({.statFolder = true, .bazaDat = false}) {
    const double work = bench_firm::postingDay();
    const core::Globals& s = core::g();
    const std::vector<rec::Kontragent> cards = bench_firm::cards(kParties, bench_firm::numbered("Контрагент"));
    for (const bool client : {true, false}) {
      std::vector<rec::ZakSha> heads(kOrders + 1);
      heads[0].Nom = kOrders;
      for (int i = 1; i <= kOrders; ++i) {
        rec::ZakSha& h = heads[static_cast<std::size_t>(i)];
        h.Nom = static_cast<std::int16_t>(i);
        h.Kontr = static_cast<std::int16_t>(i % kParties + 1);
        h.Data = work;
        h.Sum = money(100);
        // Supplier orders: every party's order is sent but the last 100, one preliminary each.
        h.Flag = client ? 1 : (i > kOrders - kParties ? 0 : 1);
      }
      std::vector<rec::ZakSod> lines(kOrderLines);
      for (int k = 0; k < kOrderLines; ++k) {
        rec::ZakSod& z = lines[static_cast<std::size_t>(k)];
        z.NomZak = static_cast<std::int16_t>(k % kOrders + 1);
        z.Tow = k % kGoods + 1;
        z.Kol = money(2);
        z.Zen = money(12);
        z.Kontr = static_cast<std::int16_t>(z.NomZak % kParties + 1);
        z.Flag = heads[static_cast<std::size_t>(z.NomZak)].Flag;
      }
      keep(client ? core::zakazKliFile() : core::zakazPosFile(), heads);
      keep(client ? core::zakKliSodFile() : core::zakPosSodFile(), lines);
    }
    std::vector<rec::StatTow> stat(kStatRows);
    for (int i = 0; i < kStatRows; ++i) {
      rec::StatTow& r = stat[static_cast<std::size_t>(i)];
      r.Nom = i + 1;
      r.Tow = i % kGoods + 1;
      r.Kontr = static_cast<std::int16_t>(i / kGoods % kParties + 1);
      r.DataPosl = work - (i % 97);
      r.ZenZak = money(10);
    }
    keep(s.PathPosSta, stat);
    keep(s.PathPost, cards);
    keep(s.PathKli, cards);
    keep(core::dwigFile(), std::vector<rec::Oborot>(32));
    keep(core::ordFile(), std::vector<rec::KasOrder>(2000));
    keep(core::vurnFile(), std::vector<rec::VurnOper>(4000));
    keep(core::kliKrtFile(), std::vector<rec::KrtOper>(2000));
    reset();
  }
  void reset() const {
    fixtures::Db::remove(fs::resolve(core::g().PathKliSta));
    PostingDb::reset();
  }
};

orders::ClientOrderDraft draft() {
  orders::ClientOrderDraft d;
  d.party = kKlient;
  d.cash = true;
  for (int i = 1; i <= kLines; ++i) {
    rec::ZakSod l;
    l.Tow = i * 41;
    l.Kol = money(3);
    l.Zen = money(15);
    l.Post = static_cast<std::int16_t>(i % kSuppliers + 1);
    d.lines.push_back(l);
    d.supplierPrices.push_back(i % 2 == 0 ? money(11) : rec::Cy{});
    d.sum += money(45);
  }
  return d;
}

void BM_StoreCashOrder100Lines(benchmark::State& state) {
  core::ScopedGlobals globals;
  ui::test::Harness h;
  Database db;
  orders::ClientOrderDraft d = draft();
  d.prepayment = money(1000);
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take() || orders::StoreClientOrder(lock, d).outcome != orders::StoreOutcome::Stored)
      state.SkipWithError("not stored");
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoreCashOrder100Lines)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Its file I/O by plain record calls: both pairs of order files read whole and replaced
// whole, the cash order, the card read and written, the account-card and journal entries,
// the month and day turnover rows, the client's 100 statistics rows and its card's chain
// head, and the commit.
void BM_StoreCashOrderFileIo(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database db;
  const core::Globals& s = core::g();
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    const core::OrderFiles cli = core::OrderFiles::read(core::OrderKind::Client);
    const core::OrderFiles sup = core::OrderFiles::read(core::OrderKind::Supplier);
    cli.write();
    sup.write();
    const fs::RecordFile<rec::KasOrder> ord(fs::join(s.PathMes, "\\Ord.Dat"));
    ord.write(ord.count() + 1, rec::KasOrder{});
    const fs::RecordFile<rec::Kontragent> kli(s.PathKli);
    kli.write(kKlient, kli.read(kKlient));
    const fs::RecordFile<rec::KrtOper> krt(fs::join(s.PathMes, "\\Kli.Krt"));
    krt.write(krt.count() + 1, rec::KrtOper{});
    const fs::RecordFile<rec::VurnOper> vurn(fs::join(s.PathMes, "\\Vurn.vur"));
    vurn.write(vurn.count() + 1, rec::VurnOper{});
    const fs::RecordFile<rec::Oborot> dwig(fs::join(s.PathMes, "\\Dwig.dwg"));
    dwig.write(1, dwig.read(1));
    dwig.write(6, dwig.read(6));
    const fs::RecordFile<rec::StatTow> stat(fs::resolve(s.PathKliSta));
    for (int i = 1; i <= kLines; ++i) stat.write(i, rec::StatTow{});
    kli.write(kKlient, kli.read(kKlient));
    if (!lock.release()) state.SkipWithError("commit");
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoreCashOrderFileIo)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The panel opened for the 100 lines (PosSta2.dat read and indexed once) and the
// automatic search over them.
void BM_AutoFindSuppliers100Lines(benchmark::State& state) {
  core::ScopedGlobals globals;
  ui::test::Harness h;
  Database db;
  orders::FrmZakaz f;
  const orders::ClientOrderDraft d = draft();
  f.FormingLines.assign(1, rec::ZakSod{});
  for (const rec::ZakSod& l : d.lines) f.FormingLines.push_back(l);
  f.FormingLineCount = kLines;
  for (auto _ : state) {
    f.OpenSupplierChoice();
    f.AutoFindSuppliers();
    if (f.grdTow_Post.cell(1, 3) == "-1") state.SkipWithError("no supplier found");
  }
}
BENCHMARK(BM_AutoFindSuppliers100Lines)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();

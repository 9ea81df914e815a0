// Storing a cash client order of 100 lines with its prepayment, its goods routed to 20
// suppliers' preliminary orders, beside 9 999 orders and 30 000 lines in each pair of order
// files: the lock, the reads, the changes, the writes, the prepayment posting, the
// statistics and the commit. Against it, the same files read and written under the lock by
// plain record calls, so the difference is the store's own work beyond its file I/O.
// And the automatic supplier search of the supplier-choice panel for those 100 lines over
// a PosSta2.dat of 100 000 statistics rows (the panel's opening, which reads it once, and
// the search).
// And the two writes of the orders window held to what it read in an earlier hold: a goods
// taken out of a supplier's preliminary order among those order files (the order's header
// and lines held to the window's copy), and a row deleted from a supplier's statistics of
// 5 000 rows in a PosSta2.dat of 100 000 (the row and the two beside it in the chain held
// to the window's copy), each against the same files read and written by plain record calls.
// And the supplier's preliminary order stored again from the forming screen, its loaded
// lines held to what the window read.
#include <benchmark/benchmark.h>
#include "bench/fixtures/round_trips.h"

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
#include "orders/post_change.h"
#include "orders/post_stat.h"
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

// The cash order with its prepayment over the database, stored by store() and put back by
// reset().
struct CashOrderStore {
  core::ScopedGlobals globals;
  ui::test::Harness h;
  Database db;
  orders::ClientOrderDraft d = draft();
  CashOrderStore() { d.prepayment = money(1000); }
  void store(benchmark::State& state) const {
    core::PostingLock lock;
    if (!lock.take() || orders::StoreClientOrder(lock, d).outcome != orders::StoreOutcome::Stored)
      state.SkipWithError("not stored");
  }
  void reset() const { db.reset(); }
};

void BM_StoreCashOrder100Lines(benchmark::State& state) {
  const CashOrderStore c;
  for (auto _ : state) {
    c.store(state);
    state.PauseTiming();
    c.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoreCashOrder100Lines)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_StoreCashOrder100LinesRoundTrips(benchmark::State& state) {
  const CashOrderStore c;
  bench_calls::roundTrips(state, [&] { c.store(state); }, [&] { c.reset(); });
}
ROUND_TRIPS_BENCHMARK(BM_StoreCashOrder100LinesRoundTrips);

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

// The preliminary order of the last supplier (order 9 999 of supplier 100, not sent yet:
// three lines) and the goods the window takes out of it.
constexpr std::int16_t kPreliminary = kOrders;
constexpr std::int16_t kItsSupplier = kOrders % kParties + 1;
constexpr std::int32_t kTakenOut = (kOrders - 1) % kGoods + 1;

// The goods taken out as the orders window takes it: the order as the window read it (its
// header and its lines, from an earlier read of the files) handed to the change, which under
// the lock reads the supplier order files, holds the order to what was read, takes the line
// out, sums the order anew and writes those files whole, then commits.
void BM_RemoveSupplierOrderLine(benchmark::State& state) {
  core::ScopedGlobals globals;
  ui::test::Harness h;
  Database db;
  const core::OrderFiles sup = core::OrderFiles::read(core::OrderKind::Supplier);
  rec::ZakSha header;
  for (std::size_t i = 1; i < sup.headers.size(); ++i)
    if (sup.headers[i].Nom == kPreliminary && sup.headers[i].Kontr == kItsSupplier) header = sup.headers[i];
  std::vector<rec::ZakSod> lines;
  for (const std::size_t i : sup.linesOf(kPreliminary, kItsSupplier)) lines.push_back(sup.lines[i]);
  if (header.Nom != kPreliminary || header.Flag != 0 || lines.size() != 3) state.SkipWithError("no such order");
  for (auto _ : state) {
    const core::AsRead read = orders::orderAsRead(core::OrderKind::Supplier, header, lines);
    core::PostingLock lock;
    if (!lock.take() ||
        orders::RemoveSupplierOrderLine(lock, kPreliminary, kItsSupplier, kTakenOut, read).what !=
            orders::ChangeOutcome::Done)
      state.SkipWithError("not taken out");
    state.PauseTiming();
    if (core::OrderFiles::read(core::OrderKind::Supplier).linesOf(kPreliminary, kItsSupplier).size() != 2)
      state.SkipWithError("line kept");
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RemoveSupplierOrderLine)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Its file I/O by plain record calls: the supplier order files read whole under the lock and
// written whole, and the commit.
void BM_RemoveSupplierOrderLineFileIo(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database db;
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    const core::OrderFiles sup = core::OrderFiles::read(core::OrderKind::Supplier);
    sup.write();
    if (!lock.release()) state.SkipWithError("commit");
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RemoveSupplierOrderLineFileIo)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The supplier's preliminary order stored again from the forming screen as "Закончить"
// stores it: the order's three lines as the window loaded them (the base of the change),
// their quantities raised on the screen and 97 goods added. Under the lock the store reads
// the supplier order files, holds each loaded line to what was read, applies the screen's
// changes, sums the order anew and writes the files whole, then commits. Against it
// BM_RemoveSupplierOrderLineFileIo: the same files read and written whole.
void BM_StoreSupplierOrderFromItsLines(benchmark::State& state) {
  core::ScopedGlobals globals;
  ui::test::Harness h;
  Database db;
  const core::OrderFiles sup = core::OrderFiles::read(core::OrderKind::Supplier);
  orders::SupplierOrderDraft d;
  d.party = kItsSupplier;
  d.preliminary = orders::preliminaryOrdersOf(sup.headers, kItsSupplier);
  d.baseNom = kPreliminary;
  for (const std::size_t i : sup.linesOf(kPreliminary, kItsSupplier)) d.baseLines.push_back(sup.lines[i]);
  if (d.baseLines.size() != 3) state.SkipWithError("no such order");
  for (rec::ZakSod l : d.baseLines) {
    l.Kol += money(1);
    d.lines.push_back(l);
  }
  for (int i = 1; d.lines.size() < static_cast<std::size_t>(kLines); ++i) {
    rec::ZakSod l;
    l.Tow = kGoods + i;
    l.Kol = money(2);
    l.Zen = money(9);
    d.lines.push_back(l);
  }
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take() || orders::StoreSupplierOrder(lock, d).outcome != orders::StoreOutcome::Stored)
      state.SkipWithError("not stored");
    state.PauseTiming();
    if (core::OrderFiles::read(core::OrderKind::Supplier).linesOf(kPreliminary, kItsSupplier).size() !=
        static_cast<std::size_t>(kLines))
      state.SkipWithError("lines not stored");
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoreSupplierOrderFromItsLines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A PosSta2.dat of 100 000 rows in chains of 5 000, one chain per supplier 1 to 20 (each
// row linked to the rows before and after it), the supplier cards holding their heads.
constexpr int kChain = 5000;
constexpr std::int16_t kStatSupplier = 3;
// The middle row of supplier 3's chain: the deletion links the rows beside it to each other.
constexpr std::int32_t kStatRow = (kStatSupplier - 1) * kChain + kChain / 2;

class StatChains : public bench_firm::PostingDb {
 public:
  StatChains() : PostingDb({.statFolder = true}) {
    const double work = bench_firm::postingDay();
    const core::Globals& s = core::g();
    std::vector<rec::Kontragent> cards = bench_firm::cards(kParties, bench_firm::numbered("Поставщик"));
    std::vector<rec::StatTow> stat(kStatRows);
    for (int i = 0; i < kStatRows; ++i) {
      rec::StatTow& r = stat[static_cast<std::size_t>(i)];
      r.Nom = i + 1;
      r.Tow = i % kGoods + 1;
      r.Kontr = static_cast<std::int16_t>(i / kChain + 1);
      r.DataPosl = work - (i % 97);
      r.ZenZak = money(10);
      r.KolObsh = money(5);
      r.Prev = i % kChain == 0 ? 0 : i;
      r.Next = i % kChain == kChain - 1 ? 0 : i + 2;
      if (i % kChain == 0) cards[static_cast<std::size_t>(r.Kontr - 1)].StatHead = r.Nom;
    }
    keep(s.PathPosSta, stat);
    keep(s.PathPost, cards);
    reset();
  }
  void reset() const {
    fixtures::Db::remove(fs::resolve(core::g().PathPosSta).substr(0, fs::resolve(core::g().PathPosSta).size() - 4) +
                         ".Del");
    PostingDb::reset();
  }
};

// The row deleted as the orders window deletes it: the row as the window read it (whole
// but for its links) and the two beside it (what they are) handed to the deletion, which
// under the lock holds them to that, links the two to each other, frees the row and notes
// it among the freed records, then commits.
void BM_StatRowDeletion(benchmark::State& state) {
  core::ScopedGlobals globals;
  ui::test::Harness h;
  StatChains db;
  const std::string file = fs::resolve(core::g().PathPosSta);
  const fs::RecordFile<rec::StatTow> stat(file);
  const rec::StatTow loaded = stat.read(kStatRow);
  const rec::StatTow prev = stat.read(loaded.Prev), next = stat.read(loaded.Next);
  const rec::Kontragent card = fs::RecordFile<rec::Kontragent>(core::g().PathPost).read(kStatSupplier);
  if (loaded.Kontr != kStatSupplier || card.StatHead == 0) state.SkipWithError("no such row");
  for (auto _ : state) {
    core::AsRead read;
    read.fields(file, rec::StatTow::kSize, loaded.Nom, core::AsRead::Bytes(loaded.raw.begin(), loaded.raw.end()),
                {{0, 52}}, "строка статистики");
    orders::keepStatRow(read, file, prev, "строка статистики перед ней");
    orders::keepStatRow(read, file, next, "строка статистики после нее");
    core::PostingLock lock;
    if (!lock.take() || orders::PostDelStat(lock, false, card, loaded, read).what != orders::StatDel::Done)
      state.SkipWithError("not deleted");
    state.PauseTiming();
    if (stat.read(kStatRow).Tow != 0 || stat.read(loaded.Prev).Next != loaded.Next) state.SkipWithError("row kept");
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StatRowDeletion)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Its file I/O by plain record calls: under the lock the supplier's card, the row and the
// two beside it read, the three written, a freed record noted, and the commit.
void BM_StatRowDeletionFileIo(benchmark::State& state) {
  core::ScopedGlobals globals;
  StatChains db;
  const std::string file = fs::resolve(core::g().PathPosSta);
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    const fs::RecordFile<rec::StatTow> stat(file);
    benchmark::DoNotOptimize(fs::RecordFile<rec::Kontragent>(core::g().PathPost).read(kStatSupplier).StatHead);
    const rec::StatTow row = stat.read(kStatRow);
    const rec::StatTow prev = stat.read(row.Prev), next = stat.read(row.Next);
    stat.write(prev.Nom, prev);
    stat.write(next.Nom, next);
    stat.write(row.Nom, rec::StatTow{});
    core::AddDelRec(file.substr(0, file.size() - 4), row.Nom);
    if (!lock.release()) state.SkipWithError("commit");
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StatRowDeletionFileIo)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();

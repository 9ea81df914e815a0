// The dispatch of a client order over a generated database: an order of 50 lines among
// 9 999 client orders with 50 000 order lines, its goods taken from a Sklad4.dat of 30 000
// batches (half of them in the order's warehouse), with a revaluation act for every fifth
// line and a remainder re-filed: the lock, the reads, the allocation, the pre-flight, the
// writes and the commit. Against it, the same files read and written under the lock by
// plain record calls, so the difference is the dispatch's own work beyond its file I/O.
// And the numbering of a new order in a header file of 32 765 headers numbered in
// descending order (the restarting scan's worst case), against its own file I/O.
#include <benchmark/benchmark.h>
#include "bench/fixtures/round_trips.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/fixtures/firm.h"
#include "core/archive.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/dispatch07.h"
#include "core/records/goods03.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "orders/dispatch_order.h"
#include "core/order_files.h"
#include "platform/base/date.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kBatches = 30000;
constexpr int kGoods = 5000;
constexpr int kOrders = 9999;
constexpr int kOrderLines = 50000;
constexpr int kLines = 50;
constexpr std::int16_t kZakaz = 7;
constexpr std::int16_t kKlient = 3;

using fixtures::money;

class Database : public bench_firm::PostingDb {
 public:
  Database() : PostingDb({.statFolder = true}) {
    const double work = bench_firm::postingDay();
    const core::Globals& s = core::g();
    using bench_firm::Spread;
    keep(core::skladFile(), bench_firm::postingBatches(kBatches, kGoods, [](int k, rec::Partija& p) {
      p.Skl = static_cast<std::int16_t>(k % 2 + 1);
      p.Post = static_cast<std::int16_t>(k % 100 + 1);
      p.ZenOtp = money(p.Tow % 5 == 0 ? 13 : 12);
      p.Ostatok = money(5);
    }));
    keep(s.PathGrup, bench_firm::groups(5));
    keep(s.PathKateg, bench_firm::categories(50, 5, Spread::InTurn));
    keep(s.PathTowar, bench_firm::goods(kGoods, 50, Spread::InTurn, bench_firm::numbered("Товар")));
    const std::vector<rec::Kontragent> cards = bench_firm::cards(100, bench_firm::numbered("Контрагент"));
    keep(s.PathPost, cards);
    keep(s.PathKli, cards);
    std::vector<rec::ZakSha> orders(kOrders + 1);
    orders[0].Nom = kOrders;
    for (int i = 1; i <= kOrders; ++i) {
      rec::ZakSha& h = orders[static_cast<std::size_t>(i)];
      h.Nom = static_cast<std::int16_t>(i);
      h.Kontr = static_cast<std::int16_t>(i == kZakaz ? kKlient : i % 100 + 1);
      h.Data = work;
      h.Sum = money(1000000);
      h.Opl = money(1000000);  // paid in full: no unpaid question
      h.Flag = 1;
    }
    std::vector<rec::ZakSod> lines;
    lines.reserve(kOrderLines);
    for (int k = 0; static_cast<int>(lines.size()) < kOrderLines; ++k) {
      rec::ZakSod z;
      z.NomZak = static_cast<std::int16_t>(k % kOrders + 1);
      z.Tow = k % kGoods + 1;
      z.Kol = money(2);
      z.Zen = money(12);
      z.Kontr = z.NomZak == kZakaz ? kKlient : static_cast<std::int16_t>(z.NomZak % 100 + 1);
      if (z.NomZak == kZakaz) continue;  // order 7's own lines follow
      lines.push_back(z);
      if (lines.size() == kOrderLines / 2)
        for (int i = 1; i <= kLines; ++i) {
          rec::ZakSod o;
          o.NomZak = kZakaz;
          o.Tow = i * 37;
          o.Kol = money(i == kLines ? 100000 : 7);  // the last line cannot be filled: a remainder
          o.Zen = money(12);
          o.Flag = 1;
          o.Kontr = kKlient;
          lines.push_back(o);
        }
    }
    keep(core::dwigFile(), std::vector<rec::Oborot>(32));
    keep(core::rasx3File(), std::vector<rec::NaklSha>(2000));
    keep(core::rasx5File(), std::vector<rec::NaklSod>(20000));
    keep(core::vurnFile(), std::vector<rec::VurnOper>(4000));
    keep(core::kliKrtFile(), std::vector<rec::KrtOper>(2000));
    keep(core::zakazKliFile(), orders);
    keep(core::zakKliSodFile(), lines);
    reset();
  }
  void reset() const {
    fixtures::Db::remove(db().path("Stat"));
    fixtures::Db::makeDir(db().path("Stat"));
    for (const std::string& f : {core::ocenShaFile(), core::ocenSodFile(), core::arhFile()}) fixtures::Db::remove(f);
    PostingDb::reset();
  }
};

// The order dispatched, its three questions answered Yes.
void dispatchOrder(benchmark::State& state, ui::test::Harness& h) {
  h.onMsgBox(ui::test::anyBox(), ui::MsgResult::Yes);  // the partial question
  h.onMsgBox(ui::test::anyBox(), ui::MsgResult::Yes);  // the price question
  h.onMsgBox(ui::test::anyBox(), ui::MsgResult::Yes);  // the last question
  if (orders::NaklScet(kZakaz, 2) != orders::DispatchOutcome::Posted) state.SkipWithError("not posted");
}

void forgetDispatch(ui::test::Harness& h, const Database& d) {
  h.forgetScripts();
  h.clearJournal();
  d.reset();
}

void BM_OrderDispatch50Lines(benchmark::State& state) {
  core::ScopedGlobals globals;
  ui::test::Harness h;
  Database d;
  for (auto _ : state) {
    dispatchOrder(state, h);
    state.PauseTiming();
    forgetDispatch(h, d);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OrderDispatch50Lines)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_OrderDispatch50LinesRoundTrips(benchmark::State& state) {
  core::ScopedGlobals globals;
  ui::test::Harness h;
  Database d;
  bench_calls::roundTrips(state, [&] { dispatchOrder(state, h); }, [&] { forgetDispatch(h, d); });
}
ROUND_TRIPS_BENCHMARK(BM_OrderDispatch50LinesRoundTrips);

// The same files by plain record calls under the lock: the whole reads of Sklad4.dat,
// the catalogue and both order files, the client's card, 100 batches written and 50 archive
// rows, the note's header and 100 lines, the act's header, 10 lines and its entry, the turnover rows twice,
// two journal entries, the suppliers' cards, the goods, categories and groups, the
// client's card, the account entry, both order files replaced whole, and the commit.
void BM_OrderDispatchFileIo(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  const core::Globals& s = core::g();
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    const fs::RecordFile<rec::Partija> sklad(core::skladFile());
    std::vector<rec::Partija> b = sklad.readAll();
    const fs::RecordFile<rec::Towar> tow(s.PathTowar);
    const fs::RecordFile<rec::TowKat> kat(s.PathKateg);
    const fs::RecordFile<rec::TowGrup> grup(s.PathGrup);
    std::vector<rec::Towar> t = tow.readAll();
    std::vector<rec::TowKat> k = kat.readAll();
    std::vector<rec::TowGrup> g = grup.readAll();
    const fs::RecordFile<rec::Kontragent> kli(s.PathKli), post(s.PathPost);
    rec::Kontragent card = kli.read(kKlient);
    const core::OrderFiles f = core::OrderFiles::read(core::OrderKind::Client);
    // Each line of 7 takes a batch of 5 whole (sold out: an archive row) and 2 of the next.
    for (int i = 1; i <= 2 * kLines; ++i) sklad.write(i * 2, sklad.read(i * 2));
    for (int i = 1; i <= kLines; ++i) core::AppendArhiv(b[static_cast<std::size_t>(i * 2)]);
    const fs::RecordFile<rec::NaklSha> sha(fs::join(s.PathMes, "\\Rasx3.Sha"));
    const fs::RecordFile<rec::NaklSod> sod(fs::join(s.PathMes, "\\Rasx5.Sod"));
    sha.write(sha.count() + 1, rec::NaklSha{});
    const std::int64_t base = sod.count();
    for (int i = 1; i <= 2 * kLines; ++i) sod.write(base + i, rec::NaklSod{});
    fs::RecordFile<rec::AktSha>(fs::join(s.PathMes, "\\Ocen2.Sha")).write(1, rec::AktSha{});
    for (int i = 1; i <= 10; ++i) fs::RecordFile<rec::AktSod>(fs::join(s.PathMes, "\\Ocen3.Sod")).write(i, rec::AktSod{});
    const fs::RecordFile<rec::Oborot> dwig(fs::join(s.PathMes, "\\Dwig.dwg"));
    for (int r = 0; r < 2; ++r) {
      dwig.write(1, dwig.read(1));
      dwig.write(6, dwig.read(6));
    }
    const fs::RecordFile<rec::VurnOper> vurn(fs::join(s.PathMes, "\\Vurn.vur"));
    for (int i = 0; i < 3; ++i) vurn.write(vurn.count() + 1, rec::VurnOper{});
    for (int i = 1; i <= kLines; ++i) post.write(i % 100 + 1, post.read(i % 100 + 1));
    for (int i = 1; i <= kLines; ++i) {
      tow.write(i * 37, t[static_cast<std::size_t>(i * 37 - 1)]);
      kat.write(i % 50 + 1, k[static_cast<std::size_t>(i % 50)]);
      grup.write(i % 5 + 1, g[static_cast<std::size_t>(i % 5)]);
    }
    kli.write(kKlient, card);
    const fs::RecordFile<rec::KrtOper> krt(fs::join(s.PathMes, "\\Kli.Krt"));
    krt.write(krt.count() + 1, rec::KrtOper{});
    f.write();
    if (!lock.release()) state.SkipWithError("commit");
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OrderDispatchFileIo)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A header file of record 1 (counter 0) and `range(0)` headers numbered from range(0)
// down to 1: the number is range(0) + 1 (32 765 headers), or refused for 32 766 headers
// (no record left for a new header); the scan is the same.
class Numbering : public bench_firm::PostingDb {
 public:
  explicit Numbering(int headers) : PostingDb({.bazaDat = false}) {
    std::vector<rec::ZakSha> sha(static_cast<std::size_t>(headers) + 1);
    for (int i = 1; i <= headers; ++i) sha[static_cast<std::size_t>(i)].Nom = static_cast<std::int16_t>(headers - i + 1);
    keep(core::zakazKliFile(), sha);
    reset();
  }
};

void BM_TakeOrderNumber(benchmark::State& state) {
  core::ScopedGlobals globals;
  const int headers = static_cast<int>(state.range(0));
  Numbering n(headers);
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    try {
      if (core::TakeOrderNumber(core::OrderKind::Client).nom != headers + 1) state.SkipWithError("number");
      if (!lock.release()) state.SkipWithError("commit");
    } catch (const core::OrderRefused&) {
      lock.abandon();
      if (headers < 32766) state.SkipWithError("refused");
    }
    state.PauseTiming();
    n.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TakeOrderNumber)->Arg(32765)->Arg(32766)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Its file I/O alone: the header file read whole and record 1 written, with the commit.
void BM_TakeOrderNumberFileIo(benchmark::State& state) {
  core::ScopedGlobals globals;
  Numbering n(32765);
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    const fs::RecordFile<rec::ZakSha> f(core::headerFile(core::OrderKind::Client));
    const std::vector<rec::ZakSha> all = f.readAll();
    f.write(1, all.back());
    if (!lock.release()) state.SkipWithError("commit");
    state.PauseTiming();
    n.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TakeOrderNumberFileIo)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

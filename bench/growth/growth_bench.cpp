// How the windows a user waits for grow with the firm: the stock window, the note
// journal, the goods chooser, the catalogue, the month's opening and a 200-line dispatch
// posting, each over generated firms of 1, 4 and 16 times a busy firm (1 999 to 31 984
// goods, 1 774 to 28 384 batches). Each benchmark's argument is the size; its counter
// "records" is how many records the operation reads (or, for the posting, the lines it
// posts), so that scripts/bench can set the time per record at 16 times beside that at
// once: a window that grows faster than its files shows there.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/prosm4.h"
#include "bench/fixtures/dispatch_firm.h"
#include "bench/fixtures/firm.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/period.h"
#include "core/records/core01.h"
#include "core/records/dispatch07.h"
#include "core/records/goods03.h"
#include "core/records/hub05.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "dispatch/post.h"
#include "documents/frm_doc5.h"
#include "goods/sprtow.h"
#include "goods/wybtowar.h"
#include "platform/base/date.h"
#include "platform/ui/headless/harness.h"
#include "stock/frm_prais.h"
#include "tests/fixtures/db.h"

namespace {

using bench_firm::mix;
using fixtures::money;

// The busy firm at once its size; `s` times it for the others.
using Firm = bench_firm::GrownFirm;

Firm firmOf(const benchmark::State& state) { return Firm{static_cast<int>(state.range(0))}; }

void sizes(benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond); }

// The stock window's opening: the dictionaries, every batch with its totals, the sort
// and the first page.
void BM_GrowthStockWindow(benchmark::State& state) {
  const Firm f = firmOf(state);
  core::ScopedGlobals globals;
  bench_firm::StockDatabase d(f.stock());
  ui::test::Harness harness;
  int listed = 0;
  for (auto _ : state) {
    stock::FrmPrais& w = ui::form<stock::FrmPrais>();
    listed = w.KolPart;
    ui::unload<stock::FrmPrais>();
    ui::collectUnloadedForms();
  }
  state.counters["listed"] = listed;
  state.counters["records"] = f.batches() + f.goods() + f.suppliers() + f.categories() + f.groups();
}
BENCHMARK(BM_GrowthStockWindow)->Apply(sizes);

// The goods of the catalogue windows.
struct Goods {
  fixtures::Db db;
  explicit Goods(const Firm& f) {
    bench_firm::goodsDatabase(db, f.goods(), f.groups(), f.categories());
    core::g().TekKurs.Kurs = money(90);
  }
};

// The goods chooser loaded and filled with every goods item under all groups.
void BM_GrowthGoodsChooser(benchmark::State& state) {
  const Firm f = firmOf(state);
  core::ScopedGlobals globals;
  Goods g(f);
  int listed = 0;
  for (auto _ : state) {
    goods::WybTowar& w = ui::form<goods::WybTowar>();
    listed = w.ListTow.listCount();
    ui::discardAllForms();
  }
  state.counters["records"] = f.goods() + f.categories() + f.groups();
  state.counters["listed"] = listed;
}
BENCHMARK(BM_GrowthGoodsChooser)->Apply(sizes);

// The catalogue to its first page.
void BM_GrowthCatalogue(benchmark::State& state) {
  const Firm f = firmOf(state);
  core::ScopedGlobals globals;
  Goods g(f);
  for (auto _ : state) {
    goods::SprTow& w = ui::form<goods::SprTow>();
    benchmark::DoNotOptimize(w.Grid.cell(1, 2));
    ui::discardAllForms();
  }
  state.counters["records"] = f.goods() + f.categories() + f.groups();
}
BENCHMARK(BM_GrowthCatalogue)->Apply(sizes);

// The note journal opened on a month of dispatch notes: its headers and lines read and
// its list made. The year's goods and cards are the journal firm's own, of one size.
void BM_GrowthNoteJournal(benchmark::State& state) {
  const Firm f = firmOf(state);
  core::ScopedGlobals globals;
  fixtures::Db db;
  db.connect(base::dateSerial(2005, 1, 31));
  core::g().UserKlass = 1;
  namespace notes = bench_firm::notes;
  notes::generateYearFiles(db);
  fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(core::g().WorkDate)) + " "});
  notes::generateMonth(db, 1, f.notes(), f.noteLines());
  ui::test::Harness harness;
  ui::form<analysis::Prosm4>().panProsm.tag = std::string("1");
  for (auto _ : state) {
    documents::FrmDoc5& w = ui::form<documents::FrmDoc5>();
    w.show();
    benchmark::DoNotOptimize(w.Combo1.listCount());
    ui::unload<documents::FrmDoc5>();
    ui::collectUnloadedForms();
  }
  state.counters["records"] = f.notes() + f.noteLines() + notes::kGoods + notes::kClients + notes::kSuppliers;
}
BENCHMARK(BM_GrowthNoteJournal)->Apply(sizes);

// The opening of March: the month's files and the stock copy made from February's.
void BM_GrowthMonthOpening(benchmark::State& state) {
  const Firm f = firmOf(state);
  core::ScopedGlobals globals;
  fixtures::Db db;
  const std::vector<rec::Kontragent> suppliers =
      bench_firm::cards(f.suppliers(), bench_firm::numbered("Поставщик"));
  const std::vector<rec::Kontragent> clients = bench_firm::cards(f.clients(), bench_firm::numbered("Клиент"));
  db.put<rec::Kontragent>("Post2.24", suppliers);
  db.put<rec::Kontragent>("Klient2.24", clients);
  db.put<rec::Partija>("Sklad4.dat", bench_firm::postingBatches(f.batches(), f.goods(), [](int, rec::Partija&) {}));
  db.put<rec::Oborot>("022024/Dwig.dwg", std::vector<rec::Oborot>(32));
  db.connect(base::dateSerial(2024, 3, 1));
  for (auto _ : state) {
    state.PauseTiming();
    fixtures::Db::remove(db.path("032024"));
    state.ResumeTiming();
    core::OpenMonth(0);
  }
  state.counters["records"] = f.suppliers() + f.clients() + f.batches();
}
BENCHMARK(BM_GrowthMonthOpening)->Apply(sizes);

// A dispatch posting of 200 lines on 200 batches spread over the stock, into a month of
// the firm's notes: its time per posted line must not grow with the firm. The waybill is
// the same at every size in what it names: 200 goods of 25 categories in 5 groups, from
// 125 suppliers, as at the busy firm's size. Each card a posting raises is read and
// written on its own, so a waybill that names twice the cards costs about twice as much
// whatever the firm; what this row asks is whether the same waybill costs more in a
// larger firm (its stock file, its month of notes and its card files all 1 to 16 times
// as large).
class PostingFirm : public bench_firm::DispatchFirm {
 public:
  explicit PostingFirm(const Firm& f) : DispatchFirm(sameCards(f)) {}

 private:
  static bench_firm::DispatchFirmSize sameCards(const Firm& f) {
    bench_firm::DispatchFirmSize z = bench_firm::dispatchFirmSize(f);
    z.sameCards = true;
    return z;
  }
};

void BM_GrowthPosting200Lines(benchmark::State& state) {
  const Firm f = firmOf(state);
  core::ScopedGlobals globals;
  PostingFirm d(f);
  d.settle();
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) {
      state.SkipWithError("lock");
      break;
    }
    dispatch::OtpProvod out;
    const dispatch::EndOtpOutcome done = dispatch::EndOtp(lock, d.in(), out);
    if (done.what != dispatch::EndOtpResult::Posted) {
      state.SkipWithError(done.notice ? done.notice->text.c_str() : "not posted");
      break;
    }
    state.PauseTiming();
    d.reset();
    d.settle();
    state.ResumeTiming();
  }
  state.counters["records"] = PostingFirm::kRows;
}
BENCHMARK(BM_GrowthPosting200Lines)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();

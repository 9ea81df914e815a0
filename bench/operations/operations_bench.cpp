// The operations hub over 30 000 client cards: its load for a user whose first
// operation lists the clients (the card files read whole, the table of cards kept, the
// rows built and sorted once, the first row chosen), against the bulk read of the same
// card file. Beside a busy month: an order payment posted whole, the clients'
// settlement-due list of 30 000 rows and the list of 9 999 client orders.
#include <benchmark/benchmark.h>

#include <type_traits>

#include <string>
#include <vector>

#include "bench/fixtures/firm.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/hub05.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "money/posting.h"
#include "operations/xoz_oper.h"
#include "platform/base/date.h"
#include "platform/fs/record_file.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kClients = 30000;
constexpr int kSuppliers = 500;

struct Hub {
  fixtures::Db db;
  Hub() {
    const double today = base::clock().today();
    db.connect(today);
    fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(today)) + " "});
    bench_firm::writeHubCardFiles(kClients, kSuppliers, today);
    // A user who dispatches goods: the hub opens on the dispatch with the client list.
    core::g().TekUser.TRasx[0] = true;
  }
};

void BM_HubLoadWithClientList(benchmark::State& state) {
  core::ScopedGlobals globals;
  Hub h;
  for (auto _ : state) {
    operations::XozOper& f = ui::form<operations::XozOper>();
    if (f.cboPost.listCount() != kClients - kClients / 20) state.SkipWithError("unexpected rows");
    ui::discardAllForms();
  }
  state.SetLabel("30000 client cards, 500 supplier cards");
}
BENCHMARK(BM_HubLoadWithClientList)->Unit(benchmark::kMillisecond);

void BM_ReadClientFile(benchmark::State& state) {
  core::ScopedGlobals globals;
  Hub h;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        fs::RecordFile<rec::Kontragent>(core::g().PathKli, fs::Count::Floor).readAll().size());
  state.SetLabel("bulk read of the 30000 client cards");
}
BENCHMARK(BM_ReadClientFile)->Unit(benchmark::kMillisecond);

// A busy month beside the cards: 30 000 cash orders, journal entries and account-card
// entries, 9 999 client orders and 30 000 settlement-due rows of clients.
constexpr int kRecords = 30000;
constexpr int kOrders = 9999;

struct Busy : Hub {
  Busy() {
    const core::Globals& g = core::g();
    fixtures::Db::makeDir(g.PathMes);
    const auto put = [](const std::string& path, const auto& rows) {
      using T = typename std::decay_t<decltype(rows)>::value_type;
      fixtures::Db::writeBytes(path, "");
      fs::RecordFile<T>(path, fs::Count::Floor).rewrite(rows);
    };
    std::vector<rec::KasOrder> ord(kRecords);
    std::vector<rec::VurnOper> vurn(kRecords);
    std::vector<rec::KrtOper> krt(kRecords);
    for (int i = 0; i < kRecords; ++i) {
      ord[static_cast<std::size_t>(i)].Nom = static_cast<std::int16_t>(i + 1);
      vurn[static_cast<std::size_t>(i)].Nom = static_cast<std::int16_t>(i + 1);
      krt[static_cast<std::size_t>(i)].Kontr = i % kClients + 1;
    }
    put(g.PathMes + "/Ord.Dat", ord);
    put(g.PathMes + "/Vurn.vur", vurn);
    put(g.PathMes + "/Kli.Krt", krt);
    put(g.PathMes + "/Dwig.dwg", std::vector<rec::Oborot>(32));
    std::vector<rec::ZakSha> orders(kOrders + 1);
    orders[0].Nom = kOrders + 1;
    for (int i = 1; i <= kOrders; ++i) {
      rec::ZakSha& z = orders[static_cast<std::size_t>(i)];
      z.Nom = static_cast<std::int16_t>(i);
      z.Kontr = static_cast<std::int16_t>(i % kClients + 1);
      z.Data = g.WorkDate - i % 300;
      z.Sum = rec::Cy::fromDouble(1e9);
      z.Flag = static_cast<std::int16_t>(i % 2);
    }
    put(g.PathBaza + "/ZakazKli.Sha", orders);
    std::vector<rec::RascSrok> rasc(kRecords);
    for (int i = 0; i < kRecords; ++i) {
      rec::RascSrok& r = rasc[static_cast<std::size_t>(i)];
      r.Nom = static_cast<std::int16_t>(i + 1);
      r.Kontr = static_cast<std::int16_t>((i * 7) % kClients + 1);
      r.Data = g.WorkDate + i % 90;
      r.Sum = rec::Cy::fromDouble(100 + i % 1000);
    }
    put(g.PathBaza + "/RascKli.dat", rasc);
  }
};

// One payment of the last order of the file (its header found after every other),
// posted whole: the measure is its CPU time beside the I/O of its posting.
void BM_OrderPayment(benchmark::State& state) {
  core::ScopedGlobals globals;
  Busy b;
  const std::int16_t kontr = static_cast<std::int16_t>(kOrders % kClients + 1);
  for (auto _ : state) {
    money::MoneyDoc doc;
    doc.oper = rec::KodOper::OplZakaz;
    doc.sum = rec::Cy::fromDouble(1);
    doc.kontr = kontr;
    doc.nazKr = "ООО \"Заря\"";
    doc.zakNom = kOrders;
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock not taken");
    const money::PostResult r = money::MoneyPosting(lock, doc);
    if (r.outcome != money::Outcome::Posted)
      state.SkipWithError(("not posted: " + (r.notice ? r.notice->text : std::string())).c_str());
  }
  state.SetLabel("beside 30000 orders, entries and card entries, 9999 client orders");
}
BENCHMARK(BM_OrderPayment)->Unit(benchmark::kMillisecond)->Iterations(300);

// The settlement-due list of the clients: 30 000 rows read, built and sorted.
void BM_SettlementList(benchmark::State& state) {
  core::ScopedGlobals globals;
  Busy b;
  core::g().TekUser.DPrix[0] = true;
  core::g().TekUser.DOper[2] = true;
  operations::XozOper& f = ui::form<operations::XozOper>();
  f.chkDatRasc.setValue(1);
  for (auto _ : state) {
    f.ZagrRascKli();
    if (f.cboPost.listCount() != kRecords) state.SkipWithError("unexpected rows");
  }
  ui::discardAllForms();
  state.SetLabel("30000 settlement rows of 30000 clients");
}
BENCHMARK(BM_SettlementList)->Unit(benchmark::kMillisecond);

// The client order list: 9 999 orders.
void BM_ClientOrderList(benchmark::State& state) {
  core::ScopedGlobals globals;
  Busy b;
  operations::XozOper& f = ui::form<operations::XozOper>();
  core::g().TekOper = 62;
  for (auto _ : state) {
    f.ZagrZakKli();
    if (f.cboPost.listCount() != kOrders) state.SkipWithError("unexpected rows");
  }
  ui::discardAllForms();
  state.SetLabel("9999 client orders");
}
BENCHMARK(BM_ClientOrderList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

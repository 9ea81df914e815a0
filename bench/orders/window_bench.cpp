// The orders window opened as the marketing grid opens it (client orders of all parties)
// over 30 000 goods, 32 767 batches, 2 000 clients and 9 999 cash orders of three lines:
// the reference tables, the stock, the party combo, the order list and the first order
// shown with its party's statistics.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/fixtures/firm.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "orders/frm_zakaz.h"
#include "platform/base/date.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kGoods = 30000;
constexpr int kBatches = 32767;
constexpr int kClients = 2000;
constexpr int kOrders = 9999;
constexpr int kCategories = 400;
constexpr int kStatRows = 200;

using bench_firm::mix;
rec::Cy units(int n) { return rec::Cy::fromTicks(static_cast<std::int64_t>(n) * 10000); }

struct Data {
  fixtures::Db db;
  Data() {
    const double today = base::dateSerial(2024, 3, 5);
    db.connect(today);
    core::Globals& g = core::g();
    g.TekUser.TOper[3] = true;
    using bench_firm::Spread;
    const std::vector<rec::TowKat> kats =
        bench_firm::categories(kCategories, 40, Spread::InTurn, bench_firm::numbered("Категория"));
    const std::vector<rec::TowGrup> groups = bench_firm::groups(40, bench_firm::numbered("Группа"));
    const std::vector<rec::Towar> goods =
        bench_firm::goods(kGoods, kCategories, Spread::Scattered, bench_firm::scatteredGoodsName(false));
    const std::vector<rec::Partija> batches = bench_firm::scatteredBatches(kBatches, kGoods, 3, [](int i, rec::Partija& p) {
      p.Ostatok = units(static_cast<int>(mix(i + 3) % 30));
      p.Rezerv = units(static_cast<int>(mix(i + 5) % 3));
      p.ZenPrix = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 1000000 + 1));
    });
    std::vector<rec::Kontragent> clients =
        bench_firm::cards(kClients, [](int i) { return "Клиент " + std::to_string(mix(i) % 100000); });
    clients[0].StatHead = 1;
    std::vector<rec::StatTow> stat(kStatRows);
    for (int i = 1; i <= kStatRows; ++i) {
      rec::StatTow& r = stat[static_cast<std::size_t>(i - 1)];
      r.Nom = i;
      r.Kontr = 1;
      r.Tow = i;
      r.Prev = i - 1;
      r.Next = i == kStatRows ? 0 : i + 1;
      r.KolObsh = units(i);
    }
    std::vector<rec::ZakSha> headers(1);
    std::vector<rec::ZakSod> lines;
    for (int n = 1; n <= kOrders; ++n) {
      rec::ZakSha h;
      h.Nom = static_cast<std::int16_t>(n);
      h.Data = today - n % 60;
      h.Kontr = static_cast<std::int16_t>(n == 1 ? 1 : mix(n) % kClients + 1);
      h.Flag = 1;
      for (int j = 0; j < 3; ++j) {
        rec::ZakSod l;
        l.NomZak = h.Nom;
        l.Tow = static_cast<std::int32_t>(mix(n * 3 + j) % kGoods + 1);
        l.Kol = units(j + 1);
        l.Zen = units(10);
        l.Flag = 1;
        l.Kontr = h.Kontr;
        lines.push_back(l);
        h.Sum = rec::Cy::fromTicks(h.Sum.ticks + l.Kol.ticks * 10);
      }
      headers.push_back(h);
    }
    db.put<rec::TowGrup>("\\Grup.24", groups);
    db.put<rec::TowKat>("\\Kateg.24", kats);
    db.put<rec::Towar>("\\Towar6.24", goods);
    db.put<rec::Kontragent>("\\Klient2.24", clients);
    db.put<rec::Kontragent>("\\Post2.24", {clients[0]});
    db.put<rec::Partija>("\\Sklad4.dat", batches);
    db.put<rec::ZakSha>("\\ZakazKli.Sha", headers);
    db.put<rec::ZakSod>("\\ZakKli3.Sod", lines);
    db.put<rec::StatTow>("\\Stat\\KliSta2.dat", stat);
  }
};

Data& data() {
  static Data d;
  return d;
}

void BM_OpenFromMarketing(benchmark::State& state) {
  data();
  ui::test::Harness harness;
  core::Globals& g = core::g();
  g.TekOper = 23;
  g.TekKli = 0;
  std::int32_t orders = 0, shown = 0;
  for (auto _ : state) {
    orders::FrmZakaz& f = ui::form<orders::FrmZakaz>();
    orders = f.cboZakaz.listCount();
    shown = f.SelectedOrder;
    ui::unload<orders::FrmZakaz>();
    ui::collectUnloadedForms();  // as the program does between events
  }
  state.counters["orders"] = orders;
  state.counters["shown"] = shown;
}
BENCHMARK(BM_OpenFromMarketing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

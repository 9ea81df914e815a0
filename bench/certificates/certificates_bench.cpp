// The certificate window over a large catalogue: its load with the goods of all groups
// listed (29 999 goods, just below the size at which "    Все группы" is left out, and
// 100 000 links), and a click on a goods line that lists the item's certificates.
#include <benchmark/benchmark.h>

#include "bench/fixtures/firm.h"
#include "certificates/spr_sert.h"
#include "core/globals.h"
#include "core/records/certs20.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kGoods = 29999;
constexpr int kLinks = 100000;
constexpr int kSert = 2000;

struct Database {
  fixtures::Db db;
  Database() {
    bench_firm::goodsDatabase(db, kGoods, 50, 500);
    std::vector<rec::Sertif> s(kSert);
    for (int i = 0; i < kSert; ++i) {
      s[i].Kod = i + 1;
      s[i].Nom = "РОСС RU." + std::to_string(100000 + i * 37 % kSert);
      s[i].NomList = std::to_string(i);
      s[i].DataSrok = base::dateSerial(2024, 1 + i % 12, 1 + i % 28);
    }
    db.put("Sertif2.dat", s);
    std::vector<rec::TowSert> l(kLinks);
    for (int i = 0; i < kLinks; ++i) {
      l[i].Nom = i + 1;
      l[i].Sert = i % kSert + 1;
      l[i].Tow = static_cast<std::int32_t>(static_cast<long long>(i) * 7919 % kGoods) + 1;
    }
    db.put("TowSert2.dat", l);
    db.connect(base::dateSerial(2024, 3, 15));
  }
};

void BM_WindowLoadAllGroups(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  for (auto _ : state) {
    certificates::SprSert& w = ui::form<certificates::SprSert>();
    benchmark::DoNotOptimize(w.ListTow.listCount());
    ui::discardAllForms();
  }
  state.SetLabel("29999 goods under \"    Все группы\", 100000 links");
}
BENCHMARK(BM_WindowLoadAllGroups)->Unit(benchmark::kMillisecond);

void BM_GoodsClickListsCertificates(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  certificates::SprSert& w = ui::form<certificates::SprSert>();
  const int middle = w.ListTow.listCount() / 2;
  for (auto _ : state) {
    w.ListTow.setListIndex(middle);  // the goods list's click: TekTow and its certificates
    benchmark::DoNotOptimize(w.lstKodSert.listCount());
  }
  ui::discardAllForms();
}
BENCHMARK(BM_GoodsClickListsCertificates)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

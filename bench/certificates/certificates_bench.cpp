// The certificate window over a large catalogue: its load with the goods of all groups
// listed (29 999 goods, just below the size at which "    Все группы" is left out, and
// 100 000 links), and a click on a goods line that lists the item's certificates. And a
// goods item linked to a certificate (held to the certificate as the window loaded it),
// against the same files read and the slot written under the lock.
#include <benchmark/benchmark.h>

#include "bench/fixtures/firm.h"
#include "certificates/sertif.h"
#include "certificates/spr_sert.h"
#include "certificates/tow_sert.h"
#include "core/lock.h"
#include "core/globals.h"
#include "core/records/certs20.h"
#include "goods/towar.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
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

// The certificate of the middle and a goods item it does not hold; the link takes the first
// free slot, the middle one of the links, freed again after each link.
constexpr std::int32_t kLinkedSert = kSert / 2;
constexpr std::int32_t kLinkedTow = 7;
constexpr std::int32_t kFreeSlot = kLinks / 2;

void freeSlot() {
  rec::TowSert t;
  t.Nom = kFreeSlot;
  certificates::towSertFile().write(kFreeSlot, t);
}

// A goods item linked as the certificate window links it: under the lock the certificate
// held to what the window loaded, the goods record read, the links read whole for the item
// and a free slot, the slot written, and the commit.
void BM_CertificateLinkAdd(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  freeSlot();
  const rec::Sertif loaded = certificates::sertifFile().read(kLinkedSert);
  for (auto _ : state) {
    const certificates::SvyazResult r = certificates::addTowSert(kLinkedSert, loaded, kLinkedTow);
    if (r.itog != certificates::Svyaz::Saved || r.link.Nom != kFreeSlot) state.SkipWithError("not linked");
    state.PauseTiming();
    freeSlot();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CertificateLinkAdd)->Unit(benchmark::kMillisecond);

// Its file I/O by plain record calls: under the lock the certificate and the goods record
// read, the links read whole, the slot written, and the commit.
void BM_CertificateLinkFileIo(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  freeSlot();
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    benchmark::DoNotOptimize(certificates::sertifFile().read(kLinkedSert).Kod);
    benchmark::DoNotOptimize(goods::towarFile().read(kLinkedTow).Kod);
    const std::vector<rec::TowSert> links = fs::readList<rec::TowSert>(certificates::towSertFile().path());
    rec::TowSert t;
    t.Nom = kFreeSlot;
    t.Sert = kLinkedSert;
    t.Tow = kLinkedTow;
    certificates::towSertFile().write(kFreeSlot, t);
    benchmark::DoNotOptimize(links.size());
    if (!lock.release()) state.SkipWithError("commit");
    state.PauseTiming();
    freeSlot();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CertificateLinkFileIo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The operations hub over 30 000 client cards: its load for a user whose first
// operation lists the clients (the card files read whole, the table of cards kept, the
// rows built and sorted once, the first row chosen), against the bulk read of the same
// card file.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/parties04.h"
#include "operations/xoz_oper.h"
#include "platform/base/date.h"
#include "platform/fs/record_file.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kClients = 30000;
constexpr int kSuppliers = 500;

std::vector<rec::Kontragent> cards(int n, const char* kind, double today) {
  // Names in no particular order, as typed by users over the years.
  static const char* const kStems[] = {"Ромашка", "Альфа", "Торговый дом", "Ёлочка", "Вектор", "Заря", "Меридиан",
                                       "Северный", "Юг", "Ладога"};
  std::vector<rec::Kontragent> out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    rec::Kontragent& k = out[static_cast<std::size_t>(i)];
    k.Kod = static_cast<std::int16_t>(i + 1);
    const unsigned h = static_cast<unsigned>(i) * 2654435761u;
    k.NazKr = std::string("ООО \"") + kStems[h % 10] + " " + std::to_string(h % 100000) + "\" " + kind;
    k.NazPoln = "Общество с ограниченной ответственностью " + k.NazKr;
    k.Saldo = rec::Cy::fromTicks(static_cast<std::int64_t>(h % 100000000) - 20000000);
    k.DataOper = today;
    if (i % 20 == 0) k.DataUdal = today;  // a few deleted cards
  }
  return out;
}

struct Hub {
  fixtures::Db db;
  Hub() {
    const double today = base::clock().today();
    db.connect(today);
    fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(today)) + " "});
    fixtures::Db::writeBytes(core::g().PathKli, "");
    fs::RecordFile<rec::Kontragent>(core::g().PathKli, fs::Count::Floor).rewrite(cards(kClients, "клиент", today));
    fixtures::Db::writeBytes(core::g().PathPost, "");
    fs::RecordFile<rec::Kontragent>(core::g().PathPost, fs::Count::Floor).rewrite(cards(kSuppliers, "поставщик", today));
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

}  // namespace

BENCHMARK_MAIN();

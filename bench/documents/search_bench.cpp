// The journal's goods search: "  Все товары" over 200 000 loaded lines, the line view
// built and written into the result grid for 30 000 and 200 000 rows, and one invoice
// numbering under the posting lock.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/receipt06.h"
#include "documents/goods_search.h"
#include "documents/numbering.h"
#include "platform/base/date.h"
#include "platform/ui/grid.h"
#include "platform/ui/headless/harness.h"
#include "platform/ui/ui.h"
#include "tests/fixtures/db.h"

namespace {

unsigned mix(int i) { return static_cast<unsigned>(i) * 2654435761u; }

// Tables of a busy period: 20 000 goods in 50 categories, 5 000 clients and suppliers,
// 200 000 dispatch lines of 15 000 notes.
documents::JournalTables& tables() {
  static documents::JournalTables t = [] {
    documents::JournalTables x;
    x.KolKat = 50;
    x.MasKat.resize(51);
    for (int k = 1; k <= 50; ++k) {
      x.MasKat[static_cast<std::size_t>(k)].Kod = static_cast<std::int16_t>(k);
      x.MasKat[static_cast<std::size_t>(k)].Grup = static_cast<std::int16_t>(k % 5 + 1);
      x.MasKat[static_cast<std::size_t>(k)].Naz = "Категория " + std::to_string(k);
    }
    x.KolTow = 20000;
    x.MasTow.resize(20001);
    for (int g = 1; g <= 20000; ++g) {
      rec::Towar& w = x.MasTow[static_cast<std::size_t>(g)];
      w.Kod = g;
      w.Kat = static_cast<std::int16_t>(mix(g) % 50 + 1);
      w.Naz = "Товар " + std::to_string(mix(g) % 1000000);
    }
    x.KolKli = x.KolPost = 5000;
    x.MasKli.resize(5001);
    x.MasPost.resize(5001);
    for (int k = 1; k <= 5000; ++k) {
      x.MasKli[static_cast<std::size_t>(k)].Kod = static_cast<std::int16_t>(k);
      x.MasKli[static_cast<std::size_t>(k)].NazKr = "Клиент " + std::to_string(k);
      x.MasPost[static_cast<std::size_t>(k)].Kod = static_cast<std::int16_t>(k);
      x.MasPost[static_cast<std::size_t>(k)].NazKr = "Поставщик " + std::to_string(k);
    }
    x.KolStr = documents::kMaxStr;
    x.MasStr.resize(static_cast<std::size_t>(x.KolStr) + 1);
    for (int i = 1; i <= x.KolStr; ++i) {
      documents::NaklStr& s = x.MasStr[static_cast<std::size_t>(i)];
      s.NomDok = 100000 + (i - 1) * 15000 / x.KolStr + 1;
      s.NomDokTxt = std::to_string(s.NomDok % 100000);
      s.Data = base::dateSerial(2005, 1, static_cast<int>(mix(i) % 28 + 1));
      s.Vid = static_cast<std::int16_t>(mix(i) % 7);
      s.Kontr = static_cast<std::int16_t>(mix(i + 3) % 5000 + 1);
      s.Post = static_cast<std::int16_t>(mix(i + 7) % 5000 + 1);
      s.Tow = static_cast<std::int32_t>(mix(i) % 20000 + 1);
      s.Kol = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 100 + 1) * 10000);
      s.Zen[1] = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 1000000));
      s.Zen[2] = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i + 5) % 1000000));
    }
    return x;
  }();
  return t;
}

documents::SearchCriterion allGoods() {
  documents::SearchCriterion c;
  c.option = 0;
  c.code = 0;
  return c;
}

void BM_SearchAllGoods(benchmark::State& st) {
  const auto& t = tables();
  for (auto _ : st) {
    auto r = documents::FindTow(t, 1, allGoods());
    benchmark::DoNotOptimize(r.KolOtbor);
  }
}
BENCHMARK(BM_SearchAllGoods)->Unit(benchmark::kMillisecond);

// The line view of the first `rows` found lines: rows built, given to the grid and its
// first screen of rows read.
void BM_LineView(benchmark::State& st) {
  const auto& t = tables();
  documents::SearchResult r = documents::FindTow(t, 1, allGoods());
  r.KolOtbor = static_cast<std::int32_t>(st.range(0));
  r.SpisOtbor.resize(static_cast<std::size_t>(r.KolOtbor) + 1);
  ui::test::Harness h;
  ui::Form form("frmBench");
  ui::Grid grid(form, "Grid1");
  grid.setMaxRows(documents::kMaxStr + 2);
  for (auto _ : st) {
    documents::fillFoundGrid(grid, std::make_shared<const documents::FoundView>(documents::ShowFoundLines(t, 1, r)));
    for (int row = 1; row <= 40; ++row)
      for (int c = 0; c < grid.cols(); ++c) benchmark::DoNotOptimize(grid.cellView(row, c).size());
  }
}
BENCHMARK(BM_LineView)->Arg(30000)->Arg(200000)->Unit(benchmark::kMillisecond);

// One numbering: counter and header read again and written under the posting lock.
void BM_InvoiceNumber(benchmark::State& st) {
  fixtures::Db db;
  db.connect(base::dateSerial(2005, 3, 15));
  std::vector<rec::NaklSha> heads(3000);
  for (int i = 0; i < 3000; ++i) heads[static_cast<std::size_t>(i)].Nom = static_cast<std::int16_t>(i + 1);
  db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", heads);
  documents::NoteRef ref;
  ref.vidJurn = 1;
  ref.god = 2005;
  ref.key = 101500;
  std::int16_t shown = 0;  // the note's number as the window shows it: the one it gave last
  for (auto _ : st) {
    const std::int16_t seen = documents::readCounter(1, 2005);
    const std::int16_t nom = seen >= 30000 ? 1 : documents::proposal(seen);
    if (documents::writeInvoiceNumber(ref, nom, seen, shown) != documents::WriteOutcome::Written)
      st.SkipWithError("not numbered");
    shown = nom;
  }
}
BENCHMARK(BM_InvoiceNumber)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// The rows alone, without the grid.
void BM_LineRows(benchmark::State& st) {
  const auto& t = tables();
  documents::SearchResult r = documents::FindTow(t, 1, allGoods());
  r.KolOtbor = static_cast<std::int32_t>(st.range(0));
  r.SpisOtbor.resize(static_cast<std::size_t>(r.KolOtbor) + 1);
  for (auto _ : st) benchmark::DoNotOptimize(documents::ShowFoundLines(t, 1, r).rows.size());
}
BENCHMARK(BM_LineRows)->Arg(30000)->Arg(200000)->Unit(benchmark::kMillisecond);
}  // namespace

// The act journal over a month of 40 000 transfer lines (2 000 acts, 20 000 goods):
// its opening with a warehouse filter against the plain bulk read of the same files,
// and the act-line search that lists every line into the results grid.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/dispatch07.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "documents/act_journal.h"
#include "documents/frm_doc_akt.h"
#include "platform/base/date.h"
#include "platform/fs/record_file.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kGoods = 20000;
constexpr int kCards = 500;
constexpr int kActs = 2000;
constexpr int kLines = 40000;

// The product wraps modulo 2^32, which unsigned arithmetic defines, so a given i yields the same
// value on each run and the database does not vary between runs.
unsigned mix(int i) { return static_cast<unsigned>(i) * 2654435761u; }

// Members are built in declaration order, so globals exists before db and is destroyed after it.
// The benchmarks create an ActBase ahead of their timed loop, which keeps the generation out of
// the figures.
struct ActBase {
  core::ScopedGlobals globals;
  fixtures::Db db;
  ActBase() {
    db.connect(base::dateSerial(2005, 12, 31));
    std::vector<rec::Towar> goods(kGoods);
    for (int i = 0; i < kGoods; ++i) {
      // Codes run from 1 to 20 000 without gaps, the same range the act lines draw Tow from.
      goods[static_cast<std::size_t>(i)].Kod = i + 1;
      goods[static_cast<std::size_t>(i)].Kat = static_cast<std::int16_t>(i % 40 + 1);
      goods[static_cast<std::size_t>(i)].Naz = "Товар " + std::to_string(mix(i) % 1000000);
    }
    std::vector<rec::TowKat> kats(40);
    for (int i = 0; i < 40; ++i) kats[static_cast<std::size_t>(i)].Naz = "Категория " + std::to_string(i + 1);
    std::vector<rec::Kontragent> cards(kCards);
    for (int i = 0; i < kCards; ++i) cards[static_cast<std::size_t>(i)].NazKr = "Поставщик " + std::to_string(i + 1);
    db.put<rec::Towar>("\\Towar6.05", goods);
    db.put<rec::TowKat>("\\Kateg.05", kats);
    db.put<rec::Kontragent>("\\Post2.05", cards);
    db.put<rec::Kontragent>("\\Klient2.05", cards);
    std::vector<rec::AktSha> h(kActs);
    for (int i = 0; i < kActs; ++i) {
      rec::AktSha& a = h[static_cast<std::size_t>(i)];
      a.Nom = static_cast<std::int16_t>(i + 1);
      // Days go round 1 to 28, so they stay inside period(): act 28 is dated 28 March and act 29
      // is 1 March again.
      a.Data = base::dateSerial(2005, 3, i % 28 + 1);
      a.Kontr = 1;
      a.NomDok = static_cast<float>(i + 1);
      a.Txt = "с 1 на 2";
    }
    std::vector<rec::AktSod> l(kLines);
    for (int i = 0; i < kLines; ++i) {
      rec::AktSod& s = l[static_cast<std::size_t>(i)];
      // Lines are dealt out in runs of 20: i = 0 to 19 gives act 1, i = 20 gives act 2 and i = 39
      // 999 gives act 2 000, so no act is left without lines.
      s.NomAkt = static_cast<std::int16_t>(static_cast<long long>(i) * kActs / kLines + 1);
      s.VidAkt = 3;
      // Goods and supplier both come from mix(i), and 500 divides 20 000, so a good has the same
      // supplier on every line: i = 1 gives good 15 762 and supplier 262.
      s.Tow = static_cast<std::int32_t>(mix(i) % kGoods + 1);
      s.Post = static_cast<std::int16_t>(mix(i) % kCards + 1);
      s.Kol = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 100 + 1) * 10000);
      s.ZenStar = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 1000000));
      s.ZenNow = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i + 5) % 1000000));
      // Even i gives the warehouse pair 1 and 2, odd i gives 2 and 1, so the two differ on each
      // line and warehouse 1 is on one side of every line.
      s.Skl = static_cast<std::int16_t>(i % 2 + 1);
      s.Skl2 = static_cast<std::int16_t>(2 - i % 2);
    }
    // The folder stands for month 03 of 2005 and has to agree with the header dates above and with
    // period().
    db.put<rec::AktSha>("\\032005\\Akt2.Sha", h);
    db.put<rec::AktSod>("\\032005\\Akt3.Sod", l);
  }
};

documents::ActPeriod period() {
  documents::ActPeriod p;
  p.god = 2005;
  p.mes1 = 3;
  p.den1 = 1;
  p.mes2 = 3;
  p.den2 = 31;
  p.FiltrSkl = 1;
  p.VidAkt = documents::kVidPerem;
  return p;
}

// The plain bulk read of the files the journal reads, each table kept until the
// iteration ends as the journal keeps its tables.
void BM_ReadActFiles(benchmark::State& st) {
  ActBase b;
  for (auto _ : st) {
    const auto tow = fs::RecordFile<rec::Towar>(core::dbFile("\\Towar6.05")).readAll();
    const auto kat = fs::RecordFile<rec::TowKat>(core::dbFile("\\Kateg.05")).readAll();
    const auto kli = fs::RecordFile<rec::Kontragent>(core::dbFile("\\Klient2.05")).readAll();
    const auto post = fs::RecordFile<rec::Kontragent>(core::dbFile("\\Post2.05")).readAll();
    const auto sha = fs::RecordFile<rec::AktSha>(core::dbFile("\\032005\\Akt2.Sha")).readAll();
    const auto sod = fs::RecordFile<rec::AktSod>(core::dbFile("\\032005\\Akt3.Sod")).readAll();
    benchmark::DoNotOptimize(tow.size() + kat.size() + kli.size() + post.size() + sha.size() + sod.size());
  }
}
BENCHMARK(BM_ReadActFiles)->Unit(benchmark::kMillisecond);

// Loading, the act list under warehouse filter 1 and the view of the last listed act.
void BM_OpenActJournal(benchmark::State& st) {
  ActBase b;
  for (auto _ : st) {
    // The tables are new in each iteration, so every load starts from empty ones and their release
    // is timed too.
    documents::ActTables t;
    documents::LoadOutcome out;
    documents::loadActs(t, period(), out);
    const documents::ActList list = documents::buildActList(t, documents::kVidPerem, 1);
    // back() needs at least one listed act. The view is asked for by the act's index in the
    // tables, which a filtered list carries because its own positions may differ.
    const documents::ActView v = documents::buildActView(t, list.lines.back().index, documents::kVidPerem, core::g());
    benchmark::DoNotOptimize(v.rows.size());
  }
  st.SetLabel("40000 transfer lines, 2000 acts, 20000 goods, warehouse filter");
}
BENCHMARK(BM_OpenActJournal)->Unit(benchmark::kMillisecond);



// "Поиск" with an empty reply: every one of the 40 000 lines found and put into Grid1.
void BM_SearchEveryLine(benchmark::State& st) {
  ActBase b;
  ui::test::Harness h;
  documents::FrmDocAkt f;
  documents::LoadOutcome out;
  // The form itself is passed as the tables to fill. Loading happens once, before the loop, so
  // only the search and the grid are timed.
  documents::loadActs(f, period(), out);
  f.VidAkt = documents::kVidPerem;
  for (auto _ : st) {
    f.showFound(documents::findAktLines(f, documents::kVidPerem, false, ""));
    benchmark::DoNotOptimize(f.Grid1.rows());
  }
  // The count is what the last fill left in the grid, less two rows not counted as found lines.
  st.SetLabel(std::to_string(f.Grid1.rows() - 2) + " rows");
}
BENCHMARK(BM_SearchEveryLine)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();

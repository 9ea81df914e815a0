// The purchase and sales books and the yearly balance over a generated busy firm
// (bench/fixtures/firm.h, goods with VAT rates 0, 10, 18 and 20): both books in both layouts of one
// month, the recount of a whole sales listing in the window, the books of the twelve
// months of a year in turn and the yearly balance, each beside the bulk read of the
// same files.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/fixtures/firm.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "platform/base/number.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "reports/balans.h"
#include "reports/kniga.h"
#include "reports/kniga_calc.h"

namespace {

using namespace reports;
using namespace bench_firm::report;

// One generated firm for 2004, shared by the benchmarks here. The connection comes first, then the
// year files, and only then can the goods be read back to receive their VAT rates.
struct Base {
  fixtures::Db db;
  Base() {
    db.connect(base::dateSerial(2004, 12, 20));
    generateYearFiles(db, 2004);
    std::vector<rec::Towar> goods = db.get<rec::Towar>("\\Towar6.04");
    const std::int16_t rates[] = {0, 10, 18, 20};
    // Rates go by position: the first four goods get 0, 10, 18 and 20, and the fifth gets 0 again.
    for (std::size_t i = 0; i < goods.size(); ++i) goods[i].Nds = rates[i % 4];
    db.put<rec::Towar>("\\Towar6.04", goods);
    for (int m = 1; m <= 12; ++m) {
      generateMonth(db, m, 2004);
      rec::Oborot o;
      // The month shifts the hash argument, so the months hold different figures: cell 3 of
      // January and cell 2 of February both use mix(4).
      for (std::size_t k = 0; k < rec::Oborot::kCells; ++k) o.cell(k) = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(static_cast<int>(k) + m) % 1000000) * 100);
      std::string name = "\\";
      name += base::format(m, "00");
      name += "2004\\Dwig.dwg";
      db.put<rec::Oborot>(name, std::vector<rec::Oborot>(32, o));
    }
  }
};
// Built on the first call and kept until exit, so the twelve months are generated once per run.
// Call it before reading PathBaza, and before the loop where generation must stay out of the time.
Base& base0() {
  static Base b;
  return b;
}

// The month folder of month `mes` of 2004.
std::string monthPath(int mes) {
  std::string name = "\\";
  name += base::format(mes, "00");
  name += "2004";
  return fs::join(core::g().PathBaza, name);
}

KnigaInput input(KnigaBook book, KnigaLayout layout, int mes) {
  base0();
  const std::string b = core::g().PathBaza;
  KnigaInput in;
  in.book = book;
  in.layout = layout;
  in.pathMes = monthPath(mes);
  in.pathTowar = fs::join(b, "\\Towar6.04");
  in.pathKontr = fs::join(b, book == KnigaBook::Prod ? "\\Klient2.04" : "\\Post2.04");
  in.PeriodKnigi = knigaPeriod(mes, 2004);
  // Kinds 0, 1, 4, 5 and 6 are switched on; 2 and 3 keep whatever KnigaInput starts with.
  for (int v : {0, 1, 4, 5, 6}) in.FiltrVid[static_cast<std::size_t>(v)] = true;
  in.firmNaz = "ООО Ромашка";
  return in;
}

template <class T>
std::size_t bulk(const std::string& path) {
  return fs::RecordFile<T>(path).readAll().size();
}

// The files of one book and layout, read whole.
std::size_t bulkBook(KnigaBook book, KnigaLayout layout, int mes) {
  const KnigaInput in = input(book, layout, mes);
  const bool prod = book == KnigaBook::Prod;
  std::size_t n = bulk<rec::Kontragent>(in.pathKontr) + bulk<rec::NaklSha>(fs::join(in.pathMes, prod ? "\\Rasx3.Sha" : "\\Prix3.Sha"));
  // Only the Nds layout adds the goods and the note lines, so its floor is four files against two
  // for Nacen.
  if (layout == KnigaLayout::Nds)
    n += bulk<rec::Towar>(in.pathTowar) + bulk<rec::NaklSod>(fs::join(in.pathMes, prod ? "\\Rasx5.Sod" : "\\Prix5.Sod"));
  return n;
}

// The benchmark argument is an index into this table, so BM_Book/2 is the purchase book in the Nds
// layout; reordering the entries changes what each result name means.
const std::pair<KnigaBook, KnigaLayout> kBooks[] = {{KnigaBook::Prod, KnigaLayout::Nds},
                                                     {KnigaBook::Prod, KnigaLayout::Nacen},
                                                     {KnigaBook::Pok, KnigaLayout::Nds},
                                                     {KnigaBook::Pok, KnigaLayout::Nacen}};

void BM_Book(benchmark::State& s) {
  const auto [book, layout] = kBooks[s.range(0)];
  // Prepared outside the loop, which also builds the database if it is not there yet, so only
  // buildKniga is timed.
  const KnigaInput in = input(book, layout, 6);
  for (auto _ : s) benchmark::DoNotOptimize(buildKniga(in).lines.size());
}
void BM_Book_BulkRead(benchmark::State& s) {
  const auto [book, layout] = kBooks[s.range(0)];
  for (auto _ : s) benchmark::DoNotOptimize(bulkBook(book, layout, 6));
}

// "Пересчет" with renumbering over the whole sales listing of a month.
void BM_Recount(benchmark::State& s) {
  base0();
  // The slot is filled before the form is first asked for and cleared after the form is unloaded,
  // so these parameters cover its whole life and do not reach later code.
  knigaSlots().param = [] {
    core::ParamProsm p;
    p.mes = 6;
    p.god = 2004;
    p.bookKind = "P";
    return p;
  };
  Kniga& f = ui::form<Kniga>();
  f.show();
  f.chkFiltr[0].setChecked(true);
  f.cmdFiltrRasx.Click();
  s.counters["rows"] = f.List1.listCount() - 12;
  for (auto _ : s) {
    // The form stays open between iterations, so each click recounts the list the previous one
    // left; loading and filtering are not in the time.
    f.mnuPeresc[0].Click();
    benchmark::DoNotOptimize(f.List1.listCount());
  }
  ui::unload<Kniga>();
  knigaSlots().param = nullptr;
}

void BM_YearOfBooks(benchmark::State& s) {
  base0();
  // One iteration makes 12 * 4 = 48 books, and preparing each input is timed with them.
  for (auto _ : s)
    for (int m = 1; m <= 12; ++m)
      for (const auto& [book, layout] : kBooks) benchmark::DoNotOptimize(buildKniga(input(book, layout, m)).lines.size());
}
void BM_YearOfBooks_BulkRead(benchmark::State& s) {
  base0();
  for (auto _ : s)
    for (int m = 1; m <= 12; ++m)
      for (const auto& [book, layout] : kBooks) benchmark::DoNotOptimize(bulkBook(book, layout, m));
}

void BM_YearlyBalance(benchmark::State& s) {
  base0();
  for (auto _ : s) benchmark::DoNotOptimize(balansText(core::g().PathBaza, base::dateSerial(2004, 12, 20), 2004).text.size());
}
void BM_YearlyBalance_BulkRead(benchmark::State& s) {
  base0();
  for (auto _ : s) {
    std::size_t n = 0;
    // Base wrote 32 records for each month, so n ends at 12 * 32 = 384.
    for (int m = 1; m <= 12; ++m) n += bulk<rec::Oborot>(fs::join(monthPath(m), "\\Dwig.dwg"));
    benchmark::DoNotOptimize(n);
  }
}

// The range has to match kBooks: 0 to 3 covers its four entries, and a higher end would index past
// the array.
BENCHMARK(BM_Book)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Book_BulkRead)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearOfBooks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearOfBooks_BulkRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearlyBalance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearlyBalance_BulkRead)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();

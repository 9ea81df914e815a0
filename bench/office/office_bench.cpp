// The two companions whose work grows with the data: Lumeva with 2 000 tags (18 001
// lines of Sod.txt) and Price with 30 000 goods rows, each timed from the start of
// its run to the written document. Beside them: the read of the same exchange file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "office/lumeva/lumeva.h"
#include "office/price/price.h"
#include "platform/automation/exchange.h"
#include "platform/base/cp1251.h"
#include "platform/ui/headless/harness.h"
#include "tests/office/companion_fixture.h"

namespace {

// Builds one exchange file per scenario in a workstation fixture, then times a full companion run
// and, separately, the bare read of the same file. The fixtures write their files in their
// constructors, before the timed loop, so generating the data is not measured. The document runs
// share the fixture's list of opened documents, which must be emptied before each run for the
// success check to hold.
constexpr int kTags = 2000;
constexpr int kGoods = 30000;

// Both Sod.txt and Price.txt go through the same sodBytes encoding, so a change to it affects all
// four benchmarks.
void write(const std::string& path, const std::vector<std::string>& lines) {
  office::test::writeBytes(path, office::test::sodBytes(lines));
}

struct TagWorkstation {
  office::test::Workstation w;
  std::string templ;
  TagWorkstation() {
    templ = w.installed("Zennik3.odt");
    w.settings(-1, 3);
    std::vector<std::string> lines;
    // Nine lines make one tag, and their order is the record layout; adding or dropping one shifts
    // every tag after it.
    for (int t = 1; t <= kTags; ++t) {
      lines.push_back("ООО \"Ромашка\"");
      lines.push_back("Чай");
      lines.push_back("Чай зеленый байховый листовой " + std::to_string(t));
      lines.push_back("Китай");
      lines.push_back("шт");
      // Prices cycle through 100-50 to 999-50: tag 1 gets 101-50, tag 900 gets 100-50.
      lines.push_back(std::to_string(100 + t % 900) + "-50");
      lines.push_back("Код партии " + std::to_string(t));
      lines.push_back("Код товара " + std::to_string(5000 + t));
      lines.push_back("Накл. 17 ООО Поставщик");
    }
    lines.push_back("");
    write(w.app + "/Sod.txt", lines);
  }
};

struct PriceWorkstation {
  office::test::Workstation w;
  PriceWorkstation() {
    std::vector<std::string> lines = {"ПРАЙС-ЛИСТ", "ООО \"Ромашка\" г. Тверь, ул. Советская, 1",
                                      "Код\tНАИМЕНОВАНИЕ ТОВАРА\tЦена за ед.\tВ упак.\tЦена упаков.\t"};
    for (int i = 1; i <= kGoods; ++i) {
      // A heading precedes goods 1, 51, 101 and so on; row 29951 gives 29951 / 50 + 1 = 600, the
      // last group.
      if (i % 50 == 1) lines.push_back("\t------ГРУППА " + std::to_string(i / 50 + 1) + "------");
      // Five fields, each closed by a tab as in the column heading; row 1 has unit price 11.50 and
      // pack price 106.00.
      lines.push_back(std::to_string(i) + "\tТовар номер " + std::to_string(i) + " упаковка 100 г\t" +
                      std::to_string(10 + i % 1000) + ".50\t10\t" + std::to_string(105 + i % 1000) + ".00\t");
    }
    write(w.app + "/Price.txt", lines);
  }
};

void BM_LumevaDocument(benchmark::State& state) {
  TagWorkstation s;
  ui::test::Harness h;
  for (auto _ : state) {
    // Without this the second run would leave two entries and fail the check for exactly one.
    s.w.opened.clear();
    office::lumeva(s.w.run({s.templ}));
    if (s.w.opened.size() != 1) state.SkipWithError("no document");
  }
  state.SetLabel("2000 tags, 3 a row, fold margin");
}
BENCHMARK(BM_LumevaDocument)->Unit(benchmark::kMillisecond);

void BM_LumevaReadSod(benchmark::State& state) {
  TagWorkstation s;
  for (auto _ : state) benchmark::DoNotOptimize(office::readSod(s.w.app + "/Sod.txt")->size());
  state.SetLabel("reading the same Sod.txt");
}
BENCHMARK(BM_LumevaReadSod)->Unit(benchmark::kMillisecond);

void BM_PriceWorkbook(benchmark::State& state) {
  PriceWorkstation s;
  ui::test::Harness h;
  for (auto _ : state) {
    s.w.opened.clear();
    // Set inside the loop so that each run has its own answer to the message box.
    h.onMsgBox(ui::test::anyBox(), ui::MsgResult::Yes);  // headings bold
    office::price(s.w.run({}));
    if (s.w.opened.size() != 1) state.SkipWithError("no workbook");
  }
  state.SetLabel("30000 goods rows in 600 groups, bold headings");
}
BENCHMARK(BM_PriceWorkbook)->Unit(benchmark::kMillisecond);

void BM_PriceReadText(benchmark::State& state) {
  PriceWorkstation s;
  // The size is consumed so that the compiler cannot drop the read.
  for (auto _ : state) benchmark::DoNotOptimize(office::readPriceText(s.w.app + "/Price.txt")->size());
  state.SetLabel("reading the same Price.txt");
}
BENCHMARK(BM_PriceReadText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

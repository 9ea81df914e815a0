// The two companions whose work grows with the data: Lumeva with 2 000 tags (18 001
// lines of Sod.txt) and Price with 30 000 goods rows, each timed from the start of
// its run to the written document. Beside them: the read of the same exchange file,
// and zlib deflating the XML of the written document at the fast level (what writing
// the package cannot avoid).
#include <benchmark/benchmark.h>
#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "office/lumeva/lumeva.h"
#include "office/price/price.h"
#include "platform/automation/exchange.h"
#include "platform/base/cp1251.h"
#include "platform/ui/headless/harness.h"
#include "tests/office/companion_fixture.h"

namespace {

constexpr int kTags = 2000;
constexpr int kGoods = 30000;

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
    for (int t = 1; t <= kTags; ++t) {
      lines.push_back("ООО \"Ромашка\"");
      lines.push_back("Чай");
      lines.push_back("Чай зеленый байховый листовой " + std::to_string(t));
      lines.push_back("Китай");
      lines.push_back("шт");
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
      if (i % 50 == 1) lines.push_back("\t------ГРУППА " + std::to_string(i / 50 + 1) + "------");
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

// The XML parts of a written document, read back whole.
std::vector<std::string> xmlParts(const std::string& path) {
  std::vector<std::string> parts;
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!z) return parts;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    const std::string name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
    if (!name.ends_with(".xml") && !name.ends_with(".rels")) continue;
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    std::string data(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    if (f) {
      zip_fread(f, data.data(), st.size);
      zip_fclose(f);
    }
    parts.push_back(std::move(data));
  }
  zip_close(z);
  return parts;
}

// zlib deflating the XML parts at level 1, as raw deflate streams.
void deflateParts(benchmark::State& state, const std::vector<std::string>& parts) {
  std::size_t total = 0;
  for (const std::string& p : parts) total += p.size();
  std::string out(compressBound(static_cast<uLong>(total)) + 1024, '\0');
  for (auto _ : state) {
    std::size_t packed = 0;
    for (const std::string& p : parts) {
      z_stream z{};
      deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p.data()));
      z.avail_in = static_cast<uInt>(p.size());
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, Z_FINISH);
      packed += z.total_out;
      deflateEnd(&z);
    }
    benchmark::DoNotOptimize(packed);
  }
  state.SetLabel(std::to_string(total) + " bytes of XML");
}

void BM_LumevaDeflateXml(benchmark::State& state) {
  TagWorkstation s;
  ui::test::Harness h;
  office::lumeva(s.w.run({s.templ}));
  if (s.w.opened.size() != 1) {
    state.SkipWithError("no document");
    return;
  }
  deflateParts(state, xmlParts(s.w.opened.front()));
}
BENCHMARK(BM_LumevaDeflateXml)->Unit(benchmark::kMillisecond);

void BM_PriceWorkbook(benchmark::State& state) {
  PriceWorkstation s;
  ui::test::Harness h;
  for (auto _ : state) {
    s.w.opened.clear();
    h.onMsgBox(ui::test::anyBox(), ui::MsgResult::Yes);  // headings bold
    office::price(s.w.run({}));
    if (s.w.opened.size() != 1) state.SkipWithError("no workbook");
  }
  state.SetLabel("30000 goods rows in 600 groups, bold headings");
}
BENCHMARK(BM_PriceWorkbook)->Unit(benchmark::kMillisecond);

void BM_PriceReadText(benchmark::State& state) {
  PriceWorkstation s;
  for (auto _ : state) benchmark::DoNotOptimize(office::readPriceText(s.w.app + "/Price.txt")->size());
  state.SetLabel("reading the same Price.txt");
}
BENCHMARK(BM_PriceReadText)->Unit(benchmark::kMillisecond);

void BM_PriceDeflateXml(benchmark::State& state) {
  PriceWorkstation s;
  ui::test::Harness h;
  h.onMsgBox(ui::test::anyBox(), ui::MsgResult::Yes);
  office::price(s.w.run({}));
  if (s.w.opened.size() != 1) {
    state.SkipWithError("no workbook");
    return;
  }
  deflateParts(state, xmlParts(s.w.opened.front()));
}
BENCHMARK(BM_PriceDeflateXml)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

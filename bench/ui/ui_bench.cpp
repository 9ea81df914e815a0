// Filling the largest grid a journal needs, the way the windows fill it: one row
// appended at a time, every cell written through Row/Col/Text.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"

namespace {

// Both fills build this form afresh in each round, so creating, loading and unloading it count in
// the measured time along with the cells.
class JournalForm : public ui::Form {
 public:
  ui::Grid Grid1{*this, "Grid1"};
  JournalForm() : ui::Form("JournalForm") { Grid1.setCols(10); }
};

void FillGrid32767x10(benchmark::State& state) {
  const std::string cells[] = {"12.01.2024", "Приходная накладная", "1 234,56", "ООО \"Ромашка\"", "17"};
  for (auto _ : state) {
    JournalForm f;
    f.load();
    ui::Grid& g = f.Grid1;
    g.setHighlight(false);
    g.setRows(2);
    for (int r = 1; r < 32767; ++r) {
      // The grid starts at two rows, so row 1 fits; r = 2 is the first to grow it, to 3 rows. The
      // last pass, r = 32766, leaves 32767 rows, with row 0 unwritten.
      if (r >= g.rows()) g.setRows(r + 1);
      g.setRow(r);
      g.setRowHeight(r, 240);
      for (int c = 0; c < 10; ++c) {
        g.setCol(c);
        // The five texts shift by one column per row: row 1 starts at cells[1], and the last cell,
        // (32766 + 9) % 5 = 0, gets the date.
        g.setText(cells[(r + c) % 5]);
      }
    }
    benchmark::DoNotOptimize(g.cell(32766, 9));
    f.unload();
  }
}
BENCHMARK(FillGrid32767x10)->Unit(benchmark::kMillisecond);

// The goods search of the document journal at its largest: 200 000 found lines and
// the head and total rows, 13 columns, filled from the lines' records (dates,
// numbers and money formatted as the journal shows them), one row at a time.
struct FoundLine {
  double date;
  std::int32_t nomDok;
  std::int16_t vidDok;
  std::string kontr;
  std::string naz;
  double kol;
  double zena;
  std::int32_t kod;
};

constexpr int kFoundRows = 200002;
constexpr int kFoundCols = 13;

std::vector<FoundLine> foundLines() {
  std::vector<FoundLine> v(kFoundRows - 2);
  for (std::size_t i = 0; i < v.size(); ++i) {
    FoundLine& l = v[i];
    // 2024 is a leap year, so offsets 0 to 365 run from 1 January to 31 December and then repeat.
    l.date = base::dateSerial(2024, 1, 1) + static_cast<double>(i % 366);
    l.nomDok = static_cast<std::int32_t>(i % 32767 + 1);
    // The remainder must stay below the size of kVid, which the fill indexes with it unchecked.
    l.vidDok = static_cast<std::int16_t>(i % 7);
    l.kontr = "ООО \"Поставщик " + std::to_string(i % 500) + "\"";
    // 104729 shares no factor with 100000, so numbers scatter without repeating within 100 000
    // lines: i = 1 gives 4729, i = 2 gives 9458.
    l.naz = "Товар №" + std::to_string(i * 104729 % 100000) + " сорт высший";
    l.kol = static_cast<double>(i % 97) + 0.5;
    l.zena = 10 + static_cast<double>(i % 977) * 1.25;
    l.kod = static_cast<std::int32_t>(i % 30000 + 1);
  }
  return v;
}

std::size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  // Large blocks that malloc maps directly are counted only in hblkhd, so both figures are needed.
  return m.uordblks + m.hblkhd;
}

void FillGrid200002x13FromRecords(benchmark::State& state) {
  const std::vector<FoundLine> lines = foundLines();
  static const std::array<const char*, 7> kVid = {"Приход", "Расход", "Возврат", "Списание", "Перемещение",
                                                  "Переоценка", "Акт"};
  double gridBytes = 0;
  for (auto _ : state) {
    const std::size_t before = heapInUse();
    JournalForm f;
    f.load();
    ui::Grid& g = f.Grid1;
    // Replaces the ten columns set by the form's constructor; each record below supplies 13
    // values.
    g.setCols(kFoundCols);
    g.setHighlight(false);
    g.setRows(2);
    double total = 0;
    int r = 1;
    for (const FoundLine& l : lines) {
      if (r + 1 > g.rows()) g.setRows(r + 1);
      g.setRowHeight(r, 450);
      const double sum = l.kol * l.zena;
      total += sum;
      const std::string nom = std::to_string(r);
      const std::string date = base::shortDate(l.date);
      const std::string nomDok = std::to_string(l.nomDok);
      const std::string kol = base::format(l.kol, "0.000");
      const std::string zena = base::format(l.zena, "#,##0.00");
      const std::string summa = base::format(sum, "#,##0.00");
      const std::string kod = std::to_string(l.kod);
      g.setCells(r, 0, {nom, date, nomDok, kVid[static_cast<std::size_t>(l.vidDok)], l.kontr, kod, l.naz, kol,
                        zena, summa, "", "", std::to_string(l.vidDok)});
      ++r;
    }
    // After the loop r is 200001, one past the last line; this adds the total row at index
    // kFoundRows - 1.
    g.setRows(r + 1);
    // The total is the tenth value, so it lands in column 9 under the line sums.
    g.setCells(r, 0, {"", "Итого", "", "", "", "", "", "", "", base::format(total, "#,##0.00")});
    benchmark::DoNotOptimize(g.cellView(kFoundRows - 1, 9));
    // Must be read before unload, while the grid still holds its cells; the counter keeps the last
    // round's figure.
    gridBytes = static_cast<double>(heapInUse() - before);
    f.unload();
  }
  state.counters["grid_MB"] = gridBytes / (1024.0 * 1024.0);
}
BENCHMARK(FillGrid200002x13FromRecords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The deficit list over 30 000 goods, 32 767 stock batches and 100 000 supplier links,
// and the sales analysis' load and groups view over a month of 150 000 note lines,
// each against the plain bulk read of the same files.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "analysis/deficit.h"
#include "analysis/frm_arhiv.h"
#include "analysis/frm_stat.h"
#include "analysis/marketing.h"
#include "bench/fixtures/firm.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kGoods = 30000;
// The record count is the largest value a signed 16-bit number holds; the archive below uses the
// same count.
constexpr int kBatches = 32767;
constexpr int kLinks = 100000;
constexpr int kSuppliers = 500;
constexpr int kCategories = 400;
constexpr int kGroups = 40;
constexpr int kNotes = 15000;
constexpr int kLines = 150000;

using bench_firm::mix;

// Builds the database folder once per run of a benchmark function, before its timed loop, so
// writing the files costs the measurement nothing. The data come from mix over the row number, not
// from a random source.
struct Base {
  fixtures::Db db;
  // Starts with one blank card, so the cards appended later lie at the index equal to their code;
  // deficitLines gets the table in this form.
  std::vector<rec::Kontragent> post{1};
  std::string month;

  Base() {
    // Read once and used for the connection, the link dates and the month folder, so they agree
    // even if the run passes midnight.
    const double today = base::clock().today();
    db.connect(today);
    core::g().TekKurs.Kurs = rec::Cy::fromTicks(300000);
    using bench_firm::Spread;
    const std::vector<rec::TowGrup> groups = bench_firm::groups(kGroups, bench_firm::numbered("Группа"));
    // The number in a name is drawn from 0 to 9999, so names do not follow the order of codes, and
    // two categories may get the same name.
    const std::vector<rec::TowKat> kats = bench_firm::categories(
        kCategories, kGroups, Spread::Scattered, [](int i) { return "Категория " + std::to_string(mix(i) % 10000); });
    std::vector<rec::Towar> goods = bench_firm::goods(kGoods, kCategories, Spread::Scattered, bench_firm::scatteredGoodsName());
    for (int i = 0; i < kGoods; ++i) {
      rec::Towar& t = goods[static_cast<std::size_t>(i)];
      // Limit falls between 0 and 49: a draw of 1234 gives 1234 % 50 = 34.
      t.Limit = static_cast<std::int16_t>(mix(i) % 50);
      t.ZenOtp = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 10000000));
    }
    const std::vector<rec::Kontragent> cards = bench_firm::cards(kSuppliers, bench_firm::numbered("Поставщик"));
    post.insert(post.end(), cards.begin(), cards.end());
    const std::vector<rec::Partija> batches = bench_firm::scatteredBatches(kBatches, kGoods, 3, [](int i, rec::Partija& p) {
      // Between 0 and 290000 ticks in steps of 10000, so a batch can also have nothing left: a
      // draw of 47 gives 17 and thus 170000, a draw of 60 gives 0.
      p.Ostatok = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i + 3) % 30) * 10000);
    });
    std::vector<rec::StatTow> links(kLinks);
    for (int i = 0; i < kLinks; ++i) {
      rec::StatTow& s = links[static_cast<std::size_t>(i)];
      s.Nom = i + 1;
      // The goods code needs a draw of its own. Since 30000 is a multiple of 500, taking it from
      // mix(i) like Kontr would tie each goods item to a single supplier; the shift by 11 lets one
      // item have several.
      s.Tow = static_cast<std::int32_t>(mix(i + 11) % kGoods + 1);
      s.Kontr = static_cast<std::int16_t>(mix(i) % kSuppliers + 1);
      s.DataPosl = today - mix(i) % 300;
      s.ZenZak = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 1000000));
    }
    month = core::monthFolderOf(base::month(today), base::year(today));
    std::vector<rec::NaklSha> notes(kNotes);
    for (int i = 0; i < kNotes; ++i) {
      rec::NaklSha& h = notes[static_cast<std::size_t>(i)];
      // Nom is the record's position counted from 1, which NomDok in the lines refers to. The
      // 16-bit cast limits kNotes to 32767.
      h.Nom = static_cast<std::int16_t>(i + 1);
      h.Vid = static_cast<std::int16_t>(mix(i) % 6 + 1);
      h.Kontr = static_cast<std::int16_t>(mix(i) % kSuppliers + 1);
      h.SumDok = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 100000000));
      h.Kurs = 30;
    }
    std::vector<rec::NaklSod> lines(kLines);
    for (int i = 0; i < kLines; ++i) {
      rec::NaklSod& l = lines[static_cast<std::size_t>(i)];
      // NomDok and Post share one draw, and 15000 is a multiple of 500, so the lines of one note
      // carry the same supplier: note 1234 comes from remainder 1233, and 1233 % 500 + 1 = 234.
      // Tow uses a shifted draw, so the goods within a note still differ.
      l.NomDok = static_cast<std::int32_t>(mix(i) % kNotes + 1);
      l.Tow = static_cast<std::int32_t>(mix(i + 5) % kGoods + 1);
      l.Post = static_cast<std::int16_t>(mix(i) % kSuppliers + 1);
      l.Kol = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 20 + 1) * 10000);
      l.ZenOtp = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 1000000));
      l.ZenPrix = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i + 1) % 1000000));
    }
    const core::Globals& g = core::g();
    // put takes a path relative to the database folder, while the globals hold whole paths, so the
    // folder's prefix is cut off by its length. This holds only for paths that begin with
    // db.baza().
    db.put<rec::TowGrup>(g.PathGrup.substr(db.baza().size()), groups);
    db.put<rec::TowKat>(g.PathKateg.substr(db.baza().size()), kats);
    db.put<rec::Towar>(g.PathTowar.substr(db.baza().size()), goods);
    db.put<rec::Kontragent>(g.PathPost.substr(db.baza().size()), cards);
    // The same cards serve as clients, so a Kontr code from 1 to 500 finds its card whether a link
    // or note means a supplier or a client.
    db.put<rec::Kontragent>(g.PathKli.substr(db.baza().size()), cards);
    db.put<rec::Partija>("\\Sklad4.dat", batches);
    db.put<rec::StatTow>("\\Stat\\PosSta2.dat", links);
    // writeBytes takes the whole path, unlike put, so month keeps its folder prefix here.
    fixtures::Db::writeBytes(core::rasx3File(month), bench_firm::bytesOf(notes));
    fixtures::Db::writeBytes(core::rasx5File(month), bench_firm::bytesOf(lines));
  }
};

template <class T>
std::size_t readAll(const std::string& path) {
  // Opens the file anew at each call, so opening counts in the time too. The returned record count
  // gives the caller a value to pass to DoNotOptimize, which keeps the read from being dropped.
  return fs::RecordFile<T>(path).readAll().size();
}

void BM_DeficitList(benchmark::State& state) {
  // Declared before Base, whose constructor changes the globals, and therefore destroyed after it.
  // The other benchmarks keep this order too.
  core::ScopedGlobals globals;
  Base b;
  // The supplier cards are handed over ready in memory, which is why the plain read to compare
  // with covers four files and no supplier file.
  for (auto _ : state) benchmark::DoNotOptimize(analysis::deficitLines({}, b.post).size());
  state.SetLabel("30000 goods, 32767 batches, 100000 supplier links");
}
BENCHMARK(BM_DeficitList)->Unit(benchmark::kMillisecond);

void BM_DeficitFilesRead(benchmark::State& state) {
  core::ScopedGlobals globals;
  Base b;
  const core::Globals& g = core::g();
  for (auto _ : state) {
    benchmark::DoNotOptimize(readAll<rec::TowKat>(g.PathKateg));
    benchmark::DoNotOptimize(readAll<rec::Towar>(g.PathTowar));
    benchmark::DoNotOptimize(readAll<rec::Partija>(fs::join(g.PathBaza, "\\Sklad4.dat")));
    benchmark::DoNotOptimize(readAll<rec::StatTow>(g.PathPosSta));
  }
  state.SetLabel("bulk read of the same four files");
}
BENCHMARK(BM_DeficitFilesRead)->Unit(benchmark::kMillisecond);

void BM_SalesLoadAndGroupsView(benchmark::State& state) {
  core::ScopedGlobals globals;
  Base b;
  for (auto _ : state) {
    // Loading is inside the loop, so each turn pays for reading the files as well as for the
    // grouping. The total taken from the result keeps both from being optimised away.
    const analysis::SalesData d = analysis::SalesData::load(b.month);
    benchmark::DoNotOptimize(analysis::monthRule(d, analysis::Subject::Groups, true).ItogNacen);
  }
  state.SetLabel("150000 note lines: load and the groups view of the month");
}
BENCHMARK(BM_SalesLoadAndGroupsView)->Unit(benchmark::kMillisecond);

void BM_SalesFilesRead(benchmark::State& state) {
  core::ScopedGlobals globals;
  Base b;
  const core::Globals& g = core::g();
  for (auto _ : state) {
    benchmark::DoNotOptimize(readAll<rec::Kontragent>(g.PathPost));
    benchmark::DoNotOptimize(readAll<rec::Kontragent>(g.PathKli));
    // These two names must stay in step with what rasx3File and rasx5File give for the same month,
    // or the comparison would read other files than Base wrote.
    benchmark::DoNotOptimize(readAll<rec::NaklSha>(b.month + "/Rasx3.Sha"));
    benchmark::DoNotOptimize(readAll<rec::NaklSod>(b.month + "/Rasx5.Sod"));
    benchmark::DoNotOptimize(readAll<rec::Towar>(g.PathTowar));
    benchmark::DoNotOptimize(readAll<rec::TowKat>(g.PathKateg));
    benchmark::DoNotOptimize(readAll<rec::TowGrup>(g.PathGrup));
  }
  state.SetLabel("bulk read of the same seven files");
}
BENCHMARK(BM_SalesFilesRead)->Unit(benchmark::kMillisecond);

// The marketing window's files: 150 000 client links and 40 000 supplier links beside
// the goods and batches of Base, and a month's archive of 32 767 rows.
constexpr int kClientLinks = 150000;
constexpr int kSupplierLinks = 40000;
constexpr int kArchive = 32767;

// The constructor of Base runs first and has already written 100000 links to PosSta2.dat; this one
// puts 40000 under the same name, the count the labels state. The goods, cards and batches stay as
// Base made them.
struct MarketingBase : Base {
  MarketingBase() {
    const double today = base::clock().today();
    // The salt moves only the goods draw. Row 0 names the same party in both files, but its goods
    // come from mix(13) in the client links and mix(17) in the supplier links, so the two files do
    // not pair goods and parties alike.
    const auto links = [&](int n, int salt) {
      std::vector<rec::StatTow> v(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        rec::StatTow& s = v[static_cast<std::size_t>(i)];
        s.Nom = i + 1;
        s.Tow = static_cast<std::int32_t>(mix(i + salt) % kGoods + 1);
        s.Kontr = static_cast<std::int16_t>(mix(i) % kSuppliers + 1);
        s.KolObsh = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 100) * 10000);
        s.KolZak = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i + 1) % 5) * 10000);
        s.DataPosl = today - mix(i) % 300;
      }
      return v;
    };
    db.put<rec::StatTow>("\\Stat\\KliSta2.dat", links(kClientLinks, 13));
    db.put<rec::StatTow>("\\Stat\\PosSta2.dat", links(kSupplierLinks, 17));
    std::vector<rec::ArhProd> arh(kArchive);
    for (int i = 0; i < kArchive; ++i) {
      rec::ArhProd& a = arh[static_cast<std::size_t>(i)];
      a.Skl = static_cast<std::int16_t>(mix(i) % 3 + 1);
      a.Tow = static_cast<std::int32_t>(mix(i + 5) % kGoods + 1);
      a.Post = static_cast<std::int16_t>(mix(i) % kSuppliers);
      // Receipt lies 20 to 219 days before the sale, which is today for the whole archive: a draw
      // of 250 gives 20 + 50 = 70 days.
      a.DataPrix = today - 20 - mix(i) % 200;
      a.DataOtp = today;
      a.KolPrix = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 50 + 1) * 10000);
      a.ZenPrix = a.ZenPrix2 = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i + 2) % 1000000));
      a.SumOtp = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i + 3) % 10000000));
      a.NacenReal = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i + 4) % 1000000));
    }
    // month is a whole path and put wants a relative one, so the prefix is cut before the file
    // name is added.
    db.put<rec::ArhProd>(month.substr(db.baza().size()) + "\\Skl2.Arh", arh);
  }
};

void BM_MarketingFirstPage(benchmark::State& state) {
  core::ScopedGlobals globals;
  MarketingBase b;
  // Stands in for the window system, so the windows open without a screen. It must exist before
  // the first form is asked for.
  ui::test::Harness h;
  for (auto _ : state) {
    analysis::Marketing& m = ui::form<analysis::Marketing>();
    m.show();
    benchmark::DoNotOptimize(m.Grid1.cell(1, 2));
    // The window system deletes an unloaded window between events; here, at once.
    ui::unload<analysis::Marketing>();
    // Closing is part of the timed turn, and it lets the next turn open the window afresh instead
    // of meeting the one already loaded.
    ui::collectUnloadedForms();
  }
  state.SetLabel("30000 goods, 150000 client links, 40000 supplier links, 32767 batches");
}
BENCHMARK(BM_MarketingFirstPage)->Unit(benchmark::kMillisecond);

void BM_MarketingSortByName(benchmark::State& state) {
  core::ScopedGlobals globals;
  MarketingBase b;
  ui::test::Harness h;
  analysis::Marketing& m = ui::form<analysis::Marketing>();
  m.show();
  // The window is opened once, outside the timing. Nothing reorders the rows between turns, so a
  // later turn starts from what the previous sort left.
  for (auto _ : state) m.SortAnalysis(1);
  ui::unload<analysis::Marketing>();
  state.SetLabel("30000 rows by category and name");
}
BENCHMARK(BM_MarketingSortByName)->Unit(benchmark::kMillisecond);

void BM_MarketingClientsPanel(benchmark::State& state) {
  core::ScopedGlobals globals;
  MarketingBase b;
  ui::test::Harness h;
  analysis::Marketing& m = ui::form<analysis::Marketing>();
  m.show();
  // Chosen once before the loop, so the turns repeat the same request and their times can be
  // compared.
  m.TekStroka = 1;
  for (auto _ : state) m.ShowGoodsClients();
  // Unloaded while the harness and the database still exist, since both go when the function
  // returns.
  ui::unload<analysis::Marketing>();
  state.SetLabel("the clients of one goods item among 150000 links");
}
BENCHMARK(BM_MarketingClientsPanel)->Unit(benchmark::kMillisecond);

// Everything the marketing window reads as it opens: the supplier and client cards,
// the categories and goods, both chains of links and the batches.
void BM_MarketingFilesRead(benchmark::State& state) {
  core::ScopedGlobals globals;
  MarketingBase b;
  const core::Globals& g = core::g();
  // Worked out before the loop, so building the path is not timed; the other paths stand ready in
  // the globals.
  const std::string sklad = core::skladFile();
  for (auto _ : state) {
    benchmark::DoNotOptimize(readAll<rec::Kontragent>(g.PathPost));
    benchmark::DoNotOptimize(readAll<rec::Kontragent>(g.PathKli));
    benchmark::DoNotOptimize(readAll<rec::TowKat>(g.PathKateg));
    benchmark::DoNotOptimize(readAll<rec::Towar>(g.PathTowar));
    benchmark::DoNotOptimize(readAll<rec::StatTow>(g.PathKliSta));
    benchmark::DoNotOptimize(readAll<rec::StatTow>(g.PathPosSta));
    benchmark::DoNotOptimize(readAll<rec::Partija>(sklad));
  }
  state.SetLabel("bulk read of the same seven files");
}
BENCHMARK(BM_MarketingFilesRead)->Unit(benchmark::kMillisecond);

void BM_ArchiveWindow(benchmark::State& state) {
  core::ScopedGlobals globals;
  MarketingBase b;
  ui::test::Harness h;
  for (auto _ : state) {
    analysis::FrmArhiv& f = ui::form<analysis::FrmArhiv>();
    f.show();
    // Reads a cell of the first page after show, so a turn covers opening, the first rows and,
    // below, closing.
    benchmark::DoNotOptimize(f.Grid.cell(1, 2));
    ui::unload<analysis::FrmArhiv>();
    ui::collectUnloadedForms();
  }
  state.SetLabel("32767 archive rows to the first page");
}
BENCHMARK(BM_ArchiveWindow)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs what the BENCHMARK lines registered, so a new benchmark needs only its
// own such line.
BENCHMARK_MAIN();

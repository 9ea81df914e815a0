// The two month listings over a generated month of 30 000 cash and bank orders and
// 30 000 itemised lines: the month's money operations loaded and each of its filters,
// the cash report loaded and recomputed ("Начать"), and the cash report's expanded view
// of 16 000 orders with 16 000 lines, on the headless window system.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/records/hub05.h"
#include "core/records/money13.h"
#include "money/kas_otc.h"
#include "money/prosm_sr.h"
#include "platform/base/date.h"
#include "platform/ui/headless/harness.h"
#include "tests/fixtures/db.h"

namespace {

using fixtures::money;
using ui::test::User;

// A month of `orders` orders; every second is an itemised cash expense with lines
// lines/(orders/2) lines each, the others cash or bank income and transfers.
class Month {
 public:
  Month(int orders, int lines) {
    db_.connect(base::dateSerial(2024, 3, 5));
    fixtures::Db::makeDir(db_.path("032024"));
    std::vector<rec::Oborot> rows(32);
    rows[0].Sch50[0] = money(1000000);
    db_.put<rec::Oborot>("\\032024\\Dwig.dwg", rows);
    std::vector<rec::KasOrder> o(static_cast<std::size_t>(orders));
    std::vector<rec::OrdSod> l;
    const int itemised = orders / 2, per = lines / itemised;
    for (int i = 0; i < orders; ++i) {
      rec::KasOrder& k = o[static_cast<std::size_t>(i)];
      k.Nom = static_cast<std::int16_t>(i + 1);
      k.Data = base::dateSerial(2024, 3, 1 + i % 31);
      k.Sum = money(10 + i % 100);
      if (i % 2 == 0) {
        k.Vid = 2;
        k.Dt = i % 4 == 0 ? 44 : 80;
        k.Kt = 50;
        k.KasBank = 1;
        k.Sod = "Статья расхода " + std::to_string(i % 50);
        for (int j = 0; j < per; ++j) {
          rec::OrdSod s;
          s.Nom = static_cast<std::int16_t>(l.size() + 1);
          s.NomOrder = k.Nom;
          s.Sod = "Строка " + std::to_string(j);
          s.Sum = money(1);
          l.push_back(s);
        }
      } else {
        k.Vid = i % 3 == 0 ? 3 : 1;
        k.Dt = i % 3 == 0 ? 51 : 50;
        k.Kt = i % 3 == 0 ? 50 : 62;
        k.KasBank = i % 3 == 0 ? 0 : 1;
        k.Sod = "Клиент " + std::to_string(i % 200) + " по счету";
      }
    }
    db_.put<rec::KasOrder>("\\032024\\Ord.Dat", o);
    db_.put<rec::OrdSod>("\\032024\\Ord.Sod", l);
  }

 private:
  fixtures::Db db_;
};

void BM_MonthListingLoad(benchmark::State& state) {
  core::ScopedGlobals globals;
  Month m(30000, 30000);
  ui::test::Harness s;
  int rows = 0;
  for (auto _ : state) {
    s.onModal<money::FrmProsmSr>([&](money::FrmProsmSr& f, User&) {
      rows = f.Grid1.rows();
      f.hide();
    });
    money::OpenProsmSr(3, 2024);
  }
  if (rows != 30002) state.SkipWithError("not every order listed");
}
BENCHMARK(BM_MonthListingLoad)->Unit(benchmark::kMillisecond);

// Each filter command of the month listing, with its prompt answered.
void BM_MonthListingFilter(benchmark::State& state) {
  core::ScopedGlobals globals;
  Month m(30000, 30000);
  ui::test::Harness s;
  const int which = static_cast<int>(state.range(0));
  s.onModal<money::FrmProsmSr>([&](money::FrmProsmSr& f, User& u) {
    ui::Menu* menus[] = {&f.mnuF[2], &f.mnuDat, &f.mnuScetDeb, &f.mnuScetKre, &f.mnuPoisk};
    const char* replies[] = {"", "7", "44", "50", "расх*#"};
    for (auto _ : state) {
      if (which > 0)
        s.onModal<core::FrmWwod1>([&](core::FrmWwod1& w, User& wu) {
          w.Text1.setText(replies[which]);
          wu.click(w.Command1);
        });
      u.menu(*menus[which]);
    }
    f.hide();
  });
  money::OpenProsmSr(3, 2024);
}
BENCHMARK(BM_MonthListingFilter)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->ArgNames({"kind_day_debit_credit_text"})
    ->Unit(benchmark::kMillisecond);

void BM_CashReportLoad(benchmark::State& state) {
  core::ScopedGlobals globals;
  Month m(30000, 30000);
  ui::test::Harness s;
  for (auto _ : state) {
    s.onModal<money::FrmProsmKasOtc>([&](money::FrmProsmKasOtc& f, User&) { f.hide(); });
    money::OpenProsmKasOtc("50", 3, 2024);
  }
}
BENCHMARK(BM_CashReportLoad)->Unit(benchmark::kMillisecond);

// "Начать" with the days 5 to 31 and a text filter.
void BM_CashReportRun(benchmark::State& state) {
  core::ScopedGlobals globals;
  Month m(30000, 30000);
  ui::test::Harness s;
  s.onModal<money::FrmProsmKasOtc>([&](money::FrmProsmKasOtc& f, User& u) {
    u.menu(f.mnuFiltr);
    f.txtDat[0].setText("5");
    f.txtSoder.setText("статья");
    for (auto _ : state) {
      u.click(f.cmdRun);
      state.PauseTiming();
      u.menu(f.mnuFiltr);
      state.ResumeTiming();
    }
    f.hide();
  });
  money::OpenProsmKasOtc("50", 3, 2024);
}
BENCHMARK(BM_CashReportRun)->Unit(benchmark::kMillisecond);

// The expanded view of 16 000 orders, 8 000 of them itemised with 2 lines each.
void BM_CashReportExpanded(benchmark::State& state) {
  core::ScopedGlobals globals;
  Month m(16000, 16000);
  ui::test::Harness s;
  int rows = 0;
  s.onModal<money::FrmProsmKasOtc>([&](money::FrmProsmKasOtc& f, User& u) {
    for (auto _ : state) {
      u.menu(f.mnuVidP);
      rows = f.Grid1.rows();
      state.PauseTiming();
      u.menu(f.mnuVidS);
      state.ResumeTiming();
    }
    f.hide();
  });
  money::OpenProsmKasOtc("50", 3, 2024);
  if (rows < 16000) state.SkipWithError("not expanded");
  state.counters["rows"] = rows;
}
BENCHMARK(BM_CashReportExpanded)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

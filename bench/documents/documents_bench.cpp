// The note journal's loading of one busy month (3 300 dispatch headers, 32 767 lines,
// 20 000 goods, 5 000 clients) against the plain bulk read of the same files; a period
// at the 200 000-line cap; the 15 000-line list and the choice of a note among
// 200 000 lines.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "documents/journal.h"
#include "platform/base/date.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kGoods = 20000;
constexpr int kClients = 5000;
constexpr int kHeads = 3300;
constexpr int kLines = 32767;

unsigned mix(int i) { return static_cast<unsigned>(i) * 2654435761u; }

std::string folder(int m) { return (m < 10 ? "\\0" : "\\") + std::to_string(m) + "2005"; }

// A month of dispatches: headers 1..heads, `lines` lines spread over them in order.
void putMonth(const fixtures::Db& db, int m, int heads, int lines) {
  std::vector<rec::NaklSha> h(static_cast<std::size_t>(heads));
  for (int i = 0; i < heads; ++i) {
    rec::NaklSha& n = h[static_cast<std::size_t>(i)];
    n.Nom = static_cast<std::int16_t>(i + 1);
    n.Vid = static_cast<std::int16_t>(mix(i) % 6 + 1);
    n.Data = base::dateSerial(2005, m, static_cast<int>(mix(i) % 28 + 1));
    n.Kontr = static_cast<std::int16_t>(mix(i) % kClients + 1);
    n.NomDokTxt = std::to_string(i + 1);
    n.SumSeb = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 100000000));
    n.SumDok = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i + 1) % 100000000));
    n.Skl = 1;
    n.Kurs = 30;
  }
  std::vector<rec::NaklSod> l(static_cast<std::size_t>(lines));
  for (int i = 0; i < lines; ++i) {
    rec::NaklSod& s = l[static_cast<std::size_t>(i)];
    s.NomDok = static_cast<std::int32_t>(static_cast<long long>(i) * heads / lines + 1);
    s.Tow = static_cast<std::int32_t>(mix(i) % kGoods + 1);
    s.Post = static_cast<std::int16_t>(mix(i) % 500 + 1);
    s.Kol = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 100 + 1) * 10000);
    s.ZenPrix = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 1000000));
    s.ZenOtp = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i + 5) % 1000000));
  }
  db.put<rec::NaklSha>(folder(m) + "\\Rasx3.Sha", h);
  db.put<rec::NaklSod>(folder(m) + "\\Rasx5.Sod", l);
}

struct Base {
  fixtures::Db db;
  Base() {
    db.connect(base::dateSerial(2005, 12, 31));
    core::g().UserKlass = 1;
    std::vector<rec::Towar> goods(kGoods);
    for (int i = 0; i < kGoods; ++i) {
      goods[static_cast<std::size_t>(i)].Kod = i + 1;
      goods[static_cast<std::size_t>(i)].Kat = 1;
      goods[static_cast<std::size_t>(i)].Naz = "Товар " + std::to_string(mix(i) % 1000000);
    }
    std::vector<rec::Kontragent> cards(kClients);
    for (int i = 0; i < kClients; ++i) {
      cards[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i + 1);
      cards[static_cast<std::size_t>(i)].NazKr = "Клиент " + std::to_string(i + 1);
    }
    rec::SprNaz sht;
    sht.Kod = 1;
    sht.Naz = "шт";
    db.put<rec::SprNaz>("\\EdIzm.dat", {sht});
    db.put<rec::Towar>("\\Towar6.05", goods);
    db.put<rec::Kontragent>("\\Klient2.05", cards);
    db.put<rec::Kontragent>("\\Post2.05", std::vector<rec::Kontragent>(500));
    putMonth(db, 1, kHeads, kLines);
    // February to August: 200 000 lines in all with January.
    for (int m = 2; m <= 8; ++m) putMonth(db, m, 1500, m == 8 ? 200000 - kLines - 6 * 27000 : 27000);
  }
};

Base& base() {
  static Base b;
  return b;
}

documents::Period period(int m1, int m2) {
  documents::Period p;
  p.VidJurn = 1;
  p.god = 2005;
  p.mes1 = m1;
  p.den1 = 1;
  p.mes2 = m2;
  p.den2 = 31;
  return p;
}

void BM_ReadMonthFiles(benchmark::State& st) {
  base();
  for (auto _ : st) {
    std::size_t n = 0;
    n += fs::RecordFile<rec::Towar>(core::dbFile("\\Towar6.05")).readAll().size();
    n += fs::RecordFile<rec::Kontragent>(core::dbFile("\\Klient2.05")).readAll().size();
    n += fs::RecordFile<rec::Kontragent>(core::dbFile("\\Post2.05")).readAll().size();
    n += fs::RecordFile<rec::NaklSha>(core::dbFile("\\012005\\Rasx3.Sha")).readAll().size();
    n += fs::RecordFile<rec::NaklSod>(core::dbFile("\\012005\\Rasx5.Sod")).readAll().size();
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_ReadMonthFiles)->Unit(benchmark::kMillisecond);

void BM_OpenMonth(benchmark::State& st) {
  base();
  for (auto _ : st) {
    documents::JournalTables t;
    documents::LoadOutcome out;
    documents::loadReference(t, 2005, out);
    documents::loadPeriod(t, period(1, 1), 1, out);
    benchmark::DoNotOptimize(t.KolStr);
  }
}
BENCHMARK(BM_OpenMonth)->Unit(benchmark::kMillisecond);

void BM_OpenPeriodAtTheLineCap(benchmark::State& st) {
  base();
  for (auto _ : st) {
    documents::JournalTables t;
    documents::LoadOutcome out;
    documents::loadReference(t, 2005, out);
    documents::loadPeriod(t, period(1, 8), 1, out);
    benchmark::DoNotOptimize(t.KolStr);
  }
}
BENCHMARK(BM_OpenPeriodAtTheLineCap)->Unit(benchmark::kMillisecond);

struct Loaded {
  documents::JournalTables t;
  Loaded() {
    base();
    documents::LoadOutcome out;
    documents::loadReference(t, 2005, out);
    documents::loadPeriod(t, period(1, 8), 1, out);
  }
};
Loaded& loaded() {
  static Loaded l;
  return l;
}

void BM_ListOfTheLoadedNotes(benchmark::State& st) {
  const documents::JournalTables& t = loaded().t;
  for (auto _ : st) {
    documents::Totals tot;
    std::size_t n = 0;
    for (std::int32_t i = 1; i <= t.KolNakl; ++i) {
      tot.add(t.MasNakl[static_cast<std::size_t>(i)], 1);
      n += documents::listLine(t, i, 1, 1).size();
    }
    benchmark::DoNotOptimize(n);
  }
  st.counters["notes"] = t.KolNakl;
}
BENCHMARK(BM_ListOfTheLoadedNotes)->Unit(benchmark::kMillisecond);

void BM_ChooseANote(benchmark::State& st) {
  const documents::JournalTables& t = loaded().t;
  const std::int32_t mid = t.KolNakl / 2;
  for (auto _ : st) {
    const documents::NoteView v = documents::buildView(t, mid, 1, 1, rec::Cy{}, core::g());
    benchmark::DoNotOptimize(v.rows.size());
  }
  st.counters["lines"] = t.KolStr;
}
BENCHMARK(BM_ChooseANote)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

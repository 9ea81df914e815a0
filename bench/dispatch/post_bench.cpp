// The dispatch posting over a generated database: a waybill of 200 rows on 200 batches
// of a Sklad4.dat of 30 000 batches, sold above the batch price (so a revaluation act of
// 200 lines), into a month of 2 000 dispatch notes (20 000 lines), with the turnover,
// the markup of goods, categories and groups, the documents and a settlement date: the
// lock, the pre-flight, the writes and the commit. Against it, the same files read and
// written under the lock by plain record calls, so the difference is the posting's own
// work beyond its file I/O.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/dispatch07.h"
#include "core/records/goods03.h"
#include "core/records/hub05.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "dispatch/post.h"
#include "platform/base/date.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "tests/fixtures/db.h"

namespace {

constexpr int kBatches = 30000;
constexpr int kEvery = 150;  // the waybill's batches: 150, 300, ... 30 000
constexpr int kRows = 200;
constexpr int kGoods = 5000;
constexpr int kKat = 200;
constexpr int kGrup = 20;
constexpr int kSuppliers = 100;
constexpr int kNotes = 2000;
constexpr int kLinesPerNote = 10;

using fixtures::money;

template <class T>
std::string bytesOf(const std::vector<T>& rows) {
  std::string b(rows.size() * T::kSize, '\0');
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].encode(reinterpret_cast<std::uint8_t*>(b.data()) + i * T::kSize);
  return b;
}

class Database {
 public:
  Database() {
    const double work = base::dateSerial(2024, 3, 5);
    db_.connect(work);
    core::Globals& s = core::g();
    s.TekKurs.Kurs = money(2);
    s.TekUser.Kod = 3;
    s.TekKli = 1;
    s.TekOper = 10;
    core::setSleepHook([](int) {});
    fixtures::Db::makeDir(s.PathMes);
    fixtures::Db::writeText(db_.path("BazaDat.ini"), {std::to_string(static_cast<long>(work))});
    fixtures::Db::writeBytes(db_.path("basa.out"), "");

    std::vector<rec::Partija> sklad(kBatches);
    for (int k = 1; k <= kBatches; ++k) {
      rec::Partija& p = sklad[static_cast<std::size_t>(k - 1)];
      p.Kod = static_cast<std::int16_t>(k);
      p.Skl = 1;
      p.Tow = k % kGoods + 1;
      p.Post = static_cast<std::int16_t>(k % kSuppliers + 1);
      p.ZenPrix = money(10);
      p.ZenOtp = money(12);
      p.KolPrix = money(5);
      p.Ostatok = money(3);
      p.Rezerv = money(k % kEvery == 0 ? 1 : 0);
    }
    std::vector<rec::Towar> goods(kGoods);
    for (int i = 0; i < kGoods; ++i) {
      goods[static_cast<std::size_t>(i)].Kod = i + 1;
      goods[static_cast<std::size_t>(i)].Kat = static_cast<std::int16_t>(i % kKat + 1);
      goods[static_cast<std::size_t>(i)].Naz = "Товар " + std::to_string(i + 1);
    }
    std::vector<rec::TowKat> kat(kKat);
    for (int i = 0; i < kKat; ++i) {
      kat[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i + 1);
      kat[static_cast<std::size_t>(i)].Grup = static_cast<std::int16_t>(i % kGrup + 1);
    }
    std::vector<rec::TowGrup> grup(kGrup);
    for (int i = 0; i < kGrup; ++i) grup[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i + 1);
    std::vector<rec::Kontragent> post(kSuppliers), kli(1);
    for (int i = 0; i < kSuppliers; ++i) {
      post[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i + 1);
      post[static_cast<std::size_t>(i)].NazKr = "Поставщик " + std::to_string(i + 1);
    }
    kli[0].Kod = 1;
    kli[0].NazKr = "Клиент";
    std::vector<rec::NaklSha> headers(kNotes);
    std::vector<rec::NaklSod> lines(static_cast<std::size_t>(kNotes) * kLinesPerNote);
    for (int i = 0; i < kNotes; ++i) {
      headers[static_cast<std::size_t>(i)].Nom = static_cast<std::int16_t>(i + 1);
      for (int j = 0; j < kLinesPerNote; ++j) lines[static_cast<std::size_t>(i * kLinesPerNote + j)].NomDok = i + 1;
    }
    rec::FakturNom f;
    f.Nom = kNotes;
    files_[fs::resolve(fs::join(s.PathBaza, s.FileSklad))] = bytesOf(sklad);
    files_[s.PathTowar] = bytesOf(goods);
    files_[s.PathKateg] = bytesOf(kat);
    files_[s.PathGrup] = bytesOf(grup);
    files_[s.PathPost] = bytesOf(post);
    files_[s.PathKli] = bytesOf(kli);
    files_[s.PathFakturR] = bytesOf(std::vector<rec::FakturNom>{f});
    files_[fs::join(s.PathMes, "\\Rasx3.Sha")] = bytesOf(headers);
    files_[fs::join(s.PathMes, "\\Rasx5.Sod")] = bytesOf(lines);
    files_[fs::join(s.PathMes, "\\Dwig.dwg")] = bytesOf(std::vector<rec::Oborot>(32));
    files_[fs::join(s.PathMes, "\\Vurn.vur")] = bytesOf(std::vector<rec::VurnOper>(2 * kNotes));
    files_[fs::join(s.PathMes, "\\Kli.Krt")] = bytesOf(std::vector<rec::KrtOper>(kNotes));
    files_[fs::join(s.PathMes, "\\Ocen2.Sha")] = bytesOf(std::vector<rec::AktSha>(100));
    files_[fs::join(s.PathMes, "\\Ocen3.Sod")] = bytesOf(std::vector<rec::AktSod>(1000));
    files_[fs::join(s.PathBaza, "\\RascKli.dat")] = bytesOf(std::vector<rec::RascSrok>(300));
    reset();
    in_.tekOper = 10;
    in_.kli = 1;
    in_.skl = 1;
    in_.datRasc = "20-03-2024";
    for (int i = 1; i <= kRows; ++i) {
      const int b = i * kEvery;
      in_.lines.push_back({b, b % kGoods + 1, "", money(1), money(13), money(13), false});
    }
  }
  ~Database() { core::setSleepHook({}); }

  void reset() const {
    fixtures::Db::remove(db_.path("Stat"));
    fixtures::Db::makeDir(db_.path("Stat"));
    fixtures::Db::remove(db_.path("Rezerv"));
    for (const auto& [path, bytes] : files_) fixtures::Db::writeBytes(path, bytes);
  }
  const dispatch::OtpVhod& in() const { return in_; }

 private:
  fixtures::Db db_;
  std::map<std::string, std::string> files_;
  dispatch::OtpVhod in_;
};

void BM_DispatchPosting200Rows(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    dispatch::OtpProvod out;
    if (dispatch::EndOtp(lock, d.in(), out).what != dispatch::EndOtpResult::Posted) state.SkipWithError("not posted");
    if (out.NomNakl != kNotes + 1 || out.NomAkt != 101) state.SkipWithError("unexpected numbers");
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DispatchPosting200Rows)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same files read and written by plain record calls under the lock: the bulk read
// of Sklad4.dat and of the suppliers, the client read, the lengths of the month's files,
// 200 batches, the act header and 200 act lines, the journal entries, the turnover rows
// three times, per row its goods, category and group read and written, the counter, the
// header, 200 lines, the client card, its account entry, the statistics (a node per
// line and the link of the one before), 100 suppliers read and written, the settlement
// row, then the commit.
void BM_SameFilesReadAndWritten(benchmark::State& state) {
  core::ScopedGlobals globals;
  Database d;
  const core::Globals& s = core::g();
  const auto raw = [](const std::string& p, std::size_t n) { return fs::RawRecordFile(fs::resolve(p), n); };
  const auto sklad = raw(fs::join(s.PathBaza, s.FileSklad), rec::Partija::kSize);
  const auto rasx3 = raw(fs::join(s.PathMes, "\\Rasx3.Sha"), rec::NaklSha::kSize);
  const auto rasx5 = raw(fs::join(s.PathMes, "\\Rasx5.Sod"), rec::NaklSod::kSize);
  const auto ocen2 = raw(fs::join(s.PathMes, "\\Ocen2.Sha"), rec::AktSha::kSize);
  const auto ocen3 = raw(fs::join(s.PathMes, "\\Ocen3.Sod"), rec::AktSod::kSize);
  const auto faktur = raw(s.PathFakturR, 2);
  const auto post = raw(s.PathPost, rec::Kontragent::kSize);
  const auto kli = raw(s.PathKli, rec::Kontragent::kSize);
  const auto tow = raw(s.PathTowar, rec::Towar::kSize);
  const auto kat = raw(s.PathKateg, rec::TowKat::kSize);
  const auto grup = raw(s.PathGrup, rec::TowGrup::kSize);
  const auto krt = raw(fs::join(s.PathMes, "\\Kli.Krt"), rec::KrtOper::kSize);
  const auto dwig = raw(fs::join(s.PathMes, "\\Dwig.dwg"), rec::Oborot::kSize);
  const auto vurn = raw(fs::join(s.PathMes, "\\Vurn.vur"), rec::VurnOper::kSize);
  const auto rasc = raw(fs::join(s.PathBaza, "\\RascKli.dat"), rec::RascSrok::kSize);
  const auto stat = raw(s.PathKliSta, rec::StatTow::kSize);
  std::uint8_t b[rec::Kontragent::kSize] = {};
  for (auto _ : state) {
    core::PostingLock lock;
    if (!lock.take()) state.SkipWithError("lock");
    const std::vector<std::uint8_t> all = sklad.readAll();
    benchmark::DoNotOptimize(all.data());
    benchmark::DoNotOptimize(post.readAll().data());
    kli.read(1, b);
    benchmark::DoNotOptimize(rasx3.count() + ocen2.count() + vurn.count() + rasc.readAll().size());
    for (int i = 1; i <= kRows; ++i) sklad.write(static_cast<std::int64_t>(i) * kEvery, all.data());
    ocen2.write(101, b);
    const std::int64_t m3 = ocen3.count();
    for (int i = 1; i <= kRows; ++i) ocen3.write(m3 + i, b);
    vurn.append(b);
    for (int k = 0; k < 4; ++k) {
      dwig.read(1, b);
      dwig.read(6, b);
      dwig.write(1, b);
      dwig.write(6, b);
    }
    for (int i = 1; i <= kRows; ++i) {
      const int t = (i * kEvery) % kGoods + 1;
      tow.read(t, b);
      kat.read(t % kKat + 1, b);
      grup.read(t % kGrup + 1, b);
      grup.write(t % kGrup + 1, b);
      tow.write(t, b);
      kat.write(t % kKat + 1, b);
    }
    faktur.read(1, b);
    faktur.write(1, b);
    rasx3.write(kNotes + 1, b);
    const std::int64_t m5 = rasx5.count();
    for (int i = 1; i <= kRows; ++i) rasx5.write(m5 + i, b);
    kli.read(1, b);
    kli.write(1, b);
    krt.append(b);
    for (int i = 1; i <= kRows; ++i) {
      stat.write(i, b);
      if (i > 1) stat.write(i - 1, b);
    }
    vurn.append(b);
    vurn.append(b);
    for (int i = 1; i <= kSuppliers; ++i) {
      post.read(i, b);
      post.write(i, b);
    }
    rasc.write(1, b);
    if (!lock.release()) state.SkipWithError("commit");
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SameFilesReadAndWritten)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();

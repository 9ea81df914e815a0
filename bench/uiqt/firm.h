#pragma once
// The busy firm's databases of the windows on screen whose model benchmarks build their
// data inside their own programs: the same sizes and the same records as those models
// (bench/reports/vurn_bench.cpp, bench/documents/documents_bench.cpp,
// bench/reports/otcet_bench.cpp), so that each window on screen stands beside its model
// over the same files. The goods report uses the report benchmarks' generator
// (bench_firm::report) as its model does; the orders window's firm is
// bench_firm::OrdersWindowFirm, shared with its model.
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/param_prosm.h"
#include "bench/fixtures/firm.h"
#include "core/forms/passwords.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "reports/otcet.h"
#include "reports/towotc2.h"
#include "tests/fixtures/db.h"

namespace bench_screen {

inline unsigned mix(int i) { return static_cast<unsigned>(i) * 2654435761u; }
inline rec::Cy units(int n) { return rec::Cy::fromTicks(static_cast<std::int64_t>(n) * 10000); }

// The journal of operations of December 2004: 32 767 entries, 30 000 goods in 500
// categories, 50 users.
struct JournalMonth {
  static constexpr int kEntries = 32767, kUsers = 50;
  fixtures::Db db;
  JournalMonth() {
    db.connect(base::dateSerial(2004, 12, 31));
    bench_firm::report::generateYearFiles(db, 2004);
    std::vector<rec::Polzovatel> users(kUsers);
    for (int i = 0; i < kUsers; ++i) {
      users[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i + 1);
      core::setUserName(users[static_cast<std::size_t>(i)], "Оператор " + std::to_string(i + 1));
    }
    db.put<rec::Polzovatel>("\\User2.dat", users);
    const std::int16_t codes[] = {0, 0, 3, 10, 11, 12, 13, 20, 21, 22, 30, 40, 42, 50, 51, 18};
    const std::int16_t dts[] = {41, 41, 46, 62, 50, 51, 60, 41, 41, 84, 50, 60, 44, 51, 50, 0};
    const std::int16_t kts[] = {60, 42, 62, 46, 46, 46, 41, 41, 42, 41, 62, 50, 50, 50, 51, 60};
    std::vector<rec::VurnOper> v(kEntries);
    for (int i = 0; i < kEntries; ++i) {
      rec::VurnOper& e = v[static_cast<std::size_t>(i)];
      const std::size_t k = mix(i) % std::size(codes);
      e.Oper = codes[k];
      e.Dt = dts[k];
      e.Kt = kts[k];
      e.Nom = static_cast<std::int16_t>(mix(i + 1) % 10000 + 1);
      e.NomDok = e.Nom;
      e.Data = base::dateSerial(2004, 12, i * 31 / kEntries + 1);
      e.Sum = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i + 2) % 10'000'000) * 100);
      e.Kurs = 28.5f;
      e.Sod = k == 1 ? " Торговая наценка" : "Накладная " + std::to_string(e.Nom) + " продажа";
      e.Polz = static_cast<std::int16_t>(mix(i + 3) % (kUsers + 2));
    }
    db.put<rec::VurnOper>("\\122004\\Vurn.vur", v);
  }
};

// The dispatch notes of January 2005: 3 300 headers with 32 767 lines, 20 000 goods,
// 5 000 clients, 500 suppliers; today is the month's last day.
struct NoteMonth {
  static constexpr int kGoods = 20000, kClients = 5000, kHeads = 3300, kLines = 32767;
  fixtures::Db db;
  NoteMonth() {
    db.connect(base::dateSerial(2005, 1, 31));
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
    std::vector<rec::NaklSha> h(kHeads);
    for (int i = 0; i < kHeads; ++i) {
      rec::NaklSha& n = h[static_cast<std::size_t>(i)];
      n.Nom = static_cast<std::int16_t>(i + 1);
      n.Vid = static_cast<std::int16_t>(mix(i) % 6 + 1);
      n.Data = base::dateSerial(2005, 1, static_cast<int>(mix(i) % 28 + 1));
      n.Kontr = static_cast<std::int16_t>(mix(i) % kClients + 1);
      n.NomDokTxt = std::to_string(i + 1);
      n.SumSeb = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 100000000));
      n.SumDok = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i + 1) % 100000000));
      n.Skl = 1;
      n.Kurs = 30;
    }
    std::vector<rec::NaklSod> l(kLines);
    for (int i = 0; i < kLines; ++i) {
      rec::NaklSod& s = l[static_cast<std::size_t>(i)];
      s.NomDok = static_cast<std::int32_t>(static_cast<long long>(i) * kHeads / kLines + 1);
      s.Tow = static_cast<std::int32_t>(mix(i) % kGoods + 1);
      s.Post = static_cast<std::int16_t>(mix(i) % 500 + 1);
      s.Kol = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 100 + 1) * 10000);
      s.ZenPrix = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 1000000));
      s.ZenOtp = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i + 5) % 1000000));
    }
    // The stored work date the control and analysis hub checks when it loads.
    fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(core::g().WorkDate)) + " "});
    db.put<rec::NaklSha>("\\012005\\Rasx3.Sha", h);
    db.put<rec::NaklSod>("\\012005\\Rasx5.Sod", l);
  }
};

// The goods report's firm as its model has it, with the months the report of June 2004
// reads (May's stock copy and June's notes and acts).
struct ReportFirm {
  fixtures::Db db;
  ReportFirm() {
    db.connect(base::dateSerial(2005, 1, 15));
    bench_firm::report::generateYearFiles(db, 2004);
    bench_firm::report::generateYearFiles(db, 2005);
    bench_firm::report::generateMonth(db, 5, 2004);
    bench_firm::report::generateMonth(db, 6, 2004);
  }
};

// The turnover rows of December 2004 and a rate file of 3 650 days.
struct TurnoverMonth {
  fixtures::Db db;
  TurnoverMonth() {
    db.connect(base::dateSerial(2004, 12, 31));
    core::setSleepHook([](int) {});
    // Rows that balance, as the window checks: openings of 41 against 60, and postings of
    // random sums from the credit of one account to the debit of another.
    std::mt19937 rnd(7);
    std::uniform_int_distribution<std::int64_t> amount(0, 50'000'000'000);  // up to 5 000 000.00
    std::uniform_int_distribution<int> account(0, 10);
    std::vector<rec::Oborot> rows(32);
    for (rec::Oborot& r : rows) {
      std::array<rec::Cy, 3>* const accounts[] = {&r.Sch60, &r.Sch62, &r.Sch44, &r.Sch41, &r.Sch42, &r.Sch50,
                                                  &r.Sch51, &r.Sch46, &r.Sch80, &r.Sch00, &r.Sch20};
      const rec::Cy opening = rec::Cy::fromTicks(amount(rnd) * 4);
      r.Sch41[rec::OborotCell::Nach] = opening;
      r.Sch60[rec::OborotCell::Nach] = opening;
      for (int k = 0; k < 40; ++k) {
        const rec::Cy sum = rec::Cy::fromTicks(amount(rnd) / 20);
        (*accounts[account(rnd)])[rec::OborotCell::Debet] += sum;
        (*accounts[account(rnd)])[rec::OborotCell::Kredit] += sum;
      }
    }
    db.put<rec::Oborot>("\\122004\\Dwig.dwg", rows);
    std::vector<rec::Kurs> rates;
    for (int i = 0; i < 3650; ++i) {
      rec::Kurs k;
      k.Data = base::dateSerial(1995, 1, 1) + i;
      k.Kurs = rec::Cy::fromTicks(200'000 + i);
      rates.push_back(k);
    }
    db.put<rec::Kurs>("\\Curs.dat", rates);
    fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(core::g().WorkDate)) + " "});
  }
  ~TurnoverMonth() { core::setSleepHook(nullptr); }
};

// The goods report and the turnover sheet read the hub's month through their slots.
struct GoodsReportData : ReportFirm {
  GoodsReportData() {
    reports::towOtc2Slots().param = [] {
      core::ParamProsm p;
      p.mes = 6;
      p.god = 2004;
      return p;
    };
  }
  ~GoodsReportData() { reports::towOtc2Slots().param = nullptr; }
};

struct TurnoverData : TurnoverMonth {
  TurnoverData() {
    reports::otcetSlots().param = [] {
      core::ParamProsm p;
      p.mes = 12;
      p.god = 2004;
      return p;
    };
  }
  ~TurnoverData() { reports::otcetSlots() = {}; }
};

}  // namespace bench_screen

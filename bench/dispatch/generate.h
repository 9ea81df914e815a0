// The dispatch benchmarks' database, shared by the window's model benchmark and its
// twin on screen.
#pragma once

#include <cstdint>
#include <vector>

#include "bench/goods/generate.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "dispatch/otpusk.h"
#include "tests/fixtures/db.h"

namespace bench_dispatch {

inline constexpr int kGoods = 30000;
inline constexpr int kBatches = 30000;

// The dispatch window's database: 30 000 goods, 30 000 batches (20 000 of them in
// warehouse 1) and one client, for a user who may dispatch.
struct Database {
  fixtures::Db db;
  Database() {
    bench_goods::generateGoodsDatabase(db, kGoods, 50, 500);
    std::vector<rec::Partija> sklad(kBatches);
    for (int i = 0; i < kBatches; ++i) {
      rec::Partija& p = sklad[static_cast<std::size_t>(i)];
      p.Kod = static_cast<std::int16_t>(i + 1);
      p.Skl = static_cast<std::int16_t>(i % 3 == 2 ? 2 : 1);  // two thirds in warehouse 1
      p.Tow = (i * 7) % kGoods + 1;
      p.Ostatok = fixtures::money(1000000);
      p.ZenPrix = fixtures::money(8);
      p.ZenOtp = fixtures::money(10 + i % 50);
    }
    db.put("Sklad4.dat", sklad);
    rec::Kontragent kli;
    kli.Kod = 1;
    kli.NazKr = "Клиент";
    kli.BezSkidG = true;
    kli.BezSkidR = true;
    db.put<rec::Kontragent>("Klient2.24", {kli});
    fixtures::Db::writeBytes(db.path("basa.out"), "");
    core::Globals& g = core::g();
    g.TekKli = 1;
    g.TekUser.TOper[1] = true;
    g.TekKurs.Kurs = fixtures::money(30);
    core::setSleepHook([](int) {});
    dispatch::otpuskVhod() = {1, false, "", 0};
  }
};

}  // namespace bench_dispatch

#pragma once
// A goods database for the catalogue benchmarks: `groups` groups, `categories`
// categories spread over them in turn, and `goods` goods spread over the categories,
// with names that do not come in code order. Written to Grup.24, Kateg.24 and
// Towar6.24 of `db`, which is then connected as on 15.03.2024.
#include <cstdint>
#include <string>
#include <vector>

#include "core/records/goods03.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "tests/fixtures/db.h"

namespace bench_goods {

inline void generateGoodsDatabase(fixtures::Db& db, int goods, int groups, int categories) {
  std::vector<rec::TowGrup> grup(static_cast<std::size_t>(groups));
  for (int i = 0; i < groups; ++i) {
    grup[i].Kod = static_cast<std::int16_t>(i + 1);
    grup[i].Naz = "Группа " + std::to_string(i + 1);
  }
  std::vector<rec::TowKat> kat(static_cast<std::size_t>(categories));
  for (int i = 0; i < categories; ++i) {
    kat[i].Kod = static_cast<std::int16_t>(i + 1);
    kat[i].Grup = static_cast<std::int16_t>(i % groups + 1);
    kat[i].Naz = "Категория " + std::to_string((i * 7919) % 1000);
  }
  std::vector<rec::Towar> towar(static_cast<std::size_t>(goods));
  for (int i = 0; i < goods; ++i) {
    rec::Towar& t = towar[i];
    t.Kod = i + 1;
    t.Kat = static_cast<std::int16_t>(i % categories + 1);
    t.Naz = "Товар №" + std::to_string(static_cast<long long>(i) * 104729 % 100000) + " сорт высший";
    t.ZenOtp = fixtures::money(10 + (i % 977) * 1.25);
    t.EdIzm = 1;
  }
  db.put("Grup.24", grup);
  db.put("Kateg.24", kat);
  db.put("Towar6.24", towar);
  db.connect(base::dateSerial(2024, 3, 15));
}

// A stock file Sklad4.dat of `batches` batches over the goods of generateGoodsDatabase,
// in three warehouses.
inline void generateBatches(fixtures::Db& db, int batches, int goods) {
  std::vector<rec::Partija> sklad(static_cast<std::size_t>(batches));
  for (int i = 0; i < batches; ++i) {
    rec::Partija& p = sklad[static_cast<std::size_t>(i)];
    p.Kod = static_cast<std::int16_t>(i + 1);
    p.Skl = static_cast<std::int16_t>(i % 3 + 1);
    p.Tow = (i * 7) % goods + 1;
    p.ZenPrix = fixtures::money(5 + i % 100);
    p.ZenOtp = fixtures::money(7 + i % 100);
    p.Ostatok = fixtures::money(i % 5);
  }
  db.put("Sklad4.dat", sklad);
}

}  // namespace bench_goods

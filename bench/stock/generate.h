/*
 * Fills a test database with stock data that is the same on every run apart from today's date.
 * Constructing the one struct does all the work: it connects the database, sets the globals,
 * builds each table in memory and writes it out in one go. Records refer to each other by codes
 * that run from 1 without gaps, so a scrambled index taken modulo a table's size, plus 1, lands on
 * an existing record.
 */
#pragma once
// A busy firm's stock for the stock window's benchmarks: 32 767 batches of 20 000 goods
// in 400 categories of 40 groups, 2 000 suppliers, three warehouses, today's database
// connected with the rate at 25.
#include <cstdint>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "tests/fixtures/db.h"

namespace bench_stock {

constexpr int kGoods = 20000;
// The largest value a signed 16-bit integer holds. Batch codes are cast to that type, so a higher
// count would no longer give each batch a positive code of its own.
constexpr int kBatches = 32767;
constexpr int kSuppliers = 2000;
constexpr int kCategories = 400;
constexpr int kGroups = 40;

// Scatters consecutive indexes without a random generator, so the data can be repeated. The
// product is unsigned and wraps modulo 2^32 by definition; mix(0) is 0 and mix(1) is 2654435761.
inline unsigned mix(int i) { return static_cast<unsigned>(i) * 2654435761u; }

struct StockDatabase {
  fixtures::Db db;
  StockDatabase() {
    // Read once, so the connection and the file suffixes below use the same day even if midnight
    // passes during generation.
    const double today = base::clock().today();
    db.connect(today);
    // 10000 ticks make one unit, so this is 25.
    core::g().TekKurs.Kurs = rec::Cy::fromTicks(250000);
    core::g().UserKlass = 1;
    rec::SprNaz sht;
    sht.Kod = 1;
    sht.Naz = "шт";
    db.put<rec::SprNaz>("\\EdIzm.dat", {sht});
    std::vector<rec::SprNaz> otd(3);
    for (int i = 0; i < 3; ++i) {
      otd[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i + 1);
      otd[static_cast<std::size_t>(i)].Naz = "Склад " + std::to_string(i + 1);
    }
    db.put<rec::SprNaz>("\\Otd.dat", otd);
    std::vector<rec::TowGrup> groups(kGroups);
    for (int i = 0; i < kGroups; ++i) {
      groups[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i + 1);
      groups[static_cast<std::size_t>(i)].Naz = "Группа " + std::to_string(i + 1);
    }
    std::vector<rec::TowKat> kats(kCategories);
    for (int i = 0; i < kCategories; ++i) {
      rec::TowKat& k = kats[static_cast<std::size_t>(i)];
      k.Kod = static_cast<std::int16_t>(i + 1);
      k.Grup = static_cast<std::int16_t>(mix(i) % kGroups + 1);
      // Odd and even indexes differ in the case of the first letter, and the numbers are not
      // checked for repeats.
      k.Naz = (i % 2 ? "Категория " : "категория ") + std::to_string(mix(i) % 10000);
    }
    std::vector<rec::Towar> goods(kGoods);
    for (int i = 0; i < kGoods; ++i) {
      rec::Towar& t = goods[static_cast<std::size_t>(i)];
      t.Kod = i + 1;
      t.Kat = static_cast<std::int16_t>(mix(i) % kCategories + 1);
      t.Naz = "Товар " + std::to_string(mix(i + 7) % 1000000) + " упаковка";
    }
    std::vector<rec::Kontragent> cards(kSuppliers);
    for (int i = 0; i < kSuppliers; ++i) {
      cards[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i + 1);
      cards[static_cast<std::size_t>(i)].NazKr = "Поставщик " + std::to_string(mix(i) % 100000);
    }
    std::vector<rec::Partija> batches(kBatches);
    for (int i = 0; i < kBatches; ++i) {
      rec::Partija& p = batches[static_cast<std::size_t>(i)];
      p.Kod = static_cast<std::int16_t>(i + 1);
      p.Tow = static_cast<std::int32_t>(mix(i) % kGoods + 1);
      p.Skl = static_cast<std::int16_t>(mix(i) % 3 + 1);
      // The modulus is one more than the number of suppliers, so the result runs from 0 to 2000,
      // and 0 matches no supplier card. Batch 0 gets 2654435761 % 2001 = 1207.
      p.Post = static_cast<std::int16_t>(mix(i + 1) % (kSuppliers + 1));
      // Whole quantities from 1 to 30: for batch 0, mix(3) % 30 is 17, which gives 180000 ticks,
      // or 18. Ostatok repeats the expression, so each batch still has its full quantity.
      p.KolPrix = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i + 3) % 30 + 1) * 10000);
      p.Ostatok = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i + 3) % 30 + 1) * 10000);
      // Prices start at one tick, so none is zero; this one reaches 100 and ZenOtp reaches 130.
      p.ZenPrix = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 1000000 + 1));
      p.ZenOtp = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 1300000 + 1));
      p.KursPrix = 25;
    }
    // The two-digit year that ends the yearly file names, 04 for 2004; Sklad4.dat carries no year.
    const std::string yy = base::formatDate(today, "yy");
    db.put<rec::TowGrup>("\\Grup." + yy, groups);
    db.put<rec::TowKat>("\\Kateg." + yy, kats);
    db.put<rec::Towar>("\\Towar6." + yy, goods);
    db.put<rec::Kontragent>("\\Post2." + yy, cards);
    db.put<rec::Partija>("\\Sklad4.dat", batches);
  }
};

}  // namespace bench_stock

/*
 * Fills a test database with made-up but repeatable records: one function writes the files of a
 * year, the other the folder of one month. Values come from a hash of the record's index, and
 * neither month nor year enters it, so two months differ only in folder name and dates. The shared
 * constants tie the files together: goods and card numbers in the notes are drawn from 1 up to the
 * matching count, so they point at entries of the year files. Neither function reads what the
 * other wrote, so they can run in either order.
 */
#pragma once
// A busy firm's database for the report benchmarks: 30 000 goods in 500 categories,
// 2 000 suppliers and 2 000 clients, five warehouses, and per month a folder with the
// stock copy of 32 767 batches (the stock at that month's end), 3 000 receipt and
// 10 000 dispatch notes with 70 000 lines (Rasx5.Sod past 32 767 records), 500
// transfer and 500 revaluation acts with 10 000 lines. Headers carry the sums of their
// lines; the lines of each document lie together, in document order.
#include <cstdint>
#include <string>
#include <vector>

#include "core/records/dispatch07.h"
#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"
#include "tests/fixtures/db.h"

namespace reports::bench {

inline constexpr int kGoods = 30000, kCategories = 500, kCards = 2000, kWarehouses = 5;
// A batch's Kod is its position plus one in 16 bits, and 32767 is the largest value that fits, so
// kBatches cannot grow.
inline constexpr int kBatches = 32767, kPrix = 3000, kRasx = 10000, kPrixLines = 10000, kRasxLines = 60000;
inline constexpr int kActs = 500, kActLines = 5000;

// Unsigned, so the product wraps modulo 2^32; in int it would be undefined overflow.
inline unsigned mix(int i) { return static_cast<unsigned>(i) * 2654435761u; }
// Gives 10000 to 5009900 ticks in steps of 100, never zero. For i = 1 the hash 2654435761 leaves
// 35761, plus 100 is 35861, so the price is 3586100 ticks.
inline rec::Cy price(int i) { return rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i) % 50000 + 100) * 100); }

inline std::string folderOf(int mes, int god) {
  return (mes < 10 ? "0" : "") + std::to_string(mes) + std::to_string(god);
}

// The goods, categories and cards of year `god`.
inline void generateYearFiles(const fixtures::Db& db, int god) {
  // 2004 gives 104 and then "04"; adding 100 keeps the leading zero.
  const std::string yy = std::to_string(god % 100 + 100).substr(1);
  std::vector<rec::TowKat> kats(kCategories);
  for (int i = 0; i < kCategories; ++i) {
    kats[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i + 1);
    kats[static_cast<std::size_t>(i)].Naz = "Категория " + std::to_string(i + 1);
  }
  std::vector<rec::Towar> goods(kGoods);
  for (int i = 0; i < kGoods; ++i) {
    rec::Towar& t = goods[static_cast<std::size_t>(i)];
    t.Kod = i + 1;
    t.Kat = static_cast<std::int16_t>(mix(i) % kCategories + 1);
    t.Naz = "Товар " + std::to_string(mix(i + 7) % 1000000) + " упаковка";
  }
  std::vector<rec::Kontragent> cards(kCards);
  for (int i = 0; i < kCards; ++i) {
    cards[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i + 1);
    cards[static_cast<std::size_t>(i)].NazKr = "Контрагент " + std::to_string(i + 1);
  }
  db.put<rec::TowKat>("\\Kateg." + yy, kats);
  db.put<rec::Towar>("\\Towar6." + yy, goods);
  db.put<rec::Kontragent>("\\Post2." + yy, cards);
  db.put<rec::Kontragent>("\\Klient2." + yy, cards);
}

// The folder of month `mes` of year `god` with its notes, acts and the stock copy.
inline void generateMonth(const fixtures::Db& db, int mes, int god) {
  const std::string f = "\\" + folderOf(mes, god);
  const int days = base::daysInMonth(god, mes);
  std::vector<rec::Partija> batches(kBatches);
  for (int i = 0; i < kBatches; ++i) {
    rec::Partija& p = batches[static_cast<std::size_t>(i)];
    p.Kod = static_cast<std::int16_t>(i + 1);
    p.Tow = static_cast<std::int32_t>(mix(i) % kGoods + 1);
    // The same hash as Tow, and 5 divides 30000, so the goods number fixes the warehouse: batches
    // of goods 7 lie in (7 - 1) % 5 + 1 = 2.
    p.Skl = static_cast<std::int16_t>(mix(i) % kWarehouses + 1);
    p.ZenPrix = price(i);
    p.ZenOtp = p.ZenPrix + rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i + 1) % 5000) * 100);
    p.Ostatok = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(i + 3) % 30) * 10000);
  }
  db.put<rec::Partija>(f + "\\Sklad4.dat", batches);
  auto notes = [&](int count, int lineCount, const char* sha, const char* sod, int kinds) {
    std::vector<rec::NaklSha> h(static_cast<std::size_t>(count));
    std::vector<rec::NaklSod> l(static_cast<std::size_t>(lineCount));
    // For dispatch notes this is 60000 / 10000 = 6, so the note with n = 2 owns the lines at 12 to
    // 17.
    const int per = lineCount / count;
    for (int n = 0; n < count; ++n) {
      rec::NaklSha& x = h[static_cast<std::size_t>(n)];
      x.Nom = static_cast<std::int16_t>(n + 1);
      x.Vid = static_cast<std::int16_t>(mix(n) % static_cast<unsigned>(kinds));
      // Multiplying before dividing spreads the dates in rising order and keeps them inside the
      // month: with 10000 notes and 30 days, n = 0 falls on day 1 and n = 9999 on 1 + 299970 /
      // 10000 = 30.
      x.Data = base::dateSerial(god, mes, 1 + n * days / count);
      x.Kontr = static_cast<std::int16_t>(mix(n + 5) % kCards + 1);
      x.NomDokTxt = std::to_string(n + 1);
      x.Skl = static_cast<std::int16_t>(mix(n + 2) % kWarehouses + 1);
      for (int k = 0; k < per; ++k) {
        rec::NaklSod& s = l[static_cast<std::size_t>(n * per + k)];
        s.NomDok = n + 1;
        s.Tow = static_cast<std::int32_t>(mix(n * per + k) % kGoods + 1);
        s.ZenPrix = price(n * per + k);
        s.ZenOtp = s.ZenPrix + rec::Cy::fromTicks(static_cast<std::int64_t>(mix(k) % 3000) * 100);
        s.Kol = rec::Cy::fromTicks(static_cast<std::int64_t>(mix(k + n) % 20 + 1) * 10000);
        // Each line goes through OkrugCy before it is added, so the header matches a sum taken
        // line by line; rounding only the total could give another figure.
        x.SumSeb += rec::OkrugCy(rec::mulCy(s.ZenPrix, s.Kol), 2);
        x.SumDok += rec::OkrugCy(rec::mulCy(s.ZenOtp, s.Kol), 2);
      }
    }
    db.put<rec::NaklSha>(f + sha, h);
    db.put<rec::NaklSod>(f + sod, l);
  };
  notes(kPrix, kPrixLines, "\\Prix3.Sha", "\\Prix5.Sod", 7);
  notes(kRasx, kRasxLines, "\\Rasx3.Sha", "\\Rasx5.Sod", 7);
  auto acts = [&](const char* sha, const char* sod, bool perem) {
    std::vector<rec::AktSha> h(kActs);
    std::vector<rec::AktSod> l(kActLines);
    const int per = kActLines / kActs;
    for (int n = 0; n < kActs; ++n) {
      rec::AktSha& a = h[static_cast<std::size_t>(n)];
      const int from = static_cast<int>(mix(n) % kWarehouses + 1), to = static_cast<int>(mix(n + 1) % kWarehouses + 1);
      a.Nom = static_cast<std::int16_t>(n + 1);
      a.Kontr = perem ? static_cast<std::int16_t>(from) : std::int16_t{0};
      a.Data = base::dateSerial(god, mes, 1 + n * days / kActs);
      a.NomDok = perem ? static_cast<float>(n + 1) : 0.0f;
      a.Txt = perem ? "с " + std::to_string(from) + " на " + std::to_string(to) : (n % 2 ? "Дооценка" : "Уценка");
      for (int k = 0; k < per; ++k) {
        rec::AktSod& s = l[static_cast<std::size_t>(n * per + k)];
        s.NomAkt = static_cast<std::int16_t>(n + 1);
        s.Tow = static_cast<std::int32_t>(mix(n * per + k) % kGoods + 1);
        s.ZenStar = price(k + n);
        // The condition groups as (perem || n % 2), and odd n is also what selects the "Дооценка"
        // text above, so text and price change agree. A cut of 5000 ticks leaves the price
        // positive, as price() gives at least 10000.
        s.ZenNow = perem || n % 2 ? s.ZenStar + rec::Cy::fromTicks(5000) : s.ZenStar - rec::Cy::fromTicks(5000);
        s.Kol = rec::Cy::fromTicks(static_cast<std::int64_t>(k % 7 + 1) * 10000);
        s.Skl = static_cast<std::int16_t>(from);
        s.Skl2 = perem ? static_cast<std::int16_t>(to) : std::int16_t{0};
        // A transfer adds up the goods at ZenNow, a revaluation only the price change, so its Sum
        // is negative for even n.
        a.Sum += rec::OkrugCy(rec::mulCy(perem ? s.ZenNow : s.ZenNow - s.ZenStar, s.Kol), 2);
      }
    }
    db.put<rec::AktSha>(f + sha, h);
    db.put<rec::AktSod>(f + sod, l);
  };
  acts("\\Akt2.Sha", "\\Akt3.Sod", true);
  acts("\\Ocen2.Sha", "\\Ocen3.Sod", false);
}

}  // namespace reports::bench

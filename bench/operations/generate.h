#pragma once
// Card files of a firm with many clients for the operations hub's benchmarks: names in
// no particular order, as typed by users over the years, every twentieth card deleted.
#include <cstdint>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/parties04.h"
#include "platform/fs/record_file.h"
#include "tests/fixtures/db.h"

namespace bench_operations {

inline std::vector<rec::Kontragent> cards(int n, const char* kind, double today) {
  // Names in no particular order, as typed by users over the years.
  static const char* const kStems[] = {"Ромашка", "Альфа", "Торговый дом", "Ёлочка", "Вектор", "Заря", "Меридиан",
                                       "Северный", "Юг", "Ладога"};
  std::vector<rec::Kontragent> out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    rec::Kontragent& k = out[static_cast<std::size_t>(i)];
    k.Kod = static_cast<std::int16_t>(i + 1);
    const unsigned h = static_cast<unsigned>(i) * 2654435761u;
    k.NazKr = std::string("ООО \"") + kStems[h % 10] + " " + std::to_string(h % 100000) + "\" " + kind;
    k.NazPoln = "Общество с ограниченной ответственностью " + k.NazKr;
    k.Saldo = rec::Cy::fromTicks(static_cast<std::int64_t>(h % 100000000) - 20000000);
    k.DataOper = today;
    if (i % 20 == 0) k.DataUdal = today;  // a few deleted cards
  }
  return out;
}

// The client and supplier card files of the connected database, written afresh.
inline void writeCardFiles(int clients, int suppliers, double today) {
  fixtures::Db::writeBytes(core::g().PathKli, "");
  fs::RecordFile<rec::Kontragent>(core::g().PathKli, fs::Count::Floor).rewrite(cards(clients, "клиент", today));
  fixtures::Db::writeBytes(core::g().PathPost, "");
  fs::RecordFile<rec::Kontragent>(core::g().PathPost, fs::Count::Floor).rewrite(cards(suppliers, "поставщик", today));
}

}  // namespace bench_operations

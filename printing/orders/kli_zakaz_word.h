#pragma once
// A cash client order handed to the word processor: its values in Sod.txt of the
// program folder for the template companion Dorvix8, which fills Zakaz.odt. The 15
// values of one copy are written twice (the template prints the order twice).
#include <cstdint>
#include <span>

#include "core/records/goods03.h"
#include "core/records/orders14.h"
#include "core/records/parties04.h"
#include "platform/automation/exchange.h"

namespace printing {

// The 30 values: number, date, department, client with address, note, the five columns
// (row numbers, names, quantities, prices, line sums; one cell per order line, one empty
// cell each when the order has none), total, total in words, paid, still due, address;
// then the same 15 again. `goods` and `categories` are indexed by code; a code outside
// them gives an empty name.
void composeKliZakazWord(std::int16_t orderNumber, const rec::Kontragent& client, const rec::ZakSha& header,
                         std::span<const rec::ZakSod> lines, std::span<const rec::Towar> goods,
                         std::span<const rec::TowKat> categories, office::SodText& out);

// Writes Sod.txt and starts Dorvix8 with Zakaz.odt. A missing template ("Не найден
// файл шаблона справки " and its path: nothing written or started), a Sod.txt that
// cannot be written or a companion that cannot be started is told. True when started.
bool PrintKliZakazWord(std::int16_t orderNumber, const rec::Kontragent& client, const rec::ZakSha& header,
                       std::span<const rec::ZakSod> lines, std::span<const rec::Towar> goods,
                       std::span<const rec::TowKat> categories);

}  // namespace printing

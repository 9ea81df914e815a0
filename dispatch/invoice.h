#pragma once
// The issued-invoice numbering of the year (FakturR.YY at PathFakturR, record 1 the last
// number given): every sale note that prints a VAT invoice takes its number from it —
// the dispatch, the dispatch of a client order and the transit sale of a receipt — so
// no two invoices carry one number.
#include <cstdint>
#include <optional>

namespace dispatch {

// The next number, read under the caller's posting lock; none past 32 767, which a
// 16-bit number cannot hold (the posting then refuses with kInvoiceFullText).
std::optional<std::int16_t> nextInvoiceNom();
inline constexpr char kInvoiceFullText[] = "Номер счета-фактуры превысил бы 32767.";
// Stores `nom` as the last number given.
void takeInvoiceNom(std::int16_t nom);

}  // namespace dispatch

#pragma once
// A sale of goods as the turnover and the journal record it. The dispatch, the dispatch
// of a client order and the transit sale of a receipt each post one, inside their own
// hold of the posting lock.
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/param_oper.h"
#include "core/records/codec.h"

namespace dispatch {

// The turnover of a sale of `sum` debiting account `dt` (62, 50 or 20), in the month row
// and the working day's row: 41 credited with the sum, 42 debited with the markup
// `nacen`, 46 debited with `deb46` and credited with the sum.
void PostSaleTurnover(std::int16_t dt, rec::Cy sum, rec::Cy nacen, rec::Cy deb46);

// The two journal entries of a sale, one after the other: operation `oper` (10 on
// consignment, 11 cash, 12 cashless) for dispatch note `nom`, both debiting `dt` and
// crediting 41; the first the goods at their purchase value `sumSeb` under `goodsText`,
// the second the markup `nacen` under `markupText`. Texts are cut to 28 characters.
void AppendSaleEntries(std::int16_t oper, std::int16_t nom, std::int16_t dt, rec::Cy sumSeb, rec::Cy nacen,
                       std::string_view goodsText, std::string_view markupText = core::kNacenkaText);

// The issued-invoice numbering of the year (FakturR.YY at PathFakturR, record 1 the last
// number given): every sale note that prints a VAT invoice takes its number from it.
// The next number, read under the caller's posting lock; none past 32 767, which a
// 16-bit number cannot hold (the posting then refuses with kInvoiceFullText).
std::optional<std::int16_t> nextInvoiceNom();
inline constexpr char kInvoiceFullText[] = "Номер счета-фактуры превысил бы 32767.";
// Stores `nom` as the last number given.
void takeInvoiceNom(std::int16_t nom);

}  // namespace dispatch

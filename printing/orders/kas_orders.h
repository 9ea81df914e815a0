#pragma once
// The cash receipt order (form 0310001, with its tear-off receipt; print kind 25) and
// the cash payment order (form 0310002; print kind 26) of one cash order, as texts
// for the text preview. Nothing is written.
#include <span>
#include <string>
#include <vector>

#include "core/records/goods03.h"
#include "core/records/hub05.h"
#include "core/records/orders14.h"
#include "core/records/receipt06.h"
#include "core/vat.h"

namespace printing {

// One goods line of the note or order a cash receipt order is paid for (core/vat.h).
using PaidLine = core::PaidLine;
// The lines of a dispatch note at their sale prices, or of a client order at its
// prices; `goods` is indexed by goods code (a code outside it counts at rate 0).
std::vector<PaidLine> paidLines(std::span<const rec::NaklSod> lines, std::span<const rec::Towar> goods);
std::vector<PaidLine> paidLines(std::span<const rec::ZakSod> lines, std::span<const rec::Towar> goods);

// The whole text of the cash receipt order, lines ended by CR LF. Reads the printing
// firm's requisites. With the lines of the note or order behind the order, a VAT payer's
// order states the VAT of each rate those lines hold, a line per rate, in the share paid
// (core::PaymentVat); without them, the VAT at the general rate of the order's day.
std::string prixOrderText(const rec::KasOrder& k, std::span<const PaidLine> paid = {});
// The same with the VAT parts given: an order of the month as its posting kept them
// (core::OrderVat); none, the general rate of the order's day.
std::string prixOrderTextOf(const rec::KasOrder& k, std::span<const core::VatPart> vat);
// Shows it in the text preview ("Courier New Cyr" 8.25) and returns when it is closed.
void PrintPrixOrder(const rec::KasOrder& k, std::span<const PaidLine> paid = {});
// Shows it with the VAT parts given (prixOrderTextOf).
void PrintPrixOrderOf(const rec::KasOrder& k, std::span<const core::VatPart> vat);
// Shows a stored cash receipt order of month folder `month` with the VAT its posting kept
// for it, as it read when it was first printed.
void PrintStoredPrixOrder(const rec::KasOrder& k, const std::string& month);

// The whole text of the cash payment order.
std::string rasxOrderText(const rec::KasOrder& k);
// Shows it in the text preview ("Courier New Cyr" 9) and returns when it is closed.
void PrintRasxOrder(const rec::KasOrder& k);

}  // namespace printing

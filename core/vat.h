#pragma once
// The general VAT rate of a day: the rate a document reckons its VAT at and the rate a
// new goods item is given. The VAT a cash receipt order states for the goods it is paid
// for, and the record of it kept beside the order. The goods cards moved on to a new
// general rate when a year opening passes into it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/notice.h"
#include "core/records/codec.h"
#include "core/records/goods03.h"
#include "core/records/orders14.h"
#include "core/records/receipt06.h"
#include "platform/base/date.h"

namespace core {

// The general VAT rate, in percent, in force on `date`: 20 up to 31 December 2003, 18
// from 1 January 2004 to 31 December 2018, 20 from 1 January 2019 to 31 December 2025,
// 22 from 1 January 2026. The reduced rate of 10 is not a general rate and stays as the
// goods cards hold it.
inline int VatRateOn(double date) {
  if (date < base::dateSerial(2004, 1, 1)) return 20;
  if (date < base::dateSerial(2019, 1, 1)) return 18;
  if (date < base::dateSerial(2026, 1, 1)) return 20;
  return 22;
}

// The first day of the general rate in force on `date` (1 January of the year it took
// effect); nullopt before the first change the table above knows.
std::optional<double> VatRateSince(double date);

// ---- The VAT of a cash receipt order ----

// One goods line of the note or order a cash receipt order is paid for: its quantity,
// its price with VAT and the VAT rate its goods item holds.
struct PaidLine {
  rec::Cy kol, zen;
  int rate = 0;
};
// The VAT of one rate that an order states, in kopecks.
struct VatPart {
  int rate = 0;
  rec::Cy nds;
  bool operator==(const VatPart&) const = default;
};

// The lines of a dispatch note at their sale prices, or of a client order at its prices,
// each at the rate of its goods item; `goods` is indexed by goods code (a code outside it
// counts at rate 0). Each line goes through the record check first: one that cannot be
// reckoned with (a quantity or price below zero, a sum beyond the money range) states no
// VAT and throws core::DamagedRecord naming it by its place ("строка 2"). A caller
// checks its records before (core::requireOrderReckons, core::requireReckons), so that a
// refusal names their file and record.
std::vector<PaidLine> PaidLines(std::span<const rec::NaklSod> lines, std::span<const rec::Towar> goods);
std::vector<PaidLine> PaidLines(std::span<const rec::ZakSod> lines, std::span<const rec::Towar> goods);
// The same with each rate read from the goods file `towarPath` (record = goods code), for
// a posting that holds no goods table; a code without a card counts at rate 0.
std::vector<PaidLine> PaidLines(std::span<const rec::NaklSod> lines, const std::string& towarPath);
std::vector<PaidLine> PaidLines(std::span<const rec::ZakSod> lines, const std::string& towarPath);

// The VAT of `sum` paid for `lines`, one part per rate in ascending order. Paid whole,
// each line's VAT at its own rate rounded to kopecks and summed by rate. A sum below the
// lines' value (a prepayment, a part of an order) pays that share of each line: a rate's
// part is the VAT held in its lines' share (their amounts x sum / the lines' value),
// rounded to kopecks once. Goods without VAT add no part beside goods with it. Empty
// when the lines are worth nothing. A line's sum beyond the money range throws
// base::VbError 6.
std::vector<VatPart> PaymentVat(rec::Cy sum, std::span<const PaidLine> lines);
// The VAT of `sum` paid on client order `order` (its header as it stands before this
// payment) whose lines are `lines`. A payment that leaves some of the order unpaid
// states its own share (PaymentVat). The payment that settles the order (what was paid
// before and `sum` make the order's sum) states, rate by rate, what is left of the
// order's VAT after the VAT its earlier payments stated, so that the payments add up to
// the order. The earlier payments are the cash orders marked as the prepayment or the
// payment of this order number in the month folders from the order's month to the
// working month, after its last refund, with the VAT kept for them in Ord.Nds. When they
// do not account for what the order holds as paid (a payment that kept no VAT, such as
// one into the bank, a month folder gone or unreadable, rates the order no longer
// holds), the payment states its own share. An earlier payment whose record cannot be
// reckoned with (core::requireReckons: its sum below zero) throws core::DamagedRecord
// naming it ("ордер № 1" of its month's Ord.Dat): nothing is stated from it.
std::vector<VatPart> OrderPaymentVat(rec::Cy sum, const rec::ZakSha& order, std::span<const PaidLine> lines);
// The VAT of `sum` at the general rate of `date`: a payment nothing links to goods.
std::vector<VatPart> DayVat(rec::Cy sum, double date);

// Keeps the VAT parts of cash order `orderNom` of the working month in its Ord.Nds, so
// that the order reads the same when it is printed again. Runs inside the caller's
// posting lock (std::logic_error otherwise); nothing is written for no parts.
void AppendOrderVat(std::int16_t orderNom, std::span<const VatPart> parts);
// The VAT parts kept for cash order `orderNom` of month folder `month`; empty when none
// were kept (a payment nothing links to goods, or an order of before they were kept). A
// file that cannot be read throws fs::Unreadable.
std::vector<VatPart> OrderVat(const std::string& month, std::int16_t orderNom);

// ---- The goods cards and the general rate ----

// At the period opening, inside its posting, after the year opening. StavNds.dat of the
// database folder records the year and the general rate the goods cards were last
// brought to. Unless it records the working year's general rate, brought in a year since
// that rate took effect, or a later year (nothing is ever moved back), every card of the
// working year's goods file still at the general rate that came before (20 before 22)
// gets the working year's rate, whatever year the file was carried from; cards at any
// other rate (10, 0, ...) keep theirs, and earlier years' files and stored documents are
// never rewritten. A goods file that cannot be read is passed over with a beep: the
// cards are not brought, and a later start brings them. A write that fails throws
// base::VbError, and the opening is undone.
struct GoodsBrought {
  bool brought = false;        // the cards were brought: StavNds.dat is to record it
  std::optional<Notice> told;  // what to tell the user, when cards changed
};
GoodsBrought BringGoodsToGeneralRate();
// Records in StavNds.dat the working year and its general rate, in the posting that
// brought the cards; a later start, here or on another workstation, then leaves them as
// they are. A write that fails throws base::VbError.
void RecordGoodsBrought();

}  // namespace core

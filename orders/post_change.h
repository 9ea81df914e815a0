#pragma once
// Changes of stored orders from the orders window: a line's quantity or price and the
// removal of a goods in a supplier's preliminary order, the deletion of a client or a
// supplier order, and the sending of a preliminary order. Each is one posting under the
// posting lock the window has taken: the order's header is read again by number and
// party, the change is refused when the order is gone, already sent, paid (a client
// order's deletion) or no longer of the kind the list showed, and the order files are
// written once, all or nothing, and committed; the lock is given back in every case.
// An order's sum is always that of its lines; a header goes only with its last line.
// The questions are the window's, asked before; what the user is told comes back as a
// core::Notice for the window to show.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/as_read.h"
#include "core/lock.h"
#include "core/notice.h"
#include "core/order_files.h"
#include "core/records/codec.h"
#include "core/records/parties04.h"

namespace orders {

enum class ChangeOutcome {
  Done,
  Refused,    // refused, nothing written
  Failed,     // a write failed: everything undone
  OnlyGoods,  // the goods is the order's only one: nothing written (the caller offers
              // to delete the whole order)
};

struct ChangeResult {
  ChangeOutcome what = ChangeOutcome::Failed;
  std::optional<core::Notice> notice;  // the refusal, the failure, or what a deletion left
};

// The figure of a stored order's line the user typed anew.
enum class TypedFigure { Quantity, Price };

// New quantity or price (`what`, `value`) of goods `tow` in the preliminary order `nom` of
// supplier `party`; the line's other figure stays as it is stored then (a quantity a client
// order added meanwhile is kept). Each change below holds the order to what its window read
// (`read`: orders::changeAsRead for a change of part of it, with the line whole for a new
// quantity or a line taken out; orders::orderAsRead, every byte, for a deletion): when it
// no longer reads so, or the order or the goods is gone, the change is refused in the one
// wording of core::changedMeanwhile naming the order. A `read` that holds nothing is a
// programming error (std::logic_error): no change is made unchecked.
ChangeResult UpdateOrderLine(core::PostingLock& lock, std::int16_t nom, std::int16_t party, std::int32_t tow,
                             TypedFigure what, rec::Cy value, const core::AsRead& read);
// Takes goods `tow` out of the preliminary order `nom` of supplier `party`.
ChangeResult RemoveSupplierOrderLine(core::PostingLock& lock, std::int16_t nom, std::int16_t party, std::int32_t tow,
                                     const core::AsRead& read);

// The refusal of `value` typed as the quantity or price of line `place` (from 1) of order
// `nom` of `kind`, whose lines (in file order) are `lines` as they stand before the
// change: with it the line's sum, or else the order's sum, would leave the money range.
// "Значение 922337203685477.58 не внесено в цену строки 1 заказа № 1. С этой операцией
// числа записи файла …ZakPos3.Sod: строка 1 заказа № 1 вышли бы за допустимые пределы.
// Изменения не сохранены." (core::outOfRangeText); an order being formed, not yet stored
// (`nom` 0), is "нового заказа". None when it fits, and none of an
// order with a damaged line before the change: the order's own check names its damaged
// record. An order whose sound lines already sum beyond the money range is not damaged:
// a value with which its sum stays beyond the range is refused naming the order (its
// header's sum could not be stored), one that brings the sum within the range fits.
std::optional<std::string> typedLineRefusal(core::OrderKind kind, std::int16_t nom, std::vector<rec::ZakSod> lines,
                                            std::size_t place, TypedFigure what, rec::Cy value);
// Deletes client order `nom` of `party` (listed as cash when `listedFlag` is 1) with its
// statistics and its quantities in the suppliers' unsent preliminary orders. A paid order
// is refused.
ChangeResult DeleteClientOrder(core::PostingLock& lock, std::int16_t nom, std::int16_t party, std::int16_t listedFlag,
                               const core::AsRead& read);
// Deletes supplier order `nom` of `party` (listed as sent when `listedFlag` is 1); a sent
// order's quantities leave the supplier's quantities on order.
//
// Either deletion goes on over a damaged order and takes nothing from a damaged figure: a
// line that cannot be reckoned with gives nothing back, and a statistics row or a
// preliminary order that cannot be reckoned with is left as it is. The notice of the
// deletion (Done) then says the order was deleted and names each record left; a sound
// deletion tells nothing.
ChangeResult DeleteSupplierOrder(core::PostingLock& lock, std::int16_t nom, std::int16_t party, std::int16_t listedFlag,
                                 const core::AsRead& read);
// Sends the preliminary order `nom` of `party`: date of sending and flag, and its
// quantities on order in the supplier's statistics. `card` receives the supplier's card as
// the statistics left it. A line without a price refuses the sending.
ChangeResult MarkOrderSent(core::PostingLock& lock, std::int16_t nom, std::int16_t party, rec::Kontragent& card,
                           const core::AsRead& read);

// "Внимание!\rВ заказе не должно быть нулевых цен. ..."
extern const char kZeroPriceText[];
// "Внимание! Заказ оплачен. ..."
extern const char kPaidText[];
std::string orderSentText(std::int32_t nom);

}  // namespace orders

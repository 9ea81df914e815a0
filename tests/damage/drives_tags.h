#pragma once
// How the user drives the price tags and the payment-order program: the tag lists of the
// goods catalogue, of the stock window and of a note of the journal, printed on the
// printer (its printed text read) or handed to the companion (the file it hands over
// read); the batch card's non-standard tag; the tag settings' sample; the payment-order
// program's register and an order loaded from it.
#include <functional>

#include "tests/damage/table.h"

namespace stock {
class FrmPrais;
}
namespace ui::test {
class User;
}

namespace damage_test::drives {

namespace tags {
// The stock window opened from the hub's goods tab ("Прайс"), for `inside`, then left by
// its menu.
void stockWindow(Driving& d, const std::function<void(stock::FrmPrais&, ui::test::User&)>& inside);
}  // namespace tags

// The price tags (prepare: tagSettings).
void catalogueTags(Driving& d);        // the catalogue's "Ценники": every goods item, "Печатать" on the printer
void catalogueTagsCompanion(Driving& d);  // the same through the companion
void stockTags(Driving& d);            // the stock window's "Ценники": every batch, "Печать" on the printer
void stockTagsCompanion(Driving& d);   // the same through the companion
void stockTagSettings(Driving& d);     // the same list's "Настройка": the sample of its last tag
void stockTagNonStandard(Driving& d);  // batch 1's card: "Печать ценника", the tag printed
void journalTags(Driving& d);          // note 1 of the journal: "Ценники", "вывод на принтер"

// The certificate window (prepare: certificates): certificate 1 chosen in its table, its
// goods read, the goods chooser opened ("Добавить товар") and closed.
void certificateGoods(Driving& d);

// The payment-order program (prepare: payOrders).
void payOrderRegister(Driving& d);  // the program started: its register and total
void payOrderView(Driving& d);      // order 1 of the register loaded into the window

// The tag settings every way of printing reads (every item printed, two tags a row),
// the place of the non-standard tag window and the companion's template.
void tagSettings(Day& day);
// Certificate 1 of goods 1 and 2, with its supplier, manufacturer and body.
void certificates(Day& day);
// The payment-order program's files: two payers and a payee with their bank, and a
// register of two orders (1 500.00 and 250.50).
void payOrders(Day& day);

}  // namespace damage_test::drives

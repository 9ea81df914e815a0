#pragma once
// The print panel of the dispatch window: after the posting it prints the waybill just
// posted, the cash receipt order of a cash sale and the VAT invoice (as text or through
// the office companion), as often as the user asks, and "Выход" closes the window.
//
// The panel hands its documents to the printing routines held here, so that a caller
// (a test) can see what they are handed; by default they are the printing subsystem's.
#include <functional>
#include <vector>

#include "core/records/hub05.h"
#include "printing/invoice/print_scet_fakt.h"
#include "printing/orders/kas_orders.h"
#include "printing/waybill/print_nakl.h"
#include "printing/word/trade_word.h"

namespace dispatch {

struct PrintProducers {
  std::function<void(const printing::NaklArgs&)> nakl;
  // the cash receipt order with the lines of the note it is paid for
  std::function<void(const rec::KasOrder&, const std::vector<printing::PaidLine>&)> prixOrder;
  std::function<void(const printing::ScetFaktArgs&)> scetFakt;
  std::function<bool(const printing::ScetFaktWordArgs&)> scetFaktWord;
  std::function<void()> nastr;  // the waybill print settings window
};

// The routines in use.
PrintProducers& printProducers();
// The printing subsystem's routines.
PrintProducers defaultPrintProducers();

}  // namespace dispatch

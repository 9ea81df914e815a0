#pragma once
// The issued-invoice numbering of the sales lives in core (core/invoice_counter.h): the
// dispatch, the dispatch of a client order and the transit sale take their numbers
// there, with the receipts' counter and the note journal beside it.
#include "core/invoice_counter.h"

namespace dispatch {

using core::kInvoiceFullText;
using core::nextInvoiceNom;
using core::takeInvoiceNom;

}  // namespace dispatch

#pragma once
// The posting of the dispatch of a whole client order: the goods of the order are taken
// from the free batches of one warehouse and written out as one dispatch note at the
// order's prices; where a batch's sale price differs from the order price, a
// revaluation act records the difference; the order then leaves the client order files,
// or stays cut down to what was not delivered.
//
// The hidden window NaklScet (orders/dispatch_order.h) takes the posting lock and holds
// it through the whole dispatch, its questions included; the steps here read, decide and
// write under that one hold and show nothing:
//   1. readOrderDispatch: the order, the client's card, the catalogue and the batches,
//      each record the dispatch reckons with checked;
//   2. allocateOrderDispatch: the free batches given to the order's lines; it stops at
//      the first batch at another price with the price question until the window hands
//      it the answer; then the partial and the unpaid questions, which the window asks;
//   3. postOrderDispatch, in the one posting frame (core::runPosting): the pre-flight of
//      every number and code the writes will take, the window's last question
//      (confirmQuestion), then the writes in their order (the batches, the revaluation
//      act, the sale's note by core::WriteSaleNote, the sale's journal and turnover, the
//      settlement of the order) and the commit, or nothing at all.
// A step that ends the dispatch gives the lock back and returns what to tell.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/as_read.h"
#include "core/lock.h"
#include "core/notice.h"
#include "core/order_files.h"
#include "core/records/goods03.h"
#include "core/records/hub05.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "platform/ui/msgbox.h"

namespace orders {

enum class DispatchOutcome {
  LockDeclined,  // the user gave up waiting for the posting lock
  NotFound,      // no header of the order number (dispatched or deleted meanwhile)
  NoStock,       // nothing of the order is free in the warehouse
  Stopped,       // the user answered No to a question
  Refused,       // the pre-flight refused, nothing written
  Failed,        // a read or a write failed: everything undone
  Posted,
};

// How a step ended the dispatch, and what the window tells.
struct DispatchEnd {
  DispatchOutcome what = DispatchOutcome::Failed;
  std::optional<core::Notice> notice;
  std::vector<core::Notice> told;  // what the writes met (the sales archive's errors), shown before `notice`
};

// A question the window asks with Yes and No; Yes goes on.
struct DispatchQuestion {
  std::string text;
  std::string title;
  ui::Icon icon = ui::Icon::Warning;
};

// The dispatch of one order: what the window hands over and the answers of its user.
struct OrderDispatchDoc {
  std::int16_t nomZak = 0;       // the order number
  std::int16_t sklOtp = 0;       // the warehouse the goods are taken from
  std::optional<bool> revalue;   // the price question's answer; none until asked
  bool consignment = false;      // the unpaid question answered Yes: dispatched on consignment
  // The order as the hub read it when the user chose it for dispatch: changed meanwhile
  // (a line too), nothing is dispatched. Empty: the order as it stands under the lock.
  core::AsRead read;
};

// The working set of one dispatch, as read and decided under the lock.
struct OrderDispatchPlan {
  core::OrderFiles files;                // the client order files
  rec::ZakSha zakaz;                     // the order's header
  rec::Kontragent klient;                // the client's card (only NazKr for production)
  std::vector<rec::TowKat> katTab;       // Kateg.YY, record n at n - 1
  std::vector<rec::Towar> towTab;        // Towar6.YY
  std::vector<rec::TowGrup> grupTab;     // Grup.YY
  std::vector<rec::Partija> sklad;       // Sklad4.dat
  std::vector<rec::ZakSod> zakStroki;    // the order's lines
  std::vector<rec::NaklSod> naklStroki;  // one per batch taken for an order line
  std::vector<std::size_t> naklZak;      // the order line (index in zakStroki) of each note line
  bool partial = false;                  // a line is not covered by the free stock
  // Decided by the pre-flight.
  std::int16_t nomNakl = 0;
  std::int16_t nomFaktur = 0;            // 0 for production, which draws no VAT invoice number
  std::optional<core::Notice> fakturRestored;  // the invoice counter was restored from the notes
  std::int64_t suppliers = 0;            // records of Post2.YY
  bool production() const { return zakaz.Kontr <= 0; }
};

// 1. Reads the order and what its dispatch needs under `lock`, which the caller has
// taken, and checks the order's header and lines and the warehouse's batches of its
// goods (core::requireOrderReckons, core::requireReckons). NotFound, Refused (the order
// changed since the hub read it, doc.read, or a damaged record named) or Failed end the
// dispatch (the lock is given back) before any question is asked.
std::optional<DispatchEnd> readOrderDispatch(core::PostingLock& lock, const OrderDispatchDoc& doc,
                                             OrderDispatchPlan& plan);

// 2. Gives the free batches of the warehouse to the order's lines, the lowest batch
// first. When a batch at a price other than the order's is met and doc.revalue is not
// answered yet, answers the price question and leaves the lines to a second call with
// the answer; otherwise none.
std::optional<DispatchQuestion> allocateOrderDispatch(const OrderDispatchDoc& doc, OrderDispatchPlan& plan);
// After the lines are given: nothing taken ends the dispatch with the no-stock message
// (the lock is given back).
std::optional<DispatchEnd> noStock(core::PostingLock& lock, const OrderDispatchDoc& doc,
                                   const OrderDispatchPlan& plan);
// The question of a partial delivery, when a line is not covered.
std::optional<DispatchQuestion> partialQuestion(const OrderDispatchDoc& doc, const OrderDispatchPlan& plan);
// The question of an order not paid in full (not for production): Yes dispatches it on
// consignment.
std::optional<DispatchQuestion> unpaidQuestion(const OrderDispatchPlan& plan);

// The last question before the writes.
DispatchQuestion confirmQuestion(const OrderDispatchPlan& plan);

// 3. The posting: the pre-flight (Refused, with its notice), the last question asked
// through `ask` (No: Stopped), the writes and the commit (Posted; Failed with the frame's
// not-saved notice after a beep, everything undone). The lock is given back in every case.
DispatchEnd postOrderDispatch(core::PostingLock& lock, const OrderDispatchDoc& doc, OrderDispatchPlan& plan,
                              const std::function<bool(const DispatchQuestion&)>& ask);

// The title of the dispatch's messages.
inline constexpr char kDispatchTitle[] = "Отпуск товаров";

}  // namespace orders

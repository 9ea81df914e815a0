/*
 * Carries one order dispatch through under a single posting lock: read, allot batches, ask, post.
 * The user's answers gather in doc and the figures in plan, so each step relies on those before
 * it.
 */
#include "orders/dispatch_order.h"

#include "platform/ui/msgbox.h"

namespace orders {
namespace {

bool yes(const DispatchQuestion& q) {
  return ui::msgBox(q.text, ui::Buttons::YesNo, q.icon, q.title) == ui::MsgResult::Yes;
}

DispatchOutcome told(const DispatchEnd& e) {
  core::show(e.told);
  if (e.notice) core::show(*e.notice);
  return e.what;
}

}  // namespace

DispatchOutcome NaklScet(std::int16_t nomZak, std::int16_t sklOtp, const core::AsRead& read) {
  core::PostingLock lock;
  if (!lock.take()) return DispatchOutcome::LockDeclined;
  OrderDispatchDoc doc;
  doc.nomZak = nomZak;
  doc.sklOtp = sklOtp;
  doc.read = read;
  OrderDispatchPlan plan;
  if (const auto end = readOrderDispatch(lock, doc, plan)) return told(*end);
  // The price question comes at the first batch at another price; the lines are then
  // given again with its answer.
  if (const auto q = allocateOrderDispatch(doc, plan)) {
    doc.revalue = yes(*q);
    // With the answer set this pass cannot ask again; it clears the lines and allots afresh.
    allocateOrderDispatch(doc, plan);
  }
  if (const auto end = noStock(lock, doc, plan)) return told(*end);
  // The question steps leave the lock alone, so a No gives it up here.
  const auto stop = [&] {
    lock.abandon();
    return DispatchOutcome::Stopped;
  };
  if (const auto q = partialQuestion(doc, plan); q && !yes(*q)) return stop();
  if (const auto q = unpaidQuestion(plan)) {
    if (!yes(*q)) return stop();
    // Makes writeAll book a consignment, not a cash or bank sale.
    doc.consignment = true;
  }
  return told(postOrderDispatch(lock, doc, plan, yes));
}

}  // namespace orders

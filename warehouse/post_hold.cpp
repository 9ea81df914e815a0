/*
 * Turns the three ways a posting body can end (a returned refusal, a normal finish, a caught
 * exception) into one HoldResult, which holdNotice then words for the user.
 */
#include "warehouse/post_hold.h"

#include <stdexcept>

#include "core/notice.h"
#include "platform/base/error.h"

namespace warehouse {

namespace {
const char kOpTitle[] = "Операции на складах";
}  // namespace

HoldResult runHold(core::PostingLock& lock, const std::function<std::optional<std::string>()>& body) {
  HoldResult r;
  std::string error;
  try {
    r.refusal = body();
    if (r.refusal) {
      lock.abandon();
      return r;
    }
    r.stored = lock.release();
    if (!r.stored) r.failure = lock.error();
    return r;
  } catch (const base::VbError& e) {
    error = e.what();
  } catch (const std::invalid_argument&) {
    // a sum outside the money range: the system's sentence alone
  }
  lock.abandon();
  // An empty error still sets the optional, so a sum out of range counts as a failure without a
  // reason.
  r.failure = error;
  return r;
}

core::Notice holdNotice(const HoldResult& r) {
  // Without a refusal the result is worded as a failure, so callers must check stored first.
  if (r.refusal) return {*r.refusal, ui::Icon::Warning, kOpTitle};
  return {core::notSavedText(r.failure.value_or(std::string())), ui::Icon::Error, kOpTitle};
}

}  // namespace warehouse

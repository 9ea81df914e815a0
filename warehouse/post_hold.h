#pragma once
// The hold every warehouse posting runs in, and the notices it answers with.
#include <functional>
#include <optional>
#include <string>

#include "core/lock.h"
#include "core/notice.h"

namespace warehouse {

// Runs a posting's pre-flight and writes in the hold of `lock`, which the caller took,
// and gives the lock back in every case. `body` answers the refusal of its pre-flight
// (nothing written: the hold is undone) or nullopt once it has written everything (the
// hold is committed). Answers what happened; for a failed write or commit, the reason
// (empty when the error named none).
struct HoldResult {
  bool stored = false;
  std::optional<std::string> refusal;
  std::optional<std::string> failure;
};
HoldResult runHold(core::PostingLock& lock, const std::function<std::optional<std::string>()>& body);

// The notice of a result that stored nothing: a refusal with the warning icon, a failure
// with the error icon and the system's sentence, both under "Операции на складах".
core::Notice holdNotice(const HoldResult& r);

}  // namespace warehouse

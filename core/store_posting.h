#pragma once
// The stores of dictionaries and cards in the posting frame: a store whose refusals the
// window tells by an answer of its own (a record gone or changed elsewhere, a dictionary
// full) rather than by a notice. Its checks read under the lock and answer the refusal, or
// nothing to go on to its writes; the rest is core::runPosting's:
//
//   std::optional<Itog> refused;
//   const core::PostingOutcome out = core::runStore<Itog>(
//       "Внимание!", [&]() -> std::optional<Itog> { ...; return Itog::Stale; }, [&] { ...writes... },
//       refused, core::saveFailureOf("справочник"));
//
// A refusal comes back as PostingOutcome::Kind::Refused without a notice, `refused` set.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/posting.h"

namespace core {

template <class Answer>
PostingOutcome runStore(const std::string& title, const std::function<std::optional<Answer>()>& checks,
                        const Writes& writes, std::optional<Answer>& refused, const FailureNotice& failure = {}) {
  refused.reset();
  PostingOutcome out = runPosting(
      title,
      [&]() -> std::optional<Notice> {
        refused = checks();
        if (!refused) return std::nullopt;
        return Notice{};
      },
      writes, failure);
  // A refusal the checks did not give is a damaged record the writes met (its reason
  // set): told as the store's failure, with the frame's notice naming the record.
  if (out.kind == PostingOutcome::Kind::Refused && !refused) out.kind = PostingOutcome::Kind::Failed;
  if (out.kind == PostingOutcome::Kind::Refused) out.notice.reset();
  return out;
}

// The failure of a store naming what was not written: "Не удалось записать " + `what` +
// "." with the reason (saveFailure).
inline FailureNotice saveFailureOf(std::string_view what) {
  return [w = std::string(what)](const std::string& reason) { return saveFailure(w, reason); };
}

}  // namespace core

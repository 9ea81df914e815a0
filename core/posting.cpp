#include "core/posting.h"

#include "core/damaged.h"
#include "core/period.h"
#include "core/records/money_overflow.h"
#include "platform/base/error.h"
#include "platform/fs/record_file.h"

namespace core {

namespace {

PostingOutcome failedWith(const std::string& reason, const std::string& title, const FailureNotice& failure) {
  PostingOutcome out;
  out.kind = PostingOutcome::Kind::Failed;
  out.reason = reason;
  out.notice = failure ? failure(reason) : notSaved(reason, title);
  return out;
}

PostingOutcome refusedWith(Notice n) {
  PostingOutcome out;
  out.kind = PostingOutcome::Kind::Refused;
  out.notice = std::move(n);
  return out;
}

}  // namespace

PostingOutcome runPosting(PostingLock& lock, const std::string& title, const Preflight& preflight,
                          const Writes& writes, const FailureNotice& failure) {
  if (!lock.held()) throw std::logic_error("проводка вне блокировки базы");
  std::string reason;
  try {
    if (preflight) {
      if (std::optional<Notice> refusal = preflight()) {
        lock.abandon();
        return refusedWith(std::move(*refusal));
      }
    }
    writes();
    if (lock.release()) return {};
    return failedWith(lock.error(), title, failure);
  } catch (const Refused& r) {
    lock.abandon();
    // A refusal met in a shared writer (a damaged card) has no title of its own: it is
    // told under the posting's.
    Notice n = r.notice();
    if (n.title.empty()) n.title = title;
    return refusedWith(std::move(n));
  } catch (const DamagedRecord& e) {
    // A record the posting reckons with that cannot be reckoned with (a card, a turnover
    // row) is no failure to write: the posting is refused naming it, whether the
    // pre-flight or a write met it, and nothing written stays. The record's words stay as
    // the reason, by which a caller whose own refusal means something else (a record
    // changed meanwhile) tells the two apart.
    lock.abandon();
    PostingOutcome out = refusedWith(damagedRefusal(e, title));
    out.reason = e.what();
    return out;
  } catch (const fs::DamagedWrite& e) {
    // A record the writes would have stored damaged (a figure out of the money range, or
    // negative where it may only be zero or more) is refused before any byte of it is
    // written, and everything written before it is undone: the posting is refused naming
    // the record and its figure.
    lock.abandon();
    PostingOutcome out = refusedWith(damagedRefusal(e, title));
    out.reason = e.what();
    return out;
  } catch (const rec::MoneyOverflow&) {
    // A sum of sound records' figures that would leave the money range, wherever the
    // posting reckons it (a sum not made through core::addToSum): no record is damaged,
    // the posting is refused in the total words as SumBeyondRange is, and nothing
    // written stays.
    lock.abandon();
    const SumBeyondRange beyond;
    PostingOutcome out = refusedWith(damagedRefusal(beyond, title));
    out.reason = beyond.what();
    return out;
  } catch (const base::VbError& e) {
    // A file that could not be read or written.
    reason = e.what();
  }
  lock.abandon();
  return failedWith(reason, title, failure);
}

PostingOutcome runPosting(const std::string& title, const Preflight& preflight, const Writes& writes,
                          const FailureNotice& failure) {
  PostingLock lock;
  if (!lock.take()) {
    PostingOutcome out;
    out.kind = PostingOutcome::Kind::NoLock;
    return out;
  }
  return runPosting(lock, title, preflight, writes, failure);
}

Notice damagedRefusal(const DamagedRecord& e, const std::string& title) {
  return Notice{e.text() + kNotPosted, ui::Icon::Warning, title};
}

Notice damagedRefusal(const fs::DamagedWrite& e, const std::string& title) {
  return Notice{writeRefusalText(e) + kNotPosted, ui::Icon::Warning, title};
}

std::optional<std::string> workDateRefusal(std::string_view notDone, std::string_view advice) {
  if (WorkDateMatches()) return std::nullopt;
  std::string text = "Рабочая дата базы данных изменилась: на другом рабочем месте начат новый рабочий день.";
  text += notDone;
  text += advice;
  return text;
}

}  // namespace core

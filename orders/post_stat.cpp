/*
 * Deletes a row of a counterpart's statistics in one posting: keepStatRow notes in an AsRead what
 * was read of a row, and PostDelStat compares such a reading with the stored data before it
 * writes.
 */
#include "orders/post_stat.h"

#include <utility>

#include "core/posting.h"
#include "core/stat.h"

namespace orders {

namespace {
constexpr char kTitle[] = "Удаление из статистики";
}  // namespace

void keepStatRow(core::AsRead& read, const std::string& file, const rec::StatTow& r, std::string what, bool priced) {
  core::AsRead::Fields held = {{0, 8}, {50, 2}};
  if (priced) held.emplace_back(16, 8);
  read.fields(file, rec::StatTow::kSize, r.Nom, core::AsRead::Bytes(r.raw.begin(), r.raw.end()), std::move(held),
              std::move(what));
}

StatDelResult PostDelStat(core::PostingLock& lock, bool clients, const rec::Kontragent& shownCard,
                          const rec::StatTow& loaded, const core::AsRead& read) {
  const std::int16_t kind = clients ? 1 : 2;
  StatDelResult res;
  res.card = shownCard;
  // A reference into the result, so what DelStat changes in the card reaches the caller while
  // shownCard stays untouched.
  rec::Kontragent& card = res.card;
  bool stale = false;
  // The row as stored now must still be the row the window read.
  const auto preflight = [&]() -> std::optional<core::Notice> {
    std::optional<core::Notice> changed = core::changedMeanwhile(read);
    // Kept outside the lambda to tell a changed row (Stale) from any other posting that did not
    // store (Failed).
    stale = changed.has_value();
    return changed;
  };
  const auto writes = [&] {
    rec::StatTow row = loaded;
    core::DelStat(card, kind, row);
  };
  const core::PostingOutcome out = core::runPosting(lock, kTitle, preflight, writes);
  res.notice = out.notice;
  res.what = out.stored() ? StatDel::Done : stale ? StatDel::Stale : StatDel::Failed;
  return res;
}

}  // namespace orders

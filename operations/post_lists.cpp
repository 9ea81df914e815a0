#include "operations/post_lists.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>
#include <map>

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/files.h"
#include "core/notes.h"
#include "core/posting.h"
#include "core/reserve.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace operations {
namespace {

// What the deletion of a stored note says of the damaged records it took nothing from,
// with what to do: a reserve left on a batch is cleared on the batch's card.
constexpr core::DamagedRecords::Effect kLineLeft{
    "Резерв по этой строке не снят: снимите его на карточке партии («Отложено»).",
    "Резерв по этим строкам не снят: снимите его на карточках партий («Отложено»)."};
constexpr core::DamagedRecords::Effect kReceiptLineLeft{"Строка удалена вместе с накладной.",
                                                        "Строки удалены вместе с накладной."};
constexpr core::DamagedRecords::Effect kBatchLeft{
    "Резерв в этой партии не снят: снимите его на карточке партии («Отложено»).",
    "Резерв в этих партиях не снят: снимите его на карточках партий («Отложено»)."};
// What it says of a damaged line whose reserve it gave back from the line's sound
// quantity (the line is damaged in a price only).
constexpr core::DamagedRecords::Effect kLineGiven{"Строка удалена вместе с накладной, резерв по ней снят.",
                                                  "Строки удалены вместе с накладной, резерв по ним снят."};

// Runs a deletion in the posting frame under `lock`, while every record of `read` reads
// as the list read it (core::changedMeanwhile): a refusal wrote nothing and the list is
// read again (Stale); a damaged record the writes met (told by its reason) or a failure
// keeps the list as it is. A failure is the frame's not-saved notice under "Внимание!".
ListPostResult deletion(core::PostingLock& lock, const core::AsRead& read, const core::Writes& writes) {
  const core::PostingOutcome out =
      core::runPosting(lock, "Внимание!", [&] { return core::changedMeanwhile(read); }, writes);
  if (out.stored()) return {ListPost::Done, std::nullopt};
  const bool stale = out.kind == core::PostingOutcome::Kind::Refused && out.reason.empty();
  return {stale ? ListPost::Stale : ListPost::Failed, out.notice};
}

}  // namespace

std::string otlHeadFile(bool receipt, int n) { return receipt ? core::prixTempFile(n) : core::rasxTempFile(n); }
std::string otlLinesFile(bool receipt, int n) { return receipt ? core::prixTmpSodFile(n) : core::rasxTmpSodFile(n); }
std::string rascFile(bool clients) { return clients ? core::rascKliFile() : core::rascPostFile(); }

ListPostResult PostDelRasc(core::PostingLock& lock, bool clients, std::int32_t k, const rec::RascSrok& shown) {
  const fs::RecordFile<rec::RascSrok> f(rascFile(clients), fs::Count::Floor);
  core::AsRead read;
  read.record(f.path(), k, shown, "запись № " + std::to_string(k) + " списка «Расчет по дате»");
  return deletion(lock, read, [&] {
    rec::RascSrok r = f.read(k);
    r.Nom = 0;
    f.write(k, r);
  });
}

ListPostResult PostDelOtlNakl(core::PostingLock& lock, bool receipt, int n, const rec::NaklSha& shown,
                              const core::StoredNote& listed, const std::string& title) {
  const std::string head = otlHeadFile(receipt, n);
  const std::string lines = otlLinesFile(receipt, n);
  // The note as the list read it, header and lines: another note stored under the number
  // since, even of the same header, or this one stored again with a line changed, is
  // never deleted for it. The header the list showed was read apart from it: a note
  // changed between the two reads is changed too.
  core::AsRead read;
  core::StoredNote asListed = listed;
  if (!asListed.exists || (asListed.head.size() >= rec::NaklSha::kSize &&
                           !std::equal(shown.raw.begin(), shown.raw.end(), asListed.head.begin())))
    asListed.headLength = -1;  // reads as no file does
  read.note(n, receipt, std::move(asListed), core::storedNoteName(n, receipt));
  std::vector<std::int32_t> cleared;  // batches whose reservation was lowered on their card
  std::vector<std::string> left;      // the damaged records the deletion took nothing from
  ListPostResult r = deletion(lock, read, [&] {
    // The note is deleted whole. A damaged header goes with it. A line's reserve is
    // reckoned from its batch, goods and quantity alone: a line damaged in a price only
    // gives its reserve back as a sound one does, and is named. A line of a negative
    // quantity gives nothing back (ReserveRows::refusal), nor a line whose sums leave the
    // range with more than its batch holds reserved, nor a line of a damaged batch:
    // what they hold stays where it is, and each is named with where to clear it. The
    // lines give their reservations back, two lines of one batch in turn; a batch whose
    // reservation was lowered on its card below what a line holds gives back what it
    // still holds, never below 0, and is told.
    const rec::NaklSha h = fs::RecordFile<rec::NaklSha>(head).read(1);
    if (const std::optional<core::Damage> d = core::damageOf(h))
      left.push_back(core::damagedText(head, core::recordName(1), {}, *d));
    core::DamagedRecords damagedLines;    // in the lines file, their reserve left
    core::DamagedRecords givenLines;      // in the lines file, their reserve given back
    core::DamagedRecords goneLines;       // in the lines file, of no batch of the stock
    core::DamagedRecords damagedBatches;  // their batches, in the stock file
    core::ReserveRows rows;
    std::map<std::int32_t, rec::Partija> batches;
    const std::int64_t count = receipt ? 0 : rows.stock().count();
    std::int64_t nom = 0;
    for (const rec::NaklSod& l : fs::readList<rec::NaklSod>(lines)) {
      ++nom;
      const bool ours = !receipt && l.Part >= 1 && l.Part <= count;
      const std::string name =
          core::recordName(nom) + (ours ? " (" + core::batchName(l.Part) + ")" : std::string());
      const std::optional<core::Damage> lineDamage = core::damageOf(l);
      if (receipt && lineDamage) {
        damagedLines.note(name, *lineDamage);
        continue;
      }
      const auto held = [&] {  // nothing was taken of a batch for it: it goes with the note
        if (lineDamage) goneLines.note(name, *lineDamage);
      };
      if (!ours) {
        held();
        continue;
      }
      auto it = batches.find(l.Part);
      if (it == batches.end()) it = batches.emplace(l.Part, rows.stock().read(l.Part)).first;
      rec::Partija& b = it->second;
      if (b.Tow != l.Tow) {
        held();
        continue;
      }
      if (const std::optional<core::Damage> d = core::damageOf(b)) {
        damagedBatches.note(core::batchName(l.Part), *d);
        if (lineDamage) damagedLines.note(name, *lineDamage);
        continue;
      }
      if (const std::optional<core::Damage> d = core::ReserveRows::refusal(b, l.Kol)) {
        damagedLines.note(name, lineDamage.value_or(*d));
        continue;
      }
      // A line whose sums leave the money range may be damaged in its quantity: beyond
      // what its batch holds in reserve it cannot be told from a quantity the line never
      // reserved, and gives nothing back, named with where to clear it, as a quantity
      // below zero does. Within it, the line gives back what it holds.
      if (lineDamage == core::Damage::Range && core::ReserveRows::clearedOnCard(b, l.Kol)) {
        damagedLines.note(name, *lineDamage);
        continue;
      }
      if (core::ReserveRows::clearedOnCard(b, l.Kol) &&
          std::find(cleared.begin(), cleared.end(), l.Part) == cleared.end())
        cleared.push_back(l.Part);
      rows.give(l.Part, b, l.Kol);
      if (lineDamage) givenLines.note(name, *lineDamage);
    }
    if (!givenLines.empty()) left.push_back(givenLines.text(lines, kLineGiven));
    if (!goneLines.empty()) left.push_back(goneLines.text(lines, kReceiptLineLeft));
    if (!damagedLines.empty()) left.push_back(damagedLines.text(lines, receipt ? kReceiptLineLeft : kLineLeft));
    if (!damagedBatches.empty()) left.push_back(damagedBatches.text(core::skladFile(), kBatchLeft));
    fs::removeFile(head);
    if (fs::exists(lines)) fs::removeFile(lines);
  });
  if (r.what != ListPost::Done || (left.empty() && cleared.empty())) return r;
  std::string text = "Накладная удалена.";
  for (const std::string& t : left) text += "\r" + t;
  if (!cleared.empty()) text += (left.empty() ? " " : "\r") + core::clearedOnCardText(cleared);
  r.notice = core::Notice{text, left.empty() ? ui::Icon::Info : ui::Icon::Warning, title};
  return r;
}

}  // namespace operations

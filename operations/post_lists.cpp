#include "operations/post_lists.h"

#include <algorithm>
#include <functional>
#include <map>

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

const char* const kStaleRow = "Запись изменена на другом рабочем месте. Список обновлен.";
const char* const kStaleNakl = "Накладная изменена на другом рабочем месте. Список обновлен.";
// What the deletion of a dispatch note says of the lines it could not give back.
constexpr core::DamagedRecords::Effect kNoteKept{
    "Накладная не удалена: она сохранена со всеми резервами, партии не изменены.",
    "Накладная не удалена: она сохранена со всеми резервами, партии не изменены."};
// What the deletion of a receipt note says of its damaged records.
constexpr core::DamagedRecords::Effect kReceiptKept{"Накладная не удалена: она сохранена без изменений.",
                                                    "Накладная не удалена: она сохранена без изменений."};

bool sameRasc(const rec::RascSrok& a, const rec::RascSrok& b) {
  return a.Nom == b.Nom && a.Kontr == b.Kontr && a.Data == b.Data && a.Sum == b.Sum;
}

// Whether a note's header is still the one the list showed, byte for byte: a note stored
// anew under the number since (the listed one continued elsewhere), even of the same
// date, client and sum, is never taken for it.
bool sameNakl(const rec::NaklSha& a, const rec::NaklSha& b) { return a.raw == b.raw; }

// Runs a deletion in the posting frame under `lock`: `changed` reads the record again
// and, when it no longer holds what the list showed, gives what to tell (under `title`,
// nothing written); `writes` deletes it. A failure is the frame's not-saved notice under
// "Внимание!".
ListPostResult deletion(core::PostingLock& lock, const std::function<std::optional<std::string>()>& changed,
                        const core::Writes& writes, const std::string& title) {
  const core::PostingOutcome out = core::runPosting(
      lock, "Внимание!",
      [&]() -> std::optional<core::Notice> {
        const std::optional<std::string> text = changed();
        if (!text) return std::nullopt;
        return core::Notice{*text, ui::Icon::Warning, title};
      },
      writes);
  if (out.stored()) return {ListPost::Done, std::nullopt};
  // A refusal of the list's own (the record changed, or a line its batch cannot give back)
  // wrote nothing and the list is read again; a damaged record the writes met (told by its
  // reason) keeps the list as it is.
  const bool stale = out.kind == core::PostingOutcome::Kind::Refused && out.reason.empty();
  return {stale ? ListPost::Stale : ListPost::Failed, out.notice};
}

}  // namespace

std::string otlHeadFile(bool receipt, int n) { return receipt ? core::prixTempFile(n) : core::rasxTempFile(n); }
std::string otlLinesFile(bool receipt, int n) { return receipt ? core::prixTmpSodFile(n) : core::rasxTmpSodFile(n); }
std::string rascFile(bool clients) { return clients ? core::rascKliFile() : core::rascPostFile(); }

ListPostResult PostDelRasc(core::PostingLock& lock, bool clients, std::int32_t k, const rec::RascSrok& shown) {
  const fs::RecordFile<rec::RascSrok> f(rascFile(clients), fs::Count::Floor);
  rec::RascSrok r;
  return deletion(
      lock,
      [&]() -> std::optional<std::string> {
        if (k <= f.count()) {
          r = f.read(k);
          if (sameRasc(r, shown)) return std::nullopt;
        }
        return kStaleRow;
      },
      [&] {
        r.Nom = 0;
        f.write(k, r);
      },
      "Удаление");
}

ListPostResult PostDelOtlNakl(core::PostingLock& lock, bool receipt, int n, const rec::NaklSha& shown,
                              const core::StoredNote& listed, const std::string& title) {
  const std::string head = otlHeadFile(receipt, n);
  const std::string lines = otlLinesFile(receipt, n);
  const core::DamagedRecords::Effect& kept = receipt ? kReceiptKept : kNoteKept;
  rec::NaklSha h;
  std::vector<std::int32_t> cleared;  // batches whose reservation was lowered on their card
  ListPostResult r = deletion(
      lock,
      [&]() -> std::optional<std::string> {
        const fs::RecordFile<rec::NaklSha> f(head, fs::Count::Floor);
        if (!f.exists()) return kStaleNakl;
        h = f.read(1);
        // The header and the lines both, as the list read them: another note stored under
        // the number since, even of the same header, is never deleted for it.
        if (sameNakl(h, shown) && core::readStoredNote(n, receipt) == listed) return std::nullopt;
        if (receipt) return kStaleNakl;
        return core::storedNoteChangedText(n, "Она не удалена");
      },
      [&] {
        // The note is deleted whole or not at all: a damaged header or line, a line whose
        // batch cannot be reckoned with (core::reckons: a damaged reservation, remainder
        // or price), or a line its batch cannot give back (a negative quantity:
        // ReserveRows::refusal) is named and the deletion refused: the note stays stored
        // with every reservation it holds, and no batch is changed. Two lines of one
        // batch are given back in turn. A batch whose reservation was lowered on its card
        // below what a line holds gives back what it still holds, never below 0, and is
        // told once the note is deleted.
        std::vector<std::string> refusals;
        if (const std::optional<core::Damage> d = core::damageOf(h))
          refusals.push_back(core::damagedText(head, core::recordName(1), kept.one, *d));
        core::DamagedRecords refused;   // the lines, in the lines file
        core::DamagedRecords batchesOf;  // their batches, in the stock file
        core::ReserveRows rows;
        std::map<std::int32_t, rec::Partija> batches;
        const std::int64_t count = receipt ? 0 : rows.stock().count();
        std::int64_t nom = 0;
        for (const rec::NaklSod& l : fs::readList<rec::NaklSod>(lines)) {
          ++nom;
          const bool ours = !receipt && l.Part >= 1 && l.Part <= count;
          const std::string name =
              core::recordName(nom) + (ours ? " (" + core::batchName(l.Part) + ")" : std::string());
          if (const std::optional<core::Damage> d = core::damageOf(l)) {
            refused.note(name, *d);
            continue;
          }
          if (!ours) continue;
          auto it = batches.find(l.Part);
          if (it == batches.end()) it = batches.emplace(l.Part, rows.stock().read(l.Part)).first;
          rec::Partija& b = it->second;
          if (b.Tow != l.Tow) continue;
          if (const std::optional<core::Damage> d = core::damageOf(b)) {
            batchesOf.note(core::batchName(l.Part), *d);
            continue;
          }
          if (const std::optional<core::Damage> d = core::ReserveRows::refusal(b, l.Kol)) {
            refused.note(name, *d);
            continue;
          }
          if (!refused.empty() || !batchesOf.empty()) continue;
          if (core::ReserveRows::clearedOnCard(b, l.Kol) &&
              std::find(cleared.begin(), cleared.end(), l.Part) == cleared.end())
            cleared.push_back(l.Part);
          rows.give(l.Part, b, l.Kol);
        }
        if (!refused.empty()) refusals.push_back(refused.text(lines, kept));
        if (!batchesOf.empty()) refusals.push_back(batchesOf.text(core::skladFile(), kept));
        if (!refusals.empty()) {
          std::string text;
          for (const std::string& t : refusals) text += (text.empty() ? "" : "\r") + t;
          throw core::Refused(core::Notice{text, ui::Icon::Warning, title});
        }
        fs::removeFile(head);
        if (fs::exists(lines)) fs::removeFile(lines);
      },
      title);
  if (r.what == ListPost::Done && !cleared.empty())
    r.notice = core::Notice{"Накладная удалена. " + core::clearedOnCardText(cleared), ui::Icon::Info, title};
  return r;
}

}  // namespace operations

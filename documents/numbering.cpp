#include "documents/numbering.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "core/as_read.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/invoice_counter.h"
#include "core/notes.h"
#include "core/posting.h"
#include "core/records/receipt06.h"
#include "documents/frm_doc5.h"
#include "documents/tables.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/ui/error.h"

namespace documents {

namespace {

using tables::twoDigits;

std::string monthFolder(const NoteRef& n) { return core::monthFolderOf(n.month(), n.god); }

// The header of the note when its month folder and file exist and its record lies in
// the file and holds the note's number; none when it cannot be read either.
std::optional<rec::NaklSha> readOwnHeader(const NoteRef& n, const fs::RecordFile<rec::NaklSha>& sha) {
  try {
    if (n.number() < 1 || !fs::isDirectory(monthFolder(n)) || !sha.exists()) return std::nullopt;
    if (sha.count() < n.number()) return std::nullopt;
    rec::NaklSha h = sha.read(n.number());
    if (h.Nom != n.number()) return std::nullopt;
    return h;
  } catch (const base::VbError&) {
    return std::nullopt;
  }
}

// The title of the message of a write that was not saved.
const char kTitle[] = "Сообщение";

// A change of the note's header as a posting in the frame. The header is read again
// under the lock and must be the note's (otherwise NoRecord, told with kNoHeader);
// `stop` may then end it with nothing written and nothing to tell (Unchanged, Moved);
// otherwise `change` changes the header, which is written back, and `also` writes what
// goes with it.
WriteResult changeHeader(const NoteRef& n, const std::function<std::optional<WriteOutcome>(const rec::NaklSha&)>& stop,
                         const std::function<void(rec::NaklSha&)>& change, const std::function<void()>& also = {}) {
  const fs::RecordFile<rec::NaklSha> sha(headerFile(n));
  rec::NaklSha h;
  WriteOutcome refused = WriteOutcome::NoRecord;
  const core::PostingOutcome out = core::runPosting(
      kTitle,
      [&]() -> std::optional<core::Notice> {
        const std::optional<rec::NaklSha> found = readOwnHeader(n, sha);
        if (!found) return core::Notice{kNoHeader, ui::Icon::Error, "Внимание!"};
        h = *found;
        const std::optional<WriteOutcome> stopped = stop(h);
        if (!stopped) return std::nullopt;
        refused = *stopped;
        return core::Notice{};  // not told
      },
      [&] {
        change(h);
        sha.write(n.number(), h);
        if (also) also();
      });
  using Kind = core::PostingOutcome::Kind;
  switch (out.kind) {
    case Kind::Stored: return {WriteOutcome::Written, std::nullopt};
    case Kind::NoLock: return {WriteOutcome::Refused, std::nullopt};
    case Kind::Failed: return {WriteOutcome::Failed, out.notice};
    case Kind::Refused:
      // A damaged record the writes met, told by its reason.
      if (!out.reason.empty()) return {WriteOutcome::Failed, out.notice};
      break;
  }
  if (refused == WriteOutcome::NoRecord) return {refused, out.notice};
  return {refused, std::nullopt};
}

}  // namespace

int NoteRef::month() const { return key / kKeyMonth; }
std::int16_t NoteRef::number() const { return static_cast<std::int16_t>(key % kKeyMonth); }

std::string headerFile(const NoteRef& n) {
  const std::string folder = monthFolder(n);
  return n.vidJurn == 0 ? core::prix3File(folder) : core::rasx3File(folder);
}

std::string counterFile(std::int16_t vidJurn, int god) {
  return core::invoiceCounterFile(vidJurn == 0 ? core::Invoices::Received : core::Invoices::Issued, twoDigits(god));
}

std::int16_t readCounter(std::int16_t vidJurn, int god) { return core::lastInvoiceNom(counterFile(vidJurn, god)); }

std::int16_t proposal(std::int16_t counter) {
  return counter == core::kMaxNom ? counter : static_cast<std::int16_t>(counter + 1);
}

std::optional<std::int16_t> replyNumber(const std::string& reply, std::int16_t prop) {
  const std::string t = base::trim(reply);
  if (t == ".." || t.empty()) return std::nullopt;
  double v = 0;
  try {
    v = base::val(t);
  } catch (const base::VbError&) {
    return prop;  // beyond any number: the proposal stays
  }
  const double r = std::nearbyint(v);  // halves to the even neighbour
  if (!(r >= -32768 && r <= 32767)) return prop;
  if (r == 0) return std::nullopt;
  return static_cast<std::int16_t>(r);
}

WriteResult writeMark(const NoteRef& n, std::int16_t state, std::int16_t* stored) {
  const WriteResult r = changeHeader(
      n,
      [&](const rec::NaklSha& h) -> std::optional<WriteOutcome> {
        if (stored) *stored = h.Neprow.v;
        if (h.Neprow.v == state) return WriteOutcome::Unchanged;
        return std::nullopt;
      },
      [&](rec::NaklSha& h) { h.Neprow = rec::Bool16::fromRaw(state); });
  if (r == WriteOutcome::Written && stored) *stored = state;
  return r;
}

std::string invoiceNumberName(const NoteRef& n) {
  return "номер счет-фактуры накладной № " + std::to_string(n.number());
}

WriteResult writeInvoiceNumber(const NoteRef& n, std::int16_t nom, std::int16_t counterSeen, std::int16_t shown) {
  const std::string counter = counterFile(n.vidJurn, n.god);
  std::optional<core::Notice> changed;
  std::int16_t now = 0;
  WriteResult r = changeHeader(
      n,
      [&](const rec::NaklSha& h) -> std::optional<WriteOutcome> {
        // The number the window showed is held to what it read: the header's number field
        // as it read it (the rest of the header is read again here and kept).
        rec::NaklSha asRead = h;
        asRead.NomFaktur = shown;
        core::AsRead read;
        read.named(headerFile(n), n.number(), asRead, {"NomFaktur"}, invoiceNumberName(n));
        if ((changed = core::changedMeanwhile(read))) {
          now = h.NomFaktur;
          return WriteOutcome::Changed;
        }
        // A counter that cannot be read fails the numbering (the frame tells why).
        if (core::lastInvoiceNom(counter) != counterSeen && nom == proposal(counterSeen)) return WriteOutcome::Moved;
        return std::nullopt;
      },
      [&](rec::NaklSha& h) { h.NomFaktur = nom; }, [&] { core::storeInvoiceNom(counter, nom); });
  if (r == WriteOutcome::Changed) {
    r.notice = changed;
    r.now = now;
  }
  return r;
}

namespace {

void tell(const WriteResult& r) {
  if (r.notice) core::forms::trySilently([&] { core::show(*r.notice); });
}

NoteRef current(const FrmDoc5& f) {
  NoteRef r;
  r.vidJurn = f.VidJurn;
  r.god = f.period.god;
  r.key = f.MasNakl[static_cast<std::size_t>(f.TekNakl)].Nom;
  return r;
}

bool hasNote(const FrmDoc5& f) { return f.TekNakl >= 1 && f.TekNakl <= f.KolNakl; }

// The chosen line of the note list shows the note as it now stands.
void refreshListLine(FrmDoc5& f) {
  const int i = f.Combo1.listIndex();
  if (i < 0 || f.Combo1.itemData(i) != f.TekNakl) return;
  core::forms::trySilently([&] { f.Combo1.lineChanged(i); });
}

void markClicked(FrmDoc5& f) {
  if (!hasNote(f)) return;
  NaklSpis& note = f.MasNakl[static_cast<std::size_t>(f.TekNakl)];
  const std::int16_t state = f.chkNeprow.value() != 0 ? -1 : 0;
  if (note.Neprow == state) return;  // the box was set from the note
  std::int16_t stored = note.Neprow;
  tell(writeMark(current(f), state, &stored));
  note.Neprow = stored;
  // The box shows what is stored (its Click then finds nothing to do).
  core::forms::trySilently([&] { f.chkNeprow.setValue(stored == -1 ? 1 : 0); });
  refreshListLine(f);
}

void numberClicked(FrmDoc5& f) {
  if (!hasNote(f)) return;
  const NoteRef ref = current(f);
  for (;;) {
    std::int16_t seen = 0;
    try {
      seen = readCounter(ref.vidJurn, ref.god);
    } catch (const base::VbError&) {
      seen = 0;
    }
    const std::int16_t prop = proposal(seen);
    const std::string reply =
        core::WwodText("Присвоение номера счет-фактуре", "Введите номер:", std::to_string(prop), 1, 0);
    const std::optional<std::int16_t> nom = replyNumber(reply, prop);
    if (!nom) return;
    NaklSpis& note = f.MasNakl[static_cast<std::size_t>(f.TekNakl)];
    const WriteResult r = writeInvoiceNumber(ref, *nom, seen, note.NomFaktur);
    if (r == WriteOutcome::Moved) continue;  // another workstation numbered meanwhile
    tell(r);
    if (r == WriteOutcome::Changed) {
      // The note shows the number given it elsewhere.
      note.NomFaktur = r.now;
      f.labNomF.setCaption(r.now >= 1 ? std::to_string(r.now) : std::string());
      refreshListLine(f);
      return;
    }
    if (r != WriteOutcome::Written) return;
    f.MasNakl[static_cast<std::size_t>(f.TekNakl)].NomFaktur = *nom;
    f.labNomF.setCaption(*nom >= 1 ? std::to_string(*nom) : std::string());
    return;
  }
}

}  // namespace

void attachNumbering(FrmDoc5& f) {
  f.chkNeprow.Click = [&f] { markClicked(f); };
  f.cmdNomF.Click = [&f] { numberClicked(f); };
  const auto enable = [&f] {
    const bool on = hasNote(f);
    core::forms::trySilently([&] { f.chkNeprow.setEnabled(on); });
    core::forms::trySilently([&] { f.cmdNomF.setEnabled(on); });
  };
  enable();
  f.noteHooks.push_back(enable);
}

}  // namespace documents

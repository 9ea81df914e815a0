#include "documents/numbering.h"

#include <cmath>
#include <cstdio>

#include "core/files.h"
#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/lock.h"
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
// the file and holds the note's number.
std::optional<rec::NaklSha> readOwnHeader(const NoteRef& n, fs::RecordFile<rec::NaklSha>& sha) {
  if (n.number() < 1 || !fs::isDirectory(monthFolder(n)) || !sha.exists()) return std::nullopt;
  if (sha.count() < n.number()) return std::nullopt;
  rec::NaklSha h = sha.read(n.number());
  if (h.Nom != n.number()) return std::nullopt;
  return h;
}

}  // namespace

int NoteRef::month() const { return key / kKeyMonth; }
std::int16_t NoteRef::number() const { return static_cast<std::int16_t>(key % kKeyMonth); }

std::string headerFile(const NoteRef& n) {
  const std::string folder = monthFolder(n);
  return n.vidJurn == 0 ? core::prix3File(folder) : core::rasx3File(folder);
}

std::string counterFile(std::int16_t vidJurn, int god) {
  const std::string yy = twoDigits(god);
  return vidJurn == 0 ? core::fakturPFile(yy) : core::fakturRFile(yy);
}

std::int16_t readCounter(std::int16_t vidJurn, int god) {
  const fs::RecordFile<rec::FakturNom> f(counterFile(vidJurn, god));
  if (!f.exists()) return 0;  // read() past the end gives zeros and creates nothing
  return f.read(1).Nom;
}

std::int16_t proposal(std::int16_t counter) { return counter == 32767 ? counter : static_cast<std::int16_t>(counter + 1); }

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

WriteOutcome writeMark(const NoteRef& n, std::int16_t state, std::int16_t* stored) {
  core::PostingLock lock;
  if (!lock.take()) return WriteOutcome::Refused;
  fs::RecordFile<rec::NaklSha> sha(headerFile(n));
  std::optional<rec::NaklSha> h;
  try {
    h = readOwnHeader(n, sha);
  } catch (const base::VbError&) {
    h.reset();
  }
  if (!h) {
    lock.abandon();
    return WriteOutcome::NoRecord;
  }
  if (stored) *stored = h->Neprow.v;
  if (h->Neprow.v == state) {
    lock.abandon();
    return WriteOutcome::Unchanged;
  }
  h->Neprow = rec::Bool16::fromRaw(state);
  try {
    sha.write(n.number(), *h);
  } catch (const base::VbError&) {
    // the posting is marked failed: finish() undoes it and tells the user
  }
  if (!lock.finish()) return WriteOutcome::Failed;
  if (stored) *stored = state;
  return WriteOutcome::Written;
}

WriteOutcome writeInvoiceNumber(const NoteRef& n, std::int16_t nom, std::int16_t counterSeen) {
  core::PostingLock lock;
  if (!lock.take()) return WriteOutcome::Refused;
  const fs::RecordFile<rec::FakturNom> cnt(counterFile(n.vidJurn, n.god));
  fs::RecordFile<rec::NaklSha> sha(headerFile(n));
  std::optional<rec::NaklSha> h;
  std::int16_t counterNow = 0;
  try {
    counterNow = cnt.exists() ? cnt.read(1).Nom : 0;
    h = readOwnHeader(n, sha);
  } catch (const base::VbError&) {
    h.reset();
  }
  if (counterNow != counterSeen && nom == proposal(counterSeen)) {
    lock.abandon();
    return WriteOutcome::Moved;
  }
  if (!h) {
    lock.abandon();
    return WriteOutcome::NoRecord;
  }
  h->NomFaktur = nom;
  try {
    sha.write(n.number(), *h);
    rec::FakturNom c;
    c.Nom = nom;
    cnt.write(1, c);
  } catch (const base::VbError&) {
    // the posting is marked failed: finish() undoes it and tells the user
  }
  return lock.finish() ? WriteOutcome::Written : WriteOutcome::Failed;
}

namespace {

void showNoHeader() {
  core::forms::trySilently(
      [] { ui::msgBox(kNoHeader, ui::Buttons::Ok, ui::Icon::Error, "Внимание!"); });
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
  core::forms::trySilently([&] { f.Combo1.setList(i, listLine(f, f.TekNakl, f.VidJurn, f.TekWal)); });
}

void markClicked(FrmDoc5& f) {
  if (!hasNote(f)) return;
  NaklSpis& note = f.MasNakl[static_cast<std::size_t>(f.TekNakl)];
  const std::int16_t state = f.chkNeprow.value() != 0 ? -1 : 0;
  if (note.Neprow == state) return;  // the box was set from the note
  std::int16_t stored = note.Neprow;
  const WriteOutcome r = writeMark(current(f), state, &stored);
  if (r == WriteOutcome::NoRecord) showNoHeader();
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
    const WriteOutcome r = writeInvoiceNumber(ref, *nom, seen);
    if (r == WriteOutcome::Moved) continue;  // another workstation numbered meanwhile
    if (r == WriteOutcome::NoRecord) showNoHeader();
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

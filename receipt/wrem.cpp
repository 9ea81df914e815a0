#include "receipt/wrem.h"

#include <array>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

#include "core/damaged.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/notes.h"
#include "core/posting.h"
#include "core/records/core01.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/app.h"
#include "receipt/numbering.h"

namespace receipt {
namespace {

using rec::Cy;

const char kFull[] = "Внимание! Число незакрытых накладных превышает максимум (99 шт.)";

std::string wremError(const std::string& err) {
  return "Ошибка в модуле EndPriemWrem. Err=" + err + " Сообщите программисту!";
}

// The figures of the batch the posting makes of stored line `d`: its quantity and prices.
rec::Partija batchOf(const rec::NaklSod& d) {
  rec::Partija b;
  b.ZenPrix = d.ZenPrix;
  b.ZenOtp = d.ZenOtp;
  b.KolPrix = d.Kol;
  b.Ostatok = d.Kol;
  return b;
}

// The warning naming the records of stored receipt n that the note cannot reckon: its
// header, or its lines — a line that cannot be reckoned as a record (core::damageOf: a
// negative quantity or price, or a sum beyond the money range) is named damaged. A sound
// line whose own figures the note or the posting cannot reckon (its sums rounded to
// kopecks, or the batch the posting makes of it, core::batchReckons: its markup in
// percent) is named as one whose figures would leave the money range, not as damaged.
// Sound lines whose totals leave the money range are refused naming none
// (core::totalsBeyondText), and what the posting adds to the month's turnover is the
// posting's to reckon and tell. None when every record can be.
std::optional<core::Notice> unreckoned(const std::optional<rec::NaklSha>& header,
                                       const std::vector<rec::NaklSod>& lines, std::int16_t n) {
  const std::string kept = "Незаконченная накладная № " + std::to_string(n) + " не продолжена, она сохранена без изменений.";
  if (header)
    if (const std::optional<core::Damage> d = core::damageOf(*header))
      return core::Notice{core::damagedText(core::prixTempFile(n), core::recordName(1), kept, *d), ui::Icon::Warning,
                          "Внимание!"};
  core::DamagedRecords named;
  std::string beyond;  // the sound lines whose own figures would leave the money range
  std::vector<std::optional<std::array<Cy, 4>>> amounts;
  amounts.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const rec::NaklSod& d = lines[i];
    const std::string name = core::recordName(static_cast<std::int64_t>(i) + 1);
    std::optional<std::array<Cy, 4>> a;
    if (!named.noteUnlessReckons(name, d)) {
      amounts.emplace_back();
      continue;
    }
    // The batch the posting makes of the line (its markup in percent), and the line's own
    // sums rounded to kopecks.
    if (core::batchReckons(batchOf(d), core::g().TekKurs.Kurs.toDouble()))
      a = lineAmounts(d.Kol, d.ZenPost, d.ZenPrix, d.ZenOtp);
    if (!a) beyond += (beyond.empty() ? "" : ", ") + name;
    amounts.push_back(a);
  }
  if (!named.empty())
    return core::Notice{named.text(core::prixTmpSodFile(n), {kept, kept}), ui::Icon::Warning, "Внимание!"};
  if (!beyond.empty())
    return core::Notice{core::outOfRangeText(core::prixTmpSodFile(n), beyond) + " " + kept, ui::Icon::Warning,
                        "Внимание!"};
  if (core::sumLeavingOut(amounts).anyBeyond())
    return core::Notice{core::totalsBeyondText(kept), ui::Icon::Warning, "Внимание!"};
  return std::nullopt;
}

// The stored header's 62 bytes; nullopt when the file is missing or holds no record.
std::optional<std::string> storedSha(int n) {
  const fs::RawRecordFile f(core::prixTempFile(n), rec::NaklSha::kSize, fs::Count::Floor);
  if (!f.exists() || f.count() < 1) return std::nullopt;
  std::string bytes(rec::NaklSha::kSize, '\0');
  f.read(1, reinterpret_cast<std::uint8_t*>(bytes.data()));
  return bytes;
}

// Receipt n as this window read or stored it, for the next write to compare.
core::AsRead asRead(int n, core::StoredNote note) {
  core::AsRead read;
  read.note(n, true, std::move(note), core::storedNoteName(n, true));
  return read;
}

// Writes receipt n; `h` receives the header as stored (its bytes in h.raw), `stored` the
// two files as written.
void store(const PriemNakl& nakl, const PriemParam& par, int n, rec::NaklSha& h, core::StoredNote& stored) {
  const core::Globals& s = core::g();
  std::vector<rec::NaklSod> lines;
  lines.reserve(nakl.Str.size());
  for (const PriemStr& l : nakl.Str) {
    rec::NaklSod d;
    d.NomDok = 1;
    d.Part = 0;
    d.Post = nakl.Post;
    d.Tow = l.Tow;
    d.ZenPost = l.ZenPost;
    d.ZenPrix = l.ZenPrix;
    d.ZenOtp = l.ZenOtp;
    d.ZenSkl = l.ZenOtp;  // the sale price again
    d.Kol = l.Kol;
    d.KolWozw = Cy::fromDouble(l.SrokGodn);  // the shelf-life date as its day number
    d.Stel = l.Stel;
    d.Pol = l.Pol;
    d.Mest = l.Mest;
    d.Stran = l.Stran;
    d.TamDekl = l.TamDekl;
    lines.push_back(d);
  }
  h = rec::NaklSha{};
  h.Nom = 1;
  h.Vid = par.lineRascet ? 1 : 0;
  h.Data = base::clock().today();
  h.Kontr = nakl.Post;
  h.NomDokTxt = base::left(base::trim(par.lineNDok), 6);
  h.Neprow = par.chkNeprow;
  h.NomFaktur = par.PlusNds ? -1 : 0;
  h.SumPost = nakl.SumPost;
  h.SumSeb = nakl.SumPrix;
  h.SumDok = nakl.SumOtp;
  h.SumSkl = nakl.SumOtp;
  h.Skl = nakl.Skl;
  h.Kurs = static_cast<float>(s.TekKurs.Kurs.toDouble());
  // The lines whole first (a longer old file leaves no tail), then the header, whose
  // presence lists the receipt.
  fs::RecordFile<rec::NaklSod>(core::prixTmpSodFile(n), fs::Count::Floor).rewrite(lines);
  fs::RecordFile<rec::NaklSha>(core::prixTempFile(n), fs::Count::Floor).rewrite({h});
  std::array<std::uint8_t, rec::NaklSha::kSize> bytes{};
  h.encode(bytes.data());
  h.raw = bytes;
  stored = core::StoredNote{};
  stored.exists = true;
  stored.head.assign(bytes.begin(), bytes.end());
  stored.headLength = static_cast<std::int64_t>(stored.head.size());
  stored.lines.resize(lines.size() * rec::NaklSod::kSize);
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i].encode(stored.lines.data() + i * rec::NaklSod::kSize);
  stored.linesLength = static_cast<std::int64_t>(stored.lines.size());
}

}  // namespace

std::optional<core::Notice> wremChanged(const WremIstok& w) {
  if (w.Nom < 1 || w.Nom > kMaxWrem || w.read.empty()) return core::changedMeanwhileNotice(core::storedNoteName(w.Nom, true));
  return core::changedMeanwhile(w.read);
}

WremStoreOutcome EndPriemWrem(core::PostingLock& lock, PriemNakl& nakl, const PriemParam& par) {
  int n = 0;
  WremStoreResult refused = WremStoreResult::Failed;
  rec::NaklSha h;
  core::StoredNote stored;
  const core::PostingOutcome out = core::runPosting(
      lock, "Сохранение накладной",
      [&]() -> std::optional<core::Notice> {
        if (nakl.Wrem.Nom > 0) {
          // A continued receipt keeps its number while it still reads as it was loaded.
          n = nakl.Wrem.Nom;
          std::optional<core::Notice> changed = wremChanged(nakl.Wrem);
          if (changed) refused = WremStoreResult::Changed;
          return changed;
        }
        n = freeWremNom();
        if (n != 0) return std::nullopt;
        refused = WremStoreResult::NoNumber;
        return core::Notice{kFull, ui::Icon::None, "Сохранение накладной"};
      },
      [&] { store(nakl, par, n, h, stored); },
      [](const std::string& reason) { return core::Notice{wremError(reason), ui::Icon::None, "", true}; });
  if (!out.stored()) {
    if (out.kind != core::PostingOutcome::Kind::Refused) return {WremStoreResult::Failed, out.notice};
    // A receipt changed meanwhile stays the note's: stored as a new one, or posted, its
    // lines would be held twice beside the other workstation's.
    return {refused, out.notice};
  }
  // The note is now what receipt n holds.
  nakl.Sha = h;
  nakl.Wrem.Nom = static_cast<std::int16_t>(n);
  nakl.Wrem.read = asRead(n, std::move(stored));
  return {WremStoreResult::Stored, std::nullopt};
}

WremLoad ZagrPriemWrem(PriemNakl& nakl, std::int16_t n, const Spravka& sp) {
  WremLoad out;
  nakl.Wrem = WremIstok{};
  nakl.Wrem.Nom = n;
  std::optional<rec::NaklSha> header;
  std::vector<rec::NaklSod> lines;
  // The two files in one read each: what the window shows is what the writes compare.
  core::StoredNote read;
  bool whole = true;
  try {
    read = core::readStoredNote(n, true);
  } catch (const base::VbError&) {
    whole = false;
  }
  if (whole) {
    if (read.head.size() >= rec::NaklSha::kSize) {
      header = rec::NaklSha::decode(read.head.data());
      nakl.Sha = *header;
      out.chkNeprow = static_cast<bool>(nakl.Sha.Neprow);
    } else {
      ui::app().beep();
    }
    for (std::size_t off = 0; off + rec::NaklSod::kSize <= read.lines.size(); off += rec::NaklSod::kSize)
      lines.push_back(rec::NaklSod::decode(read.lines.data() + off));
  } else {
    // A file that cannot be read: each is read again alone, to load what can be and tell
    // what cannot.
    try {
      if (const std::optional<std::string> sha = storedSha(n)) {
        header = rec::NaklSha::decode(reinterpret_cast<const std::uint8_t*>(sha->data()));
        nakl.Sha = *header;
        out.chkNeprow = static_cast<bool>(nakl.Sha.Neprow);
      } else {
        ui::app().beep();
      }
    } catch (const base::VbError&) {
      ui::app().beep();
    }
    try {
      lines = fs::readList<rec::NaklSod>(core::prixTmpSodFile(n));
    } catch (const fs::Unreadable& e) {
      core::forms::tellUnreadable(e);
    } catch (const base::VbError&) {
      ui::app().beep();
    }
  }
  // A receipt the hub listed and another workstation posted or deleted since: nothing to
  // continue. Told in the one wording; the window does not open, so that the goods are
  // not typed in a second time as a new receipt.
  if (whole && !read.exists) {
    nakl.Wrem = WremIstok{};
    out.refused = core::changedMeanwhileNotice(core::storedNoteName(n, true));
    return out;
  }
  // A receipt loaded without its header, or from a file that could not be read, was not
  // read whole: no file reads as it, and its posting or store is refused.
  if (!whole || !header) read.headLength = -1;
  nakl.Wrem.read = asRead(n, std::move(read));
  if (std::optional<core::Notice> refusal = unreckoned(header, lines, n)) {
    nakl.Wrem = WremIstok{};
    out.refused = std::move(refusal);
    return out;
  }
  for (const rec::NaklSod& d : lines) {
    PriemStr l;
    l.Part = 0;
    l.Tow = d.Tow;
    l.Kol = d.Kol;
    l.ZenPost = d.ZenPost;
    l.ZenPrix = d.ZenPrix;
    l.ZenOtp = d.ZenOtp;
    l.ZenSkl = d.ZenSkl;
    l.Stel = d.Stel;
    l.Pol = d.Pol;
    l.Mest = d.Mest;
    l.Stran = d.Stran;
    l.TamDekl = d.TamDekl;
    l.SrokGodn = d.KolWozw.toDouble();
    if (const rec::Towar* t = sp.tow(d.Tow)) l.KolUpak = t->KolUpak;
    const int i = nakl.addLine(l);
    out.ListPrin.push_back(ListPrinRow(i, l, sp, RowFormat::Rebuilt));
  }
  out.labSumPrix_ = totalText(nakl.SumPrix, RowFormat::Rebuilt);
  out.labSumProd_ = totalText(nakl.SumOtp, RowFormat::Rebuilt);
  return out;
}

}  // namespace receipt

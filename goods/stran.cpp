/*
 * Adds and renames countries in the dictionary file, each as one posting. addStran and renameStran
 * each hand `posted` a check and a write, and it runs them through core::runStore and turns the
 * outcome into a StranOtvet. The record number passes between the two steps through a shared
 * reference. tellStran then turns a refusal or failure into a message.
 */
#include "goods/stran.h"

#include "core/as_read.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/notes.h"
#include "core/store_posting.h"
#include "core/records/core01.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/record_file.h"
#include "platform/ui/msgbox.h"

namespace goods {
namespace {

constexpr std::size_t kStranNazLen = 30;

// Runs a store of the dictionary as one posting with the lock taken there
// (core::runStore): `checks` reads under the lock and answers the itog of a refusal or
// nothing; `writes` writes record `kod` with the name cut to 30 characters.
StranOtvet posted(const std::string& naz, const std::function<std::optional<StranItog>()>& checks, std::int16_t& kod,
                  const std::function<void(const std::string& cut, std::int16_t kod)>& writes) {
  StranOtvet o;
  // The cut comes before the encoding test, so a character past the 30th that cannot be stored
  // does not refuse the name.
  const std::string cut = base::left(naz, kStranNazLen);
  if (!base::encodableCp1251(cut)) {
    o.itog = StranItog::BadText;
    return o;
  }
  std::optional<StranItog> refused;
  rec::SprNaz stored;
  const core::PostingOutcome p = core::runStore<StranItog>(
      "Внимание!", checks,
      [&] {
        writes(cut, kod);
        // Read back from the file inside the same posting, so the answer carries the record as it
        // was stored, not as it was passed in.
        stored = fs::RecordFile<rec::SprNaz>(core::stranFile()).read(kod);
      },
      refused);
  switch (p.kind) {
    case core::PostingOutcome::Kind::Stored:
      o.itog = StranItog::Done;
      // `kod` is a reference and is read only here, after the run, because the check of addStran
      // sets it during the run.
      o.Kod = kod;
      o.stored = stored;
      break;
    case core::PostingOutcome::Kind::NoLock: o.itog = StranItog::LockRefused; break;
    case core::PostingOutcome::Kind::Refused: o.itog = *refused; break;
    case core::PostingOutcome::Kind::Failed:
      o.itog = StranItog::Failed;
      o.message = p.reason;
      break;
  }
  return o;
}

}  // namespace

StranOtvet addStran(const std::string& naz) {
  const fs::RecordFile<rec::SprNaz> f(core::stranFile());
  std::int16_t kod = 0;
  return posted(
      naz,
      [&]() -> std::optional<StranItog> {
        // Counted inside the check, under the lock, so the number is still free when the write
        // comes. A file of 41 records gives 42, used both as record number and as Kod. The limit
        // is tested in 64 bits, before the narrowing to 16.
        const std::int64_t n = f.count() + 1;
        if (n > core::kMaxNom) return StranItog::Full;
        kod = static_cast<std::int16_t>(n);
        return std::nullopt;
      },
      kod,
      [&](const std::string& cut, std::int16_t k) {
        rec::SprNaz r;
        r.Kod = k;
        r.Naz = cut;
        f.write(k, r);
      });
}

StranOtvet renameStran(std::int16_t kod, const rec::SprNaz& asRead, const std::string& naz) {
  const fs::RecordFile<rec::SprNaz> f(core::stranFile());
  // A copy, since `posted` takes the number by reference; for a rename the check leaves it
  // unchanged.
  std::int16_t at = kod;
  // The check can return only the itog, so the notice leaves it through this variable and is put
  // into the answer after the run.
  std::optional<core::Notice> changed;
  StranOtvet o = posted(
      naz,
      [&]() -> std::optional<StranItog> {
        // A country renamed, or the file cut, on another workstation since the window
        // read it is not written over.
        core::AsRead read;
        read.record(f.path(), kod, asRead, "страна «" + base::trim(asRead.Naz) + "»");
        changed = core::changedMeanwhile(read);
        if (changed) return StranItog::Changed;
        return std::nullopt;
      },
      at,
      [&](const std::string& cut, std::int16_t k) {
        // The record is read again and only Naz replaced, so its other fields go back as they
        // were.
        rec::SprNaz r = f.read(k);
        r.Naz = cut;
        f.write(k, r);
      });
  if (o.itog == StranItog::Changed) o.notice = changed;
  return o;
}

void tellStran(const StranOtvet& o) {
  switch (o.itog) {
    case StranItog::BadText:
      core::forms::warnNotStorable();
      break;
    case StranItog::Full:
      ui::msgBox("Справочник стран заполнен: в нём не может быть больше 32767 записей.", ui::Buttons::Ok,
                 ui::Icon::Error, "Внимание!");
      break;
    case StranItog::Changed:
      if (o.notice) core::show(*o.notice);
      break;
    case StranItog::Failed:
      core::forms::reportSaveFailure("справочник стран", o.message);
      break;
    case StranItog::Done:
    case StranItog::LockRefused:
      break;
  }
}

}  // namespace goods

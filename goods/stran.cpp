#include "goods/stran.h"

#include "core/forms/common.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/records/core01.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/record_file.h"
#include "platform/ui/msgbox.h"

namespace goods {
namespace {

constexpr std::int64_t kMaxNom = 32767;

constexpr std::size_t kStranNazLen = 30;

// Runs `write` under the posting lock, committed; undone when it throws.
template <class F>
StranOtvet underLock(const std::string& naz, F write) {
  StranOtvet o;
  const std::string cut = base::left(naz, kStranNazLen);
  if (!base::encodableCp1251(cut)) {
    o.itog = StranItog::BadText;
    return o;
  }
  core::PostingLock lock;
  if (!lock.take()) {
    o.itog = StranItog::LockRefused;
    return o;
  }
  try {
    o = write(cut);
  } catch (const base::VbError& e) {
    o.itog = StranItog::Failed;
    o.message = e.what();
  }
  if (o.itog != StranItog::Done) {
    lock.abandon();
    return o;
  }
  try {
    lock.commit();  // undone and given back when it fails
  } catch (const base::VbError& e) {
    o.itog = StranItog::Failed;
    o.message = e.what();
  }
  return o;
}

}  // namespace

StranOtvet addStran(const std::string& naz) {
  return underLock(naz, [](const std::string& cut) {
    StranOtvet o;
    const fs::RecordFile<rec::SprNaz> f(core::stranFile());
    const std::int64_t kod = f.count() + 1;
    if (kod > kMaxNom) {
      o.itog = StranItog::Full;
      return o;
    }
    rec::SprNaz r;
    r.Kod = static_cast<std::int16_t>(kod);
    r.Naz = cut;
    f.write(kod, r);
    o.itog = StranItog::Done;
    o.Kod = r.Kod;
    return o;
  });
}

StranOtvet renameStran(std::int16_t kod, const std::string& naz) {
  return underLock(naz, [kod](const std::string& cut) {
    StranOtvet o;
    const fs::RecordFile<rec::SprNaz> f(core::stranFile());
    if (kod < 1 || kod > f.count()) {
      o.itog = StranItog::NotFound;
      return o;
    }
    rec::SprNaz r = f.read(kod);
    r.Naz = cut;
    f.write(kod, r);
    o.itog = StranItog::Done;
    o.Kod = kod;
    return o;
  });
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
    case StranItog::NotFound:
      ui::msgBox("Страна не найдена в справочнике. Ничего не записано.", ui::Buttons::Ok, ui::Icon::Error,
                 "Внимание!");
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

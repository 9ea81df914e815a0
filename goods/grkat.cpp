#include "goods/grkat.h"

#include <algorithm>
#include <functional>

#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/store_posting.h"
#include "goods/spr_common.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/msgbox.h"

namespace goods {
namespace {

fs::RecordFile<rec::TowGrup> grupFile() { return fs::RecordFile<rec::TowGrup>(resolved(core::g().PathGrup)); }
fs::RecordFile<rec::TowKat> katFile() { return fs::RecordFile<rec::TowKat>(resolved(core::g().PathKateg)); }

// Every whole record of the file (a missing file lists none), cut at 32 767 records;
// throws fs::Unreadable when the file is there and cannot be read.
template <class T>
std::vector<T> readAllCut(const fs::RecordFile<T>& f) {
  std::vector<T> rows = fs::readList<T>(f.path());
  if (rows.size() > static_cast<std::size_t>(kMaxKod)) rows.resize(kMaxKod);
  return rows;
}

// The copy indexed by code: element 0 unused, then the records.
template <class T>
std::vector<T> byCode(std::vector<T> rows) {
  rows.insert(rows.begin(), T{});
  return rows;
}

Otvet failed(const std::string& why) {
  Otvet o;
  o.itog = Itog::Failed;
  o.message = why;
  return o;
}

Otvet with(Itog i) {
  Otvet o;
  o.itog = i;
  return o;
}

std::string noCaseKey(const std::string& s) { return base::ucase(base::trim(s)); }

const char* const kKatalogKatHelp =
    "В товарных документах наименования товаров состоят из названия категории и собственно названия товара "
    "(Шампанское Советское)";
const char* const kWyborKatHelp =
    "В товарных документах наименования всех товаров формируются из названия категории (Шампанское) и "
    "собственно названия товара (Советское)";

}  // namespace

void GrKat::load() {
  unreadable.clear();
  loadGrup();
  loadKat();
}

void GrKat::loadGrup() {
  std::vector<rec::TowGrup> rows;
  try {
    rows = readAllCut(grupFile());
  } catch (const fs::Unreadable& e) {
    if (unreadable.empty()) unreadable = e.message();
  } catch (const base::VbError&) {
    rows.clear();
  }
  KolGrup = static_cast<std::int16_t>(rows.size());
  SpisGrup = byCode(std::move(rows));
}

void GrKat::loadKat() {
  std::vector<rec::TowKat> rows;
  try {
    rows = readAllCut(katFile());
  } catch (const fs::Unreadable& e) {
    if (unreadable.empty()) unreadable = e.message();
  } catch (const base::VbError&) {
    rows.clear();
  }
  KolKat = static_cast<std::int16_t>(rows.size());
  SpisKat = byCode(std::move(rows));
}

const rec::TowGrup* GrKat::grup(std::int32_t kod) const {
  if (kod < 1 || kod > KolGrup || static_cast<std::size_t>(kod) >= SpisGrup.size()) return nullptr;
  return &SpisGrup[static_cast<std::size_t>(kod)];
}

const rec::TowKat* GrKat::kat(std::int32_t kod) const {
  if (kod < 1 || kod > KolKat || static_cast<std::size_t>(kod) >= SpisKat.size()) return nullptr;
  return &SpisKat[static_cast<std::size_t>(kod)];
}

std::string GrKat::grupNaz(std::int32_t kod) const {
  const rec::TowGrup* g = grup(kod);
  return g ? base::rtrim(g->Naz) : std::string();
}

std::string GrKat::katNaz(std::int32_t kod) const {
  const rec::TowKat* k = kat(kod);
  return k ? base::rtrim(k->Naz) : std::string();
}

bool katDeleted(const std::string& naz) { return !naz.empty() && naz[0] == '*'; }

bool cancelReply(const std::string& reply) {
  const std::string t = base::trim(reply);
  return t.empty() || t == "..";
}

namespace {

// The answer of a record written: its code, name and (for a category) group.
template <class T>
Otvet done(const T& r) {
  Otvet o = with(Itog::Done);
  o.Kod = r.Kod;
  o.Naz = r.Naz;
  if constexpr (requires { r.Grup; }) o.Grup = r.Grup;
  return o;
}

// Runs a store of the catalogue as one posting with the lock taken there
// (core::runStore): `checks` reads under the lock and answers the itog of a refusal or
// nothing, `writes` writes and answers what was written. A refused lock, a refusal and a
// failure (file errors, the commit) come back as their answers with everything undone.
// The window's copy is changed by the caller, and only after a Done answer.
Otvet posted(const std::function<std::optional<Itog>()>& checks, const std::function<Otvet()>& writes) {
  Otvet o;
  std::optional<Itog> refused;
  const core::PostingOutcome p = core::runStore<Itog>("Внимание!", checks, [&] { o = writes(); }, refused);
  switch (p.kind) {
    case core::PostingOutcome::Kind::Stored: return o;
    case core::PostingOutcome::Kind::NoLock: return with(Itog::LockRefused);
    case core::PostingOutcome::Kind::Refused: return with(*refused);
    case core::PostingOutcome::Kind::Failed: break;
  }
  return failed(p.reason);
}

// Under the lock: re-reads the file, writes a new record (filled by `fill`) under the
// next code and, once saved, makes the fresh rows the window's copy.
template <class T, class Fill>
Otvet appendRecord(const fs::RecordFile<T>& f, std::vector<T>& spis, std::int16_t& kol, Fill fill) {
  std::vector<T> rows;
  std::int64_t n = 0;
  T r;
  const Otvet o = posted(
      [&]() -> std::optional<Itog> {
        rows = readAllCut(f);
        n = f.count();
        if (n >= kMaxKod) return Itog::Full;
        return std::nullopt;
      },
      [&] {
        r.Kod = static_cast<std::int16_t>(n + 1);
        fill(r);
        f.write(n + 1, r);
        rows.resize(static_cast<std::size_t>(n));
        rows.push_back(r);
        return done(r);
      });
  if (o.itog == Itog::Done) {
    kol = r.Kod;
    spis = byCode(std::move(rows));
  }
  return o;
}

// Under the lock: reads record `kod` afresh (so the markup that other workstations'
// postings wrote stays), lets `change` alter it, writes it back and, once saved, puts
// it in the window's copy.
template <class T, class Change>
Otvet rewriteRecord(const fs::RecordFile<T>& f, std::int16_t kod, std::vector<T>& spis, std::int16_t& kol,
                    Change change) {
  T r;
  const Otvet o = posted(
      [&]() -> std::optional<Itog> {
        if (kod < 1 || kod > f.count()) return Itog::NotFound;
        return std::nullopt;
      },
      [&] {
        r = f.read(kod);
        change(r);
        f.write(kod, r);
        return done(r);
      });
  if (o.itog == Itog::Done) {
    if (static_cast<std::size_t>(kod) >= spis.size()) spis.resize(static_cast<std::size_t>(kod) + 1);
    spis[static_cast<std::size_t>(kod)] = r;
    kol = std::max(kol, kod);
  }
  return o;
}

}  // namespace

Otvet addGrup(GrKat& gk, const std::string& nazTyped) {
  const std::string naz = base::left(nazTyped, kGrupNazLen);
  if (!base::encodableCp1251(naz)) return with(Itog::BadText);
  return appendRecord(grupFile(), gk.SpisGrup, gk.KolGrup, [&](rec::TowGrup& r) { r.Naz = naz; });
}

Otvet renameGrup(GrKat& gk, std::int16_t kod, const std::string& nazTyped) {
  const std::string naz = base::left(nazTyped, kGrupNazLen);
  if (!base::encodableCp1251(naz)) return with(Itog::BadText);
  return rewriteRecord(grupFile(), kod, gk.SpisGrup, gk.KolGrup, [&](rec::TowGrup& r) { r.Naz = naz; });
}

Otvet addKat(GrKat& gk, std::int16_t grup, const std::string& nazTyped) {
  const std::string naz = base::left(nazTyped, kKatNazLen);
  if (!base::encodableCp1251(naz)) return with(Itog::BadText);
  // Against the window's copy, before the lock: letter case and surrounding blanks
  // do not make a name new. A deleted category's name begins with "*" and blocks none.
  const std::string key = noCaseKey(naz);
  for (std::int32_t i = 1; i <= gk.KolKat && static_cast<std::size_t>(i) < gk.SpisKat.size(); ++i)
    if (noCaseKey(gk.SpisKat[static_cast<std::size_t>(i)].Naz) == key) return with(Itog::Duplicate);
  return appendRecord(katFile(), gk.SpisKat, gk.KolKat, [&](rec::TowKat& r) {
    r.Grup = grup;
    r.Naz = naz;
  });
}

Otvet saveKat(GrKat& gk, std::int16_t kod, std::optional<std::int16_t> grup, const std::string& nazTyped) {
  const std::string naz = base::left(nazTyped, kKatNazLen);
  if (!base::encodableCp1251(naz)) return with(Itog::BadText);
  return rewriteRecord(katFile(), kod, gk.SpisKat, gk.KolKat, [&](rec::TowKat& r) {
    if (grup) r.Grup = *grup;
    r.Naz = naz;
  });
}

Otvet deleteKat(GrKat& gk, std::int16_t kod) {
  return rewriteRecord(katFile(), kod, gk.SpisKat, gk.KolKat, [](rec::TowKat& r) {
    // "*" before the stored 18-character name, cut to 18: the last character goes.
    std::string marked(1, '*');
    marked += base::padRight(r.Naz, kKatNazLen);
    r.Naz = base::left(marked, kKatNazLen);
  });
}

void tellItog(const Otvet& o) {
  switch (o.itog) {
    case Itog::Full:
      ui::msgBox("Справочник заполнен: в нём не может быть больше 32767 записей. Новая запись не добавлена.",
                 ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
      break;
    case Itog::BadText:
      core::forms::warnNotStorable();
      break;
    case Itog::NotFound:
      ui::msgBox("Запись не найдена в справочнике. Ничего не записано.", ui::Buttons::Ok, ui::Icon::Error,
                 "Внимание!");
      break;
    case Itog::Failed:
      reportSaveFailure("справочник", o.message);
      break;
    case Itog::Duplicate:
      ui::msgBox("Наименование такой категории уже есть в справочнике!", ui::Buttons::Ok, ui::Icon::Error,
                 "Внимание!");
      break;
    case Itog::Done:
    case Itog::Cancelled:
    case Itog::LockRefused:
      break;
  }
}

Otvet askNewGrup(GrKat& gk, Okno) {
  const std::string reply = core::WwodText(
      "Ввод новой группы",
      "Товарные группы служат для ускорения отбора товаров и формирования статистических отчетов. Наименование "
      "группы не печатается в документах.\rВведите наименование новой товарной группы:",
      "", 0, static_cast<std::int16_t>(kGrupNazLen));
  if (cancelReply(reply)) return with(Itog::Cancelled);
  Otvet o = addGrup(gk, reply);
  tellItog(o);
  return o;
}

Otvet askRenameGrup(GrKat& gk, Okno okno, std::int16_t kod) {
  for (;;) {
    const std::string reply = core::WwodText("Редактирование наименования группы",
                                             "Введите наименование товарной группы:", base::trim(gk.grupNaz(kod)), 0,
                                             static_cast<std::int16_t>(kGrupNazLen));
    if (cancelReply(reply)) return with(Itog::Cancelled);
    if (okno == Okno::Wybor && std::count(reply.begin(), reply.end(), '"') % 2 != 0) {
      ui::msgBox("В этой строке отсутствуют закрывающие двойные кавычки: \"", ui::Buttons::Ok, ui::Icon::Error,
                 "Внимание!");
      continue;
    }
    Otvet o = renameGrup(gk, kod, reply);
    tellItog(o);
    return o;
  }
}

Otvet askNewKat(GrKat& gk, Okno okno, std::int16_t grup, std::size_t maxLen) {
  const std::string grupName = base::trim(gk.grupNaz(grup));
  const bool katalog = okno == Okno::Katalog;
  const std::string reply =
      core::WwodText(katalog ? grupName : "Товарная группа: " + grupName,
                     std::string(katalog ? kKatalogKatHelp : kWyborKatHelp) + "\rВведите наименование новой категории:",
                     "", 0, static_cast<std::int16_t>(maxLen));
  if (cancelReply(reply)) return with(Itog::Cancelled);
  Otvet o = addKat(gk, grup, reply);
  tellItog(o);
  return o;
}

Otvet askDeleteKat(GrKat& gk, std::int16_t kod) {
  const ui::MsgResult a = ui::msgBox(
      "Внимание! Удаляйте категорию только в том случае, если она Вам больше никогда не понадобится.\rУдалить "
      "категорию?",
      ui::Buttons::OkCancel, ui::Icon::Question, base::trim(gk.katNaz(kod)));
  if (a == ui::MsgResult::Cancel) return with(Itog::Cancelled);
  Otvet o = deleteKat(gk, kod);
  tellItog(o);
  return o;
}

}  // namespace goods

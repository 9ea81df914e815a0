/*
 * Keeps a window's in-memory tables of goods groups and categories in step with their two record
 * files. Loading reads each file whole and lays the rows out by code, so a look-up is an index
 * access behind a bounds check. Adding, renaming and saving cut the typed name to the field width,
 * refuse text that cp1251 cannot hold, and hand a small edit function to appendRecord or
 * rewriteRecord along with the table to update. The dialogs run in front of these operations and
 * pass the outcome through tellItog. The returned Otvet tells the calling window what to change in
 * its own lists.
 */
#include "goods/grkat.h"

#include <algorithm>
#include <functional>

#include "core/forms/common.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/store_posting.h"
#include "goods/catalogue_store.h"
#include "goods/spr_common.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/msgbox.h"

namespace goods {

using namespace store;

namespace {

// The file object is built on each call from the current path in core::g(), so no path from an
// earlier setting is held on to.
fs::RecordFile<rec::TowGrup> grupFile() { return fs::RecordFile<rec::TowGrup>(resolved(core::g().PathGrup)); }
fs::RecordFile<rec::TowKat> katFile() { return fs::RecordFile<rec::TowKat>(resolved(core::g().PathKateg)); }

// Both sides of a comparison must go through this key: " Вино" and "ВИНО " then give the same
// text.
std::string noCaseKey(const std::string& s) { return base::ucase(base::trim(s)); }

const char* const kKatalogKatHelp =
    "В товарных документах наименования товаров состоят из названия категории и собственно названия товара "
    "(Шампанское Советское)";
const char* const kWyborKatHelp =
    "В товарных документах наименования всех товаров формируются из названия категории (Шампанское) и "
    "собственно названия товара (Советское)";

}  // namespace

// The message has to be cleared first, because the two loaders store theirs only while it is
// empty. A caller that runs the loaders separately, as SprTow::ZagrGrKat does, must clear it
// itself.
void GrKat::load() {
  unreadable.clear();
  loadGrup();
  loadKat();
}

void GrKat::loadGrup() {
  std::vector<rec::TowGrup> rows;
  try {
    // If the read throws, this assignment does not happen and the table ends up empty. An
    // Unreadable error also leaves its message for the window, while another VbError passes
    // silently.
    rows = readAllCut(grupFile());
  } catch (const fs::Unreadable& e) {
    if (unreadable.empty()) unreadable = e.message();
  } catch (const base::VbError&) {
    rows.clear();
  }
  // The count is taken before byCode takes the rows over, since a moved-from vector has no
  // dependable size. The cast to 16 bits relies on readAllCut stopping at 32 767 records.
  KolGrup = static_cast<std::int16_t>(rows.size());
  SpisGrup = byCode(std::move(rows));
}

// A failure here leaves the groups usable, and a message already left by the groups file is kept
// rather than replaced.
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

// The pointer leads into SpisGrup itself, so it must not be kept across a reload or an added
// record, which may move the elements.
const rec::TowGrup* GrKat::grup(std::int32_t kod) const {
  if (kod < 1 || kod > KolGrup || static_cast<std::size_t>(kod) >= SpisGrup.size()) return nullptr;
  return &SpisGrup[static_cast<std::size_t>(kod)];
}

const rec::TowKat* GrKat::kat(std::int32_t kod) const {
  if (kod < 1 || kod > KolKat || static_cast<std::size_t>(kod) >= SpisKat.size()) return nullptr;
  return &SpisKat[static_cast<std::size_t>(kod)];
}

// An empty result can mean a missing record or a blank name; use grup() where the difference
// matters.
std::string GrKat::grupNaz(std::int32_t kod) const {
  const rec::TowGrup* g = grup(kod);
  return g ? base::rtrim(g->Naz) : std::string();
}

std::string GrKat::katNaz(std::int32_t kod) const {
  const rec::TowKat* k = kat(kod);
  return k ? base::rtrim(k->Naz) : std::string();
}

// The first character is tested without trimming, so the "*" has to stand at the very start of the
// field, where deleteKat puts it.
bool katDeleted(const std::string& naz) { return !naz.empty() && naz[0] == '*'; }

// " .. " cancels as well, while "..." is taken as a name.
bool cancelReply(const std::string& reply) {
  const std::string t = base::trim(reply);
  return t.empty() || t == "..";
}

namespace {

}  // namespace

Otvet addGrup(GrKat& gk, const std::string& nazTyped) {
  // The cut comes before the encoding check, so a character past the 22nd that cannot be stored
  // does not cause a refusal.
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
  // The whole table is searched, not just the target group: a name used in group 2 is also refused
  // in group 5. The 32-bit counter can step past 32 767, the highest KolKat, and so end the loop.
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
    // SprTow::ZapKat passes no group when nothing is selected in its group list; the record then
    // keeps the one it has.
    if (grup) r.Grup = *grup;
    r.Naz = naz;
  });
}

// The record stays in its place because goods refer to a category by its code. "Вино" becomes
// "*Вино" followed by thirteen blanks.
Otvet deleteKat(GrKat& gk, std::int16_t kod) {
  return rewriteRecord(katFile(), kod, gk.SpisKat, gk.KolKat, [](rec::TowKat& r) {
    // "*" before the stored 18-character name, cut to 18: the last character goes.
    std::string marked(1, '*');
    marked += base::padRight(r.Naz, kKatNazLen);
    r.Naz = base::left(marked, kKatNazLen);
  });
}

// The silent outcomes are listed by name instead of under a default, so a compiler can warn when
// Itog gains a value. askNewKat also gets its duplicate message from here.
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
    case Itog::Changed:
      ui::msgBox(o.message, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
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

// The window kind is left unnamed because both windows ask this question in the same words.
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
  // The loop repeats for the quote check alone: Соки "Лето has one quote and is asked again, Соки
  // "Лето" has two and passes. Each round offers the stored name again, not the refused text. An
  // outcome of renameGrup, good or bad, ends the dialog.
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
  // A refused name is told and returned, not asked for again; the user has to start the command
  // anew.
  Otvet o = addKat(gk, grup, reply);
  tellItog(o);
  return o;
}

Otvet askDeleteKat(GrKat& gk, std::int16_t kod) {
  // The category's name goes into the title of the box, so the user can see which one is about to
  // be marked.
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

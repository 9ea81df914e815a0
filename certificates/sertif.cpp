/*
 * Loads and stores the certificates, their links to goods and the three dictionaries. Plain reads
 * return a list in which element k is record k + 1. Each change goes through posted: a checks step
 * reads the file again and may refuse, then a writes step acts. The two steps share local
 * variables captured by reference, so the writes may rely on what the checks put there and must
 * not run without them. The result carries the record in its stored form, which lets the window
 * replace its own copy without another read.
 */
#include "certificates/sertif.h"

#include <functional>
#include <optional>
#include <stdexcept>

#include "core/as_read.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/records/layout.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"

namespace certificates {
namespace {

// Blanks over a text field of a record's stored bytes.
template <class T>
void blankText(T& r, std::string_view field) {
  const rec::FieldInfo f = rec::fieldOf<T>(field);
  for (std::size_t k = 0; k < f.width; ++k) r.raw[f.offset + k] = ' ';
}

// What the refusal of a dictionary's entry calls its dictionary.
constexpr const char* kSprNames[] = {"поставщик", "завод-изготовитель", "организация по стандартизации"};

Result with(Itog itog, std::int32_t kod = 0) {
  Result r;
  r.itog = itog;
  r.kod = kod;
  return r;
}

// Frees every link of TowSert2.dat that names certificate `sert`: the slot is written back
// at its own number holding (number, 0, 0). One read of the file, one write per link.
void freeLinks(std::int32_t sert) {
  const auto f = towSertFile();
  const std::vector<rec::TowSert> links = fs::readList<rec::TowSert>(f.path());
  for (std::size_t k = 0; k < links.size(); ++k) {
    if (links[k].Sert != sert) continue;
    // The slot starts as a copy of the link, so whatever else the record holds is kept. Element 0
    // is record 1: a link found at k = 4 goes back to record 5 with Nom 5.
    rec::TowSert slot = links[k];
    slot.Nom = static_cast<std::int32_t>(k + 1);
    slot.Sert = 0;
    slot.Tow = 0;
    f.write(static_cast<std::int64_t>(k + 1), slot);
  }
}

// The certificate of record `nom` as the window loaded it, held under the write's hold
// (sertAsLoaded): changed, deleted or another put there meanwhile, the change is refused
// (Stale, the notice of core::changedMeanwhile naming it in `out`); `now` gets the record.
std::optional<Itog> asLoaded(const fs::RecordFile<rec::Sertif>& f, std::int32_t nom, const rec::Sertif& loaded,
                             std::optional<rec::Sertif>& now, Result& out) {
  // The comparison comes before the read, so `now` is filled only when the record still matches.
  // After a refusal it stays empty, and the writes that dereference it do not run.
  if (std::optional<core::Notice> changed = core::changedMeanwhile(sertAsLoaded(nom, loaded))) {
    out.notice = std::move(changed);
    return Itog::Stale;
  }
  now = f.read(nom);
  return std::nullopt;
}

}  // namespace

std::string sprPath(int i) {
  switch (i) {
    case 0: return core::postSerFile();
    case 1: return core::zawodFile();
    case 2: return core::organFile();
    default: throw std::out_of_range("нет справочника " + std::to_string(i));
  }
}

fs::RecordFile<rec::Sertif> sertifFile() {
  return fs::RecordFile<rec::Sertif>(core::sertifFile(), fs::Count::Floor);
}

fs::RecordFile<rec::TowSert> towSertFile() {
  return fs::RecordFile<rec::TowSert>(fs::resolve(core::g().PathTowSert), fs::Count::Floor);
}

fs::RecordFile<rec::SprNaz> sprFile(int i) {
  return fs::RecordFile<rec::SprNaz>(sprPath(i), fs::Count::Floor);
}

std::vector<rec::Sertif> loadSertif() { return fs::readList<rec::Sertif>(core::sertifFile()); }

std::vector<rec::SprNaz> loadSpr(int i) {
  std::vector<rec::SprNaz> rows = fs::readList<rec::SprNaz>(sprPath(i));
  // A code above 32767 does not fit the 16-bit fields of a certificate, so later records are left
  // out of the list.
  if (rows.size() > static_cast<std::size_t>(kMaxSpr)) rows.resize(kMaxSpr);
  return rows;
}

bool isFree(const rec::Sertif& s) { return base::trim(s.Nom).empty(); }

// The cut comes before the trim, as in the stored field: two numbers that differ only from the
// 21st character on give the same key. A free record gives an empty key.
std::string nomKey(std::string_view number) { return base::ucase(base::trim(base::left(number, kNomLen))); }

rec::Sertif newSertif() {
  rec::Sertif s;
  blankText(s, "NomList");
  blankText(s, "Nom");
  return s;
}

rec::Sertif asStored(const rec::Sertif& s) {
  std::uint8_t b[rec::Sertif::kSize];
  s.encode(b);
  return rec::Sertif::decode(b);
}

core::AsRead sertAsLoaded(std::int32_t nom, const rec::Sertif& loaded) {
  core::AsRead read;
  read.record(sertifFile().path(), nom, loaded, "сертификат № " + base::trim(loaded.Nom));
  return read;
}

using SertChecks = std::function<std::optional<Itog>()>;

Result saveSert(std::int32_t nom, const rec::Sertif& loaded, rec::Sertif card) {
  Result out = with(Itog::Cancelled);
  const auto f = sertifFile();
  std::optional<rec::Sertif> now;
  return posted(
      "сертификат", SertChecks([&] { return asLoaded(f, nom, loaded, now, out); }),
      [&] {
        // A free record may still be named by links; they are cleared before the card turns it
        // into a certificate again. The links of a live certificate are its goods and stay.
        if (isFree(*now)) freeLinks(nom);
        card.Kod = now->Kod;
        f.write(nom, card);
        out = with(Itog::Saved, nom);
        out.sertif = asStored(card);
      },
      out);
}

Result saveNewSert(const rec::Sertif& card) {
  const std::string key = nomKey(card.Nom);
  Result out = with(Itog::Cancelled);
  const auto f = sertifFile();
  std::vector<rec::Sertif> all;
  const SertChecks checks = [&]() -> std::optional<Itog> {
    // The file is read again here because another workstation may have added certificates since
    // the window loaded its list. The writes below choose the slot from this same list.
    all = fs::readList<rec::Sertif>(f.path());
    // Free records take part with an empty key, so a card with a blank number would be answered as
    // a duplicate of one. The window refuses a blank number before it calls.
    for (std::size_t k = 0; k < all.size(); ++k)
      if (nomKey(all[k].Nom) == key) {
        out.kod = static_cast<std::int32_t>(k + 1);
        return Itog::Duplicate;
      }
    return std::nullopt;
  };
  return posted(
      "сертификат", checks,
      [&] {
        // Append unless a free record turns up: with 8 records and record 3 free, r goes from 9 to
        // 3; with none free it stays 9.
        std::size_t r = all.size() + 1;
        for (std::size_t k = 0; k < all.size(); ++k)
          if (isFree(all[k])) {
            r = k + 1;
            break;
          }
        const auto nom = static_cast<std::int32_t>(r);
        // Goods left linked to a deleted certificate do not pass to the new one.
        if (r <= all.size()) freeLinks(nom);
        rec::Sertif s = card;
        s.Kod = nom;
        f.write(nom, s);
        out = with(Itog::Saved, nom);
        out.sertif = asStored(s);
      },
      out);
}

Result deletSert(std::int32_t nom, const rec::Sertif& loaded) {
  Result out = with(Itog::Cancelled);
  const auto f = sertifFile();
  std::optional<rec::Sertif> now;
  return posted(
      "сертификат", SertChecks([&] { return asLoaded(f, nom, loaded, now, out); }),
      [&] {
        freeLinks(nom);
        // Starting from the record on disk keeps Kod. Clearing Nom is what makes isFree true and
        // lets saveNewSert use the record again.
        rec::Sertif s = *now;
        s.NomList.clear();
        s.Nom.clear();
        s.Post = 0;
        s.Zawod = 0;
        s.Organ = 0;
        s.DataWyd = 0;
        s.DataSrok = 0;
        f.write(nom, s);
        out = with(Itog::Saved, nom);
        out.sertif = asStored(s);
      },
      out);
}

Result addSpr(int i, const std::string& name) {
  Result out = with(Itog::Cancelled);
  const auto f = sprFile(i);
  std::vector<rec::SprNaz> all;
  const SertChecks checks = [&]() -> std::optional<Itog> {
    all = fs::readList<rec::SprNaz>(f.path());
    if (all.size() >= static_cast<std::size_t>(kMaxSpr)) return Itog::Full;
    return std::nullopt;
  };
  return posted(
      "справочник", checks,
      [&] {
        const auto kod = static_cast<std::int16_t>(all.size() + 1);
        rec::SprNaz e;
        blankText(e, "Naz");
        e.Kod = kod;
        e.Naz = name;
        f.write(kod, e);
        // Encoding and decoding cuts the name to its stored width, so the returned list matches
        // what a fresh read would give.
        std::uint8_t b[rec::SprNaz::kSize];
        e.encode(b);
        all.push_back(rec::SprNaz::decode(b));
        out = with(Itog::Saved, kod);
        out.spr = std::move(all);
      },
      out);
}

Result renameSpr(int i, std::int32_t kod, const rec::SprNaz& loaded, const std::string& name) {
  Result out = with(Itog::Cancelled);
  const auto f = sprFile(i);
  const SertChecks checks = [&]() -> std::optional<Itog> {
    if (kod < 1) {
      out.kod = kod;
      return Itog::Missing;
    }
    // An entry renamed, or its file cut, on another workstation since the window read it
    // is not written over.
    core::AsRead read;
    read.record(f.path(), kod, loaded, std::string(kSprNames[i]) + " «" + base::trim(loaded.Naz) + "»");
    if (std::optional<core::Notice> changed = core::changedMeanwhile(read)) {
      out.notice = std::move(changed);
      return Itog::Stale;
    }
    return std::nullopt;
  };
  return posted(
      "справочник", checks,
      [&] {
        // The entry is read again so that only Kod and Naz change in the stored record.
        rec::SprNaz e = f.read(kod);
        e.Kod = static_cast<std::int16_t>(kod);
        e.Naz = name;
        f.write(kod, e);
        out = with(Itog::Saved, kod);
        out.spr = {f.read(kod)};
      },
      out);
}

}  // namespace certificates

#include "certificates/tow_sert.h"

#include <functional>
#include <optional>
#include <stdexcept>

#include "core/as_read.h"
#include "core/posting.h"
#include "goods/towar.h"
#include "platform/fs/read_list.h"

namespace certificates {
namespace {

rec::TowSert slot(std::int32_t nom, std::int32_t sert, std::int32_t tow) {
  rec::TowSert t;
  t.Nom = nom;
  t.Sert = sert;
  t.Tow = tow;
  return t;
}

// A slot's bytes as stored.
core::AsRead::Bytes bytesOf(const rec::TowSert& t) {
  core::AsRead::Bytes b(rec::TowSert::kSize);
  t.encode(b.data());
  return b;
}

// Slot `nom` as it was read (`link`), for the one check under a change's hold.
core::AsRead slotAsRead(const std::string& path, std::int64_t nom, const rec::TowSert& link, std::string what) {
  core::AsRead read;
  read.record(path, rec::TowSert::kSize, nom, bytesOf(link), std::move(what));
  return read;
}

SvyazResult with(Svyaz itog, rec::TowSert link = {}) {
  SvyazResult r;
  r.itog = itog;
  r.link = link;
  return r;
}

}  // namespace

std::vector<rec::TowSert> loadTowSert() { return fs::readList<rec::TowSert>(towSertFile().path()); }

using LinkChecks = std::function<std::optional<Svyaz>()>;

SvyazResult addTowSert(std::int32_t sert, const rec::Sertif& loaded, std::int32_t tow) {
  SvyazResult out = with(Svyaz::Cancelled);
  const auto lf = towSertFile();
  std::size_t at = 0;  // the slot the link takes
  // A certificate without a number holds no goods: the window offers none for it.
  if (isFree(loaded)) throw std::invalid_argument("товар связывается с сертификатом без номера");
  const LinkChecks checks = [&]() -> std::optional<Svyaz> {
    if (std::optional<core::Notice> changed = core::changedMeanwhile(sertAsLoaded(sert, loaded))) {
      out.notice = std::move(changed);
      return Svyaz::Stale;
    }
    const auto tf = goods::towarFile();
    if (tow < 1 || !tf.exists() || tow > tf.count()) return Svyaz::TowMissing;
    if (goods::towDeleted(tf.read(tow))) return Svyaz::TowDeleted;
    const std::vector<rec::TowSert> links = fs::readList<rec::TowSert>(lf.path());
    at = links.size() + 1;
    for (std::size_t k = 0; k < links.size(); ++k) {
      if (links[k].Sert == loaded.Kod && links[k].Tow == tow) return Svyaz::Present;
      if (links[k].Sert == 0 && at > links.size()) at = k + 1;
    }
    return std::nullopt;
  };
  return posted(
      "товары сертификата", checks,
      [&] {
        const rec::TowSert t = slot(static_cast<std::int32_t>(at), loaded.Kod, tow);
        lf.write(static_cast<std::int64_t>(at), t);
        out = with(Svyaz::Saved, t);
      },
      out);
}

SvyazResult deletTowSert(std::int64_t nom, const rec::TowSert& link, const std::string& what) {
  SvyazResult out = with(Svyaz::Cancelled);
  const auto f = towSertFile();
  const LinkChecks checks = [&]() -> std::optional<Svyaz> {
    if (std::optional<core::Notice> changed = core::changedMeanwhile(slotAsRead(f.path(), nom, link, what))) {
      out.notice = std::move(changed);
      return Svyaz::Stale;
    }
    return std::nullopt;
  };
  return posted(
      "товары сертификата", checks,
      [&] {
        const rec::TowSert t = slot(static_cast<std::int32_t>(nom), 0, 0);
        f.write(nom, t);
        out = with(Svyaz::Saved, t);
      },
      out);
}

KodSert zagrKodSert(std::int32_t tow) {
  KodSert out;
  const auto sf = sertifFile();
  const std::int64_t kolSert = sf.exists() ? sf.count() : 0;
  const std::vector<rec::TowSert> links = loadTowSert();
  std::vector<std::size_t> toFree;
  for (std::size_t k = 0; k < links.size(); ++k) {
    const rec::TowSert& l = links[k];
    if (l.Nom != static_cast<std::int32_t>(k + 1)) ++out.beeps;
    if (tow == 0 || l.Tow != tow) continue;
    if (l.Sert <= 0 || l.Sert > kolSert) {
      toFree.push_back(k);
    } else if (!out.kods.empty() && l.Sert == out.kods.front()) {
      ++out.beeps;
      toFree.push_back(k);
    } else {
      out.kods.push_back(l.Sert);
    }
  }
  if (toFree.empty()) return out;
  // The freeing is a repair of the file along the way: a lock the user gave up, or a
  // write that fails, leaves the links as they are (the list is right either way).
  core::runPosting("Внимание!", {}, [&] {
    const auto f = towSertFile();
    for (const std::size_t k : toFree) {
      const auto nom = static_cast<std::int64_t>(k + 1);
      // A slot another workstation wrote since the list was read is its own: left.
      if (core::changedMeanwhile(slotAsRead(f.path(), nom, links[k], {}))) continue;
      f.write(nom, slot(static_cast<std::int32_t>(nom), 0, 0));
    }
  });
  return out;
}

}  // namespace certificates

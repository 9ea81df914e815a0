#include "certificates/tow_sert.h"

#include <functional>
#include <optional>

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

SvyazResult with(Svyaz itog, rec::TowSert link = {}) {
  SvyazResult r;
  r.itog = itog;
  r.link = link;
  return r;
}

}  // namespace

std::vector<rec::TowSert> loadTowSert() { return fs::readList<rec::TowSert>(towSertFile().path()); }

using LinkChecks = std::function<std::optional<Svyaz>()>;

SvyazResult addTowSert(std::int32_t sert, const std::string& loadedNom, std::int32_t tow) {
  SvyazResult out = with(Svyaz::Cancelled);
  const auto sf = sertifFile();
  const auto lf = towSertFile();
  rec::Sertif s;
  std::size_t at = 0;  // the slot the link takes
  const LinkChecks checks = [&]() -> std::optional<Svyaz> {
    if (sert < 1 || !sf.exists() || sert > sf.count()) return Svyaz::Stale;
    s = sf.read(sert);
    if (s.Nom != loadedNom || isFree(s)) return Svyaz::Stale;
    const auto tf = goods::towarFile();
    if (tow < 1 || !tf.exists() || tow > tf.count()) return Svyaz::TowMissing;
    if (goods::towDeleted(tf.read(tow))) return Svyaz::TowDeleted;
    const std::vector<rec::TowSert> links = fs::readList<rec::TowSert>(lf.path());
    at = links.size() + 1;
    for (std::size_t k = 0; k < links.size(); ++k) {
      if (links[k].Sert == s.Kod && links[k].Tow == tow) return Svyaz::Present;
      if (links[k].Sert == 0 && at > links.size()) at = k + 1;
    }
    return std::nullopt;
  };
  return posted(
      "товары сертификата", checks,
      [&] {
        const rec::TowSert t = slot(static_cast<std::int32_t>(at), s.Kod, tow);
        lf.write(static_cast<std::int64_t>(at), t);
        out = with(Svyaz::Saved, t);
      },
      out);
}

SvyazResult deletTowSert(const rec::TowSert& link) {
  SvyazResult out = with(Svyaz::Cancelled);
  const auto f = towSertFile();
  const LinkChecks checks = [&]() -> std::optional<Svyaz> {
    if (link.Nom < 1 || !f.exists() || link.Nom > f.count()) return Svyaz::Stale;
    const rec::TowSert now = f.read(link.Nom);
    if (now.Sert != link.Sert || now.Tow != link.Tow || link.Sert == 0) return Svyaz::Stale;
    return std::nullopt;
  };
  return posted(
      "товары сертификата", checks,
      [&] {
        const rec::TowSert t = slot(link.Nom, 0, 0);
        f.write(link.Nom, t);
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
    const std::int64_t n = f.count();
    for (const std::size_t k : toFree) {
      const auto nom = static_cast<std::int64_t>(k + 1);
      if (nom > n) continue;
      const rec::TowSert now = f.read(nom);
      if (now.Sert != links[k].Sert || now.Tow != links[k].Tow) continue;
      f.write(nom, slot(static_cast<std::int32_t>(nom), 0, 0));
    }
  });
  return out;
}

}  // namespace certificates

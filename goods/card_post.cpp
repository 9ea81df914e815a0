#include "goods/card_post.h"

#include <limits>

#include "core/damaged.h"
#include "core/files.h"
#include "core/store_posting.h"
#include "goods/towar.h"
#include "platform/base/error.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace goods {
namespace {

constexpr char kTitle[] = "Внимание!";

fs::RecordFile<rec::Sostaw> sostaw() { return fs::RecordFile<rec::Sostaw>(core::sostawFile()); }

// A store of the composition, its failure told by name.
core::PostingOutcome compositionPosting(const core::Writes& writes) {
  return core::runPosting(kTitle, {}, writes, core::saveFailureOf("состав продукции"));
}

}  // namespace

TowarSave SaveTowar(std::optional<std::int32_t> kod, const std::function<void(rec::Towar&)>& card) {
  TowarSave o;
  o.posting = core::runPosting(
      kTitle, {},
      [&] {
        const auto f = towarFile();
        f.create();
        rec::Towar& t = o.goods;
        if (kod) {
          t = f.read(*kod);
          // A stored item whose figures cannot be reckoned with is not written over: the
          // card would carry its damaged figures on (the purchase price and markup it does
          // not edit) or take the sale price from what the card showed of them.
          core::requireReckons(f.path(), towarName(t), t);
        } else {
          const std::int64_t n = newTowarKod(f);
          if (n > std::numeric_limits<std::int32_t>::max()) throw base::VbError(6, f.path());
          t = rec::Towar{};
          t.Kod = static_cast<std::int32_t>(n);
        }
        const std::int32_t at = kod ? *kod : t.Kod;
        t.Kod = at;
        card(t);
        t.Kod = at;
        f.write(at, t);
        if (edIzmOf(t) == 1) storeDefaultUnit();
      },
      core::saveFailureOf("товар"));
  return o;
}

TowarSave DeleteTowar(std::int32_t kod) {
  TowarSave o;
  o.posting = core::runPosting(
      kTitle, {},
      [&] {
        const auto f = towarFile();
        if (kod < 1 || kod > f.count()) throw base::VbError(63, f.path());
        o.goods = f.read(kod);
        markDeleted(o.goods);
        f.write(kod, o.goods);
      },
      core::saveFailureOf("товар"));
  return o;
}

core::PostingOutcome AddIngredient(std::int32_t product, std::int32_t ingr, double kol) {
  // The free slot is looked for and taken under the lock, so two workstations cannot
  // take the same one.
  return compositionPosting([&] {
    const auto f = sostaw();
    f.create();
    const std::vector<rec::Sostaw> all = fs::readList<rec::Sostaw>(f.path());
    std::int64_t slot = static_cast<std::int64_t>(all.size()) + 1;
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].Tow == 0) {
        slot = static_cast<std::int64_t>(i) + 1;
        break;
      }
    rec::Sostaw r = slot <= static_cast<std::int64_t>(all.size()) ? all[static_cast<std::size_t>(slot - 1)] : rec::Sostaw{};
    r.Nom = static_cast<std::int32_t>(slot);
    r.Tow = product;
    r.Ingr = ingr;
    r.Kol = kol;
    f.write(slot, r);
  });
}

core::PostingOutcome ChangeIngredient(std::int32_t nom, std::int32_t product, std::int32_t ingr, double kol) {
  return compositionPosting([&] {
    const auto f = sostaw();
    rec::Sostaw r = f.read(nom);
    if (r.Tow != product || r.Ingr != ingr) return;
    // A row whose quantity cannot be reckoned with is named, not written over.
    core::requireReckons(f.path(), core::recordName(nom), r);
    r.Kol = kol;
    f.write(nom, r);
  });
}

core::PostingOutcome RemoveIngredient(std::int32_t nom, std::int32_t product) {
  return compositionPosting([&] {
    const auto f = sostaw();
    if (nom < 1 || nom > f.count()) return;
    rec::Sostaw r = f.read(nom);
    if (r.Tow != product) return;
    r.Tow = 0;
    r.Ingr = 0;
    r.Kol = 0;
    f.write(nom, r);
  });
}

}  // namespace goods

#include "goods/card_post.h"

#include <algorithm>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/damaged_fields.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/store_posting.h"
#include "goods/towar.h"
#include "platform/base/error.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace goods {
namespace {

constexpr char kTitle[] = "Внимание!";

fs::RecordFile<rec::Sostaw> sostaw() { return fs::RecordFile<rec::Sostaw>(core::sostawFile()); }

// Runs `each(d)` for every field of a goods item that declares the sign of its figures.
template <class F>
void eachFigure(F&& each) {
  std::apply([&](const auto&... d) { (([&] {
                                        if constexpr (requires(const rec::Towar& t) { d.wrong(t); }) each(d);
                                      }()),
                                      ...); },
             rec::kLayout<rec::Towar>);
}

// Sets figure `name` of `t` as a new item has it (an empty record's).
void setAsNew(rec::Towar& t, std::string_view name) {
  static const rec::Towar fresh{};
  eachFigure([&](const auto& d) {
    if (d.name == name) t.*(d.member) = fresh.*(d.member);
  });
}

// What the notice calls a figure of the item that is not on the card, as the card's
// caption names it.
std::string figureCaption(std::string_view name) {
  if (name == "ZenPrix") return "Последняя цена прихода";
  return std::string(name);
}

// The figure `name` of `t` as the card shows money.
std::string figureText(const rec::Towar& t, std::string_view name) {
  std::string text;
  eachFigure([&](const auto& d) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(t.*(d.member))>, rec::Cy>)
      if (d.name == name) text = core::forms::moneyText(t.*(d.member));
  });
  return text;
}

bool onCard(std::string_view name) {
  return std::find(std::begin(kCardFigures), std::end(kCardFigures), name) != std::end(kCardFigures);
}

// Item `kod` as the card read it (`asRead`, none when the card could not read it), for
// the check under the write's hold: what receipts and sales move of it (rec::ownHold) is
// taken as it is now; everything else the card showed is held to what was read.
void refuseIfChanged(const fs::RecordFile<rec::Towar>& f, std::int32_t kod, const std::optional<rec::Towar>& asRead) {
  core::AsRead read;
  if (!asRead)
    read.record(f.path(), rec::Towar::kSize, kod, std::nullopt, "товар № " + std::to_string(kod));
  else
    read.held(f.path(), kod, *asRead, towarName(*asRead));
  core::refuseIfChangedMeanwhile(read);
}

// A store of the composition, its failure told by name.
core::PostingOutcome compositionPosting(const core::Writes& writes) {
  return core::runPosting(kTitle, {}, writes, core::saveFailureOf("состав продукции"));
}

}  // namespace

TowarSave SaveTowar(std::optional<std::int32_t> kod, const std::function<void(rec::Towar&)>& card,
                    const std::vector<std::string_view>& typed, const std::optional<rec::Towar>& asRead) {
  TowarSave o;
  std::vector<std::string_view> setNew;  // the damaged figures not on the card, set as a new item's
  std::string storedName;                // the damaged item as found
  core::Damage damage = core::Damage::Negative;
  o.posting = core::runPosting(
      kTitle, {},
      [&] {
        setNew.clear();
        const auto f = towarFile();
        f.create();
        rec::Towar& t = o.goods;
        if (kod) {
          refuseIfChanged(f, *kod, asRead);
          t = f.read(*kod);
          // A stored item whose figures cannot be reckoned with is not written over with
          // its damaged figures carried on, nor with a sale price taken from what the card
          // showed of them: each damaged figure on the card must have been typed anew. One
          // the card does not show is set as a new item has it.
          for (const std::string_view name : core::wrongFields(t)) {
            if (!onCard(name)) {
              setNew.push_back(name);
            } else if (std::find(typed.begin(), typed.end(), name) == typed.end()) {
              core::requireReckons(f.path(), towarName(t), t);
            }
          }
          if (!setNew.empty()) {
            storedName = towarName(t);
            damage = core::damageOf(t).value_or(core::Damage::Negative);
          }
          for (const std::string_view name : setNew) setAsNew(t, name);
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
        // The item as it will be stored is one every reader can reckon with.
        core::requireReckons(f.path(), towarName(t), t);
        f.write(at, t);
        if (edIzmOf(t) == 1) storeDefaultUnit();
      },
      core::saveFailureOf("товар"));
  if (o.posting.stored() && !setNew.empty()) {
    std::string effect;
    for (const std::string_view name : setNew)
      effect += "Число «" + figureCaption(name) + "» на карточке не показано: оно записано, как у нового товара, — " +
                figureText(o.goods, name) + ". ";
    effect += "Товар записан.";
    o.posting.notice = core::Notice{core::damagedText(towarFile().path(), storedName, effect, damage), ui::Icon::Info, kTitle};
  }
  return o;
}

TowarSave DeleteTowar(std::int32_t kod, const std::optional<rec::Towar>& asRead) {
  TowarSave o;
  o.posting = core::runPosting(
      kTitle, {},
      [&] {
        const auto f = towarFile();
        refuseIfChanged(f, kod, asRead);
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

// Composition row `asRead` as the card listed it, for the check under the write's hold.
void refuseIfRowChanged(const fs::RecordFile<rec::Sostaw>& f, const rec::Sostaw& asRead) {
  core::AsRead read;
  read.record(f.path(), asRead.Nom, asRead, "состав продукции, строка " + std::to_string(asRead.Nom));
  core::refuseIfChangedMeanwhile(read);
}

core::PostingOutcome ChangeIngredient(const rec::Sostaw& asRead, double kol) {
  return compositionPosting([&] {
    const auto f = sostaw();
    refuseIfRowChanged(f, asRead);
    rec::Sostaw r = f.read(asRead.Nom);
    // A row whose quantity cannot be reckoned with is named, not written over.
    core::requireReckons(f.path(), core::recordName(asRead.Nom), r);
    r.Kol = kol;
    f.write(asRead.Nom, r);
  });
}

core::PostingOutcome RemoveIngredient(const rec::Sostaw& asRead) {
  return compositionPosting([&] {
    const auto f = sostaw();
    refuseIfRowChanged(f, asRead);
    rec::Sostaw r = f.read(asRead.Nom);
    r.Tow = 0;
    r.Ingr = 0;
    r.Kol = 0;
    f.write(asRead.Nom, r);
  });
}

}  // namespace goods

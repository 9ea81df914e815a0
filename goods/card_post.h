#pragma once
// The postings of the goods cards (the catalogue's card and the chooser's short card):
// the item stored or marked deleted, and the rows of a composite item's composition
// (Sostaw4.dat). Each runs as one posting (core::runPosting) with the lock taken there,
// takes the card's values as plain data (worked out before the lock) and shows nothing:
// a failure comes back as the notice "Не удалось записать товар." ("... состав
// продукции.") with the reason.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/posting.h"
#include "core/records/goods03.h"

namespace goods {

struct TowarSave {
  core::PostingOutcome posting;  // Stored, NoLock or Failed
  rec::Towar goods;              // the item as written
};

// The figures of a goods item a goods card edits, by their field names: its sale price
// and the units in a pack. Its purchase price and markup are not on the card.
inline constexpr std::string_view kCardFigures[] = {"ZenOtp", "KolUpak"};

// Stores item `kod`, read afresh under the lock so that the fields the card does not
// edit keep what other workstations wrote meanwhile, or a new item (no `kod`) numbered
// from the file as it is now (its record count + 1), starting from an empty record.
// `card` puts the card's values into the record; Kod is the item's code. `typed` names
// the figures of kCardFigures the user typed anew on the card since it opened.
//
// A stored item that cannot be reckoned with (core::damageOf) is put right only when
// each of its damaged figures is either typed anew or not on the card at all; one that is
// not on the card (its purchase price) is set as a new item has it, the card's values
// then put in as for a new item, and named in the notice of the stored outcome. A damaged
// figure on the card that was not typed anew refuses the save by the item's name and
// leaves it as it is, as does an item that would be stored damaged.
//
// An edited item is held to `asRead`, the record as the card read it (none when the card
// could not read it): anything the card showed must read as it did, or the save is
// refused by core::changedMeanwhile naming the item and nothing is written. The figures
// postings write (its purchase price and markup) are taken as they are now.
TowarSave SaveTowar(std::optional<std::int32_t> kod, const std::function<void(rec::Towar&)>& card,
                    const std::vector<std::string_view>& typed = {},
                    const std::optional<rec::Towar>& asRead = std::nullopt);
// Marks item `kod` deleted (markDeleted) on its record read afresh, held to `asRead` as
// SaveTowar holds an edit.
TowarSave DeleteTowar(std::int32_t kod, const std::optional<rec::Towar>& asRead);

// Adds the ingredient `ingr` with `kol` to the composition of `product`: the first free
// slot (Tow 0) of the file as it is under the lock, or a new one.
core::PostingOutcome AddIngredient(std::int32_t product, std::int32_t ingr, double kol);
// Writes `kol` into composition row `asRead`.Nom, only while the row reads as `asRead`
// (the row as the card listed it): otherwise refused by core::changedMeanwhile naming the
// row, nothing written.
core::PostingOutcome ChangeIngredient(const rec::Sostaw& asRead, double kol);
// Frees composition row `asRead`.Nom, only while it reads as `asRead`, as ChangeIngredient.
core::PostingOutcome RemoveIngredient(const rec::Sostaw& asRead);

}  // namespace goods

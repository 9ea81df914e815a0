#pragma once
// The price-tag list of the program (core::g().SpisZen, tags at positions 1..N,
// position 0 empty): making a tag of a goods item and removing one.
#include <cstdint>
#include <functional>
#include <string>

#include "core/globals.h"
#include "core/records/goods03.h"

namespace goods {

// The tag of a goods item as the catalogue makes it: number `nom`, the printing
// firm's department name, category and item names trimmed, price "0.00",
// "Код товара N"; the other texts empty.
core::ZennikDan makeZennik(std::int16_t nom, const rec::Towar& t, const std::string& katNaz);
// Makes SpisZen hold positions 0..n (keeping 1..n-1) and puts the tag of `t` at n,
// numbered n. `n` is the number of lines of the window's list after the addition.
void AddZennik(const rec::Towar& t, const std::string& katNaz, std::int32_t n);
// Removes the tag at position i (1..N); the later tags move down one position and
// keep their numbers. A position outside the list removes nothing.
void DelZennik(std::int32_t i);
// Empties the list (position 0 only).
void clearSpisZen();
// The sample position passed to the price-tag settings: the current line's
// position + 1 as text, "0" when there is no current line (listIndex -1).
std::string ParamZen(int listIndex);

// What the catalogue's price-tag panel runs: the settings with a sample entry, the
// printer way and the Word way of printing the list, and whether the Word way's
// companion is installed. The price-tag subsystem installs them at start; until then
// the commands do nothing.
struct ZenActions {
  std::function<void(std::int32_t sample)> nastr;
  std::function<void()> printer;  // asks for the printer first
  std::function<void()> word;
  std::function<bool()> wordAvailable;
};
void setZenActions(ZenActions a);
const ZenActions& zenActions();

}  // namespace goods

/*
 * Finds cells of a turnover row and flags of a user record by number, handing back pointers or
 * references into the record itself, so a write through them changes its fields but not its raw
 * bytes. Accounts go through a switch to a member pointer; positions are counted down field by
 * field until the remainder falls inside one.
 */
#include "core/records/core01.h"

#include <stdexcept>

namespace rec {

namespace {

// The runs must keep the order and starting elements of Oborot::layout(): eleven of three cells
// and one of two make the 35 of kCells.
struct CellRun {
  std::array<Cy, 3> Oborot::*field;
  std::size_t first;  // first stored element
};

// The fields in the order of the row; a field contributes its stored elements.
constexpr std::array<CellRun, 12> kRow{{{&Oborot::Sch60, 0},
                                        {&Oborot::Sch62, 0},
                                        {&Oborot::Sch44, 0},
                                        {&Oborot::Sch41, 0},
                                        {&Oborot::Sch42, 0},
                                        {&Oborot::Sch50, 0},
                                        {&Oborot::Sch51, 0},
                                        {&Oborot::Sch46, 1},
                                        {&Oborot::Sch80, 0},
                                        {&Oborot::Sch00, 0},
                                        {&Oborot::Sch20, 0},
                                        {&Oborot::Rez, 0}}};

// Rez belongs to no account, so it is reached only through cell().
std::array<Cy, 3> Oborot::*fieldOfSchet(std::int16_t schet) {
  switch (schet) {
    case Schet::Sch00: return &Oborot::Sch00;
    case Schet::Sch20: return &Oborot::Sch20;
    case Schet::Sch41: return &Oborot::Sch41;
    case Schet::Sch42: return &Oborot::Sch42;
    case Schet::Sch44: return &Oborot::Sch44;
    case Schet::Sch46: return &Oborot::Sch46;
    case Schet::Sch50: return &Oborot::Sch50;
    case Schet::Sch51: return &Oborot::Sch51;
    case Schet::Sch60: return &Oborot::Sch60;
    case Schet::Sch62: return &Oborot::Sch62;
    case Schet::Sch80: return &Oborot::Sch80;
    default: return nullptr;
  }
}

}  // namespace

std::array<Cy, 3>* Oborot::sch(std::int16_t schet) {
  auto f = fieldOfSchet(schet);
  return f ? &(this->*f) : nullptr;
}

const std::array<Cy, 3>* Oborot::sch(std::int16_t schet) const {
  auto f = fieldOfSchet(schet);
  return f ? &(this->*f) : nullptr;
}

// For k = 22 the seven runs before Sch46 take off 21; the remaining 1 plus first = 1 gives
// Sch46[2], the credit.
Cy& Oborot::cell(std::size_t k) {
  for (const CellRun& run : kRow) {
    const std::size_t stored = 3 - run.first;
    if (k < stored) return (this->*run.field)[run.first + k];
    k -= stored;
  }
  throw std::out_of_range("нет такой ячейки оборота");
}

const Cy& Oborot::cell(std::size_t k) const { return const_cast<Oborot*>(this)->cell(k); }

// The widths tested must match the array sizes: k = 13 loses 3, 4 and 5 and lands on DPrix[1],
// while 42 leaves 8 at PrOtc and throws.
Bool16& Polzovatel::prava(std::size_t k) {
  if (k < 3) return TPrix[k];
  k -= 3;
  if (k < 4) return TRasx[k];
  k -= 4;
  if (k < 5) return TOper[k];
  k -= 5;
  if (k < 4) return DPrix[k];
  k -= 4;
  if (k < 5) return DRasx[k];
  k -= 5;
  if (k < 4) return DOper[k];
  k -= 4;
  if (k < 5) return PrTow[k];
  k -= 5;
  if (k < 4) return PrDoc[k];
  k -= 4;
  if (k < 8) return PrOtc[k];
  throw std::out_of_range("нет такого права пользователя");
}

const Bool16& Polzovatel::prava(std::size_t k) const { return const_cast<Polzovatel*>(this)->prava(k); }

}  // namespace rec

/*
 * Picks record fields at run time, by name from the stored bytes or by index as references into
 * the record; an unknown name or index throws.
 */
#include "core/records/records.h"

#include <stdexcept>

namespace rec {

bool Rekvisit::storedFirstByteZero(std::string_view field) const {
  // Tests raw, not the decoded member: WalKop is checked at raw[212], whatever the string now
  // holds.
  for (const FieldInfo& f : fieldTable<Rekvisit>())
    if (f.name == field) return raw[f.offset] == 0;
  throw std::invalid_argument("в реквизитах нет поля " + std::string(field));
}

Cy& NaklSha::sum(std::size_t i) {
  switch (i) {
    case 0: return SumPost;
    case 1: return SumSeb;
    case 2: return SumDok;
    case 3: return SumSkl;
  }
  throw std::out_of_range("нет такой суммы накладной");
}
// The cast is sound because the non-const overload only selects a member and writes nothing.
const Cy& NaklSha::sum(std::size_t i) const { return const_cast<NaklSha*>(this)->sum(i); }

Cy& NaklSod::zen(std::size_t i) {
  switch (i) {
    case 0: return ZenPost;
    case 1: return ZenPrix;
    case 2: return ZenOtp;
    case 3: return ZenSkl;
  }
  throw std::out_of_range("нет такой цены строки накладной");
}
const Cy& NaklSod::zen(std::size_t i) const { return const_cast<NaklSod*>(this)->zen(i); }

}  // namespace rec

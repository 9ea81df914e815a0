/*
 * Builds price tags from goods items and keeps them in the shared global list, where position 0
 * stays a blank placeholder so that tag positions match their 1-based numbers.
 */
#include "goods/zennik.h"

#include "core/records/money_text.h"
#include "platform/base/number.h"
#include "platform/base/text.h"

namespace goods {

core::ZennikDan makeZennik(std::int16_t nom, const rec::Towar& t, const std::string& katNaz) {
  const auto& s = core::g();
  core::ZennikDan z;
  z.Nom = nom;
  // Index 0 counts as no firm; with it or an index past the end, Predpr stays empty.
  if (s.TekFirm >= 1 && static_cast<std::size_t>(s.TekFirm) < s.FirmRekw.size())
    z.Predpr = base::trim(s.FirmRekw[static_cast<std::size_t>(s.TekFirm)].NazPodr);
  z.Kat = base::trim(katNaz);
  z.Naz = base::trim(t.Naz);
  z.Zena = rec::amountInPattern(t.ZenOtp, "0.00");
  z.KodTow = "Код товара " + std::to_string(t.Kod);
  return z;
}

void AddZennik(const rec::Towar& t, const std::string& katNaz, std::int32_t n) {
  if (n < 1 || n > 32767) return;
  auto& list = core::g().SpisZen;
  // Resizing also cuts: with n = 3, a list holding 1..5 loses tags 4 and 5.
  list.resize(static_cast<std::size_t>(n) + 1);
  list[static_cast<std::size_t>(n)] = makeZennik(static_cast<std::int16_t>(n), t, katNaz);
}

void DelZennik(std::int32_t i) {
  auto& list = core::g().SpisZen;
  if (i < 1 || static_cast<std::size_t>(i) >= list.size()) return;
  list.erase(list.begin() + i);
}

void clearSpisZen() { core::g().SpisZen.assign(1, core::ZennikDan{}); }

std::string ParamZen(int listIndex) { return listIndex < 0 ? "0" : std::to_string(listIndex + 1); }

namespace {
// The local static is built on first call, so installing actions does not depend on static
// initialisation order.
ZenActions& actions() {
  static ZenActions a;
  return a;
}
}  // namespace

void setZenActions(ZenActions a) { actions() = std::move(a); }
const ZenActions& zenActions() { return actions(); }

}  // namespace goods

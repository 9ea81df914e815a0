/*
 * Fills the action table of the goods catalogue's panel with calls into this library; printing
 * starts only when a hook is invoked.
 */
#include "pricetags/register.h"

#include "goods/zennik.h"
#include "pricetags/f_nastr_zen.h"
#include "pricetags/zennik_print.h"
#include "printing/word/obmen_word.h"

namespace pricetags {

void registerPriceTags() {
  goods::ZenActions a;
  a.nastr = [](std::int32_t n) { showNastrZen(n); };
  a.printer = [] {
    // ZennikPrinter asks nothing itself, so the question comes first.
    if (askPrinterReady()) ZennikPrinter();
  };
  a.word = [] { ZennikWord(); };
  a.wordAvailable = [] { return printing::companionAvailable("Lumeva"); };
  goods::setZenActions(std::move(a));
}

}  // namespace pricetags

#pragma once
// The acts of completed works: of a client order (print kind 19) and of a sales note
// of the document journal (print kind 20), one layout as text for the text preview.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/records/goods03.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"

namespace printing {

struct AktDoc {
  std::optional<std::string> refused;  // no act: the order is gone or damaged, or a file unreadable
  std::string text;
  double date = 0;  // the act's date, which its printout is named with
};

// The act of client order `nom`: reads the categories, goods, ZakazKli.Sha and ZakKli3.Sod.
AktDoc buildAktZakaz(std::int16_t nom, const rec::Kontragent& client);
void PrintAktZakaz(std::int16_t nom, const rec::Kontragent& client);

// The act of a sales note: `note` its header as the journal holds it, `lines` its
// lines (goods, price ZenOtp, quantity Kol), the goods and categories indexed by code.
AktDoc buildAktDoc(const rec::NaklSha& note, std::span<const rec::NaklSod> lines, std::span<const rec::Towar> goods,
                   std::span<const rec::TowKat> categories, const rec::Kontragent& client);
void PrintAktDoc(const rec::NaklSha& note, std::span<const rec::NaklSod> lines, std::span<const rec::Towar> goods,
                 std::span<const rec::TowKat> categories, const rec::Kontragent& client);

}  // namespace printing

#pragma once
// The money figures that may take either sign: every other money field of a record, and
// every figure a record reckons of its own (T::reckoned()), is declared zero or more
// (Sign::NotNegative), so a negative one is damaged. This list holds each figure declared
// Sign::Either, once, with the reason a negative is sound there; the records' own
// declarations must agree with it (tests/core/records), so a figure declared either sign
// by mistake, or held to zero or more where the program writes a negative, shows.
#include <string_view>

namespace rec {

struct EitherSign {
  std::string_view record;  // the record type
  std::string_view figure;  // its field, or the name of a figure of T::reckoned()
  std::string_view reason;  // why a negative is sound
};

// A cell of the turnover row: an account's balance may be negative, and the correction of
// the turnover sheet sets a cell to a value of either sign.
inline constexpr std::string_view kTurnoverCell = "a turnover cell: balances and the sheet's corrections take either sign";

// A figure the turnover sheet and the carry reckon of a turnover row (Oborot::reckoned).
inline constexpr std::string_view kTurnoverFigure =
    "a balance or total of a turnover row: an account gone over its side, or corrected, is negative";

inline constexpr EitherSign kEitherSign[] = {
    {"WremRezerv", "Kol", "a reservation journal row: + for a reservation, - for its release"},
    {"Oborot", "Sch60", kTurnoverCell},
    {"Oborot", "Sch62", kTurnoverCell},
    {"Oborot", "Sch44", kTurnoverCell},
    {"Oborot", "Sch41", kTurnoverCell},
    {"Oborot", "Sch42", kTurnoverCell},
    {"Oborot", "Sch50", kTurnoverCell},
    {"Oborot", "Sch51", kTurnoverCell},
    {"Oborot", "Sch46", kTurnoverCell},
    {"Oborot", "Sch80", kTurnoverCell},
    {"Oborot", "Sch00", kTurnoverCell},
    {"Oborot", "Sch20", kTurnoverCell},
    {"Oborot", "Rez", "spare cells of the turnover row, carried as they are by the month opening"},
    {"Oborot", "SalKon60", kTurnoverFigure},
    {"Oborot", "SalKon62", kTurnoverFigure},
    {"Oborot", "SalKon41", kTurnoverFigure},
    {"Oborot", "SalKon42", kTurnoverFigure},
    {"Oborot", "SalKon44", kTurnoverFigure},
    {"Oborot", "SalKon46", kTurnoverFigure},
    {"Oborot", "SalKon80", kTurnoverFigure},
    {"Oborot", "SalKon50", kTurnoverFigure},
    {"Oborot", "SalKon51", kTurnoverFigure},
    {"Oborot", "SalKon00", kTurnoverFigure},
    {"Oborot", "SalKon20", kTurnoverFigure},
    {"Oborot", "Perenos80", kTurnoverFigure},
    {"Oborot", "ItogNachDt", kTurnoverFigure},
    {"Oborot", "ItogNachKt", kTurnoverFigure},
    {"Oborot", "ItogDt", kTurnoverFigure},
    {"Oborot", "ItogKt", kTurnoverFigure},
    {"Oborot", "ItogKonDt", kTurnoverFigure},
    {"Oborot", "ItogKonKt", kTurnoverFigure},
    {"KrtOper", "Sum",
     "the opening entry carries the card's saldo; every other entry holds it zero or more by the entry's own "
     "rule (KrtOper::reckoned)"},
    {"ArhProd", "NacenReal", "markup realised on a batch: a sale below the purchase price makes it negative"},
    {"Partija", "NacenReal", "markup realised on a batch: a sale below the purchase price makes it negative"},
    {"AktSha", "Sum", "an act's total: a dispatch revaluation's signed sum, negative for a discount"},
    {"TowGrup", "NacenWal", "markup earned on a group's goods: a client return takes it off"},
    {"TowKat", "NacenWal", "markup earned on a category's goods: a client return takes it off"},
    {"Towar", "NacenWal", "markup earned on a goods item: a client return takes it off"},
    {"Kontragent", "NacenWal", "markup earned on a counterpart: a client return takes it off the supplier"},
    {"Kontragent", "Saldo", "the balance of settlements: an advance makes it negative"},
    {"Kontragent", "SumProd", "a supplier's payable for sold goods: a payment ahead of the sales makes it negative"},
    {"OrdNds", "Nds", "the VAT a settling payment states: what is left after the earlier payments, either sign"},
    {"VurnOper", "Sum",
     "a journal entry: the account correction stores the signed difference, a note's markup entry the markup "
     "as reckoned"},
    // Figures a record reckons of its own.
    {"Kontragent", "-Saldo", "the saldo's opposite: either sign as the saldo itself"},
    {"AktSod", "Kol * ZenNow - Kol * ZenStar", "a revaluation's difference: a price lowered makes it negative"},
    {"NaklSod", "Kol * ZenOtp - Kol * ZenPrix", "a line's markup: a sale below the purchase price"},
    {"Partija", "Ostatok * (ZenOtp - ZenPrix)", "the markup held in a batch's remainder: a sale price below purchase"},
    {"Partija", "ZenOtp / ZenPrix", "the markup percent of a batch: a sale price below purchase"},
    {"Partija", "Ostatok - Rezerv",
     "the free quantity: a batch reserved beyond its remainder is told by the lists that reserve from it "
     "(core::listsBatch)"},
};

}  // namespace rec

#pragma once
// The list of every record type, for tests that run over all of them.
#include <gtest/gtest.h>

#include "core/records/records.h"

namespace rec::test {

using AllRecords =
    ::testing::Types<WremRezerv, DelNom, BazaPath, SprNaz, Oborot, KrtOper, Polzovatel, StatTow, ArhProd, Rekvisit,
                     Kurs, NastrCopy, TowGrup, TowKat, Towar, WwodTowPos, Sostaw, Kontragent, SkidPorog, VurnOper,
                     MemFlag, KasOrder, Partija, NaklSha, NaklSod, RascSrok, FakturNom, AktSha, AktSod, TipNaklSod,
                     Shrift, NastrNakl, OrdSod, OrdNds, ZakSha, ZakSod, KonfigZen, KonfigOkno, Sertif, TowSert, OrgRekv,
                     BankRekv, ReestrPlat>;

}  // namespace rec::test

#pragma once
// The data files of the day that the table's readers read, each with its record type.
#include "tests/damage/table.h"

namespace damage_test::files {

const DataFile& sklad();       // Sklad4.dat: the stock batches
const DataFile& zakazKli();    // ZakazKli.Sha: the client orders (record 1 numbers them)
const DataFile& zakKliSod();   // ZakKli3.Sod: their lines
const DataFile& rasxSha();     // 012024/Rasx3.Sha: the dispatch notes
const DataFile& rasxSod();     // 012024/Rasx5.Sod: their lines
const DataFile& prixSha();     // 012024/Prix3.Sha: the receipt notes
const DataFile& prixSod();     // 012024/Prix5.Sod: their lines
const DataFile& ordDat();      // 012024/Ord.Dat: the cash orders
const DataFile& ordSod();      // 012024/Ord.Sod: the lines of the expense orders
const DataFile& ordNds();      // 012024/Ord.Nds: the VAT the receipt orders state
const DataFile& dwig();        // 012024/Dwig.dwg: the month's turnover and its days
const DataFile& kliKrt();      // 012024/Kli.Krt: the clients' account cards

}  // namespace damage_test::files

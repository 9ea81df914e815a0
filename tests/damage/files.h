#pragma once
// Every data file of the database folder and of the program folder, by its name, with
// its record type: the map the table finds the record type of a file a reader read in.
#include <string_view>

#include "tests/damage/table.h"

namespace damage_test::files {

// The record type of the file `name` ("Sklad4.dat", "012024/Rasx5.Sod", "app/Wrem.dat"),
// by the file's own name whatever the folder; nothing for a file the map does not know.
const DataFile* typeOf(std::string_view name);

}  // namespace damage_test::files

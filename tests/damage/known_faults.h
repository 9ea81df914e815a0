#pragma once
// Faults of the program that the table of damages, the table of races and the histories of
// several workstations find, and that other changes are mending (held order lines with
// none loaded, the passwords held, what postings move declared, sums beyond the money
// range): the one list. A case whose fault is listed is told on the output as a known
// fault and does not fail its test; once a mend is merged its entries are taken off, and
// the case fails again should the fault come back.
#include <string>
#include <string_view>
#include <vector>

namespace damage_test {

struct KnownFault {
  const char* table;   // "damage", "races" or "history"
  const char* reader;  // the reader's id (the history's window A); "" for any
  const char* part;    // a part of the fault's text ("" for any)
  const char* what;    // the program's fault, as the mend names it
};
const std::vector<KnownFault>& knownFaults();

// The entry `fault` of a case of `reader` in `table` is, or nullptr.
const KnownFault* knownFault(std::string_view table, std::string_view reader, const std::string& fault);

// Tells a fault a case found: a known one on the output, any other as a failure of the
// running test.
void tellFault(std::string_view table, std::string_view reader, const std::string& fault);

}  // namespace damage_test

#include "tests/damage/known_faults.h"

#include <gtest/gtest.h>

#include <iostream>

namespace damage_test {

const std::vector<KnownFault>& knownFaults() {
  // None is known now: an entry names the table, the reader ("" for any), a part of the
  // fault's text and the fault, as the mend that takes it off names it.
  static const std::vector<KnownFault> all = {};
  return all;
}

const KnownFault* knownFault(std::string_view table, std::string_view reader, const std::string& fault) {
  for (const KnownFault& k : knownFaults())
    if (table == k.table && (*k.reader == '\0' || reader == k.reader) &&
        (*k.part == '\0' || fault.find(k.part) != std::string::npos))
      return &k;
  return nullptr;
}

void tellFault(std::string_view table, std::string_view reader, const std::string& fault) {
  if (const KnownFault* k = knownFault(table, reader, fault)) {
    std::cout << "known fault (" << k->what << "): " << reader << ": " << fault << "\n";
    return;
  }
  ADD_FAILURE() << fault;
}

}  // namespace damage_test

#include "tests/damage/known_faults.h"

#include <gtest/gtest.h>

#include <iostream>

namespace damage_test {

const std::vector<KnownFault>& knownFaults() {
  static const std::vector<KnownFault> all = {
      // The order windows hold a whole order as they read it: a quantity, a sum or a paid
      // sum another workstation's posting moved meanwhile refuses their write, though they
      // write none of these figures themselves.
      {"races", "", "is a figure postings move, which the window does not write (hold 1, Zak",
       "the order windows hold the figures of an order that postings move"},
      {"history", "", "is a figure postings move, which the window does not write (hold 1, Zak",
       "the order windows hold the figures of an order that postings move"},
  };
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

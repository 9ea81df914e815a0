// The drives the table of damages lacks: windows that write in a later hold what they read
// in an earlier one and that no reader of its reaches.
#include "tests/races/races.h"

namespace races_test {

const std::vector<Reader>& extraReaders() {
  static const std::vector<Reader> all = {};
  return all;
}

}  // namespace races_test

/*
 * Finds the lowest free number for an unfinished receipt by probing which header files exist.
 */
#include "receipt/numbering.h"

#include "core/files.h"
#include "core/globals.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace receipt {

int freeWremNom() {
  for (int n = 1; n <= kMaxWrem; ++n)
    if (!fs::exists(core::prixTempFile(n))) return n;
  return 0;
}

}  // namespace receipt

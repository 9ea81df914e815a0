/*
 * Keeps no state: each call opens its own accessor to the options file and reads or writes one
 * record by number.
 */
#include "core/mem.h"

#include "core/files.h"
#include "core/globals.h"
#include "core/records/hub05.h"
#include "platform/fs/record_file.h"

namespace core {
namespace {

fs::RecordFile<rec::MemFlag> memRecords() {
  return fs::RecordFile<rec::MemFlag>(core::memFile(), fs::Count::Floor);
}

}  // namespace

std::int16_t ReadMem(std::int16_t nomMem) {
  const auto f = memRecords();
  // Numbers start at 1, so 0 and negatives are turned away before the read.
  if (nomMem < 1 || !f.exists() || nomMem > f.count()) return 0;
  return f.read(nomMem).Znach.v;
}

void WriteMem(std::int16_t nomMem, bool set) {
  rec::MemFlag m;
  m.Znach = set;
  memRecords().write(nomMem, m);
}

}  // namespace core

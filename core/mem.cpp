#include "core/mem.h"

#include "core/globals.h"
#include "core/records/hub05.h"
#include "platform/fs/record_file.h"

namespace core {
namespace {

fs::RecordFile<rec::MemFlag> memFile() {
  return fs::RecordFile<rec::MemFlag>(core::appFile("\\Mem.dat"), fs::Count::Floor);
}

}  // namespace

std::int16_t ReadMem(std::int16_t nomMem) {
  const auto f = memFile();
  if (nomMem < 1 || !f.exists() || nomMem > f.count()) return 0;
  return f.read(nomMem).Znach.v;
}

void WriteMem(std::int16_t nomMem, bool set) {
  rec::MemFlag m;
  m.Znach = set;
  memFile().write(nomMem, m);
}

}  // namespace core

#include "core/notes.h"

#include "core/globals.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace core {

std::int64_t nextNaklNom(const std::string& headerFile) {
  return fs::RecordFile<rec::NaklSha>(headerFile, fs::Count::Floor).count() + 1;
}

std::int64_t rascSlot(const std::vector<rec::RascSrok>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Nom == 0) return static_cast<std::int64_t>(i) + 1;
  return static_cast<std::int64_t>(rows.size()) + 1;
}

std::vector<std::uint8_t> readStockBytes() { return fs::readRawList(skladFile(), rec::Partija::kSize); }

std::vector<rec::Partija> readStock() { return fs::readList<rec::Partija>(skladFile()); }

}  // namespace core

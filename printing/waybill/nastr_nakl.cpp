#include "printing/waybill/nastr_nakl.h"

#include <vector>

#include "core/globals.h"
#include "platform/base/error.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace printing {

std::string nastrNaklPath(std::int16_t rasxDoc) { return core::appFile(rasxDoc == 0 ? kPrintPri : kPrintRas); }

bool nastrNaklPresent(const std::string& path) {
  return fs::fileLength(path) >= static_cast<std::int64_t>(rec::NastrNakl::kSize) && !fs::isDirectory(path);
}

std::optional<rec::NastrNakl> readNastrNakl(const std::string& path) {
  if (!nastrNaklPresent(path)) return std::nullopt;
  try {
    return fs::RecordFile<rec::NastrNakl>(path, fs::Count::Floor).read(1);
  } catch (const base::VbError&) {
    return std::nullopt;
  }
}

void writeNastrNakl(const std::string& path, const rec::NastrNakl& r) {
  const fs::RecordFile<rec::NastrNakl> f(path, fs::Count::Floor);
  std::vector<rec::NastrNakl> records;
  // The records kept after the first are read by the rule of every whole-file read: a
  // file that is there and cannot be read is not taken for an empty one (fs::Unreadable).
  if (nastrNaklPresent(path)) records = fs::readList<rec::NastrNakl>(path);
  if (records.empty()) records.resize(1);
  records[0] = r;
  f.rewrite(records);
}

}  // namespace printing

/*
 * Runs whole, picked and piecewise reads of record files under one rule: errors 53 and 76 yield an
 * empty result, and another VbError is rethrown as Unreadable with the same number.
 */
#include "platform/fs/read_list.h"

#include <utility>

namespace fs {

std::string readFailedText(const std::string& path, int error) {
  return "Не удается прочитать файл " + path + ": " + base::errorText(error);
}

// message_ is built from path_, not from the parameter, which has been moved from by then; path_
// must stay declared before message_.
Unreadable::Unreadable(std::string path, int error)
    : base::VbError(error, path), path_(std::move(path)), message_(readFailedText(path_, error)) {}

std::vector<std::uint8_t> readRawList(const std::string& path, std::size_t size) {
  try {
    return RawRecordFile(path, size).readAll();
  } catch (const base::VbError& e) {
    if (!isMissing(e)) throw Unreadable(path, e.number());
  }
  return {};
}

RawRecordFile::Picked readRawPicked(const std::string& path, std::size_t size, const std::vector<std::int64_t>& wanted) {
  try {
    return RawRecordFile(path, size).readPicked(wanted);
  } catch (const base::VbError& e) {
    if (!isMissing(e)) throw Unreadable(path, e.number());
  }
  return {};
}

void eachListed(const std::string& path, std::size_t size, const RawRecordFile::Piece& piece,
                const std::function<void(std::size_t records)>& sized) {
  try {
    RawRecordFile(path, size).readEach(piece, sized);
  } catch (const base::VbError& e) {
    // With a missing folder `sized` is not called at all, while a missing file calls it with 0.
    if (!isMissing(e)) throw Unreadable(path, e.number());
  }
}

}  // namespace fs

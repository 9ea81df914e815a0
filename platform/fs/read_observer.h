#pragma once
// A test may learn every record a record file reads (fs::RawRecordFile read, readAll,
// readEach): the observer is told the file (its path as resolved), the record size, the
// first record read (from 1), how many were read from there and whether the file was read
// whole. A whole-file read of bytes (fs::readFile, and the source of a copy) is told with
// record size 0, first 1 and the bytes read as its count, read whole. None is set in the program, where a read
// costs one test of a null pointer.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fs {

using ReadObserver = void (*)(const std::string& path, std::size_t recordSize, std::int64_t first, std::int64_t count,
                              bool whole);
// Sets the observer; nullptr stops it.
void setReadObserver(ReadObserver observer);

namespace detail {
// Tells the observer, when one is set.
void tellRead(const std::string& path, std::size_t recordSize, std::int64_t first, std::int64_t count, bool whole);
}  // namespace detail

}  // namespace fs

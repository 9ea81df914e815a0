#pragma once
// A test may learn every write the program makes to its files, as it makes it (inside a
// posting frame too, where the bytes reach the file at the commit): the records a record
// file writes (fs::RawRecordFile write, append: the path as resolved, the record size,
// the first record written, from 1, and how many), and a file replaced whole (a record
// file's rewrite, an atomic write, a copy or a rename over it, each file a tree's copy
// writes), removed (also the source of a rename), or created where nothing was (a record
// file's create, a folder made). None is set in the program, where a write costs one test of a null
// pointer.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fs {

enum class WriteKind { Records, Replaced, Removed, Created };

// For Replaced and Removed, recordSize is the record file's (0 where the writer knows no
// records), first is 1 and count the records written (0 for a removal). For Created,
// recordSize is the record file's (0 for a folder), first 1 and count 0.
using WriteObserver = void (*)(const std::string& path, std::size_t recordSize, std::int64_t first,
                               std::int64_t count, WriteKind kind);
// Sets the observer; nullptr stops it.
void setWriteObserver(WriteObserver observer);

namespace detail {
// Tells the observer, when one is set.
void tellWrite(const std::string& path, std::size_t recordSize, std::int64_t first, std::int64_t count,
               WriteKind kind);
}  // namespace detail

}  // namespace fs

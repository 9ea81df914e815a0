#pragma once
// Folder copy and folder size, done natively (never through a shell) and never
// following symbolic links; free space of a folder's file system.
#include <cstdint>
#include <functional>
#include <string_view>

namespace fs {

// Copies the folder `from` into `to` (created), files and sub-folders; symbolic links
// are skipped. `progress` is called per entry (may be empty). Throws base::VbError.
void copyTree(std::string_view from, std::string_view to, const std::function<void()>& progress = {});
// Bytes of the regular files under `dir`, not following links.
std::int64_t treeSize(std::string_view dir, const std::function<void()>& progress = {});
// Bytes free to an unprivileged user on the file system of `dir`; -1 when unknown.
std::int64_t freeSpace(std::string_view dir);

}  // namespace fs

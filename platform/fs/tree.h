#pragma once
// Folder copy and folder size, done natively (never through a shell) and never
// following symbolic links; free space of a folder's file system.
#include <cstdint>
#include <functional>
#include <string_view>

namespace fs {

// Which files a folder copy writes: every file, or (a backup into the same place again)
// only those the target has no copy of or an older one; those copies then take the
// original's modification time, so the next copy skips what has not changed.
enum class CopyMode { All, Newer };

// Copies the folder `from` into `to` (created), files and sub-folders, empty ones too;
// symbolic links and special files are skipped; a copy into `from` itself is refused
// (75). Each file is written under a temporary name beside its copy and renamed over it,
// so a copy that fails half-way leaves every earlier copy of a file whole.
// `progress` is called per entry (may be empty). Throws base::VbError.
void copyTree(std::string_view from, std::string_view to, const std::function<void()>& progress = {},
              CopyMode mode = CopyMode::All);
// Bytes of the regular files under `dir`, not following links.
std::int64_t treeSize(std::string_view dir, const std::function<void()>& progress = {});
// Bytes free to an unprivileged user on the file system of `dir`; -1 when unknown.
std::int64_t freeSpace(std::string_view dir);

}  // namespace fs

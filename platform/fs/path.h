#pragma once
// Names as the system writes them: "\Name" forms joined to a folder, existing names
// matched without regard to case, new files created with the spelling given.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fs {

// Joins a folder and a name written with "\" or "/" separators ("\Stat\KliSta2.dat").
// The result uses "/" and is not yet resolved against the disk.
std::string join(std::string_view folder, std::string_view name);

// Resolves each component of `path` case-insensitively (Russian and Latin letters)
// against what exists; components that do not exist keep the spelling given.
// Lets "BazaDat.ini" open "Bazadat.ini".
std::string resolve(std::string_view path);

bool exists(std::string_view path);       // file or folder, resolved
bool isDirectory(std::string_view path);
std::int64_t fileLength(std::string_view path);  // -1 when missing
double modificationDate(std::string_view path);  // workstation date (days since 1899-12-30); 0 when missing

// The operations below throw base::VbError with the workstation's error number on failure.
void removeFile(std::string_view path);             // 53 when missing
void renameOver(std::string_view from, std::string_view to);  // replaces `to` atomically
void makeDirectory(std::string_view path);          // one level; 75 when it exists as a file
// Replaces `to` by a copy of `from` made whole on disk first (a temporary file fsync'd
// and renamed over it); a `to` that holds the same bytes already is left untouched.
void copyFile(std::string_view from, std::string_view to);
void clearReadOnly(std::string_view path);          // adds the owner's write bit
void fsyncDirectory(std::string_view dir);

std::vector<std::string> listDirectory(std::string_view dir);  // names only, no "." / ".."

// Whether files can be made in `dir`: creates a file under a name of its own, made
// exclusively (never a file that is already there, whatever its letter case), and
// deletes it again. 0 when both succeed, otherwise the workstation's error number of the
// step that failed (76 when the folder cannot be found). Creates no folder.
int probeFolder(std::string_view dir);

}  // namespace fs

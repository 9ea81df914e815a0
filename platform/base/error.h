#pragma once
// Error numbers of the workstation that the windows branch on: 5 invalid call,
// 6 overflow, 7 out of memory, 13 type mismatch, 52 bad file name, 53 file not found,
// 55 file already open, 57 device I/O error, 58 file already exists, 61 disk full,
// 68 device unavailable, 70 permission denied, 71 disk not ready, 75 path/file access
// error, 76 path not found, 380 invalid property value, 381 invalid index.
#include <stdexcept>
#include <string>
#include <string_view>

namespace base {

class VbError : public std::runtime_error {
 public:
  explicit VbError(int number, const std::string& detail = {});
  int number() const noexcept { return number_; }
 private:
  int number_;
};

// The error number for a C errno value (EACCES/EPERM/EROFS → 70, ENOENT → 53,
// ENOTDIR → 76, EBUSY/EAGAIN/EWOULDBLOCK → 70, ENOSPC → 61, EIO → 57, …).
int errorFromErrno(int err);
// The workstation's text for an error number, in Russian as the workstation shows it
// ("Отказано в доступе", "Файл не найден", …). Messages built on it may name a file,
// never add a text of the operating system (which may be English).
std::string errorText(int number);

// Writes one line to the program's log, its standard error: "vantorel: ", the text (line
// breaks in it become blanks) and a line feed, in one write so that the lines of several
// threads do not mix. Never throws; a log that cannot be written is passed over.
void logLine(std::string_view text) noexcept;

}  // namespace base

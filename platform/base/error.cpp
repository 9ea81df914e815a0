#include "platform/base/error.h"

#include <cerrno>

namespace base {

VbError::VbError(int number, const std::string& detail)
    : std::runtime_error(detail.empty() ? errorText(number) : errorText(number) + ": " + detail), number_(number) {}

int errorFromErrno(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case ETXTBSY:
      return 70;
    case ENOENT:
      return 53;
    case ENOTDIR:
    case ELOOP:
      return 76;
    case ENAMETOOLONG:
    case EINVAL:
      return 52;
    case EEXIST:
    case ENOTEMPTY:
      return 58;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 61;
    case EIO:
      return 57;
    case ENOMEM:
      return 7;
    case EMFILE:
    case ENFILE:
      return 67;
    case ENXIO:
    case ENODEV:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ESTALE:
      return 68;
    case EISDIR:
    case EXDEV:
    default:
      return 75;
  }
}

std::string errorText(int number) {
  switch (number) {
    case 3: return "Return without GoSub";
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 63: return "Bad record number";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 74: return "Can't rename with different drive";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 380: return "Invalid property value";
    case 381: return "Invalid property array index";
    default: return "Application-defined or object-defined error";
  }
}

}  // namespace base

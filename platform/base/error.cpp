/*
 * Turns failures of system calls into the workstation's error numbers, and those numbers into
 * Russian texts. A number from errorFromErrno can go straight into VbError, whose constructor
 * builds its message with errorText. Every number errorFromErrno returns has its own text there; a
 * new one without a text would show the general message. logLine stands apart and writes directly
 * to standard error.
 */
#include "platform/base/error.h"

#include <unistd.h>

#include <cerrno>

namespace base {

// VbError(53, "a.dat") has the message "Файл не найден: a.dat"; without a detail the text stands
// alone.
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
    // Where both constants are equal, as on Linux, a second label with the same value would not
    // compile.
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
    // Any other value ends here, 0 included, so errno must be passed only after a call has failed.
    default:
      return 75;
  }
}

std::string errorText(int number) {
  // The texts a Russian-language workstation shows for its error numbers.
  switch (number) {
    case 3: return "Return без GoSub";
    case 5: return "Недопустимый вызов процедуры или аргумент";
    case 6: return "Переполнение";
    case 7: return "Недостаточно памяти";
    case 9: return "Индекс вне допустимого диапазона";
    case 11: return "Деление на ноль";
    case 13: return "Несоответствие типа";
    case 52: return "Неверное имя или номер файла";
    case 53: return "Файл не найден";
    case 54: return "Неверный режим файла";
    case 55: return "Файл уже открыт";
    case 57: return "Ошибка ввода-вывода устройства";
    case 58: return "Файл уже существует";
    case 61: return "Диск заполнен";
    case 62: return "Ввод после конца файла";
    case 63: return "Неверный номер записи";
    case 67: return "Слишком много файлов";
    case 68: return "Устройство недоступно";
    case 70: return "Отказано в доступе";
    case 71: return "Диск не готов";
    case 74: return "Невозможно переименовать с изменением диска";
    case 75: return "Ошибка доступа к пути или файлу";
    case 76: return "Путь не найден";
    case 380: return "Недопустимое значение свойства";
    case 381: return "Недопустимый индекс массива свойств";
    default: return "Ошибка, определяемая приложением или объектом";
  }
}

void logLine(std::string_view text) noexcept {
  // Building the line may throw for lack of memory, and an exception leaving a noexcept function
  // would end the program.
  try {
    std::string line = "vantorel: ";
    line.reserve(line.size() + text.size() + 1);
    for (char c : text) line.push_back(c == '\n' || c == '\r' ? ' ' : c);
    line.push_back('\n');
    for (std::size_t at = 0; at < line.size();) {
      // Usually one pass writes the whole line. A partial write goes on from `at`, and a call
      // interrupted by a signal is repeated.
      const ssize_t n = ::write(STDERR_FILENO, line.data() + at, line.size() - at);
      if (n > 0) at += static_cast<std::size_t>(n);
      else if (n < 0 && errno == EINTR) continue;
      else break;
    }
  } catch (...) {
    // No memory for the line: nothing is written.
  }
}

}  // namespace base

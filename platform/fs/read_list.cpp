#include "platform/fs/read_list.h"

#include <utility>

namespace fs {

std::string readFailedText(const std::string& path, int error) {
  return "Не удается прочитать файл " + path + ": " + base::errorText(error);
}

Unreadable::Unreadable(std::string path, int error)
    : base::VbError(error, path), path_(std::move(path)), message_(readFailedText(path_, error)) {}

}  // namespace fs

#pragma once
#include <stdexcept>

namespace office {

// A template that cannot be read or is not a text document, or a document that
// cannot be saved. The message can be shown to the user as it is.
class DocError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace office

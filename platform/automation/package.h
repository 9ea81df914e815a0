#pragma once
// The zip package of an office document, written with libzip: parts stored or deflated at
// the fast level, in the order they are added (an OpenDocument's "mimetype" first). libzip
// writes the package straight into the file layer's fs::AtomicFile, a temporary file
// beside the target that is made durable and only then given the document's name, so
// that a document is either whole or absent, even after a power cut, and a save that
// fails leaves the old document as it was.
#include <deque>
#include <memory>
#include <string>
#include <string_view>

typedef struct zip zip_t;

namespace fs {
class AtomicFile;
}

namespace office::detail {

class PackageWriter {
 public:
  // `failText` starts the message of any failure ("Не удается сохранить документ");
  // the target's path and the reason follow it. Throws DocError, among others when the
  // temporary file cannot be made beside the target.
  PackageWriter(std::string target, std::string failText);
  ~PackageWriter();  // the temporary file goes unless the package was committed
  PackageWriter(const PackageWriter&) = delete;
  PackageWriter& operator=(const PackageWriter&) = delete;

  // A part kept as it is (the OpenDocument "mimetype" must be).
  void addStored(std::string_view name, std::string_view data);
  // A part deflated.
  void addDeflated(std::string_view name, std::string data);

  // Packs the parts into the temporary file, makes it durable and renames it over the
  // target. Throws DocError.
  void commit();

 private:
  struct Output;
  [[noreturn]] void fail(const std::string& why);
  void add(std::string_view name, std::string data, bool deflated);

  std::string target_, failText_;
  std::unique_ptr<fs::AtomicFile> file_;
  std::unique_ptr<Output> out_;
  zip_t* zip_ = nullptr;
  std::deque<std::string> parts_;  // the parts' texts, read by libzip when it packs them
};

}  // namespace office::detail

#pragma once
// The zip package of an office document, written with libzip: parts stored or deflated at
// the fast level, the first part (an OpenDocument's "mimetype") first in the file, the
// whole written to a temporary file beside the target, made durable and only then given
// the document's name, so that a document is either whole or absent, even after a
// power cut.
#include <deque>
#include <string>
#include <string_view>

typedef struct zip zip_t;
typedef struct zip_source zip_source_t;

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
  void addDeflated(std::string_view name, std::string_view data);

  // A deflated part written piece by piece: begin, then text appended to buffer(), then
  // end().
  void begin(std::string_view name);
  std::string& buffer() { return pending_; }
  void end();

  // Packs the parts, writes the file, makes it durable and renames it over the target.
  // Throws DocError.
  void commit();

 private:
  [[noreturn]] void fail(const std::string& why);
  void add(std::string_view name, std::string data, bool deflated);

  std::string target_, failText_;
  zip_source_t* archive_ = nullptr;  // the package, built in memory
  zip_t* zip_ = nullptr;
  std::deque<std::string> parts_;  // the texts of the parts, read when the package is packed
  bool open_ = false;
  std::string name_;     // of the part being written piece by piece
  std::string pending_;  // its text
};

}  // namespace office::detail

#pragma once
// The zip package of an office document: parts stored or deflated, in the order they are
// added (an OpenDocument's "mimetype" first), each with plain local and central headers
// (no Zip64, no extra fields: older office programs read nothing else). A part is
// deflated by ISA-L's igzip at its fast level when it is added, and kept as it is when
// deflate would not make it smaller. The package goes into the file layer's
// fs::AtomicFile, a temporary file beside the target that is made durable and only then
// given the document's name, so that a document is either whole or absent, even after a
// power cut, and a save that fails leaves the old document as it was.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  // A part deflated (stored when deflate cannot shrink it).
  void addDeflated(std::string_view name, std::string_view data);

  // Writes the parts and their directory into the temporary file, makes it durable and
  // renames it over the target. Throws DocError.
  void commit();

 private:
  // A part's central directory entry: what its local header holds, and where that is.
  struct Entry {
    std::string name;
    std::uint32_t crc = 0, packedSize = 0, size = 0, offset = 0;
    std::uint16_t method = 0, flags = 0, needed = 0;
  };
  [[noreturn]] void fail(const std::string& why);
  // The fields a part's local header and its directory entry share, from the version
  // needed to the length of the extra field, appended to `out`.
  void putSharedFields(std::string& out, const Entry& e) const;
  void add(std::string_view name, std::string_view data, bool deflate);
  // Deflates `data` into `room` bytes at `out`: the size it took, 0 when it did not fit.
  std::size_t pack(std::string_view data, char* out, std::size_t room);

  std::string target_, failText_;
  std::unique_ptr<fs::AtomicFile> file_;
  std::unique_ptr<std::uint8_t[]> levelSpace_;  // the deflate level's work space
  std::vector<Entry> entries_;
  std::string bytes_;  // the package so far: each part's local header and data
  std::uint16_t dosTime_ = 0, dosDate_ = 0;  // when the package was made, as zip stores it
  bool open_ = false;  // until committed or failed
};

}  // namespace office::detail

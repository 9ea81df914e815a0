#pragma once
// The zip package of an office document, written with libzip: parts stored or deflated at
// the fast level, the first part (an OpenDocument's "mimetype") first in the file. libzip
// writes the package straight into a temporary file beside the target (the file layer's
// fs::AtomicFile), which is made durable and only then given the document's name, so
// that a document is either whole or absent, even after a power cut.
//
// The large part of a document (a sheet's or a text's XML) is streamed: its writer runs
// while libzip deflates, handing its text over in blocks of a fixed size, so that the
// text is never held whole in memory.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct zip zip_t;
typedef struct zip_source zip_source_t;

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

  // The text of a streamed part: its writer appends to text() and calls spill() now
  // and then (after a row, a paragraph); spill() hands the text over once it has grown
  // to a block, and the writer goes on with an empty text.
  class Stream {
   public:
    std::string& text() { return text_; }
    void spill();

   private:
    friend class PackageWriter;
    struct Pipe;
    explicit Stream(Pipe& pipe);
    Pipe& pipe_;
    std::string& text_;
  };
  // A deflated part whose text `write` produces while the package is packed, in
  // commit(), in the order the streamed parts were added. What `write` throws leaves
  // commit() as it is, and no document is written.
  void addStreamed(std::string_view name, std::function<void(Stream&)> write);

  // Packs the parts into the temporary file, makes it durable and renames it over the
  // target. Throws DocError.
  void commit();

 private:
  struct Output;
  [[noreturn]] void fail(const std::string& why);
  void add(std::string_view name, zip_source_t* src, bool deflated);

  std::string target_, failText_;
  std::unique_ptr<fs::AtomicFile> file_;
  std::unique_ptr<Output> out_;
  zip_t* zip_ = nullptr;
  std::deque<std::string> parts_;  // the texts of the whole parts, read when the package is packed
  struct Streamed {
    std::unique_ptr<Stream::Pipe> pipe;
    std::function<void(Stream&)> write;
  };
  std::vector<Streamed> streamed_;
};

}  // namespace office::detail

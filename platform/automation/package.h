#pragma once
// The zip package of an office document, written with libzip: parts stored or deflated at
// the fast level, the first part (an OpenDocument's "mimetype") first in the file. libzip
// writes the package straight into a temporary file beside the target (the file layer's
// fs::AtomicFile), which is made durable and only then given the document's name, so
// that a document is either whole or absent, even after a power cut.
//
// The deflated parts are deflated here, not by libzip: a part is cut into blocks that
// are deflated side by side on a few threads and joined into one deflate stream, which
// libzip writes as it is. A streamed part's writer hands its text over while it writes,
// so its text is never held whole: it goes into a few block slots that are reused once
// deflated, and only the deflated blocks are kept until the package is packed. The
// slots, the threads' deflate memory and the deflated blocks lie in one buffer of pages
// of the commit's own (base::PageBuffer), and libzip's output is gathered in the slots
// once they are free, so that writing a document costs a few page faults rather than
// one per 4 KiB of its working memory.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct zip zip_t;

namespace fs {
class AtomicFile;
}

namespace office::detail {

class PackageWriter {
  struct Part;
  struct Block;
  class Deflater;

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
  // and then (after a row, a paragraph); spill() takes the text over once it has grown
  // past a few pages, and the writer goes on with an empty text.
  class Stream {
   public:
    std::string& text() { return text_; }
    void spill();

   private:
    friend class PackageWriter;
    Stream(Part& part, Deflater& deflater) : part_(part), deflater_(deflater) {}
    void take();
    void end();
    Part& part_;
    Deflater& deflater_;
    std::string text_;
    Block* open_ = nullptr;  // the block being filled, the part's last
  };
  // A deflated part whose text `write` produces in commit(), in the order the streamed
  // parts were added. What `write` throws leaves commit() as it is, and no document is
  // written.
  void addStreamed(std::string_view name, std::function<void(Stream&)> write);

  // Runs the streamed parts' writers, packs the parts into the temporary file, makes it
  // durable and renames it over the target. Throws DocError.
  void commit();

 private:
  struct Output;
  [[noreturn]] void fail(const std::string& why);
  Part& add(std::string_view name, bool deflated);

  std::string target_, failText_;
  std::unique_ptr<fs::AtomicFile> file_;
  std::unique_ptr<Output> out_;
  zip_t* zip_ = nullptr;
  std::vector<std::unique_ptr<Part>> parts_;  // read by libzip when the package is packed
  struct Streamed {
    Part* part;
    std::function<void(Stream&)> write;
  };
  std::vector<Streamed> streamed_;
};

}  // namespace office::detail

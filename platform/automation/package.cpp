#include "platform/automation/package.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/automation/doc_error.h"
#include "platform/base/error.h"
#include "platform/fs/atomic_file.h"

namespace office::detail {

namespace {

// Fast deflate: a document's XML is large and repetitive, and the fast level keeps most
// of the gain at a fraction of the time of the default one.
constexpr zip_uint32_t kLevel = 1;
constexpr const char* kNoMemory = "недостаточно памяти";

constexpr const char* kNotPacked = "ошибка упаковки документа";

// The reason of a libzip failure in the workstation's words: a lack of memory, the
// system's error where libzip has one, else that the document could not be packed.
std::string zipReason(zip_error_t* e) {
  if (zip_error_code_zip(e) == ZIP_ER_MEMORY) return kNoMemory;
  if (zip_error_system_type(e) == ZIP_ET_SYS && zip_error_code_system(e) != 0)
    return base::errorText(base::errorFromErrno(zip_error_code_system(e)));
  return kNotPacked;
}

}  // namespace

// The package file as libzip sees it: a new archive, written into the temporary file at
// the offsets libzip asks (it goes back to complete each part's header once the part is
// packed).
struct PackageWriter::Output {
  fs::AtomicFile& file;
  std::uint64_t at = 0;    // the offset of the next write
  std::uint64_t size = 0;  // the file's length so far
  zip_error_t error;
  std::string failure;  // the file layer's message of a failed write (the disk's reason)

  explicit Output(fs::AtomicFile& f) : file(f) { zip_error_init(&error); }
  ~Output() { zip_error_fini(&error); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  static zip_int64_t call(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto& o = *static_cast<Output*>(self);
    try {
      switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
          return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                                ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                                ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                                ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
        case ZIP_SOURCE_STAT:
          // The package is new: there is no archive to read.
          zip_error_set(&o.error, ZIP_ER_READ, ENOENT);
          return -1;
        case ZIP_SOURCE_BEGIN_WRITE:
          o.at = o.size = 0;
          return 0;
        case ZIP_SOURCE_WRITE:
          o.file.writeAt(static_cast<std::int64_t>(o.at), data, len);
          o.at += len;
          o.size = std::max(o.size, o.at);
          return static_cast<zip_int64_t>(len);
        case ZIP_SOURCE_SEEK_WRITE: {
          const zip_int64_t to = zip_source_seek_compute_offset(o.at, o.size, data, len, &o.error);
          if (to < 0) return -1;
          o.at = static_cast<std::uint64_t>(to);
          return 0;
        }
        case ZIP_SOURCE_TELL_WRITE:
          return static_cast<zip_int64_t>(o.at);
        case ZIP_SOURCE_COMMIT_WRITE:      // made durable and renamed by the writer's commit
        case ZIP_SOURCE_ROLLBACK_WRITE:    // the temporary file goes with the writer
        case ZIP_SOURCE_REMOVE:
        case ZIP_SOURCE_FREE:
        case ZIP_SOURCE_CLOSE:
          return 0;
        case ZIP_SOURCE_ERROR:
          return zip_error_to_data(&o.error, data, len);
        default:
          zip_error_set(&o.error, ZIP_ER_OPNOTSUPP, 0);
          return -1;
      }
    } catch (const base::VbError& e) {
      o.failure = e.what();
      zip_error_set(&o.error, ZIP_ER_WRITE, 0);
    }
    return -1;
  }
};

PackageWriter::PackageWriter(std::string target, std::string failText)
    : target_(std::move(target)), failText_(std::move(failText)) {
  // A folder that refuses the document is known before the document is built.
  try {
    file_ = std::make_unique<fs::AtomicFile>(target_);
  } catch (const base::VbError& e) {
    fail(e.what());
  }
  out_ = std::make_unique<Output>(*file_);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_function_create(&Output::call, out_.get(), &error);
  if (src) {
    zip_ = zip_open_from_source(src, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip_) zip_source_free(src);
  }
  if (!zip_) {
    const std::string why = zipReason(&error);
    zip_error_fini(&error);
    fail(why);
  }
  zip_error_fini(&error);
}

PackageWriter::~PackageWriter() {
  if (zip_) zip_discard(zip_);
}

void PackageWriter::fail(const std::string& why) {
  if (zip_) zip_discard(zip_);
  zip_ = nullptr;
  throw DocError(failText_ + " " + target_ + (why.empty() ? "" : ": " + why));
}

void PackageWriter::add(std::string_view name, std::string data, bool deflated) {
  if (!zip_) fail("");
  // libzip reads the text when it packs the part, in commit(): the text is kept till then.
  const std::string& text = parts_.emplace_back(std::move(data));
  zip_source_t* src = zip_source_buffer(zip_, text.data(), text.size(), 0);
  if (!src) fail(zipReason(zip_get_error(zip_)));
  const std::string n(name);
  const zip_int64_t index = zip_file_add(zip_, n.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(src);
    fail(zipReason(zip_get_error(zip_)));
  }
  const auto i = static_cast<zip_uint64_t>(index);
  if (zip_set_file_compression(zip_, i, deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, deflated ? kLevel : 0) != 0)
    fail(zipReason(zip_get_error(zip_)));
}

void PackageWriter::addStored(std::string_view name, std::string_view data) {
  add(name, std::string(data), false);
}

void PackageWriter::addDeflated(std::string_view name, std::string data) { add(name, std::move(data), true); }

void PackageWriter::commit() {
  if (!zip_) fail("");
  // libzip packs the parts into the temporary file: a refused write is told in the file
  // layer's words, anything else as zipReason tells it.
  if (zip_close(zip_) != 0) fail(out_->failure.empty() ? zipReason(zip_get_error(zip_)) : out_->failure);
  zip_ = nullptr;  // closed and freed by libzip
  parts_.clear();
  // Made durable, then given the document's name.
  try {
    file_->commit();
  } catch (const base::VbError& e) {
    fail(e.what());
  }
}

}  // namespace office::detail

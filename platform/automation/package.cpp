#include "platform/automation/package.h"

#include <zip.h>

#include <new>

#include "platform/automation/odt.h"
#include "platform/base/error.h"
#include "platform/fs/posix_io.h"
#include "platform/fs/text_file.h"

namespace office::detail {

namespace {

// Fast deflate: a document's XML is large and repetitive, and the fast level keeps most
// of the gain at a fraction of the time of the default one.
constexpr zip_uint32_t kLevel = 1;
constexpr const char* kNoMemory = "недостаточно памяти";

std::string zipReason(zip_error_t* e) {
  const std::string text = zip_error_strerror(e);
  return zip_error_code_zip(e) == ZIP_ER_MEMORY ? kNoMemory : text;
}

}  // namespace

PackageWriter::PackageWriter(std::string target, std::string failText)
    : target_(std::move(target)), failText_(std::move(failText)) {
  // A folder that refuses the document is known before the document is built: a
  // temporary file is made there and removed.
  try {
    fs::detail::TempFile probe(target_, 0644);
  } catch (const base::VbError& e) {
    fail(e.what());
  }
  zip_error_t error;
  zip_error_init(&error);
  archive_ = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (archive_) {
    zip_ = zip_open_from_source(archive_, ZIP_TRUNCATE, &error);
    if (!zip_) {
      zip_source_free(archive_);
      archive_ = nullptr;
    }
  }
  if (!zip_) {
    const std::string why = zipReason(&error);
    zip_error_fini(&error);
    fail(why);
  }
  zip_error_fini(&error);
  // The package stays readable after it is closed: it goes into the file then.
  zip_source_keep(archive_);
}

PackageWriter::~PackageWriter() {
  if (zip_) zip_discard(zip_);
  if (archive_) zip_source_free(archive_);
}

void PackageWriter::fail(const std::string& why) {
  if (zip_) zip_discard(zip_);
  zip_ = nullptr;
  throw DocError(failText_ + " " + target_ + (why.empty() ? "" : ": " + why));
}

void PackageWriter::add(std::string_view name, std::string data, bool deflated) {
  if (!zip_) fail("");
  parts_.push_back(std::move(data));
  const std::string& text = parts_.back();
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

void PackageWriter::addStored(std::string_view name, std::string_view data) { add(name, std::string(data), false); }

void PackageWriter::addDeflated(std::string_view name, std::string_view data) { add(name, std::string(data), true); }

void PackageWriter::begin(std::string_view name) {
  name_ = std::string(name);
  pending_.clear();
  open_ = true;
}

void PackageWriter::end() {
  if (!open_) return;
  open_ = false;
  add(name_, std::move(pending_), true);
  pending_ = std::string();
}

void PackageWriter::commit() {
  if (open_) end();
  if (!zip_) fail("");
  // Packs every part into the package in memory.
  if (zip_close(zip_) != 0) {
    const std::string why = zipReason(zip_get_error(zip_));
    fail(why);
  }
  zip_ = nullptr;
  parts_.clear();
  // Then into the document through the file layer: a temporary file beside it, made
  // durable, then renamed over it.
  try {
    std::string bytes;
    if (zip_source_open(archive_) != 0) fail(zipReason(zip_source_error(archive_)));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(archive_, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) bytes.reserve(st.size);
    char chunk[1 << 16];
    for (;;) {
      const zip_int64_t n = zip_source_read(archive_, chunk, sizeof chunk);
      if (n < 0) {
        const std::string why = zipReason(zip_source_error(archive_));
        zip_source_close(archive_);
        fail(why);
      }
      if (n == 0) break;
      bytes.append(chunk, static_cast<std::size_t>(n));
    }
    zip_source_close(archive_);
    fs::writeFileAtomic(target_, bytes);
  } catch (const base::VbError& e) {
    fail(e.what());
  } catch (const std::bad_alloc&) {
    fail(kNoMemory);
  }
}

}  // namespace office::detail

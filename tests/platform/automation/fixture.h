/*
 * Makes and inspects ZIP packages on disk with libzip and pugixml alone, so that results can be
 * judged independently of the code under test. writeOdt wraps a body in the XML it needs and packs
 * it; zipEntries reads a package back, and zipEntry and loadContent narrow that to one entry or to
 * the parsed content. TempDir supplies the folder and removes it with everything inside at the end
 * of its scope.
 */
#pragma once
// Small OpenDocument packages and temporary folders for the document tests.
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace office::test {

// Pass it by reference: a copy would hold the same path, and its destructor would delete the
// folder while the original is still in use.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X in place, so it needs a writable buffer.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vantorel-office-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::vector<std::pair<std::string, std::string>> zipEntries(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> out;
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &err);
  // A file that can't be opened as an archive gives an empty list. Otherwise the order is that of
  // the archive, which lets a test check which entry comes first.
  if (!za) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
    std::string data(static_cast<std::size_t>(st.size), '\0');
    zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    if (!data.empty()) zip_fread(f, data.data(), data.size());
    zip_fclose(f);
    out.emplace_back(st.name, std::move(data));
  }
  zip_discard(za);
  return out;
}

// An absent entry and an empty one both come back as an empty string.
inline std::string zipEntry(const std::string& path, const std::string& name) {
  for (auto& [n, d] : zipEntries(path))
    if (n == name) return d;
  return {};
}

// The root element stays open here; writeOdt appends styles and body and closes it.
inline constexpr const char* kContentHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\">";

// Writes a package whose body is `body` (the inside of office:text). Extra entries
// (a macro folder, say) can be added.
inline void writeOdt(const std::string& path, const std::string& body, const std::string& autoStyles = "",
                     const std::vector<std::pair<std::string, std::string>>& extra = {},
                     const std::string& mimetype = "application/vnd.oasis.opendocument.text") {
  // OpenDocument wants mimetype as the first entry, stored uncompressed, so it leads the list and
  // extra entries go last.
  std::vector<std::pair<std::string, std::string>> parts = {
      {"mimetype", mimetype},
      {"META-INF/manifest.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
       "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
       "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"" + mimetype + "\"/>"
       "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
       "</manifest:manifest>"},
      {"content.xml", std::string(kContentHead) + "<office:automatic-styles>" + autoStyles +
                          "</office:automatic-styles><office:body><office:text>" + body +
                          "</office:text></office:body></office:document-content>"}};
  parts.insert(parts.end(), extra.begin(), extra.end());
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  for (auto& [name, data] : parts) {
    // The buffer is not copied (last argument 0) and is read only in zip_close, so parts must stay
    // alive and unchanged until then.
    zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
    zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (name == "mimetype") zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
  }
  zip_close(za);
}

// The content.xml of a saved document, parsed.
inline bool loadContent(const std::string& odt, pugi::xml_document& doc) {
  std::string xml = zipEntry(odt, "content.xml");
  // pugixml drops text nodes of blanks alone by default; the extra flag keeps them, as they count
  // in a document's text.
  return static_cast<bool>(doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata));
}

}  // namespace office::test

#pragma once
// A workstation for the companion tests: a program folder with the exchange files and
// Baza.set, a database folder with Konfig3.dat, a recording opener, and the readers
// of what a run left behind.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/records/pricetags17.h"
#include "office/common/companion.h"
#include "platform/automation/odt.h"
#include "platform/base/cp1251.h"
#include "tests/fixtures/paths.h"
#include "tests/platform/automation/fixture.h"

namespace office::test {

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Lines in Windows-1251, each ended by CR LF.
inline std::string sodBytes(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += *base::utf8ToCp1251(l) + "\r\n";
  return out;
}

// Every file and folder below `root` with its size (folders -1): a run that must
// create nothing leaves this unchanged.
inline std::map<std::string, std::int64_t> listing(const std::string& root) {
  std::map<std::string, std::int64_t> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec)) {
    out[it->path().string()] = it->is_directory() ? -1 : static_cast<std::int64_t>(it->file_size());
  }
  return out;
}

// Rewrites a package with one entry's text changed (`from` → `to`), the others as they are.
inline void editPackage(const std::string& from, const std::string& to, const std::string& entry,
                        const std::string& find, const std::string& replace) {
  auto entries = zipEntries(from);
  int err = 0;
  zip_t* za = zip_open(to.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  for (auto& [name, data] : entries) {
    if (name == entry)
      for (auto pos = data.find(find); pos != std::string::npos; pos = data.find(find, pos + replace.size()))
        data.replace(pos, find.size(), replace);
    zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
    zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (name == "mimetype") zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
  }
  zip_close(za);
}

inline std::string installedTemplate(const std::string& name) { return std::string(VANTOREL_TEMPLATE_DIR) + "/" + name; }

class Workstation {
 public:
  Workstation() : app(dir / "app"), db(dir / "baza") {
    std::filesystem::create_directories(app);
    std::filesystem::create_directories(db);
    chmod(dir.path().c_str(), 0755);
    writeBytes(app + "/Baza.set", db + "\r\n");
  }

  TempDir dir;
  const std::string app;  // the program folder
  const std::string db;   // the database folder
  std::vector<std::string> opened;
  bool openerWorks = true;

  office::Run run(std::vector<std::string> args) {
    return office::Run{std::move(args), app, [this](const std::string& p) {
                         opened.push_back(p);
                         return openerWorks;
                       }};
  }

  void sod(const std::vector<std::string>& lines) { writeBytes(app + "/Sod.txt", sodBytes(lines)); }

  // Konfig3.dat with the fold-margin slot (raw value) and the tags per row.
  void settings(std::int16_t fold, std::int16_t columns) const {
    rec::KonfigZen k;
    k.Otstup = rec::Bool16::fromRaw(fold);
    k.Kolonok = columns;
    std::string bytes(rec::KonfigZen::kSize, '\0');
    k.encode(reinterpret_cast<std::uint8_t*>(bytes.data()));
    writeBytes(db + "/Konfig3.dat", bytes);
  }

  // Copies an installed template into the program folder, as the main program does.
  std::string installed(const std::string& name) const {
    std::filesystem::copy_file(installedTemplate(name), app + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
    return app + "/" + name;
  }
};

// The text of a paragraph-like element: its text with text:s blanks, tabs and breaks.
inline std::string nodeText(const pugi::xml_node& n) {
  std::string out;
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata) {
      out += c.value();
    } else if (c.type() == pugi::node_element) {
      std::string name = c.name();
      if (name == "text:s")
        out += std::string(static_cast<std::size_t>(c.attribute("text:c").as_int(1)), ' ');
      else if (name == "text:tab")
        out += '\t';
      else if (name == "text:line-break")
        out += '\n';
      else
        out += nodeText(c);
    }
  }
  return out;
}

// The paragraphs of an element, each as text, in document order.
inline std::vector<std::string> paragraphs(const pugi::xml_node& n) {
  std::vector<std::string> out;
  for (auto p : n.select_nodes(".//text:p | .//text:h")) out.push_back(nodeText(p.node()));
  return out;
}

// Runs `body` in a child process that has dropped root's rights (uid and gid 65534),
// so that file permissions hold for it; its exit code (99: the rights could not be
// dropped, 100: it did not end normally).
inline int asUnprivileged(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    int rc = 99;
    bool dropped = geteuid() != 0 ||
                   (setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0);
    if (dropped) rc = body();
    _exit(rc);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}  // namespace office::test

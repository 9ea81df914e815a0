#include "platform/fs/hold.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/base/text.h"
#include "platform/fs/frame_hooks.h"
#include "platform/fs/hold_hooks.h"
#include "platform/fs/path.h"
#include "platform/fs/posix_io.h"

namespace fs::detail {

HoldState* gHold = nullptr;

namespace {

// `p` with "/" separators, repeated separators folded and a trailing one dropped; empty
// when it has a "." or ".." component (left to the resolution without a hold).
std::string folded(const std::string& p) {
  std::string out;
  out.reserve(p.size());
  std::size_t i = 0;
  if (!p.empty() && p[0] == '/') {
    out.push_back('/');
    i = 1;
  }
  while (i <= p.size()) {
    std::size_t e = p.find('/', i);
    if (e == std::string::npos) e = p.size();
    const std::string_view comp(p.data() + i, e - i);
    i = e + 1;
    if (comp.empty()) continue;
    if (comp == "." || comp == "..") return {};
    if (!out.empty() && out.back() != '/') out.push_back('/');
    out += comp;
  }
  return out;
}

std::string under(const std::string& base, std::string_view leaf) {
  return base.empty() ? std::string(leaf) : base + "/" + std::string(leaf);
}

// Whether `key` (a path relative to a held folder) is `p` or lies under it, each
// component of `p` matched without regard to case.
bool within(std::string_view key, std::string_view p) {
  if (p.empty()) return true;
  std::size_t i = 0, j = 0;
  for (;;) {
    const std::size_t pe = std::min(p.find('/', j), p.size());
    if (i > key.size()) return false;
    const std::size_t ke = std::min(key.find('/', i), key.size());
    if (!base::equalNoCase(key.substr(i, ke - i), p.substr(j, pe - j))) return false;
    if (pe == p.size()) return true;
    i = ke + 1;
    j = pe + 1;
  }
}

std::pair<std::string, std::string> split(const std::string& rel) {
  const std::size_t slash = rel.find_last_of('/');
  if (slash == std::string::npos) return {std::string(), rel};
  return {rel.substr(0, slash), rel.substr(slash + 1)};
}

// The part of `p` inside `base` ("" for the folder itself); nothing when `p` lies
// outside it. Both folded.
std::optional<std::string> inside(const std::string& p, const std::string& base) {
  if (base.empty()) return std::nullopt;
  if (p == base) return std::string();
  if (base == "/") return p.size() > 1 && p[0] == '/' ? std::optional<std::string>(p.substr(1)) : std::nullopt;
  if (p.size() > base.size() && p[base.size()] == '/' && p.compare(0, base.size(), base) == 0)
    return p.substr(base.size() + 1);
  return std::nullopt;
}

}  // namespace

// The names of one folder, resolved once each while the hold lives.
struct FolderHold {
  // The folder as given (folded) and as resolved once when it was first reached.
  std::string root;
  std::string rootResolved;
  bool reached = false;  // looked for on the disk (at once, or at its first name)
  Fd dir;                // the resolved folder, opened once: files are reached relative to it

  // A name inside the folder (relative, as given) and what it resolved to (relative, as
  // on disk, or as given from its first missing component on).
  struct Name {
    std::string rel;
    bool missing = false;
  };
  std::unordered_map<std::string, Name> names;
  std::unordered_map<std::string, std::vector<std::string>> listings;  // by the folder's name on disk
  std::unordered_map<std::string, HeldStatus> statuses;                // by name on disk
  struct Opened {
    Fd fd;
    int err = 0;
  };
  std::unordered_map<std::string, Opened> opened;  // by name on disk
  std::unordered_map<std::string, Fd> folders;     // folders inside, opened (listings, syncs)
  // Names on disk found missing by their resolution: their status and opening need no call.
  std::unordered_set<std::string> absent;
  // Names on disk found there and no link: their status is also what lstat tells.
  std::unordered_set<std::string> noLink;

  explicit FolderHold(std::string given) : root(std::move(given)) {}

  bool usable() const { return dir.ok(); }

  // Opens the folder: as written when it is there so (one call), else as fs::resolve
  // finds it. A folder that cannot be reached is held no further.
  void reach() {
    if (reached) return;
    reached = true;
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      rootResolved = root;
    } else {
      rootResolved = folded(resolveOnDisk(root));
      if (rootResolved.empty()) return;
      fd = ::open(rootResolved.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd >= 0) dir = Fd(fd);
  }

  // The part of a resolved path inside the folder, also when it is named by the posting
  // frame's real path of it (`alias`).
  std::optional<std::string> relOf(const std::string& p, const std::string* alias) const {
    if (!usable()) return std::nullopt;
    if (auto r = inside(p, rootResolved)) return r;
    if (alias != nullptr && *alias != rootResolved) return inside(p, *alias);
    return std::nullopt;
  }

  std::string full(const std::string& rel) const {
    if (rel.empty()) return rootResolved;
    return rootResolved == "/" ? "/" + rel : rootResolved + "/" + rel;
  }

  const char* at(const std::string& rel) const { return rel.empty() ? "." : rel.c_str(); }

  // The folder `rel` (on disk) opened, kept for the hold; -1 and errno when it cannot be.
  int folder(const std::string& rel) {
    if (rel.empty()) return dir.get();
    if (auto it = folders.find(rel); it != folders.end()) return it->second.get();
    const int fd = ::openat(dir.get(), rel.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    return folders.emplace(rel, Fd(fd)).first->second.get();
  }

  const std::vector<std::string>& listing(const std::string& folderRel) {
    auto it = listings.find(folderRel);
    if (it != listings.end()) return it->second;
    std::vector<std::string> found;
    const int kept = folder(folderRel);
    // A copy of the kept descriptor is read (and closed with the listing): no second
    // open of the folder. The copy shares the position, hence the rewind.
    const int fd = kept < 0 ? -1 : ::fcntl(kept, F_DUPFD_CLOEXEC, 0);
    if (fd >= 0) {
      if (DIR* h = ::fdopendir(fd)) {
        ::rewinddir(h);
        while (const dirent* e = ::readdir(h)) {
          const std::string_view n = e->d_name;
          if (n != "." && n != "..") found.emplace_back(n);
        }
        ::closedir(h);
      } else {
        ::close(fd);
      }
    }
    std::sort(found.begin(), found.end());
    return listings.emplace(folderRel, std::move(found)).first->second;
  }

  // `leaf` in the folder `folderRel` (on disk) by its listing: as written, else spelt
  // otherwise, else missing.
  Name fromListing(const std::string& folderRel, const std::string& leaf) {
    const auto& all = listing(folderRel);
    if (std::binary_search(all.begin(), all.end(), leaf)) return Name{under(folderRel, leaf), false};
    const auto it = std::find_if(all.begin(), all.end(), [&](const std::string& x) { return base::equalNoCase(x, leaf); });
    if (it != all.end()) return Name{under(folderRel, *it), false};
    return Name{under(folderRel, leaf), true};
  }

  // As fs::resolve: each component matched without regard to case when it is not there
  // as written; from the first missing one on, the rest kept as given. A name in a
  // folder listed already is answered by the listing, which the hold keeps up to date.
  const Name& resolveRel(const std::string& rel) {
    if (auto it = names.find(rel); it != names.end()) return it->second;
    const auto [parent, leaf] = split(rel);
    Name n;
    const Name* up = nullptr;
    if (!parent.empty()) {
      if (auto it = names.find(parent); it != names.end()) up = &it->second;
    }
    const std::string upRel = up != nullptr ? up->rel : parent;
    struct stat st {};
    if (up != nullptr && up->missing) {
      n = Name{under(up->rel, leaf), true};
    } else if ((up != nullptr || parent.empty()) && listings.count(upRel) != 0) {
      n = fromListing(upRel, leaf);
    } else if (::fstatat(dir.get(), rel.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      // There as written, every folder on the way too: one call.
      n.rel = rel;
      if (!S_ISLNK(st.st_mode)) {
        statuses[rel] = HeldStatus{0, st.st_mode, static_cast<std::int64_t>(st.st_size)};
        noLink.insert(rel);
      }
      for (std::size_t slash = rel.find('/'); slash != std::string::npos; slash = rel.find('/', slash + 1))
        names.try_emplace(rel.substr(0, slash), Name{rel.substr(0, slash), false});
    } else {
      const Name above = parent.empty() ? Name{} : resolveRel(parent);
      if (above.missing) {
        n = Name{under(above.rel, leaf), true};
      } else {
        // Under a folder spelt otherwise on disk the name may be there as written.
        const std::string asWritten = under(above.rel, leaf);
        if (above.rel != parent && ::fstatat(dir.get(), asWritten.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
          n.rel = asWritten;
        else
          n = fromListing(above.rel, leaf);
      }
    }
    if (n.missing) absent.insert(n.rel);
    return names.insert_or_assign(rel, std::move(n)).first->second;
  }

  const HeldStatus& status(const std::string& rel) {
    if (auto it = statuses.find(rel); it != statuses.end()) return it->second;
    struct stat st {};
    HeldStatus s;
    if (absent.count(rel) != 0) s.err = ENOENT;
    else if (::fstatat(dir.get(), at(rel), &st, 0) == 0) s = HeldStatus{0, st.st_mode, static_cast<std::int64_t>(st.st_size)};
    else s.err = errno;
    return statuses.emplace(rel, s).first->second;
  }

  Opened& open(const std::string& rel) {
    if (auto it = opened.find(rel); it != opened.end()) return it->second;
    Opened o;
    if (absent.count(rel) != 0) {
      o.err = ENOENT;
      return opened.emplace(rel, std::move(o)).first->second;
    }
    int fd;
    do {
      fd = ::openat(dir.get(), at(rel), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) o.fd = Fd(fd);
    else o.err = errno;
    return opened.emplace(rel, std::move(o)).first->second;
  }

  // What is known of the name `rel` (on disk) and of everything under it, matched
  // without regard to case: its status, its opening, its being missing, a folder kept open.
  void forgetFile(const std::string& rel) {
    std::erase_if(statuses, [&](const auto& e) { return within(e.first, rel); });
    std::erase_if(opened, [&](const auto& e) { return within(e.first, rel); });
    std::erase_if(absent, [&](const auto& e) { return within(e, rel); });
    std::erase_if(noLink, [&](const auto& e) { return within(e, rel); });
    std::erase_if(folders, [&](const auto& e) { return within(e.first, rel); });
    std::erase_if(listings, [&](const auto& e) { return !e.first.empty() && within(e.first, rel); });
  }

  void made(const std::string& rel) {
    // The answers a new name there can make wrong: names answered by it, or by a name of
    // the folder that matches it (missing, or another spelling of it), and what is under them.
    std::erase_if(names, [&](const auto& e) { return within(e.second.rel, rel); });
    forgetFile(rel);
    keepListed(rel, true);
  }

  void gone(const std::string& rel) {
    std::erase_if(names, [&](const auto& e) { return !e.second.missing && within(e.second.rel, rel); });
    forgetFile(rel);
    keepListed(rel, false);
  }

  // A folder's listing, once taken, follows what this program makes there and removes.
  void keepListed(const std::string& rel, bool there) {
    const auto [folderRel, leaf] = split(rel);
    const auto it = listings.find(folderRel);
    if (it == listings.end()) return;
    auto& all = it->second;
    const auto pos = std::lower_bound(all.begin(), all.end(), leaf);
    const bool listed = pos != all.end() && *pos == leaf;
    if (there && !listed) all.insert(pos, leaf);
    if (!there && listed) all.erase(pos);
  }

  void forgetAll() {
    names.clear();
    listings.clear();
    statuses.clear();
    opened.clear();
    folders.clear();
    absent.clear();
    noLink.clear();
  }
};

struct HoldState {
  std::vector<std::unique_ptr<FolderHold>> folders;  // the first: the database folder

  // The held folder `p` (resolved, folded) lies in, with its part there.
  std::pair<FolderHold*, std::string> find(const std::string& p) {
    for (std::size_t i = 0; i < folders.size(); ++i) {
      FolderHold& f = *folders[i];
      if (auto rel = f.relOf(p, i == 0 ? frameRoot() : nullptr)) return {&f, std::move(*rel)};
    }
    return {nullptr, {}};
  }

  // A change at `path`: `act` on the held folder it lies in. A path that cannot be
  // placed (dots in it, or relative where the folders are not) drops every answer.
  template <class Act>
  void changed(std::string_view path, const Act& act) {
    const std::string p = folded(std::string(path));
    if (p.empty()) {
      forgetAll();
      return;
    }
    if (auto [f, rel] = find(p); f != nullptr) {
      if (rel.empty()) f->forgetAll();
      else act(*f, rel);
      return;
    }
    for (const auto& f : folders)
      if (f->usable() && (p[0] == '/') != (f->rootResolved[0] == '/')) {
        forgetAll();
        return;
      }
  }

  void forgetAll() {
    for (const auto& f : folders) f->forgetAll();
  }
};

std::optional<std::string> heldResolveImpl(const std::string& slashed) {
  HoldState& h = *gHold;
  const std::string p = folded(slashed);
  if (p.empty()) return std::nullopt;
  for (const auto& f : h.folders) {
    // Named as given, or as found on the disk (a path resolved once already).
    auto rel = inside(p, f->root);
    if (!rel && f->usable() && f->rootResolved != f->root) rel = inside(p, f->rootResolved);
    if (!rel) continue;
    f->reach();
    if (!f->usable()) return std::nullopt;
    if (rel->empty()) return f->rootResolved;
    return f->full(f->resolveRel(*rel).rel);
  }
  return std::nullopt;
}

std::optional<HeldStatus> heldStatusImpl(const std::string& resolved) {
  const std::string p = folded(resolved);
  if (p.empty()) return std::nullopt;
  const auto [f, rel] = gHold->find(p);
  if (f == nullptr) return std::nullopt;
  return f->status(rel);
}

std::optional<HeldStatus> heldLinkStatusImpl(const std::string& resolved) {
  const std::string p = folded(resolved);
  if (p.empty()) return std::nullopt;
  const auto [f, rel] = gHold->find(p);
  if (f == nullptr) return std::nullopt;
  if (f->absent.count(rel) != 0) return HeldStatus{ENOENT, 0, 0};
  if (f->noLink.count(rel) != 0) return f->status(rel);
  return std::nullopt;
}

std::optional<int> heldOpenReadImpl(const std::string& resolved, int& err) {
  const std::string p = folded(resolved);
  if (p.empty()) return std::nullopt;
  const auto [f, rel] = gHold->find(p);
  if (f == nullptr) return std::nullopt;
  const FolderHold::Opened& o = f->open(rel);
  if (!o.fd.ok()) {
    err = o.err;
    return -1;
  }
  // A descriptor of the caller's own on the same open file: reads go by offset, so the
  // shared position is never used.
  const int fd = ::fcntl(o.fd.get(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) err = errno;
  return fd;
}

std::optional<int> heldFolderImpl(const std::string& resolved, int& err) {
  const std::string p = folded(resolved);
  if (p.empty()) return std::nullopt;
  const auto [f, rel] = gHold->find(p);
  if (f == nullptr) return std::nullopt;
  const int fd = f->folder(rel);
  if (fd < 0) err = errno;
  return fd;
}

void heldNameMadeImpl(std::string_view path) {
  gHold->changed(path, [](FolderHold& f, const std::string& rel) { f.made(rel); });
}

void heldNameGoneImpl(std::string_view path) {
  gHold->changed(path, [](FolderHold& f, const std::string& rel) { f.gone(rel); });
}

void heldBytesChangedImpl(std::string_view path) {
  gHold->changed(path, [](FolderHold& f, const std::string& rel) { f.statuses.erase(rel); });
}

void heldForgetAllImpl() { gHold->forgetAll(); }

}  // namespace fs::detail

namespace fs {

ResolveHold::ResolveHold(std::string_view folder, std::string_view alsoFolder) {
  if (detail::gHold != nullptr) return;  // one hold at a time: the outer one answers
  auto rootOf = [](std::string_view given) {
    std::string g(given);
    std::replace(g.begin(), g.end(), '\\', '/');
    return detail::folded(g);
  };
  auto s = std::make_unique<detail::HoldState>();
  const std::string root = rootOf(folder);
  if (root.empty()) return;
  auto& first = *s->folders.emplace_back(std::make_unique<detail::FolderHold>(root));
  first.reach();
  if (!first.usable()) return;  // a folder that cannot be reached: every name resolved as without a hold
  // The second folder is reached at its first name; one inside the first is held by it.
  const std::string also = rootOf(alsoFolder);
  if (!also.empty() && !detail::inside(also, root) && !detail::inside(root, also))
    s->folders.emplace_back(std::make_unique<detail::FolderHold>(also));
  state_ = std::move(s);
  detail::gHold = state_.get();
}

ResolveHold::~ResolveHold() {
  if (state_ && detail::gHold == state_.get()) detail::gHold = nullptr;
}

}  // namespace fs

#include "platform/fs/hold.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/text.h"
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

}  // namespace

struct HoldState {
  // The folder as given (folded) and as resolved once when the hold began.
  std::string root;
  std::string rootResolved;
  Fd dir;  // the resolved folder, opened once: files are reached relative to it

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
  // Names on disk found missing by their resolution: their status and opening need no call.
  std::unordered_set<std::string> absent;

  // The part of `p` inside the folder ("" for the folder itself); nothing when `p` lies
  // outside it. `p` is folded.
  static std::optional<std::string> inside(const std::string& p, const std::string& base) {
    if (p == base) return std::string();
    if (base == "/") return p.size() > 1 && p[0] == '/' ? std::optional<std::string>(p.substr(1)) : std::nullopt;
    if (p.size() > base.size() && p[base.size()] == '/' && p.compare(0, base.size(), base) == 0)
      return p.substr(base.size() + 1);
    return std::nullopt;
  }

  std::string full(const std::string& rel) const {
    if (rel.empty()) return rootResolved;
    return rootResolved == "/" ? "/" + rel : rootResolved + "/" + rel;
  }

  const char* at(const std::string& rel) const { return rel.empty() ? "." : rel.c_str(); }

  const std::vector<std::string>& listing(const std::string& folderRel) {
    auto it = listings.find(folderRel);
    if (it != listings.end()) return it->second;
    std::vector<std::string> found;
    const int fd = ::openat(dir.get(), at(folderRel), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      if (DIR* h = ::fdopendir(fd)) {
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

  // As fs::resolve: each component matched without regard to case when it is not there
  // as written; from the first missing one on, the rest kept as given.
  const Name& resolveRel(const std::string& rel) {
    if (auto it = names.find(rel); it != names.end()) return it->second;
    Name n;
    struct stat st {};
    if (::fstatat(dir.get(), rel.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      // There as written, every folder on the way too: one call.
      n.rel = rel;
      if (!S_ISLNK(st.st_mode)) statuses[rel] = HeldStatus{0, st.st_mode, static_cast<std::int64_t>(st.st_size)};
    } else {
      const std::size_t slash = rel.find_last_of('/');
      const std::string parent = slash == std::string::npos ? std::string() : rel.substr(0, slash);
      const std::string leaf = slash == std::string::npos ? rel : rel.substr(slash + 1);
      Name up;
      if (!parent.empty()) up = resolveRel(parent);
      if (up.missing) {
        n = Name{under(up.rel, leaf), true};
      } else {
        n.rel = under(up.rel, leaf);
        // Under a folder spelt otherwise on disk the name may be there as written.
        const bool there = up.rel != parent && ::fstatat(dir.get(), n.rel.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!there) {
          const auto& all = listing(up.rel);
          const auto it = std::find_if(all.begin(), all.end(), [&](const std::string& x) { return base::equalNoCase(x, leaf); });
          if (it != all.end()) n.rel = under(up.rel, *it);
          else n.missing = true;
        }
      }
    }
    if (n.missing) absent.insert(n.rel);
    return names.emplace(rel, std::move(n)).first->second;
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

  // A name may have been made at `made` (a path with "/" separators): what was found
  // missing is looked up again; a listing of its folder gets the name, others are kept
  // (a name made elsewhere, or not known, drops them all).
  void forgetMissing(const std::string& made) {
    std::erase_if(names, [](const auto& e) { return e.second.missing; });
    std::erase_if(statuses, [](const auto& e) { return e.second.err != 0; });
    std::erase_if(opened, [](const auto& e) { return !e.second.fd.ok(); });
    absent.clear();
    const std::string p = folded(made);
    const auto rel = p.empty() ? std::nullopt : inside(p, rootResolved);
    if (!rel || rel->empty()) {
      listings.clear();
      return;
    }
    const std::size_t slash = rel->find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : rel->substr(0, slash);
    const std::string leaf = slash == std::string::npos ? *rel : rel->substr(slash + 1);
    const auto it = listings.find(folder);
    if (it == listings.end()) return;
    auto& all = it->second;
    const auto pos = std::lower_bound(all.begin(), all.end(), leaf);
    if (pos == all.end() || *pos != leaf) all.insert(pos, leaf);
  }

  void forgetAll() {
    names.clear();
    listings.clear();
    statuses.clear();
    opened.clear();
    absent.clear();
  }
};

std::optional<std::string> heldResolveImpl(const std::string& slashed) {
  HoldState& h = *gHold;
  const std::string p = folded(slashed);
  if (p.empty()) return std::nullopt;
  const auto rel = HoldState::inside(p, h.root);
  if (!rel) return std::nullopt;
  if (rel->empty()) return h.rootResolved;
  return h.full(h.resolveRel(*rel).rel);
}

std::optional<HeldStatus> heldStatusImpl(const std::string& resolved) {
  HoldState& h = *gHold;
  const std::string p = folded(resolved);
  if (p.empty()) return std::nullopt;
  const auto rel = HoldState::inside(p, h.rootResolved);
  if (!rel) return std::nullopt;
  return h.status(*rel);
}

std::optional<int> heldOpenReadImpl(const std::string& resolved, int& err) {
  HoldState& h = *gHold;
  const std::string p = folded(resolved);
  if (p.empty()) return std::nullopt;
  const auto rel = HoldState::inside(p, h.rootResolved);
  if (!rel) return std::nullopt;
  const HoldState::Opened& o = h.open(*rel);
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

void heldNamesMadeImpl(const std::string& path) { gHold->forgetMissing(path); }
void heldNamesChangedImpl() { gHold->forgetAll(); }
void heldBytesChangedImpl() { gHold->statuses.clear(); }

}  // namespace fs::detail

namespace fs {

ResolveHold::ResolveHold(std::string_view folder) {
  if (detail::gHold != nullptr) return;  // one hold at a time: the outer one answers
  std::string given(folder);
  std::replace(given.begin(), given.end(), '\\', '/');
  auto s = std::make_unique<detail::HoldState>();
  s->root = detail::folded(given);
  if (s->root.empty()) return;
  s->rootResolved = resolve(s->root);
  const int fd = ::open(s->rootResolved.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // a folder that cannot be reached: every name resolved as without a hold
  s->dir = detail::Fd(fd);
  state_ = std::move(s);
  detail::gHold = state_.get();
}

ResolveHold::~ResolveHold() {
  if (state_ && detail::gHold == state_.get()) detail::gHold = nullptr;
}

}  // namespace fs

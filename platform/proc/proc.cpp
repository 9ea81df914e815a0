#include "platform/proc/proc.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/base/error.h"

extern char** environ;

namespace proc {

namespace {

// Collects the exit status of one child in the background. Waiting on that one id
// only leaves the children started by other parts of the program (Qt, tests) alone.
void reapLater(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Owns the spawn attributes and file actions for one start.
struct SpawnSetup {
  posix_spawnattr_t attr{};
  posix_spawn_file_actions_t actions{};
  SpawnSetup() {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // A session of its own: the companion outlives the program and a Ctrl+C in
    // the terminal that started the program does not reach it.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    // Open files (the posting lock above all) must not live on in the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

std::string executableFolder() {
  std::string buf(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) throw base::VbError(53, "/proc/self/exe");
  buf.resize(static_cast<std::size_t>(n));
  auto slash = buf.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return buf.substr(0, slash);
}

std::string programFolder() {
  auto under = [](std::string folder, const char* name) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder == "/" ? "/" + std::string(name) : folder + "/" + name;
  };
  if (const char* home = std::getenv("VANTOREL_HOME"); home && *home) return home;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return under(data, "vantorel");
  if (const char* home = std::getenv("HOME"); home && *home) return under(home, ".local/share/vantorel");
  return "vantorel";
}

namespace {
std::string& companionFolderOverride() {
  static std::string folder;
  return folder;
}
}  // namespace

void setCompanionFolder(std::string folder) { companionFolderOverride() = std::move(folder); }

std::string companionPath(std::string_view name) {
  std::string n(name);
  if (n.size() > 4) {
    std::string tail = n.substr(n.size() - 4);
    for (auto& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (tail == ".exe") n.resize(n.size() - 4);
  }
  std::string folder = companionFolderOverride().empty() ? executableFolder() : companionFolderOverride();
  return folder == "/" ? "/" + n : folder + "/" + n;
}

std::string findInPath(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return {};
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    auto colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    // Only absolute folders: "" and "." would mean the current folder.
    if (!dir.empty() && dir.front() == '/') {
      std::string candidate = std::string(dir) + "/" + std::string(name);
      if (isExecutableFile(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

namespace {

pid_t spawn(const std::string& program, const std::vector<std::string>& args) {
  if (program.empty() || program.find('/') == std::string::npos) throw base::VbError(53, program);
  struct stat st {};
  if (stat(program.c_str(), &st) != 0) throw base::VbError(base::errorFromErrno(errno), program);
  if (!S_ISREG(st.st_mode)) throw base::VbError(S_ISDIR(st.st_mode) ? 53 : 70, program);

  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  SpawnSetup setup;
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
  if (rc != 0) throw base::VbError(base::errorFromErrno(rc), program);
  return pid;
}

// The end of a watched child, told by the thread that collects it.
struct Watch {
  std::mutex m;
  std::condition_variable cv;
  bool ended = false;
  bool abandoned = false;  // the starter stopped waiting: `late` takes the end
  int status = 0;
  std::function<void(int)> late;
};

int exitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

}  // namespace

int start(const std::string& program, const std::vector<std::string>& args) {
  const pid_t pid = spawn(program, args);
  reapLater(pid);
  return static_cast<int>(pid);
}

int startAndWatch(const std::string& program, const std::vector<std::string>& args, std::chrono::milliseconds grace,
                  std::function<void(int status)> late) {
  const pid_t pid = spawn(program, args);
  auto watch = std::make_shared<Watch>();
  watch->late = std::move(late);
  std::thread([pid, watch] {
    int status = 0;
    pid_t r = 0;
    while ((r = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    bool told = false;
    {
      const std::lock_guard lock(watch->m);
      watch->ended = true;
      watch->status = r < 0 ? 0 : status;
      told = watch->abandoned;
      watch->cv.notify_all();
    }
    if (told && watch->late) {
      try {
        watch->late(exitStatus(watch->status));
      } catch (...) {
        // Nobody waits on this thread: a failing notice is dropped.
      }
    }
  }).detach();
  std::unique_lock lock(watch->m);
  if (!watch->cv.wait_for(lock, grace, [&] { return watch->ended; })) {
    watch->abandoned = true;
    return -1;
  }
  return exitStatus(watch->status);
}

bool openWithDesktop(const std::string& path, std::chrono::milliseconds wait, std::function<void()> lateFailure) {
  const std::string opener = findInPath("xdg-open");
  if (opener.empty()) return false;
  std::function<void(int)> late;
  if (lateFailure) {
    const auto started = std::chrono::steady_clock::now();
    late = [started, lateFailure = std::move(lateFailure)](int status) {
      if (status != 0 && std::chrono::steady_clock::now() - started <= kOpenerVerdict) lateFailure();
    };
  }
  try {
    // The opener ends with an error when the desktop has no application for the file;
    // one that still runs has handed it on or is still looking.
    const int status = startAndWatch(opener, {path}, wait, std::move(late));
    return status == 0 || status == -1;
  } catch (const base::VbError&) {
    return false;
  }
}

int startCompanion(std::string_view name, const std::vector<std::string>& args) {
  return start(companionPath(name), args);
}

}  // namespace proc

#pragma once
// The exclusive lock of the database folder (basa.out): an open-file-description
// lock on a descriptor of its own. It conflicts with a holder in another process and
// with a second holder in the same process, and dies with the process.
#include <string>

namespace fs {

class ExclusiveLock {
 public:
  ExclusiveLock() = default;
  ~ExclusiveLock();
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;
  ExclusiveLock(ExclusiveLock&& o) noexcept;
  ExclusiveLock& operator=(ExclusiveLock&& o) noexcept;

  // One try: opens (creating when missing) and locks the file. Returns 0 on success,
  // otherwise the workstation's error number: 70 when another holder has it, 76 when
  // the folder is gone, 75 for other access failures. An object that already holds
  // a lock keeps it and returns 0; unlock() first to take another file.
  int tryLock(const std::string& path);
  bool held() const { return fd_ >= 0; }
  void unlock();

 private:
  int fd_ = -1;
};

}  // namespace fs

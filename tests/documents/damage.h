#pragma once
// A month file of a journal made unreadable for one case and put back as it was after it:
// its permissions taken away (the file, or its month folder), a folder in its place, or
// the file removed. Run the case under fixtures::runUnprivileged, as permissions refuse
// nothing to the superuser.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/fixtures/db.h"

namespace documents::test {

enum class Damage { Refused, FolderInPlace, Missing };

// One case: `damaged` under the database folder; `told` the file named and the reason
// ("012005/Rasx3.Sha: Отказано в доступе"), nullptr when the journal opens.
struct DamageCase {
  const char* what;
  const char* damaged;
  Damage damage;
  const char* told;
};

// Damages `path` while it lives; `content` is what the file held, written back when the
// case removed it or put a folder in its place.
class Damaged {
 public:
  Damaged(std::string path, Damage damage, std::string content)
      : path_(std::move(path)), damage_(damage), content_(std::move(content)) {
    mode_ = std::filesystem::is_directory(path_) ? 0755 : 0644;
    switch (damage_) {
      case Damage::Refused:
        if (::chmod(path_.c_str(), 0) != 0) ADD_FAILURE() << "cannot take the permissions of " << path_;
        break;
      case Damage::FolderInPlace:
        std::filesystem::remove(path_);
        std::filesystem::create_directory(path_);
        break;
      case Damage::Missing: std::filesystem::remove(path_); break;
    }
  }
  ~Damaged() {
    if (damage_ == Damage::Refused) ::chmod(path_.c_str(), mode_);
    if (damage_ == Damage::FolderInPlace) std::filesystem::remove(path_);
    if (damage_ != Damage::Refused) fixtures::Db::writeBytes(path_, content_);
  }
  Damaged(const Damaged&) = delete;
  Damaged& operator=(const Damaged&) = delete;

 private:
  std::string path_;
  Damage damage_;
  std::string content_;
  mode_t mode_;
};

}  // namespace documents::test

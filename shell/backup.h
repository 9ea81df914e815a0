#pragma once
// Backup of the database folder: CopyBaza and its helpers, and the settings window
// FileCopyReserv ("Резервное копирование"). The settings belong to the workstation
// (CopyBaze.dat in the program folder, one NastrCopy record).
//
// On this system a "drive" is a place in the file tree offered by the drive list:
// the user's home folder and the mount points of the machine. The target of a
// backup is a folder directly inside that place. NastrCopy keeps the target as one
// absolute path in Papka (Disk left blank), so the 254-byte record is unchanged.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/records/settings02.h"
#include "platform/ui/ui.h"

namespace shell {

// Copies the database folder `source` into the folder `target` (created when missing;
// only files newer than their copy there are copied, replacing it). Checks first that
// the place holding the target can be written and has room (free space plus the
// earlier copy, which is overwritten); copies natively under the posting lock, so the
// copy is a consistent picture of the database, and reports the end or the failure.
// Returns true when the copy was made.
bool CopyBaza(const std::string& source, const std::string& target);

// Size and free space, in bytes, of the file system holding `drive`; both 0 when it
// cannot be read.
void DiskFree(const std::string& drive, std::int64_t& total, std::int64_t& free);

// A file's length; for a folder the total of the files under it (hidden ones included,
// symbolic links not followed); 0 for a path that is missing or cannot be listed.
std::int64_t DirSize(const std::string& path);

// The backup settings of this workstation (record 1 of CopyBaze.dat); an empty record
// (blank Papka) when the file is missing or unreadable. `exists` tells which.
rec::NastrCopy readBackupSettings(bool* exists = nullptr);
// The target folder of stored settings ("" when none is set).
std::string backupTarget(const rec::NastrCopy& n);

// The places offered by the drive list, and the free-space query; tests replace them
// (an empty function restores the default).
void setBackupPlaces(std::function<std::vector<std::string>()> places);
void setDiskFreeHook(std::function<void(const std::string&, std::int64_t&, std::int64_t&)> hook);
std::vector<std::string> backupPlaces();

class FileCopyReserv : public ui::Form {
 public:
  FileCopyReserv();

  ui::Label labSize{*this, "labSize"};
  ui::Frame Frame1{*this, "Frame1"};
  ui::Label Label1{Frame1, "Label1"};
  ui::DriveList Drive1{Frame1, "Drive1"};
  ui::Label labDisk{Frame1, "labDisk"};
  ui::Label labFree{Frame1, "labFree"};
  ui::Label labErr{Frame1, "labErr"};
  ui::Label Label2{Frame1, "Label2"};
  ui::Label labPath{Frame1, "labPath"};
  ui::Button cmdCopy{Frame1, "cmdCopy"};
  ui::CheckBox Check1{Frame1, "Check1"};
  ui::Button cmdHelp{*this, "cmdHelp"};
  ui::Button cmdSave{*this, "cmdSave"};
  ui::Button cmdClose{*this, "cmdClose"};

  // The database size measured when the window loaded.
  std::int64_t dbSize() const { return dbSize_; }

 private:
  void onLoad();
  void driveChanged();
  void save();
  std::string target() const;
  std::int64_t dbSize_ = 0;
  rec::NastrCopy settings_;
};

}  // namespace shell

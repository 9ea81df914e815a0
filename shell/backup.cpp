/*
 * Copies the database folder to a backup place and provides the window that chooses that place,
 * starts a copy and stores the choice. CopyBaza checks that the place can be reached and written,
 * estimates the room needed, takes the posting lock and only then copies the changed files. The
 * window joins the chosen drive with the folder name shown, and both copying and saving use that
 * same path. The settings record links sessions: save writes it, and readBackupSettings with
 * backupTarget turn it back into a path. Two replaceable hooks supply the list of places and the
 * disk figures.
 */
#include "shell/backup.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <climits>
#include <cstdlib>

#include "core/connect.h"
#include "core/globals.h"
#include "core/posting.h"
#include "core/program_files.h"
#include "core/shared.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "platform/fs/tree.h"
#include "shell/common.h"

namespace shell {
namespace {

constexpr const char* kSettingsFile = core::program::kCopyBaze;

// The function object is a local static, built on first use, so a hook can be set even while other
// files' statics are still being initialised.
std::function<std::vector<std::string>()>& placesHook() {
  static std::function<std::vector<std::string>()> h;
  return h;
}
std::function<void(const std::string&, std::int64_t&, std::int64_t&)>& diskFreeHook() {
  static std::function<void(const std::string&, std::int64_t&, std::int64_t&)> h;
  return h;
}

// The folder that holds `target` (the place the backup folder is made in).
std::string placeOf(std::string target) {
  while (target.size() > 1 && (target.back() == '/' || target.back() == '\\')) target.pop_back();
  const auto slash = target.find_last_of("/\\");
  // A bare name has no folder part and so belongs to the current folder; "/Copy" belongs to the
  // root, and "/mnt/usb/Copy/" gives "/mnt/usb".
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return target.substr(0, slash);
}

// Trailing separators are dropped first, so "/data/Base/" gives "Base" and not an empty name. The
// path "/" alone gives an empty name.
std::string lastComponent(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The database folder as the file system knows it: a folder reached through a symbolic
// link is copied and measured as the folder itself.
std::string realFolder(const std::string& path) {
  const std::string p = fs::resolve(path);
  char buf[PATH_MAX];
  // realpath fails when the folder does not exist; the merely resolved path is then returned, and
  // the callers meet the failure themselves.
  if (::realpath(p.c_str(), buf) == nullptr) return p;
  return buf;
}

// The room a copy of `from` into `to` needs on the target's disk at its fullest: each file
// is written beside its earlier copy before it replaces it, so the room is the growth of
// the files copied so far plus the file being written. Counted as the sum of every
// file's growth plus the largest file copied (an upper bound whatever the order).
// Only files the copy writes count: in the target's own place again, those newer than
// their copy.
void roomNeeded(const std::string& from, const std::string& to, std::int64_t& growth, std::int64_t& largest) {
  for (const std::string& name : fs::listDirectory(from)) {
    const std::string src = from + "/" + name;
    const std::string dst = fs::resolve(to + "/" + name);
    struct stat st {};
    // lstat does not follow links, so a symbolic link inside the folder is neither walked nor
    // counted. An entry that vanished since the listing is skipped.
    if (::lstat(src.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      // The recursion adds to the same two variables, so growth is the sum and largest the maximum
      // over the whole tree.
      roomNeeded(src, dst, growth, largest);
      continue;
    }
    if (!S_ISREG(st.st_mode)) continue;
    struct stat old {};
    const bool hasCopy = ::lstat(dst.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // Times are compared to the nanosecond, and a copy of exactly the same time counts as up to
    // date.
    if (hasCopy && (old.st_mtim.tv_sec > st.st_mtim.tv_sec ||
                    (old.st_mtim.tv_sec == st.st_mtim.tv_sec && old.st_mtim.tv_nsec >= st.st_mtim.tv_nsec)))
      continue;  // up to date: not copied
    // Example: a 10 MB file over an older 8 MB copy and a new 5 MB file give growth 2 + 5 = 7 and
    // largest 10, so 17 MB must be free. A file that shrank adds no growth but still counts
    // towards largest.
    const std::int64_t size = static_cast<std::int64_t>(st.st_size);
    const std::int64_t before = hasCopy ? static_cast<std::int64_t>(old.st_size) : 0;
    if (size > before) growth += size - before;
    if (size > largest) largest = size;
  }
}

void warn(const std::string& text) { ui::msgBox(text, ui::Buttons::Ok, ui::Icon::Error, "Внимание!"); }

std::string megabytes(std::int64_t bytes) { return base::format(static_cast<double>(bytes) / (1024.0 * 1024.0), "0"); }

}  // namespace

void setBackupPlaces(std::function<std::vector<std::string>()> places) { placesHook() = std::move(places); }

void setDiskFreeHook(std::function<void(const std::string&, std::int64_t&, std::int64_t&)> hook) {
  diskFreeHook() = std::move(hook);
}

std::vector<std::string> backupPlaces() {
  // A hook that is set replaces the whole list; the home folder and the mount points are used only
  // without one.
  if (placesHook()) return placesHook()();
  std::vector<std::string> out;
  if (const char* home = std::getenv("HOME"); home && *home) out.emplace_back(home);
  // The first entry, normally the home folder, is not listed again when it is itself a mount
  // point.
  for (std::string& m : ui::mountPoints())
    if (out.empty() || m != out.front()) out.push_back(std::move(m));
  return out;
}

void DiskFree(const std::string& drive, std::int64_t& total, std::int64_t& free) {
  // Both figures start at 0 and stay so when the disk cannot be measured, which makes such a disk
  // look full to the callers.
  total = 0;
  free = 0;
  if (diskFreeHook()) {
    diskFreeHook()(drive, total, free);
    return;
  }
  struct statvfs sv {};
  if (::statvfs(fs::resolve(drive).c_str(), &sv) != 0) return;
  total = static_cast<std::int64_t>(sv.f_blocks) * static_cast<std::int64_t>(sv.f_frsize);
  // f_bavail counts the blocks an ordinary user may take, without those reserved for root; both
  // block counts are in units of f_frsize.
  free = static_cast<std::int64_t>(sv.f_bavail) * static_cast<std::int64_t>(sv.f_frsize);
}

// A plain file gives its own size. A missing path, or a tree that cannot be measured, gives 0
// instead of an error.
std::int64_t DirSize(const std::string& path) {
  const std::string p = realFolder(path);
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return 0;
  if (!S_ISDIR(st.st_mode)) return S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
  try {
    return fs::treeSize(p);
  } catch (const base::VbError&) {
    return 0;
  }
}

bool CopyBaza(const std::string& source, const std::string& target) {
  // The checks are made on the folder that will hold the copy, since the target itself may not
  // exist yet.
  const std::string drive = placeOf(target);
  const std::int16_t probe = core::TestPath(drive);
  if (probe == 76) {
    warn("Диск " + drive + " для создания резервной копии базы данных недоступен!");
    return false;
  }
  if (probe == 70) {
    warn("Диск " + drive + " для создания резервной копии базы данных защищен от записи!");
    return false;
  }
  const std::string from = realFolder(source);
  std::int64_t growth = 0, largest = 0;
  try {
    roomNeeded(from, fs::resolve(target), growth, largest);
  } catch (const base::VbError&) {
    growth = DirSize(from);  // the folder could not be walked: count all of it
  }
  std::int64_t total = 0, free = 0;
  DiskFree(drive, total, free);
  // The earlier copy of a file is replaced only once its new copy is whole, so the room
  // of the earlier copy is not free while it is written.
  if (free < growth + largest) {
    warn("На диске " + drive + " не хватает свободного места для создания копии базы!");
    return false;
  }

  core::PostingLock lock;
  // The lock is taken before the pointer changes, so this early return leaves no hourglass behind.
  if (!lock.take()) return false;
  ui::app().setMousePointer(ui::Pointer::Hourglass);
  const core::PostingOutcome out = core::runPosting(
      lock, "Внимание!", {},
      // Only what changed since the last copy into the same place is copied again.
      [&] { fs::copyTree(from, target, {}, fs::CopyMode::Newer); },
      [](const std::string& reason) {
        return core::Notice{"Резервная копия базы данных не создана!\r" + reason, ui::Icon::Error, "Внимание!"};
      });
  // The pointer is restored before either message is shown, on success and on failure alike.
  ui::app().setMousePointer(ui::Pointer::Default);
  if (!out.stored()) {
    if (out.notice) core::show(*out.notice);
    return false;
  }
  ui::msgBox("Создана резервная копия базы данных!", ui::Buttons::Ok, ui::Icon::Info, target);
  return true;
}

// Returns a default record when the file is missing or cannot be read. `exists` may be null; it
// becomes true only after record 1 has been read.
rec::NastrCopy readBackupSettings(bool* exists) {
  rec::NastrCopy n;
  bool found = false;
  trySilently([&] {
    const fs::RecordFile<rec::NastrCopy> f(appFile(kSettingsFile));
    if (!f.exists()) return;
    n = f.read(1);
    found = true;
  });
  if (exists) *exists = found;
  return n;
}

std::string backupTarget(const rec::NastrCopy& n) {
  const std::string folder = base::trim(n.Papka);
  // An empty result means that no place has been chosen yet.
  if (folder.empty()) return {};
  if (folder.front() == '/') return folder;
  // Settings written in the drive-letter form: drive, backslash, folder.
  return fs::join(base::trim(n.Disk), folder);
}

// ---- the window ----

FileCopyReserv::FileCopyReserv() : ui::Form("FileCopyReserv") {
  setCaption("Резервное копирование");
  setBorder(ui::Border::FixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setSize(4680, 3810);
  setFontBold(true);

  labSize.move(120, 60, 4350, 390);
  labSize.setWordWrap(true);
  Frame1.move(120, 480, 4350, 2520);
  Frame1.setCaption("Создание резервной копии базы данных");
  Label1.move(120, 270, 600, 255);
  Label1.setCaption("Диск");
  Drive1.move(720, 240, 3510, 315);
  labDisk.move(120, 600, 1500, 255);
  labFree.move(1680, 600, 2550, 255);
  labErr.move(120, 870, 4110, 255);
  labErr.setCaption("Мало места!");
  labErr.setForeColor(ui::rgb(255, 0, 0));
  labErr.setAlignment(ui::Align::Centre);
  labErr.setVisible(false);
  Label2.move(120, 1110, 4110, 255);
  Label2.setCaption("Папка для архивной копии:");
  labPath.move(120, 1350, 4110, 285);
  labPath.setBorderStyle(ui::Label::BorderStyle::FixedSingle);
  cmdCopy.move(120, 1710, 4110, 330);
  cmdCopy.setCaption("Создать копию базы сейчас");
  Check1.move(120, 2070, 4110, 405);
  Check1.setCaption("Создавать копию базы в эту папку при каждом запуске программы");
  cmdHelp.move(120, 3060, 375, 315);
  cmdHelp.setCaption("?");
  cmdSave.move(1560, 3060, 1350, 315);
  cmdSave.setCaption("Сохранить");
  cmdClose.move(3060, 3060, 1350, 315);
  cmdClose.setCaption("Закрыть");
  cmdClose.setCancel(true);

  Load = [this] { onLoad(); };
  Drive1.Change = [this] { driveChanged(); };
  // The result is not needed here: CopyBaza shows its own messages, and the window stays open
  // either way.
  cmdCopy.Click = [this] { CopyBaza(core::g().PathBaza, target()); };
  cmdHelp.Click = [] {
    ui::msgBox(std::string("Если такой папки для архивной копии нет - она будет создана.") + "\r" +
                   "Если есть - то в нее будут копироваться только те файлы из базы, которые изменены позже чем в "
                   "копии.",
               ui::Buttons::Ok, ui::Icon::Info, "Помощь");
  };
  cmdSave.Click = [this] { save(); };
  cmdClose.Click = [this] { unload(); };
}

// Built from what the window shows at the moment, so a copy goes to the displayed place even if it
// was not saved.
std::string FileCopyReserv::target() const { return fs::join(Drive1.drive(), base::trim(labPath.caption())); }

void FileCopyReserv::onLoad() {
  core::CenterForm(*this);
  const std::string& baza = core::g().PathBaza;
  // The size is taken before the drive list is filled, because driveChanged compares the free
  // space with it.
  dbSize_ = DirSize(baza);
  settings_ = readBackupSettings();
  Drive1.setDrives(backupPlaces());

  std::string folder = "Копия_" + lastComponent(baza);
  const std::string stored = backupTarget(settings_);
  // Only a stored path from the root can be split and shown: "/mnt/usb/Copy" selects the place
  // "/mnt/usb" and the folder "Copy". Otherwise the default name stays, such as "Копия_Base" for a
  // database in "/data/Base".
  if (!stored.empty() && stored.front() == '/') {
    const std::string place = placeOf(stored);
    trySilently([&] {
      // A stored place that is not in the list now, such as an unmounted disk, is added so that it
      // can still be selected.
      if (Drive1.findLine(place) < 0) Drive1.addItem(place);
      Drive1.setListIndex(Drive1.findLine(place));
    });
    folder = lastComponent(stored);
  }
  Check1.setValue(settings_.Avto == 1 ? 1 : 0);
  labPath.setCaption(folder);
  labSize.setCaption("Путь к базе данных: " + baza + "\r\n" + "Размер базы данных: " +
                     base::format(static_cast<double>(dbSize_) / 1024.0, "0") + " Кб");
  std::int64_t total = 0, free = 0;
  DiskFree(Drive1.drive(), total, free);
  labDisk.setCaption(megabytes(total) + " Mб");
  labFree.setCaption("На диске свободно " + megabytes(free) + " Mб");
}

void FileCopyReserv::driveChanged() {
  std::int64_t total = 0, free = 0;
  DiskFree(Drive1.drive(), total, free);
  labDisk.setCaption(megabytes(total) + " Mб");
  labFree.setCaption("На диске свободно " + megabytes(free) + " Mб");
  // Measured against the whole database, without regard to an earlier copy; free space equal to
  // its size is enough.
  const bool room = free >= dbSize_;
  labErr.setVisible(!room);
  cmdCopy.setEnabled(room);
}

void FileCopyReserv::save() {
  const std::string path = target();
  if (!storableOrWarn(path, "Папка для архивной копии")) return;
  // The length is counted in cp1251 bytes, where a Cyrillic letter takes one byte and not two as
  // in UTF-8: "Копия_" counts as 6, not 11.
  if (base::utf8ToCp1251Lossy(path).size() > 248) {
    ui::msgBox("Путь к папке для архивной копии длиннее 248 символов: выберите другой диск.", ui::Buttons::Ok,
               ui::Icon::Error, "Внимание!");
    return;
  }
  // Starts from the loaded record, so fields this window does not edit keep their stored values.
  rec::NastrCopy n = settings_;
  n.Avto = Check1.value() != 0 ? 1 : 0;
  // The full path goes into Papka; backupTarget does not look at Disk when Papka begins with a
  // slash.
  n.Disk = "";
  n.Papka = path;
  rec::blankEmptyTexts(n);  // the unused drive letter is stored as blanks
  try {
    const fs::RecordFile<rec::NastrCopy> f(appFile(kSettingsFile));
    // The file is rewritten with this single record, the one readBackupSettings reads as number 1.
    f.rewrite({n});
  } catch (const base::VbError& e) {
    reportSaveFailure("настройки резервного копирования", base::errorText(e.number()));
    // After a failed write the window stays open with the choices intact, so saving can be tried
    // again.
    return;
  }
  unload();
}

}  // namespace shell

#pragma once
// All-or-nothing postings on the database folder, and one running program per
// program folder.
//
// A posting frame is taken together with the posting lock: from the moment the lock
// is held until it is released, every change that fs makes inside the database
// folder goes through the rollback journal "basa.jrn" (platform/fs/frame.h). The
// posting either ends committed (every file written and flushed, the journal deleted)
// or leaves the folder exactly as it found it: rolled back at once on a failure, or by
// whoever takes the lock next when this program died half-way.
//
//   core::PostingFrame frame;
//   frame.begin(PathBaza);     // under the lock; rolls back a dead writer's journal first
//   ... writes through platform/fs ...
//   frame.commit();            // or rollback(); the destructor rolls back when neither ran
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/frame.h"
#include "platform/fs/lock.h"

namespace core {

// The rollback journal's name in the database folder.
inline constexpr char kJournalName[] = "basa.jrn";

// Shown when the journal left in the database folder cannot be trusted; no posting is
// possible until it is looked at.
inline constexpr char kJournalRefused[] =
    "Журнал незавершённой записи basa.jrn в папке базы данных повреждён или указывает на файлы "
    "вне папки базы данных. Запись в базу данных невозможна. Обратитесь к администратору.";

class PostingFrame {
 public:
  PostingFrame() = default;
  ~PostingFrame();  // rolls back a frame neither committed nor rolled back; never throws
  PostingFrame(const PostingFrame&) = delete;
  PostingFrame& operator=(const PostingFrame&) = delete;

  // Rolls back a journal left in `dbFolder` by a writer that died, then starts
  // recording. The caller holds the posting lock. Throws fs::JournalError when that
  // journal cannot be trusted (nothing is then written), base::VbError when the folder
  // cannot be used, std::logic_error when a frame is already active in this program.
  void begin(const std::string& dbFolder);
  // Makes the posting durable. On failure it is rolled back and the error thrown.
  void commit();
  // Undoes the posting. When even that fails the journal stays for the next taker and
  // the error is thrown.
  void rollback();
  bool active() const { return frame_ && frame_->active(); }
  // True once a write of the posting has failed: its commit will roll back.
  bool failed() const { return frame_ && frame_->failed(); }

 private:
  std::optional<fs::Frame> frame_;
};

// Rolls back the journal a dead writer left in `dbFolder`, if any (true when there was
// one). The caller holds the posting lock. Throws as PostingFrame::begin.
bool recoverHotJournal(const std::string& dbFolder);

// The file in the program folder that a running program holds.
inline constexpr char kProgramLockName[] = "Vantorel.lck";
inline constexpr char kProgramAlreadyRunning[] =
    "Программа уже запущена на этом рабочем месте из этой же папки. Второй запуск невозможен.";

// One running program per program folder: two would share the reservation journal
// Wrem.dat and the settings. An open-file-description lock on kProgramLockName: it
// conflicts with a holder in another process and in this one, and dies with the
// process, so a program that crashed does not block the next start.
class ProgramFolderLock {
 public:
  // 0 when this object now holds the folder; 70 when another running program holds
  // it (show kProgramAlreadyRunning and end); 76 when the folder is missing; 75 when
  // the file cannot be opened. A program of its own (the payment-order program)
  // holds a lock file of its own name, so it runs beside the main program.
  int take(const std::string& programFolder, std::string_view lockName = kProgramLockName);
  bool held() const { return lock_.held(); }
  void release() { lock_.unlock(); }

 private:
  fs::ExclusiveLock lock_;
};

}  // namespace core

#pragma once
// All-or-nothing postings: a frame records every change that fs makes inside one
// folder (the database folder) so that the whole posting can be undone, by this
// program when a step fails or by the next one when this program dies half-way.
//
// While a frame is active (one per process, begun by its constructor):
// - writes and appends of record files inside the folder are held in memory, and
//   reads, lengths and counts of record files see them; at the commit (or before a
//   file-level operation) the before-images of the ranges they overwrite and the old
//   lengths of the files are appended to the journal, the journal is made durable with
//   one fsync, and only then are the records written. A before-image is what the range
//   held when the posting began: read from the file then, or taken from the bytes a
//   reader of the posting read from the disk (RawRecordFile::readPicked), the range
//   being one the posting had not written since;
// - a file created gets a "created" entry before it is created; a file replaced
//   (rewrite through a temporary copy, atomic write, copy over it), removed or
//   renamed keeps its old self under a journal-owned name ("<journal>.<n>" in the
//   folder) until the end; a folder made gets a "made" entry;
// - a file replaced whole is written to its temporary file at once and renamed into
//   place at the commit, with the posting's other files; meanwhile the posting reads it
//   (records, lengths, whole reads, whether it is there and when it was written) from
//   there. A removal, rename, copy or folder listing puts the waiting ones in place first;
// - entries are written to the journal as they come, and made durable (one fdatasync of
//   the journal, one fsync of the folder for the names made beside it) once, before the
//   first change on the disk that they undo: a record written, a file renamed into
//   place, made, removed or renamed, a folder made;
// - files outside the folder are written as without a frame.
// Commit: the journal's last entries and the journal made durable, the records written,
// each replacement fsynced and renamed into place, every file written in place fsynced,
// every folder whose names changed fsynced once, then the journal is deleted (the commit
// point, made durable by an fsync of the folder), then the kept old files.
// Rollback: the journal is applied backwards (before-images written back, files cut
// to their old lengths, created files and folders removed, kept files put back),
// flushed, and deleted.
//
// A failed data-changing operation inside the folder marks the frame as failed: the
// later writes of the posting are refused and its commit rolls back and throws, so a
// caller that passes over a failing step cannot commit half a posting.
//
// One thread: a frame belongs to the thread that posts, as the posting lock does.
#include <memory>
#include <string>

#include "platform/fs/journal_format.h"

namespace fs {

namespace detail {
struct FrameState;
}

class Frame {
 public:
  // Begins a frame on `folder` with its journal named `journalName` in it. A journal
  // left there by a writer that died is rolled back first (see recoverJournal).
  // Throws std::logic_error when a frame is already active in this process,
  // JournalError for a journal that cannot be trusted, base::VbError otherwise.
  Frame(const std::string& folder, const std::string& journalName);
  ~Frame();  // rolls back when neither committed nor rolled back; never throws
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  // Makes the posting durable and ends the frame. On failure the posting is rolled
  // back (or, when even that fails, left to the next taker as a journal) and the
  // error is thrown.
  void commit();
  // Undoes the posting and ends the frame. When undoing fails the journal stays for
  // the next taker and the error is thrown; the frame has ended either way.
  void rollback();
  bool active() const;
  // True once a data-changing operation of the posting has failed.
  bool failed() const;

 private:
  std::unique_ptr<detail::FrameState> state_;
};

// Rolls back the journal `journalName` left in `folder` by a writer that died, up to
// its last whole entry, and deletes it. Returns false when there was none. The caller
// holds the folder's posting lock. Throws JournalError (nothing applied) for a journal
// naming a file outside the folder or an impossible offset, base::VbError when the
// files cannot be written (the journal then stays).
bool recoverJournal(const std::string& folder, const std::string& journalName);

}  // namespace fs

/*
 * Runs one posting at a time through the rollback journal: begin builds the frame, commit or
 * rollback ends it, and active() decides which calls are allowed.
 */
#include "core/journal.h"

#include <stdexcept>

#include "platform/fs/path.h"

namespace core {

PostingFrame::~PostingFrame() = default;  // fs::Frame rolls back when still active

void PostingFrame::begin(const std::string& dbFolder) {
  if (active()) throw std::logic_error("журнал записи начат дважды");
  frame_.reset();
  frame_.emplace(dbFolder, kJournalName);
}

void PostingFrame::commit() {
  if (!active()) throw std::logic_error("запись в базу сохраняется без начатого журнала");
  frame_->commit();
}

void PostingFrame::rollback() {
  // PostingLock::abandon calls this without asking active() first, so an ended frame has to pass
  // quietly.
  if (!active()) return;
  frame_->rollback();
}

bool recoverHotJournal(const std::string& dbFolder) { return fs::recoverJournal(dbFolder, kJournalName); }

int ProgramFolderLock::take(const std::string& programFolder, std::string_view lockName) {
  return lock_.tryLock(fs::join(fs::resolve(programFolder), lockName));
}

}  // namespace core

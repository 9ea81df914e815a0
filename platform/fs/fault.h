#pragma once
// Fault injection for tests of all-or-nothing postings. Every data write done through
// fs (record writes, appends and rewrites, atomic file writes, copies, renames, removals)
// counts as one write; a test can make the k-th write fail or stop the process there.
// Inside a posting frame (frame.h) the frame's own steps count too: each append to the
// journal, each held record range written at the commit, the journal's deletion and
// the removal of each kept old file.
#include <functional>

namespace fs::fault {

// The k-th write from now (1 = the next) throws base::VbError(57) instead of writing.
void failAt(long k);
// The k-th write from now calls the stop handler (by default raises SIGKILL) before writing.
void killAt(long k);
// Replaces the stop handler of killAt (empty restores SIGKILL).
void setStopHandler(std::function<void()> handler);
// Clears failAt/killAt and the counts of writes and flushes.
void reset();
// Writes counted since the last reset.
long writes();

// Flushes to the disk (fsync, fdatasync of a file or a folder) that fs made since the
// last reset: a test of how a posting makes its files durable counts them.
long syncs();

// Called by fs before each data write.
void beforeWrite();
// Called by fs at each flush to the disk.
void noteSync();

}  // namespace fs::fault

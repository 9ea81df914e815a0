#pragma once
// Connecting to the database folder at start-up, the crash journal of stock
// reservations (Wrem.dat in the program folder) and the folder probe.
#include <cstdint>
#include <functional>
#include <string>

#include "core/records/codec.h"

namespace core {

// How ConnectBaza shows the database list window.
enum class DatabaseListCall {
  // Baza.set could not be read: the window is shown and only hidden afterwards (a later
  // showing in the same pass continues with it); its answer is not examined, the folder
  // then in PathBaza is probed.
  AfterUnreadable,
  // The folder is missing or failed the probe: the window is shown and closed afterwards.
  Choose,
};

// Opens the database list window modally. Returns true when the user confirmed a folder
// with "Ок" (the window has written Baza.set and set PathBaza), false for "Закрыть".
using DatabaseListHook = std::function<bool(DatabaseListCall)>;
void setDatabaseListHook(DatabaseListHook hook);

// Finds a usable database folder (Baza.set, the probe, the database list as often as
// needed) and then gives back the reservations of the crash journal. Returns false when
// the user closed the database list with "Закрыть" or gave up waiting for the posting
// lock during the recovery. Sets PathBaza (and PathApp when it is still empty).
bool ConnectBaza();

// The crash recovery on its own (ConnectBaza runs it once the folder has answered).
// Returns false only when the user gave up waiting for the posting lock; the journal then
// stays for the next start.
bool RecoverReservations();

// 0 when a file can be created in `folder` and deleted again; otherwise the error number of
// the first step that failed (76 the folder cannot be found, 70 writing refused, …).
// The probe file gets a unique name and is created exclusively, so no file of the folder
// is touched. A missing folder is not created.
std::int16_t TestPath(const std::string& folder);

// Appends {batch, quantity} to the crash journal and notes which database the journal
// belongs to. Returns false when the row was not journalled: the caller must then undo
// the reservation it has just made. Also false while the journal still holds rows of
// another database (kept at start-up for that database's next connection).
bool ZapWrem(std::int32_t batch, rec::Cy quantity);

// Names of the journal and of the file beside it that names its database.
inline constexpr char kWremFile[] = "\\Wrem.dat";
inline constexpr char kWremOwnerFile[] = "\\WremBaza.set";

}  // namespace core

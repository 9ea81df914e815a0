#pragma once
// The users of a database folder: User2.dat (one Polzovatel record per user, names
// scrambled) and the password file beside it.
//
// Passwords are not kept in User2.dat. Each one is stored as a salted slow hash
// (Argon2id) in User2.pwd, one line per user code ("<code><TAB><hash>"); the
// record's password field then holds only a mark saying so; each hash states the setting
// it was made at. A password still stored the old way (scrambled in the record) is
// accepted once and converted at that login; one hashed at another setting than the
// current one is checked at its own and stored again at the current one at that login.
// Every write of User2.pwd is made under the posting lock, as one posting with the
// record it goes with (the users window's store, the login's conversion), so a writer
// that dies half-way is rolled back before anyone writes the file again. Inside that hold
// the writer also takes the short user-file lock (User2.lck), which keeps out a
// workstation of an earlier version converting a password under that lock alone.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/as_read.h"
#include "core/records/core01.h"
#include "platform/fs/lock.h"

namespace core {

// The name of the administrator, recognised exactly.
inline constexpr char kAdminName[] = "Администратор";

// The name as the lists show it: the stored bytes trimmed of blanks, then unscrambled.
std::string userName(const rec::Polzovatel& u);
// Stores the name scrambled, cut to the field's 15 characters.
void setUserName(rec::Polzovatel& u, std::string_view name);
// True when the record has a password of its own (in the password file, or the old
// way); a new user's record has none until it is saved with one.
bool hasPassword(const rec::Polzovatel& u);
void clearPassword(rec::Polzovatel& u);

// Every record of User2.dat in `folder` (the number of records rounded to the
// nearest, a torn last record padded with zeros). Throws base::VbError when the
// file cannot be read; a missing file reads as empty.
std::vector<rec::Polzovatel> readUsers(const std::string& folder);

// True when the first administrator may be created in `folder`: User2.dat is missing or
// empty. A file that holds bytes but no user is damaged (torn, zeroed, overwritten).
bool usersMayBeCreated(const std::string& folder);
// Tells that User2.dat of `folder` holds no user it can read (naming the file) and that
// it is to be restored from a backup copy.
void warnNoUsers(const std::string& folder);

// The user-file lock of a database folder, held while a user slot is chosen and
// written and while the password file is rewritten. take() tries for a few seconds.
class UserFileLock {
 public:
  explicit UserFileLock(std::string folder) : folder_(std::move(folder)) {}
  bool take();
  void release() { lock_.unlock(); }

 private:
  std::string folder_;
  fs::ExclusiveLock lock_;
};

// The cost of the password hash (Argon2id): 19 MiB and two passes by default; tests lower it.
void setPasswordCost(unsigned long long opsLimit, std::size_t memLimit);
void resetPasswordCost();

// Stores a new password for user `kod` of `folder`: its hash replaces the user's line
// of the password file, and `u`'s password field gets the mark. The caller holds the
// posting lock and the user-file lock and writes `u` afterwards in the same hold (so a
// record that cannot be written undoes the password too). Answers the
// line replaced (nullopt when the user had none). Throws base::VbError when the password
// file cannot be read (the other users' passwords would be lost) or written (u is then
// unchanged).
std::optional<std::string> storePassword(const std::string& folder, std::int16_t kod, std::string_view password,
                                         rec::Polzovatel& u);
// The password file of `folder` when it cannot check the password of user `kod` (record
// `u`, stored with the mark of a hashed password): the file is missing, cannot be read,
// or holds no well-formed hash for the user. Empty when it can (or the user's password
// is stored the old way).
std::string damagedPasswordFile(const std::string& folder, std::int16_t kod, const rec::Polzovatel& u);
// Tells that the password file is damaged, naming it.
void warnDamagedPasswords(const std::string& file);

// Every user's line of the password file of `folder` as it reads now (the hash as stored),
// by code: what a window holds of the users' passwords when it reads them. Empty for a
// missing file, nullopt for one that cannot be read.
std::optional<std::map<int, std::string>> passwordLines(const std::string& folder);
// Holds user `kod`'s line of the password file to `line`, as a window read it (nullopt: the
// user had none), in `read`: a password set, replaced or removed since on another
// workstation is named by `what` in the one wording of the check.
void holdPassword(AsRead& read, const std::string& folder, std::int16_t kod, const std::optional<std::string>& line,
                  std::string what);

// True when `typed` (already trimmed) is the password of user `kod` (record `u`,
// as stored). An old-style password that matches is converted on the spot, and a hash
// made at another setting is stored again at the current one: under the posting lock of
// `folder` (the database folder in use), while the record and the user's line still read
// as checked (the hash written, the record's field marked, `u` updated). A failed
// conversion does not refuse the login and is tried again at the next one.
bool checkPassword(const std::string& folder, std::int16_t kod, rec::Polzovatel& u, std::string_view typed);

}  // namespace core

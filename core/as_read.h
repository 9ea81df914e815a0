#pragma once
// What a window read in an earlier hold of the posting lock, for the write of a later
// hold to check before it writes anything.
//
// Several workstations share the database folder. A window reads its records under one
// hold of the lock, the user changes them at leisure with no lock held, and the write
// takes the lock again: by then another workstation may have changed, deleted or
// replaced what was read. The window keeps what it read in a core::AsRead and hands it
// to the write; the write, under its own hold and before its first write, asks
// changedMeanwhile (or refuseIfChangedMeanwhile inside the writes of core::runPosting).
// Anything that no longer reads byte for byte as it was read refuses the whole
// operation in the one wording below, naming the first such entry: nothing is written,
// the other workstation's write stays as it is, and the window keeps what the user typed.
//
// Only what the window showed and the user may have changed is kept here. A figure the
// write reckons anew under its hold (a remainder, a reserve, a saldo a posting moves) is
// read again there as it is now, and is not held to what was read.
//
// Every comparison reads through the record-file layer (platform/fs), so inside a
// posting frame it sees the frame's view, the posting's own writes included.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/notes.h"
#include "core/notice.h"
#include "core/records/layout.h"

namespace core {

class AsRead {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // Record `nom` (from 1) of the record file `file` of `recordSize`-byte records as it was
  // read: its bytes, or nullopt when the file did not hold it (a missing file, a record at
  // or past the file's end). `what` names it for the user in the nominative
  // ("карточка клиента «Ромашка»", "незаконченная приходная накладная № 1, строка 1").
  void record(std::string file, std::size_t recordSize, std::int64_t nom, std::optional<Bytes> bytes,
              std::string what);
  // The same for a record decoded as read (its bytes in r.raw).
  template <class T>
  void record(std::string file, std::int64_t nom, const T& r, std::string what) {
    record(std::move(file), T::kSize, nom, Bytes(r.raw.begin(), r.raw.end()), std::move(what));
  }
  // Record `nom` of which only some fields are held to what was read: `held` lists them as
  // (offset, width). For a record whose figures a posting reckons anew under its hold (a
  // statistics row's quantities) while what it is (its number, goods and owner) must stay:
  // a record freed, cut off or another put in its place is named, a figure moved is not.
  using Fields = std::vector<std::pair<std::size_t, std::size_t>>;
  void fields(std::string file, std::size_t recordSize, std::int64_t nom, Bytes bytes, Fields held, std::string what);
  // Record `nom` of the record file `file` as a window read it (`r`, its bytes as read in
  // r.raw), held to what was read but for the figures its declaration writes under a hold
  // of their own (rec::ownHold: a batch's remainder and sum sold, a card's saldo, a goods
  // item's purchase price): postings move those, and the write reads them again as they
  // are then. A window that itself writes such a figure from what it showed names it in
  // `writes` (the field's declared name), and it is held as well. The record gone, cut
  // off or another put under its number is named by `what`. A name that is no field of T
  // is a programming error (std::logic_error).
  template <class T>
  void held(std::string file, std::int64_t nom, const T& r, std::string what,
            const std::vector<std::string_view>& writes = {}) {
    fields(std::move(file), T::kSize, nom, Bytes(r.raw.begin(), r.raw.end()), heldFields(rec::fieldTable<T>(), writes),
           std::move(what));
  }
  // The fields of a record of `table` that AsRead::held holds: every one but those declared
  // rec::ownHold and not named in `writes`, adjacent ones joined.
  static Fields heldFields(std::span<const rec::FieldInfo> table, const std::vector<std::string_view>& writes);
  // Record `nom` of which only the fields `names` (declared names of T) are held, to their
  // values in `shown`: a window that shows and writes those figures alone of a record whose
  // other fields are others' to write (a price of a batch an act states, a note's invoice
  // number, the firm's minimum markup). The record gone or cut off is named by `what`. A
  // name that is no field of T is a programming error (std::logic_error).
  template <class T>
  void named(std::string file, std::int64_t nom, const T& shown, const std::vector<std::string_view>& names,
             std::string what) {
    Bytes bytes(T::kSize);
    shown.encode(bytes.data());
    fields(std::move(file), T::kSize, nom, std::move(bytes), namedFields(rec::fieldTable<T>(), names), std::move(what));
  }
  // The fields `names` of a record of `table`, in byte order, adjacent ones joined.
  static Fields namedFields(std::span<const rec::FieldInfo> table, const std::vector<std::string_view>& names);
  // Reads record `nom` now, keeps it as read and answers its bytes (nullopt when the file
  // does not hold it). A file that cannot be read throws base::VbError.
  std::optional<Bytes> readRecord(std::string file, std::size_t recordSize, std::int64_t nom, std::string what);

  // A whole file as it was read: its bytes, or nullopt when it was missing.
  void file(std::string file, std::optional<Bytes> bytes, std::string what);
  // Reads the whole file now, keeps it as read and answers it (nullopt when missing).
  std::optional<Bytes> readFile(std::string file, std::string what);

  // The records of the record file `file` that `pick` takes (given each record's number
  // from 1 and its bytes), in file order, as they were read: an order's header by its
  // number, its lines. Held to what they are, not to where they are: another
  // workstation's write that only moves them within the file (another order taken out
  // before them) leaves them as read. A record taken or left since, or changed, is named
  // by `name` with its place among them from 1.
  using Pick = std::function<bool(std::int64_t nom, const std::uint8_t* bytes)>;
  void picked(std::string file, std::size_t recordSize, Pick pick, std::vector<Bytes> bytes,
              std::function<std::string(std::size_t n)> name);
  // The same, of which only some fields of each record are held to what was read (`held`
  // as for fields()): records whose figures postings move under their own hold while what
  // they are and what the window shows of them must stay (a supplier's preliminary order's
  // lines, whose quantities client orders add to). A record taken or left since is named
  // as above; a figure moved is not.
  void picked(std::string file, std::size_t recordSize, Pick pick, std::vector<Bytes> bytes,
              std::function<std::string(std::size_t n)> name, Fields held);
  // Reads them now, keeps them as read (only the fields `held`; none: every byte) and
  // answers them. A file that cannot be read throws base::VbError.
  std::vector<Bytes> readPicked(std::string file, std::size_t recordSize, Pick pick,
                                std::function<std::string(std::size_t n)> name, Fields held = {});

  // The part of the file `file` that `take` takes from its whole bytes (nullopt for a
  // missing file), as it was read: for a file of lines of text each keyed by its owner
  // (a user's line of the password file), held to what that line says wherever it stands.
  // `take` answers nullopt where the file holds no such part. A part taken or left since,
  // or changed, is named by `what`.
  using Take = std::function<std::optional<Bytes>(const std::optional<Bytes>& file)>;
  void part(std::string file, Take take, std::optional<Bytes> bytes, std::string what);

  // Stored note n (a receipt note when `receipt`) as core::readStoredNote read it: its
  // header and lines files whole. A changed line is named as "<what>, строка <i>".
  void note(int n, bool receipt, StoredNote read, std::string what);

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }

  // The name of the first entry, in the order kept, that no longer reads as it was read:
  // changed, deleted, or another put under the same number. Nullopt when every one does.
  // A file that cannot be read throws base::VbError.
  std::optional<std::string> firstChanged() const;

 private:
  enum class Kind { Record, File, Note, Picked, Part };
  struct Entry {
    Kind kind = Kind::Record;
    std::string path;
    std::size_t recordSize = 0;
    std::int64_t nom = 0;
    std::optional<Bytes> bytes;
    Fields held;  // a Record or Picked entry: only these fields are compared (none: every byte)
    bool receipt = false;
    StoredNote note;
    Pick pick;
    std::vector<Bytes> picked;
    std::function<std::string(std::size_t n)> name;
    Take take;  // a Part entry
    std::string what;
  };
  std::vector<Entry> entries_;
};

// The one wording of a write refused because what it read changed meanwhile:
// "Тем временем на другом рабочем месте изменено или удалено: <what>. Здесь ничего не
// записано: откройте снова и повторите изменение."
std::string changedMeanwhileText(std::string_view what);
// That text with the warning icon under "Внимание!".
Notice changedMeanwhileNotice(std::string_view what);

// Under the hold that writes, before anything is written: the refusal naming the first
// entry of `read` that no longer reads as read, or nullopt when every one does.
std::optional<Notice> changedMeanwhile(const AsRead& read);
// The same inside the writes of core::runPosting: throws core::Refused with that refusal,
// which undoes whatever the posting wrote.
void refuseIfChangedMeanwhile(const AsRead& read);

}  // namespace core

#pragma once
// Goods groups (Grup.YY) and goods categories (Kateg.YY): the window's copies of the
// two files and the upkeep operations every window that offers them calls — new
// group, rename group, new category, edit category (name and group), delete category.
//
// Two layers:
//   - the file operations (addGrup, renameGrup, addKat, saveKat, deleteKat) take the
//     posting lock, re-read what they change, write through platform/fs and update the
//     window's copy only after a successful write;
//   - the dialogs (askNewGrup, askRenameGrup, askNewKat, askDeleteKat) put the
//     questions and messages of the two windows, then call the file operations.
// The windows keep their own list controls; they read the outcome (code and name)
// and update their lists themselves.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/records/goods03.h"
#include "goods/catalogue_answer.h"

namespace goods {

inline constexpr std::size_t kGrupNazLen = 22;  // characters of a group name
inline constexpr std::size_t kKatNazLen = 18;   // characters of a category name

// A window's copy of the groups and categories. Index = code; element 0 is unused.
struct GrKat {
  std::vector<rec::TowGrup> SpisGrup{1};
  std::int16_t KolGrup = 0;
  std::vector<rec::TowKat> SpisKat{1};  // all groups, deleted categories included
  std::int16_t KolKat = 0;

  // The message of the first file of the two that is there and could not be read
  // ("Не удается прочитать файл …: …"), for the window to tell; empty when both were
  // read (or missing). Its table is then empty.
  std::string unreadable;

  // Reads both files (core::g().PathGrup, PathKateg) in one read each. A missing
  // file reads as empty; a file beyond 32 767 records is cut there.
  void load();
  void loadGrup();
  void loadKat();

  // Bounds-checked look-ups: nullptr / "" for a code naming no record.
  const rec::TowGrup* grup(std::int32_t kod) const;
  const rec::TowKat* kat(std::int32_t kod) const;
  // Names with the blanks of the field trimmed on the right (leading blanks stay).
  std::string grupNaz(std::int32_t kod) const;
  std::string katNaz(std::int32_t kod) const;
};

// True when a category name marks a deleted category.
bool katDeleted(const std::string& naz);

// The cancel rule of every input: empty or ".." once the blanks around it are removed.
bool cancelReply(const std::string& reply);

// ---------------------------------------------------------------------------
// File operations. Each takes the posting lock itself (so the caller must not hold
// it), re-reads under it what it changes and updates `gk` only after the write.

// New group with the name as typed; code = record count + 1 read under the lock.
Otvet addGrup(GrKat& gk, const std::string& naz);
// New name of group `kod`; the markup stored in the file is kept.
Otvet renameGrup(GrKat& gk, std::int16_t kod, const std::string& naz);
// New category of group `grup`. The duplicate check (letter case ignored, blanks
// around ignored) runs against `gk` before the lock.
Otvet addKat(GrKat& gk, std::int16_t grup, const std::string& naz);
// Saves the edit panel into category `kod`: its name, and its group when `grup` is
// set; markup and Zapas stay as the file holds them. No duplicate check.
Otvet saveKat(GrKat& gk, std::int16_t kod, std::optional<std::int16_t> grup, const std::string& naz);
// Marks category `kod` deleted: "*" + the stored 18-character name, cut to 18.
Otvet deleteKat(GrKat& gk, std::int16_t kod);

// ---------------------------------------------------------------------------
// Dialogs. The catalogue window and the chooser differ in titles, help texts and
// the chooser's quote check on renaming.
enum class Okno { Katalog, Wybor };

// Asks for the new group's name and adds it.
Otvet askNewGrup(GrKat& gk, Okno okno);
// Asks for the new name of group `kod` and saves it (the chooser re-asks while the
// reply holds an odd number of double quotes).
Otvet askRenameGrup(GrKat& gk, Okno okno, std::int16_t kod);
// Asks for the name of a new category of group `grup` and adds it; a taken name is
// refused with "Наименование такой категории уже есть в справочнике!". The reply box
// takes `maxLen` characters (the name keeps its first kKatNazLen).
Otvet askNewKat(GrKat& gk, Okno okno, std::int16_t grup, std::size_t maxLen = kKatNazLen);
// Asks whether category `kod` is to be deleted and marks it so.
Otvet askDeleteKat(GrKat& gk, std::int16_t kod);
// Tells the user why an operation wrote nothing (Full, BadText, Failed, NotFound);
// silent for Done, Cancelled and LockRefused (Duplicate is told by askNewKat).
void tellItog(const Otvet& o);

}  // namespace goods

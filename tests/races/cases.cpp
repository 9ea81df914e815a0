// One case of the table of races: the other workstation's act put in at the start of the
// raced hold's take, the reader driven as in its sound run, and what it wrote and told
// judged. Expected in every case:
//   - no error escapes a window;
//   - either the window refused and told in the one wording (core::changedMeanwhileText),
//     or in the system's own words of a race declared beside it (systemsOwnRefusals, that
//     exact text), and the database folder byte for byte as the other workstation left it
//     until the window has told it (what the window does after, as its user goes on, keeps
//     every byte of the other's act); a refusal where the other only moved a figure
//     postings move (rec::ownHold) that the window does not write (a deletion writes every
//     field of what it removes; a figure written back as shown is declared, writtenAsShown),
//     and the window run over
//     the other's data from the start writes, turns the user away for nothing; words of
//     its own pass only where the window, run over the other's data from the start,
//     tells the same and writes nothing (a rule of the data as it now is);
//   - or, only where the window reckons a figure anew under its hold (a remainder, a
//     reserve, a saldo a posting moves), its write kept the other's act: every field of
//     the raced record that the sound run's write left as it was still holds the other's
//     value, and every field it changed changed the same (a text or number to the same
//     value where the other left it; a figure by the same difference, never set over the
//     other's), and no record it wrote holds the raced figure as the window read it before
//     the other changed it (confirmed by the run with the figure changed from the start),
//     nor a figure reckoned from it (a sum from a price: one the run with the figure changed
//     from the start writes otherwise, written as the sound run writes it);
//     every file the sound run left as it was is left as the other workstation left it;
//   - a record deleted or replaced meanwhile is never written over, and a window that
//     goes on writing the rest without it says so; a record the sound run deletes (a
//     stored note posted or removed, an order deleted) is deleted only as it was read:
//     changed meanwhile, only the refusal passes;
//   - a figure the user sets in the window (usersOwnFigures) is the window's own: written
//     as the sound run writes it, over whatever the other workstation set there, with what
//     the posting books for it (a revaluation act) where the record held another;
//   - a record a whole-file write carries as it is (the other orders of the file an order
//     is stored in) is carried as the other workstation left it, wherever it is put.
// A window that wrote nothing and told nothing, where its sound run writes, fails: the
// user believes stored what was not.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/as_read.h"
#include "core/lock_hook.h"
#include "core/notes.h"
#include "core/records/orders14.h"
#include "platform/base/error.h"
#include "platform/base/date.h"
#include "tests/damage/files.h"
#include "tests/races/races.h"

namespace races_test {

const char* nameOf(Act a) {
  switch (a) {
    case Act::Figure: return "a_figure_changed";
    case Act::Text: return "b_text_changed";
    case Act::Deleted: return "c_deleted";
    case Act::Replaced: return "d_replaced";
  }
  return "";
}

const std::vector<UsersOwnFigure>& usersOwnFigures() {
  static const char* const kNoteLine =
      "the price of a dispatch note's line is the note's own: the user sets it in the window, and the line is "
      "written at it; a batch whose sale price another workstation set otherwise meanwhile is revalued to it by "
      "the revaluation act the posting makes (Ocen2.Sha, Ocen3.Sod), as on one workstation where the user "
      "changes the price";
  static const char* const kReceiptLine =
      "the prices of a receipt's line are the receipt's own: the user sets them in the window, and the goods "
      "card takes them as the receipt's, as on one workstation";
  static const std::vector<UsersOwnFigure> all = {
      {"Dispatch", "Sklad4.dat", "ZenOtp", {"Ocen2.Sha", "Ocen3.Sod"}, kNoteLine},
      {"DispatchPrint", "Sklad4.dat", "ZenOtp", {"Ocen2.Sha", "Ocen3.Sod"}, kNoteLine},
      {"StoredDispatch", "Sklad4.dat", "ZenOtp", {"Ocen2.Sha", "Ocen3.Sod"}, kNoteLine},
      {"TypicalWaybill", "Sklad4.dat", "ZenOtp", {"Ocen2.Sha", "Ocen3.Sod"}, kNoteLine},
      {"TypicalWaybillSave", "Sklad4.dat", "ZenOtp", {"Ocen2.Sha", "Ocen3.Sod"}, kNoteLine},
      {"Receipt", "Towar6.", "ZenOtp", {}, kReceiptLine},
      {"Receipt", "Towar6.", "ZenPrix", {}, kReceiptLine},
      {"TransitSale", "Towar6.", "ZenOtp", {}, kReceiptLine},
      {"TransitSale", "Towar6.", "ZenPrix", {}, kReceiptLine},
  };
  return all;
}

const std::vector<WrittenAsShown>& writtenAsShown() {
  static const std::vector<WrittenAsShown> all = {
      {"OrdersStore", "ZakKli3.Sod", "Kol",
       "the edit of a client order stores every line of it from its screen, the quantity as shown or as the user "
       "typed it: a quantity the order's dispatch cut meanwhile would be written back over"},
  };
  return all;
}

const std::vector<SystemsOwnRefusal>& systemsOwnRefusals() {
  static const std::vector<SystemsOwnRefusal> all = {
      {core::kOperedili,
       "a batch with nothing free left when the lock is taken (freed, another put in its place, or its whole "
       "remainder taken meanwhile): the system's own words for that race"},
  };
  return all;
}

namespace {

// What the other workstation writes: each file's bytes, or nothing for a file it removes.
struct Change {
  std::string what;
  bool applies = false;
  std::map<std::string, std::optional<std::string>> files;
  bool wholeFiles = false;  // the files' bytes whole, else one record each, put in its place
  const rec::FieldInfo* field = nullptr;  // the field changed, in (a) and (b)
};

std::string key(const std::string& file) { return "baza/" + file; }

// Record `n` (from 1) of `file` in `files`; empty when the file is missing or shorter.
std::string recordOf(const Files& files, const std::string& file, std::size_t n, std::size_t size) {
  const auto it = files.find(key(file));
  if (it == files.end() || n * size > it->second.size()) return {};
  return it->second.substr((n - 1) * size, size);
}

bool allZero(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == 0; });
}

bool sound(const DataFile& t, const std::string& bytes) {
  return bytes.size() == t.recordSize && !t.damageOf(reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

std::size_t elementSize(std::string_view kind, std::size_t width) {
  if (kind == "cy" || kind == "f64") return 8;
  if (kind == "f32" || kind == "i32") return 4;
  if (kind == "i16" || kind == "b16") return 2;
  if (kind == "u8") return 1;
  return width == 0 ? 1 : width;
}

std::int64_t i64At(const std::string& s, std::size_t at) {
  std::int64_t v = 0;
  std::memcpy(&v, s.data() + at, 8);  // little-endian, as the records are stored
  return v;
}
void putI64(std::string& s, std::size_t at, std::int64_t v) { std::memcpy(s.data() + at, &v, 8); }
double f64At(const std::string& s, std::size_t at) {
  double v = 0;
  std::memcpy(&v, s.data() + at, 8);
  return v;
}
void putF64(std::string& s, std::size_t at, double v) { std::memcpy(s.data() + at, &v, 8); }
float f32At(const std::string& s, std::size_t at) {
  float v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}
void putF32(std::string& s, std::size_t at, float v) { std::memcpy(s.data() + at, &v, 4); }

// A stored note's two files, by the name of either: "PrixTemp.h1" and "PrixTmp2.S1".
std::optional<std::pair<std::string, std::string>> noteFiles(const std::string& file) {
  static const std::pair<const char*, const char*> kStems[] = {{"PrixTemp.h", "PrixTmp2.S"},
                                                              {"RasxTemp.h", "RasxTmp2.S"}};
  for (const auto& [head, lines] : kStems)
    for (const char* stem : {head, lines})
      if (file.rfind(stem, 0) == 0) {
        const std::string n = file.substr(std::strlen(stem));
        return std::pair{head + n, lines + n};
      }
  return std::nullopt;
}

// The field of the record that no total holds and the table changes in case (b): where a
// record type keeps a date in another kind of field, by the file's stem.
struct TextField {
  const char* stem;
  const char* field;
};
// An unfinished receipt's line keeps its shelf-life date in KolWozw, a Currency.
constexpr TextField kDates[] = {{"PrixTmp2.S", "KolWozw"}};

// A Currency's ticks to one (one rouble, or one day of a date a Currency holds).
constexpr std::int64_t kTicks = 10000;

// Files of settings the user sets in whole numbers and flags and nothing else (the price
// tags' sizes, columns and marks): each whole number is a figure of case (a), each flag a
// field of case (b).
constexpr const char* kSettings[] = {"Konfig3.dat"};

bool settings(const Point& p) {
  return std::any_of(std::begin(kSettings), std::end(kSettings), [&](const char* f) { return p.file == f; });
}

// A figure of a record the table changes in case (a): money, a floating-point figure declared
// zero or more, a percent kept in a whole number, a whole number of settings; not a date
// kept in a Currency.
bool raceableFigure(const Point& p, const rec::FieldInfo& f) {
  const bool figure = f.kind == "cy" || ((f.kind == "f64" || f.kind == "f32") && f.sign == rec::Sign::NotNegative) ||
                      (f.kind == "i16" && (f.name.rfind("Proc", 0) == 0 || settings(p)));
  bool date = false;
  for (const TextField& d : kDates) date = date || (p.file.rfind(d.stem, 0) == 0 && f.name == d.field);
  return figure && !date;
}

// The record with figure `f` moved by one (+1, else -1 where +1 would damage it); nullopt
// where neither keeps it sound.
std::optional<std::pair<std::string, std::string>> figureMoved(const DataFile& t, const rec::FieldInfo& f,
                                                              const std::string& before) {
  for (const int sign : {1, -1}) {
    std::string bytes = before;
    std::string text;
    if (f.kind == "cy") {
      putI64(bytes, f.offset, i64At(bytes, f.offset) + sign * kTicks);
      text = sign > 0 ? "+1.00" : "-1.00";
    } else if (f.kind == "f64") {
      putF64(bytes, f.offset, f64At(bytes, f.offset) + sign);
      text = sign > 0 ? "+1" : "-1";
    } else if (f.kind == "i16") {
      std::int16_t v = 0;
      std::memcpy(&v, bytes.data() + f.offset, 2);
      v = static_cast<std::int16_t>(v + sign);
      std::memcpy(bytes.data() + f.offset, &v, 2);
      text = sign > 0 ? "+1" : "-1";
    } else {
      putF32(bytes, f.offset, f32At(bytes, f.offset) + static_cast<float>(sign));
      text = sign > 0 ? "+1" : "-1";
    }
    if (sound(t, bytes)) return std::pair{bytes, std::string(f.name) + " " + text};
  }
  return std::nullopt;
}

Change figureChanged(const Point& p, const std::string& before, const std::string& field) {
  Change c;
  const DataFile& t = *p.type;
  for (const rec::FieldInfo& f : t.fields) {
    if (f.name != field || !raceableFigure(p, f)) continue;
    if (const auto moved = figureMoved(t, f, before)) {
      c.applies = true;
      c.what = moved->second;
      c.files[p.file] = moved->first;
      c.field = &f;
      return c;
    }
  }
  c.what = "no figure of the record can change and stay sound";
  return c;
}

// Whole numbers a window sets in a record that no total holds, raced in case (b) as a text
// is: a note's VAT invoice number, a storage place (shelf, level, place).
constexpr const char* kNumbers[] = {"NomFaktur", "Stel", "Pol", "Mest"};

// The record with field `f` (a text, a date, a number of kNumbers) set otherwise; nullopt
// where that damages it.
std::optional<std::pair<std::string, std::string>> textMoved(const Point& p, const rec::FieldInfo& f,
                                                            const std::string& before) {
  const DataFile& t = *p.type;
  std::string bytes = before;
  std::string what;
  bool kept = false;
  for (const TextField& d : kDates) kept = kept || (p.file.rfind(d.stem, 0) == 0 && f.name == d.field);
  if (kept) {
    const std::int64_t day = static_cast<std::int64_t>(base::dateSerial(2024, 2, 20)) * kTicks;
    putI64(bytes, f.offset, i64At(bytes, f.offset) == day ? day + kTicks : day);
    what = std::string(f.name) + " set to a date";
  } else if (f.kind == "text" && f.width > 0) {
    bytes[f.offset] = bytes[f.offset] == 'Z' ? 'Y' : 'Z';
    what = std::string(f.name) + " with another first letter";
  } else if ((f.kind == "i16" || f.kind == "i32") &&
             std::any_of(std::begin(kNumbers), std::end(kNumbers), [&](const char* n) { return f.name == n; })) {
    if (f.kind == "i16") {
      std::int16_t v = 0;
      std::memcpy(&v, bytes.data() + f.offset, 2);
      v = static_cast<std::int16_t>(v == 9 ? 8 : v + 1);
      std::memcpy(bytes.data() + f.offset, &v, 2);
    } else {
      std::int32_t v = 0;
      std::memcpy(&v, bytes.data() + f.offset, 4);
      v = v == 9 ? 8 : v + 1;
      std::memcpy(bytes.data() + f.offset, &v, 4);
    }
    what = std::string(f.name) + " another number";
  } else if (f.kind == "b16" && settings(p)) {
    bytes[f.offset] = static_cast<char>(bytes[f.offset] == 0 ? 0xFF : 0);
    bytes[f.offset + 1] = bytes[f.offset];
    what = std::string(f.name) + " turned";
  } else if (f.kind == "f64" && f.sign == rec::Sign::Either && f.name.rfind("Dat", 0) == 0) {
    putF64(bytes, f.offset, f64At(bytes, f.offset) + 1);
    what = std::string(f.name) + " a day later";
  } else {
    return std::nullopt;
  }
  if (!sound(t, bytes)) return std::nullopt;
  return std::pair{bytes, what};
}

// The record with field `f` set otherwise whatever its kind (a user's rights as flags, a name
// or a password kept as bytes): each flag turned, a byte's number moved by one, a first
// byte another letter; nullopt where that damages it. Raced in case (b) for every field the
// window writes that is raced no other way (writtenBySoundRun). (A whole number of two or
// four bytes a window writes is a number its file's order gives, a record's own or a link
// to the next, which another workstation changes only as it adds or deletes a record:
// cases (c) and (d); a figure is raced in case (a).)
std::optional<std::pair<std::string, std::string>> anyKindMoved(const Point& p, const rec::FieldInfo& f,
                                                               const std::string& before) {
  const DataFile& t = *p.type;
  if (f.name.empty() || f.width == 0 || f.offset + f.width > before.size()) return std::nullopt;
  std::string bytes = before;
  std::string what;
  if (f.kind == "b16") {
    for (std::size_t at = f.offset; at + 2 <= f.offset + f.width; at += 2) {
      const char v = bytes[at] == 0 && bytes[at + 1] == 0 ? static_cast<char>(0xFF) : 0;
      bytes[at] = bytes[at + 1] = v;
    }
    what = std::string(f.name) + " turned";
  } else if (f.kind == "u8") {
    bytes[f.offset] = static_cast<char>(static_cast<unsigned char>(bytes[f.offset]) == 9 ? 8 : bytes[f.offset] + 1);
    what = std::string(f.name) + " another number";
  } else if (f.kind == "text" || f.kind == "bytes") {
    bytes[f.offset] = bytes[f.offset] == 'Z' ? 'Y' : 'Z';
    what = std::string(f.name) + " with another first letter";
  } else {
    return std::nullopt;
  }
  if (bytes == before || !sound(t, bytes)) return std::nullopt;
  return std::pair{bytes, what};
}

// Whether the sound run's write changed field `f` of the point's record: a field the window
// writes.
bool writtenBySoundRun(const Sound& sound, const Point& p, const rec::FieldInfo& f) {
  const auto atTake = sound.beforeTake.find(p.hold);
  if (atTake == sound.beforeTake.end()) return false;
  const std::string s0 = recordOf(atTake->second, p.file, p.record, p.type->recordSize);
  const std::string s1 = recordOf(sound.after, p.file, p.record, p.type->recordSize);
  return !s0.empty() && !s1.empty() && f.offset + f.width <= s0.size() &&
         s0.compare(f.offset, f.width, s1, f.offset, f.width) != 0;
}

Change textChanged(const Point& p, const std::string& before, const std::string& field) {
  Change c;
  for (const rec::FieldInfo& f : p.type->fields) {
    if (f.name != field) continue;
    std::optional<std::pair<std::string, std::string>> moved = textMoved(p, f, before);
    if (!moved) moved = anyKindMoved(p, f, before);
    if (moved) {
      c.applies = true;
      c.what = moved->second;
      c.files[p.file] = moved->first;
      c.field = &f;
      return c;
    }
  }
  c.what = "the record has no text nor date field, nor another the window writes";
  return c;
}

// How the program deletes a record of a file, by the file's own name (its stem where the
// rest varies), as the record layer declares it:
//   Zeroed   a record all zero is a free slot a later record takes (a batch sold out and
//            freed, a settlement row, a composition row, a certificate's goods link, a
//            typical waybill, a user, a statistics row): the records are found by their
//            number, so none is cut out of its file, which would renumber those after it;
//   Marked   a card is kept and marked deleted (a goods item or a category by a name
//            beginning with "*", a counterpart by the date of its deletion);
//   CutOut   the file is rewritten without it (the orders and their lines, the rates, the
//            discount steps);
//   Removed  a stored note: its two files removed;
//   Never    the file is a journal or a table of rows the program only adds to or reckons
//            anew (the turnover rows, the accounts' entries, the posted notes and acts,
//            the cash orders, the settings): no workstation deletes a record of it, nor puts
//            another under its number.
enum class Deletion { Zeroed, Marked, CutOut, Removed, Never };

Deletion deletionOf(const std::string& file) {
  const std::string own = file.substr(file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
  static const std::pair<const char*, Deletion> kFiles[] = {
      {"Sklad4.dat", Deletion::Zeroed},   {"RascKli.dat", Deletion::Zeroed},  {"RascPost.dat", Deletion::Zeroed},
      {"Sostaw4.dat", Deletion::Zeroed},  {"TowSert2.dat", Deletion::Zeroed}, {"Sertif2.dat", Deletion::Zeroed},
      {"TipNakl.dat", Deletion::Zeroed},  {"User2.dat", Deletion::Zeroed},    {"KliSta2.dat", Deletion::Zeroed},
      {"PosSta2.dat", Deletion::Zeroed},  {"Towar6.", Deletion::Marked},      {"Kateg.", Deletion::Marked},
      {"Klient2.", Deletion::Marked},     {"Post2.", Deletion::Marked},       {"ZakazKli.Sha", Deletion::CutOut},
      {"ZakazPos.Sha", Deletion::CutOut}, {"ZakKli3.Sod", Deletion::CutOut},  {"ZakPos3.Sod", Deletion::CutOut},
      {"Curs.dat", Deletion::CutOut},     {"SkidG.dat", Deletion::CutOut},    {"SkidR.dat", Deletion::CutOut},
      {"TipNakl.", Deletion::CutOut},     {"PrixTemp.h", Deletion::Removed},  {"PrixTmp2.S", Deletion::Removed},
      {"RasxTemp.h", Deletion::Removed},  {"RasxTmp2.S", Deletion::Removed}};
  // The first that names the file: "TipNakl.dat" before the stem "TipNakl.".
  for (const auto& [name, how] : kFiles)
    if (own == name || (std::string_view(name).back() == '.' && own.rfind(name, 0) == 0) ||
        ((how == Deletion::Removed) && own.rfind(name, 0) == 0))
      return how;
  return Deletion::Never;
}

// Whether a write between the folders `before` and `after` deleted the point's record as its
// file's program deletes one. A record freed is all zero at its place after; a record cut
// out is nowhere in its file after, which holds fewer records by at least as many as are
// gone from it (none of them was changed and kept); a stored note's files are gone.
bool deletedBetween(const Point& p, const Files& before, const Files& after) {
  const std::size_t size = p.type->recordSize;
  const std::string read = recordOf(before, p.file, p.record, size);
  const auto was = before.find(key(p.file)), is = after.find(key(p.file));
  if (read.empty() || was == before.end() || deletionOf(p.file) == Deletion::Never) return false;
  if (is == after.end()) return true;
  const auto records = [&](const std::string& all) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at + size <= all.size(); at += size) out.push_back(all.substr(at, size));
    return out;
  };
  const std::vector<std::string> then = records(was->second), now = records(is->second);
  if (std::find(now.begin(), now.end(), read) != now.end()) return false;
  switch (deletionOf(p.file)) {
    case Deletion::Zeroed: {
      const std::string there = recordOf(after, p.file, p.record, size);
      return there.empty() || allZero(there);
    }
    case Deletion::CutOut: {
      const auto gone = static_cast<std::size_t>(std::count_if(then.begin(), then.end(), [&](const std::string& r) {
        return std::find(now.begin(), now.end(), r) == now.end();
      }));
      return now.size() < then.size() && gone <= then.size() - now.size();
    }
    case Deletion::Marked:
    case Deletion::Removed:  // a stored note's files are removed (above)
    case Deletion::Never: return false;
  }
  return false;
}

// Whether the sound run deleted the point's record: a deletion writes every field of what it
// removes, so a window that refuses where another workstation changed any figure of a
// record it deletes (one postings move too) refuses over what it writes.
bool deletedBySoundRun(const Sound& sound, const Point& p) {
  const auto atTake = sound.beforeTake.find(p.hold);
  return atTake != sound.beforeTake.end() && deletedBetween(p, atTake->second, sound.after);
}

Change deleted(const Point& p, const Files& files, const std::string& before) {
  Change c;
  const DataFile& t = *p.type;
  switch (deletionOf(p.file)) {
    case Deletion::Never:
      c.what = "no workstation deletes a record of this file";
      return c;
    case Deletion::Removed:
      if (const auto note = noteFiles(p.file)) {
        c.applies = true;
        c.what = "the stored note's files removed";
        c.files[note->first] = std::nullopt;
        c.files[note->second] = std::nullopt;
      }
      return c;
    case Deletion::Zeroed:
      c.applies = true;
      c.what = "the record zeroed (a free slot)";
      c.files[p.file] = std::string(before.size(), '\0');
      return c;
    case Deletion::CutOut: {
      c.applies = true;
      c.what = "the record cut out of its file";
      std::string whole = files.at(key(p.file));
      whole.erase((p.record - 1) * t.recordSize, t.recordSize);
      c.files[p.file] = std::move(whole);
      c.wholeFiles = true;
      return c;
    }
    case Deletion::Marked:
      for (const rec::FieldInfo& f : t.fields) {
        std::string bytes = before;
        if (f.name == "DataUdal") {
          putF64(bytes, f.offset, base::dateSerial(2024, 1, 15));
        } else if (f.name == "Naz" && f.kind == "text") {
          bytes[f.offset] = '*';
        } else {
          continue;
        }
        if (!sound(t, bytes)) continue;
        c.applies = true;
        c.what = std::string("marked deleted (") + std::string(f.name) + ")";
        c.files[p.file] = bytes;
        return c;
      }
      c.what = "no mark of deletion in the record";
      return c;
  }
  return c;
}

// Another sound record put under the record's number: one of its own file, or of another
// file of its type (a stored note's line replaced by a posted note's).
Change replaced(const Point& p, const Files& files, const std::string& before) {
  Change c;
  const DataFile& t = *p.type;
  // A number is taken again only in a free slot and by a stored note: a card deleted is
  // kept under its number, an order's number is never given twice, and a row cut out of
  // its file (a rate, a discount step) moves the rows after it, which (c) is.
  if (const Deletion how = deletionOf(p.file); how != Deletion::Zeroed && how != Deletion::Removed) {
    c.what = how == Deletion::Never    ? "no workstation puts another record under a number of this file"
             : how == Deletion::Marked ? "a card deleted is kept under its number: no other takes it"
                                       : "no number of this file is taken again";
    return c;
  }
  std::vector<std::string> candidates{p.file};
  for (const auto& [name, bytes] : files)
    if (name.rfind("baza/", 0) == 0 && name.substr(5) != p.file && bytes != "<dir>" &&
        damage_test::files::typeOf(name.substr(5)) == &t)
      candidates.push_back(name.substr(5));
  for (const std::string& file : candidates) {
    const auto it = files.find(key(file));
    if (it == files.end()) continue;
    for (std::size_t n = 1 + t.header; n * t.recordSize <= it->second.size(); ++n) {
      const std::string other = it->second.substr((n - 1) * t.recordSize, t.recordSize);
      if (other == before || allZero(other) || !sound(t, other)) continue;
      c.applies = true;
      c.what = "record " + std::to_string(n) + " of " + file + " put in its place";
      c.files[p.file] = other;
      return c;
    }
  }
  // None: the record with every text of it another (another certificate, another card).
  std::string other = before;
  for (const rec::FieldInfo& f : t.fields)
    if (f.kind == "text" && f.width > 0) other[f.offset] = other[f.offset] == 'Z' ? 'Y' : 'Z';
  if (other != before && sound(t, other)) {
    c.applies = true;
    c.what = "another record, every text of it another, put in its place";
    c.files[p.file] = other;
    return c;
  }
  c.what = "no other sound record of its type";
  return c;
}

Change changeOf(const Point& p, Act a, const Files& before, const std::string& field) {
  const std::string rec = recordOf(before, p.file, p.record, p.type->recordSize);
  Change c;
  if (rec.empty()) {
    c.what = "the record is not in the file before the hold";
    return c;
  }
  if (!p.holdsData && a != Act::Replaced) {
    c.what = "an empty slot: nothing to change or delete";
    return c;
  }
  switch (a) {
    case Act::Figure: c = figureChanged(p, rec, field); break;
    case Act::Text: c = textChanged(p, rec, field); break;
    case Act::Deleted: c = deleted(p, before, rec); break;
    case Act::Replaced: c = replaced(p, before, rec); break;
  }
  // A record is written into its file as it stands before the hold.
  for (auto& [file, bytes] : c.files) {
    if (c.wholeFiles || !bytes || file != p.file) continue;
    std::string whole = before.at(key(file));
    whole.replace((p.record - 1) * p.type->recordSize, p.type->recordSize, *bytes);
    bytes = std::move(whole);
  }
  return c;
}

// The case being run: the other workstation's act made at the start of take `hold`.
struct Run {
  int hold = 0;
  const Change* change = nullptr;
  damage_test::Day* day = nullptr;
  int takes = 0;
  bool made = false;
  Files afterAct;
  std::size_t messagesAtAct = 0;
  // Each take after the act's: the boxes shown before it and the folder at its start.
  std::vector<std::pair<std::size_t, Files>> later;
};
Run* gRun = nullptr;

void onCaseTake() {
  Run& r = *gRun;
  ++r.takes;
  if (r.made && r.takes > r.hold) {
    r.later.emplace_back(r.day->harness.journal().messages.size(), r.day->data());
    return;
  }
  if (r.takes != r.hold) return;
  for (const auto& [file, bytes] : r.change->files) {
    const std::string path = r.day->path(file);
    if (bytes) {
      fixtures::Db::writeBytes(path, *bytes);
    } else {
      std::error_code ec;
      std::filesystem::remove(path, ec);
    }
  }
  r.made = true;
  r.afterAct = r.day->data();
  r.messagesAtAct = r.day->harness.journal().messages.size();
}

// A file's own name, without its month's folder: "Ocen2.Sha" of "012024/Ocen2.Sha".
std::string ownNameOf(const std::string& file) {
  const std::size_t at = file.rfind('/');
  return at == std::string::npos ? file : file.substr(at + 1);
}

// Whether `declared` (a file's own name, or a stem ending in '.') names `file`.
bool namedBy(std::string_view declared, const std::string& file) {
  const std::string own = ownNameOf(file);
  return own == declared || (!declared.empty() && declared.back() == '.' && own.rfind(declared, 0) == 0);
}

// The user's own figures (usersOwnFigures) of reader `r` in the raced record of `p`.
std::vector<const UsersOwnFigure*> ownFiguresOf(const Reader& r, const Point& p) {
  std::vector<const UsersOwnFigure*> out;
  for (const UsersOwnFigure& f : usersOwnFigures())
    if (std::string_view(r.id) == f.reader && namedBy(f.file, p.file)) out.push_back(&f);
  return out;
}

// Whether reader `r` writes field `field` of the raced record of `p` as it showed it
// (writtenAsShown).
bool declaredWrittenAsShown(const Reader& r, const Point& p, std::string_view field) {
  return std::any_of(writtenAsShown().begin(), writtenAsShown().end(), [&](const WrittenAsShown& w) {
    return std::string_view(r.id) == w.reader && namedBy(w.file, p.file) && field == w.field;
  });
}

bool ownField(const std::vector<const UsersOwnFigure*>& own, std::string_view field) {
  return std::any_of(own.begin(), own.end(), [&](const UsersOwnFigure* f) { return field == f->field; });
}

// Record `n` of `r1` as the window wrote it where its only difference from `r0` is the
// user's own figures of it set as the sound run set them (`s1`): the window's own, which
// it writes whatever another workstation set there meanwhile.
bool onlyOwnFiguresWritten(const DataFile& t, const std::vector<const UsersOwnFigure*>& own, std::size_t n,
                           const std::string& s1, const std::string& r0, const std::string& r1) {
  const std::size_t size = t.recordSize;
  if (r0.size() != r1.size() || s1.size() < n * size || r1.size() < n * size) return false;
  std::string expected = r0;
  for (const rec::FieldInfo& f : t.fields)
    if (ownField(own, f.name)) expected.replace((n - 1) * size + f.offset, f.width, s1, (n - 1) * size + f.offset, f.width);
  return expected == r1;
}

// Lock files of the database folder that a window's take of the lock creates empty where
// none was (the users' files' lock): they hold nothing another workstation keeps, and a
// window that refuses has taken the lock to compare.
constexpr const char* kLockFiles[] = {"User2.lck"};

bool lockCreated(const std::string& name, const Files& before, const Files& after) {
  const auto it = after.find(name);
  return before.find(name) == before.end() && it != after.end() && it->second.empty() &&
         std::any_of(std::begin(kLockFiles), std::end(kLockFiles), [&](const char* f) { return name == key(f); });
}

// Figures of a record that are a sum of other records, which every posting that writes the
// record reckons anew from them under its hold (an order's sum from its lines: Σ round2(Kol
// × Zen) of the lines of its number and party). Where the other workstation changed the sum
// alone, the window writing it as its records give it now loses nothing of the other's.
struct ReckonedSum {
  const char* file;   // the headers
  const char* field;  // the sum
  const char* lines;  // the records it is a sum of
};
constexpr ReckonedSum kReckonedSums[] = {{"ZakazKli.Sha", "Sum", "ZakKli3.Sod"}, {"ZakazPos.Sha", "Sum", "ZakPos3.Sod"}};

// The sums of record `header` (as the window wrote it) reckoned from `files` as the window
// left them: each field's bytes.
std::map<std::string, std::string> reckonedSums(const Point& p, const std::string& header, const Files& files) {
  std::map<std::string, std::string> out;
  for (const ReckonedSum& r : kReckonedSums) {
    if (p.file != r.file || header.size() != rec::ZakSha::kSize) continue;
    const rec::ZakSha h = rec::ZakSha::decode(reinterpret_cast<const std::uint8_t*>(header.data()));
    const auto it = files.find(key(r.lines));
    rec::Cy sum;
    try {
      if (it != files.end())
        for (std::size_t at = 0; at + rec::ZakSod::kSize <= it->second.size(); at += rec::ZakSod::kSize) {
          const rec::ZakSod l = rec::ZakSod::decode(reinterpret_cast<const std::uint8_t*>(it->second.data() + at));
          if (l.NomZak == h.Nom && l.Kontr == h.Kontr) sum += rec::round2(rec::mulCy(l.Kol, l.Zen));
        }
    } catch (const base::VbError&) {
      continue;  // beyond the range: no sum to hold the window to
    }
    std::string bytes(8, '\0');
    const std::int64_t ticks = sum.ticks;
    std::memcpy(bytes.data(), &ticks, 8);
    out[r.field] = bytes;
  }
  return out;
}

// The field of `t` whose element at byte `at` differs in a rule's sense, for the fault's text.
std::string fieldAt(const DataFile& t, std::size_t at) {
  for (const rec::FieldInfo& f : t.fields)
    if (at >= f.offset && at < f.offset + f.width) return f.name.empty() ? "a reserved area" : std::string(f.name);
  return "byte " + std::to_string(at);
}

// Whether the race run's write kept the other's act in record: s0/s1 the sound run's
// record before the hold and after, r0/r1 the race run's. Each field the sound run left
// holds the other's value; each it changed changed the same, but for a figure the other
// left as it was where the other changed a figure: the window reckons it anew from the
// other's (a batch's realised markup from its purchase price), which loses nothing. A field
// other than a figure that both the other and the window set is lost to the other
// whatever the window sets it to.
std::optional<std::string> keptOthers(const DataFile& t, const std::string& s0, const std::string& s1,
                                      const std::string& r0, const std::string& r1, bool otherChangedAFigure,
                                      const std::vector<const UsersOwnFigure*>& own,
                                      const std::map<std::string, std::string>& reckoned) {
  for (const rec::FieldInfo& f : t.fields) {
    const std::size_t e = elementSize(f.kind, f.width);
    for (std::size_t at = f.offset; at + e <= f.offset + f.width; at += e) {
      const auto same = [&](const std::string& a, const std::string& b) { return a.compare(at, e, b, at, e) == 0; };
      // The user's own figure, written as the sound run writes it: the window's, set over
      // whatever the other workstation set there.
      if (ownField(own, f.name) && same(r1, s1)) continue;
      // A sum the window reckons anew from its records as they are under its hold.
      if (const auto sum = reckoned.find(std::string(f.name));
          sum != reckoned.end() && e == sum->second.size() && r1.compare(at, e, sum->second) == 0)
        continue;
      if (same(s0, s1)) {
        if (!same(r0, r1)) return fieldAt(t, at) + " written over: the window does not change it";
        continue;
      }
      const bool figure = f.kind == "cy" || f.kind == "f64" || f.kind == "f32";
      // A name, a text, a code the window sets, which the other workstation set otherwise
      // meanwhile: the window's value put over the other's loses it, whatever it is.
      if (!figure && !same(r0, s0) && !same(r1, r0))
        return fieldAt(t, at) + " written over: another workstation changed it meanwhile";
      // A figure the other workstation changed and the window changes too keeps the
      // other's: the window moves it by its own difference (a remainder, a saldo); one set
      // as the window showed or the user typed it (a price) is refused, not set over it.
      // A date kept in a floating-point field (the date of the last operation) the posting
      // sets to its own.
      const bool amount = f.kind == "cy" || ((f.kind == "f64" || f.kind == "f32") && f.sign == rec::Sign::NotNegative);
      if (same(r1, s1) && (!amount || same(r0, s0))) continue;
      if (figure && otherChangedAFigure && same(r0, s0)) continue;
      bool byDifference = false;
      if (f.kind == "cy")
        byDifference = i64At(r1, at) - i64At(r0, at) == i64At(s1, at) - i64At(s0, at);
      else if (f.kind == "f64")
        byDifference = std::fabs((f64At(r1, at) - f64At(r0, at)) - (f64At(s1, at) - f64At(s0, at))) < 1e-9;
      else if (f.kind == "f32")
        byDifference = std::fabs((f32At(r1, at) - f32At(r0, at)) - (f32At(s1, at) - f32At(s0, at))) < 1e-4F;
      if (!byDifference)
        return fieldAt(t, at) + (same(r0, s0) ? " changed otherwise than the window changes it"
                                               : " set over the value another workstation set meanwhile");
    }
  }
  return std::nullopt;
}

// Whether the race run wrote over a record the other workstation deleted or replaced: a
// stored note's files not as the other left them; a record cut out of its file back in it;
// any other record not as the other left it.
bool writtenOver(const Point& p, Act a, const std::string& read, const Files& r0, const Files& r1) {
  const auto bytes = [](const Files& f, const std::string& file) {
    const auto it = f.find(key(file));
    return it == f.end() ? std::optional<std::string>() : std::optional<std::string>(it->second);
  };
  if (const auto note = noteFiles(p.file); note && p.whole)
    return bytes(r0, note->first) != bytes(r1, note->first) || bytes(r0, note->second) != bytes(r1, note->second);
  const std::size_t size = p.type->recordSize;
  if (a == Act::Deleted && deletionOf(p.file) == Deletion::CutOut) {
    const auto count = [&](const Files& f) {
      const std::string all = bytes(f, p.file).value_or(std::string());
      int n = 0;
      for (std::size_t at = 0; at + size <= all.size(); at += size) n += all.compare(at, size, read) == 0;
      return n;
    };
    return count(r1) > count(r0);
  }
  return recordOf(r0, p.file, p.record, size) != recordOf(r1, p.file, p.record, size);
}

std::string joinedNames(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : ", ") + s;
  return out;
}

// Whether `text` is the one wording of a write refused because what it read changed meanwhile
// (core::changedMeanwhileText), whatever it names.
bool oneWording(const std::string& text) {
  static const std::string marker = "\x01";
  static const std::string whole = core::changedMeanwhileText(marker);
  static const std::string head = whole.substr(0, whole.find(marker));
  static const std::string tail = whole.substr(whole.find(marker) + marker.size());
  return text.size() > head.size() + tail.size() && text.compare(0, head.size(), head) == 0 &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether `text` refuses its case: the one wording, or the system's own words of a race
// declared beside it (systemsOwnRefusals), as that exact text.
bool refusalWording(const std::string& text) {
  return oneWording(text) || std::any_of(systemsOwnRefusals().begin(), systemsOwnRefusals().end(),
                                         [&](const SystemsOwnRefusal& s) { return text == s.text; });
}


// The value of the element of `bytes` at `at` of `width` bytes, for a fault's text.
std::string valueText(const rec::FieldInfo& f, const std::string& bytes, std::size_t at) {
  if (f.kind == "cy") {
    const std::int64_t v = i64At(bytes, at);
    std::string t = std::to_string(v / kTicks) + "." + std::to_string((v < 0 ? -v : v) % kTicks / 100 + 100).substr(1);
    return v < 0 && v / kTicks == 0 ? "-" + t : t;
  }
  if (f.kind == "f64") return std::to_string(f64At(bytes, at));
  if (f.kind == "f32") return std::to_string(f32At(bytes, at));
  return "its bytes";
}

// A place in a record the sound run wrote (a line of an act, an entry, a card) that holds,
// in a figure of its own, the raced figure as the window read it, where the race run wrote
// that same value there again although the other workstation changed the figure: the
// window may have written it from what it showed (the old price of a revaluation's act)
// and not from the record as it is under its hold. Zero, which any figure may hold, is
// passed over. A candidate only: a figure that merely equals it (a remainder of 40 and a
// price of 40.00) is told apart by the run with the figure changed from the start (below).
struct Carried {
  std::string file;
  std::size_t at = 0;  // the byte of the file
  std::string text;
};

std::vector<Carried> carriedCandidates(const Point& p, const rec::FieldInfo& raced, const Files& s0, const Files& s1,
                                       const Files& r0, const Files& r1) {
  std::vector<Carried> out;
  const std::size_t w = elementSize(raced.kind, raced.width);
  const std::string rs0 = recordOf(s0, p.file, p.record, p.type->recordSize);
  const std::string rr0 = recordOf(r0, p.file, p.record, p.type->recordSize);
  if (rs0.empty() || rr0.empty()) return out;
  const std::string read = rs0.substr(raced.offset, w);
  if (allZero(read) || rr0.compare(raced.offset, w, read) == 0) return out;
  for (const auto& [name, after] : s1) {
    if (name.rfind("baza/", 0) != 0 || after == "<dir>") continue;
    const std::string file = name.substr(5);
    const DataFile* t = damage_test::files::typeOf(file);
    if (!t) continue;
    const auto b0 = s0.find(name);
    const auto race = r1.find(name);
    if (race == r1.end() || (b0 != s0.end() && b0->second == after)) continue;
    const std::size_t size = t->recordSize;
    for (std::size_t n = 1; n * size <= after.size() && n * size <= race->second.size(); ++n) {
      if (file == p.file && n == p.record) continue;
      const std::size_t base = (n - 1) * size;
      // A record the sound run left as it was is no write of what it showed.
      if (b0 != s0.end() && b0->second.size() >= n * size && b0->second.compare(base, size, after, base, size) == 0)
        continue;
      for (const rec::FieldInfo& f : t->fields) {
        if (f.kind != raced.kind) continue;
        const std::size_t e = elementSize(f.kind, f.width);
        for (std::size_t at = f.offset; at + e <= f.offset + f.width; at += e)
          if (after.compare(base + at, e, read) == 0 && race->second.compare(base + at, e, read) == 0)
            out.push_back({file, base + at,
                           file + " record " + std::to_string(n) + ", " + std::string(f.name) + ": " +
                               valueText(raced, read, 0) + ", the " + std::string(raced.name) +
                               " as the window read it before the other workstation changed it"});
      }
    }
  }
  return out;
}

// The reader run over the day with the other workstation's act made from the start, before
// the workstation reads anything (the raced record as the other left it; a file it cut or
// removed as the other left it): the database folder before and after the run, and the boxes.
struct Early {
  Files before, after;
  std::vector<std::string> messages;
};

Early runChangedFromTheStart(const Reader& r, const Point& p, const Change& change) {
  damage_test::Day day;
  if (r.prepare) r.prepare(day);
  const std::size_t size = p.type->recordSize;
  for (const auto& [file, bytes] : change.files) {
    if (!bytes) {
      std::error_code ec;
      std::filesystem::remove(day.path(file), ec);
      continue;
    }
    if (change.wholeFiles || file != p.file) {
      fixtures::Db::writeBytes(day.path(file), *bytes);
      continue;
    }
    std::string now = fixtures::Db::readBytes(day.path(file));
    if (now.size() >= p.record * size && bytes->size() >= p.record * size) {
      now.replace((p.record - 1) * size, size, *bytes, (p.record - 1) * size, size);
      fixtures::Db::writeBytes(day.path(file), now);
    }
  }
  damage_test::Shown shown;
  damage_test::Driving d(day, shown);
  startWorkstation(day);
  Early out;
  out.before = day.data();
  damage_test::run(r, d);
  out.after = day.data();
  for (const std::string& m : shown.messages) out.messages.push_back(withoutFolder(day, m));
  return out;
}

// A figure sums are reckoned from: a price, a rate, a markup or a percent, none a figure
// postings move.
bool priceLike(const rec::FieldInfo& f) {
  if (f.ownHold) return false;
  for (const char* stem : {"Zen", "Kurs", "Nacen", "Proc"})
    if (f.name.rfind(stem, 0) == 0) return true;
  return false;
}

// A figure of a record the sound run wrote (but the raced figure itself) that the race run
// wrote as the sound run did while the run with the other's act from the start (`early`)
// writes it otherwise, in the same record (its fields but figures as the sound run wrote
// them): the figure is reckoned from the raced one, and the race run reckoned it from the
// raced figure as the window showed it. Its place and the figures, for the fault's text.
std::optional<std::string> derivedFromWhatWasShown(const Point& p, const rec::FieldInfo& raced, const Files& s0,
                                                   const Files& s1, const Files& r1, const Files& early) {
  for (const auto& [name, after] : s1) {
    if (name.rfind("baza/", 0) != 0 || after == "<dir>") continue;
    const std::string file = name.substr(5);
    const DataFile* t = damage_test::files::typeOf(file);
    const auto b0 = s0.find(name), race = r1.find(name), e = early.find(name);
    if (!t || race == r1.end() || e == early.end() || (b0 != s0.end() && b0->second == after)) continue;
    if (e->second.size() != after.size() || race->second.size() != after.size()) continue;
    const std::size_t size = t->recordSize;
    const auto amount = [](const rec::FieldInfo& f) {
      return f.kind == "cy" || ((f.kind == "f64" || f.kind == "f32") && f.sign == rec::Sign::NotNegative);
    };
    for (std::size_t n = 1; n * size <= after.size(); ++n) {
      const bool racedRecord = file == p.file && n == p.record;
      const std::size_t base = (n - 1) * size;
      if (b0 != s0.end() && b0->second.size() >= n * size && b0->second.compare(base, size, after, base, size) == 0)
        continue;
      const std::string sound1 = after.substr(base, size), early1 = e->second.substr(base, size),
                        race1 = race->second.substr(base, size);
      if (early1 == sound1) continue;
      // The same record in both runs: they differ in figures alone.
      std::string figuresAsSound = early1;
      for (const rec::FieldInfo& f : t->fields)
        if (amount(f) && f.offset + f.width <= size) figuresAsSound.replace(f.offset, f.width, sound1, f.offset, f.width);
      if (figuresAsSound != sound1) continue;
      for (const rec::FieldInfo& f : t->fields) {
        // (A figure postings move is reckoned anew under their hold from what it is then.)
        if (!amount(f) || f.ownHold || f.offset + f.width > size || (racedRecord && f.offset == raced.offset))
          continue;
        if (early1.compare(f.offset, f.width, sound1, f.offset, f.width) != 0 &&
            race1.compare(f.offset, f.width, sound1, f.offset, f.width) == 0)
          return file + " record " + std::to_string(n) + ", " + std::string(f.name) + ": " +
                 valueText(f, sound1, f.offset) + " where the other's figure gives " + valueText(f, early1, f.offset);
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> racedFields(const Sound& sound, const Point& p, Act a) {
  const auto atTake = sound.beforeTake.find(p.hold);
  if ((a != Act::Figure && a != Act::Text) || !p.holdsData || atTake == sound.beforeTake.end()) return {""};
  const std::string rec = recordOf(atTake->second, p.file, p.record, p.type->recordSize);
  std::vector<std::string> out;
  if (!rec.empty())
    for (const rec::FieldInfo& f : p.type->fields) {
      const bool can = a == Act::Figure ? raceableFigure(p, f) && figureMoved(*p.type, f, rec).has_value()
                                        : textMoved(p, f, rec).has_value() ||
                                              (!raceableFigure(p, f) && writtenBySoundRun(sound, p, f) &&
                                               anyKindMoved(p, f, rec).has_value());
      if (can) out.emplace_back(f.name);
    }
  if (out.empty()) out.emplace_back();
  return out;
}

Verdict judgeCase(const Reader& r, const Sound& sound, const Point& p, Act a, const std::string& field) {
  Verdict v;
  const auto atTake = sound.beforeTake.find(p.hold);
  if (atTake == sound.beforeTake.end()) {
    v.faults.push_back("the sound run kept no folder at take " + std::to_string(p.hold));
    return v;
  }
  const Files& s0 = atTake->second;
  const Files& s1 = sound.after;
  const Change change = changeOf(p, a, s0, field);
  v.act = change.what;
  if (!change.applies) {
    v.applies = false;
    return v;
  }

  damage_test::Day day;
  if (r.prepare) r.prepare(day);
  damage_test::Shown shown;
  damage_test::Driving d(day, shown);
  startWorkstation(day);
  Run run;
  run.hold = p.hold;
  run.change = &change;
  run.day = &day;
  gRun = &run;
  core::setTakeHook(onCaseTake);
  damage_test::run(r, d);
  core::setTakeHook(nullptr);
  gRun = nullptr;
  const Files r1 = day.data();
  const Files& r0 = run.afterAct;
  const std::string scene = " (" + nameOf(p) + ", the other workstation: " + change.what + ")";

  if (!shown.escaped.empty()) v.faults.push_back("an error escaped the window: " + shown.escaped + scene);
  if (!run.made) {
    v.faults.push_back("the run never took the lock a " + std::to_string(p.hold) + "th time" + scene);
    return v;
  }
  const auto& journal = day.harness.journal().messages;
  std::vector<std::string> told;
  for (std::size_t i = run.messagesAtAct; i < journal.size(); ++i)
    if (const std::string text = withoutFolder(day, journal[i].text);
        std::find(sound.messages.begin(), sound.messages.end(), text) == sound.messages.end())
      told.push_back(text);

  const bool refused = std::any_of(told.begin(), told.end(), refusalWording);
  const std::vector<const UsersOwnFigure*> own = ownFiguresOf(r, p);
  // The run with the other workstation's act made from the start, driven once where a
  // judgement below needs it.
  std::optional<Early> earlyRun;
  const auto early = [&]() -> const Early& {
    if (!earlyRun) earlyRun = runChangedFromTheStart(r, p, change);
    return *earlyRun;
  };
  // A refusal where nothing the window holds changed: the other workstation moved a figure
  // postings move (declared rec::ownHold), which the window does not write (nor delete with
  // its record), and the window run over the other's data from the start writes. The user
  // is turned away for nothing.
  if (refused && a == Act::Figure && change.field && change.field->ownHold &&
      !writtenBySoundRun(sound, p, *change.field) && !deletedBySoundRun(sound, p) &&
      !declaredWrittenAsShown(r, p, change.field->name) && early().after != early().before)
    v.faults.push_back("refused though nothing the window holds changed: " + std::string(change.field->name) +
                       " is a figure postings move, which the window does not write" + scene);
  if (r1 == r0) {
    if (s1 != s0 && told.empty())
      v.faults.push_back("nothing written and nothing told: the user is not told the change was not stored" + scene);
    else if (s1 != s0 && !refused) {
      // Words of the window's own pass only for a rule of the data as the other workstation
      // left it (a card whose saldo is no longer zero is not deleted): the window, run over
      // that data from the start, tells the same and writes nothing.
      const Early& e = early();
      const bool rule = e.after == e.before && std::all_of(told.begin(), told.end(), [&](const std::string& t) {
                          return std::find(e.messages.begin(), e.messages.end(), t) != e.messages.end();
                        });
      if (!rule)
        v.faults.push_back("refused in words other than the one wording (told: " + joinedNames(told) + ")" + scene);
    }
    return v;
  }
  // A refusal writes nothing: every file is left as the other workstation left it until the
  // window has told it. What the window does after, as its user goes on (gives back the
  // reservations it held on leaving, dispatches the goods on the screen), keeps the other's
  // act: every byte the other wrote is as it left it.
  if (refused) {
    std::size_t toldAt = journal.size();
    for (std::size_t i = run.messagesAtAct; i < journal.size(); ++i)
      if (const std::string text = withoutFolder(day, journal[i].text);
          refusalWording(text) && std::find(sound.messages.begin(), sound.messages.end(), text) == sound.messages.end()) {
        toldAt = i;
        break;
      }
    const Files* atRefusal = &r1;
    for (const auto& [shown, files] : run.later)
      if (shown > toldAt) {
        atRefusal = &files;
        break;
      }
    std::vector<std::string> written;
    std::set<std::string> all;
    for (const Files* f : {&r0, atRefusal})
      for (const auto& [name, bytes] : *f) all.insert(name);
    for (const std::string& name : all) {
      const auto a0 = r0.find(name), a1 = atRefusal->find(name);
      if (lockCreated(name, r0, *atRefusal)) continue;
      if (a0 == r0.end() || a1 == atRefusal->end() || a0->second != a1->second)
        written.push_back(name.substr(name.find('/') + 1));
    }
    if (!written.empty())
      v.faults.push_back("refused in the one wording (or the system's own words of the race), yet written: " +
                         joinedNames(written) + scene);
    for (const auto& [file, bytes] : change.files) {
      const auto now = r1.find(key(file));
      const auto before = s0.find(key(file));
      bool kept = true;
      if (!bytes) {
        kept = now == r1.end();
      } else if (now == r1.end() || now->second.size() != bytes->size()) {
        kept = false;
      } else if (change.wholeFiles || before == s0.end() || before->second.size() != bytes->size()) {
        kept = now->second == *bytes;
      } else {
        for (std::size_t i = 0; i < bytes->size() && kept; ++i)
          kept = (*bytes)[i] == before->second[i] || now->second[i] == (*bytes)[i];
      }
      if (!kept)
        v.faults.push_back("after its refusal the window wrote over the other workstation's act in " + file + scene);
    }
    return v;
  }

  // Written. Where it may be: the record as the rule above says.
  const std::size_t size = p.type->recordSize;
  const std::string rs0 = recordOf(s0, p.file, p.record, size), rs1 = recordOf(s1, p.file, p.record, size);
  const std::string rr0 = recordOf(r0, p.file, p.record, size), rr1 = recordOf(r1, p.file, p.record, size);
  const std::string wrote = told.empty() ? " with no word" : " (told: " + joinedNames(told) + ")";
  if (a == Act::Figure && change.field && !ownField(own, change.field->name)) {
    // Each candidate is held to the run with the figure changed from the start: where the
    // window writes there the figure it read, that run writes the other's value.
    const std::vector<Carried> candidates = carriedCandidates(p, *change.field, s0, s1, r0, r1);
    bool carried = false;
    if (!candidates.empty()) {
      const Files& after = early().after;
      const std::size_t e = elementSize(change.field->kind, change.field->width);
      const std::string now = rr0.substr(change.field->offset, e);
      for (const Carried& c : candidates) {
        const auto it = after.find(key(c.file));
        if (it != after.end() && it->second.size() >= c.at + e && it->second.compare(c.at, e, now) == 0) {
          v.faults.push_back("written from what the window showed: " + c.text + wrote + scene);
          carried = true;
          break;
        }
      }
    }
    // A figure reckoned from the raced one (a sum from a price) is held to the raced value
    // as well: where the run with the other's figure from the start writes it otherwise, a
    // window that wrote it as the sound run does reckoned it from what it showed.
    // A price, a rate or a markup is what a sum is reckoned from; a quantity (a remainder,
    // a reserve, a quantity returned) is the user's to choose from what was shown. Held
    // only where the run from the start went the sound run's way (told the same).
    if (!carried && priceLike(*change.field) && early().messages == sound.messages)
      if (const auto derived = derivedFromWhatWasShown(p, *change.field, s0, s1, r1, early().after))
        v.faults.push_back("written from what the window showed: " + *derived + ", reckoned from the " +
                           std::string(change.field->name) + " as the window read it before the other workstation "
                           "changed it" + wrote + scene);
  }
  if (!p.actedOn) {
    // A record the window's write carries as it is (a whole-file write of the other orders
    // of the file): it carries what the other workstation left, wherever it puts it.
    const auto count = [&](const Files& f, const std::string& rec) {
      const auto it = f.find(key(p.file));
      int n = 0;
      if (it != f.end() && rec.size() == size)
        for (std::size_t at = 0; at + size <= it->second.size(); at += size) n += it->second.compare(at, size, rec) == 0;
      return n;
    };
    const bool gone = (a == Act::Deleted && deletionOf(p.file) != Deletion::Marked) || a == Act::Replaced;
    if (gone && count(r1, rs0) > count(r0, rs0))
      v.faults.push_back("the window's write carried back the record another workstation " +
                         std::string(a == Act::Deleted ? "deleted" : "replaced") + " meanwhile" + wrote + scene);
    // The other's record as the window's write carries it: its sums reckoned anew from the
    // records they are a sum of, as the window left them (an order's sum from its lines),
    // lose nothing of the other's where the other moved nothing else.
    std::string reckoned = rr0;
    if (reckoned.size() == size)
      for (const auto& [name, bytes] : reckonedSums(p, rr0, r1))
        for (const rec::FieldInfo& f : p.type->fields)
          if (f.name == name && f.width == bytes.size() && f.offset + f.width <= size)
            reckoned.replace(f.offset, f.width, bytes);
    if ((!gone || a == Act::Replaced) && !rr0.empty() &&
        std::max(count(r1, rr0), reckoned == rr0 ? 0 : count(r1, reckoned)) < count(r0, rr0))
      v.faults.push_back("the other workstation's record is lost: the window's write carries the record as it read "
                         "it before the hold" + wrote + scene);
    return v;
  }
  // A card marked deleted keeps its record: a write that keeps the mark (a saldo moved
  // under the hold) is judged as a change. A record freed, cut out or removed, or another
  // put under its number, is never written over; a window that goes on writing the rest
  // (goods received by an order another workstation closed) leaves it as the other left
  // it and tells the user so.
  if ((a == Act::Deleted && deletionOf(p.file) != Deletion::Marked) || a == Act::Replaced) {
    const std::string gone = a == Act::Deleted ? "deleted" : "replaced";
    if (writtenOver(p, a, rs0, r0, r1))
      v.faults.push_back("the window wrote over the record it read, which another workstation " + gone +
                         " meanwhile" + wrote + scene);
    else if (told.empty())
      v.faults.push_back("the window wrote with no word, although the record it read was " + gone + " meanwhile" +
                         scene);
    return v;
  }
  if (rs1.empty() || allZero(rs1) || (deletedBetween(p, s0, s1) && deletedBetween(p, r0, r1))) {
    v.faults.push_back("the window deleted the record (or posted and removed the note) it read, although another "
                       "workstation changed it meanwhile" + wrote + scene);
    return v;
  }
  if (rr1.size() != size) {
    v.faults.push_back("the record is gone after the window's write" + wrote + scene);
    return v;
  }
  if (const auto lost = keptOthers(*p.type, rs0, rs1, rr0, rr1, a == Act::Figure, own, reckonedSums(p, rr1, r1)))
    v.faults.push_back("the other workstation's change is lost: " + *lost + wrote + scene);

  // Nothing written where the sound run writes nothing.
  std::set<std::string> names;
  for (const Files* f : {&s0, &s1, &r0, &r1})
    for (const auto& [name, bytes] : *f) names.insert(name);
  for (const std::string& name : names) {
    const auto in = [&](const Files& f) {
      const auto it = f.find(name);
      return it == f.end() ? std::optional<std::string>() : std::optional<std::string>(it->second);
    };
    if (in(s0) != in(s1) || in(r0) == in(r1)) continue;
    // What the posting books for the user's own figure set over another workstation's
    // (the revaluation act of a note's price), and the raced record's own figures.
    const std::string file = name.substr(5);
    if (std::any_of(own.begin(), own.end(), [&](const UsersOwnFigure* f) {
          return std::any_of(f->alsoWritten.begin(), f->alsoWritten.end(),
                             [&](const char* w) { return namedBy(w, file); });
        }))
      continue;
    if (!own.empty() && file == p.file && in(s1) && in(r0) && in(r1) &&
        onlyOwnFiguresWritten(*p.type, own, p.record, *in(s1), *in(r0), *in(r1)))
      continue;
    v.faults.push_back(name.substr(5) + " written, which the sound run leaves as it was" + wrote + scene);
  }
  return v;
}

}  // namespace races_test

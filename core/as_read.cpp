/*
 * Remembers file contents as they stood at one moment and later tells whether they still read the
 * same. Adding something pushes an Entry whose kind decides which of its fields count. The reading
 * variants fetch bytes through the same local helpers that firstChanged uses afterwards, so both
 * sides of a comparison are cut from the file alike. firstChanged walks entries_ in insertion
 * order, and its answer becomes a Notice or a thrown Refused. The check has to precede the
 * caller's first write: the re-reads see the caller's own writes too and would report them as
 * another workstation's.
 */
#include "core/as_read.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/posting.h"
#include "core/records/receipt06.h"
#include "platform/fs/record_file.h"

namespace core {
namespace {

// Record `nom` of `file` as it reads now: nullopt when the file does not hold it.
std::optional<AsRead::Bytes> recordNow(const std::string& file, std::size_t recordSize, std::int64_t nom) {
  const fs::RawRecordFile f(file, recordSize);
  if (nom < 1 || nom > f.count()) return std::nullopt;
  AsRead::Bytes bytes(recordSize);
  f.read(nom, bytes.data());
  return bytes;
}

// The whole file as it reads now, every byte (a torn trailing record too): nullopt when missing.
std::optional<AsRead::Bytes> fileNow(const std::string& file) {
  // A record size of 1 makes each byte a record, so no tail is too short to count.
  const fs::RawRecordFile f(file, 1);
  if (!f.exists()) return std::nullopt;
  return f.readAll();
}

// Whether the bytes of a record read as they were read: every byte, or only the fields `held`.
bool sameBytes(const AsRead::Bytes& now, const AsRead::Bytes& as,
               const std::vector<std::pair<std::size_t, std::size_t>>& held) {
  // An empty list stands for the whole record, so a field list that comes out empty holds
  // everything, not nothing. The vector comparison also catches a difference in length.
  if (held.empty()) return now == as;
  // The bounds are tested before std::equal runs, so a field reaching past either buffer counts as
  // a change and is not read: field (4, 2) needs at least 6 bytes on both sides.
  for (const auto& [offset, width] : held)
    if (offset + width > now.size() || offset + width > as.size() ||
        !std::equal(now.begin() + static_cast<std::ptrdiff_t>(offset),
                    now.begin() + static_cast<std::ptrdiff_t>(offset + width),
                    as.begin() + static_cast<std::ptrdiff_t>(offset)))
      return false;
  return true;
}

// Whether a record reads as it was read (both missing, or both there and sameBytes).
bool sameRecord(const std::optional<AsRead::Bytes>& now, const std::optional<AsRead::Bytes>& as,
                const std::vector<std::pair<std::size_t, std::size_t>>& held) {
  // With at least one side missing, the optionals are equal only if both are.
  if (!now || !as) return now == as;
  return sameBytes(*now, *as, held);
}

// The records of `file` `pick` takes, in file order, as they read now (none of a missing file).
std::vector<AsRead::Bytes> pickedNow(const std::string& file, std::size_t recordSize, const AsRead::Pick& pick) {
  std::vector<AsRead::Bytes> out;
  const fs::RawRecordFile f(file, recordSize);
  if (!f.exists()) return out;
  const std::vector<std::uint8_t> all = f.readAll();
  // Integer division leaves out a torn tail: 250 bytes of 100-byte records give 2. recordSize must
  // not be 0.
  const std::size_t count = all.size() / recordSize;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* at = all.data() + i * recordSize;
    // `at` points into the local buffer, so the taken record is copied out, and `pick` must not
    // keep the pointer.
    if (pick(static_cast<std::int64_t>(i + 1), at)) out.emplace_back(at, at + recordSize);
  }
  return out;
}

// What of stored note `as` no longer reads as `now`: the note itself, or its line i when
// the header reads as it did.
std::string noteChange(const StoredNote& as, const StoredNote& now, const std::string& what) {
  if (!as.exists || !now.exists || as.head != now.head || as.headLength != now.headLength) return what;
  const std::size_t size = rec::NaklSod::kSize;
  // The longer side sets the count, so an added or removed line is reached as well: 2 lines read
  // and 3 now give "строка 3" if the first two agree.
  const std::size_t records = std::max(as.lines.size(), now.lines.size()) / size;
  for (std::size_t i = 0; i < records; ++i) {
    const std::size_t off = i * size;
    const bool inAs = off + size <= as.lines.size();
    const bool inNow = off + size <= now.lines.size();
    // Line i lies within at least one side, because the count comes from the longer one. Once inAs
    // equals inNow both hold it, and std::equal stays in range.
    if (inAs != inNow || !std::equal(as.lines.begin() + static_cast<std::ptrdiff_t>(off),
                                     as.lines.begin() + static_cast<std::ptrdiff_t>(off + size),
                                     now.lines.begin() + static_cast<std::ptrdiff_t>(off)))
      return what + ", строка " + std::to_string(i + 1);
  }
  // No whole line differs, for instance when only bytes after the last whole line do, so the note
  // is named without a line.
  return what;
}

// Whether `names` holds `name`.
bool listed(const std::vector<std::string_view>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The fields of a record of `table` that `take` takes, in byte order, adjacent ones joined;
// `names` (fields a caller named) must each be a field of the table (std::logic_error).
template <class Take>
AsRead::Fields fieldsWhere(std::span<const rec::FieldInfo> table, const std::vector<std::string_view>& names,
                           Take take) {
  for (const std::string_view name : names)
    if (std::none_of(table.begin(), table.end(), [&](const rec::FieldInfo& f) { return f.name == name; }))
      throw std::logic_error("no field " + std::string(name) + " to hold");
  AsRead::Fields out;
  for (const rec::FieldInfo& f : table) {
    if (!take(f)) continue;
    // Joining relies on the table being in offset order: (0, 4) followed by a field at 4 of width
    // 2 becomes (0, 6). A field not taken in between breaks the run and starts a new pair.
    if (!out.empty() && out.back().first + out.back().second == f.offset)
      out.back().second += f.width;
    else
      out.emplace_back(f.offset, f.width);
  }
  return out;
}

}  // namespace

void AsRead::record(std::string file, std::size_t recordSize, std::int64_t nom, std::optional<Bytes> bytes,
                    std::string what) {
  Entry e;
  e.kind = Kind::Record;
  e.path = std::move(file);
  e.recordSize = recordSize;
  e.nom = nom;
  e.bytes = std::move(bytes);
  e.what = std::move(what);
  entries_.push_back(std::move(e));
}

std::optional<AsRead::Bytes> AsRead::readRecord(std::string file, std::size_t recordSize, std::int64_t nom,
                                                std::string what) {
  std::optional<Bytes> bytes = recordNow(file, recordSize, nom);
  // `bytes` is copied because it is also the answer; `file` is moved only now that the read is
  // done with it.
  record(std::move(file), recordSize, nom, bytes, std::move(what));
  return bytes;
}

void AsRead::file(std::string file, std::optional<Bytes> bytes, std::string what) {
  Entry e;
  e.kind = Kind::File;
  e.path = std::move(file);
  e.bytes = std::move(bytes);
  e.what = std::move(what);
  entries_.push_back(std::move(e));
}

std::optional<AsRead::Bytes> AsRead::readFile(std::string file, std::string what) {
  std::optional<Bytes> bytes = fileNow(file);
  // The parameter `file` hides the method of that name, hence this->.
  this->file(std::move(file), bytes, std::move(what));
  return bytes;
}

void AsRead::fields(std::string file, std::size_t recordSize, std::int64_t nom, Bytes bytes, Fields held,
                    std::string what) {
  record(std::move(file), recordSize, nom, std::move(bytes), std::move(what));
  // record() has just appended its entry, so back() is that one; nothing may be added in between.
  entries_.back().held = std::move(held);
}

AsRead::Fields AsRead::heldFields(std::span<const rec::FieldInfo> table, const std::vector<std::string_view>& writes) {
  return fieldsWhere(table, writes, [&](const rec::FieldInfo& f) { return !f.ownHold || listed(writes, f.name); });
}

AsRead::Fields AsRead::namedFields(std::span<const rec::FieldInfo> table, const std::vector<std::string_view>& names) {
  // Fields without a name are passed over, even if `names` contains an empty string.
  return fieldsWhere(table, names, [&](const rec::FieldInfo& f) { return !f.name.empty() && listed(names, f.name); });
}

// `pick` and `name` are kept and called again by firstChanged, so whatever they capture must live
// as long as the entry, and `pick` must still choose by the same criteria then.
void AsRead::picked(std::string file, std::size_t recordSize, Pick pick, std::vector<Bytes> bytes,
                    std::function<std::string(std::size_t n)> name) {
  Entry e;
  e.kind = Kind::Picked;
  e.path = std::move(file);
  e.recordSize = recordSize;
  e.pick = std::move(pick);
  e.picked = std::move(bytes);
  e.name = std::move(name);
  entries_.push_back(std::move(e));
}

void AsRead::picked(std::string file, std::size_t recordSize, Pick pick, std::vector<Bytes> bytes,
                    std::function<std::string(std::size_t n)> name, Fields held) {
  picked(std::move(file), recordSize, std::move(pick), std::move(bytes), std::move(name));
  entries_.back().held = std::move(held);
}

std::vector<AsRead::Bytes> AsRead::readPicked(std::string file, std::size_t recordSize, Pick pick,
                                              std::function<std::string(std::size_t n)> name, Fields held) {
  std::vector<Bytes> bytes = pickedNow(file, recordSize, pick);
  picked(std::move(file), recordSize, std::move(pick), bytes, std::move(name), std::move(held));
  return bytes;
}

void AsRead::part(std::string file, Take take, std::optional<Bytes> bytes, std::string what) {
  Entry e;
  e.kind = Kind::Part;
  e.path = std::move(file);
  e.take = std::move(take);
  e.bytes = std::move(bytes);
  e.what = std::move(what);
  entries_.push_back(std::move(e));
}

void AsRead::note(int n, bool receipt, StoredNote read, std::string what) {
  Entry e;
  e.kind = Kind::Note;
  // The note number shares `nom` with the record entries; firstChanged casts it back to int, which
  // loses nothing.
  e.nom = n;
  e.receipt = receipt;
  e.note = std::move(read);
  e.what = std::move(what);
  entries_.push_back(std::move(e));
}

std::optional<std::string> AsRead::firstChanged() const {
  for (const Entry& e : entries_) {
    switch (e.kind) {
      case Kind::Record:
        if (!sameRecord(recordNow(e.path, e.recordSize, e.nom), e.bytes, e.held)) return e.what;
        break;
      case Kind::File:
        // A missing file and an empty one differ here: nullopt is not equal to an empty vector.
        if (fileNow(e.path) != e.bytes) return e.what;
        break;
      case Kind::Part:
        // `take` runs even when the file has gone since, so it must accept nullopt.
        if (e.take(fileNow(e.path)) != e.bytes) return e.what;
        break;
      case Kind::Picked: {
        const std::vector<Bytes> now = pickedNow(e.path, e.recordSize, e.pick);
        // Records are compared by place among those picked. If A, B, C were read and B, C remain,
        // B meets A and name(1) is returned; if only A, B remain, name(3) is. The index tests come
        // first to keep both accesses in range.
        for (std::size_t i = 0; i < std::max(now.size(), e.picked.size()); ++i)
          if (i >= now.size() || i >= e.picked.size() || !sameBytes(now[i], e.picked[i], e.held))
            return e.name(i + 1);
        break;
      }
      case Kind::Note: {
        const StoredNote now = readStoredNote(static_cast<int>(e.nom), e.receipt);
        // noteChange only words a difference already established here; it does not decide whether
        // there is one.
        if (now != e.note) return noteChange(e.note, now, e.what);
        break;
      }
    }
  }
  return std::nullopt;
}

std::string changedMeanwhileText(std::string_view what) {
  return "Тем временем на другом рабочем месте изменено или удалено: " + std::string(what) +
         ". Здесь ничего не записано: откройте снова и повторите изменение.";
}

Notice changedMeanwhileNotice(std::string_view what) {
  return Notice{changedMeanwhileText(what), ui::Icon::Warning, "Внимание!"};
}

std::optional<Notice> changedMeanwhile(const AsRead& read) {
  if (const std::optional<std::string> what = read.firstChanged()) return changedMeanwhileNotice(*what);
  return std::nullopt;
}

void refuseIfChangedMeanwhile(const AsRead& read) {
  if (std::optional<Notice> n = changedMeanwhile(read)) throw Refused(std::move(*n));
}

}  // namespace core

#pragma once
// A record file as a window holds it when it lists every record and works on few: the
// file's bytes in one buffer, as read, and decoded only the records the window asks for
// (the row chosen, the batch reserved), each once. A record read again later (a batch
// read afresh or written under the lock) replaces the one held under its code.
//
// Codes run from 1 (the record's number in its file); element 0 is no record. A code
// beyond the file that the table is grown to hold (ensure) is an empty record until one
// is set under it.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/records/layout.h"

namespace dispatch {

template <class T>
class HeldRecords {
 public:
  // Holds `bytes`, the whole records of the file (a torn tail is not held).
  void hold(std::vector<std::uint8_t> bytes) {
    bytes_ = std::move(bytes);
    stored_ = bytes_.size() / T::kSize;
    size_ = stored_ + 1;
    decoded_.clear();
    replaced_.assign(size_, false);
  }
  // One past the greatest code held.
  std::size_t size() const { return size_; }
  // The number of records the file held when it was read.
  std::size_t stored() const { return stored_; }
  bool holds(std::int32_t kod) const { return kod >= 1 && static_cast<std::size_t>(kod) < size_; }
  // Grows the table so that it holds code `kod`.
  void ensure(std::int32_t kod) {
    if (kod < 1 || static_cast<std::size_t>(kod) < size_) return;
    size_ = static_cast<std::size_t>(kod) + 1;
    replaced_.resize(size_, false);
  }

  // The stored bytes of record `kod` as the file was read; null when the code lies
  // beyond the file or a record read since replaces them (then get() is the record).
  const std::uint8_t* bytes(std::int32_t kod) const {
    if (kod < 1 || static_cast<std::size_t>(kod) > stored_ || replaced_[static_cast<std::size_t>(kod)]) return nullptr;
    return bytes_.data() + (static_cast<std::size_t>(kod) - 1) * T::kSize;
  }
  // Record `kod` decoded, held from now on (the pointer stays valid while the table
  // does); null for a code the table does not hold.
  const T* get(std::int32_t kod) const {
    if (!holds(kod)) return nullptr;
    const auto at = decoded_.find(kod);
    if (at != decoded_.end()) return &at->second;
    const std::uint8_t* p = bytes(kod);
    return &decoded_.emplace(kod, p ? T::decode(p) : T{}).first->second;
  }
  // The figures of record `kod` (rec::decodeFigures of its stored bytes, or the record
  // held when one is), what a list judges and sorts by, its texts not decoded. An empty
  // record for a code the table does not hold.
  T figures(std::int32_t kod) const {
    if (const std::uint8_t* p = bytes(kod)) return rec::decodeFigures<T>(p);
    const T* r = get(kod);
    return r ? *r : T{};
  }
  // Every record decoded, by code (element 0 empty), for a routine that looks records up
  // in a whole table.
  std::vector<T> table() const {
    std::vector<T> all(size_);
    for (std::size_t kod = 1; kod < size_; ++kod) {
      const auto k = static_cast<std::int32_t>(kod);
      if (const std::uint8_t* p = bytes(k))
        all[kod] = T::decode(p);
      else if (const auto at = decoded_.find(k); at != decoded_.end())
        all[kod] = at->second;
    }
    return all;
  }
  // Record `r` held under code `kod` (the table grown to hold it).
  void set(std::int32_t kod, const T& r) {
    if (kod < 1) return;
    ensure(kod);
    replaced_[static_cast<std::size_t>(kod)] = true;
    decoded_.insert_or_assign(kod, r);
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t stored_ = 0;
  std::size_t size_ = 1;
  std::vector<bool> replaced_;  // by code: a record set since the reading stands for the bytes
  mutable std::unordered_map<std::int32_t, T> decoded_;
};

}  // namespace dispatch

#include "core/shared.h"

#include <algorithm>
#include <new>
#include <cmath>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/lock.h"
#include "platform/ui/app.h"
#include "platform/ui/form.h"
#include "platform/ui/msgbox.h"
#include "platform/base/cp1251.h"
#include "platform/base/error.h"
#include "platform/base/date.h"
#include "platform/base/text.h"

namespace core {
namespace {

int gSortDepth = 0;

struct SortScope {
  SortScope() { ++gSortDepth; }
  ~SortScope() { --gSortDepth; }
};

// The pass hook of SortVarUp: nothing runs between its passes.
struct NoEvents {
  void operator()() const {}
};

// <0, 0, >0 as the workstation compares two keys.
int compareKeys(const SortKey& a, const SortKey& b) {
  const bool an = std::holds_alternative<double>(a);
  const bool bn = std::holds_alternative<double>(b);
  if (an && bn) {
    const double x = std::get<double>(a), y = std::get<double>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (an) return -1;
  if (bn) return 1;
  return base::compareBinary(std::get<std::string>(a), std::get<std::string>(b));
}

// n / 2 rounded to the nearest whole number, halves to even.
std::int32_t halfToEven(std::int32_t n) {
  const std::int32_t q = n / 2;
  if (n % 2 == 0) return q;
  return (q % 2 == 0) ? q : q + 1;
}

// The rank of each key among keys[1..n] (equal keys, equal ranks): numbers by value
// first, then strings by their binary sort keys, each key made once. Comparing ranks
// gives what compareKeys gives, so the Shell sort below takes the same steps as on
// the keys themselves. Empty when a number is not a number (it is equal to every
// other, so there is no order to rank by).
std::vector<std::uint32_t> ranksOf(const std::vector<SortKey>& keys, std::int32_t n) {
  std::vector<std::pair<double, std::int32_t>> numbers;
  std::vector<std::int32_t> textPos;
  std::string arena;
  std::vector<std::size_t> ends;
  for (std::int32_t p = 1; p <= n; ++p) {
    if (const double* d = std::get_if<double>(&keys[static_cast<std::size_t>(p)])) {
      if (std::isnan(*d)) return {};
      numbers.emplace_back(*d, p);
    } else {
      base::appendBinaryKey(arena, std::get<std::string>(keys[static_cast<std::size_t>(p)]));
      ends.push_back(arena.size());
      textPos.push_back(p);
    }
  }
  std::vector<std::uint32_t> rank(static_cast<std::size_t>(n) + 1, 0);
  std::uint32_t r = 0;
  std::sort(numbers.begin(), numbers.end());
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    if (k > 0 && numbers[k - 1].first != numbers[k].first) ++r;
    rank[static_cast<std::size_t>(numbers[k].second)] = r;
  }
  if (!numbers.empty()) ++r;
  std::vector<std::string_view> texts;
  texts.reserve(textPos.size());
  for (std::size_t k = 0, begin = 0; k < ends.size(); begin = ends[k++])
    texts.emplace_back(arena.data() + begin, ends[k] - begin);
  const std::vector<std::uint32_t> order = base::keyOrder(texts);
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k > 0 && texts[order[k - 1]] != texts[order[k]]) ++r;
    rank[static_cast<std::size_t>(textPos[order[k]])] = r;
  }
  return rank;
}

// Puts keys[1..n] and index[1..n] in the order `perm` gives (perm[j]: the original
// place of what belongs at j); `at` tells the original place of what is at j now.
void arrange(std::vector<SortKey>& keys, std::vector<std::int32_t>& index, std::vector<std::int32_t>& at,
             const std::vector<std::int32_t>& perm, std::int32_t n) {
  std::vector<std::int32_t> where(static_cast<std::size_t>(n) + 1);
  for (std::int32_t j = 1; j <= n; ++j) where[static_cast<std::size_t>(at[j])] = j;
  std::vector<bool> done(static_cast<std::size_t>(n) + 1, false);
  for (std::int32_t j = 1; j <= n; ++j) {
    if (done[j]) continue;
    // The cycle through j: each place takes what is now at the place it draws from.
    SortKey key = std::move(keys[j]);
    const std::int32_t ind = index[j];
    std::int32_t k = j;
    while (true) {
      done[k] = true;
      const std::int32_t from = where[static_cast<std::size_t>(perm[k])];
      if (from == j) {
        keys[k] = std::move(key);
        index[k] = ind;
        break;
      }
      keys[k] = std::move(keys[from]);
      index[k] = index[from];
      k = from;
    }
  }
  at = perm;
}

// Keys all different: the passes can only end in the one order of the ranks, which is
// then put in perm at once (perm[j]: the original place of what belongs at j); false
// when keys are equal (the passes decide their order).
bool distinctOrder(const std::vector<std::uint32_t>& rank, std::int32_t n, bool descending,
                   std::vector<std::int32_t>& perm) {
  std::vector<std::int32_t> byRank(static_cast<std::size_t>(n), 0);
  for (std::int32_t j = 1; j <= n; ++j) {
    const std::uint32_t r = rank[static_cast<std::size_t>(j)];
    if (r >= static_cast<std::uint32_t>(n) || byRank[r] != 0) return false;
    byRank[r] = j;
  }
  for (std::int32_t k = 0; k < n; ++k)
    perm[static_cast<std::size_t>(descending ? n - k : k + 1)] = byRank[static_cast<std::size_t>(k)];
  return true;
}

// The Shell sort's passes with halving gaps over rank[1..n], carrying perm along;
// `before` runs at the start of each pass.
template <class Before>
void rankPasses(std::vector<std::uint32_t>& rank, std::vector<std::int32_t>& perm, std::int32_t n, bool descending,
                Before before) {
  for (std::int32_t gap = halfToEven(n); gap > 0; gap /= 2) {
    before();
    for (std::int32_t i = 1; i <= n - gap; ++i) {
      for (std::int32_t j = i; j >= 1; j -= gap) {
        const std::uint32_t a = rank[static_cast<std::size_t>(j)], b = rank[static_cast<std::size_t>(j + gap)];
        if (!(descending ? a < b : a > b)) break;
        std::swap(rank[static_cast<std::size_t>(j)], rank[static_cast<std::size_t>(j + gap)]);
        std::swap(perm[j], perm[j + gap]);
      }
    }
  }
}

template <class Before>
void shellSort(std::vector<SortKey>& keys, std::int32_t n, std::vector<std::int32_t>& index, Before before,
               bool descending) {
  // Position 0 is unused: the usable count is size - 1 of the smaller array.
  const auto usable = static_cast<std::int64_t>(std::min(keys.size(), index.size())) - 1;
  if (usable < n) n = static_cast<std::int32_t>(std::max<std::int64_t>(usable, 0));
  if (n < 2) return;
  std::vector<std::uint32_t> rank = ranksOf(keys, n);
  std::int32_t gap = halfToEven(n);
  if (rank.empty()) {
    // No ranks: the keys themselves, compared at every step.
    while (gap > 0) {
      before();
      for (std::int32_t i = 1; i <= n - gap; ++i) {
        for (std::int32_t j = i; j >= 1; j -= gap) {
          const int c = compareKeys(keys[j], keys[j + gap]);
          if (!(descending ? c < 0 : c > 0)) break;
          std::swap(keys[j], keys[j + gap]);
          std::swap(index[j], index[j + gap]);
        }
      }
      gap /= 2;
    }
    return;
  }
  // The same steps on the ranks, carrying the original places along; the keys and
  // the index are put in that order before each pass (events may look at them
  // then) and at the end.
  std::vector<std::int32_t> perm(static_cast<std::size_t>(n) + 1), at(static_cast<std::size_t>(n) + 1);
  for (std::int32_t j = 0; j <= n; ++j) perm[j] = at[j] = j;
  if constexpr (std::is_same_v<Before, NoEvents>) {
    if (distinctOrder(rank, n, descending, perm)) {
      arrange(keys, index, at, perm, n);
      return;
    }
  }
  rankPasses(rank, perm, n, descending, [&] {
    if constexpr (!std::is_same_v<Before, NoEvents>) {
      arrange(keys, index, at, perm, n);
      before();
    }
  });
  arrange(keys, index, at, perm, n);
}

// The Shell sort of index[1..n] by ranks rank[1..n] (equal keys, equal ranks): the index
// follows the passes, set in their order before each pass (events may look at it then)
// and at the end.
template <class Before>
void rankSortIndex(std::vector<std::uint32_t> rank, std::int32_t n, std::vector<std::int32_t>& index, Before before,
                   bool descending) {
  std::vector<std::int32_t> perm(static_cast<std::size_t>(n) + 1);
  for (std::int32_t j = 0; j <= n; ++j) perm[j] = j;
  const std::vector<std::int32_t> was(index.begin(), index.begin() + n + 1);
  const auto apply = [&] {
    for (std::int32_t j = 1; j <= n; ++j) index[j] = was[static_cast<std::size_t>(perm[j])];
  };
  if constexpr (std::is_same_v<Before, NoEvents>) {
    if (distinctOrder(rank, n, descending, perm)) {
      apply();
      return;
    }
  }
  rankPasses(rank, perm, n, descending, [&] {
    if constexpr (!std::is_same_v<Before, NoEvents>) {
      apply();
      before();
    }
  });
  apply();
}

// The same sort over keys given as bytes (keys[1..n]): their ranks by one byte-order sort.
template <class Before>
void byteKeySort(std::span<const std::string_view> keys, std::int32_t n, std::vector<std::int32_t>& index,
                 Before before, bool descending) {
  const auto usable = static_cast<std::int64_t>(std::min(keys.size(), index.size())) - 1;
  if (usable < n) n = static_cast<std::int32_t>(std::max<std::int64_t>(usable, 0));
  if (n < 2) return;
  const std::vector<std::uint32_t> order = base::keyOrder(keys.subspan(1, static_cast<std::size_t>(n)));
  std::vector<std::uint32_t> rank(static_cast<std::size_t>(n) + 1, 0);
  std::uint32_t r = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k > 0 && keys[order[k - 1] + 1] != keys[order[k] + 1]) ++r;
    rank[order[k] + 1] = r;
  }
  rankSortIndex(std::move(rank), n, index, before, descending);
}

// The wait ran out of memory: the pending window events get one more turn, the user is
// told, and the wait goes on.
void outOfMemoryDuringWait() {
  try {
    ui::app().doEvents();
  } catch (const std::bad_alloc&) {
  } catch (const base::VbError&) {
  }
  ui::msgBox("Не хватает памяти! Сделайте перезагрузку компьютера и вновь запустите программу... ", ui::Buttons::Ok,
             ui::Icon::Error, ui::app().title());
}

}  // namespace

void SortVarUp(std::vector<SortKey>& keys, std::int32_t n, std::vector<std::int32_t>& index) {
  shellSort(keys, n, index, NoEvents{}, false);
}

void SortVarDown(std::vector<SortKey>& keys, std::int32_t n, std::vector<std::int32_t>& index) {
  SortScope scope;
  shellSort(keys, n, index, [] { ui::app().doEvents(); }, true);
}

bool sortRunning() { return gSortDepth > 0; }

void SortRanksUp(std::vector<std::uint32_t> rank, std::int32_t n, std::vector<std::int32_t>& index) {
  const auto usable = static_cast<std::int64_t>(std::min(rank.size(), index.size())) - 1;
  if (usable < n) n = static_cast<std::int32_t>(std::max<std::int64_t>(usable, 0));
  if (n < 2) return;
  rankSortIndex(std::move(rank), n, index, NoEvents{}, false);
}

void SortBytesUp(std::span<const std::string_view> keys, std::int32_t n, std::vector<std::int32_t>& index) {
  byteKeySort(keys, n, index, NoEvents{}, false);
}

void SortBytesDown(std::span<const std::string_view> keys, std::int32_t n, std::vector<std::int32_t>& index) {
  SortScope scope;
  byteKeySort(keys, n, index, [] { ui::app().doEvents(); }, true);
}

std::string& ShifrBytes(std::string& bytes) {
  for (char& c : bytes) c = static_cast<char>(static_cast<unsigned char>(c) ^ kShifrMask);
  return bytes;
}

std::string& ShifrStr(std::string& text) {
  std::string bytes = base::utf8ToCp1251Lossy(text);
  text = base::cp1251ToUtf8(ShifrBytes(bytes));
  return text;
}

void CenterForm(ui::Form& window) {
  ui::Application& a = ui::app();
  a.setMousePointer(ui::Pointer::Hourglass);
  const float sh = static_cast<float>(a.screenHeight()), sw = static_cast<float>(a.screenWidth());
  const float h = static_cast<float>(window.height()), w = static_cast<float>(window.width());
  window.setTop(static_cast<ui::Twips>(std::nearbyint(sh / 2 - h / 2)));
  window.setLeft(static_cast<ui::Twips>(std::nearbyint(sw / 2 - w / 2)));
  a.setMousePointer(ui::Pointer::Default);
}

void Pauza(float seconds) {
  const std::int64_t start = base::clock().monotonicMs();
  const double waitMs = static_cast<double>(seconds) * 1000.0;
  while (static_cast<double>(base::clock().monotonicMs() - start) < waitMs) {
    try {
      ui::app().doEvents();
    } catch (const std::bad_alloc&) {
      outOfMemoryDuringWait();
    } catch (const base::VbError& e) {
      if (e.number() == 7) outOfMemoryDuringWait();
      // any other error is passed over
    }
    sleepMs(1);
  }
}

}  // namespace core

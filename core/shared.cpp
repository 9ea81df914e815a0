#include "core/shared.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/lock.h"
#include "platform/ui/app.h"
#include "platform/ui/form.h"
#include "platform/ui/msgbox.h"
#include "platform/base/cp1251.h"
#include "platform/base/date.h"
#include "platform/base/text.h"

namespace core {
namespace {

int gSortDepth = 0;

struct SortScope {
  SortScope() { ++gSortDepth; }
  ~SortScope() { --gSortDepth; }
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
  struct Entry {
    double number = 0;
    std::string text;  // binary sort key of a string
    bool isText = false;
    std::int32_t pos = 0;
  };
  std::vector<Entry> e(static_cast<std::size_t>(n));
  for (std::int32_t p = 1; p <= n; ++p) {
    Entry& x = e[static_cast<std::size_t>(p - 1)];
    x.pos = p;
    if (const double* d = std::get_if<double>(&keys[static_cast<std::size_t>(p)])) {
      if (std::isnan(*d)) return {};
      x.number = *d;
    } else {
      x.isText = true;
      x.text = base::binaryKey(std::get<std::string>(keys[static_cast<std::size_t>(p)]));
    }
  }
  auto cmp = [](const Entry& a, const Entry& b) {
    if (a.isText != b.isText) return a.isText ? 1 : -1;
    if (!a.isText) return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    const int c = a.text.compare(b.text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  };
  std::sort(e.begin(), e.end(), [&](const Entry& a, const Entry& b) { return cmp(a, b) < 0; });
  std::vector<std::uint32_t> rank(static_cast<std::size_t>(n) + 1, 0);
  std::uint32_t r = 0;
  for (std::size_t k = 0; k < e.size(); ++k) {
    if (k > 0 && cmp(e[k - 1], e[k]) != 0) ++r;
    rank[static_cast<std::size_t>(e[k].pos)] = r;
  }
  return rank;
}

template <class Before>
void shellSort(std::vector<SortKey>& keys, std::int32_t n, std::vector<std::int32_t>& index, Before before,
               bool descending) {
  // Position 0 is unused: the usable count is size - 1 of the smaller array.
  const auto usable = static_cast<std::int64_t>(std::min(keys.size(), index.size())) - 1;
  if (usable < n) n = static_cast<std::int32_t>(std::max<std::int64_t>(usable, 0));
  if (n < 2) return;
  std::vector<std::uint32_t> rank = ranksOf(keys, n);
  const bool ranked = !rank.empty();
  std::int32_t gap = halfToEven(n);
  while (gap > 0) {
    before();
    for (std::int32_t i = 1; i <= n - gap; ++i) {
      std::int32_t j = i;
      while (j >= 1) {
        const std::int32_t k = j + gap;
        int c;
        if (ranked) {
          const std::uint32_t rj = rank[static_cast<std::size_t>(j)], rk = rank[static_cast<std::size_t>(k)];
          c = rj < rk ? -1 : (rj > rk ? 1 : 0);
        } else {
          c = compareKeys(keys[j], keys[k]);
        }
        if (descending ? c < 0 : c > 0) {
          std::swap(keys[j], keys[k]);
          std::swap(index[j], index[k]);
          if (ranked) std::swap(rank[static_cast<std::size_t>(j)], rank[static_cast<std::size_t>(k)]);
          j -= gap;
        } else {
          break;
        }
      }
    }
    gap /= 2;
  }
}

}  // namespace

void SortVarUp(std::vector<SortKey>& keys, std::int32_t n, std::vector<std::int32_t>& index) {
  shellSort(keys, n, index, [] {}, false);
}

void SortVarDown(std::vector<SortKey>& keys, std::int32_t n, std::vector<std::int32_t>& index) {
  SortScope scope;
  shellSort(keys, n, index, [] { ui::app().doEvents(); }, true);
}

bool sortRunning() { return gSortDepth > 0; }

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
    ui::app().doEvents();
    sleepMs(1);
  }
}

}  // namespace core

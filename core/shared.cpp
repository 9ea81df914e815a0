#include "core/shared.h"

#include <algorithm>
#include <new>
#include <cmath>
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

template <class Before>
void shellSort(std::vector<SortKey>& keys, std::int32_t n, std::vector<std::int32_t>& index, Before before,
               bool descending) {
  // Position 0 is unused: the usable count is size - 1 of the smaller array.
  const auto usable = static_cast<std::int64_t>(std::min(keys.size(), index.size())) - 1;
  if (usable < n) n = static_cast<std::int32_t>(std::max<std::int64_t>(usable, 0));
  if (n < 2) return;
  std::int32_t gap = halfToEven(n);
  while (gap > 0) {
    before();
    for (std::int32_t i = 1; i <= n - gap; ++i) {
      std::int32_t j = i;
      while (j >= 1) {
        const std::int32_t k = j + gap;
        const int c = compareKeys(keys[j], keys[k]);
        if (descending ? c < 0 : c > 0) {
          std::swap(keys[j], keys[k]);
          std::swap(index[j], index[k]);
          j -= gap;
        } else {
          break;
        }
      }
    }
    gap /= 2;
  }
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

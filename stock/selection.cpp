#include "stock/selection.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/damaged.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/records/layout.h"
#include "platform/fs/read_list.h"

namespace stock {

namespace {

constexpr std::size_t kMaxRows = 32767;

constexpr std::size_t kSkl = rec::fieldOf<rec::Partija>("Skl").offset, kPost = rec::fieldOf<rec::Partija>("Post").offset,
                      kTow = rec::fieldOf<rec::Partija>("Tow").offset;
static_assert(rec::fieldOf<rec::Partija>("Skl").kind == "i16" && rec::fieldOf<rec::Partija>("Post").kind == "i16" &&
              rec::fieldOf<rec::Partija>("Tow").kind == "i32");

template <class T>
bool taken(const std::vector<T>& marks, std::int64_t code, int& beeps) {
  if (code < 0 || static_cast<std::uint64_t>(code) >= marks.size()) {
    ++beeps;
    return false;
  }
  return marks[static_cast<std::size_t>(code)] != 0;
}

// Whether the batches of a goods item are taken by the ticked categories; NoCategory
// when its category is outside the table (the batch beeps).
enum class GoodsMark : std::uint8_t { Left, Taken, NoCategory };

}  // namespace

int OtborPart(StockState& s, const Otbor& o) {
  s.MasPart.assign(1, rec::Partija{});
  s.IndPart.assign(1, 0);
  s.KolPart = 0;
  int beeps = 0;
  const std::string& path = s.PathSklad;
  const auto lastStran = static_cast<std::int64_t>(s.MasStran.size()) - 1;
  std::size_t seen = 0;
  // Each goods item's mark by its category, made once in the goods' order: the batches
  // come in no order of goods, and looking each one's card up would reach all over the
  // goods table.
  std::vector<GoodsMark> marks(s.MasTow.size());
  for (std::size_t c = 0; c < marks.size(); ++c) {
    const std::int16_t kat = s.MasTow[c].Kat;
    if (kat < 0 || static_cast<std::size_t>(kat) >= s.OtborKat.size()) marks[c] = GoodsMark::NoCategory;
    else if (s.OtborKat[static_cast<std::size_t>(kat)] == -1) marks[c] = GoodsMark::Taken;
  }
  // The totals in the window's currency view, summed as each taken batch is decoded.
  RowTotals totals(s.VidWal, s.Kurs);
  // The file read piece by piece (fs::eachListed), each batch tested as it comes; one
  // that fails part way leaves no rows and is told by a beep; one that is there and
  // cannot be read leaves no rows and is thrown for the window to tell.
  const auto take = [&](const std::uint8_t* records, std::size_t count) {
    for (std::size_t i = 0; i < count && seen < kMaxRows; ++i, ++seen) {
      // The warehouse, supplier and goods are read first: a batch they pass over is not
      // decoded.
      const std::uint8_t* r = records + i * rec::Partija::kSize;
      if (!taken(o.OtbSkl, rec::getI16(r + kSkl), beeps)) continue;
      if (!taken(o.OtbPost, rec::getI16(r + kPost), beeps)) continue;
      const std::int32_t tow = rec::getI32(r + kTow);
      if (tow < 0 || static_cast<std::size_t>(tow) >= s.MasTow.size()) {
        ++beeps;
        continue;
      }
      const GoodsMark mark = marks[static_cast<std::size_t>(tow)];
      if (mark == GoodsMark::NoCategory) ++beeps;
      if (mark != GoodsMark::Taken) continue;
      rec::Partija p = rec::Partija::decode(r);
      if (core::soldOut(p) && !o.PokazNul) continue;
      bool beep = false;
      const bool keep = modeTest(s, p, beep);
      if (beep) ++beeps;
      if (!keep) continue;
      if (p.Stran < 0 || p.Stran > lastStran) p.Stran = 0;  // in the copy only
      totals.add(p);
      s.MasPart.push_back(std::move(p));
    }
  };
  std::optional<fs::Unreadable> unreadable;
  if (!core::forms::trySilently([&] {
        try {
          fs::eachListed(path, rec::Partija::kSize, take,
                         [&](std::size_t records) { s.MasPart.reserve(std::min(records, kMaxRows) + 1); });
        } catch (const fs::Unreadable& e) {
          unreadable = e;
          throw;
        }
      })) {
    s.MasPart.resize(1);
    beeps = unreadable ? 0 : 1;
    totals = RowTotals(s.VidWal, s.Kurs);
  }
  s.KolPart = static_cast<std::int32_t>(s.MasPart.size()) - 1;
  s.IndPart.resize(s.MasPart.size());
  for (std::int32_t i = 0; i <= s.KolPart; ++i) s.IndPart[static_cast<std::size_t>(i)] = i;
  totals.done(s);
  if (unreadable) throw *unreadable;
  return beeps;
}

}  // namespace stock

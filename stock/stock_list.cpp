#include "stock/stock_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "core/damaged.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/goods_rank.h"
#include "core/globals.h"
#include "core/records/money_text.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"

namespace stock {

using rec::Cy;

namespace {

// The stock table holds at most as many rows as there are batch codes.
constexpr std::size_t kMaxRows = 32767;

template <class T>
const T* at(const std::vector<T>& v, std::int64_t code) {
  if (code < 0 || static_cast<std::uint64_t>(code) >= v.size()) return nullptr;
  return &v[static_cast<std::size_t>(code)];
}

bool usable(double d) { return std::isfinite(d) && d != 0; }

// a × b / div as money: exact in the national view (div 1), else in double precision.
std::optional<Cy> product(Cy a, Cy b, double div) {
  if (div == 1) {
    try {
      return rec::mulCy(a, b);
    } catch (const base::VbError&) {
      return std::nullopt;
    }
  }
  if (!usable(div)) return std::nullopt;
  return Cy::tryFromDouble(a.toDouble() * b.toDouble() / div);
}

std::optional<Cy> quotient(Cy a, double div) {
  if (div == 1) return a;
  if (!usable(div)) return std::nullopt;
  return Cy::tryFromDouble(a.toDouble() / div);
}

std::optional<Cy> rounded(std::optional<Cy> x) {
  if (!x) return std::nullopt;
  try {
    return rec::round2(*x);
  } catch (const base::VbError&) {
    return std::nullopt;
  }
}

// Remainder × (sale price / r2 − purchase price / r1), rounded to two decimals.
std::optional<Cy> markupHeld(const rec::Partija& p, double r1, double r2) {
  if (r1 == 1 && r2 == 1) {
    try {
      return rounded(rec::mulCy(p.Ostatok, p.ZenOtp - p.ZenPrix));
    } catch (const base::VbError&) {
      return std::nullopt;
    }
  }
  if (!usable(r1) || !usable(r2)) return std::nullopt;
  return rounded(Cy::tryFromDouble(p.Ostatok.toDouble() * (p.ZenOtp.toDouble() / r2 - p.ZenPrix.toDouble() / r1)));
}

struct Divisors {
  double r1 = 1, r2 = 1;
};
Divisors divisorsOf(const rec::Partija& p, float vidWal, float kurs) {
  if (vidWal == 1) return {};
  return {static_cast<double>(p.KursPrix), static_cast<double>(kurs)};
}

std::string money4(std::optional<Cy> v) { return v ? rec::amountInPattern(*v, "0.00##") : std::string(); }

// A figure the view reckons of a sound batch: none when it cannot be computed (a rate of
// 0: it adds nothing, the cell beeps), beyond when it would leave the money range (the
// cell and its column's total show core::kTotalBeyondRange; the batch is no damaged one).
struct Figure {
  std::optional<Cy> v;
  bool beyond = false;
};
Figure figure(std::optional<Cy> v, bool computable) { return {v, !v && computable}; }
Figure sumAt(Cy a, Cy b, double div) { return figure(rounded(product(a, b, div)), usable(div)); }

}  // namespace

Period periodOf(std::int16_t regim, int mes, int god, double workDate) {
  Period per;
  per.PathSklad = core::skladFile();
  per.files = YearFiles::workingYear();
  if (regim != kRegimSklad) return per;
  const std::string mm = base::format(mes, "00"), yyyy = std::to_string(god);
  if (base::formatDate(workDate, "mm-yyyy") == mm + "-" + yyyy) {
    per.captionTail = " на текущий момент";
    return per;
  }
  per.PathSklad = core::monthSkladFile(core::monthFolderOf(mes, god));
  const std::string yy = yyyy.size() >= 2 ? yyyy.substr(yyyy.size() - 2) : yyyy;
  if (base::formatDate(workDate, "yy") != yy) per.files = YearFiles::pathsOf(yy);
  per.captionTail = " на конец " + mm + "-" + yyyy;
  return per;
}

std::string captionOf(std::int16_t skl, const std::vector<rec::SprNaz>& sklady) {
  if (skl == 0) return "ТОВАРЫ НА СКЛАДАХ";
  const rec::SprNaz* s = skl > 0 ? at(sklady, skl) : nullptr;
  return "ТОВАРЫ НА СКЛАДЕ " + std::to_string(skl) + " (" + (s ? base::trim(s->Naz) : std::string()) + ")";
}

float markupUe(const rec::Partija& p, float kurs) {
  const double m = (p.ZenOtp.toDouble() / static_cast<double>(kurs)) /
                       (p.ZenPrix.toDouble() / static_cast<double>(p.KursPrix)) * 100 -
                   100;
  return static_cast<float>(m);
}

bool keepBatch(const StockState& s, const rec::Partija& p, bool& beep) {
  if (s.FiltrSkl != 0 && p.Skl != s.FiltrSkl) return false;
  if (s.FiltrPost != 0 && p.Post != s.FiltrPost) return false;
  if (s.FiltrGrup != 0 || s.FiltrKat != 0) {
    const rec::Towar* t = at(s.MasTow, p.Tow);
    if (!t) {
      beep = true;
      return false;
    }
    if (s.FiltrGrup != 0) {
      const rec::TowKat* k = at(s.MasKat, t->Kat);
      if (!k) {
        beep = true;
        return false;
      }
      if (k->Grup != s.FiltrGrup) return false;
    }
    if (s.FiltrKat != 0 && t->Kat != s.FiltrKat) return false;
  }
  if (core::soldOut(p)) return false;
  return modeTest(s, p, beep);
}

bool modeTest(const StockState& s, const rec::Partija& p, bool& beep) {
  switch (s.RegimPrais) {
    case kRegimSrok:
      return p.SrokGodn > 0 && p.SrokGodn - s.WorkDate <= s.Porog;
    case kRegimNacen: {
      // A batch whose figures cannot be reckoned has no markup to test: it is listed
      // with its own figures, left out of the totals and named (sumTotals), as in the
      // other modes, and never dropped without a word.
      if (!totalsReckon(p, s.Kurs)) return true;
      // A purchase price of 0 is an endless markup; a purchase rate of 0 puts the
      // purchase price out of sight (−100 %); both are told by a beep.
      if (p.ZenPrix.ticks == 0 || !usable(s.Kurs)) {
        beep = true;
        return false;
      }
      if (p.KursPrix == 0) beep = true;
      const float m = markupUe(p, s.Kurs);
      if (std::isnan(m)) {
        beep = true;
        return false;
      }
      return m < static_cast<float>(s.Porog);
    }
    default:
      return true;
  }
}

bool totalsReckon(const rec::Partija& p, float kurs) { return core::batchReckons(p, static_cast<double>(kurs)); }

void RowTotals::add(const rec::Partija& p) {
  // Only a batch that cannot be reckoned with is left out; a total that the sound batches
  // would take out of the money range is not shown (ItogBeyond), each batch listed.
  if (!totalsReckon(p, kurs_)) {
    sums_.leaveOut();
    return;
  }
  // The columns: receipt sum, receipt quantity, remainder, remainder at the sale price,
  // markup held, remainder at the purchase price, sales, markup realised. A value the
  // view cannot compute (a rate of 0) adds nothing; one of a sound batch beyond the money
  // range takes its column's total beyond it too.
  std::array<Cy, 8> a;
  if (vidWal_ == 1) {
    // The national view: every sum exact, a × b rounded to kopecks (sumAt, markupHeld at
    // the rates 1), reckoned straight into its column.
    const auto kopecks = [&](Itogi::Column c, auto&& reckon) {
      try {
        a[c] = rec::round2(reckon());
      } catch (const base::VbError&) {
        figureBeyond_[c] = true;
        a[c] = Cy{};
      }
    };
    kopecks(Itogi::SumPrix, [&] { return rec::mulCy(p.KolPrix, p.ZenPrix); });
    a[Itogi::KolPrix] = p.KolPrix;
    a[Itogi::Ost] = p.Ostatok;
    kopecks(Itogi::SumOst, [&] { return rec::mulCy(p.Ostatok, p.ZenOtp); });
    kopecks(Itogi::NacenOst, [&] { return rec::mulCy(p.Ostatok, p.ZenOtp - p.ZenPrix); });
    kopecks(Itogi::SumOstPrix, [&] { return rec::mulCy(p.Ostatok, p.ZenPrix); });
    a[Itogi::SumOtp] = p.SumOtp;
    a[Itogi::NacenReal] = p.NacenReal;
    sums_.add(a);
    return;
  }
  const Divisors d = divisorsOf(p, vidWal_, kurs_);
  const auto put = [&](Itogi::Column c, Figure x) {
    if (x.beyond) figureBeyond_[c] = true;
    a[c] = x.v.value_or(Cy{});
  };
  const bool both = usable(d.r1) && usable(d.r2);
  put(Itogi::SumPrix, sumAt(p.KolPrix, p.ZenPrix, d.r1));
  put(Itogi::KolPrix, figure(p.KolPrix, true));
  put(Itogi::Ost, figure(p.Ostatok, true));
  put(Itogi::SumOst, sumAt(p.Ostatok, p.ZenOtp, d.r2));
  put(Itogi::NacenOst, figure(markupHeld(p, d.r1, d.r2), both));
  put(Itogi::SumOstPrix, sumAt(p.Ostatok, p.ZenPrix, d.r1));
  put(Itogi::SumOtp, figure(quotient(p.SumOtp, d.r2), usable(d.r2)));
  put(Itogi::NacenReal, figure(quotient(p.NacenReal, d.r2), usable(d.r2)));
  sums_.add(a);
}

void RowTotals::done(StockState& s) const {
  static_cast<Itogi&>(s) = Itogi{};
  s.Damaged.clear();
  core::RangedSums<8> r = sums_.sums();
  for (std::size_t k = 0; k < r.beyond.size(); ++k)
    if (figureBeyond_[k]) {
      r.beyond[k] = true;
      r.sum[k] = Cy{};
    }
  s.ItogSumPrix = r.sum[Itogi::SumPrix];
  s.ItogKolPrix = r.sum[Itogi::KolPrix];
  s.ItogOst = r.sum[Itogi::Ost];
  s.ItogSumOst = r.sum[Itogi::SumOst];
  s.ItogNacenOst = r.sum[Itogi::NacenOst];
  s.ItogSumOstPrix = r.sum[Itogi::SumOstPrix];
  s.ItogSumOtp = r.sum[Itogi::SumOtp];
  s.ItogNacenReal = r.sum[Itogi::NacenReal];
  s.ItogBeyond = r.beyond;
  for (const std::size_t j : r.leftOut) {
    const rec::Partija& p = s.MasPart[j + 1];
    s.Damaged.note(core::batchName(p.Kod), core::damageOf(p).value_or(core::Damage::Range));
  }
  s.ItogProcNac = Cy{};
  if (s.ItogSumOstPrix.ticks > 0)
    s.ItogProcNac = Cy::tryFromDouble(s.ItogSumOst.toDouble() / s.ItogSumOstPrix.toDouble() * 100 - 100).value_or(Cy{});
}

void sumTotals(StockState& s, float vidWal) {
  RowTotals t(vidWal, s.Kurs);
  for (std::int32_t i = 1; i <= s.KolPart; ++i) t.add(s.MasPart[static_cast<std::size_t>(i)]);
  t.done(s);
}

int ZagrPart(StockState& s) {
  s.MasPart.assign(1, rec::Partija{});
  s.IndPart.assign(1, 0);
  s.KolPart = 0;
  int beeps = 0;
  // The file read piece by piece (fs::eachListed); each record is decoded straight into
  // the table when it is kept. A missing folder or file reads as empty and is not
  // created.
  const std::string& path = s.PathSklad;
  const auto lastStran = static_cast<std::int64_t>(s.MasStran.size()) - 1;
  std::size_t seen = 0;
  std::optional<fs::Unreadable> unreadable;
  // The totals in the national view, summed as each kept batch is decoded.
  RowTotals totals(1, s.Kurs);
  const bool read = core::forms::trySilently([&] {
    try {
      fs::eachListed(
          path, rec::Partija::kSize,
          [&](const std::uint8_t* records, std::size_t count) {
            for (std::size_t i = 0; i < count && seen < kMaxRows; ++i, ++seen) {
              rec::Partija p = rec::Partija::decode(records + i * rec::Partija::kSize);
              if (p.Stran < 0 || p.Stran > lastStran) p.Stran = 0;  // in the copy only
              bool beep = false;
              const bool keep = keepBatch(s, p, beep);
              if (beep) ++beeps;
              if (!keep) continue;
              totals.add(p);
              s.MasPart.push_back(std::move(p));
            }
          },
          [&](std::size_t records) {
            s.MasPart.reserve(std::min(records, kMaxRows) + 1);
          });
    } catch (const fs::Unreadable& e) {
      unreadable = e;
      throw;
    }
  });
  if (!read) {  // a file that fails part way shows no rows, as one that cannot be read
    s.MasPart.resize(1);
    beeps = 0;
    totals = RowTotals(1, s.Kurs);
  }
  s.KolPart = static_cast<std::int32_t>(s.MasPart.size()) - 1;
  s.IndPart.resize(s.MasPart.size());
  for (std::int32_t i = 0; i <= s.KolPart; ++i) s.IndPart[static_cast<std::size_t>(i)] = i;
  totals.done(s);
  if (unreadable) throw *unreadable;
  return beeps;
}

std::string placeKey(std::int16_t stel, std::int16_t pol, std::int16_t mest) {
  std::string out;
  for (const std::int16_t v : {stel, pol, mest}) {
    const std::string t = std::to_string(v);
    out += t.size() > 2 ? t.substr(0, 2) : base::padLeft(t, 2);
  }
  return out;
}

namespace {

// The sort value of a row under one key: rows whose key cannot be computed apart, the
// others by a whole number in the key's order (equal numbers for equal keys). A number
// key is its figure made into a whole number of the same order (-0 as 0); a text key is
// the rank of the text among the table's texts of that key.
struct SortValue {
  bool ok = false;
  std::uint64_t v = 0;
};

std::uint64_t ordered(double d) {
  if (d == 0) d = 0;  // -0 equals 0
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return (u >> 63) != 0 ? ~u : u | (std::uint64_t{1} << 63);
}

// The ranks of the suppliers by their short names padded to 35 characters, compared by
// code point. The names are the table's own (element 0 is the window's "Производство").
std::vector<std::uint32_t> supplierRanks(const std::vector<rec::Kontragent>& post) {
  std::string keys;
  std::vector<std::size_t> ends;
  ends.reserve(post.size());
  for (const rec::Kontragent& k : post) {
    // A UTF-8 text compares by code point as its bytes compare.
    keys += k.NazKr;
    const std::size_t n = base::charCount(k.NazKr);
    if (n < 35) keys.append(35 - n, ' ');
    ends.push_back(keys.size());
  }
  return core::ranksOfKeys(keys, ends);
}

// The storage place as a number that orders as placeKey's text.
std::uint64_t placeValue(const rec::Partija& p) {
  std::uint64_t v = 0;
  for (const char c : placeKey(p.Stel, p.Pol, p.Mest)) v = (v << 8) | static_cast<unsigned char>(c);
  return v;
}

// The ranks of the goods by their category and name run together, by code point: those
// of the last sort when the names are the same (their keys compared whole), else made
// again.
const std::vector<std::uint32_t>& goodsRanks(StockState& s) {
  const core::GoodsNames names(s.MasTow, s.MasKat, core::NameForm::RunTogether, core::NameOrder::CodePoint);
  std::string keys;
  std::vector<std::size_t> ends;
  keys.reserve(s.TowRanks.keys.size());
  ends.reserve(s.MasTow.size());
  for (std::size_t k = 0; k < s.MasTow.size(); ++k) {
    names.appendKey(keys, k);
    ends.push_back(keys.size());
  }
  if (keys != s.TowRanks.keys || ends != s.TowRanks.ends || s.TowRanks.rank.size() != ends.size()) {
    s.TowRanks.rank = core::ranksOfKeys(keys, ends);
    s.TowRanks.keys = std::move(keys);
    s.TowRanks.ends = std::move(ends);
  }
  return s.TowRanks.rank;
}

// The values of every row 1..n of the table under key 1..10.
std::vector<SortValue> sortValues(StockState& s, std::int16_t key) {
  const std::int32_t n = s.KolPart;
  std::vector<SortValue> out(static_cast<std::size_t>(n) + 1);
  std::vector<std::uint32_t> ranks;
  // Key 1: each goods item's value made once in the goods' order (none for an item
  // outside the categories), so that a row finds it without reaching into the goods table.
  std::vector<SortValue> byGoods;
  if (key == 1) {
    const std::vector<std::uint32_t>& rank = goodsRanks(s);
    byGoods.resize(s.MasTow.size());
    for (std::size_t c = 0; c < byGoods.size(); ++c)
      if (at(s.MasKat, s.MasTow[c].Kat)) byGoods[c] = {true, rank[c]};
  }
  if (key == 3) ranks = supplierRanks(s.MasPost);
  for (std::int32_t i = 1; i <= n; ++i) {
    const rec::Partija& p = s.MasPart[static_cast<std::size_t>(i)];
    SortValue& k = out[static_cast<std::size_t>(i)];
    const auto number = [&](double v) {
      k.ok = !std::isnan(v);
      k.v = k.ok ? ordered(v) : 0;
    };
    switch (key) {
      case 1: {
        if (const SortValue* g = at(byGoods, p.Tow)) k = *g;
        break;
      }
      case 2: number(p.DataPrix); break;
      case 3:
        if (at(s.MasPost, p.Post)) k = {true, ranks[static_cast<std::size_t>(p.Post)]};
        break;
      case 4: number(p.Skl); break;
      case 5: number(p.Ostatok.toDouble()); break;
      case 6: number(p.DataOtp); break;
      case 7: k = {true, placeValue(p)}; break;
      case 8: {
        if (p.ZenOtp.ticks == 0) break;
        double v = 0;
        if (s.VidWal == 1) {
          v = 100 - p.ZenPrix.toDouble() / p.ZenOtp.toDouble() * 100;
        } else {
          if (!usable(p.KursPrix) || !usable(s.Kurs)) break;
          v = 100 - (p.ZenPrix.toDouble() / static_cast<double>(p.KursPrix)) /
                        (p.ZenOtp.toDouble() / static_cast<double>(s.Kurs)) * 100;
        }
        if (std::isfinite(v)) number(v);
        break;
      }
      case 9: number(p.Tow); break;
      case 10: number(p.Rezerv.toDouble()); break;
      default: break;
    }
  }
  return out;
}

}  // namespace

int SortPart(StockState& s, std::int16_t key, bool descending) {
  s.VidSort = key;
  s.SortDesc = descending;
  const std::int32_t n = s.KolPart;
  s.IndPart.resize(static_cast<std::size_t>(n) + 1);
  s.IndPart[0] = 0;
  for (std::int32_t p = 1; p <= n; ++p) s.IndPart[static_cast<std::size_t>(p)] = descending && key == 0 ? n - p + 1 : p;
  if (key == 0) return 0;
  const std::vector<SortValue> values = sortValues(s, key);
  int bad = 0;
  for (std::int32_t i = 1; i <= n; ++i) bad += values[static_cast<std::size_t>(i)].ok ? 0 : 1;
  if (n < 2) return bad;
  // Stable: equal values keep the rows' order, either way. Rows with no value stand
  // first ascending and last descending.
  std::uint64_t most = 0;
  for (std::int32_t i = 1; i <= n; ++i)
    if (const SortValue& k = values[static_cast<std::size_t>(i)]; k.ok) most = std::max(most, k.v);
  if (most <= 4 * static_cast<std::uint64_t>(n) + 4096) {
    // Small whole numbers (the ranks of names): each row put straight into its value's
    // place, the rows of one value in their order.
    const std::size_t places = static_cast<std::size_t>(most) + 2;
    const auto placeOf = [&](const SortValue& k) -> std::size_t {
      if (!k.ok) return descending ? places - 1 : 0;
      return descending ? static_cast<std::size_t>(most - k.v) : static_cast<std::size_t>(k.v) + 1;
    };
    std::vector<std::int32_t> start(places + 1, 0);
    for (std::int32_t i = 1; i <= n; ++i) ++start[placeOf(values[static_cast<std::size_t>(i)]) + 1];
    for (std::size_t k = 1; k <= places; ++k) start[k] += start[k - 1];
    for (std::int32_t i = 1; i <= n; ++i)
      s.IndPart[static_cast<std::size_t>(++start[placeOf(values[static_cast<std::size_t>(i)])])] = i;
    return bad;
  }
  struct Entry {
    std::uint64_t head;  // 0 for a row with no value when ascending, 1 otherwise
    std::uint64_t v;
    std::int32_t row;
  };
  std::vector<Entry> entries;
  entries.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 1; i <= n; ++i) {
    const SortValue& k = values[static_cast<std::size_t>(i)];
    if (descending) entries.push_back({k.ok ? 0u : 1u, k.ok ? ~k.v : 0, i});
    else entries.push_back({k.ok ? 1u : 0u, k.ok ? k.v : 0, i});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.head != b.head) return a.head < b.head;
    if (a.v != b.v) return a.v < b.v;
    return a.row < b.row;
  });
  for (std::int32_t p = 1; p <= n; ++p) s.IndPart[static_cast<std::size_t>(p)] = entries[static_cast<std::size_t>(p - 1)].row;
  return bad;
}

const char* const kHeaders[kCols] = {" № ",
                                     "Наименование товара",
                                     "Дата приема",
                                     "Поставщик ",
                                     "№ склада",
                                     "№ докум.",
                                     "Кол-во прихода",
                                     "Цена прихода",
                                     "Сумма прихода",
                                     " Остаток",
                                     "Отло- жено",
                                     "Цена продажи",
                                     "Сумма остатка",
                                     "Дата отпуска",
                                     "Сумма отпуска",
                                     "Реализ. наценка",
                                     "Торг. нац.%",
                                     "Код товара",
                                     "Цена покупки",
                                     "Курс покупки",
                                     "Остаток наценки",
                                     "0",
                                     "Цена_прод. в у.е.",
                                     "Продать до даты",
                                     "Стеллаж",
                                     "Полка",
                                     "Место",
                                     "Страна происхождения",
                                     "Код тамож.декл."};

int colWidth(int c, std::int16_t userKlass) {
  // Each column as wide as its header's longest word (headers wrap onto two lines), the
  // price columns as wide as a price of thousands with four decimals ("1209.8731"). The
  // totals row widens a column its total outgrows (FrmPrais::ZagrStr).
  static const int widths[kCols] = {450, 2500, 1000, 1500, 660, 600, 800, 900, 1000, 1000, 540, 900, 1500, 1000, 1000,
                                    900, 550,  700,  900,  700, 1000, 1,  1000, 1000, 800, 600, 600, 1300, 1200};
  if (c == 18) return userKlass == 1 ? 900 : 1;
  return c >= 0 && c < kCols ? widths[c] : 0;
}

RowCells rowCells(const StockState& s, std::int32_t j, int& beeps) {
  RowCells c;
  const std::int32_t row = s.IndPart.at(static_cast<std::size_t>(j));
  const rec::Partija& p = s.MasPart.at(static_cast<std::size_t>(row));
  const Divisors d = divisorsOf(p, s.VidWal, s.Kurs);
  const auto need = [&](std::string& cell, std::optional<std::string> v) {
    if (v) cell = std::move(*v);
    else ++beeps;
  };
  const auto money = [&](std::optional<Cy> v) -> std::optional<std::string> {
    if (!v) return std::nullopt;
    return money4(v);
  };
  const auto single = [&](float v) -> std::optional<std::string> {
    if (!std::isfinite(v)) return std::nullopt;
    return base::singleText(v);
  };
  c[0] = std::to_string(j);
  {
    const rec::Towar* t = at(s.MasTow, p.Tow);
    const rec::TowKat* k = t ? at(s.MasKat, t->Kat) : nullptr;
    need(c[1], k ? std::optional<std::string>(base::trim(k->Naz) + " " + base::trim(t->Naz)) : std::nullopt);
  }
  c[2] = base::formatDate(p.DataPrix, "dd-mm-yyyy");
  {
    const rec::Kontragent* post = at(s.MasPost, p.Post);
    need(c[3], post ? std::optional<std::string>(base::padRight(post->NazKr, 35)) : std::nullopt);
  }
  c[4] = std::to_string(p.Skl);
  need(c[5], single(p.NomDok));
  c[6] = core::forms::moneyText(p.KolPrix);
  // A damaged batch (left out of the totals and named, sumTotals) shows its own figures
  // as stored, but nothing reckoned from them: its sums and markups stay empty, and so do
  // its prices and sums in the currency view, each its stored figure divided by a rate.
  // A sum of a sound batch beyond the money range names nothing: the cell shows the total
  // words, as its column's total does.
  const bool damaged = core::damageOf(p) || !totalsReckon(p, s.Kurs) || s.Damaged.has(core::batchName(p.Kod));
  const auto reckoned = [&](std::string& cell, std::optional<std::string> v) {
    if (!damaged) need(cell, std::move(v));
  };
  const auto reckonedSum = [&](std::string& cell, Figure f) {
    if (damaged) return;
    if (f.beyond) cell = core::kTotalBeyondRange;
    else need(cell, money(f.v));
  };
  const auto divided = [&](std::string& cell, Cy v, double div) {
    if (div == 1) need(cell, money(v));
    else reckoned(cell, money(quotient(v, div)));
  };
  const auto dividedSum = [&](std::string& cell, Cy v, double div) {
    if (div == 1) need(cell, money(v));
    else reckonedSum(cell, figure(quotient(v, div), usable(div)));
  };
  divided(c[7], p.ZenPrix, d.r1);
  reckonedSum(c[8], sumAt(p.KolPrix, p.ZenPrix, d.r1));
  c[9] = core::forms::moneyText(p.Ostatok);
  c[10] = core::forms::moneyText(p.Rezerv);
  divided(c[11], p.ZenOtp, d.r2);
  reckonedSum(c[12], sumAt(p.Ostatok, p.ZenOtp, d.r2));
  c[13] = p.DataOtp > 0 ? base::formatDate(p.DataOtp, "dd-mm-yyyy") : std::string();
  dividedSum(c[14], p.SumOtp, d.r2);
  dividedSum(c[15], p.NacenReal, d.r2);
  {
    std::optional<std::string> v;
    if (p.ZenPrix.ticks != 0 && usable(d.r1) && usable(d.r2)) {
      const float m = static_cast<float>((p.ZenOtp.toDouble() / d.r2) / (p.ZenPrix.toDouble() / d.r1) * 100 - 100);
      if (std::isfinite(m)) v = base::format(m, "0.0");
    }
    reckoned(c[16], v);
  }
  c[17] = std::to_string(p.Tow);
  c[18] = c[7];
  need(c[19], single(p.KursPrix));
  reckonedSum(c[20], figure(markupHeld(p, d.r1, d.r2), usable(d.r1) && usable(d.r2)));
  c[21] = std::to_string(row);
  need(c[22], std::isfinite(p.ZenOtpWal) ? std::optional<std::string>(base::format(p.ZenOtpWal, "0.00")) : std::nullopt);
  c[23] = p.SrokGodn > 0 ? base::formatDate(p.SrokGodn, "dd-mm-yyyy") : std::string();
  c[24] = std::to_string(p.Stel);
  c[25] = std::to_string(p.Pol);
  c[26] = std::to_string(p.Mest);
  if (p.Stran != 0) {
    const rec::SprNaz* st = at(s.MasStran, p.Stran);
    need(c[27], st ? std::optional<std::string>(base::padRight(st->Naz, 30)) : std::nullopt);
  }
  c[28] = base::padRight(p.TamDekl, 25);
  return c;
}

RowCells totalsCells(const StockState& s) {
  RowCells c;
  c.fill(" ");
  using core::forms::moneyText;
  // The quantities as they are; the sums as the batch rows show theirs, in "0.00##", so
  // that a total keeps its kopecks ("657,60", not "657,6").
  static const rec::MoneyFormat kSum("0.00##");
  c[1] = "      ВСЕГО: " + std::to_string(s.KolPart);
  const auto money = [](Cy v) { return moneyText(v); };
  const auto percent = [](Cy v) { return rec::amountInPattern(v, "0.0"); };
  c[6] = s.itogText(Itogi::KolPrix, s.ItogKolPrix, money);
  c[8] = s.itogText(Itogi::SumPrix, s.ItogSumPrix, kSum);
  c[9] = s.itogText(Itogi::Ost, s.ItogOst, money);
  c[12] = s.itogText(Itogi::SumOst, s.ItogSumOst, kSum) + "\r(" + s.itogText(Itogi::SumOstPrix, s.ItogSumOstPrix, kSum) + ")";
  c[14] = s.itogText(Itogi::SumOtp, s.ItogSumOtp, kSum);
  c[15] = s.itogText(Itogi::NacenReal, s.ItogNacenReal, kSum);
  // The markup over the totals, which is none where either total is not shown.
  c[16] = s.itogText(s.ItogBeyond[Itogi::SumOstPrix] ? Itogi::SumOstPrix : Itogi::SumOst, s.ItogProcNac, percent);
  c[20] = s.itogText(Itogi::NacenOst, s.ItogNacenOst, kSum);
  return c;
}

}  // namespace stock

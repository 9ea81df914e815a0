#include "analysis/deficit.h"

#include <variant>


#include "analysis/common.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "core/records/goods03.h"
#include "core/records/receipt06.h"
#include "core/shared.h"
#include "goods/towar.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "printing/preview/split_name.h"

namespace analysis {
namespace {

struct DeficitTow {
  rec::Cy Deficit;
  rec::Cy Ostatok;
};

void appendUint(std::string& out, std::uint64_t v) {
  char b[24];
  int i = 24;
  do {
    b[--i] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  out.append(b + i, static_cast<std::size_t>(24 - i));
}

void appendDigits(std::string& out, std::uint64_t v, int digits) {
  char b[8];
  for (int i = digits - 1; i >= 0; --i) {
    b[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  out.append(b, static_cast<std::size_t>(digits));
}

// A date "dd-mm-yyyy" right-aligned in 10 characters; 10 blanks for no date.
void appendDate(std::string& out, double d) {
  if (!(d > 0)) {
    out.append(10, ' ');
    return;
  }
  const base::Ymd v = base::toYmd(d);
  std::string text;
  appendDigits(text, static_cast<std::uint64_t>(v.d), 2);
  text += '-';
  appendDigits(text, static_cast<std::uint64_t>(v.m), 2);
  text += '-';
  if (v.y < 10000)
    appendDigits(text, static_cast<std::uint64_t>(v.y), 4);
  else
    appendUint(text, static_cast<std::uint64_t>(v.y));
  out += fieldRight(text, 10);
}

// A money value with two to four decimals ("0.00##").
std::string money4(rec::Cy v) {
  const bool neg = v.ticks < 0;
  const std::uint64_t a = neg ? 0 - static_cast<std::uint64_t>(v.ticks) : static_cast<std::uint64_t>(v.ticks);
  std::uint64_t fr = a % 10000;
  int digits = 4;
  while (digits > 2 && fr % 10 == 0) {
    fr /= 10;
    --digits;
  }
  std::string out = neg ? "-" : "";
  appendUint(out, a / 10000);
  out += base::decimalSeparator();
  appendDigits(out, fr, digits);
  return out;
}

// A positive quantity with at most three decimals, the separator always shown ("0.###").
std::string qty3(rec::Cy v) {
  const std::uint64_t a = (static_cast<std::uint64_t>(v.ticks) + 5) / 10;  // thousandths, halves up
  std::uint64_t fr = a % 1000;
  int digits = 3;
  while (digits > 0 && fr % 10 == 0) {
    fr /= 10;
    --digits;
  }
  std::string out;
  appendUint(out, a / 1000);
  out += base::decimalSeparator();
  if (digits > 0) appendDigits(out, fr, digits);
  return out;
}

}  // namespace

std::vector<std::string> deficitLines(const DeficitFilter& f, const std::vector<rec::Kontragent>& masPost) {
  using core::forms::trySilently;
  const core::Globals& g = core::g();
  std::vector<std::string> out;

  // The supplier links that pass the supplier filter, in file order (as record numbers).
  std::vector<rec::StatTow> links(1);
  std::vector<std::int32_t> masStatPost(1);
  trySilently([&] {
    links = readWhole<rec::StatTow>(g.PathPosSta);
    masStatPost.reserve(links.size());
    for (std::size_t i = 1; i < links.size(); ++i)
      if (f.kodPost == 0 || links[i].Kontr == f.kodPost) masStatPost.push_back(static_cast<std::int32_t>(i));
  });
  std::vector<rec::TowKat> masKat(1);
  trySilently([&] { masKat = readWhole<rec::TowKat>(g.PathKateg); });
  const auto katOf = [&](std::int32_t kat) -> const rec::TowKat* {
    return kat >= 1 && static_cast<std::size_t>(kat) < masKat.size() ? &masKat[static_cast<std::size_t>(kat)] : nullptr;
  };

  const std::string pad26(26, ' ');
  out.push_back(f.nomSkl != 0 ? pad26 + "СПИСОК ДЕФИЦИТА ПО СКЛАДУ № " + std::to_string(f.nomSkl)
                              : pad26 + "СПИСОК ДЕФИЦИТА ПО ВСЕМ СКЛАДАМ");
  out.push_back(std::string(80, '-'));
  out.push_back(" №    Код   НАИМЕНОВАНИЕ ТОВАРА                          ЛИМИТ ОСТАТ. ЦЕНА_ПРОД.");
  out.push_back("п.п  товара       (ПОСТАВЩИК      Дата покуп.|Кол-во и дата заказа| Цена_покуп.)");
  out.push_back(std::string(80, '-'));

  std::vector<rec::Towar> masTow(1);
  trySilently([&] { masTow = readWhole<rec::Towar>(g.PathTowar); });
  const std::int32_t kolTowar = static_cast<std::int32_t>(masTow.size()) - 1;
  std::vector<DeficitTow> masDef(masTow.size());
  for (std::int32_t m = 1; m <= kolTowar; ++m) {
    const rec::Towar& t = masTow[static_cast<std::size_t>(m)];
    if (f.kodGrup != 0) {
      const rec::TowKat* k = katOf(t.Kat);
      if (!k || k->Grup != f.kodGrup) continue;
    }
    if (f.kodKat != 0 && t.Kat != f.kodKat) continue;
    masDef[static_cast<std::size_t>(m)].Deficit = rec::Cy::fromTicks(static_cast<std::int64_t>(t.Limit) * rec::Cy::kScale);
  }

  // Counting the stock of the batches of the warehouse (a step that fails beeps).
  core::forms::tryOrBeep([&] {
    const std::vector<rec::Partija> masPart = readWhole<rec::Partija>(fs::join(g.PathBaza, g.FileSklad));
    for (std::size_t i = 1; i < masPart.size(); ++i) {
      const rec::Partija& p = masPart[i];
      if (f.nomSkl != 0 && p.Skl != f.nomSkl) continue;
      if (p.Tow < 1 || p.Tow > kolTowar) continue;
      DeficitTow& d = masDef[static_cast<std::size_t>(p.Tow)];
      trySilently([&] {
        const rec::Cy def = rec::subChecked(d.Deficit, p.Ostatok);
        const rec::Cy ost = rec::addChecked(d.Ostatok, p.Ostatok);
        d.Deficit = def;
        d.Ostatok = ost;
      });
    }
  });

  // Selection and sorting by printed name.
  const auto printed = [&](std::int32_t code) {
    const rec::Towar& t = masTow[static_cast<std::size_t>(code)];
    const rec::TowKat* k = katOf(t.Kat);
    return goods::printedName(k ? k->Naz : std::string(), t.Naz);
  };
  std::vector<core::SortKey> masSort(1);
  std::vector<std::int32_t> indSort(1);
  for (std::int32_t m = 1; m <= kolTowar; ++m)
    if (masDef[static_cast<std::size_t>(m)].Deficit.ticks > 0) {
      masSort.emplace_back(printed(m));
      indSort.push_back(m);
    }
  const std::int32_t kolDef = static_cast<std::int32_t>(indSort.size()) - 1;
  core::SortVarUp(masSort, kolDef, indSort);

  // The supplier lists of the items in deficit, in link order: the links of each item
  // stand together (counted, then placed), with the fields the lines show.
  struct Uzel {
    std::int16_t Kontr;
    double DataPosl, DataZak;
    rec::Cy KolZak, ZenZak;
  };
  std::vector<std::int32_t> perv(static_cast<std::size_t>(kolTowar) + 2, 0);
  const auto deficitOf = [&](std::int32_t tow) {
    return tow >= 1 && tow <= kolTowar && masDef[static_cast<std::size_t>(tow)].Deficit.ticks > 0;
  };
  for (std::size_t i = 1; i < masStatPost.size(); ++i) {
    const std::int32_t tow = links[static_cast<std::size_t>(masStatPost[i])].Tow;
    if (deficitOf(tow)) ++perv[static_cast<std::size_t>(tow) + 1];
  }
  for (std::size_t t = 1; t < perv.size(); ++t) perv[t] += perv[t - 1];
  std::vector<Uzel> uzel(static_cast<std::size_t>(perv.back()));
  {
    std::vector<std::int32_t> next(perv.begin(), perv.end() - 1);
    for (std::size_t i = 1; i < masStatPost.size(); ++i) {
      const rec::StatTow& s = links[static_cast<std::size_t>(masStatPost[i])];
      if (!deficitOf(s.Tow)) continue;
      uzel[static_cast<std::size_t>(next[static_cast<std::size_t>(s.Tow)]++)] = {s.Kontr, s.DataPosl, s.DataZak, s.KolZak,
                                                                                 s.ZenZak};
    }
  }

  // Writing. The supplier column of each supplier is laid out once.
  const std::int32_t kolPost = static_cast<std::int32_t>(masPost.size()) - 1;
  std::vector<std::string> postCol(static_cast<std::size_t>(std::max(kolPost, 0)) + 1);
  for (std::int32_t p = 1; p <= kolPost; ++p)
    postCol[static_cast<std::size_t>(p)] = fieldLeft(masPost[static_cast<std::size_t>(p)].NazKr, 24);
  const std::string prodCol = fieldLeft("Производство", 24), blankCol(24, ' ');
  out.reserve(out.size() + static_cast<std::size_t>(kolDef) * 2 + uzel.size());
  for (std::int32_t k = 1; k <= kolDef; ++k) {
    const std::int32_t code = indSort[static_cast<std::size_t>(k)];
    const rec::Towar& t = masTow[static_cast<std::size_t>(code)];
    const DeficitTow& d = masDef[static_cast<std::size_t>(code)];
    // The sort key is the printed name of the item now at position k.
    std::string name = std::move(std::get<std::string>(masSort[static_cast<std::size_t>(k)])), line1, line2(45, ' ');
    printing::SplitName(name, line1, line2, 45);
    const std::string nums = fieldRight(std::to_string(t.Limit), 5) +
                             fieldRight(core::forms::moneyText(d.Ostatok), 5) + fieldRight(money4(t.ZenOtp), 12);
    const std::string head = fieldLeft(std::to_string(k), 5) + fieldLeft(std::to_string(code), 5) + " ";
    if (base::trim(line2).empty()) {
      out.push_back(head + line1 + nums);
    } else {
      out.push_back(head + line1);
      out.push_back(std::string(11, ' ') + line2 + nums);
    }
    for (std::int32_t n = perv[static_cast<std::size_t>(code)]; n < perv[static_cast<std::size_t>(code) + 1]; ++n) {
      const Uzel& s = uzel[static_cast<std::size_t>(n)];
      std::string line;
      line.reserve(128);
      line.append(11, ' ');
      line += s.Kontr == 0                         ? prodCol
              : s.Kontr >= 1 && s.Kontr <= kolPost ? postCol[static_cast<std::size_t>(s.Kontr)]
                                                   : blankCol;
      appendDate(line, s.DataPosl);
      if (s.KolZak.ticks > 0) {
        line += fieldRight(qty3(s.KolZak), 10);
        line += ' ';
        appendDate(line, s.DataZak);
      } else {
        line.append(21, ' ');
      }
      line += fieldRight(money4(s.ZenZak), 12);
      out.push_back(std::move(line));
    }
  }
  return out;
}

}  // namespace analysis

#include "analysis/deficit.h"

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
  std::int32_t PervPost = 0;  // first node of the item's supplier list; 0 none
  std::int32_t Posl = 0;      // its last node, so that a link is appended without a walk
  rec::Cy Deficit;
  rec::Cy Ostatok;
};

struct UzelPost {
  std::int32_t NomStat = 0;  // index of the link in MasStatPost
  std::int32_t Sled = 0;     // next node of the same item; 0 = end
};

std::string dateField(double d) { return d > 0 ? fieldRight(base::formatDate(d, "dd-mm-yyyy"), 10) : std::string(10, ' '); }

}  // namespace

std::vector<std::string> deficitLines(const DeficitFilter& f, const std::vector<rec::Kontragent>& masPost) {
  using core::forms::trySilently;
  const core::Globals& g = core::g();
  std::vector<std::string> out;

  // The supplier links that pass the supplier filter, in file order.
  std::vector<rec::StatTow> masStatPost(1);
  trySilently([&] {
    std::vector<rec::StatTow> all = readWhole<rec::StatTow>(g.PathPosSta);
    for (std::size_t i = 1; i < all.size(); ++i)
      if (f.kodPost == 0 || all[i].Kontr == f.kodPost) masStatPost.push_back(all[i]);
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

  // Counting the stock of the batches of the warehouse.
  trySilently([&] {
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
  masSort.clear();

  // The supplier lists of the items in deficit, in link order.
  std::vector<UzelPost> uzel(1);
  for (std::size_t i = 1; i < masStatPost.size(); ++i) {
    const std::int32_t tow = masStatPost[i].Tow;
    if (tow < 1 || tow > kolTowar) continue;
    DeficitTow& d = masDef[static_cast<std::size_t>(tow)];
    if (d.Deficit.ticks <= 0) continue;
    uzel.push_back({static_cast<std::int32_t>(i), 0});
    const std::int32_t nom = static_cast<std::int32_t>(uzel.size()) - 1;
    if (d.PervPost == 0)
      d.PervPost = nom;
    else
      uzel[static_cast<std::size_t>(d.Posl)].Sled = nom;
    d.Posl = nom;
  }

  // Writing.
  const std::int32_t kolPost = static_cast<std::int32_t>(masPost.size()) - 1;
  for (std::int32_t k = 1; k <= kolDef; ++k) {
    const std::int32_t code = indSort[static_cast<std::size_t>(k)];
    const rec::Towar& t = masTow[static_cast<std::size_t>(code)];
    const DeficitTow& d = masDef[static_cast<std::size_t>(code)];
    std::string name = printed(code), first, second(45, ' ');
    printing::SplitName(name, first, second, 45);
    const std::string nums = fieldRight(std::to_string(t.Limit), 5) +
                             fieldRight(core::forms::moneyText(d.Ostatok), 5) +
                             fieldRight(base::format(t.ZenOtp.toDouble(), "0.00##"), 12);
    const std::string head = fieldLeft(std::to_string(k), 5) + fieldLeft(std::to_string(code), 5) + " ";
    if (base::trim(second).empty()) {
      out.push_back(head + first + nums);
    } else {
      out.push_back(head + first);
      out.push_back(std::string(11, ' ') + second + nums);
    }
    for (std::int32_t n = d.PervPost; n != 0; n = uzel[static_cast<std::size_t>(n)].Sled) {
      const rec::StatTow& s = masStatPost[static_cast<std::size_t>(uzel[static_cast<std::size_t>(n)].NomStat)];
      std::string naz;
      if (s.Kontr == 0)
        naz = "Производство";
      else if (s.Kontr >= 1 && s.Kontr <= kolPost)
        naz = masPost[static_cast<std::size_t>(s.Kontr)].NazKr;
      std::string line = std::string(11, ' ') + fieldLeft(naz, 24) + dateField(s.DataPosl);
      if (s.KolZak.ticks > 0)
        line += fieldRight(base::format(s.KolZak.toDouble(), "0.###"), 10) + " " + dateField(s.DataZak);
      else
        line += std::string(21, ' ');
      line += fieldRight(base::format(s.ZenZak.toDouble(), "0.00##"), 12);
      out.push_back(std::move(line));
    }
  }
  return out;
}

}  // namespace analysis

#include "documents/act_journal.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_set>

#include "core/files.h"
#include "core/param_prosm.h"
#include "core/records/dispatch07.h"
#include "core/records/money_text.h"
#include "core/records/settings02.h"
#include "documents/tables.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "printing/preview/split_name.h"

namespace documents {

namespace {

using tables::at;
using tables::kProizvodstvo;
using tables::readTable;
using tables::twoDigits;

const char* const kCrLf = "\r\n";

rec::Kontragent pseudoCard() {
  rec::Kontragent k;
  k.NazKr = kProizvodstvo;
  k.NazPoln = kProizvodstvo;
  k.Adres = " ";
  return k;
}

// a × b rounded half up to two decimals; nullopt when out of the money range.
std::optional<Cy> amount(Cy a, Cy b) {
  try {
    return rec::OkrugCy(rec::mulCy(a, b), 2);
  } catch (const base::VbError&) {
    return std::nullopt;
  }
}

// (new − old) × quantity rounded half up to two decimals.
std::optional<Cy> diffAmount(const AktStr& s) {
  try {
    return rec::OkrugCy(rec::mulCy(s.ZenNow - s.ZenStar, s.Kol), 2);
  } catch (const base::VbError&) {
    return std::nullopt;
  }
}

std::string optFmt(const std::optional<Cy>& v) { return v ? rec::amountInPattern(*v, "#,##0.00##") : std::string(); }

std::string skladNaz(const core::Globals& g, std::int32_t kod) {
  if (kod < 1 || static_cast<std::size_t>(kod) >= g.Sklady.size()) return {};
  return g.Sklady[static_cast<std::size_t>(kod)].Naz;
}

bool skladExists(const core::Globals& g, std::int32_t kod) {
  return kod >= 1 && static_cast<std::size_t>(kod) < g.Sklady.size();
}

std::string walRub(const core::Globals& g) {
  return g.FirmRekw.size() > 1 ? base::padRight(g.FirmRekw[1].WalRub, 8) : std::string(8, ' ');
}

std::string repeat(std::string_view s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

}  // namespace

// ---- Period ----

ActPeriod ActPeriod::from(const core::ParamProsm& p) {
  ActPeriod r;
  r.god = p.journalYear;
  r.mes1 = p.mes1;
  r.den1 = p.den1;
  r.mes2 = p.mes2;
  r.den2 = p.den2;
  r.FiltrSkl = static_cast<std::int16_t>(p.skl);
  r.VidAkt = p.aktPereoc ? kVidPereoc : kVidPerem;
  return r;
}

std::string ActPeriod::caption() const {
  std::string c = VidAkt == kVidPereoc ? "Акты переоценок" : "Акты перемещений";
  c += " за период с " + std::to_string(den1) + "/" + std::to_string(mes1) + " по " + std::to_string(den2) + "/" +
       std::to_string(mes2) + " ";
  return c;
}

std::string ActPeriod::headFile(std::int32_t key) const {
  const std::string folder = core::monthFolderOf(key / kKeyMonth, god);
  return VidAkt == kVidPereoc ? core::ocenShaFile(folder) : core::aktShaFile(folder);
}

std::string ActPeriod::lineFile(std::int32_t key) const {
  const std::string folder = core::monthFolderOf(key / kKeyMonth, god);
  return VidAkt == kVidPereoc ? core::ocenSodFile(folder) : core::aktSodFile(folder);
}

// ---- Tables ----

const rec::Kontragent* ActTables::post(std::int32_t kod) const { return at(MasPost, kod); }
const rec::Kontragent* ActTables::kli(std::int32_t kod) const { return at(MasKli, kod); }
const rec::Towar* ActTables::tow(std::int32_t kod) const { return kod < 1 ? nullptr : at(MasTow, kod); }
const rec::TowKat* ActTables::kat(std::int32_t kod) const { return kod < 1 ? nullptr : at(MasKat, kod); }

const std::vector<std::int32_t>& ActTables::linesOf(std::int32_t key) const {
  static const std::vector<std::int32_t> none;
  const auto it = StrAkt.find(key);
  return it == StrAkt.end() ? none : it->second;
}

std::string ActTables::towText(std::int32_t kod) const {
  const rec::Towar* w = tow(kod);
  if (!w) return {};
  const rec::TowKat* k = kat(w->Kat);
  if (!k) return {};
  return base::trim(k->Naz) + " " + base::trim(w->Naz);
}

void loadActs(ActTables& t, const ActPeriod& p, LoadOutcome& out) {
  t = ActTables{};
  // A period without a month (the last month before the first) reads nothing.
  if (!p.anyMonth()) return;
  const std::string yy = twoDigits(((p.god % 100) + 100) % 100);

  t.MasStran = readTable<rec::SprNaz>(core::stranFile(), out);
  t.MasPost = readTable<rec::Kontragent>(core::postFile(yy), out);
  t.KolPost = static_cast<std::int32_t>(t.MasPost.size() - 1);
  t.MasPost[0] = pseudoCard();
  t.MasKli = readTable<rec::Kontragent>(core::klientFile(yy), out);
  t.KolKli = static_cast<std::int32_t>(t.MasKli.size() - 1);
  t.MasKli[0] = pseudoCard();
  t.MasKat = readTable<rec::TowKat>(core::katFile(yy), out);
  t.MasTow = readTable<rec::Towar>(core::towarFile(yy), out);

  const double first = base::dateSerial(p.god, p.mes1, p.den1);
  const double last = base::dateSerial(p.god, p.mes2, p.den2);
  const auto inPeriod = [&](double d) { return d >= first && d <= last; };

  for (int mes = p.mes1; mes <= std::min(p.mes2, 12); ++mes) {
    const std::int32_t keyMes = mes * kKeyMonth;
    const std::string folder = core::monthFolderOf(mes, p.god);
    try {
      if (!fs::isDirectory(folder)) continue;
      const std::string shaPath = p.VidAkt == kVidPereoc ? core::ocenShaFile(folder) : core::aktShaFile(folder);
      // The headers first, then the lines: a line appended after the headers were read
      // finds no header and is left out, so the journal sees a consistent snapshot.
      const std::vector<rec::AktSha> heads = fs::readList<rec::AktSha>(shaPath);
      // The document number as its lines carry it, once per header.
      std::vector<std::string> nomDok(heads.size());
      for (std::size_t k = 0; k < heads.size(); ++k) nomDok[k] = base::padRight(base::str(heads[k].NomDok), 8);
      for (const rec::AktSha& h : heads) {
        if (!inPeriod(h.Data)) continue;
        AktSpis a;
        a.Nom = h.Nom + keyMes;
        a.Data = h.Data;
        a.Kontr = h.Kontr;
        a.NomDok = base::trim(base::str(h.NomDok));
        a.Sum = h.Sum;
        a.Txt = base::padRight(h.Txt, 10);
        a.damage = core::damageOf(h);
        t.MasAkt.push_back(std::move(a));
      }
      // The lines are decoded straight from the file, piece by piece, into MasStr.
      // A missing file holds no lines this month.
      const std::string sodPath = p.VidAkt == kVidPereoc ? core::ocenSodFile(folder) : core::aktSodFile(folder);
      const auto take = [&](const std::uint8_t* records, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
          const rec::AktSod l = rec::AktSod::decode(records + i * rec::AktSod::kSize);
          // A line whose act has no header belongs to no act: left out.
          if (l.NomAkt < 1 || static_cast<std::size_t>(l.NomAkt) > heads.size()) continue;
          const rec::AktSha& h = heads[static_cast<std::size_t>(l.NomAkt) - 1];
          if (!inPeriod(h.Data)) continue;
          AktStr& s = t.MasStr.emplace_back();
          s.NomAkt = l.NomAkt + keyMes;
          s.Post = l.Post;
          s.Tow = l.Tow;
          s.ZenNowWal = l.ZenNowWal;
          s.ZenStar = l.ZenStar;
          s.ZenNow = l.ZenNow;
          s.Kol = l.Kol;
          s.Skl2 = l.Skl2;
          s.Skl = l.Skl;
          s.Data = h.Data;
          s.NomDok = nomDok[static_cast<std::size_t>(l.NomAkt) - 1];
          s.Kontr = h.Kontr;
          s.damage = core::damageOf(l);
        }
      };
      const auto sized = [&](std::size_t count) {
        if (t.MasStr.capacity() < t.MasStr.size() + count) {
          t.MasStr.reserve(t.MasStr.size() + count);
        }
      };
      fs::eachListed(sodPath, rec::AktSod::kSize, take, sized);
    } catch (const fs::Unreadable& e) {
      // A month file that is there but cannot be read ends the loading: the journal is
      // never shown without it.
      out.noteUnreadable(e.message());
      break;
    } catch (const base::VbError& e) {
      out.noteUnreadable(fs::readFailedText(folder, e.number()));
      break;
    }
  }
  t.KolAkt = static_cast<std::int32_t>(t.MasAkt.size() - 1);
  t.KolStr = static_cast<std::int32_t>(t.MasStr.size() - 1);
  // An act's lines mostly follow one another in the file: the index of the last act's
  // lines is kept, not looked up again for each of its lines.
  t.StrAkt.reserve(static_cast<std::size_t>(t.KolAkt));
  std::int32_t lastKey = 0;
  std::vector<std::int32_t>* lastLines = nullptr;
  for (std::int32_t i = 1; i <= t.KolStr; ++i) {
    const std::int32_t key = t.MasStr[static_cast<std::size_t>(i)].NomAkt;
    if (!lastLines || key != lastKey) {
      lastKey = key;
      lastLines = &t.StrAkt[key];
    }
    lastLines->push_back(i);
  }
}

// ---- The act list ----

std::string actListLine(const ActTables& t, std::int32_t i, std::int16_t vidAkt) {
  const AktSpis& a = t.MasAkt[static_cast<std::size_t>(i)];
  std::string naz;
  if (vidAkt == kVidPereoc) {
    naz = base::trim(a.Txt);
    // A client without a card: the act's own text alone.
    if (const rec::Kontragent* k = t.kli(a.Kontr)) naz += " " + base::trim(k->NazKr);
  } else {
    naz = "Перемещение " + base::padRight(a.Txt, 10) + "склад";
  }
  std::string line = base::format(base::val(a.NomDok), "000 ");
  line += base::formatDate(a.Data, "dd-mm");
  line += "  ";
  line += base::fitWidth(naz, 31);
  base::appendFigure(line, rec::amountInPattern(a.Sum, "#,##0.00##"), 14);
  return line;
}

ActList buildActList(const ActTables& t, std::int16_t vidAkt, std::int16_t filtrSkl) {
  ActList list;
  // One pass over the lines finds the acts that have a line leaving the warehouse.
  std::unordered_set<std::int32_t> keys;
  if (filtrSkl != 0)
    for (std::int32_t j = 1; j <= t.KolStr; ++j) {
      const AktStr& s = t.MasStr[static_cast<std::size_t>(j)];
      if (s.Skl == filtrSkl) keys.insert(s.NomAkt);
    }
  // The total leaves out a damaged act; one the sound acts take beyond the range is none.
  std::vector<std::optional<std::array<Cy, 1>>> sums;
  for (std::int32_t i = 1; i <= t.KolAkt; ++i) {
    const AktSpis& a = t.MasAkt[static_cast<std::size_t>(i)];
    if (filtrSkl != 0 && !keys.contains(a.Nom)) continue;
    sums.push_back(a.damage ? std::nullopt : std::optional(std::array<Cy, 1>{a.Sum}));
    list.lines.push_back({actListLine(t, i, vidAkt), i});
  }
  const core::RangedSums<1> r = core::sumLeavingOut(sums);
  list.total = r.total(0);
  for (const std::size_t k : r.leftOut) list.damaged.push_back(list.lines[k].index);
  return list;
}

// ---- Columns ----

std::vector<ActColumn> aktColumns(std::int16_t vidAkt) {
  // Each column at least as wide as its one-line heading in the window's font.
  if (vidAkt == kVidPereoc)
    return {{"Код товара", 1050, 'L'},     {"Наименование товара", 2400, 'L'}, {"Склад", 650, 'L'},
            {"Цена_до_переоц.", 1800, 'R'}, {"Цена_после", 1800, 'R'},         {"Кол-во", 1000, 'R'},
            {"Сумма_Переоц.", 1800, 'R'},   {"   Поставщик ", 2400, 'L'}};
  return {{"Код товара", 1050, 'L'},   {"Наименование товара", 2400, 'C'}, {"Ск_Нач", 750, 'C'},
          {"Ск_Кон", 750, 'C'},        {"Цена_Прихода", 1350, 'R'},        {"Цена_Отпуска", 1300, 'R'},
          {"Кол-во", 900, 'R'},        {"    Сумма", 1500, 'R'},           {"   Поставщик ", 2400, 'L'}};
}

std::vector<ActColumn> foundColumns(std::int16_t vidAkt) {
  // Each column as wide as its one-line heading and the line values of a busy firm
  // (five-digit line numbers and document numbers, thousands of pieces, prices in the
  // hundreds of thousands); the totals row widens its columns as far as its sums need.
  if (vidAkt == kVidPereoc)
    return {{"№", 600, 'L'},            {"Документ", 900, 'L'},       {" Дата", 800, 'R'},
            {"Наименование товара", 2400, 'L'}, {"Цена_Покупки", 1300, 'R'}, {"Кол-во", 900, 'R'},
            {"Сумма_Покупки", 1400, 'R'},       {"Цена_Продажи", 1350, 'R'}, {"Сумма_Продажи", 1450, 'R'},
            {"Сумма_наценки", 1400, 'R'},       {"   Поставщик ", 1500, 'L'}};
  return {{"№", 600, 'L'},           {"Документ", 900, 'L'},          {" Дата", 800, 'R'},
          {"Со_склада", 1000, 'L'},  {"На_склад", 900, 'L'},          {"Наименование товара", 2400, 'C'},
          {"Кол-во", 900, 'R'},      {"Цена_Прихода", 1350, 'R'},     {"Цена_Отпуска", 1300, 'R'},
          {"     Сумма", 1400, 'R'}, {"   Поставщик ", 1500, 'L'}};
}

// ---- The act view ----

ActView buildActView(const ActTables& t, std::int32_t tekAkt, std::int16_t vidAkt, const core::Globals& g) {
  ActView v;
  if (tekAkt < 1 || tekAkt > t.KolAkt || (vidAkt != kVidPereoc && vidAkt != kVidPerem)) return v;
  const AktSpis& a = t.MasAkt[static_cast<std::size_t>(tekAkt)];
  const std::string dok = "Док.№" + base::trim(a.NomDok) + "/" + base::shortDate(a.Data);
  std::string firmPodr;
  if (g.TekFirm >= 1 && static_cast<std::size_t>(g.TekFirm) < g.FirmRekw.size())
    firmPodr = base::trim(g.FirmRekw[static_cast<std::size_t>(g.TekFirm)].NazPodr);

  std::int16_t n = 0;
  for (std::int32_t j : t.linesOf(a.Nom)) {
    const AktStr& s = t.MasStr[static_cast<std::size_t>(j)];
    const rec::Towar* w = t.tow(s.Tow);
    const rec::TowKat* k = w ? t.kat(w->Kat) : nullptr;
    const rec::Kontragent* p = t.post(s.Post);
    const std::string postCell = (s.Post > 0 && s.Post <= t.KolPost && p) ? base::padRight(p->NazKr, 35) : std::string();

    const bool damaged = s.damage.has_value();
    if (damaged) v.damaged.push_back(j);
    core::ZennikDan z;
    z.Nom = ++n;
    z.Predpr = vidAkt == kVidPereoc ? firmPodr : base::trim(skladNaz(g, s.Skl2));
    z.Kat = k ? base::trim(k->Naz) : std::string();
    z.Naz = w ? base::trim(w->Naz) : std::string();
    z.Zena = rec::amountInPattern(s.ZenNow, "0.00");
    z.KodTow = "Код товара " + std::to_string(s.Tow);
    z.Post = p ? base::trim(p->NazKr) : std::string();
    z.Dok = dok;
    if (!damaged) v.SpisZen.push_back(std::move(z));

    // A damaged line shows its stored figures and no sum.
    std::vector<std::string> row;
    if (vidAkt == kVidPereoc) {
      const std::optional<Cy> sum = damaged ? std::nullopt : diffAmount(s);
      std::string cell6 = optFmt(sum);
      if (sum && s.ZenStar != Cy{}) {
        // The percentage of the revaluation; an old price of 0 gives the sum alone.
        const std::optional<Cy> pc = Cy::tryFromDouble(s.ZenNow.toDouble() / s.ZenStar.toDouble() * 100 - 100);
        if (pc) cell6 += " (" + base::format(static_cast<float>(rec::OkrugCy(*pc, 1).toDouble()), "0.0") + "%)";
      }
      row = {std::to_string(s.Tow), t.towText(s.Tow), std::to_string(s.Skl), rec::amountInPattern(s.ZenStar, "#,##0.00##"), rec::amountInPattern(s.ZenNow, "#,##0.00##"),
             rec::amountInPattern(s.Kol, "#,##0.###"), std::move(cell6), postCell};
    } else {
      row = {std::to_string(s.Tow),   t.towText(s.Tow), std::to_string(s.Skl), std::to_string(s.Skl2),
             rec::amountInPattern(s.ZenStar, "#,##0.00##"),          rec::amountInPattern(s.ZenNow, "#,##0.00##"),    rec::amountInPattern(s.Kol, "#,##0.###"),
             damaged ? std::string() : optFmt(amount(s.ZenNow, s.Kol)), postCell};
    }
    v.rows.push_back(std::move(row));
  }
  return v;
}

// ---- The search ----

FoundLines findAktLines(const ActTables& t, std::int16_t vidAkt, bool byPost, const std::string& reply) {
  FoundLines f;
  const bool all = reply.empty();
  const std::string want = base::ucase(reply);
  // Whether a name holds the reply, worked out once per supplier or goods code
  // (-1 not yet known).
  std::vector<signed char> postHit(t.MasPost.size(), -1), towHit(t.MasTow.size(), -1);
  std::vector<signed char> katHit(t.MasKat.size(), -1);
  const auto holds = [&](const std::string& name, std::size_t width) {
    return base::ucase(base::padRight(name, width)).find(want) != std::string::npos;
  };
  const auto matches = [&](const AktStr& s) -> bool {
    if (all) return true;
    if (byPost) {
      const rec::Kontragent* p = t.post(s.Post);
      if (!p) return false;
      signed char& h = postHit[static_cast<std::size_t>(s.Post)];
      if (h < 0) h = holds(p->NazKr, 35) ? 1 : 0;
      return h == 1;
    }
    const rec::Towar* w = t.tow(s.Tow);
    if (!w) return false;
    signed char& h = towHit[static_cast<std::size_t>(s.Tow)];
    if (h < 0) {
      bool hit = holds(w->Naz, 40);
      if (!hit && t.kat(w->Kat)) {
        signed char& kh = katHit[static_cast<std::size_t>(w->Kat)];
        if (kh < 0) kh = holds(t.MasKat[static_cast<std::size_t>(w->Kat)].Naz, 18) ? 1 : 0;
        hit = kh == 1;
      }
      h = hit ? 1 : 0;
    }
    return h == 1;
  };

  // Each row's purchase, sale and difference sums for the totals; none for a damaged
  // line, whose sum cells stay empty.
  std::vector<std::optional<std::array<Cy, 3>>> sums;
  std::vector<std::int32_t> strOf;
  // The goods texts and supplier names are worked out once per code, the date once
  // per run of lines of one date.
  std::vector<std::string> towTexts(t.MasTow.size()), postNames(t.MasPost.size());
  std::vector<char> towDone(t.MasTow.size(), 0), postDone(t.MasPost.size(), 0);
  const auto towOf = [&](std::int32_t kod) -> std::string {
    if (!t.tow(kod)) return {};
    const auto k = static_cast<std::size_t>(kod);
    if (!towDone[k]) {
      towTexts[k] = t.towText(kod);
      towDone[k] = 1;
    }
    return towTexts[k];
  };
  const auto postOf = [&](std::int32_t kod) -> std::string {
    const rec::Kontragent* p = t.post(kod);
    if (!p) return {};
    const auto k = static_cast<std::size_t>(kod);
    if (!postDone[k]) {
      postNames[k] = base::trim(p->NazKr);
      postDone[k] = 1;
    }
    return postNames[k];
  };
  rec::VbDate lastData = -1;
  std::string date;
  f.rows.reserve(static_cast<std::size_t>(t.KolStr));
  std::int32_t n = 0;
  for (std::int32_t j = 1; j <= t.KolStr; ++j) {
    const AktStr& s = t.MasStr[static_cast<std::size_t>(j)];
    if (!matches(s)) continue;
    ++n;
    std::string postName = postOf(s.Post);
    if (s.Data != lastData) {
      date = base::formatDate(s.Data, "dd-mm-yy");
      lastData = s.Data;
    }
    FoundRow r;
    const bool damaged = s.damage.has_value();
    strOf.push_back(j);
    if (vidAkt == kVidPereoc) {
      const std::optional<Cy> buy = damaged ? std::nullopt : amount(s.ZenStar, s.Kol);
      const std::optional<Cy> sale = damaged ? std::nullopt : amount(s.ZenNow, s.Kol);
      const std::optional<Cy> diff = damaged ? std::nullopt : diffAmount(s);
      r = {std::to_string(n), s.NomDok,         date,        towOf(s.Tow),
           rec::amountInPattern(s.ZenStar, "#,##0.00##"),    rec::amountInPattern(s.Kol, "#,##0.###"),      optFmt(buy), rec::amountInPattern(s.ZenNow, "#,##0.00##"),
           optFmt(sale),      s.ZenNow > Cy{} ? optFmt(diff) : std::string(), std::move(postName)};
      // The difference is counted also when its cell stays empty.
      sums.push_back(buy && sale && diff ? std::optional(std::array<Cy, 3>{*buy, *sale, *diff}) : std::nullopt);
    } else {
      const std::optional<Cy> sale = damaged ? std::nullopt : amount(s.ZenNow, s.Kol);
      r = {std::to_string(n),  s.NomDok,       date,          std::to_string(s.Skl),
           std::to_string(s.Skl2), towOf(s.Tow), rec::amountInPattern(s.Kol, "#,##0.###"), rec::amountInPattern(s.ZenStar, "#,##0.00##"),
           rec::amountInPattern(s.ZenNow, "#,##0.00##"),      optFmt(sale),   std::move(postName)};
      sums.push_back(sale ? std::optional(std::array<Cy, 3>{Cy{}, *sale, Cy{}}) : std::nullopt);
    }
    f.rows.push_back(std::move(r));
  }
  const core::RangedSums<3> totals = core::sumLeavingOut(sums);
  const auto totalText = [&](std::size_t c) {
    return core::shownTotal(totals.total(c), [](Cy v) { return rec::amountInPattern(v, "#,##0.00##"); });
  };
  for (const std::size_t k : totals.leftOut) {
    f.damaged.push_back(strOf[k]);
    // A row left out for its range shows no sum either.
    FoundRow& row = f.rows[k];
    if (vidAkt == kVidPereoc) {
      row[6].clear();
      row[8].clear();
    }
    row[9].clear();
  }
  if (vidAkt == kVidPereoc) {
    f.total[5] = "              ИТОГО:";
    f.total[6] = totalText(0);
    f.total[8] = totalText(1);
    f.total[9] = totalText(2);
  } else {
    f.total[5] = "ИТОГО:";
    f.total[9] = totalText(1);
  }
  return f;
}

// ---- Damaged records ----

std::string actName(const AktSpis& a) {
  return "акт № " + base::trim(a.NomDok) + " от " + base::formatDate(a.Data, "dd.mm.yyyy");
}

std::string actLineName(const ActTables& t, std::int32_t str) {
  const AktStr& s = t.MasStr.at(static_cast<std::size_t>(str));
  const std::vector<std::int32_t>& lines = t.linesOf(s.NomAkt);
  const auto at = std::find(lines.begin(), lines.end(), str);
  return "строка " + std::to_string(at - lines.begin() + 1) + " акта № " + base::trim(s.NomDok) + " от " +
         base::formatDate(s.Data, "dd.mm.yyyy");
}

namespace {

// The printed sum of each line of act i: the revaluation difference, or the sum at the
// new price; none for a line that cannot be reckoned with.
core::RangedSums<1> printedSums(const ActTables& t, std::int32_t i, std::int16_t vidAkt) {
  std::vector<std::optional<std::array<Cy, 1>>> sums;
  for (const std::int32_t j : t.linesOf(t.MasAkt[static_cast<std::size_t>(i)].Nom)) {
    const AktStr& s = t.MasStr[static_cast<std::size_t>(j)];
    const std::optional<Cy> sum = s.damage ? std::nullopt : vidAkt == kVidPereoc ? diffAmount(s) : amount(s.ZenNow, s.Kol);
    sums.push_back(sum ? std::optional(std::array<Cy, 1>{*sum}) : std::nullopt);
  }
  return core::sumLeavingOut(sums);
}

}  // namespace

std::vector<std::int32_t> unprintableLines(const ActTables& t, std::int32_t i, std::int16_t vidAkt) {
  std::vector<std::int32_t> out;
  if (i < 1 || i > t.KolAkt) return out;
  const std::vector<std::int32_t>& lines = t.linesOf(t.MasAkt[static_cast<std::size_t>(i)].Nom);
  // The printed sum of each line: the revaluation difference, or the sum at the new price.
  std::vector<std::optional<std::array<Cy, 1>>> sums;
  for (const std::int32_t j : lines) {
    const AktStr& s = t.MasStr[static_cast<std::size_t>(j)];
    const std::optional<Cy> sum = s.damage ? std::nullopt : vidAkt == kVidPereoc ? diffAmount(s) : amount(s.ZenNow, s.Kol);
    sums.push_back(sum ? std::optional(std::array<Cy, 1>{*sum}) : std::nullopt);
  }
  for (const std::size_t k : core::sumLeavingOut(sums).leftOut) out.push_back(lines[k]);
  return out;
}

std::optional<std::string> damagedActText(const ActTables& t, const ActPeriod& p, std::int32_t i,
                                          std::int16_t vidAkt, std::string_view effect) {
  if (i < 1 || i > t.KolAkt) return std::nullopt;
  const AktSpis& a = t.MasAkt[static_cast<std::size_t>(i)];
  core::DamagedRecords lines;
  for (const std::int32_t j : unprintableLines(t, i, vidAkt))
    lines.note(actLineName(t, j), t.MasStr[static_cast<std::size_t>(j)].damage.value_or(core::Damage::Range));
  if (std::optional<std::string> text =
          core::damagedDocumentText(p.headFile(a.Nom), actName(a), a.damage, p.lineFile(a.Nom), lines, effect))
    return text;
  // The sound lines' total would leave the money range: no line is damaged, the act's
  // total cannot be printed.
  if (printedSums(t, i, vidAkt).anyBeyond()) return core::totalsBeyondText(effect);
  return std::nullopt;
}

// ---- The printed acts ----

namespace {

// One act line in the shared layout: the code and the first part of the name, and
// when the name takes two rows the second part on a row of its own with the figures.
void putLine(std::vector<std::string>& out, const ActTables& t, const AktStr& s, std::int16_t width,
             std::initializer_list<tables::Figure> figures) {
  std::string name = t.towText(s.Tow);
  std::string first, second;
  printing::SplitName(name, first, second, width);
  const std::string code = base::padRight(base::left(std::to_string(s.Tow), 6), 6);
  std::string line = "     " + code + first;
  if (!base::trim(second).empty()) {
    out.push_back(std::move(line));
    line = std::string(11, ' ') + second;
  }
  tables::appendFigures(line, figures);
  out.push_back(std::move(line));
}

// "Итого на сумму:" with the act's total in its figure column and the currency.
std::string totalLine(Cy total, const core::Globals& g) {
  std::string line = "                             Итого на сумму: ";
  base::appendFigure(line, rec::amountInPattern(total, "#,##0.00##"), 12);
  return line + walRub(g);
}

}  // namespace

std::string aktPeremText(const ActTables& t, std::int32_t i, const core::Globals& g) {
  if (i < 1 || i > t.KolAkt) return {};
  const AktSpis& a = t.MasAkt[static_cast<std::size_t>(i)];
  const std::vector<std::int32_t>& lines = t.linesOf(a.Nom);
  std::vector<std::string> out;
  out.push_back("                                     АКТ № " + base::trim(a.NomDok));
  out.push_back("                         перемещения товаров " + base::trim(a.Txt) + " склад");
  out.push_back("                                  от " + base::formatDate(a.Data, "dd-mm-yyyy"));
  if (!lines.empty()) {
    const AktStr& s = t.MasStr[static_cast<std::size_t>(lines.front())];
    for (std::int16_t skl : {s.Skl, s.Skl2})
      if (skladExists(g, skl))
        out.push_back("     Склад " + std::to_string(skl) + ": " + base::padRight(skladNaz(g, skl), 30));
  }
  out.push_back("     " + std::string(76, '='));
  out.push_back("     Код   Категория, наименование товара         Кол-во       Цена        Сумма");
  out.push_back("     " + std::string(76, '='));
  Cy total;
  for (std::int32_t j : lines) {
    const AktStr& s = t.MasStr[static_cast<std::size_t>(j)];
    const std::optional<Cy> sum = amount(s.ZenNow, s.Kol);
    if (sum) {
      try {
        total += *sum;
      } catch (const base::VbError&) {
      }
    }
    putLine(out, t, s, 38,
            {{rec::amountInPattern(s.Kol, "0.###"), 8},
             {rec::amountInPattern(s.ZenNow, "#,##0.00##"), 12},
             {optFmt(sum), 12}});
  }
  out.push_back("     " + repeat("—", 76));
  out.push_back(totalLine(total, g));
  out.push_back("");
  out.push_back("");
  out.push_back("");
  std::string text;
  for (const std::string& l : out) text += l + kCrLf;
  text += "             Отпустил _______________      Получил  _________________";
  return text;
}

std::vector<std::string> aktPereocLines(const ActTables& t, std::int32_t i, const core::Globals& g) {
  std::vector<std::string> out;
  if (i < 1 || i > t.KolAkt) return out;
  const AktSpis& a = t.MasAkt[static_cast<std::size_t>(i)];
  out.push_back("");
  out.push_back("                                               АКТ № " + base::trim(a.NomDok));
  out.push_back("                                         ПЕРЕОЦЕНКИ ТОВАРОВ");
  out.push_back("                                           от " + base::formatDate(a.Data, "dd-mm-yyyy"));
  out.push_back("     " + std::string(89, '='));
  out.push_back(
      "     Код    Категория, наименование товара           Кол-во Цена_нач. Цена_конеч. Сумма_переоц.");
  out.push_back("     " + std::string(89, '='));
  Cy total;
  // Every line of the act is listed, whatever the running total.
  for (std::int32_t j : t.linesOf(a.Nom)) {
    const AktStr& s = t.MasStr[static_cast<std::size_t>(j)];
    const std::optional<Cy> sum = diffAmount(s);
    if (sum) {
      try {
        total += *sum;
      } catch (const base::VbError&) {
      }
    }
    putLine(out, t, s, 41,
            {{rec::amountInPattern(s.Kol, "###,##0.###"), 8},
             {rec::amountInPattern(s.ZenStar, "0.00##"), 11},
             {rec::amountInPattern(s.ZenNow, "0.00##"), 11},
             {sum ? rec::amountInPattern(*sum, "0.00##") : std::string(), 12}});
  }
  out.push_back("     " + repeat("—", 89));
  out.push_back(totalLine(total, g));
  out.push_back("");
  out.push_back("");
  out.push_back("             Подписи _______________  _________________  _________________");
  return out;
}

}  // namespace documents

#include "documents/journal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "core/damaged.h"
#include "core/files.h"
#include "core/param_prosm.h"
#include "core/records/money_text.h"
#include "core/records/receipt06.h"
#include "documents/tables.h"
#include "goods/towar.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace documents {

namespace {

using tables::at;
using tables::kProizvodstvo;
using tables::readTable;
using tables::twoDigits;

// loadReference puts this card into element 0 of the supplier and client tables, so a note or line
// whose code is 0 can still be given a name.
rec::Kontragent pseudoCard() {
  rec::Kontragent k;
  k.NazKr = kProizvodstvo;
  k.NazPoln = kProizvodstvo;
  return k;
}

// Where a note line stores the number of its note.
constexpr std::size_t kSodNomDok = rec::fieldOf<rec::NaklSod>("NomDok").offset;
// loadPeriod reads this field with getI32 from the raw record, before decoding it. Should the
// field's type change, the build stops here instead of the loader reading wrong note numbers.
static_assert(rec::fieldOf<rec::NaklSod>("NomDok").kind == "i32");

// Money from a double, rounded to four decimals; nullopt when out of range.
std::optional<Cy> toCy(double v) { return Cy::tryFromDouble(v); }

// A plain decimal number with the workstation's mark, no grouping, no trailing zeros.
std::string plain(Cy v) {
  std::string s = rec::amountInPattern(v, "0.####");
  // A whole number leaves the pattern with a bare decimal mark at its end, such as "5," for 5, and
  // the mark is dropped. With decimals, as in "5,25", the last character is a digit and stays.
  if (!s.empty() && s.back() == base::decimalSeparator()) s.pop_back();
  return s;
}

}  // namespace

// ---- Period ----

Period Period::from(const core::ParamProsm& p) {
  Period r;
  r.VidJurn = static_cast<std::int16_t>(base::val(p.journalFamily));
  r.god = p.journalYear;
  r.mes1 = p.mes1;
  r.den1 = p.den1;
  r.mes2 = p.mes2;
  r.den2 = p.den2;
  r.FiltrSkl = static_cast<std::int16_t>(p.skl);
  // The two journals number their kinds differently, so the filter is taken from a different
  // setting for each. Values out of range are brought into it: a prixKind of 7 becomes 2, a
  // rasxKind of 7 becomes 3 and a rasxKind of -1 becomes 0.
  if (r.VidJurn == 0)
    r.FiltrVid = static_cast<std::int16_t>(p.prixKind == 0 ? 0 : p.prixKind == 1 ? 1 : 2);
  else
    r.FiltrVid = static_cast<std::int16_t>(std::clamp(p.rasxKind, 0, 3));
  return r;
}

std::string Period::caption() const {
  std::string c = VidJurn == 0 ? "Приходные накладные" : "Расходные накладные";
  c += " за период с " + std::to_string(den1) + "/" + std::to_string(mes1) + " по " + std::to_string(den2) + "/" +
       std::to_string(mes2) + " ";
  static const char* const prix[] = {"(все накладные)", "(от поставщиков)", "(возврат на склад)"};
  static const char* const rasx[] = {"(все накладные)", "(продажи)", "(возврат поставщикам)", "(списание)"};
  if (VidJurn == 0)
    c += prix[std::clamp<int>(FiltrVid, 0, 2)];
  else
    c += rasx[std::clamp<int>(FiltrVid, 0, 3)];
  c += "  Склад: ";
  c += FiltrSkl < 1 ? std::string("Все склады") : std::to_string(FiltrSkl);
  return c;
}

// A key is month * kKeyMonth + record number, as loadPeriod builds it, so whole division gives the
// month back: record 12 of March has the key 3 * kKeyMonth + 12 and leads to the folder of month
// 3. This holds while record numbers stay below kKeyMonth.
std::string Period::headFile(std::int32_t key) const {
  const std::string folder = core::monthFolderOf(key / kKeyMonth, god);
  return VidJurn == 0 ? core::prix3File(folder) : core::rasx3File(folder);
}

std::string Period::lineFile(std::int32_t key) const {
  const std::string folder = core::monthFolderOf(key / kKeyMonth, god);
  return VidJurn == 0 ? core::prix5File(folder) : core::rasx5File(folder);
}

// Both ends of the period belong to it. A filter value of 0 switches off the warehouse or the kind
// test.
bool Period::passes(rec::VbDate data, std::int16_t skl, std::int16_t vid) const {
  const double first = base::dateSerial(god, mes1, den1);
  const double last = base::dateSerial(god, mes2, den2);
  if (data < first || data > last) return false;
  if (FiltrSkl != 0 && skl != FiltrSkl) return false;
  // Filter 1 also takes the kinds from 4 up, so it passes 1, 4, 5 and 6, while filter 2 passes
  // kind 2 alone.
  if (FiltrVid != 0 && vid != FiltrVid && !(FiltrVid == 1 && vid >= 4)) return false;
  return true;
}

// ---- Tables ----

const rec::Kontragent* JournalTables::post(std::int32_t kod) const { return at(MasPost, kod); }
const rec::Kontragent* JournalTables::kli(std::int32_t kod) const { return at(MasKli, kod); }
// Codes below 1 are turned away here and in the lookups below, because element 0 of these tables
// is a placeholder. The supplier and client lookups have no such test, as their element 0 holds
// the card from pseudoCard.
const rec::Towar* JournalTables::tow(std::int32_t kod) const { return kod < 1 ? nullptr : at(MasTow, kod); }
const rec::TowKat* JournalTables::kat(std::int32_t kod) const { return kod < 1 ? nullptr : at(MasKat, kod); }
const rec::SprNaz* JournalTables::edIzm(std::int32_t kod) const { return kod < 1 ? nullptr : at(MasEdIzm, kod); }
const rec::SprNaz* JournalTables::stran(std::int32_t kod) const { return kod < 1 ? nullptr : at(MasStran, kod); }

std::int32_t JournalTables::FindSert(std::int32_t tow) const {
  const auto it = SertTow.find(tow);
  return it == SertTow.end() ? 0 : it->second;
}

// Returns a reference, so a note without lines needs a lasting empty list to refer to, hence the
// static one. The indices ascend, since loadPeriod adds them in the order it appends to MasStr.
// Don't keep the reference across a new load, which clears StrNakl.
const std::vector<std::int32_t>& JournalTables::linesOf(std::int32_t key) const {
  static const std::vector<std::int32_t> none;
  const auto it = StrNakl.find(key);
  return it == StrNakl.end() ? none : it->second;
}

void loadReference(JournalTables& t, int god, LoadOutcome& out) {
  const core::Globals& g = core::g();
  // The second remainder keeps the result within 0 to 99 for a negative year too: 2024 gives 24,
  // and -1 gives -1, then 99, then 99.
  const std::string yy = twoDigits(((god % 100) + 100) % 100);

  t.MasPostSer = readTable<rec::SprNaz>(core::postSerFile(), out);
  // Element 0 is not an entry, so the count is one less than the size, here and for the tables
  // below. It is also the highest valid index.
  t.KolPostSer = static_cast<std::int32_t>(t.MasPostSer.size() - 1);
  t.MasZawod = readTable<rec::SprNaz>(core::zawodFile(), out);
  t.KolZawod = static_cast<std::int32_t>(t.MasZawod.size() - 1);
  t.MasOrgan = readTable<rec::SprNaz>(core::organFile(), out);
  t.KolOrgan = static_cast<std::int32_t>(t.MasOrgan.size() - 1);
  t.MasStran = readTable<rec::SprNaz>(core::stranFile(), out);
  // With no path set, the table is just its placeholder: KolSert becomes 0, the loop below does
  // not run and FindSert answers 0 for each goods code.
  t.MasTowSert = g.PathTowSert.empty() ? std::vector<rec::TowSert>(1)
                                       : readTable<rec::TowSert>(fs::resolve(g.PathTowSert), out);
  t.KolSert = static_cast<std::int32_t>(t.MasTowSert.size() - 1);
  t.SertTow.clear();
  for (std::int32_t j = 1; j <= t.KolSert; ++j) {
    const rec::TowSert& s = t.MasTowSert[static_cast<std::size_t>(j)];
    if (s.Tow > 0) t.SertTow.emplace(s.Tow, s.Sert);  // the first link wins
  }

  // Units: a dictionary with no unit reads as unit 1 "шт", as the catalogue stores it.
  t.MasEdIzm = readTable<rec::SprNaz>(core::edIzmFile(), out);
  if (t.MasEdIzm.size() == 1) t.MasEdIzm.push_back(goods::defaultUnit());

  // Reset first, so that settings from an earlier load do not survive when the file is missing or
  // cannot be read.
  t.KonfZen = rec::KonfigZen{};
  const std::string konfig = core::konfigZenFile();
  try {
    const fs::RecordFile<rec::KonfigZen> kz(konfig);
    if (kz.exists()) t.KonfZen = kz.read(1);
  } catch (const base::VbError& e) {
    // A missing settings file is normal and leaves the defaults without a word; any other read
    // error is noted for the user.
    if (!fs::isMissing(e)) out.noteUnreadable(fs::readFailedText(konfig, e.number()));
  }

  t.MasPost = readTable<rec::Kontragent>(core::postFile(yy), out);
  t.KolPost = static_cast<std::int32_t>(t.MasPost.size() - 1);
  // Has to follow readTable, which replaces the whole vector and would wipe the card. The same
  // goes for MasKli[0] below.
  t.MasPost[0] = pseudoCard();
  t.MasKli = readTable<rec::Kontragent>(core::klientFile(yy), out);
  t.KolKli = static_cast<std::int32_t>(t.MasKli.size() - 1);
  t.MasKli[0] = pseudoCard();
  t.MasGrup = readTable<rec::TowGrup>(core::grupFile(yy), out);
  t.KolGrup = static_cast<std::int32_t>(t.MasGrup.size() - 1);
  t.MasKat = readTable<rec::TowKat>(core::katFile(yy), out);
  t.KolKat = static_cast<std::int32_t>(t.MasKat.size() - 1);
  t.MasTow = readTable<rec::Towar>(core::towarFile(yy), out);
  t.KolTow = static_cast<std::int32_t>(t.MasTow.size() - 1);
}

// Goes month by month: first the headers, filtered by the period and the user's class, then the
// lines of the headers that passed. Reaching a table limit sets out.full and ends the loading; an
// unreadable file is noted in out and ends it too. What earlier months gave is kept in both cases.
void loadPeriod(JournalTables& t, const Period& p, std::int16_t userKlass, LoadOutcome& out) {
  t.MasNakl.assign(1, NaklSpis{});
  t.MasStr.assign(1, NaklStr{});
  t.KolNakl = 0;
  t.KolStr = 0;
  t.StrNakl.clear();
  // The tables are reserved at their limits once (touched only as far as they fill).
  t.MasNakl.reserve(kMaxNakl + 1);
  t.MasStr.reserve(kMaxStr + 1);

  // Months outside 1 to 12 are cut off, so a span of 0 to 13 reads 1 to 12, and a span whose first
  // month comes after its last reads nothing.
  for (int mes = std::max(p.mes1, 1); mes <= std::min(p.mes2, 12) && !out.full; ++mes) {
    const std::int32_t keyMes = mes * kKeyMonth;
    const std::string folder = core::monthFolderOf(mes, p.god);
    if (!fs::isDirectory(folder)) continue;  // a missing month is skipped quietly
    // A month file that is there but cannot be read ends the loading: the journal
    // is never shown without it.
    const std::optional<std::vector<rec::NaklSha>> read = tables::readIn<rec::NaklSha>(p.VidJurn == 0 ? core::prix3File(folder) : core::rasx3File(folder), out);
    if (!read) break;
    const std::vector<rec::NaklSha>& heads = *read;
    // Which headers passed, by record number (element 0 and the rest: no), and each
    // passed note's number as its lines show it (8 characters), made once per note.
    std::vector<char> passed(heads.size() + 1, 0);
    std::vector<std::string> nomDokTxt8(heads.size() + 1);
    for (std::size_t r = 1; r <= heads.size(); ++r) {
      const rec::NaklSha& h = heads[r - 1];
      // Notes with a negative Neprow are loaded for users of class 1 alone. Their lines drop out
      // as well, because passed stays 0 for them.
      if (h.Neprow.v < 0 && userKlass != 1) continue;
      if (!p.passes(h.Data, h.Skl, h.Vid)) continue;
      if (t.KolNakl >= kMaxNakl) {
        out.full = true;
        break;
      }
      passed[r] = 1;
      nomDokTxt8[r] = base::fitWidth(h.NomDokTxt, 8);
      NaklSpis n;
      // The record number is unique only within a month's file; adding the month part keeps record
      // 5 of January apart from record 5 of February. The lines get their key by the same sum
      // below, and the two must stay alike.
      n.Nom = static_cast<std::int32_t>(r) + keyMes;
      n.Vid = h.Vid;
      n.Data = h.Data;
      n.Kontr = h.Kontr;
      n.NomDokTxt = h.NomDokTxt;
      n.Neprow = h.Neprow.v;
      n.NomFaktur = h.NomFaktur;
      for (std::size_t k = 0; k < 4; ++k) n.Sum[k] = h.sum(k);
      n.Skl = h.Skl;
      n.Kurs = h.Kurs;
      // A damaged note is still listed; the mark is what makes totalsOf leave it out.
      n.damage = core::damageOf(h);
      t.MasNakl.push_back(std::move(n));
      ++t.KolNakl;
    }
    if (out.full) break;

    // The lines are decoded straight from the file, piece by piece, into MasStr. A note's
    // lines mostly follow one another in the file: the index of the last note's lines is
    // kept, not looked up again for each of its lines.
    const std::size_t linesBefore = t.MasStr.size();
    // Both are declared outside take, so they carry over from one piece of the file to the next.
    // The pointer is kept while other notes are added to StrNakl, which relies on a map that does
    // not move its elements on insertion.
    std::int32_t lastKey = 0;
    std::vector<std::int32_t>* lastLines = nullptr;
    const auto take = [&](const std::uint8_t* records, std::size_t count) {
      for (std::size_t i = 0; i < count && !out.full; ++i) {
        const std::uint8_t* record = records + i * rec::NaklSod::kSize;
        // A line whose note lies beyond the headers read has no note: skipped.
        const std::int32_t nomDok = rec::getI32(record + kSodNomDok);
        if (nomDok < 1 || static_cast<std::size_t>(nomDok) > heads.size()) continue;
        // Tested on the raw note number, so lines of notes that were filtered out are never
        // decoded. The check above has already shown that the number fits passed.
        if (!passed[static_cast<std::size_t>(nomDok)]) continue;
        if (t.KolStr >= kMaxStr) {
          out.full = true;
          break;
        }
        const rec::NaklSod l = rec::NaklSod::decode(record);
        const rec::NaklSha& h = heads[static_cast<std::size_t>(l.NomDok) - 1];
        NaklStr s;
        s.NomDok = l.NomDok + keyMes;
        s.Part = l.Part;
        s.Post = l.Post;
        s.Tow = l.Tow;
        for (std::size_t k = 0; k < 4; ++k) s.Zen[k] = l.zen(k);
        s.Kol = l.Kol;
        s.KolWozw = l.KolWozw;
        s.Stel = l.Stel;
        s.Pol = l.Pol;
        s.Mest = l.Mest;
        s.Data = h.Data;
        s.NomDokTxt = nomDokTxt8[static_cast<std::size_t>(l.NomDok)];
        s.Vid = h.Vid;
        s.Kontr = h.Kontr;
        s.Stran = l.Stran;
        s.TamDekl = l.TamDekl;
        s.damage = core::damageOf(l);
        t.MasStr.push_back(std::move(s));
        ++t.KolStr;
        const std::int32_t key = t.MasStr.back().NomDok;
        if (!lastLines || key != lastKey) {
          lastKey = key;
          lastLines = &t.StrNakl[lastKey];
        }
        // KolStr was raised just above and so equals the index of the line just added: after the
        // first line MasStr has two elements, KolStr is 1 and the index stored is 1.
        lastLines->push_back(t.KolStr);
      }
    };
    const std::string sodPath = p.VidJurn == 0 ? core::prix5File(folder) : core::rasx5File(folder);
    try {
      fs::eachListed(sodPath, rec::NaklSod::kSize, take);
    } catch (const fs::Unreadable& e) {
      // The month's lines taken before the failure are dropped with their index.
      for (std::size_t k = linesBefore; k < t.MasStr.size(); ++k) t.StrNakl.erase(t.MasStr[k].NomDok);
      // The shortening comes after the index is cleaned, since the cleaning reads the keys from
      // these very lines. Erasing whole keys loses nothing of earlier months, whose keys differ.
      // With linesBefore at 11, the placeholder and ten lines, KolStr returns to 10.
      t.MasStr.resize(linesBefore);
      t.KolStr = static_cast<std::int32_t>(linesBefore) - 1;
      out.noteUnreadable(e.message());
      break;
    }
  }
}

// ---- The note list ----

std::optional<double> inUnit(Cy amount, float tekWal, float kurs) {
  if (tekWal == 1) return amount.toDouble();
  // Written as a negation so that a rate that is not a number is refused along with zero and
  // negative ones. An amount of 100 at a rate of 4 gives 25; at a rate of 0 there is no value,
  // which callers must tell apart from a zero.
  if (!(kurs > 0)) return std::nullopt;
  return amount.toDouble() / static_cast<double>(kurs);
}

// The binary search needs damaged in ascending order, which totalsOf ensures by sorting it last.
bool Totals::isDamaged(std::int32_t i) const { return std::binary_search(damaged.begin(), damaged.end(), i); }

Totals totalsOf(const std::vector<NaklSpis>& notes, const std::vector<std::int32_t>& listed, float tekWal) {
  // Each note's sums in the unit, and its markup (element 4); a note without a rate adds
  // nothing there. A damaged note has none.
  std::vector<std::optional<std::array<Cy, 5>>> amounts;
  amounts.reserve(listed.size());
  for (const std::int32_t i : listed) {
    const NaklSpis& n = notes.at(static_cast<std::size_t>(i));
    std::array<Cy, 5> a{};
    bool ok = !n.damage;
    for (std::size_t k = 0; k < 4 && ok; ++k) {
      const std::optional<double> v = inUnit(n.Sum[k], tekWal, n.Kurs);
      if (!v) continue;
      const std::optional<Cy> c = toCy(*v);
      if (c) a[k] = *c;
      else ok = false;
    }
    if (ok) {
      try {
        // The difference of two valid sums can itself leave the money range and throw; the note is
        // then left out as a damaged one would be.
        a[4] = a[2] - a[1];
      } catch (const base::VbError&) {
        ok = false;
      }
    }
    // One entry goes in for each listed note, empty or not, so that positions in amounts match
    // those in listed. The translation of leftOut below depends on it.
    amounts.push_back(ok ? std::optional(a) : std::nullopt);
  }
  const core::RangedSums<5> r = core::sumLeavingOut(amounts);
  Totals t;
  std::copy_n(r.sum.begin(), 4, t.sum.begin());
  t.markup = r.sum[4];
  t.beyond = r.beyond;
  // leftOut holds positions in listed, not note numbers: with listed {4, 9, 2} and position 1 left
  // out, note 9 is recorded. As listed need not be in order, the result is sorted afterwards.
  for (const std::size_t j : r.leftOut) t.damaged.push_back(listed[j]);
  std::sort(t.damaged.begin(), t.damaged.end());
  return t;
}

std::string noteName(const NaklSpis& n) {
  return "накладная № " + base::trim(n.NomDokTxt) + " от " + base::formatDate(n.Data, "dd.mm.yyyy");
}

std::string lineName(const NaklSpis& n, std::int32_t line) {
  return "строка " + std::to_string(line) + " накладной № " + base::trim(n.NomDokTxt) + " от " +
         base::formatDate(n.Data, "dd.mm.yyyy");
}

// Names a line from its index alone, without looking up its note: the line carries the note's
// number and date, and the temporary note is filled with just these two fields, which are all
// lineName reads.
std::string lineNameAt(const JournalTables& t, std::int32_t idx) {
  const NaklStr& s = t.MasStr.at(static_cast<std::size_t>(idx));
  const std::vector<std::int32_t>& lines = t.linesOf(s.NomDok);
  const auto at = std::find(lines.begin(), lines.end(), idx);
  NaklSpis n;
  n.NomDokTxt = s.NomDokTxt;
  n.Data = s.Data;
  return lineName(n, static_cast<std::int32_t>(at - lines.begin()) + 1);
}

void clearReading(DamagedByFile& byFile) {
  for (auto& [file, d] : byFile) d.clear();
}

// Joins the news of the separate files into one notice, so the user gets a single message. Nothing
// is returned when no file has news, and the caller then has nothing to show.
std::optional<core::Notice> newsOf(DamagedByFile& byFile, const core::DamagedRecords::Effect& effect) {
  std::string text;
  for (auto& [file, d] : byFile)
    if (const std::optional<core::Notice> n = d.news(file, effect, {})) text += (text.empty() ? "" : "\r") + n->text;
  if (text.empty()) return std::nullopt;
  return core::Notice{text, ui::Icon::Warning, "Внимание!"};
}

// Lines are numbered by their place in `lines`, starting at 1, so the caller must pass a vector
// whose element 0 is a placeholder; damage there would go unnamed.
std::optional<std::string> damagedNoteText(const Period& p, const NaklSpis& n, const std::vector<NaklStr>& lines,
                                           std::string_view effect) {
  core::DamagedRecords damagedLines;
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (lines[i].damage) damagedLines.note(lineName(n, static_cast<std::int32_t>(i)), *lines[i].damage);
  return core::damagedDocumentText(p.headFile(n.Nom), noteName(n), n.damage, p.lineFile(n.Nom), damagedLines, effect);
}

// The order is purchase sum, markup, sale sum. The markup is kept apart from the sums but its
// range flag is the fifth one, hence index 4. A total beyond the range is replaced by words, as
// its figure would mislead.
std::array<std::string, 3> totalsText(const Totals& tot) {
  const auto text = [&](Cy v, std::size_t k) {
    return tot.beyond[k] ? std::string(core::kTotalBeyondRange) : rec::amountInPattern(v, "#,##0.00##");
  };
  return {text(tot.sum[1], 1), text(tot.markup, 4), text(tot.sum[2], 2)};
}

// Builds a row of fixed columns, which the list needs to line up: number 6, letter 2, date 5,
// warehouse 9, name 29, then the two amounts in 12 and 9 and the closing mark in 4. A change to
// one width shifts all that follows it. The name, already padded, also goes to nazOper when that
// is given.
std::string listLine(const JournalTables& t, std::int32_t i, std::int16_t vidJurn, float tekWal, std::string* nazOper) {
  const NaklSpis& n = t.MasNakl[static_cast<std::size_t>(i)];
  std::string letter = "  ";
  std::string op;
  const auto name = [](const rec::Kontragent* k) { return k ? k->NazKr : std::string(); };
  // Codes from kKodVnutr up are not looked up in the card tables; the name stays blank unless the
  // note is a write-off.
  if (n.Kontr >= kKodVnutr) {
    if (vidJurn == 1 && n.Vid == 3) op = "        Списание";
  } else if (vidJurn == 0) {
    if (n.Vid == 2) {
      op = "Возврат " + name(t.kli(n.Kontr));
    } else if (const rec::Kontragent* k = t.post(n.Kontr)) {
      letter = n.Vid == 5 ? "Н " : n.Vid == 6 ? "Б " : "Р ";
      op = k->NazKr;
    }
  } else {
    if (n.Vid == 2) {
      op = "Возврат " + name(t.post(n.Kontr));
    } else if (const rec::Kontragent* k = t.kli(n.Kontr)) {
      // The letters differ from those of the receipts journal: here "Р" stands for kind 4 alone
      // and other kinds show blanks, while there it is the default. Kinds 5 and 6 have the same
      // letters in both. A client without a card leaves letter and name blank.
      letter = n.Vid == 4 ? "Р " : n.Vid == 5 ? "Н " : n.Vid == 6 ? "Б " : "  ";
      op = k->NazKr;
    }
  }
  op = base::fitWidth(op, 29);
  if (nazOper) *nazOper = op;

  std::string line = base::fitWidth(n.NomDokTxt, 6);
  line += letter;
  line += base::formatDate(n.Data, "dd-mm");
  line += base::fitWidth(" Склад:" + std::to_string(n.Skl), 9);
  line += ' ';
  line += op;
  // A note without a usable rate shows blank amounts instead of zeros, which could be taken for
  // real sums.
  const std::optional<double> s1 = inUnit(n.Sum[1], tekWal, n.Kurs);
  const std::optional<double> s2 = inUnit(n.Sum[2], tekWal, n.Kurs);
  // Both amounts in one form: ungrouped, as the document sum's narrow column holds them.
  // A figure wider than its column is cut and marked, never cut silently.
  base::appendFigure(line, s1 ? base::format(*s1, "0.00##") : std::string(), 12);
  line += ' ';
  base::appendFigure(line, s2 ? base::format(*s2, "0.00##") : std::string(), 9);
  line += n.Neprow == -1 ? "   Н" : "    ";
  return line;
}

// Finds the reply anywhere in the row, whatever its case, so it can hit the date or an amount as
// well as the name. An empty reply matches each row.
bool lineMatches(const std::string& line, const std::string& reply) {
  return base::ucase(line).find(base::ucase(reply)) != std::string::npos;
}

// ---- The note view ----

Cy sumSkid(const NaklSpis& n, std::int16_t vidJurn) {
  // Receipts, returns to suppliers and write-offs have no discount and give zero. Otherwise the
  // sign tells the direction: a sale sum of 90 against a warehouse sum of 100 gives -10, and
  // buildView words a negative value as a discount, a positive one as a surcharge.
  if (vidJurn != 1 || n.Vid == 2 || n.Vid == 3) return Cy{};
  return n.Sum[2] - n.Sum[3];
}

// The order must match the row indices that buildView fills. The receipts journal has no use for
// columns 11 to 13, but they stay, with no heading and a width of 1, so that the later columns
// keep their numbers.
std::array<GridColumn, kGridCols> gridColumns(std::int16_t vidJurn) {
  const bool rasx = vidJurn == 1;
  // Each column at least as wide as its one-line heading in the window's font.
  return {{{"№ п.п.", 650, false},
           {"Код_товара", 1100, false},
           {"Наименование товара", 3500, false},
           {"Ед.изм.", 750, false},
           {"Кол-во", 1000, true},
           {"Цена_Прихода", 1350, true},
           {"Сумма_Прихода", 1500, true},
           {"Цена_Отпуска", 1300, true},
           {"Сумма_Отпуска", 1450, true},
           {"Сумма_наценки", 1450, true},
           {"   Поставщик ", 2400, false},
           {rasx ? "Цена_Склада" : "", rasx ? 1250 : 1, true},
           {rasx ? "Сумма_Склада" : "", rasx ? 1400 : 1, true},
           {rasx ? "Сумма_Скидки" : "", rasx ? 1400 : 1, true},
           {"Сертификат", 1200, false},
           {"Место хранения", 1450, false},
           {"Страна", 1, false},
           {"Возврат", 800, false}}};
}

// Makes one pass over the note's lines, producing for each a copy, a grid row, the data in SpisZen
// unless it is damaged, and an entry of amounts; the totals are then summed from those entries. An
// amount that cannot be reckoned costs its line the place in the totals, not its row.
NoteView buildView(const JournalTables& t, std::int32_t tekNakl, std::int16_t vidJurn, float tekWal, Cy skid,
                   const core::Globals& g) {
  NoteView v;
  v.total[2] = std::string(22, ' ') + "ИТОГО:";
  const bool have = tekNakl >= 1 && tekNakl <= t.KolNakl && static_cast<std::size_t>(tekNakl) < t.MasNakl.size();
  if (!have) {
    v.total[6] = v.total[8] = v.total[9] = rec::amountInPattern(Cy{}, "#,##0.00##");
    if (vidJurn == 1) v.total[12] = v.total[13] = v.total[6];
    return v;
  }
  const NaklSpis& n = t.MasNakl[static_cast<std::size_t>(tekNakl)];
  const bool rasx = vidJurn == 1;

  // The view's rate: 1, or the note's stored rate taken to money. A rate of 0 or less
  // divides nothing.
  double r = 1;
  bool rateOk = true;
  if (tekWal != 1) {
    const std::optional<Cy> k = toCy(static_cast<double>(n.Kurs));
    // The rate is rounded to four decimals first, so 0.00004 becomes 0 and counts as no rate, as
    // does one too large for money. Price and sum cells then stay empty.
    r = k ? k->toDouble() : 0;
    rateOk = r > 0;
  }

  const auto trimmed = [](const std::string& s) { return base::trim(s); };
  const rec::Rekvisit* firmTek =
      g.TekFirm >= 0 && static_cast<std::size_t>(g.TekFirm) < g.FirmRekw.size() ? &g.FirmRekw[g.TekFirm] : nullptr;
  const rec::Rekvisit* firmMain = g.FirmRekw.size() > 1 ? &g.FirmRekw[1] : nullptr;
  std::string predpr;
  if (!rasx) {
    // On a receipt this is the current firm's own name. On an outgoing note it is the other party:
    // the supplier for a return, otherwise the client, and blank for internal codes.
    predpr = firmTek ? trimmed(firmTek->NazPodr) : std::string();
  } else if (n.Kontr < kKodVnutr) {
    const rec::Kontragent* k = n.Vid == 2 ? t.post(n.Kontr) : t.kli(n.Kontr);
    predpr = k ? trimmed(k->NazKr) : std::string();
  }
  const std::string dok = "Док.№" + trimmed(n.NomDokTxt) + "/" + base::shortDate(n.Data);
  std::vector<std::optional<std::array<Cy, 5>>> lineAmounts;

  for (const std::int32_t idx : t.linesOf(n.Nom)) {
    const NaklStr& L = t.MasStr[static_cast<std::size_t>(idx)];
    v.MasStrNakl.push_back(L);
    const std::size_t no = v.MasStrNakl.size() - 1;
    const bool damaged = L.damage.has_value();
    const rec::Towar* tw = t.tow(L.Tow);
    const rec::TowKat* kt = tw ? t.kat(tw->Kat) : nullptr;
    const rec::Kontragent* sup = t.post(L.Post);

    core::ZennikDan z;
    z.Nom = static_cast<std::int16_t>(no);
    z.Predpr = predpr;
    z.Kat = kt ? trimmed(kt->Naz) : std::string();
    z.Naz = tw ? trimmed(tw->Naz) : std::string();
    if (t.KonfZen.StranaSert.v == 0 && L.Stran > 0)
      if (const rec::SprNaz* s = t.stran(L.Stran)) z.Stran = trimmed(s->Naz);
    z.Zena = rec::amountInPattern(L.Zen[2], "0.00");
    z.KodPart = "Код партии " + std::to_string(L.Part);
    z.KodTow = "Код товара " + std::to_string(L.Tow);
    z.Post = rasx ? (firmMain ? trimmed(firmMain->NazPodr) : std::string()) : (sup ? trimmed(sup->NazKr) : std::string());
    z.Dok = dok;
    if (tw) {
      if (tw->EdIzm <= 0)
        z.EdIzm = "шт";
      else if (const rec::SprNaz* e = t.edIzm(tw->EdIzm))
        z.EdIzm = trimmed(e->Naz);
    }
    // Damaged lines are skipped, so SpisZen can be shorter than the rows. Match its entries to
    // rows by Nom, not by position.
    if (!damaged) v.SpisZen.push_back(std::move(z));

    GridRow row;
    row[0] = std::to_string(no);
    row[1] = std::to_string(L.Tow);
    if (tw) row[2] = kt ? goods::printedName(kt->Naz, tw->Naz) : trimmed(tw->Naz);
    if (tw && tw->EdIzm > 0)
      if (const rec::SprNaz* e = t.edIzm(tw->EdIzm)) row[3] = trimmed(e->Naz);
    row[4] = rec::amountInPattern(L.Kol, "0.###");
    const double k = L.Kol.toDouble();
    // The line's amounts for the totals: purchase, sale and warehouse sums, markup and
    // discount. None when one of its amount cells cannot be reckoned: the cell stays
    // empty and the line is left out. A damaged line shows its stored prices and
    // quantity and no sum.
    std::array<Cy, 5> amounts{};
    // Without a rate neither branch below runs: a sound line stays reckoned with zero amounts, so
    // it adds nothing but is not reported as left out.
    bool reckoned = !damaged;
    if (rateOk && damaged) {
      row[5] = base::format(L.Zen[1].toDouble() / r, "0.00##");
      row[7] = base::format(L.Zen[2].toDouble() / r, "0.00##");
      if (rasx) row[11] = base::format(L.Zen[3].toDouble() / r, "0.00##");
    } else if (rateOk) {
      const double p1 = L.Zen[1].toDouble() / r, p2 = L.Zen[2].toDouble() / r, p3 = L.Zen[3].toDouble() / r;
      // Besides making the text, this clears reckoned when a value is missing, so one failed cell
      // takes the whole line out of the totals.
      const auto cell = [&](std::optional<Cy> c) {
        if (!c) reckoned = false;
        return c ? rec::amountInPattern(*c, "0.00##") : std::string();
      };
      std::optional<Cy> a1;
      // Price times quantity is taken as money and divided by the rate afterwards: 10 by 3 at a
      // rate of 4 gives 30, then 7.5. A product out of range throws, a1 stays empty and its cell
      // blank.
      try {
        a1 = rec::tryRound2(rec::mulCy(L.Zen[1], L.Kol).toDouble() / r);
      } catch (const base::VbError&) {
      }
      // On a receipt a3 is a zero rather than empty, because the amounts below read it in either
      // journal.
      const std::optional<Cy> a2 = rec::tryRound2(k * p2), a3 = rasx ? rec::tryRound2(k * p3) : std::optional(Cy{});
      row[5] = base::format(p1, "0.00##");
      row[6] = cell(a1);
      row[7] = base::format(p2, "0.00##");
      row[8] = cell(a2);
      // With no sale price the markup cell is left blank instead of showing a loss. The line still
      // counts, and its markup in the totals is its sale sum less its purchase sum.
      if (L.Zen[2].ticks > 0) row[9] = cell(rec::tryRound2(k * (p2 - p1)));
      if (rasx) {
        row[11] = base::format(p3, "0.00##");
        row[12] = cell(a3);
        row[13] = cell(rec::tryRound2(k * (p2 - p3)));
      }
      if (reckoned) {
        try {
          // The values can be read without a test because reckoned is still true, so each has
          // passed through cell or is the zero set for receipts. Differences are taken from the
          // rounded sums, which keeps the markup and discount totals in step with the sums shown.
          amounts = {*a1, *a2, *a3, *a2 - *a1, *a2 - *a3};
        } catch (const base::VbError& e) {
          // Error 6 is an overflow, here a difference beyond the money range, and merely leaves
          // the line out. Other errors are not expected from this step and go on to the caller.
          if (e.number() != 6) throw;
          reckoned = false;
        }
      }
    }
    lineAmounts.push_back(reckoned ? std::optional(amounts) : std::nullopt);
    if (sup) row[10] = base::fitWidth(sup->NazKr, 35);
    row[14] = std::to_string(t.FindSert(L.Tow));
    row[15] = std::to_string(L.Stel) + "-" + std::to_string(L.Pol) + "-" + std::to_string(L.Mest);
    row[16] = std::to_string(L.Stran);
    row[17] = plain(L.KolWozw);
    v.rows.push_back(std::move(row));
  }

  // The totals leave out the damaged lines (and a line whose amounts would take a
  // total out of the money range); the markup and discount totals are the lines' own
  // summed, which equal T2 − T1 and T2 − T3 over the lines counted.
  const core::RangedSums<5> sums = core::sumLeavingOut(lineAmounts);
  for (const std::size_t j : sums.leftOut) v.damaged.push_back(static_cast<std::int32_t>(j + 1));
  v.T1 = sums.sum[0];
  v.T2 = sums.sum[1];
  v.T3 = sums.sum[2];
  const auto totalText = [&](std::size_t c) {
    return core::shownTotal(sums.total(c), [](Cy x) { return rec::amountInPattern(x, "#,##0.00##"); });
  };
  // Amounts and grid columns are ordered differently: amounts 0, 1 and 3 go to columns 6, 8 and 9,
  // and on outgoing notes 2 and 4 go to columns 12 and 13.
  v.total[6] = totalText(0);
  v.total[8] = totalText(1);
  v.total[9] = totalText(3);
  if (rasx) {
    v.total[12] = totalText(2);
    v.total[13] = totalText(4);
  }
  // The sign goes into the wording and the figure is shown without it: -10 at a rate of 4 is
  // worded as a discount of 2.5. Without a usable rate the text is left out, which also avoids
  // dividing by zero.
  if (rateOk && skid.ticks != 0) {
    const double d = std::fabs(skid.toDouble()) / r;
    v.total[10] = (skid.ticks < 0 ? "Сумма скидки по накладной: " : "Сумма накидки по накладной: ") + base::format(d, "0.00");
  }
  return v;
}

}  // namespace documents

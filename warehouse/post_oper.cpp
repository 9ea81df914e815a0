#include "warehouse/post_oper.h"

#include <optional>
#include <vector>

#include "core/archive.h"
#include "core/as_read.h"
#include "core/connect.h"
#include "core/damaged.h"
#include "core/entries.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/notes.h"
#include "core/period.h"
#include "core/posting.h"
#include "core/records/money_text.h"
#include "core/reserve.h"
#include "core/vurn.h"
#include "parties/kontr.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace warehouse {

using rec::Cy;

namespace {

constexpr std::int16_t kSpisanieKontr = 30002;  // the counterpart marker of a write-off note
using core::kNotPosted;

core::Notice refusal(std::string text) { return {std::move(text), ui::Icon::Warning, kOperTitle}; }

// Everything is re-read and checked under the lock before the first write. A refusal
// names its reason and the line; a batch that is no longer the one a line was taken from
// is told in the one wording of a change made meanwhile.
std::optional<core::Notice> preflight(const OperDoc& d, const std::vector<StrOper>& lines, const core::StockSet& sk) {
  if (auto r = core::workDateRefusal(kNotPosted)) return refusal(std::move(*r));
  if (d.oper == 21 && core::g().TekKurs.Kurs.ticks <= 0)
    return refusal(std::string("Курс условной единицы не больше нуля.") + kNotPosted);
  int splits = 0;
  const int n = static_cast<int>(lines.size());
  for (int i = 0; i < n; ++i) {
    const StrOper& s = lines[static_cast<std::size_t>(i)];
    const std::string name = lineName(d.names, s.tow(), i);
    const std::int32_t b = s.batch();
    if (b < 1 || b > sk.count())
      return refusal(name + "партии " + std::to_string(b) + " нет в файле склада." + kNotPosted);
    const rec::Partija p = sk.get(b);
    // Another workstation refilled the slot with other goods or moved the batch meanwhile:
    // it is no longer the batch the line was taken from.
    if (p.Tow != s.tow() || p.Skl != d.skl) return core::changedMeanwhileNotice(core::batchName(b));
    // A batch damaged since its line was taken is named, not its figures.
    if (!core::batchReckons(p, core::g().TekKurs.Kurs.toDouble()))
      return refusal(name +
                     core::damagedText(core::skladFile(), core::batchName(b), {},
                                       core::damageOf(p).value_or(core::Damage::Range)) +
                     kNotPosted);
    if (s.kol() > p.Ostatok) return refusal(name + core::onlyLeftText(b, p.Ostatok) + kNotPosted);
    if (s.reserved > p.Rezerv)
      return refusal(name + "резерв партии " + std::to_string(b) + " меньше количества строки." + kNotPosted);
    if (s.kol() <= Cy{}) return refusal(name + "нет количества." + kNotPosted);
    if (d.oper != 22 && s.kol() != p.Ostatok) ++splits;
  }
  if (splits > 0 && static_cast<std::int64_t>(sk.freeSlots()) + (core::kMaxNom - sk.count()) < splits)
    return refusal(std::string("На складе нет свободных кодов партий: их не может быть больше 32767.") + kNotPosted);
  const std::int64_t k = n;
  const std::string sha = d.oper == 20 ? core::aktShaFile() : d.oper == 21 ? core::ocenShaFile() : core::rasx3File();
  const std::string sod = d.oper == 20 ? core::aktSodFile() : d.oper == 21 ? core::ocenSodFile() : core::rasx5File();
  const std::size_t shaSize = d.oper == 22 ? rec::NaklSha::kSize : rec::AktSha::kSize;
  const std::size_t sodSize = d.oper == 22 ? rec::NaklSod::kSize : rec::AktSod::kSize;
  if (fs::RawRecordFile(sha, shaSize, fs::Count::Floor).count() + 1 > core::kMaxNom)
    return refusal(std::string("В этом месяце уже 32767 документов этого вида.") + kNotPosted);
  if (fs::RawRecordFile(sod, sodSize, fs::Count::Floor).count() + k > core::kMaxNom)
    return refusal(std::string("Строк документов этого месяца было бы больше 32767.") + kNotPosted);
  if (!core::VurnHasRoom(d.oper == 22 ? 2 : 1)) return refusal(core::kVurnFullText + std::string(kNotPosted));
  return std::nullopt;
}

// The batch changes of a transfer or revaluation line: in place when it takes the whole
// remainder, else split off into a batch of its own.
void changeBatch(const OperDoc& d, core::StockSet& sk, const StrOper& s) {
  const std::int32_t b = s.batch();
  rec::Partija old = sk.get(b);
  const Cy q = s.kol();
  const bool perem = d.oper == 20;
  const float wal = static_cast<float>(s.akt.ZenNowWal.toDouble());
  if (q == old.Ostatok) {
    if (perem) {
      old.Skl = d.sklNazn;
    } else {
      old.ZenOtp = s.akt.ZenNow;
      old.ZenOtpWal = wal;
    }
    // Only this line's own reservation goes: other documents keep theirs.
    core::useUpReserve(old, s.reserved);
    sk.put(b, old);
    if (!perem) {
      const fs::RecordFile<rec::Towar> tf(fs::resolve(core::g().PathTowar), fs::Count::Floor);
      if (old.Tow >= 1 && old.Tow <= tf.count()) {
        rec::Towar t = tf.read(old.Tow);
        t.ZenOtp = s.akt.ZenNow;
        tf.write(old.Tow, t);
      }
    }
    return;
  }
  const std::int64_t slot = sk.slot();
  rec::Partija neu = old;
  core::reckonWith(core::skladFile(), core::batchName(b), [&] { old.KolPrix -= q; });
  core::takeStock(old, q, s.reserved);
  neu.Kod = static_cast<std::int16_t>(slot);
  neu.KolPrix = q;
  neu.Ostatok = q;
  neu.Rezerv = Cy{};
  neu.SumOtp = Cy{};
  neu.NacenReal = Cy{};
  if (perem) {
    neu.Skl = d.sklNazn;
  } else {
    neu.ZenOtp = s.akt.ZenNow;
    neu.ZenOtpWal = wal;
  }
  sk.put(b, old);
  sk.put(slot, neu);
}

// The act of a transfer or a revaluation with its journal entry (and the revaluation's
// turnover). Answers the act's number.
std::int16_t ZapAkt(const OperDoc& d, const std::vector<StrOper>& lines, Cy sum) {
  const core::Globals& g = core::g();
  const bool perem = d.oper == 20;
  const fs::RecordFile<rec::AktSha> sha(perem ? core::aktShaFile() : core::ocenShaFile(), fs::Count::Floor);
  const std::int64_t n = sha.count() + 1;
  const auto nom = static_cast<std::int16_t>(n);
  rec::AktSha h;
  h.Nom = nom;
  h.Kontr = perem ? d.skl : std::int16_t{0};
  h.Data = g.WorkDate;
  h.NomDok = perem ? static_cast<float>(n) : 0.0f;
  h.Sum = sum;
  const std::string txt = perem ? peremTxt(d.skl, d.sklNazn) : sum.ticks > 0 ? "Дооценка" : "Уценка";
  h.Txt = base::left(txt, 10);
  sha.write(n, h);
  const fs::RecordFile<rec::AktSod> sod(perem ? core::aktSodFile() : core::ocenSodFile(), fs::Count::Floor);
  const std::int64_t base0 = sod.count();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    rec::AktSod l = lines[i].akt;
    l.NomAkt = nom;
    sod.write(base0 + static_cast<std::int64_t>(i) + 1, l);
  }
  if (perem) {
    // A transfer moves no money: a journal entry without accounts and no turnover.
    core::AppendVurn({core::VurnEntry(20, nom, 0, 0, sum,
                                      "С " + std::to_string(d.skl) + " на " + std::to_string(d.sklNazn) + " склад")});
    return nom;
  }
  const bool up = sum.ticks > 0;
  const Cy abs = up ? sum : -sum;
  core::PostEntries({core::VurnEntry(21, nom, up ? 41 : 42, up ? 42 : 41, abs, up ? "Дооценка" : "Уценка")});
  return nom;
}

// The write-off note: the batches, the suppliers' sums, the note, its journal entries
// and turnover. Completes each line with its batch; answers the note's number.
std::int16_t ZapSpisanie(const OperDoc& d, std::vector<StrOper>& lines, core::StockSet& sk,
                         std::vector<core::Notice>& told) {
  const core::Globals& g = core::g();
  Cy S[4];
  for (StrOper& s : lines) {
    const std::int32_t b = s.batch();
    rec::Partija p = sk.get(b);
    const Cy q = s.spis.Kol;
    core::takeStock(p, q, s.reserved);
    p.DataOtp = g.WorkDate;
    sk.put(b, p);
    for (std::size_t k = 0; k < 4; ++k) S[k] += rec::OkrugCy(rec::mulCy(q, s.spis.zen(k)), 2);
    // The line records its batch: code, country and customs declaration.
    s.spis.Part = static_cast<std::int16_t>(b);
    s.spis.Stran = p.Stran;
    s.spis.TamDekl = p.TamDekl;
    if (s.spis.Post > 0 && s.spis.Post <= parties::kontrFile(parties::Party::Supplier).count()) {
      const Cy add = rec::OkrugCy(rec::mulCy(q, s.spis.ZenPrix), 2);
      parties::UpdateKontr(parties::Party::Supplier, s.spis.Post,
                           [&](rec::Kontragent& c) { c.SumProd += add; });
    }
    if (p.Ostatok.ticks == 0)
      for (core::Notice& n : core::AppendArhiv(p)) told.push_back(std::move(n));
  }
  const fs::RecordFile<rec::NaklSha> sha(core::rasx3File(), fs::Count::Floor);
  const std::int64_t n = sha.count() + 1;
  const auto nom = static_cast<std::int16_t>(n);
  rec::NaklSha h;
  h.Nom = nom;
  h.Vid = 3;
  h.Data = g.WorkDate;
  h.Kontr = kSpisanieKontr;
  h.NomDokTxt = base::fitWidth(std::to_string(n), 6);
  h.Neprow = false;
  h.NomFaktur = 0;
  for (std::size_t k = 0; k < 4; ++k) h.sum(k) = S[k];
  h.Skl = d.skl;
  h.Kurs = static_cast<float>(g.TekKurs.Kurs.toDouble());
  sha.write(n, h);
  const fs::RecordFile<rec::NaklSod> sod(core::rasx5File(), fs::Count::Floor);
  const std::int64_t base0 = sod.count();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    rec::NaklSod l = lines[i].spis;
    l.NomDok = nom;
    sod.write(base0 + static_cast<std::int64_t>(i) + 1, l);
  }
  core::PostEntries({core::VurnEntry(22, nom, 80, 41, S[1], "Списание товаров"),
                     core::VurnEntry(22, nom, 42, 41, S[2] - S[1], "Списание наценки")});
  return nom;
}

// The prices of each line's batch as the window read them, which the act or note states: a
// revaluation's old sale price (what the act revalues from), a transfer's purchase and
// sale prices, a write-off's. Another workstation's price set on the batch meanwhile
// refuses the operation: its act would state, and a revaluation book, a price the batch
// no longer had. What the posting reckons anew (the remainder, the reservations) is not
// held.
core::AsRead pricesAsRead(std::int16_t oper, const std::vector<StrOper>& lines) {
  const std::string file = core::skladFile();
  core::AsRead read;
  for (const StrOper& s : lines) {
    // Only the prices are compared: the batch is the line's prices.
    rec::Partija shown;
    if (oper == 21) {
      shown.ZenOtp = s.akt.ZenStar;
    } else if (oper == 20) {
      shown.ZenPrix = s.akt.ZenStar;
      shown.ZenOtp = s.akt.ZenNow;
    } else {
      shown.ZenPrix = s.spis.ZenPrix;
      shown.ZenOtp = s.spis.ZenOtp;
    }
    using Names = std::vector<std::string_view>;
    read.named(file, s.batch(), shown, oper == 21 ? Names{"ZenOtp"} : Names{"ZenPrix", "ZenOtp"}, core::batchName(s.batch()));
  }
  return read;
}

// The lines of the revaluation of all listed goods take the remainder their batch holds
// now (others' reservations stay in it); a batch emptied since drops out. A batch that
// no longer holds the line's goods or warehouse is left to the pre-flight, which
// refuses it.
std::vector<StrOper> linesAsStockedNow(const OperDoc& d, const core::StockSet& sk) {
  if (d.oper != 21) return d.lines;
  std::vector<StrOper> kept;
  for (StrOper s : d.lines) {
    const std::int32_t b = s.batch();
    if (s.whole && b >= 1 && b <= sk.count()) {
      const rec::Partija p = sk.get(b);
      if (p.Tow == s.tow() && p.Skl == d.skl) {
        if (p.Ostatok < core::kLeastQuantity) continue;
        s.akt.Kol = p.Ostatok;
      }
    }
    kept.push_back(s);
  }
  return kept;
}

}  // namespace

std::int32_t StrOper::batch() const { return akt.VidAkt != 0 ? akt.NomAkt : spis.NomDok; }
Cy StrOper::kol() const { return akt.VidAkt != 0 ? akt.Kol : spis.Kol; }
std::int32_t StrOper::tow() const { return akt.VidAkt != 0 ? akt.Tow : spis.Tow; }

Cy lineSum(std::int16_t oper, const StrOper& s) {
  switch (oper) {
    case 20: return rec::OkrugCy(rec::mulCy(s.akt.ZenNow, s.akt.Kol), 2);
    case 21: return rec::OkrugCy(rec::mulCy(s.akt.ZenNow - s.akt.ZenStar, s.akt.Kol), 2);
    default: return rec::OkrugCy(rec::mulCy(s.spis.ZenOtp, s.spis.Kol), 2);
  }
}

std::string peremTxt(std::int16_t from, std::int16_t to) {
  return "с " + std::to_string(from) + " на " + std::to_string(to);
}

std::string lineName(const std::map<std::int32_t, std::string>& names, std::int32_t tow, int i) {
  const auto it = names.find(tow);
  return "Строка " + std::to_string(i + 1) + " (" + (it != names.end() ? it->second : std::string()) + "): ";
}

ReleaseOutcome releaseAll(const std::vector<StrOper>& lines) {
  std::vector<core::WremRow> held;
  for (const StrOper& s : lines)
    if (s.reserved.ticks > 0) held.push_back({s.batch(), s.reserved});
  core::ReleaseResult r = core::leaveBatches(held);
  ReleaseOutcome out;
  if (r.what == core::Reserved::Failed) out.notice = core::notSaved(r.reason, kOperTitle);
  if (r.what != core::Reserved::Done) return out;
  out.done = true;
  // A damaged batch keeps its reservation and is named; the window is left all the same.
  out.notice = core::damagedLeft(r, kOperTitle);
  out.written = std::move(r.written);
  return out;
}

OperOutcome PostOperation(core::PostingLock& lock, const OperDoc& doc) {
  OperOutcome out;
  std::optional<core::StockSet> sk;
  std::vector<StrOper> lines;
  Cy sum;
  std::int16_t nom = 0;
  const core::PostingOutcome r = core::runPosting(
      lock, kOperTitle,
      [&]() -> std::optional<core::Notice> {
        sk.emplace();
        lines = linesAsStockedNow(doc, *sk);
        if (doc.oper == 21 && lines.empty())
          return refusal(std::string("В партиях переоценки не осталось товара.") + kNotPosted);
        if (std::optional<core::Notice> refused = preflight(doc, lines, *sk)) return refused;
        if (std::optional<core::Notice> changed = core::changedMeanwhile(pricesAsRead(doc.oper, lines)))
          return changed;
        for (const StrOper& s : lines) core::addToSum(sum, core::reckonSum([&] { return lineSum(doc.oper, s); }));
        return std::nullopt;
      },
      [&] {
        if (doc.oper == 22) {
          nom = ZapSpisanie(doc, lines, *sk, out.told);
        } else {
          for (const StrOper& s : lines) changeBatch(doc, *sk, s);
          nom = ZapAkt(doc, lines, sum);
        }
        core::SettleWrem();
      });
  if (!r.stored()) {
    out.notice = r.notice;
    return out;
  }
  out.posted = true;
  out.nomDok = nom;
  out.sum = sum;
  out.lines = std::move(lines);
  return out;
}

}  // namespace warehouse

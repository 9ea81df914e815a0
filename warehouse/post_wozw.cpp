#include "warehouse/post_wozw.h"

#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "core/archive.h"
#include "core/as_read.h"
#include "core/connect.h"
#include "core/damaged.h"
#include "core/entries.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/notes.h"
#include "core/period.h"
#include "core/posting.h"
#include "core/records/layout.h"
#include "core/records/money_text.h"
#include "core/reserve.h"
#include "core/vurn.h"
#include "parties/kontr.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "warehouse/post_oper.h"

namespace warehouse {

using rec::Cy;

namespace {

// The fields of a receipt line the write-back looks for, read where the layout puts them.
constexpr rec::FieldInfo kNomDok = rec::fieldOf<rec::NaklSod>("NomDok");
constexpr rec::FieldInfo kPost = rec::fieldOf<rec::NaklSod>("Post");
constexpr rec::FieldInfo kTow = rec::fieldOf<rec::NaklSod>("Tow");
constexpr rec::FieldInfo kZenPrix = rec::fieldOf<rec::NaklSod>("ZenPrix");
static_assert(kNomDok.kind == "i32" && kPost.kind == "i16" && kTow.kind == "i32" && kZenPrix.kind == "cy");

}  // namespace

namespace {

// The receipt lines the returned quantities go to, by month file: each changed line by
// its record index, as stored with the returned quantities added. A line that cannot be
// reckoned with as stored throws core::DamagedRecord naming it, a sound one the
// quantities added would take out of the money range core::WouldLeaveRange; so does a damaged line of the batch's own receipt note with the batch's
// goods and supplier met before the batch's line.
using KolWozwChanges = std::vector<std::pair<std::string, std::map<std::size_t, rec::NaklSod>>>;
KolWozwChanges kolWozwChanges(const std::vector<PrixStr>& mas) {
  KolWozwChanges out;
  // Each receipt month once: its lines read in one read.
  std::map<std::pair<int, int>, std::vector<const PrixStr*>> byMonth;  // (year, month)
  for (const PrixStr& e : mas) byMonth[{base::year(e.DataPrix), base::month(e.DataPrix)}].push_back(&e);
  for (const auto& [month, elems] : byMonth) {
    const std::string path = core::prix5File(core::monthFolderOf(month.second, month.first));
    const std::vector<std::uint8_t> bytes = fs::readRawList(path, rec::NaklSod::kSize);
    if (bytes.empty()) continue;
    const std::size_t count = bytes.size() / rec::NaklSod::kSize;
    std::map<std::size_t, rec::NaklSod> changed;
    auto at = [&](std::size_t r, const rec::FieldInfo& field) { return bytes.data() + r * rec::NaklSod::kSize + field.offset; };
    // The month's lines indexed in one pass: those of the returned batches' receipt notes
    // by note, in file order, and the first line of each returned goods, supplier and
    // purchase price.
    using Goods = std::tuple<std::int32_t, std::int16_t, std::int64_t>;  // goods, supplier, price
    std::map<std::int32_t, std::vector<std::size_t>> byNote;
    std::map<Goods, std::size_t> firstOf;
    for (const PrixStr* e : elems) {
      byNote[e->NomDok];
      firstOf.emplace(Goods{e->Tow, e->Post, e->ZenPrix.ticks}, count);
    }
    for (std::size_t r = 0; r < count; ++r) {
      if (const auto it = byNote.find(rec::getI32(at(r, kNomDok))); it != byNote.end()) it->second.push_back(r);
      const Goods goods{rec::getI32(at(r, kTow)), rec::getI16(at(r, kPost)), rec::getI64(at(r, kZenPrix))};
      if (const auto it = firstOf.find(goods); it != firstOf.end() && it->second == count) it->second = r;
    }
    for (const PrixStr* e : elems) {
      auto sameGoods = [&](std::size_t r) {
        return rec::getI32(at(r, kTow)) == e->Tow && rec::getI16(at(r, kPost)) == e->Post;
      };
      auto match = [&](std::size_t r) { return sameGoods(r) && rec::getI64(at(r, kZenPrix)) == e->ZenPrix.ticks; };
      std::optional<std::size_t> hit;
      for (const std::size_t r : byNote.at(e->NomDok)) {
        if (!sameGoods(r)) continue;
        // A line of the batch's own receipt note with its goods whose figures cannot be
        // reckoned with may be the batch's line with its price damaged: it is named, not
        // passed over for another line.
        core::requireReckons(path, core::recordName(static_cast<std::int64_t>(r) + 1),
                             rec::NaklSod::decode(bytes.data() + r * rec::NaklSod::kSize));
        if (match(r)) {
          hit = r;
          break;
        }
      }
      if (!hit)
        if (const std::size_t r = firstOf.at(Goods{e->Tow, e->Post, e->ZenPrix.ticks}); r < count) hit = r;
      if (!hit) continue;
      const std::string name = core::recordName(static_cast<std::int64_t>(*hit) + 1);
      auto it = changed.find(*hit);
      if (it == changed.end()) {
        it = changed.emplace(*hit, rec::NaklSod::decode(bytes.data() + *hit * rec::NaklSod::kSize)).first;
        core::requireReckons(path, name, it->second);
      }
      rec::NaklSod& l = it->second;
      // The returned quantities summed on a sound line: beyond the money range, the return
      // is refused by what it would do to the line, which is not called damaged.
      core::reckonWith(path, name, l, [&] { l.KolWozw = l.KolWozw + e->Kol; });
      core::requireReckons(path, name, l);
    }
    if (!changed.empty()) out.emplace_back(path, std::move(changed));
  }
  return out;
}

}  // namespace

// Writes the receipt lines kolWozwChanges reckoned.
void writeKolWozw(const KolWozwChanges& changes) {
  for (const auto& [path, changed] : changes) {
    const fs::RecordFile<rec::NaklSod> f(path, fs::Count::Floor);
    for (const auto& [r, l] : changed) f.write(static_cast<std::int64_t>(r) + 1, l);
  }
}

void ZapKolWozw(const std::vector<PrixStr>& mas) { writeKolWozw(kolWozwChanges(mas)); }

namespace {

const char kNotPosted[] = " Возврат не проведен.";

core::Notice refusal(std::string text) { return {std::move(text), ui::Icon::Warning, kOperTitle}; }

using rec::round2;

// Everything the posting relies on, re-read under the lock before the first write; the
// receipt lines the returned quantities go to reckoned into `kolWozw` for the writes,
// which change nothing they were reckoned from. A batch that is no longer the one a line
// was taken from is told in the one wording of a change made meanwhile.
std::optional<core::Notice> preflight(const WozwDoc& d, KolWozwChanges& kolWozw) {
  if (auto r = core::workDateRefusal(kNotPosted)) return refusal(std::move(*r));
  // Every line's batch from one read of the stock file.
  const std::vector<rec::Partija> stock = core::readStock();
  const int n = static_cast<int>(d.lines.size());
  for (int i = 0; i < n; ++i) {
    const rec::NaklSod& l = d.lines[static_cast<std::size_t>(i)];
    const std::string name = lineName(d.names, l.Tow, i);
    const std::int32_t b = l.NomDok;
    if (b < 1 || static_cast<std::size_t>(b) > stock.size())
      return refusal(name + "партии " + std::to_string(b) + " нет в файле склада." + kNotPosted);
    const rec::Partija& p = stock[static_cast<std::size_t>(b - 1)];
    // Another workstation refilled the slot with other goods or moved the batch meanwhile:
    // it is no longer the batch the line was taken from.
    if (p.Tow != l.Tow || p.Post != d.post || p.Skl != d.skl)
      return core::changedMeanwhileNotice(core::batchName(b));
    // A batch damaged since its line was taken is named, not its figures.
    if (!core::batchReckons(p, core::g().TekKurs.Kurs.toDouble()))
      return refusal(name +
                     core::damagedText(core::skladFile(), core::batchName(b), {},
                                       core::damageOf(p).value_or(core::Damage::Range)) +
                     kNotPosted);
    if (l.Kol > p.Ostatok) return refusal(name + core::onlyLeftText(b, p.Ostatok) + kNotPosted);
    if (l.Kol > p.Rezerv)
      return refusal(name + "резерв партии " + std::to_string(b) + " меньше количества строки." + kNotPosted);
  }
  // The receipt lines the returned quantities go to, as stored now: one that cannot be
  // reckoned with, or would not be with the quantity added, is named.
  std::vector<PrixStr> mas;
  for (const rec::NaklSod& l : d.lines) {
    const rec::Partija& p = stock[static_cast<std::size_t>(l.NomDok - 1)];
    mas.push_back({p.Post, p.Tow, p.ZenPrix, l.Kol, p.DataPrix, static_cast<std::int32_t>(p.NomDok)});
  }
  try {
    kolWozw = kolWozwChanges(mas);
  } catch (const core::DamagedRecord& e) {
    return refusal(e.text() + kNotPosted);
  }
  if (d.post > 0 && !parties::readKontr(parties::Party::Supplier, d.post))
    return refusal("Карточка поставщика " + std::to_string(d.post) + " не найдена." + kNotPosted);
  if (core::nextNaklNom(core::rasx3File()) > core::kMaxNom)
    return refusal(std::string("В этом месяце уже 32767 накладных.") + kNotPosted);
  if (fs::RecordFile<rec::NaklSod>(core::rasx5File(), fs::Count::Floor).count() + n > core::kMaxNom)
    return refusal(std::string("Строк накладных этого месяца было бы больше 32767.") + kNotPosted);
  if (!core::VurnHasRoom(2)) return refusal(core::kVurnFullText + std::string(kNotPosted));
  return std::nullopt;
}

// The purchase and sale prices of each line's batch as the window read them, which the
// note states and its sums are reckoned from. Another workstation's price set on the
// batch meanwhile refuses the return: the note would state a price the batch no longer
// had. What the posting reckons anew (the remainder, the reservations) is not held.
core::AsRead returnPricesAsRead(const std::vector<rec::NaklSod>& lines) {
  const std::string file = core::skladFile();
  core::AsRead read;
  for (const rec::NaklSod& l : lines) {
    // Only the prices are compared: the batch is the line's prices.
    rec::Partija shown;
    shown.ZenPrix = l.ZenPrix;
    shown.ZenOtp = l.ZenOtp;
    read.named(file, l.NomDok, shown, {"ZenPrix", "ZenOtp"}, core::batchName(l.NomDok));
  }
  return read;
}

// The writes, inside the caller's hold: every failing write throws and the hold is
// rolled back whole. Answers the note's number; `out.beep` is set once a return from
// production reaches the supplier's card.
std::int16_t EndWozw(const WozwDoc& d, const KolWozwChanges& kolWozw, WozwOutcome& out) {
  const core::Globals& g = core::g();
  // The sums as the lines give them now, each product in kopecks.
  Cy sPost, sPrix, sOtp;
  for (const rec::NaklSod& l : d.lines) {
    core::addToSum(sPost, core::reckonSum([&] { return round2(rec::mulCy(l.Kol, l.ZenPost)); }));
    core::addToSum(sPrix, core::reckonSum([&] { return round2(rec::mulCy(l.Kol, l.ZenPrix)); }));
    core::addToSum(sOtp, core::reckonSum([&] { return round2(rec::mulCy(l.Kol, l.ZenOtp)); }));
  }
  // 1. Batches.
  {
    const fs::RecordFile<rec::Partija> f(core::skladFile(), fs::Count::Floor);
    for (const rec::NaklSod& l : d.lines) {
      rec::Partija p = f.read(l.NomDok);
      core::takeReserved(p, l.Kol);
      p.DataOtp = g.WorkDate;
      f.write(l.NomDok, p);
      if (p.Ostatok.ticks == 0)
        for (core::Notice& n : core::AppendArhiv(p)) out.told.push_back(std::move(n));
    }
  }
  // 2. Note header.
  const fs::RecordFile<rec::NaklSha> sha(core::rasx3File(), fs::Count::Floor);
  const std::int64_t n = sha.count() + 1;
  const auto nom = static_cast<std::int16_t>(n);
  rec::NaklSha h;
  h.Nom = nom;
  h.Vid = 2;
  h.Data = g.WorkDate;
  h.Kontr = d.post;
  h.NomDokTxt = base::fitWidth(std::to_string(n), 6);
  h.Neprow = false;
  h.NomFaktur = 0;
  h.SumPost = sPost;
  h.SumSeb = sPrix;
  h.SumDok = sOtp;
  h.SumSkl = sOtp;
  h.Skl = d.skl;
  h.Kurs = static_cast<float>(g.TekKurs.Kurs.toDouble());
  sha.write(n, h);
  // 3. Note lines.
  const fs::RecordFile<rec::NaklSod> sod(core::rasx5File(), fs::Count::Floor);
  const std::int64_t m = sod.count();
  for (std::size_t i = 0; i < d.lines.size(); ++i) {
    rec::NaklSod l = d.lines[i];
    l.NomDok = nom;
    sod.write(m + static_cast<std::int64_t>(i) + 1, l);
  }
  // 4. Journal and turnover: 41 credit by the sale value, the purchase value to the
  // supplier (60) or to production (20), the markup to 42.
  const std::int16_t dt = d.post > 0 ? 60 : 20;
  core::PostEntries({core::VurnEntry(13, nom, dt, 41, sPrix, base::trim(d.postNaz)),
                     core::VurnEntry(13, nom, 42, 41, sOtp - sPrix, "Списание наценки")});
  // 5. Supplier card.
  if (d.post > 0) {
    parties::UpdateKontr(parties::Party::Supplier, d.post, [&](rec::Kontragent& c) {
      c.Saldo += -sPrix;
      c.DataOper = g.WorkDate;
    });
  } else {
    out.beep = true;
  }
  // 6. Supplier account card.
  core::AppendKrtEntry(parties::kindOf(parties::Party::Supplier), d.post > 0 ? d.post : 0, 2,
                       static_cast<std::int32_t>(n), sPost, sPrix);
  // 7. The receipt lines the goods came in with, as the pre-flight reckoned them.
  writeKolWozw(kolWozw);
  return nom;
}

}  // namespace

WozwOutcome PostWozw(core::PostingLock& lock, const WozwDoc& doc) {
  WozwOutcome out;
  std::int16_t nom = 0;
  KolWozwChanges kolWozw;
  const core::PostingOutcome r = core::runPosting(
      lock, kOperTitle,
      [&]() -> std::optional<core::Notice> {
        if (std::optional<core::Notice> refused = preflight(doc, kolWozw)) return refused;
        return core::changedMeanwhile(returnPricesAsRead(doc.lines));
      },
      [&] {
        nom = EndWozw(doc, kolWozw, out);
        core::SettleWrem();
      });
  if (!r.stored()) {
    out.notice = r.notice;
    return out;
  }
  out.posted = true;
  out.nomDok = nom;
  return out;
}

}  // namespace warehouse

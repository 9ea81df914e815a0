#include "dispatch/wrem_otp.h"

#include <array>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/as_read.h"
#include "core/connect.h"
#include "core/damaged.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/posting.h"
#include "core/notes.h"
#include "core/reserve.h"
#include "dispatch/amounts.h"
#include "dispatch/post.h"
#include "platform/base/error.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace dispatch {

using rec::Cy;

namespace {

std::string wremError(const std::string& err) {
  return "Возникает ошибка в модуле EndOtpWrem: " + err + " Сообщите программисту!";
}

// What the window reckons of each line of a stored note: its sums at the four prices
// and its quantity, which the totals and the reserved quantities add up. None for a
// line whose own figures leave the money range (the grid's unrounded sum included).
std::optional<std::array<Cy, 5>> lineAmounts(const rec::NaklSod& d) {
  try {
    (void)rec::mulCy(d.ZenOtp, d.Kol);
    return std::array<Cy, 5>{sum2(d.Kol, d.ZenPost), sum2(d.Kol, d.ZenPrix), sum2(d.Kol, d.ZenOtp),
                             sum2(d.Kol, d.ZenSkl), d.Kol};
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return std::nullopt;
  }
}

// The size of a figure, to tell which of two figures whose sum leaves the money range is
// the damaged one: no real figure comes near the end of the range.
std::uint64_t size(Cy v) {
  return v.ticks < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v.ticks) : static_cast<std::uint64_t>(v.ticks);
}

// Adds a line's figure `v` to its batch's figure `acc` as the posting does. False when the
// sum leaves the money range by the line's figure, the larger of the two; a batch's
// figure the larger is the batch's damage, which the posting names, and passes here.
bool batchTakes(Cy& acc, Cy v) {
  try {
    acc = acc + v;
    return true;
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return size(v) < size(acc);
  }
}

// What the posting reckons of stored line `d`, sold at its own price from its batch as
// `after` holds it after the note's earlier lines (read from `stock` at first): its
// markup and revaluation (saleLine), and the batch's sold sum and markup taking them
// (core::sellFromBatch). None when the line's figures cannot be reckoned so. A batch the
// stock does not hold, or one that cannot be reckoned itself, is the posting's to name:
// the line is then reckoned at the prices it was stored with.
std::optional<std::array<Cy, 2>> saleAmounts(const rec::NaklSod& d, const std::vector<std::uint8_t>& stock,
                                             std::map<std::int16_t, rec::Partija>& after) {
  rec::Partija own;
  own.ZenPrix = d.ZenPrix;
  own.ZenOtp = d.ZenSkl;
  rec::Partija* b = &own;
  if (d.Part >= 1 && static_cast<std::size_t>(d.Part) * rec::Partija::kSize <= stock.size()) {
    auto it = after.find(d.Part);
    if (it == after.end()) {
      const rec::Partija p =
          rec::Partija::decode(stock.data() + static_cast<std::size_t>(d.Part - 1) * rec::Partija::kSize);
      if (p.Tow == d.Tow && core::batchReckons(p, core::g().TekKurs.Kurs.toDouble()))
        it = after.emplace(d.Part, p).first;
    }
    if (it != after.end()) b = &it->second;
  }
  try {
    const SaleLine l = saleLine(d.Kol, d.ZenOtp, *b);
    if (!batchTakes(b->SumOtp, l.sum) || !batchTakes(b->NacenReal, l.markup)) return std::nullopt;
    return std::array<Cy, 2>{l.markup, l.pereoc};
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return std::nullopt;
  }
}

// The refusal of a stored note one of whose batches holds less in reserve than the
// note's lines on it: the administrator lowered its reservation on the batch's card. The
// note cannot be posted as it is; it stays stored and may be deleted from the hub's list,
// which gives back what the batch still holds. None when every batch holds its lines. A
// batch the stock does not hold, of other goods now, or one that cannot be reckoned is
// the posting's to name.
std::optional<core::Notice> clearedOnCard(const std::vector<rec::NaklSod>& lines, const std::vector<std::uint8_t>& stock,
                                          const std::string& kept) {
  std::map<std::int16_t, Cy> perBatch;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const rec::NaklSod& d = lines[i];
    if (d.Part < 1 || static_cast<std::size_t>(d.Part) * rec::Partija::kSize > stock.size()) continue;
    const rec::Partija p =
        rec::Partija::decode(stock.data() + static_cast<std::size_t>(d.Part - 1) * rec::Partija::kSize);
    if (p.Tow != d.Tow || !core::reckons(p)) continue;
    Cy& sum = perBatch[d.Part];
    sum += d.Kol;
    if (!core::ReserveRows::clearedOnCard(p, sum)) continue;
    return core::Notice{core::lineText(static_cast<int>(i) + 1) + "резерв партии " + std::to_string(d.Part) +
                            " уже снят на её карточке (в ней зарезервировано только " + core::quantityText(p.Rezerv) +
                            "), накладную нельзя продолжить. " + kept +
                            " Её можно удалить в списке отложенных накладных.",
                        ui::Icon::Warning, "Внимание!"};
  }
  return std::nullopt;
}

// What a takeover tells when the note the hub listed is no longer stored under its
// number: continued or deleted on another workstation meanwhile.
core::Notice goneNotice(int n) { return core::changedMeanwhileNotice(core::storedNoteName(n)); }

}  // namespace

int freeWremOtpNom() {
  for (int n = 1; n <= kMaxWremOtp; ++n) {
    bool used = true;
    try {
      used = fs::exists(core::rasxTempFile(n));
    } catch (const std::exception&) {
      used = true;  // a number whose file cannot be looked at is not taken
    }
    if (!used) return n;
  }
  return 0;
}

WremOtpOutcome EndOtpWrem(core::PostingLock& lock, const OtpVhod& in, const HeldBatch& batchOf, int& nom) {
  const core::Globals& s = core::g();
  bool damaged = false;
  const core::PostingOutcome r = core::runPosting(
      lock, "",
      [&]() -> std::optional<core::Notice> {
        // A line is stored at its batch's prices: a batch whose figures cannot be reckoned
        // gives none, and nothing is stored.
        for (std::size_t i = 0; i < in.lines.size(); ++i) {
          const OtpStr& l = in.lines[i];
          const rec::Partija* b = l.Kol <= Cy{} ? nullptr : batchOf(l.Part);
          if (!b) continue;
          if (const std::optional<core::Damage> d = core::damageOf(*b)) {
            damaged = true;
            return core::Notice{core::lineText(static_cast<int>(i) + 1) +
                                    core::damagedText(core::skladFile(), core::batchName(l.Part),
                                                      "Накладная не сохранена.", *d),
                                ui::Icon::Warning, "Внимание!"};
          }
        }
        nom = freeWremOtpNom();
        if (nom == 0)
          return core::Notice{"Внимание! Число незакрытых накладных превышает максимум (99 шт.)", ui::Icon::None,
                              "Сохранение временной накладной"};
        return std::nullopt;
      },
      [&] {
        std::array<Cy, 4> itog{};
        std::vector<std::uint8_t> bytes;
        for (const OtpStr& l : in.lines) {
          if (l.Kol <= Cy{}) continue;  // a row with no quantity is not stored
          const rec::Partija* held = batchOf(l.Part);
          if (!held) throw base::VbError(63, "партия " + std::to_string(l.Part));
          const rec::Partija& b = *held;
          rec::NaklSod d;
          d.NomDok = 0;
          d.Part = static_cast<std::int16_t>(l.Part);
          d.Post = b.Post;
          d.Tow = l.Tow;
          d.ZenPost = b.ZenPrix;
          d.ZenPrix = b.ZenPrix;
          d.ZenOtp = l.Wrem ? l.Zen : round2(l.Zen);
          d.ZenSkl = b.ZenOtp;
          d.Kol = l.Kol;
          d.Stel = b.Stel;
          d.Pol = b.Pol;
          d.Mest = b.Mest;
          d.Stran = b.Stran;
          d.TamDekl = b.TamDekl;
          // The note's totals of its lines' sums, through the one rule of sums.
          core::addToSum(itog[0], core::reckonSum([&] { return sum2(d.Kol, d.ZenPost); }));
          core::addToSum(itog[1], core::reckonSum([&] { return sum2(d.Kol, d.ZenPrix); }));
          core::addToSum(itog[2], core::reckonSum([&] { return sum2(d.Kol, d.ZenOtp); }));
          core::addToSum(itog[3], core::reckonSum([&] { return sum2(d.Kol, d.ZenSkl); }));
          const std::size_t off = bytes.size();
          bytes.resize(off + rec::NaklSod::kSize);
          d.encode(bytes.data() + off);
        }
        // The lines file whole (a file left behind without its header loses its old
        // records), then the header that makes the note exist.
        fs::RawRecordFile(core::rasxTmpSodFile(nom), rec::NaklSod::kSize).rewrite(bytes);
        rec::NaklSha h;
        h.Nom = 1;
        h.Vid = (in.tekOper == 111 || in.tekOper == 11) ? 5 : 4;
        h.Data = s.WorkDate;
        h.Kontr = in.kli;
        h.NomDokTxt = "Времен";
        h.Neprow = in.neprow;
        h.NomFaktur = 0;
        h.SumPost = itog[0];
        h.SumSeb = itog[1];
        h.SumDok = itog[2];
        h.SumSkl = itog[3];
        h.Skl = in.skl;
        h.Kurs = static_cast<float>(s.TekKurs.Kurs.toDouble());
        std::vector<std::uint8_t> head(rec::NaklSha::kSize);
        h.encode(head.data());
        fs::RawRecordFile(core::rasxTempFile(nom), rec::NaklSha::kSize).rewrite(head);
        // The reservations now belong to the note.
        core::SettleWrem();
      },
      [](const std::string& reason) { return core::Notice{wremError(reason), ui::Icon::None, "", true}; });
  switch (r.kind) {
    case core::PostingOutcome::Kind::Stored:
      return {WremOtpResult::Stored, std::nullopt};
    case core::PostingOutcome::Kind::Refused:
      // A damaged record the writes met is told by its reason, as a failure to store.
      if (!r.reason.empty()) break;
      return {damaged ? WremOtpResult::Damaged : WremOtpResult::NoNumber, r.notice};
    case core::PostingOutcome::Kind::Failed:
    case core::PostingOutcome::Kind::NoLock:
      break;
  }
  return {WremOtpResult::Failed, r.notice};
}

ZagrWremOutcome ZagrWrem(core::PostingLock& lock, int n, WremOtp& out) {
  out = WremOtp{};
  bool gone = false;
  bool trying = false;  // the dry run of the note's posting began
  bool tried = false;   // and went through
  const std::string kept =
      "Временная накладная № " + std::to_string(n) + " не продолжена, она сохранена без изменений.";
  // 1. The note read and reckoned, and its posting run through as the finish button would
  // run it, then undone: a note its posting would refuse (a damaged batch, card, turnover
  // row, or a figure the posting reckons leaving the money range) is not taken over, and
  // stays stored with its reservations, since leaving the window deletes what it took over.
  // The note as this hold reads it: the second hold takes over only this note.
  core::StoredNote reckoned;
  const core::PostingOutcome trial = core::runPosting(
      lock, kOtpTitle,
      [&]() -> std::optional<core::Notice> {
        reckoned = core::readStoredNote(n);
        if (n < 1 || n > kMaxWremOtp || !reckoned.exists) {
          gone = true;
          return std::nullopt;
        }
        std::string damaged;
        if (reckoned.headLength < static_cast<std::int64_t>(rec::NaklSha::kSize)) {
          damaged = "нет заголовка накладной";
        } else if (reckoned.linesLength % static_cast<std::int64_t>(rec::NaklSod::kSize) != 0) {
          damaged = "файл строк накладной поврежден";
        } else {
          out.sha = rec::NaklSha::decode(reckoned.head.data());
          out.lines.clear();
          for (std::size_t off = 0; off + rec::NaklSod::kSize <= reckoned.lines.size(); off += rec::NaklSod::kSize)
            out.lines.push_back(rec::NaklSod::decode(reckoned.lines.data() + off));
        }
        if (damaged.empty()) {
          // Every record and every figure the window makes of the lines is reckoned before
          // anything is changed: a damaged header or line keeps the whole note stored.
          if (const std::optional<core::Damage> d = core::damageOf(out.sha))
            return core::Notice{core::damagedText(core::rasxTempFile(n), core::recordName(1), kept, *d),
                                ui::Icon::Warning, "Внимание!"};
          // A line of no batch or no quantity was never stored by a dispatch: it is damaged
          // as a line whose figure leaves its range.
          // What the posting will reckon of each line is reckoned too: its markup and
          // revaluation, what its batch takes of them, and the note's totals of them.
          core::DamagedRecords lines;
          std::string beyond;  // the sound lines whose own figures or sale would leave the money range
          const std::vector<std::uint8_t> stock = core::readStockBytes();
          std::map<std::int16_t, rec::Partija> after;
          std::vector<std::optional<std::array<Cy, 7>>> amounts;
          amounts.reserve(out.lines.size());
          for (std::size_t i = 0; i < out.lines.size(); ++i) {
            const rec::NaklSod& d = out.lines[i];
            const std::string name = core::recordName(static_cast<std::int64_t>(i) + 1);
            bool sound = d.Part >= 1 && d.Kol.ticks != 0;
            if (!sound)
              lines.note(name);
            else
              sound = lines.noteUnlessReckons(name, d);
            std::optional<std::array<Cy, 5>> own = sound ? lineAmounts(d) : std::nullopt;
            std::optional<std::array<Cy, 2>> sale = own ? saleAmounts(d, stock, after) : std::nullopt;
            // A sound record whose own sums cannot be reckoned, or whose sale cannot, is named
            // as one whose figures would leave the money range, not as damaged.
            if ((sound && !own) || (own && !sale)) beyond += (beyond.empty() ? "" : ", ") + name;
            if (!sale) {
              amounts.emplace_back();
              continue;
            }
            amounts.push_back(std::array<Cy, 7>{(*own)[0], (*own)[1], (*own)[2], (*own)[3], (*own)[4], (*sale)[0],
                                                (*sale)[1]});
          }
          const core::RangedSums<7> sums = core::sumLeavingOut(amounts);
          if (!lines.empty())
            return core::Notice{lines.text(core::rasxTmpSodFile(n), {kept, kept}), ui::Icon::Warning, "Внимание!"};
          if (!beyond.empty())
            return core::Notice{core::outOfRangeText(core::rasxTmpSodFile(n), beyond) + " " + kept, ui::Icon::Warning,
                                "Внимание!"};
          if (sums.anyBeyond()) return core::Notice{core::totalsBeyondText(kept), ui::Icon::Warning, "Внимание!"};
          if (std::optional<core::Notice> c = clearedOnCard(out.lines, stock, kept)) return c;
          out.itog = {sums.sum[0], sums.sum[1], sums.sum[2], sums.sum[3]};
          return std::nullopt;
        }
        return core::Notice{"Временная накладная № " + std::to_string(n) + " не может быть продолжена: " + damaged + ".",
                            ui::Icon::Warning, "Внимание!"};
      },
      [&] {
        trying = true;
        if (!gone) {
          OtpVhod in;
          in.tekOper = 10;  // a stored note always continues as a dispatch on consignment
          in.kli = out.sha.Kontr;
          in.skl = out.sha.Skl;
          in.neprow = out.sha.Neprow.isTrue();
          for (const rec::NaklSod& d : out.lines) {
            OtpStr l;
            l.Part = d.Part;
            l.Tow = d.Tow;
            l.Kol = d.Kol;
            l.Zen = d.ZenOtp;
            l.Wrem = true;
            in.lines.push_back(l);
          }
          dryRunOtp(in, " " + kept, lock);
        }
        tried = true;
        throw core::Refused(core::Notice{});  // the dry run is undone whole
      },
      notSavedAfterBeep(kOtpTitle));
  if (!tried) {
    out = WremOtp{};
    core::PostingOutcome r = trial;
    // What the posting refused (a damaged record its writes met, named by its file) is
    // told with the note said to be kept, not as a posting refused.
    if (trying && r.kind == core::PostingOutcome::Kind::Refused && r.notice) {
      std::string text = r.notice->text;
      if (!text.ends_with(kept)) {
        if (text.ends_with(core::kNotPosted)) text.resize(text.size() - std::string_view(core::kNotPosted).size());
        text += " " + kept;
      }
      r.notice = core::Notice{text, ui::Icon::Warning, "Внимание!"};
    }
    return {ZagrWremResult::Failed, r.notice};
  }
  if (gone) return {ZagrWremResult::Gone, goneNotice(n)};

  // 2. The takeover, under the lock taken again, of the note as the first hold read and
  // reckoned it: a note taken over elsewhere meanwhile, and another stored under its
  // number since, is left as it is.
  core::AsRead read;
  read.note(n, false, std::move(reckoned), core::storedNoteName(n));
  core::PostingLock again;
  if (!again.take()) {
    out = WremOtp{};
    return {ZagrWremResult::Failed, std::nullopt};
  }
  const core::PostingOutcome r = core::runPosting(
      again, kOtpTitle,
      [&]() -> std::optional<core::Notice> {
        if (!core::readStoredNote(n).exists) {
          gone = true;  // taken over elsewhere meanwhile: nothing to take
          return std::nullopt;
        }
        return core::changedMeanwhile(read);
      },
      [&] {
        if (gone) return;
        // The lines are reserved already: they become this workstation's rows again.
        core::ReserveRows rows;
        for (const rec::NaklSod& d : out.lines) rows.keep(d.Part, d.Kol);
        rows.journal();
        fs::removeFile(core::rasxTempFile(n));
        if (fs::exists(core::rasxTmpSodFile(n))) fs::removeFile(core::rasxTmpSodFile(n));
      },
      notSavedAfterBeep(kOtpTitle));
  if (!r.stored()) {
    out = WremOtp{};
    return {ZagrWremResult::Failed, r.notice};
  }
  if (gone) {
    out = WremOtp{};
    return {ZagrWremResult::Gone, goneNotice(n)};
  }
  return {ZagrWremResult::Resumed, std::nullopt};
}

}  // namespace dispatch

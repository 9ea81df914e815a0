// The posting of a client return (ZapWozw with ZapPrixWozw, ZapPartWozw, ZapPostWozw,
// ZapKrtWozw, ZapKasWozw and ZapBankWozw; its revaluation act, ZapOcenWozw, is the one
// act writer of dispatch/akt.h).
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/entries.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/kasorder.h"
#include "core/krt.h"
#include "core/lock.h"
#include "core/markup.h"
#include "core/notes.h"
#include "core/period.h"
#include "core/posting.h"
#include "core/records/layout.h"
#include "core/records/money_overflow.h"
#include "core/records/money_text.h"
#include "core/turnover.h"
#include "dispatch/akt.h"
#include "dispatch/amounts.h"
#include "dispatch/post.h"
#include "dispatch/wozw_kli_post.h"
#include "parties/kontr.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace dispatch {

using rec::Cy;

namespace {

constexpr std::int16_t kClientKind = 1;
const char kNotPosted[] = " Возврат не проведен.";
// The title of a return's failure.
const char kWozwTitle[] = "Ошибка!";

// "Строка <i + 1> накладной: " for the line at index i.
std::string lineText(std::size_t i) { return core::lineText(static_cast<int>(i) + 1); }

// The account the client is repaid from.
std::int16_t creditSchet(std::int16_t vid, std::int16_t kli) {
  switch (vid) {
    case 4:
      return kli > 0 ? rec::Schet::Sch62 : rec::Schet::Sch20;
    case 5:
      return rec::Schet::Sch50;
    case 6:
      return rec::Schet::Sch51;
    default:
      return 0;
  }
}

// What the pre-flight read and decided.
struct Plan {
  std::vector<std::size_t> lines;          // the returned lines (indexes into sod)
  std::vector<rec::NaklSod> fresh;         // those lines as stored now
  std::int16_t N = 0;                      // NomPrix
  std::vector<std::uint8_t> sklad;         // Sklad4.dat as read
  std::vector<std::int64_t> slots;         // the batch of each returned line
  std::string naz;                         // the client's name in the texts
};

std::optional<std::string> preflight(const WozwNakl& n, Plan& plan) {
  const core::Globals& s = core::g();
  if (auto r = core::workDateRefusal(kNotPosted)) return r;
  if (s.TekKurs.Kurs.ticks <= 0) return "Курс условной единицы должен быть больше нуля." + std::string(kNotPosted);
  if (creditSchet(n.sha.Vid, n.kli) == 0)
    return "Возврат возможен только по накладным на реализацию, за наличный и безналичный расчет." +
           std::string(kNotPosted);
  if (n.sod.size() != n.wozw.size() || n.sod.size() != n.recNo.size())
    throw base::VbError(5, "строки и количества возврата не совпадают");

  // The note's header as stored now: one whose sums cannot be reckoned takes no return.
  {
    const fs::RecordFile<rec::NaklSha> sha(core::rasx3File(n.papkaMes), fs::Count::Floor);
    if (const std::optional<rec::NaklSha> h = sha.readIfHeld(n.sha.Nom); h && h->Nom == n.sha.Nom) {
      if (const std::optional<core::Damage> d = core::damageOf(*h))
        return core::damagedText(sha.path(), core::noteName(*h), {}, *d) + kNotPosted;
    }
  }

  // The returned lines, read again as they are stored now.
  const fs::RecordFile<rec::NaklSod> rasx(core::rasx5File(n.papkaMes), fs::Count::Floor);
  const std::int64_t count = rasx.exists() ? rasx.count() : 0;
  for (std::size_t i = 0; i < n.sod.size(); ++i) {
    const Cy q = n.wozw[i];
    if (q.ticks <= 0) continue;
    const rec::NaklSod& l = n.sod[i];
    // The line as the window read it; what was returned of it is reckoned anew here.
    {
      const std::optional<rec::NaklSod> now =
          n.recNo[i] >= 1 && n.recNo[i] <= count ? std::optional<rec::NaklSod>(rasx.read(n.recNo[i])) : std::nullopt;
      rec::NaklSod held = rec::NaklSod::decode(l.raw.data());
      if (now) held.KolWozw = now->KolWozw;
      core::AsRead::Bytes bytes(rec::NaklSod::kSize);
      held.encode(bytes.data());
      core::AsRead read;
      read.record(rasx.path(), rec::NaklSod::kSize, n.recNo[i], std::move(bytes),
                  "накладная № " + std::to_string(std::lround(l.NomDok)) + ", строка " + std::to_string(i + 1));
      if (const std::optional<core::Notice> changed = core::changedMeanwhile(read)) return changed->text;
    }
    const rec::NaklSod f = rasx.read(n.recNo[i]);
    // What is left to return. A line whose figures cannot be reckoned, as stored now or as
    // the window read it, is named: nothing is written.
    Cy r;
    try {
      core::requireReckons(rasx.path(), core::recordName(n.recNo[i]), f);
      core::requireReckons(rasx.path(), core::recordName(n.recNo[i]), l);
      r = core::reckonWith(rasx.path(), core::recordName(n.recNo[i]), [&] { return f.Kol - f.KolWozw; });
    } catch (const core::DamagedRecord& e) {
      return lineText(i) + e.text() + kNotPosted;
    }
    if (q > r)
      return lineText(i) + "можно вернуть только " + rec::amountInPattern(r < Cy{} ? Cy{} : r, "") + "." + kNotPosted;
    plan.lines.push_back(i);
    plan.fresh.push_back(f);
  }
  if (plan.lines.empty()) return "Нет товаров для возврата." + std::string(kNotPosted);

  // The numbers, each within 16 bits.
  const std::int64_t nom = core::nextNaklNom(core::prix3File());
  if (nom > core::kMaxNom) return "В этом месяце уже 32767 приходных накладных." + std::string(kNotPosted);
  plan.N = static_cast<std::int16_t>(nom);
  plan.sklad = core::readStockBytes();
  // New batches take the free records of the stock file, else they are appended.
  plan.slots = core::batchSlots(plan.sklad, plan.lines.size());
  if (plan.slots.back() > core::kMaxNom)
    return "На складе нет свободных кодов партий: их не может быть больше 32767." + std::string(kNotPosted);
  if (fs::RecordFile<rec::AktSha>(core::ocenShaFile(), fs::Count::Floor).count() + 1 > core::kMaxNom)
    return "В этом месяце уже 32767 актов переоценки." + std::string(kNotPosted);
  if (!core::VurnHasRoom(3)) return core::kVurnFullText + std::string(kNotPosted);
  if (n.sha.Vid != 4 && !core::KasOrderHasRoom()) return core::kKasOrderFullText + std::string(kNotPosted);
  plan.naz = base::trim(n.nazKr);
  if (n.kli > 0) {
    // Every kind of return writes onto the client's card or account card: a card that
    // cannot be reckoned with (its saldo at the bottom of the money range) is named and
    // the return refused, as the sale refuses it.
    const auto card = parties::readReckonedKontr(parties::Party::Client, n.kli);
    if (!card) return "Клиента с кодом " + std::to_string(n.kli) + " нет в справочнике." + std::string(kNotPosted);
    plan.naz = base::trim(card->NazKr);
  }
  return std::nullopt;
}

// Throws as the posting would when the client's card cannot take the return of `sum` at
// client prices: a card that cannot be reckoned with (core::DamagedRecord naming it) and,
// for a consignment sale, a saldo the return would take out of the money range
// (fs::DamagedWrite naming the card and its saldo, as the write check would refuse the
// card). Reads the card as stored now and writes nothing; production, and a
// code without a card (the pre-flight names it), pass.
void requireCardTakes(const WozwNakl& n, Cy sum) {
  if (n.kli <= 0) return;
  const std::optional<rec::Kontragent> card = parties::readReckonedKontr(parties::Party::Client, n.kli);
  if (!card || n.sha.Vid != 4) return;
  const std::string file = parties::kontrFile(parties::Party::Client).path();
  core::requireReckons(file, core::clientCardName(*card, n.kli), *card);
  // A saldo the return would take out of the money range, by the difference itself or to
  // a figure the card cannot hold, is named by its figure as the write check names it.
  rec::Kontragent after = *card;
  bool beyond = false;
  try {
    after.Saldo -= sum;
  } catch (const rec::MoneyOverflow&) {
    beyond = true;
  }
  const std::optional<rec::WrongFigure> w = beyond ? std::nullopt : rec::wrongFigure(after);
  if (beyond || w) {
    std::vector<std::uint8_t> bytes(rec::Kontragent::kSize);
    (beyond ? *card : after).encode(bytes.data());
    throw fs::DamagedWrite(file, n.kli, beyond ? std::string("Saldo") : std::string(w->name), !beyond && w->negative,
                           fs::DamagedWrite::AsRead::Sound, std::move(bytes));
  }
}

void writeAll(const WozwNakl& n, Plan& plan, WozwProvod& out) {
  const core::Globals& s = core::g();
  const Cy kurs = s.TekKurs.Kurs;
  const float kursF = static_cast<float>(kurs.toDouble());
  const std::int16_t vid = n.sha.Vid;
  const std::int16_t K = creditSchet(vid, n.kli);
  const std::array<Cy, 4>& sum = out.SumWozw;

  // 1. The returned quantities into the dispatch note's lines, in its own month folder.
  {
    const fs::RecordFile<rec::NaklSod> rasx(core::rasx5File(n.papkaMes), fs::Count::Floor);
    for (std::size_t k = 0; k < plan.lines.size(); ++k) {
      rec::NaklSod f = plan.fresh[k];
      f.KolWozw += n.wozw[plan.lines[k]];
      rasx.write(n.recNo[plan.lines[k]], f);
    }
  }

  // 2. The receipt note of kind 2.
  rec::NaklSha h;
  h.Nom = plan.N;
  h.Vid = 2;
  h.Data = s.WorkDate;
  h.Kontr = n.kli;
  h.NomDokTxt = std::to_string(plan.N);
  h.Neprow = false;
  h.NomFaktur = 0;
  h.SumPost = sum[0];
  h.SumSeb = sum[1];
  h.SumDok = sum[2];
  h.SumSkl = sum[3];
  h.Skl = n.sha.Skl;
  h.Kurs = kursF;
  fs::RecordFile<rec::NaklSha>(core::prix3File(), fs::Count::Floor).write(plan.N, h);
  out.NomPrix = plan.N;

  // 3. Its lines, a new batch for each and the suppliers' counters; the act lines.
  std::vector<rec::AktSod> ocen;
  struct Supplier {
    Cy sumProd, nacenWal;
  };
  std::map<std::int16_t, Supplier> suppliers;
  {
    const fs::RecordFile<rec::NaklSod> prix(core::prix5File(), fs::Count::Floor);
    const fs::RecordFile<rec::Partija> sklad(core::skladFile(), fs::Count::Floor);
    const std::int64_t total = static_cast<std::int64_t>(plan.sklad.size() / rec::Partija::kSize);
    std::int64_t m = prix.count();
    for (std::size_t k = 0; k < plan.lines.size(); ++k) {
      const rec::NaklSod& l = n.sod[plan.lines[k]];
      const Cy q = n.wozw[plan.lines[k]];
      if (l.ZenOtp != l.ZenSkl) ocen.push_back(pereocLine(l.Post, n.sha.Skl, l.Tow, l.ZenOtp, l.ZenSkl, q));
      rec::NaklSod d = l;
      d.NomDok = plan.N;
      d.Kol = q;
      prix.write(++m, d);

      const std::int64_t j = plan.slots[k];
      rec::Partija b;
      if (j <= total) b = rec::Partija::decode(plan.sklad.data() + static_cast<std::size_t>(j - 1) * rec::Partija::kSize);
      b.Kod = static_cast<std::int16_t>(j);
      b.Stran = l.Stran;
      b.Skl = n.sha.Skl;
      b.Stel = 0;
      b.Tow = l.Tow;
      b.Post = l.Post;
      b.NomDok = static_cast<float>(plan.N);
      b.DataPrix = s.WorkDate;
      b.ZenPrix = l.ZenPrix;
      b.ZenOtp = l.ZenSkl;
      b.KolPrix = q;
      b.Ostatok = q;
      b.DataOtp = 0;
      b.NacenReal = Cy{};
      b.SumOtp = Cy{};
      b.Pol = 0;
      b.KursPrix = kursF;
      b.Rezerv = Cy{};
      b.ZenOtpWal = static_cast<float>(l.ZenSkl.toDouble() / kurs.toDouble());
      b.Mest = 0;
      b.SrokGodn = 0;
      b.TamDekl = l.TamDekl;
      sklad.write(j, b);
      out.batches.push_back(j);

      if (l.Post > 0) {
        Supplier& p = suppliers[l.Post];
        core::addToSum(p.sumProd, core::reckonSum([&] { return rec::mulCy(l.ZenPrix, q); }));
        core::addToSum(p.nacenWal, core::reckonSum([&] { return core::markupWal(l.ZenOtp, l.ZenPrix, q, kurs); }));
      }
    }
  }
  // The suppliers' counters, each card read and written once with its lines' sums; a
  // code without a card is passed over.
  for (const auto& [post, p] : suppliers)
    if (parties::readKontr(parties::Party::Supplier, post))
      parties::UpdateKontr(parties::Party::Supplier, post, [&](rec::Kontragent& c) {
        c.SumProd -= p.sumProd;
        c.NacenWal -= p.nacenWal;
      });
  // The revaluation act of the lines that come back at a price other than their
  // warehouse price; its sum is taken over the whole return.
  if (!ocen.empty()) out.NomOcen = writePereocAct(ocen, sum[3] - sum[2], static_cast<float>(plan.N), n.kli, kPereocWozw);

  // 4. The client's account card: the goods returned.
  core::AppendKrtEntry(kClientKind, n.kli, rec::VidKrtOper::WozwratTowara, plan.N, sum[1], sum[2]);

  // 5. The money paid back in cash or by the bank.
  if (vid == 5 || vid == 6) {
    out.NomKasOrder = core::AppendKasOrderEntry(core::KasOrderEntry(rec::VidOrder::Rasxod, rec::Schet::Sch62, K, sum[2],
                                                                    vid == 5 ? 1 : 2, core::OrderRate::None),
                                                core::OrderSod::plain("Возврат товаров " + plan.naz))
                          .Nom;
    core::AppendKrtEntry(kClientKind, n.kli, vid == 5 ? rec::VidKrtOper::WozwratNal : rec::VidKrtOper::WozwratBeznal,
                         out.NomKasOrder, sum[1], sum[2]);
  }

  // 6. A consignment sale: the client owes that much less.
  if (vid == 4 && n.kli > 0)
    parties::UpdateKontr(parties::Party::Client, n.kli, [&](rec::Kontragent& c) { c.Saldo -= sum[2]; });

  // 7. Journal and turnover of the month and of the working day: the goods at purchase
  // prices and the markup, together 41 debited and K credited with the sale total; the
  // markup also leaves account 42 for 46 when the note is of the working month, for 80
  // when it is of an earlier one.
  const Cy M = sum[2] - sum[1];
  const bool sameMonth = core::monthFolderName(n.sha.Data) == core::monthFolderName(s.WorkDate);
  core::PostEntries(
      {core::VurnEntry(rec::KodOper::WozwKli, plan.N, rec::Schet::Sch41, K, sum[1], "Возврат: " + plan.naz, K),
       core::VurnEntry(rec::KodOper::WozwKli, plan.N, rec::Schet::Sch41, K, M, "Возврат наценки")});
  core::PostTurnover(sameMonth ? rec::Schet::Sch46 : rec::Schet::Sch80, rec::Schet::Sch42, M);

  // 8. The markup in conventional units of each line's goods item, category and group
  // taken back, the codes taken from the records as stored now.
  std::vector<core::GoodsMarkup> markup;
  for (std::size_t k = 0; k < plan.lines.size(); ++k) {
    const rec::NaklSod& l = n.sod[plan.lines[k]];
    markup.push_back({l.Tow, -core::markupWal(l.ZenOtp, l.ZenPrix, n.wozw[plan.lines[k]], kurs)});
  }
  core::AddMarkup(markup);
}

}  // namespace

std::array<Cy, 4> sumWozw(const WozwNakl& n) {
  std::array<Cy, 4> s{};
  for (std::size_t i = 0; i < n.sod.size() && i < n.wozw.size(); ++i) {
    const Cy q = n.wozw[i];
    if (q.ticks <= 0) continue;
    const rec::NaklSod& l = n.sod[i];
    // Each line's sums, and the return's totals of them, through the one rule of sums.
    for (std::size_t k = 0; k < s.size(); ++k) {
      const Cy price = k == 0 ? l.ZenPost : k == 1 ? l.ZenPrix : k == 2 ? l.ZenOtp : l.ZenSkl;
      core::addToSum(s[k], core::reckonSum([&] { return sum2(q, price); }));
    }
  }
  return s;
}

core::Notice wozwNotSaved(const std::string& reason) { return notSavedAfterBeep(kWozwTitle)(reason); }

std::optional<core::Notice> wozwCardRefusal(const WozwNakl& n, Cy sum) {
  try {
    requireCardTakes(n, sum);
  } catch (const core::DamagedRecord& e) {
    return core::damagedRefusal(e, kWozwTitle);
  } catch (const fs::DamagedWrite& e) {
    return core::damagedRefusal(e, kWozwTitle);
  } catch (const base::VbError&) {
    // A card file that cannot be read now: the posting reads it again and tells it.
  }
  return std::nullopt;
}

std::string wozwQuestion(std::int16_t vid, Cy sum, const std::string& walRub) {
  const char* pre = nullptr;
  const char* suf = " для возврата покупателю. Закончить операцию?";
  switch (vid) {
    case 4:
      pre = "С клиента автоматически будет списано ";
      suf = " за возвращаемый товар. Закончить операцию?";
      break;
    case 5:
      pre = "Со счета 50 (касса) автоматически будет списано ";
      break;
    case 6:
      pre = "Со счета 51 (р/счет) автоматически будет списано ";
      break;
    default:
      return {};
  }
  return pre + rec::amountInPattern(sum, "") + base::rtrim(walRub) + suf;
}

WozwOutcome ZapWozw(core::PostingLock& lock, const WozwNakl& n, WozwProvod& out) {
  Plan plan;
  WozwProvod work;
  const core::PostingOutcome r = core::runPosting(
      lock, kWozwTitle,
      [&]() -> std::optional<core::Notice> {
        if (std::optional<std::string> why = preflight(n, plan))
          return core::Notice{*why, ui::Icon::Warning, "Внимание!"};
        // Totals out of the money range fail here, before anything is written.
        work.SumWozw = sumWozw(n);
        // A card that cannot take the return is refused before anything is written, as
        // the window refuses it before its question.
        requireCardTakes(n, work.SumWozw[2]);
        return std::nullopt;
      },
      [&] { writeAll(n, plan, work); }, notSavedAfterBeep(kWozwTitle));
  switch (r.kind) {
    case core::PostingOutcome::Kind::Stored:
      break;
    case core::PostingOutcome::Kind::Refused:
      return {WozwResult::Refused, r.notice};
    case core::PostingOutcome::Kind::Failed:
    case core::PostingOutcome::Kind::NoLock:
      return {WozwResult::Failed, r.notice};
  }
  out = std::move(work);
  return {WozwResult::Posted, std::nullopt};
}

}  // namespace dispatch

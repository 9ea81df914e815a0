#include "dispatch/post.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "core/connect.h"
#include "core/damaged.h"
#include "core/entries.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/invoice_counter.h"
#include "core/kasorder.h"
#include "core/krt.h"
#include "core/notes.h"
#include "core/param_oper.h"
#include "core/period.h"
#include "core/posting.h"
#include "core/records/money_text.h"
#include "core/reserve.h"
#include "core/sale_note.h"
#include "core/stat.h"
#include "core/turnover.h"
#include "core/vat.h"
#include "dispatch/akt.h"
#include "dispatch/amounts.h"
#include "parties/kontr.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace dispatch {

using rec::Cy;

namespace {

constexpr std::int16_t kClientKind = 1;
const char kNotPosted[] = " Накладная не проведена.";

bool cashSale(std::int16_t op) { return op == 111 || op == 11; }

// One posted row: the line, the batch code and its price after the discount.
struct Row {
  int line = 0;  // number of the waybill line, for messages
  std::int16_t b = 0;
  Cy q;
  Cy p;
};

// What the pre-flight read and decided.
struct Plan {
  std::vector<Row> rows;
  std::map<std::int16_t, rec::Partija> batches;  // as read, by code
  std::int16_t N = 0;                            // NomNakl
  std::int16_t F = 0;                            // invoice number; 0 = "Непроводная"
  std::optional<core::Notice> fRestored;         // the counter was restored from the notes
  std::optional<double> rascDate;
  std::int64_t rascRow = 0;
};

// `notDone` ends every refusal: " Накладная не проведена." for the posting.
std::optional<std::string> preflight(const OtpVhod& in, Plan& plan, const std::string& notDone) {
  const core::Globals& s = core::g();
  if (auto r = core::workDateRefusal(notDone, " Сохраните накладную для окончания в другой раз и запустите программу заново."))
    return r;
  if (s.TekKurs.Kurs.ticks <= 0) return "Курс условной единицы должен быть больше нуля." + notDone;
  // The client's card is written by the sale: one it cannot reckon with (its saldo at
  // the bottom of the money range, a figure its declarations refuse) is named.
  try {
    if (in.kli < 1 || !parties::readReckonedKontr(parties::Party::Client, in.kli))
      return "Клиента с кодом " + std::to_string(in.kli) + " нет в справочнике." + notDone;
  } catch (const core::DamagedRecord& e) {
    return e.text() + notDone;
  }

  // The rows: the batches they name read in one read of the stock file, before any write.
  std::vector<std::int64_t> named;
  for (const OtpStr& l : in.lines)
    if (l.Kol > Cy{} && l.Part >= 1) named.push_back(l.Part);
  std::sort(named.begin(), named.end());
  named.erase(std::unique(named.begin(), named.end()), named.end());
  const fs::RawRecordFile::Picked stock = core::readStockPicked(named);
  const std::int64_t count = stock.count;
  std::map<std::int16_t, Cy> perBatch;
  std::map<std::int16_t, rec::Partija> after;  // the batches as the writes will leave them
  for (std::size_t i = 0; i < in.lines.size(); ++i) {
    const OtpStr& l = in.lines[i];
    const int n = static_cast<int>(i) + 1;
    if (l.Kol <= Cy{}) continue;  // a row without a quantity is not posted
    if (l.Part < 1 || l.Part > count)
      return core::lineText(n) + "партии " + std::to_string(l.Part) + " нет на складе." + notDone;
    const auto b = static_cast<std::int16_t>(l.Part);
    if (!plan.batches.count(b)) {
      const auto at = static_cast<std::size_t>(std::lower_bound(named.begin(), named.end(), b) - named.begin());
      plan.batches[b] = rec::Partija::decode(stock.bytes.data() + at * rec::Partija::kSize);
    }
    const rec::Partija& p = plan.batches[b];
    if (p.Tow != l.Tow)
      return core::lineText(n) + "в партии " + std::to_string(b) + " теперь другой товар." + notDone;
    if (l.Zen < Cy{}) return core::lineText(n) + "отрицательная цена." + notDone;
    // A batch damaged since its line was taken is named, not its figures.
    if (!core::batchReckons(p, s.TekKurs.Kurs.toDouble()))
      return core::lineText(n) + core::damagedText(core::skladFile(), core::batchName(b), {},
                                                      core::damageOf(p).value_or(core::Damage::Range)) +
             notDone;
    perBatch[b] += l.Kol;
    if (perBatch[b] > p.Ostatok)
      return core::lineText(n) + core::onlyLeftText(b, p.Ostatok) + notDone;
    if (perBatch[b] > p.Rezerv)
      return core::lineText(n) + "в партии " + std::to_string(b) + " зарезервировано только " +
             core::quantityText(p.Rezerv) + "." + notDone;
    const Cy p0 = l.Wrem ? l.Zen : round2(l.Zen);
    const Row& row = plan.rows.emplace_back(Row{n, b, l.Kol, in.d.ticks != 0 ? skidPrice(p0, in.d) : p0});
    // What the writes reckon with the batch, reckoned first on a copy of it: a sound batch
    // whose figures the sale would take out of the money range refuses the sale, naming
    // it, and nothing is written.
    try {
      rec::Partija& a = after.try_emplace(b, p).first->second;
      core::reckonWith(core::skladFile(), core::batchName(b), p, [&] {
        core::takeReserved(a, row.q);
        core::sellFromBatch(a, row.q, row.p);
        (void)saleLine(row.q, row.p, a);
      });
    } catch (const core::DamagedRecord& e) {
      return core::lineText(n) + e.text() + notDone;
    }
  }

  // The suppliers' cards the sale raises (of goods sold for more than 0 at purchase
  // prices): one it cannot reckon with is named as the client's is.
  std::set<std::int16_t> suppliers;
  for (const Row& r : plan.rows) {
    const rec::Partija& p = plan.batches[r.b];
    if (p.Post <= 0) continue;
    bool raised = true;  // an amount beyond the money range is refused by the writes, naming it
    try {
      raised = core::lineAmount(r.q, p.ZenPrix) > Cy{};
    } catch (const base::VbError& e) {
      if (e.number() != 6) throw;
    }
    if (raised) suppliers.insert(p.Post);
  }
  try {
    for (const std::int16_t post : suppliers) (void)parties::readReckonedKontr(parties::Party::Supplier, post);
  } catch (const core::DamagedRecord& e) {
    return e.text() + notDone;
  }

  // The numbers, each within 16 bits.
  const std::int64_t n = core::nextNaklNom(core::rasx3File());
  if (n > core::kMaxNom) return "В этом месяце уже 32767 расходных накладных." + notDone;
  plan.N = static_cast<std::int16_t>(n);
  if (!in.neprow) {
    const core::InvoiceDraw f = core::nextInvoiceNom();
    if (!f.nom) return f.full + notDone;
    plan.F = *f.nom;
    plan.fRestored = f.restored;
  }
  if (fs::RecordFile<rec::AktSha>(core::ocenShaFile()).count() + 1 > core::kMaxNom)
    return "В этом месяце уже 32767 актов переоценки." + notDone;
  if (!core::VurnHasRoom(3)) return core::kVurnFullText + notDone;
  if (cashSale(in.tekOper) && !core::KasOrderHasRoom())
    return core::kKasOrderFullText + notDone;
  if (!in.datRasc.empty()) {
    plan.rascDate = base::parseDate(in.datRasc);
    if (!plan.rascDate) return "Неверная дата расчета с клиентом: " + in.datRasc + "." + notDone;
    plan.rascRow = core::rascSlot(fs::readList<rec::RascSrok>(core::rascKliFile()));
    if (plan.rascRow > core::kMaxNom)
      return "В файле сроков расчетов с клиентами уже 32767 строк." + notDone;
  }
  return std::nullopt;
}

void writeAll(const OtpVhod& in, Plan& plan, OtpProvod& out, std::vector<core::Notice>& told,
              const core::PostingLock& lock) {
  const core::Globals& s = core::g();
  const bool cash = cashSale(in.tekOper);

  std::vector<rec::AktSod> akt;
  Cy sumPereoc, M;
  std::vector<rec::NaklSod> sod;

  // 1. The batches, in row order, and the sales archive of every batch emptied.
  {
    const fs::RecordFile<rec::Partija> sklad(core::skladFile());
    for (const Row& r : plan.rows) {
      rec::Partija& b = plan.batches[r.b];
      core::takeReserved(b, r.q);
      rec::NaklSod d;
      d.Part = b.Kod;
      d.Post = b.Post;
      d.Tow = b.Tow;
      d.ZenPost = b.ZenPrix;
      d.ZenPrix = b.ZenPrix;
      d.ZenOtp = r.p;
      d.ZenSkl = b.ZenOtp;
      d.Kol = r.q;
      d.Stel = b.Stel;
      d.Pol = b.Pol;
      d.Mest = b.Mest;
      d.Stran = b.Stran;
      d.TamDekl = b.TamDekl;
      sod.push_back(d);
      core::sellFromBatch(b, r.q, r.p);
      // The markup and the act's sum of the lines go through the one rule of sums: beyond
      // the range they refuse the sale naming no batch.
      core::addToSum(M, core::reckonSum([&] { return core::lineAmount(r.q, r.p - b.ZenPrix); }));
      if (r.p != b.ZenOtp) {
        akt.push_back(pereocLine(b.Post, b.Skl, b.Tow, b.ZenOtp, r.p, r.q));
        core::addToSum(sumPereoc, core::reckonSum([&] { return core::lineAmount(r.q, r.p - b.ZenOtp); }));
      }
      sklad.write(r.b, b);
      if (b.Ostatok.ticks == 0) core::archiveSoldOut(b, told, lock);
    }
  }

  // 2. The reservation journal is settled with the write-off.
  core::SettleWrem();
  if (plan.rows.empty()) return;

  // 3. The revaluation act.
  out.SumPereoc = sumPereoc;
  if (!akt.empty()) out.NomAkt = ZapPereocen(akt, sumPereoc, static_cast<float>(plan.N));

  // ---- the documents ----
  // 4. Invoice number.
  if (!in.neprow) core::takeInvoiceNom(plan.F);

  // 5. The sale's note of the lines merged: header, lines, the markup of goods,
  // categories and groups, the suppliers, the client's card and account-card entry.
  mergeLines(sod);
  std::erase_if(sod, [](const rec::NaklSod& d) { return d.Kol.ticks <= 0; });
  core::SaleNote note;
  note.nom = plan.N;
  note.vid = cash ? rec::VidNakl::Nal : rec::VidNakl::Realiz;
  note.data = s.WorkDate;
  note.kontr = in.kli;
  note.skl = in.skl;
  note.neprow = in.neprow;
  note.nomFaktur = plan.F;
  note.onCredit = !cash;
  note.lines = sod;
  const core::SaleWritten w = core::WriteSaleNote(note);
  out.ShaOtp = w.header;
  out.SodOtp = std::move(note.lines);
  for (rec::NaklSod& d : out.SodOtp) d.NomDok = plan.N;
  out.Itog = {w.sums.post, w.sums.seb, w.sums.dok, w.sums.skl};
  out.KartKli = w.client;
  const Cy S = w.sums.dok;

  // 6. The cash order of a cash sale, with its account-card entry.
  if (cash) {
    out.KasOtp = core::AppendKasOrderEntry(
        core::KasOrderEntry(rec::VidOrder::Prixod, rec::Schet::Sch50, rec::Schet::Sch46, S, 1,
                            core::OrderRate::Current),
        core::OrderSod::plain(out.KartKli.NazKr));
    out.NomKasOrder = out.KasOtp.Nom;
    core::AppendKrtEntry(kClientKind, in.kli, rec::VidKrtOper::RascetNal, out.NomKasOrder, S, S);
    // The order states the VAT of the note's lines at their goods' rates, kept for its reprint.
    core::AppendOrderVat(out.KasOtp.Nom, core::PaymentVat(S, core::PaidLines(out.SodOtp, fs::resolve(s.PathTowar))));
  }

  // 7. The client's purchase statistics.
  {
    rec::Kontragent card = out.KartKli;
    card.Kod = in.kli;
    core::StatAddDoc(kClientKind, card, out.SodOtp, s.PathKli);
    if (lock.failed()) throw base::VbError(57, fs::resolve(s.PathKliSta));
    out.KartKli = card;
  }

  // 8. The sale: journal entries of the goods at purchase prices and of the markup, and
  // the turnover of the month and of the working day.
  {
    core::Sale sale;
    sale.oper = cash ? rec::KodOper::OtpuskNal : rec::KodOper::Otpusk;
    sale.nom = plan.N;
    sale.dt = cash ? rec::Schet::Sch50 : rec::Schet::Sch62;
    sale.sale = S;
    sale.purchase = w.sums.seb;
    sale.markup = M;
    sale.cost = S - M;
    sale.sod = base::trim(out.KartKli.NazKr);
    sale.markupSod = std::string(core::kNacenkaText);
    core::PostSale(sale);
  }

  // 9. Settlement date.
  if (plan.rascDate) {
    rec::RascSrok r;
    r.Nom = static_cast<std::int16_t>(plan.rascRow);
    r.Kontr = in.kli;
    r.Data = *plan.rascDate;
    r.Sum = S;
    fs::RecordFile<rec::RascSrok>(core::rascKliFile()).write(plan.rascRow, r);
  }
}

}  // namespace

std::optional<SkidOffer> skidROffer(const std::vector<rec::SkidPorog>& tab, bool bezSkidR, Cy total) {
  if (bezSkidR) return std::nullopt;
  for (auto it = tab.rbegin(); it != tab.rend(); ++it)
    if (it->Porog <= total) return SkidOffer{it->Porog, Cy::tryFromDouble(it->Proc).value_or(Cy{})};
  return std::nullopt;
}

std::string skidROfferText(const std::string& nazKr, const SkidOffer& o, Cy total, const std::string& walRub) {
  const double amount = o.proc.toDouble() * total.toDouble() / 100.0;
  // The threshold as plain number text: only the decimals it needs, no separator after a
  // whole number.
  const std::string porog = rec::amountInPattern(o.porog, "");
  return "Клиенту " + base::trim(nazKr) + " за покупку товаров на сумму свыше " + porog +
         " " + base::trim(walRub) + " положена скидка " + rec::amountInPattern(o.proc, "0.0") + " % на сумму " +
         base::format(amount, "0.00") + walRub + "\rПредоставить?";
}

SaleLine saleLine(Cy q, Cy p, const rec::Partija& b) {
  return {sum2(q, p), sum2(q, p - b.ZenPrix), sum2(q, p - b.ZenOtp)};
}

Cy skidPrice(Cy p0, Cy d) {
  const Cy x = Cy::tryFromDouble(d.toDouble() * p0.toDouble() / 100.0).value_or(Cy{});
  return round2(p0 - x);
}

void mergeLines(std::vector<rec::NaklSod>& lines) {
  // The header sums each line's amounts rounded to kopecks: two lines become one only
  // when the merged line's rounded amounts are the sums of theirs at every price, so
  // that the stored lines add up to the header to the kopeck.
  const auto sumsAddUp = [](const rec::NaklSod& a, const rec::NaklSod& b) {
    const Cy q = a.Kol + b.Kol;
    for (const Cy p : {a.ZenPost, a.ZenPrix, a.ZenOtp, a.ZenSkl})
      if (sum2(q, p) != sum2(a.Kol, p) + sum2(b.Kol, p)) return false;
    return true;
  };
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    rec::NaklSod& a = lines[i];
    if (a.Kol.ticks == 0) continue;
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
      rec::NaklSod& b = lines[j];
      if (b.Kol.ticks == 0) continue;
      if (b.Tow == a.Tow && b.ZenOtp == a.ZenOtp && b.Post == a.Post && b.ZenPrix == a.ZenPrix &&
          b.ZenPost == a.ZenPost && b.ZenSkl == a.ZenSkl && sumsAddUp(a, b)) {
        a.Kol += b.Kol;
        b.Kol = Cy{};
      }
    }
  }
}

core::FailureNotice notSavedAfterBeep(std::string title) {
  return [title = std::move(title)](const std::string& reason) {
    core::Notice n = core::notSaved(reason, title);
    n.beep = true;
    return n;
  };
}

void dryRunOtp(const OtpVhod& in, const std::string& notDone, const core::PostingLock& lock) {
  Plan plan;
  OtpProvod out;
  std::vector<core::Notice> told;
  if (std::optional<std::string> why = preflight(in, plan, notDone))
    throw core::Refused(core::Notice{*why, ui::Icon::Warning, "Внимание!"});
  writeAll(in, plan, out, told, lock);
}

EndOtpOutcome EndOtp(core::PostingLock& lock, const OtpVhod& in, OtpProvod& out) {
  Plan plan;
  OtpProvod work;
  std::vector<core::Notice> told;
  const core::PostingOutcome r = core::runPosting(
      lock, kOtpTitle,
      [&]() -> std::optional<core::Notice> {
        if (std::optional<std::string> why = preflight(in, plan, kNotPosted))
          return core::Notice{*why, ui::Icon::Warning, "Внимание!"};
        return std::nullopt;
      },
      [&] { writeAll(in, plan, work, told, lock); }, notSavedAfterBeep(kOtpTitle));
  switch (r.kind) {
    case core::PostingOutcome::Kind::Stored:
      break;
    case core::PostingOutcome::Kind::Refused:
      return {EndOtpResult::Refused, r.notice, {}};
    case core::PostingOutcome::Kind::Failed:
    case core::PostingOutcome::Kind::NoLock:
      return {EndOtpResult::Failed, r.notice, std::move(told)};
  }
  if (plan.rows.empty()) return {EndOtpResult::Empty, std::nullopt, std::move(told)};
  core::tellRestored(plan.fRestored, told);
  work.NomNakl = plan.N;
  out = std::move(work);
  return {EndOtpResult::Posted, std::nullopt, std::move(told)};
}

}  // namespace dispatch

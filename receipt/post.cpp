#include "receipt/post.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/entries.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/invoice_counter.h"
#include "core/kasorder.h"
#include "core/krt.h"
#include "core/lock.h"
#include "core/notes.h"
#include "core/period.h"
#include "core/posting.h"
#include "core/reserve.h"
#include "core/stat.h"
#include "core/turnover.h"
#include "money/posting.h"
#include "parties/kontr.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "receipt/numbering.h"
#include "receipt/tranzit.h"
#include "receipt/wrem.h"
#include "receipt/zakaz.h"

namespace receipt {
namespace {

using rec::Cy;

constexpr std::int16_t kSupplierKind = 2;  // statistics and account cards of suppliers
const char kProizvodstvo[] = "Производство";
const char kNotPosted[] = " Накладная не проведена.";

// Everything the pre-flight read and decided, for the writes to use.
struct Plan {
  std::int16_t P = 0;
  std::int16_t N = 0;
  std::vector<std::uint8_t> sklad;   // Sklad4.dat, whole records
  std::vector<std::int64_t> slots;   // batch code of each line
  std::int16_t F = 0;                // invoice number, 0 = none
  std::optional<core::Notice> fRestored;  // the counter was restored from the notes
  std::string naz;                   // the supplier's name in the journal texts
  bool pay = false;                  // paid at once
  std::string paySod;                // the text of the payment's order and entry
  std::optional<double> rascDate;    // settlement date
  std::int64_t rascRow = 0;
  std::optional<ZakrPlan> zakr;      // the close-out of the supplier order received
  TranzitPlan tranzit;               // the numbers of a transit sale
};

// A refusal of the pre-flight: the reason under "Внимание!".
core::Notice refusal(std::string text) { return {std::move(text), ui::Icon::Warning, "Внимание!"}; }

// Reads under the lock what the posting will change and decides every number it takes.
// Writes nothing.
std::optional<core::Notice> preflight(const PriemNakl& w, const PriemParam& par, Plan& plan) {
  const core::Globals& s = core::g();
  if (auto r = core::workDateRefusal(kNotPosted,
                                     " Сохраните накладную для окончания в другой раз и запустите программу заново."))
    return refusal(*r);
  if (s.TekKurs.Kurs.ticks <= 0)
    return refusal("Курс условной единицы должен быть больше нуля." + std::string(kNotPosted));
  if (par.lineScetOpl < 0 || par.lineScetOpl > 2)
    return refusal("Неизвестный способ оплаты (" + std::to_string(par.lineScetOpl) + ")." + kNotPosted);
  plan.P = par.lineScetOpl;
  for (int i = 1; i <= w.KolStr(); ++i) {
    const PriemStr& l = w.line(i);
    if (l.Kol < core::kLeastQuantity) return refusal(core::lineText(i) + "количество меньше 0,001." + kNotPosted);
    if (l.ZenPost.ticks < 0 || l.ZenPrix.ticks < 0 || l.ZenOtp.ticks < 0 || l.ZenSkl.ticks < 0)
      return refusal(core::lineText(i) + "отрицательная цена." + kNotPosted);
  }
  if (w.Tranzit == 1) {
    const std::string why = planTranzit(w, par.chkNeprow, plan.tranzit);
    if (!why.empty()) return refusal(why + kNotPosted);
  }

  plan.pay = par.lineRascet;
  if (plan.pay && w.Post == 0)
    return refusal("Товар из производства не оплачивается сразу." + std::string(kNotPosted));
  if (plan.pay && plan.P == 0)
    return refusal("Оплата сразу возможна только наличными или безналичным расчетом." + std::string(kNotPosted));
  plan.naz = kProizvodstvo;
  if (w.Post != 0) {
    const auto card = w.Post > 0 ? parties::readKontr(parties::Party::Supplier, w.Post) : std::nullopt;
    if (!card) return refusal("Поставщика с кодом " + std::to_string(w.Post) + " нет в справочнике." + kNotPosted);
    plan.naz = base::trim(card->NazKr);
  }
  if (!par.lineDatRascPost.empty()) {
    plan.rascDate = base::parseDate(par.lineDatRascPost);
    if (!plan.rascDate)
      return refusal("Неверная дата расчета с поставщиком: " + par.lineDatRascPost + "." + kNotPosted);
  }
  if (w.Wrem.Nom > 0)
    if (std::optional<core::Notice> changed = wremChanged(w.Wrem)) return changed;

  // The numbers, each within 16 bits.
  const std::int64_t n = nextNaklNom(prix3File());
  if (n > core::kMaxNom) return refusal("В этом месяце уже 32767 приходных накладных." + std::string(kNotPosted));
  plan.N = static_cast<std::int16_t>(n);
  if (w.Tranzit != 1) {
    plan.sklad = core::readStockBytes();
    plan.slots = batchSlots(plan.sklad, w.Str.size());
    if (!plan.slots.empty() && plan.slots.back() > core::kMaxNom)
      return refusal("На складе нет свободных кодов партий: их не может быть больше 32767." + std::string(kNotPosted));
  }
  if (!par.chkNeprow) {
    const core::InvoiceDraw f = core::nextInvoiceNom(core::Invoices::Received);
    if (!f.nom) return refusal(f.full + kNotPosted);
    plan.F = *f.nom;
    plan.fRestored = f.restored;
  }
  if (plan.rascDate) {
    plan.rascRow = rascSlot(fs::readList<rec::RascSrok>(core::rascPostFile()));
    if (plan.rascRow > core::kMaxNom)
      return refusal("В файле сроков расчетов с поставщиками уже 32767 строк." + std::string(kNotPosted));
  }
  if (plan.pay) {
    // Paid from the cash desk: out of what it holds now, as an expense is; the bank
    // account is not checked.
    if (plan.P == 1) {
      try {
        if (auto r = money::notCovered(rec::Schet::Sch50, w.SumPrix)) return r;
      } catch (const core::DamagedRecord& e) {
        // The month's row whose cash balance cannot be reckoned with is named.
        return refusal(e.text() + kNotPosted);
      }
    }
    if (!core::KasOrderHasRoom()) return refusal(core::kKasOrderFullText + std::string(kNotPosted));
    // The payment's journal entry is numbered by its own record, after the two of the goods.
    if (!core::VurnHasRoom(3)) return refusal(core::kVurnFullText + std::string(kNotPosted));
    std::string sod = plan.naz + "; " + par.linePrimecOpl;
    if (!par.lineDatOpl.empty()) sod = base::trim(sod) + " от " + par.lineDatOpl;
    plan.paySod = sod;
  }
  if (s.TekOper == rec::KodOper::PriemZakaz && w.Zakaz > 0) {
    // The order closed as the window loaded it: changed, received or deleted meanwhile,
    // nothing is posted.
    if (std::optional<core::Notice> changed = core::changedMeanwhile(w.ZakazRead)) return changed;
    try {
      plan.zakr = planZakr(w.Zakaz, w.Str);
    } catch (const core::DamagedRecord& e) {
      return refusal(e.text() + kNotPosted);
    }
  }
  return std::nullopt;
}

// One batch per line at the slots the pre-flight found; each line takes its code.
void ZapPartija(PriemNakl& w, const Plan& plan) {
  const core::Globals& s = core::g();
  const fs::RecordFile<rec::Partija> f(core::skladFile(), fs::Count::Floor);
  const std::int64_t count = static_cast<std::int64_t>(plan.sklad.size() / rec::Partija::kSize);
  const Cy kurs = s.TekKurs.Kurs;
  for (int i = 1; i <= w.KolStr(); ++i) {
    PriemStr& l = w.line(i);
    const std::int64_t j = plan.slots[static_cast<std::size_t>(i - 1)];
    // A reused slot keeps the reserved bytes of the record as found; a new one is zeros.
    rec::Partija b;
    if (j <= count) b = rec::Partija::decode(plan.sklad.data() + static_cast<std::size_t>(j - 1) * rec::Partija::kSize);
    l.Part = static_cast<std::int16_t>(j);
    b.Kod = l.Part;
    b.Skl = w.Skl;
    b.Tow = l.Tow;
    b.Post = w.Post;
    b.NomDok = static_cast<float>(plan.N);
    b.DataPrix = w.DataDok;
    b.ZenPrix = l.ZenPrix;
    b.ZenOtp = l.ZenOtp;
    b.KolPrix = l.Kol;
    b.Ostatok = l.Kol;
    b.DataOtp = 0;
    b.NacenReal = Cy{};
    b.SumOtp = Cy{};
    b.KursPrix = static_cast<float>(kurs.toDouble());
    b.Rezerv = Cy{};
    b.ZenOtpWal = static_cast<float>(l.ZenOtp.toDouble() / kurs.toDouble());
    b.Stel = l.Stel;
    b.Pol = l.Pol;
    b.Mest = l.Mest;
    b.SrokGodn = l.SrokGodn;
    b.Stran = l.Stran;
    b.TamDekl = l.TamDekl;
    f.write(j, b);
  }
}

template <class T>
std::array<std::uint8_t, T::kSize> encoded(const T& r) {
  std::array<std::uint8_t, T::kSize> b{};
  r.encode(b.data());
  return b;
}

// The writes of the posting, in their order. The first that fails throws.
void writeAll(PriemNakl& w, const PriemParam& par, const Plan& plan, std::vector<core::Notice>& told,
              const core::PostingLock& lock) {
  const core::Globals& s = core::g();
  const float kurs = static_cast<float>(s.TekKurs.Kurs.toDouble());
  const std::int16_t P = plan.P;
  const Cy sumPrix = w.SumPrix;
  const Cy nacen = w.SumOtp - w.SumPrix;

  // Batches.
  if (w.Tranzit != 1) ZapPartija(w, plan);

  // Invoice number.
  if (!par.chkNeprow) core::takeInvoiceNom(plan.F, core::Invoices::Received);

  // Header.
  rec::NaklSha h;
  h.Nom = plan.N;
  h.Vid = static_cast<std::int16_t>(P + 4);
  h.Data = w.DataDok;
  h.Kontr = w.Post;
  h.NomDokTxt = base::left(base::trim(par.lineNDok), 6);
  h.Neprow = par.chkNeprow;
  h.NomFaktur = plan.F;
  h.SumPost = sumPrix;
  h.SumSeb = sumPrix;
  h.SumDok = w.SumOtp;
  h.SumSkl = w.SumOtp;
  h.Skl = w.Skl;
  h.Kurs = kurs;
  fs::RecordFile<rec::NaklSha>(prix3File(), fs::Count::Floor).write(plan.N, h);
  w.Sha = rec::NaklSha::decode(encoded(h).data());

  // Lines, after the month's last whole line.
  std::vector<rec::NaklSod> posted;
  posted.reserve(w.Str.size());
  {
    const fs::RecordFile<rec::NaklSod> f(prix5File(), fs::Count::Floor);
    const std::int64_t m = f.count();
    for (int i = 1; i <= w.KolStr(); ++i) {
      const PriemStr& l = w.line(i);
      rec::NaklSod d;
      d.NomDok = plan.N;
      d.Part = w.Tranzit == 1 ? std::int16_t{0} : l.Part;
      d.Post = w.Post;
      d.Tow = l.Tow;
      d.ZenPost = l.ZenPost;
      d.ZenPrix = l.ZenPrix;
      d.ZenOtp = l.ZenOtp;
      d.ZenSkl = l.ZenSkl;
      d.Kol = l.Kol;
      d.Stel = l.Stel;
      d.Pol = l.Pol;
      d.Mest = l.Mest;
      d.Stran = l.Stran;
      d.TamDekl = l.TamDekl;
      f.write(m + i, d);
      posted.push_back(d);
    }
  }

  // The supplier's card and its account entry.
  if (w.Post > 0) {
    w.PostRec = parties::UpdateKontr(parties::Party::Supplier, w.Post, [&](rec::Kontragent& k) {
      k.DataOper = s.WorkDate;
      k.Saldo += sumPrix;
    });
    core::AppendKrtEntry(kSupplierKind, w.Post, rec::VidKrtOper::Towar, plan.N, w.SumPost, sumPrix, w.DataDok);
  }

  // Journal and turnover of the month and of the working day: the goods at purchase
  // prices (41 debit, 60 credit, 20 for production) and the markup (41 debit, 42 credit).
  const std::int16_t kt = w.Post > 0 ? rec::Schet::Sch60 : rec::Schet::Sch20;
  core::PostEntries(
      {core::VurnEntry(rec::KodOper::PriemPost, plan.N, rec::Schet::Sch41, kt, sumPrix, plan.naz, P, w.DataDok),
       core::VurnEntry(rec::KodOper::PriemPost, plan.N, rec::Schet::Sch41, rec::Schet::Sch42, nacen, plan.naz, P,
                       w.DataDok)});

  // The transit sale to the client.
  if (w.Tranzit == 1) Tranzit(w, par.chkNeprow, plan.tranzit, told, lock);

  // Settlement date.
  if (plan.rascDate) {
    rec::RascSrok r;
    r.Nom = static_cast<std::int16_t>(plan.rascRow);
    r.Kontr = w.Post;
    r.Data = *plan.rascDate;
    r.Sum = sumPrix;
    fs::RecordFile<rec::RascSrok>(core::rascPostFile(), fs::Count::Floor).write(plan.rascRow, r);
  }

  // The close-out of the supplier order, and what was received of it comes off the
  // quantities on order of the supplier's statistics.
  if (plan.zakr && plan.zakr->found) {
    writeZakr(*plan.zakr);
    if (w.Post > 0 && !plan.zakr->covered.empty()) {
      core::StatSub(kSupplierKind, w.PostRec.StatHead, plan.zakr->covered);
      if (lock.failed()) throw base::VbError(57, fs::resolve(s.PathPosSta));
    }
  }

  // The supplier's goods statistics (nothing for production).
  if (w.Post > 0) {
    rec::Kontragent card = w.PostRec;
    card.Kod = w.Post;
    core::StatAddDoc(kSupplierKind, card, posted, s.PathPost);
    if (lock.failed()) throw base::VbError(57, fs::resolve(s.PathPosSta));
    w.PostRec = card;
  }

  // Payment at once.
  if (plan.pay) {
    const std::int16_t kasKt = P == 1 ? rec::Schet::Sch50 : rec::Schet::Sch51;
    const std::int16_t O = core::AppendKasOrderEntry(core::KasOrderEntry(rec::VidOrder::Rasxod, rec::Schet::Sch60, kasKt,
                                                                         sumPrix, P, core::OrderRate::Current),
                                                     core::OrderSod::plain(plan.paySod))
                               .Nom;
    w.PostRec = parties::UpdateKontr(parties::Party::Supplier, w.Post, [&](rec::Kontragent& k) {
      k.DataOper = s.WorkDate;
      k.Saldo -= sumPrix;
      k.SumProd -= sumPrix;
    });
    core::AppendKrtEntry(kSupplierKind, w.Post, static_cast<std::int16_t>(P + 2), O, sumPrix, sumPrix);
    // The payment's journal entry (its own record number) and its turnover, 60 against
    // the cash desk (50) or the bank account (51).
    core::PostEntries({core::VurnEntry(rec::KodOper::RascetPost, O, rec::Schet::Sch60, kasKt, sumPrix, plan.paySod, P)},
                      core::VurnNom::Own);
  }

  // A continued unfinished receipt is posted: its files go.
  if (w.Wrem.Nom > 0) {
    for (const std::string& file : {core::prixTempFile(w.Wrem.Nom), core::prixTmpSodFile(w.Wrem.Nom)})
      if (fs::exists(file)) fs::removeFile(file);
    w.Wrem = WremIstok{};
  }
}

}  // namespace

std::string endPriemError(const std::string& err) {
  return "Возникает ошибка в модуле EndPriem. Err=" + err + " Сообщите программисту!";
}

EndPriemResult EndPriem(core::PostingLock& lock, PriemNakl& nakl, const PriemParam& par) {
  // The note changes only once the posting is committed.
  PriemNakl work = nakl;
  Plan plan;
  EndPriemResult r;
  // A file the pre-flight cannot read (the stock, the invoice counters, the year's note
  // headers) is told as any posting tells it, naming the file; a failure once the
  // writes began is the module's own message.
  const char* const title = "Прием товаров";
  bool writing = false;
  const core::PostingOutcome out = core::runPosting(
      lock, title, [&] { return preflight(work, par, plan); },
      [&] {
        writing = true;
        writeAll(work, par, plan, r.told, lock);
      },
      [&](const std::string& reason) {
        if (!writing) return core::notSaved(reason, title);
        return core::Notice{endPriemError(reason), ui::Icon::None, "", true};
      });
  if (!out.stored()) {
    r.notice = out.notice;
    return r;
  }
  core::tellRestored(plan.tranzit.fRestored, r.told);
  core::tellRestored(plan.fRestored, r.told);
  nakl = std::move(work);
  r.posted = true;
  if (plan.zakr && !plan.zakr->found)
    r.notice = core::Notice{zakazClosedText(plan.zakr->zakaz), ui::Icon::Info, "Прием по заказу"};
  return r;
}

}  // namespace receipt

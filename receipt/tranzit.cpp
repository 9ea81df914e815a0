#include "receipt/tranzit.h"

#include <optional>
#include <vector>

#include "core/damaged.h"
#include "core/entries.h"
#include "core/globals.h"
#include "core/invoice_counter.h"
#include "core/krt.h"
#include "core/records/hub05.h"
#include "core/sale_note.h"
#include "core/stat.h"
#include "parties/kontr.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "receipt/numbering.h"

namespace receipt {
namespace {

constexpr std::int16_t kClientKind = 1;

}  // namespace

std::string planTranzit(const PriemNakl& w, bool neprow, TranzitPlan& plan) {
  // The transit sale writes the client's card: one it cannot reckon with is named.
  try {
    if (w.Kli < 1 || !parties::readReckonedKontr(parties::Party::Client, w.Kli))
      return "Клиента с кодом " + std::to_string(w.Kli) + " для транзита нет в справочнике.";
  } catch (const core::DamagedRecord& e) {
    return e.text();
  }
  const std::int64_t n = core::nextNaklNom(rasx3File());
  if (n > core::kMaxNom) return "В этом месяце уже 32767 расходных накладных.";
  plan.N = static_cast<std::int16_t>(n);
  plan.F = 0;
  if (!neprow) {
    const core::InvoiceDraw f = core::nextInvoiceNom();
    if (!f.nom) return f.full;
    plan.F = *f.nom;
    plan.fRestored = f.restored;
  }
  return {};
}

void Tranzit(PriemNakl& w, bool neprow, const TranzitPlan& plan, std::vector<core::Notice>& told,
             const core::PostingLock& lock) {
  const core::Globals& s = core::g();
  const float kursF = static_cast<float>(s.TekKurs.Kurs.toDouble());
  const std::int16_t N = plan.N;

  // 1. Invoice number.
  if (!neprow) core::takeInvoiceNom(plan.F);

  // 2. The sale's note, dated with the receipt's document date, its lines with batch 0:
  // header, lines, the markup of goods, categories and groups, the supplier's card
  // (nothing for production), the client's card and its account-card entry.
  core::SaleNote note;
  note.nom = N;
  note.vid = rec::VidNakl::Realiz;
  note.data = w.DataDok;
  note.kontr = w.Kli;
  note.skl = w.Skl;
  note.neprow = neprow;
  note.nomFaktur = plan.F;
  note.walMarkup = core::WalMarkup::LineQuotients;
  for (int i = 1; i <= w.KolStr(); ++i) {
    const PriemStr& l = w.line(i);
    rec::NaklSod d;
    d.NomDok = N;
    d.Part = l.Part;
    d.Post = w.Post;
    d.Tow = l.Tow;
    d.ZenPost = l.ZenPost;
    d.ZenPrix = l.ZenPrix;
    d.ZenOtp = l.ZenOtp;
    d.ZenSkl = l.ZenOtp;
    d.Kol = l.Kol;
    d.Stran = l.Stran;
    d.TamDekl = l.TamDekl;
    note.lines.push_back(d);
  }
  const core::SaleWritten written = core::WriteSaleNote(note);
  w.Sha = written.header;
  w.KliRec = written.client;
  if (const auto it = written.suppliers.find(w.Post); it != written.suppliers.end()) w.PostRec = it->second;

  // 3. Sales archive, one row per line.
  for (int i = 1; i <= w.KolStr(); ++i) {
    const PriemStr& l = w.line(i);
    rec::Partija a;
    a.Kod = l.Part;
    a.Skl = w.Skl;
    a.Tow = l.Tow;
    a.Post = w.Post;
    a.NomDok = static_cast<float>(N);
    a.DataPrix = s.WorkDate;
    a.ZenPrix = l.ZenPrix;
    a.ZenOtp = l.ZenOtp;
    a.KolPrix = l.Kol;
    a.KursPrix = kursF;
    core::sellFromBatch(a, l.Kol, l.ZenOtp);
    core::archiveSoldOut(a, told, lock);
  }

  // 4. The sale: two journal entries of operation 10 (62/41), the purchase total and the
  // markup, and its turnover: 62 D / 41 C the sale total, 42 D the markup, 46 D the
  // purchase total and 46 C the sale total.
  {
    const core::SaleSums& sums = written.sums;
    core::Sale sale;
    sale.oper = rec::KodOper::Otpusk;
    sale.nom = N;
    sale.dt = rec::Schet::Sch62;
    sale.sale = sums.dok;
    sale.purchase = sums.seb;
    sale.markup = sums.dok - sums.seb;
    sale.cost = sums.seb;
    sale.sod = base::trim(w.KliRec.NazKr);
    sale.markupSod = std::string(core::kNacenkaText);
    core::PostSale(sale);
  }

  // 5. The client's purchase statistics.
  rec::Kontragent card = w.KliRec;
  card.Kod = w.Kli;
  core::StatAddDoc(kClientKind, card, note.lines, s.PathKli);
  if (lock.failed()) throw base::VbError(57, fs::resolve(s.PathKliSta));
  w.KliRec = card;
}

}  // namespace receipt

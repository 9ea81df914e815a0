#include "receipt/tranzit.h"

#include <optional>
#include <vector>

#include "core/archive.h"
#include "core/entries.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/krt.h"
#include "core/param_oper.h"
#include "core/records/hub05.h"
#include "core/stat.h"
#include "dispatch/invoice.h"
#include "goods/towar.h"
#include "parties/kontr.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "receipt/numbering.h"

namespace receipt {
namespace {

using rec::Cy;

constexpr std::int16_t kClientKind = 1;
constexpr std::int16_t kVidKonsig = 4;

// Adds `m` to NacenWal of record `kod` of `file` as stored now; a code outside the file
// is passed over. Answers the record as written (or as read when nothing was written).
template <class T>
std::optional<T> addNacen(const fs::RecordFile<T>& f, std::int64_t kod, Cy m) {
  if (kod < 1 || kod > f.count()) return std::nullopt;
  T r = f.read(kod);
  if (m.ticks != 0) {
    r.NacenWal += m;
    f.write(kod, r);
  }
  return r;
}

}  // namespace

std::string planTranzit(const PriemNakl& w, bool neprow, TranzitPlan& plan) {
  if (w.Kli < 1 || !parties::readKontr(parties::Party::Client, w.Kli))
    return "Клиента с кодом " + std::to_string(w.Kli) + " для транзита нет в справочнике.";
  const std::int64_t n = nextNaklNom(rasx3File());
  if (n > kMaxNom) return "В этом месяце уже 32767 расходных накладных.";
  plan.N = static_cast<std::int16_t>(n);
  plan.F = 0;
  if (!neprow) {
    const std::optional<std::int16_t> f = dispatch::nextInvoiceNom();
    if (!f) return dispatch::kInvoiceFullText;
    plan.F = *f;
  }
  return {};
}

void Tranzit(PriemNakl& w, bool neprow, const TranzitPlan& plan, std::vector<core::Notice>& told,
             const core::PostingLock& lock) {
  const core::Globals& s = core::g();
  const Cy kurs = s.TekKurs.Kurs;
  const float kursF = static_cast<float>(kurs.toDouble());
  const std::int16_t N = plan.N;

  // 1. Invoice number.
  if (!neprow) dispatch::takeInvoiceNom(plan.F);

  // 2. Header.
  rec::NaklSha h;
  h.Nom = N;
  h.Vid = kVidKonsig;
  h.Data = w.DataDok;
  h.Kontr = w.Kli;
  h.NomDokTxt = std::to_string(N);
  h.Neprow = neprow;
  h.NomFaktur = plan.F;
  h.SumPost = w.SumPost;
  h.SumSeb = w.SumPrix;
  h.SumDok = w.SumOtp;
  h.SumSkl = w.SumOtp;
  h.Skl = w.Skl;
  h.Kurs = kursF;
  fs::RecordFile<rec::NaklSha>(rasx3File()).write(N, h);
  w.Sha = h;

  // 3. Lines and the markup of goods, categories and groups.
  Cy U, V;
  std::vector<rec::NaklSod> lines;
  std::vector<Cy> markups;
  {
    const fs::RecordFile<rec::NaklSod> sod(rasx5File());
    const std::int64_t B = sod.count();
    const fs::RecordFile<rec::Towar> tow = goods::towarFile();
    const fs::RecordFile<rec::TowKat> kat(fs::resolve(s.PathKateg));
    const fs::RecordFile<rec::TowGrup> grup(fs::resolve(s.PathGrup));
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
      U += lineSum(l.Kol, l.ZenPrix);
      const Cy m = rec::divCy(rec::mulCy(l.ZenOtp - l.ZenPrix, l.Kol), kurs);
      V += m;
      sod.write(B + i, d);
      lines.push_back(d);
      markups.push_back(m);
      if (const auto t = addNacen(tow, l.Tow, m))
        if (const auto k = addNacen(kat, t->Kat, m)) addNacen(grup, k->Grup, m);
    }
  }

  // 4. Sales archive, one row per line.
  for (int i = 1; i <= w.KolStr(); ++i) {
    const PriemStr& l = w.line(i);
    rec::Partija a;
    a.Kod = l.Part;
    a.Skl = w.Skl;
    a.Tow = l.Tow;
    a.Post = w.Post;
    a.NomDok = static_cast<float>(N);
    a.DataPrix = s.WorkDate;
    a.DataOtp = s.WorkDate;
    a.ZenPrix = l.ZenPrix;
    a.ZenOtp = l.ZenOtp;
    a.KolPrix = l.Kol;
    a.NacenReal = lineSum(l.Kol, l.ZenOtp - l.ZenPrix);
    a.SumOtp = lineSum(l.Kol, l.ZenOtp);
    a.KursPrix = kursF;
    for (core::Notice& n : core::AppendArhiv(a)) told.push_back(std::move(n));
    if (lock.failed()) throw base::VbError(57, core::arhFile());
  }

  // 5. The client's card, 6. its account entry.
  w.KliRec = parties::UpdateKontr(parties::Party::Client, w.Kli, [&](rec::Kontragent& k) {
    k.DataOper = s.WorkDate;
    k.Saldo += w.SumOtp;
    k.NacenWal += V;
  });
  core::AppendKrtEntry(kClientKind, w.Kli, rec::VidKrtOper::Towar, N, w.SumPrix, w.SumOtp, w.DataDok);

  // 7. The sale: two journal entries of operation 10 (62/41), the purchase total and the
  // markup, and its turnover: 62 D / 41 C the sale total, 42 D the markup, 46 D the
  // purchase total and 46 C the sale total.
  {
    core::Sale sale;
    sale.oper = rec::KodOper::Otpusk;
    sale.nom = N;
    sale.dt = rec::Schet::Sch62;
    sale.sale = w.SumOtp;
    sale.purchase = w.SumPrix;
    sale.markup = w.SumOtp - w.SumPrix;
    sale.cost = w.SumPrix;
    sale.sod = base::trim(w.KliRec.NazKr);
    sale.markupSod = std::string(core::kNacenkaText);
    core::PostSale(sale);
  }

  // 8. The supplier's card (nothing for production).
  if (w.Post > 0)
    w.PostRec = parties::UpdateKontr(parties::Party::Supplier, w.Post, [&](rec::Kontragent& k) {
      k.SumProd += U;
      k.NacenWal += V;
    });

  // 9. The client's purchase statistics.
  rec::Kontragent card = w.KliRec;
  card.Kod = w.Kli;
  core::StatAddDoc(kClientKind, card, lines, s.PathKli);
  if (lock.failed()) throw base::VbError(57, fs::resolve(s.PathKliSta));
  w.KliRec = card;
}

}  // namespace receipt

#include "dispatch/post.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "core/archive.h"
#include "core/connect.h"
#include "core/entries.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/kasorder.h"
#include "core/krt.h"
#include "core/notes.h"
#include "core/param_oper.h"
#include "core/period.h"
#include "core/records/money_text.h"
#include "core/reserve.h"
#include "core/stat.h"
#include "core/turnover.h"
#include "dispatch/akt.h"
#include "dispatch/amounts.h"
#include "dispatch/invoice.h"
#include "goods/towar.h"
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

std::string lineText(int i) { return "Строка " + std::to_string(i) + " накладной: "; }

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
  std::vector<rec::Kontragent> post;             // Post2.YY as read now, element = code
  std::optional<double> rascDate;
  std::int64_t rascRow = 0;
};

std::optional<std::string> preflight(const OtpVhod& in, Plan& plan) {
  const core::Globals& s = core::g();
  if (!core::WorkDateMatches())
    return "Рабочая дата базы данных изменилась: на другом рабочем месте начат новый рабочий день." +
           std::string(kNotPosted) + " Сохраните накладную для окончания в другой раз и запустите программу заново.";
  if (s.TekKurs.Kurs.ticks <= 0) return "Курс условной единицы должен быть больше нуля." + std::string(kNotPosted);
  if (in.kli < 1 || !parties::readKontr(parties::Party::Client, in.kli))
    return "Клиента с кодом " + std::to_string(in.kli) + " нет в справочнике." + std::string(kNotPosted);

  // The rows: every batch read in one read of the stock file, before any write.
  const std::vector<std::uint8_t> bytes = core::readStockBytes();
  const std::int64_t count = static_cast<std::int64_t>(bytes.size() / rec::Partija::kSize);
  std::map<std::int16_t, Cy> perBatch;
  for (std::size_t i = 0; i < in.lines.size(); ++i) {
    const OtpStr& l = in.lines[i];
    const int n = static_cast<int>(i) + 1;
    if (l.Kol <= Cy{}) continue;  // a row without a quantity is not posted
    if (l.Part < 1 || l.Part > count)
      return lineText(n) + "партии " + std::to_string(l.Part) + " нет на складе." + kNotPosted;
    const auto b = static_cast<std::int16_t>(l.Part);
    if (!plan.batches.count(b))
      plan.batches[b] = rec::Partija::decode(bytes.data() + static_cast<std::size_t>(b - 1) * rec::Partija::kSize);
    const rec::Partija& p = plan.batches[b];
    if (p.Tow != l.Tow)
      return lineText(n) + "в партии " + std::to_string(b) + " теперь другой товар." + kNotPosted;
    if (l.Zen < Cy{}) return lineText(n) + "отрицательная цена." + kNotPosted;
    perBatch[b] += l.Kol;
    if (perBatch[b] > p.Ostatok)
      return lineText(n) + "в партии " + std::to_string(b) + " осталось только " + rec::amountInPattern(p.Ostatok, "0.###") +
             "." + kNotPosted;
    if (perBatch[b] > p.Rezerv)
      return lineText(n) + "в партии " + std::to_string(b) + " зарезервировано только " +
             rec::amountInPattern(p.Rezerv, "0.###") + "." + kNotPosted;
    const Cy p0 = l.Wrem ? l.Zen : round2(l.Zen);
    plan.rows.push_back({n, b, l.Kol, in.d.ticks != 0 ? skidPrice(p0, in.d) : p0});
  }

  // The numbers, each within 16 bits.
  const std::int64_t n = core::nextNaklNom(core::rasx3File());
  if (n > core::kMaxNom) return "В этом месяце уже 32767 расходных накладных." + std::string(kNotPosted);
  plan.N = static_cast<std::int16_t>(n);
  if (!in.neprow) {
    const std::optional<std::int16_t> f = nextInvoiceNom();
    if (!f) return kInvoiceFullText + std::string(kNotPosted);
    plan.F = *f;
  }
  if (fs::RecordFile<rec::AktSha>(core::ocenShaFile()).count() + 1 > core::kMaxNom)
    return "В этом месяце уже 32767 актов переоценки." + std::string(kNotPosted);
  if (!core::VurnHasRoom(3)) return core::kVurnFullText + std::string(kNotPosted);
  if (cashSale(in.tekOper) && !core::KasOrderHasRoom())
    return core::kKasOrderFullText + std::string(kNotPosted);
  if (!in.datRasc.empty()) {
    plan.rascDate = base::parseDate(in.datRasc);
    if (!plan.rascDate) return "Неверная дата расчета с клиентом: " + in.datRasc + "." + kNotPosted;
    plan.rascRow = core::rascSlot(fs::readList<rec::RascSrok>(core::rascKliFile()));
    if (plan.rascRow > core::kMaxNom)
      return "В файле сроков расчетов с клиентами уже 32767 строк." + std::string(kNotPosted);
  }
  // The suppliers as they are now, so that one added after the window opened counts.
  plan.post = parties::loadKontr(parties::Party::Supplier);
  plan.post.insert(plan.post.begin(), rec::Kontragent{});
  return std::nullopt;
}

void writeAll(const OtpVhod& in, Plan& plan, OtpProvod& out, std::vector<core::Notice>& told,
              const core::PostingLock& lock) {
  const core::Globals& s = core::g();
  const Cy kurs = s.TekKurs.Kurs;
  const bool cash = cashSale(in.tekOper);

  std::vector<Cy> sumProd(plan.post.size()), nacenWal(plan.post.size());
  std::vector<rec::AktSod> akt;
  Cy sumPereoc, M;
  std::array<Cy, 4>& itog = out.Itog;
  itog = {};
  std::vector<rec::NaklSod> sod;

  // 1. The batches, in row order, and the sales archive of every batch emptied.
  {
    const fs::RecordFile<rec::Partija> sklad(core::skladFile());
    for (const Row& r : plan.rows) {
      rec::Partija& b = plan.batches[r.b];
      core::takeReserved(b, r.q);
      rec::NaklSod d;
      d.NomDok = plan.N;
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
      const Cy prix = sum2(r.q, b.ZenPrix);
      const Cy nac = round2(rec::mulCy(r.p - b.ZenPrix, r.q));
      if (b.Post >= 0 && static_cast<std::size_t>(b.Post) < plan.post.size()) {
        sumProd[static_cast<std::size_t>(b.Post)] += prix;
        nacenWal[static_cast<std::size_t>(b.Post)] += round2(rec::divCy(rec::mulCy(r.p - b.ZenPrix, r.q), kurs));
      }
      b.DataOtp = s.WorkDate;
      b.SumOtp += sum2(r.q, r.p);
      b.NacenReal += nac;
      itog[0] += prix;
      itog[1] += prix;
      itog[2] += sum2(r.q, r.p);
      itog[3] += sum2(r.q, b.ZenOtp);
      M += nac;
      if (r.p != b.ZenOtp) {
        akt.push_back(pereocLine(b.Post, b.Skl, b.Tow, b.ZenOtp, r.p, r.q));
        sumPereoc += round2(rec::mulCy(r.p - b.ZenOtp, r.q));
      }
      sklad.write(r.b, b);
      if (b.Ostatok.ticks == 0) {
        for (core::Notice& n : core::AppendArhiv(b)) told.push_back(std::move(n));
        if (lock.failed()) throw base::VbError(57, core::arhFile());
      }
    }
  }

  // 2. The reservation journal is settled with the write-off.
  core::SettleWrem();
  if (plan.rows.empty()) return;

  // 3. The revaluation act.
  out.SumPereoc = sumPereoc;
  if (!akt.empty()) out.NomAkt = ZapPereocen(akt, sumPereoc, static_cast<float>(plan.N));

  // 4. The sale's turnover goes with its journal entries (11).
  const Cy S = itog[2];

  // 5. Markup in conventional units of each line's group, goods item and category, the
  // codes taken from the records as stored now.
  {
    const fs::RecordFile<rec::Towar> tow = goods::towarFile();
    const fs::RecordFile<rec::TowKat> kat(fs::resolve(s.PathKateg));
    const fs::RecordFile<rec::TowGrup> grup(fs::resolve(s.PathGrup));
    for (const rec::NaklSod& d : sod) {
      const Cy w = rec::divCy(rec::mulCy(d.ZenOtp - d.ZenPrix, d.Kol), kurs);
      auto t = tow.readIfHeld(d.Tow);
      auto k = t ? kat.readIfHeld(t->Kat) : std::nullopt;
      auto g = k ? grup.readIfHeld(k->Grup) : std::nullopt;
      if (g) {
        g->NacenWal += w;
        grup.write(k->Grup, *g);
      }
      if (t) {
        t->NacenWal += w;
        tow.write(d.Tow, *t);
      }
      if (k) {
        k->NacenWal += w;
        kat.write(t->Kat, *k);
      }
    }
  }

  // ---- the documents ----
  // 6. Invoice number.
  if (!in.neprow) takeInvoiceNom(plan.F);

  // 7. Header.
  rec::NaklSha& h = out.ShaOtp;
  h.Nom = plan.N;
  h.Vid = cash ? 5 : 4;
  h.Data = s.WorkDate;
  h.NomDokTxt = std::to_string(plan.N);
  h.Skl = in.skl;
  h.Kontr = in.kli;
  h.Neprow = in.neprow;
  h.NomFaktur = plan.F;
  h.SumPost = itog[0];
  h.SumSeb = itog[1];
  h.SumDok = itog[2];
  h.SumSkl = itog[3];
  h.Kurs = static_cast<float>(kurs.toDouble());
  fs::RecordFile<rec::NaklSha>(core::rasx3File()).write(plan.N, h);

  // 8. Lines, merged, after the month's last whole line.
  mergeLines(sod);
  {
    const fs::RecordFile<rec::NaklSod> f(core::rasx5File());
    std::int64_t m = f.count();
    for (const rec::NaklSod& d : sod)
      if (d.Kol.ticks > 0) {
        f.write(++m, d);
        out.SodOtp.push_back(d);
      }
  }

  // 9. The client's card and account card; the cash order of a cash sale.
  const Cy nacen = itog[2] - itog[1];
  const Cy nacenWalKli = rec::divCy(nacen, kurs);
  out.KartKli = parties::UpdateKontr(parties::Party::Client, in.kli, [&](rec::Kontragent& k) {
    if (!cash) k.Saldo += itog[2];
    k.NacenWal += nacenWalKli;
    k.DataOper = s.WorkDate;
  });
  const std::string naz = base::trim(out.KartKli.NazKr);
  if (cash) {
    out.KasOtp = core::AppendKasOrderEntry(
        core::KasOrderEntry(rec::VidOrder::Prixod, rec::Schet::Sch50, rec::Schet::Sch46, itog[2], 1,
                            core::OrderRate::Current),
        core::OrderSod::plain(out.KartKli.NazKr));
    out.NomKasOrder = out.KasOtp.Nom;
  }
  core::AppendKrtEntry(kClientKind, in.kli, rec::VidKrtOper::Towar, plan.N, itog[1], itog[2]);
  if (cash) core::AppendKrtEntry(kClientKind, in.kli, rec::VidKrtOper::RascetNal, out.NomKasOrder, itog[2], itog[2]);

  // 10. The client's purchase statistics.
  {
    rec::Kontragent card = out.KartKli;
    card.Kod = in.kli;
    core::StatAddDoc(kClientKind, card, out.SodOtp, s.PathKli);
    if (lock.failed()) throw base::VbError(57, fs::resolve(s.PathKliSta));
    out.KartKli = card;
  }

  // 11. The sale: journal entries of the goods at purchase prices and of the markup, and
  // the turnover of the month and of the working day.
  {
    core::Sale sale;
    sale.oper = cash ? rec::KodOper::OtpuskNal : rec::KodOper::Otpusk;
    sale.nom = plan.N;
    sale.dt = cash ? rec::Schet::Sch50 : rec::Schet::Sch62;
    sale.sale = S;
    sale.purchase = itog[1];
    sale.markup = M;
    sale.cost = S - M;
    sale.sod = naz;
    sale.markupSod = std::string(core::kNacenkaText);
    core::PostSale(sale);
  }

  // 12. Suppliers: what their goods sold for at purchase prices and the markup earned.
  for (std::size_t i = 1; i < plan.post.size(); ++i)
    if (sumProd[i] > Cy{} && plan.post[i].Kod > 0)
      parties::UpdateKontr(parties::Party::Supplier, static_cast<std::int32_t>(i), [&](rec::Kontragent& k) {
        k.SumProd += sumProd[i];
        k.NacenWal += nacenWal[i];
      });

  // 13. Settlement date.
  if (plan.rascDate) {
    rec::RascSrok r;
    r.Nom = static_cast<std::int16_t>(plan.rascRow);
    r.Kontr = in.kli;
    r.Data = *plan.rascDate;
    r.Sum = itog[2];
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

EndOtpOutcome EndOtp(core::PostingLock& lock, const OtpVhod& in, OtpProvod& out) {
  Plan plan;
  OtpProvod work;
  std::optional<std::string> refusal;
  std::string error;
  std::vector<core::Notice> told;
  try {
    refusal = preflight(in, plan);
    if (!refusal) {
      writeAll(in, plan, work, told, lock);
      if (!lock.release()) error = lock.error();
    }
  } catch (const base::VbError& e) {
    error = e.what();
  } catch (const std::logic_error& e) {
    error = e.what();
  }
  if (refusal) {
    lock.abandon();
    return {EndOtpResult::Refused, core::Notice{*refusal, ui::Icon::Warning, "Внимание!"}, {}};
  }
  if (!error.empty()) {
    lock.abandon();
    return {EndOtpResult::Failed,
            core::Notice{std::string(kWriteError) + " " + error, ui::Icon::Error, "Отпуск товаров", true},
            std::move(told)};
  }
  if (plan.rows.empty()) return {EndOtpResult::Empty, std::nullopt, std::move(told)};
  work.NomNakl = plan.N;
  out = std::move(work);
  return {EndOtpResult::Posted, std::nullopt, std::move(told)};
}

}  // namespace dispatch

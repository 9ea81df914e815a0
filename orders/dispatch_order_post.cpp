#include "orders/dispatch_order_post.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/entries.h"
#include "core/files.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/invoice_counter.h"
#include "core/krt.h"
#include "core/notes.h"
#include "core/order_files.h"
#include "core/period.h"
#include "core/posting.h"
#include "core/records/dispatch07.h"
#include "core/records/money_text.h"
#include "core/reserve.h"
#include "core/sale_note.h"
#include "core/stat.h"
#include "core/vurn.h"
#include "dispatch/akt.h"
#include "dispatch/post.h"
#include "parties/kontr.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace orders {
namespace {

using rec::Cy;

constexpr std::int16_t kClientKind = 1;  // statistics and account cards of clients
const char kProizvodstvo[] = "Производство";
const char kNotPosted[] = " Отпуск по заказу не проведен.";

using rec::round2;

// Element of a table read whole, by record number; nullptr outside it.
template <class T>
T* at(std::vector<T>& table, std::int64_t n) {
  return n >= 1 && n <= static_cast<std::int64_t>(table.size()) ? &table[static_cast<std::size_t>(n - 1)] : nullptr;
}
template <class T>
const T* at(const std::vector<T>& table, std::int64_t n) {
  return n >= 1 && n <= static_cast<std::int64_t>(table.size()) ? &table[static_cast<std::size_t>(n - 1)] : nullptr;
}

std::string goodsTitle(const OrderDispatchPlan& w, std::int32_t tow) {
  std::string kat, naz;
  if (const rec::Towar* t = at(w.towTab, tow)) {
    naz = base::trim(t->Naz);
    if (const rec::TowKat* k = at(w.katTab, t->Kat)) kat = base::trim(k->Naz);
  }
  return kat + " " + naz;
}

// Checks under the lock every number and code the writes will take; the refusal's text,
// or nothing when the dispatch can be written.
std::optional<std::string> preflight(OrderDispatchPlan& w) {
  const core::Globals& g = core::g();
  if (g.TekKurs.Kurs.ticks <= 0) return std::string("Курс условной единицы должен быть больше нуля.") + kNotPosted;
  if (auto r = core::workDateRefusal(kNotPosted)) return r;
  w.suppliers = parties::kontrFile(parties::Party::Supplier).count();
  for (const rec::NaklSod& n : w.naklStroki) {
    if (n.Post < 0 || n.Post > w.suppliers)
      return "Поставщика с кодом " + std::to_string(n.Post) + " нет в справочнике." + kNotPosted;
    const rec::Towar* t = at(w.towTab, n.Tow);
    if (t == nullptr) return "Товара с кодом " + std::to_string(n.Tow) + " нет в справочнике." + kNotPosted;
    const rec::TowKat* k = at(w.katTab, t->Kat);
    if (k == nullptr) return "Категории с кодом " + std::to_string(t->Kat) + " нет в справочнике." + kNotPosted;
    if (at(w.grupTab, k->Grup) == nullptr)
      return "Группы с кодом " + std::to_string(k->Grup) + " нет в справочнике." + kNotPosted;
  }
  const auto count = [](const std::string& file, std::size_t size) { return fs::RawRecordFile(file, size).count(); };
  const std::int64_t nakl = core::nextNaklNom(core::rasx3File());
  if (nakl > core::kMaxNom) return std::string("В этом месяце уже 32767 расходных накладных.") + kNotPosted;
  w.nomNakl = static_cast<std::int16_t>(nakl);
  // Only a sale draws a VAT invoice number: production buys nothing.
  w.nomFaktur = 0;
  if (!w.production()) {
    const core::InvoiceDraw f = core::nextInvoiceNom();
    if (!f.nom) return f.full + kNotPosted;
    w.nomFaktur = *f.nom;
    w.fakturRestored = f.restored;
  }
  const auto lines = static_cast<std::int64_t>(w.naklStroki.size());
  if (count(core::rasx5File(), rec::NaklSod::kSize) + lines > core::kMaxNom ||
      count(core::ocenSodFile(), rec::AktSod::kSize) + lines > core::kMaxNom ||
      count(core::ocenShaFile(), rec::AktSha::kSize) + 1 > core::kMaxNom || !core::VurnHasRoom(3) ||
      count(core::krtFile(kClientKind), rec::KrtOper::kSize) + 1 > core::kMaxNom)
    return std::string("Файлы документов этого месяца заполнены: в них не может быть больше 32767 записей.") +
           kNotPosted;
  // The sale writes the client's card: one it cannot reckon with is named.
  try {
    if (!w.production() && !parties::readReckonedKontr(parties::Party::Client, w.zakaz.Kontr))
      return "Клиента с кодом " + std::to_string(w.zakaz.Kontr) + " нет в справочнике." + kNotPosted;
  } catch (const core::DamagedRecord& e) {
    return e.text() + kNotPosted;
  }
  return std::nullopt;
}

// The settlement of the order: the quantities on order and the bought goods of the
// client's statistics, and the order taken out of the files or cut down to what is left.
void settle(const OrderDispatchDoc& doc, OrderDispatchPlan& w, Cy sumDok, const core::PostingLock& lock) {
  const core::Globals& g = core::g();
  std::vector<Cy> delivered(w.zakStroki.size());
  for (std::size_t i = 0; i < w.naklStroki.size(); ++i) delivered[w.naklZak[i]] += w.naklStroki[i].Kol;

  // MoveOrderStatistics: what was delivered of each line leaves the quantity on order (a
  // remainder stays on order), the delivered goods count as bought. Nothing for production.
  if (!w.production()) {
    std::vector<rec::ZakSod> covered;
    for (std::size_t i = 0; i < w.zakStroki.size(); ++i)
      if (delivered[i].ticks > 0) {
        rec::ZakSod c = w.zakStroki[i];
        c.Kol = std::min(delivered[i], c.Kol);
        covered.push_back(c);
      }
    rec::Kontragent card = *parties::readKontr(parties::Party::Client, w.zakaz.Kontr);
    card.Kod = w.zakaz.Kontr;
    if (!covered.empty()) core::StatSub(kClientKind, card.StatHead, covered);
    core::StatAddDoc(kClientKind, card, w.naklStroki, g.PathKli);
    if (lock.failed()) throw base::VbError(57, fs::resolve(g.PathKliSta));
  }

  // The open lines: each order line against what was taken for it.
  std::vector<rec::ZakSod> ost;
  Cy sumOst;
  for (std::size_t i = 0; i < w.zakStroki.size(); ++i) {
    if (delivered[i] >= w.zakStroki[i].Kol) continue;
    rec::ZakSod r = w.zakStroki[i];
    r.Kol = r.Kol - delivered[i];
    core::addToSum(sumOst, round2(rec::mulCy(r.Kol, r.Zen)));
    ost.push_back(r);
  }
  core::OrderFiles& f = w.files;
  f.removeOrder(doc.nomZak, w.zakaz.Kontr);
  if (!ost.empty()) {
    rec::ZakSha h = w.zakaz;
    h.Sum = sumOst;
    // What was paid and not used up by this dispatch stays paid for the remainder.
    const Cy left = w.zakaz.Opl - sumDok;
    h.Opl = w.zakaz.Opl >= w.zakaz.Sum ? sumOst : std::min(sumOst, left.ticks > 0 ? left : Cy{});
    f.append(h, ost);
  }
  f.write();
}

// PostOrderDispatch after its confirmation: every write of the dispatch, in order. The
// first that fails throws, and the frame undoes the whole posting.
void writeAll(const OrderDispatchDoc& doc, OrderDispatchPlan& w, std::vector<core::Notice>& told,
              const core::PostingLock& lock) {
  const core::Globals& g = core::g();
  const bool realiz = doc.consignment || w.production();
  const std::int16_t nomNakl = w.nomNakl;
  Cy sumPereoc;
  std::vector<rec::AktSod> akt;

  // Batches, each read afresh (two lines may share one).
  const fs::RecordFile<rec::Partija> sklad(core::skladFile());
  for (const rec::NaklSod& n : w.naklStroki) {
    if (n.Part <= 0) continue;
    rec::Partija p = sklad.read(n.Part);
    const rec::Partija asRead = p;
    const Cy q = n.Kol;
    const Cy zen = n.ZenOtp;
    // A figure of the batch that leaves the money range names the batch.
    const std::string name = core::batchName(n.Part);
    if (zen != p.ZenOtp) {
      akt.push_back(dispatch::pereocLine(p.Post, p.Skl, p.Tow, p.ZenOtp, zen, q));
      // Each line's revaluation reckons with its batch; their sum, the act's, goes through
      // the one rule of sums: beyond the range it refuses the dispatch naming no batch.
      core::addToSum(sumPereoc,
                     core::reckonWith(sklad.path(), name, [&] { return core::lineAmount(q, zen - p.ZenOtp); }));
    }
    // A remainder below the least quantity that nobody holds is no stock: the batch is sold out.
    core::takeStock(p, q, {});
    core::reckonWith(sklad.path(), name, asRead, [&] { core::sellFromBatch(p, q, zen); });
    sklad.write(n.Part, p);
    if (p.Ostatok.ticks == 0) core::archiveSoldOut(p, told, lock);
  }

  // The revaluation act of the price differences.
  if (!akt.empty()) dispatch::ZapPereocen(akt, sumPereoc, static_cast<float>(nomNakl), w.zakaz.Kontr);

  // The invoice number of the year's one numbering (a sale only), then the sale's note:
  // header, lines, the markup of goods, categories and groups, the suppliers, the
  // client's card (none for production) and the account-card entry (also for production).
  if (w.nomFaktur != 0) core::takeInvoiceNom(w.nomFaktur);
  core::SaleNote note;
  note.nom = nomNakl;
  note.vid = realiz ? rec::VidNakl::Realiz : (w.zakaz.Flag != 0 ? rec::VidNakl::Nal : rec::VidNakl::Beznal);
  note.data = g.WorkDate;
  note.kontr = w.zakaz.Kontr;
  note.skl = doc.sklOtp;
  note.nomFaktur = w.nomFaktur;
  note.lines = w.naklStroki;
  const core::SaleWritten written = core::WriteSaleNote(note);
  for (rec::NaklSod& n : w.naklStroki) n.NomDok = nomNakl;
  const core::SaleSums& sums = written.sums;

  // The sale: the journal's goods at purchase value and trade markup, and the turnover of
  // the month and of the working day (46 debited with the purchase value).
  {
    core::Sale sale;
    sale.oper =
        realiz ? rec::KodOper::Otpusk : (w.zakaz.Flag != 0 ? rec::KodOper::OtpuskNal : rec::KodOper::OtpuskBeznal);
    sale.nom = nomNakl;
    sale.dt = w.production() ? rec::Schet::Sch20 : rec::Schet::Sch62;
    sale.sale = sums.dok;
    sale.purchase = sums.seb;
    sale.markup = sums.markup;
    sale.cost = sums.seb;
    sale.sod = "Заказ №" + std::to_string(w.zakaz.Nom) + " " + base::padRight(w.klient.NazKr, 35);
    // The order dispatch's markup entry is spelt without the leading blank of the others.
    sale.markupSod = "Торговая наценка";
    core::PostSale(sale);
  }
  if (!w.production()) w.klient = written.client;

  settle(doc, w, sums.dok, lock);
}

}  // namespace

std::optional<DispatchEnd> readOrderDispatch(core::PostingLock& lock, const OrderDispatchDoc& doc,
                                             OrderDispatchPlan& w) {
  const core::Globals& g = core::g();
  w = OrderDispatchPlan{};
  try {
    // The order as it stands now: another workstation may have dispatched or deleted it
    // meanwhile, told in the one wording.
    w.files = core::OrderFiles::read(core::OrderKind::Client);
    const std::optional<std::size_t> hi = doc.nomZak > 0 ? w.files.findHeader(doc.nomZak) : std::nullopt;
    if (!hi) {
      lock.abandon();
      return DispatchEnd{DispatchOutcome::NotFound, core::changedMeanwhileNotice(core::orderName(doc.nomZak)), {}};
    }
    // The order as the hub read it: another workstation changed it meanwhile, a line too.
    if (std::optional<core::Notice> changed = core::changedMeanwhile(doc.read)) {
      lock.abandon();
      return DispatchEnd{DispatchOutcome::Refused, std::move(changed), {}};
    }
    w.zakaz = w.files.headers[*hi];
    if (w.production()) {
      w.klient.NazKr = kProizvodstvo;
    } else if (const auto card = parties::readKontr(parties::Party::Client, w.zakaz.Kontr)) {
      w.klient = *card;
    }
    w.katTab = fs::readList<rec::TowKat>(fs::resolve(g.PathKateg));
    w.towTab = fs::readList<rec::Towar>(fs::resolve(g.PathTowar));
    w.grupTab = fs::readList<rec::TowGrup>(fs::resolve(g.PathGrup));
    for (const std::size_t i : w.files.linesOf(doc.nomZak, w.zakaz.Kontr)) w.zakStroki.push_back(w.files.lines[i]);
    w.sklad = core::readStock();
    // The order as read under the lock, damaged after the hub checked it too, and the
    // batches of the warehouse it could take: one that cannot be reckoned with is named
    // and nothing is dispatched.
    core::requireOrderReckons(core::headerFile(core::OrderKind::Client), w.zakaz,
                              core::lineFile(core::OrderKind::Client), w.zakStroki);
    for (std::size_t i = 0; i < w.sklad.size(); ++i) {
      const rec::Partija& p = w.sklad[i];
      if (p.Skl != doc.sklOtp) continue;
      if (std::none_of(w.zakStroki.begin(), w.zakStroki.end(), [&](const rec::ZakSod& z) { return z.Tow == p.Tow; }))
        continue;
      core::requireReckons(core::skladFile(), core::batchName(static_cast<std::int64_t>(i + 1)), p);
    }
  } catch (const core::DamagedRecord& e) {
    lock.abandon();
    return DispatchEnd{DispatchOutcome::Refused, core::Notice{e.text() + kNotPosted, ui::Icon::Warning, "Внимание!"},
                       {}};
  } catch (const base::VbError& e) {
    lock.abandon();
    return DispatchEnd{DispatchOutcome::Failed,
                       core::Notice{core::forms::saveFailureText(kDispatchTitle, e.what()), ui::Icon::Error, "Внимание!"},
                       {}};
  }
  return std::nullopt;
}

std::optional<DispatchQuestion> allocateOrderDispatch(const OrderDispatchDoc& doc, OrderDispatchPlan& w) {
  w.naklStroki.clear();
  w.naklZak.clear();
  w.partial = false;
  struct Candidate {
    const rec::Partija* p;
    Cy free;
  };
  // The candidates of each ordered goods, in file order.
  std::map<std::int32_t, std::vector<Candidate>> partii;
  for (const rec::ZakSod& z : w.zakStroki) partii[z.Tow];
  for (const rec::Partija& p : w.sklad)
    if (p.Skl == doc.sklOtp && (p.Ostatok - p.Rezerv).ticks > 0)
      if (auto it = partii.find(p.Tow); it != partii.end()) it->second.push_back({&p, p.Ostatok - p.Rezerv});

  int priceAnswer = 0;  // 0 not asked, 1 No, -1 Yes
  for (std::size_t li = 0; li < w.zakStroki.size(); ++li) {
    const rec::ZakSod& z = w.zakStroki[li];
    Cy need = z.Kol;
    for (Candidate& c : partii[z.Tow]) {
      if (need.ticks <= 0) break;
      const rec::Partija& p = *c.p;
      if (p.Tow != z.Tow || c.free.ticks <= 0) continue;
      if (priceAnswer == 0 && p.ZenOtp != z.Zen) {
        if (!doc.revalue)
          return DispatchQuestion{"Цена товара в заказе (" + rec::amountInPattern(z.Zen, "0.00##") +
                                      ") и на складе (" + rec::amountInPattern(p.ZenOtp, "0.00##") +
                                      ") различается!\rРазрешить переоценку товаров?",
                                  goodsTitle(w, z.Tow)};
        priceAnswer = *doc.revalue ? -1 : 1;
      }
      if (priceAnswer == 1) continue;
      const Cy take = c.free > need ? need : c.free;
      need -= take;
      // Two lines of one goods share the batches: what one took is no longer free.
      c.free -= take;
      rec::NaklSod n;
      n.Kol = take;
      n.Part = p.Kod;
      n.Post = p.Post;
      n.Tow = p.Tow;
      n.Stran = p.Stran;
      n.TamDekl = p.TamDekl;
      n.ZenPrix = p.ZenPrix;
      n.ZenPost = p.ZenPrix;
      n.ZenSkl = p.ZenOtp;
      n.ZenOtp = z.Zen;
      w.naklStroki.push_back(n);
      w.naklZak.push_back(li);
    }
    if (need.ticks > 0) w.partial = true;
  }
  return std::nullopt;
}

std::optional<DispatchEnd> noStock(core::PostingLock& lock, const OrderDispatchDoc& doc,
                                   const OrderDispatchPlan& w) {
  if (!w.naklStroki.empty()) return std::nullopt;
  lock.abandon();
  return DispatchEnd{DispatchOutcome::NoStock,
                     core::Notice{"Заказ не может быть выполнен -  нет нужных товаров на складе №" +
                                      std::to_string(doc.sklOtp) +
                                      "\rВозможно, что товар зарезервирован или находится на другом складе!",
                                  ui::Icon::Error, "Внимание!", true},
                     {}};
}

std::optional<DispatchQuestion> partialQuestion(const OrderDispatchDoc& doc, const OrderDispatchPlan& w) {
  if (!w.partial) return std::nullopt;
  return DispatchQuestion{"Заказ может быть выполнен только частично - не все товары есть на складе №" +
                              std::to_string(doc.sklOtp) + ". Продолжить?",
                          "Сообщение"};
}

std::optional<DispatchQuestion> unpaidQuestion(const OrderDispatchPlan& w) {
  if (!(w.zakaz.Opl < w.zakaz.Sum) || w.production()) return std::nullopt;
  return DispatchQuestion{"Заказ № " + std::to_string(w.zakaz.Nom) +
                              " не оплачен полностью!\rПрием оплаты - в приходе денежных средств 'Прием оплаты за "
                              "заказ'\rОтпустить товар на реализацию?",
                          kDispatchTitle};
}

DispatchQuestion confirmQuestion(const OrderDispatchPlan& w) {
  return {"Закончить отпуск товаров по заказу № " + std::to_string(w.zakaz.Nom) + " ?", kDispatchTitle,
          ui::Icon::Question};
}

DispatchEnd postOrderDispatch(core::PostingLock& lock, const OrderDispatchDoc& doc, OrderDispatchPlan& w,
                              const std::function<bool(const DispatchQuestion&)>& ask) {
  std::vector<core::Notice> told;
  bool stopped = false;
  const core::PostingOutcome r = core::runPosting(
      lock, kDispatchTitle,
      [&]() -> std::optional<core::Notice> {
        std::optional<std::string> refusal;
        try {
          refusal = preflight(w);
        } catch (const base::VbError& e) {
          // A file the checks read cannot be read: its reason is a sentence of its own.
          std::string reason = e.what();
          if (!reason.ends_with('.')) reason += '.';
          refusal = reason + kNotPosted;
        }
        if (refusal) return core::Notice{*refusal, ui::Icon::Warning, "Внимание!"};
        if (ask(confirmQuestion(w))) return std::nullopt;
        // The user stopped: nothing written, nothing to tell.
        stopped = true;
        return core::Notice{};
      },
      [&] { writeAll(doc, w, told, lock); }, dispatch::notSavedAfterBeep(kDispatchTitle));
  if (stopped) return DispatchEnd{DispatchOutcome::Stopped, std::nullopt, {}};
  switch (r.kind) {
    case core::PostingOutcome::Kind::Stored:
      break;
    case core::PostingOutcome::Kind::Refused:
      return DispatchEnd{DispatchOutcome::Refused, r.notice, {}};
    case core::PostingOutcome::Kind::Failed:
    case core::PostingOutcome::Kind::NoLock:
      return DispatchEnd{DispatchOutcome::Failed, r.notice, std::move(told)};
  }
  core::tellRestored(w.fakturRestored, told);
  return DispatchEnd{DispatchOutcome::Posted, std::nullopt, std::move(told)};
}

}  // namespace orders

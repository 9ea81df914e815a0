#include "orders/dispatch_order.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/krt.h"
#include "core/lock.h"
#include "core/period.h"
#include "core/records/dispatch07.h"
#include "core/records/goods03.h"
#include "core/records/hub05.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "core/stat.h"
#include "core/forms/common.h"
#include "core/turnover.h"
#include "dispatch/akt.h"
#include "core/order_files.h"
#include "parties/kontr.h"
#include "parties/vurn.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"

namespace orders {
namespace {

using rec::Cy;

constexpr std::int16_t kClientKind = 1;  // statistics and account cards of clients
constexpr std::int64_t kMaxNom = 32767;
constexpr std::int64_t kMinKol = 10;     // 0.001 in money ticks: less is an empty batch
const char kProizvodstvo[] = "Производство";
const char kNotPosted[] = " Отпуск по заказу не проведен.";
const char kWriteFailed[] = "Ошибка записи в базу данных! Изменения не сохранены.";

Cy round2(Cy v) { return rec::OkrugCy(v, 2); }

// A money value in conventional units at `rate` (four decimals, not rounded to kopecks).
Cy inWal(Cy v, double rate) {
  const std::optional<Cy> w = Cy::tryFromDouble(v.toDouble() / rate);
  if (!w) throw base::VbError(6, "rate");
  return *w;
}

// Element of a table read whole, by record number; nullptr outside it.
template <class T>
T* at(std::vector<T>& table, std::int64_t n) {
  return n >= 1 && n <= static_cast<std::int64_t>(table.size()) ? &table[static_cast<std::size_t>(n - 1)] : nullptr;
}


// The working set of one dispatch.
struct Work {
  std::int16_t nomZak = 0;
  std::int16_t sklOtp = 0;
  core::OrderFiles files;           // the client order files as read under the lock
  rec::ZakSha zakaz;                // the order's header
  rec::Kontragent klient;           // the client's card (only NazKr for production)
  std::vector<rec::TowKat> katTab;  // Kateg.YY, record n at n - 1
  std::vector<rec::Towar> towTab;   // Towar6.YY
  std::vector<rec::TowGrup> grupTab;
  std::vector<rec::ZakSod> zakStroki;   // the order's lines
  std::vector<rec::NaklSod> naklStroki; // one per batch taken for an order line
  std::vector<std::size_t> naklZak;     // the order line (index in zakStroki) of each note line
  std::int16_t realiz = 0;              // -1 on consignment
  bool production() const { return zakaz.Kontr <= 0; }
};

std::string goodsTitle(Work& w, std::int32_t tow) {
  std::string kat, naz;
  if (const rec::Towar* t = at(w.towTab, tow)) {
    naz = base::trim(t->Naz);
    if (const rec::TowKat* k = at(w.katTab, t->Kat)) kat = base::trim(k->Naz);
  }
  return kat + " " + naz;
}

ui::MsgResult ask(const std::string& text, const std::string& title) {
  return ui::msgBox(text, ui::Buttons::YesNo, ui::Icon::Warning, title);
}

// Gives the free batches of the warehouse to the order's lines (CheckOrderDispatch's
// allocation). False when the user stopped at a question; the note lines are in `w`.
enum class Verdict { Go, NoStock, Stopped };

Verdict allocate(Work& w) {
  const std::vector<rec::Partija> sklad = fs::readList<rec::Partija>(core::skladFile());
  struct Candidate {
    const rec::Partija* p;
    Cy free;
  };
  // The candidates of each ordered goods, in file order.
  std::map<std::int32_t, std::vector<Candidate>> partii;
  for (const rec::ZakSod& z : w.zakStroki) partii[z.Tow];
  for (const rec::Partija& p : sklad)
    if (p.Skl == w.sklOtp && (p.Ostatok - p.Rezerv).ticks > 0)
      if (auto it = partii.find(p.Tow); it != partii.end()) it->second.push_back({&p, p.Ostatok - p.Rezerv});

  bool taken = false, partial = false;
  int priceAnswer = 0;  // 0 not asked, 1 No, -1 Yes
  for (std::size_t li = 0; li < w.zakStroki.size(); ++li) {
    const rec::ZakSod& z = w.zakStroki[li];
    Cy need = z.Kol;
    for (Candidate& c : partii[z.Tow]) {
      if (need.ticks <= 0) break;
      const rec::Partija& p = *c.p;
      if (p.Tow != z.Tow || c.free.ticks <= 0) continue;
      if (priceAnswer == 0 && p.ZenOtp != z.Zen) {
        const std::string text = "Цена товара в заказе (" + base::format(z.Zen.toDouble(), "0.00##") +
                                 ") и на складе (" + base::format(p.ZenOtp.toDouble(), "0.00##") +
                                 ") различается!\rРазрешить переоценку товаров?";
        priceAnswer = ask(text, goodsTitle(w, z.Tow)) == ui::MsgResult::Yes ? -1 : 1;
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
      taken = true;
    }
    if (need.ticks > 0) partial = true;
  }

  const std::string skl = std::to_string(w.sklOtp);
  if (!taken) {
    ui::app().beep();
    ui::msgBox("Заказ не может быть выполнен -  нет нужных товаров на складе №" + skl +
                   "\rВозможно, что товар зарезервирован или находится на другом складе!",
               ui::Buttons::Ok, ui::Icon::Error, "Внимание!");
    return Verdict::NoStock;
  }
  if (partial &&
      ask("Заказ может быть выполнен только частично - не все товары есть на складе №" + skl + ". Продолжить?",
          "Сообщение") != ui::MsgResult::Yes)
    return Verdict::Stopped;
  if (w.zakaz.Opl < w.zakaz.Sum && !w.production()) {
    if (ask("Заказ № " + std::to_string(w.zakaz.Nom) +
                " не оплачен полностью!\rПрием оплаты - в приходе денежных средств 'Прием оплаты за заказ'\r"
                "Отпустить товар на реализацию?",
            kDispatchTitle) != ui::MsgResult::Yes)
      return Verdict::Stopped;
    w.realiz = -1;
  }
  if (w.production()) w.realiz = -1;
  return Verdict::Go;
}

// Everything the pre-flight decided, for the writes.
struct Plan {
  std::int16_t nomNakl = 0;
  std::int64_t suppliers = 0;  // records of Post2.YY
  double rate = 0;
};

// Checks under the lock every number and code the writes will take; the refusal's text,
// or nothing when the dispatch can be written.
std::optional<std::string> preflight(Work& w, Plan& plan) {
  const core::Globals& g = core::g();
  if (g.TekKurs.Kurs.ticks <= 0) return std::string("Курс условной единицы должен быть больше нуля.") + kNotPosted;
  if (!core::WorkDateMatches())
    return std::string("Рабочая дата базы данных изменилась: на другом рабочем месте начат новый рабочий день.") +
           kNotPosted + " Запустите программу заново.";
  plan.rate = g.TekKurs.Kurs.toDouble();
  plan.suppliers = parties::kontrFile(parties::Party::Supplier).count();
  for (const rec::NaklSod& n : w.naklStroki) {
    if (n.Post < 0 || n.Post > plan.suppliers)
      return "Поставщика с кодом " + std::to_string(n.Post) + " нет в справочнике." + kNotPosted;
    const rec::Towar* t = at(w.towTab, n.Tow);
    if (t == nullptr) return "Товара с кодом " + std::to_string(n.Tow) + " нет в справочнике." + kNotPosted;
    const rec::TowKat* k = at(w.katTab, t->Kat);
    if (k == nullptr) return "Категории с кодом " + std::to_string(t->Kat) + " нет в справочнике." + kNotPosted;
    if (at(w.grupTab, k->Grup) == nullptr)
      return "Группы с кодом " + std::to_string(k->Grup) + " нет в справочнике." + kNotPosted;
  }
  const auto count = [](const std::string& file, std::size_t size) { return fs::RawRecordFile(file, size).count(); };
  const std::int64_t nakl = count(core::rasx3File(), rec::NaklSha::kSize) + 1;
  if (nakl > kMaxNom) return std::string("В этом месяце уже 32767 расходных накладных.") + kNotPosted;
  plan.nomNakl = static_cast<std::int16_t>(nakl);
  const auto lines = static_cast<std::int64_t>(w.naklStroki.size());
  if (count(core::rasx5File(), rec::NaklSod::kSize) + lines > kMaxNom ||
      count(core::ocenSodFile(), rec::AktSod::kSize) + lines > kMaxNom ||
      count(core::ocenShaFile(), rec::AktSha::kSize) + 1 > kMaxNom ||
      count(core::vurnFile(), rec::VurnOper::kSize) + 3 > kMaxNom ||
      count(core::krtFile(kClientKind), rec::KrtOper::kSize) + 1 > kMaxNom)
    return std::string("Файлы документов этого месяца заполнены: в них не может быть больше 32767 записей.") +
           kNotPosted;
  if (!w.production() && !parties::readKontr(parties::Party::Client, w.zakaz.Kontr))
    return "Клиента с кодом " + std::to_string(w.zakaz.Kontr) + " нет в справочнике." + kNotPosted;
  return std::nullopt;
}

// The settlement of the order: the quantities on order and the bought goods of the
// client's statistics, and the order taken out of the files or cut down to what is left.
void settle(Work& w, Cy sumDok, const core::PostingLock& lock) {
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
    sumOst += round2(rec::mulCy(r.Kol, r.Zen));
    ost.push_back(r);
  }
  core::OrderFiles& f = w.files;
  f.removeOrder(w.nomZak, w.zakaz.Kontr);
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
// first that fails throws, and the caller undoes the whole posting.
void writeAll(Work& w, const Plan& plan, const core::PostingLock& lock) {
  const core::Globals& g = core::g();
  const float kurs = static_cast<float>(plan.rate);
  const std::int16_t nomNakl = plan.nomNakl;
  std::vector<Cy> sumPostav(static_cast<std::size_t>(plan.suppliers) + 1);
  std::vector<Cy> nacPostav(sumPostav.size());
  Cy sumSeb, sumDok, sumSkl, nacenka, sumPereoc;
  std::vector<rec::AktSod> akt;

  // Batches, each read afresh (two lines may share one).
  const fs::RecordFile<rec::Partija> sklad(core::skladFile());
  for (const rec::NaklSod& n : w.naklStroki) {
    if (n.Part <= 0) continue;
    rec::Partija p = sklad.read(n.Part);
    const Cy q = n.Kol;
    const Cy zen = n.ZenOtp;
    if (zen != p.ZenOtp) {
      akt.push_back(dispatch::pereocLine(p.Post, p.Skl, p.Tow, p.ZenOtp, zen, q));
      sumPereoc += round2(rec::mulCy(zen - p.ZenOtp, q));
    }
    if (p.Post > 0 && p.Post < static_cast<std::int64_t>(sumPostav.size())) {
      sumPostav[static_cast<std::size_t>(p.Post)] += round2(rec::mulCy(q, p.ZenPrix));
      nacPostav[static_cast<std::size_t>(p.Post)] += round2(inWal(rec::mulCy(zen - p.ZenPrix, q), plan.rate));
    }
    p.Ostatok -= q;
    // A remainder below the least quantity is no stock: the batch is empty and sold out.
    if (p.Ostatok.ticks < kMinKol) p.Ostatok = Cy{};
    p.DataOtp = g.WorkDate;
    p.SumOtp += round2(rec::mulCy(q, zen));
    p.NacenReal += round2(rec::mulCy(q, zen - p.ZenPrix));
    sumSeb += round2(rec::mulCy(q, p.ZenPrix));
    sumDok += round2(rec::mulCy(q, zen));
    sumSkl += round2(rec::mulCy(q, p.ZenOtp));
    nacenka += round2(rec::mulCy(q, zen - p.ZenPrix));
    sklad.write(n.Part, p);
    if (p.Ostatok.ticks == 0) core::ZapArhiv(p);
  }

  // The revaluation act of the price differences.
  if (!akt.empty()) dispatch::ZapPereocen(akt, sumPereoc, static_cast<float>(nomNakl), w.zakaz.Kontr);

  // Turnover of the month and of the working day.
  using rec::OborotCell;
  using rec::Schet;
  core::PostTurnoverCells({{w.production() ? Schet::Sch20 : Schet::Sch62, OborotCell::Debet, sumDok},
                           {Schet::Sch41, OborotCell::Kredit, sumDok},
                           {Schet::Sch42, OborotCell::Debet, nacenka},
                           {Schet::Sch46, OborotCell::Debet, sumSeb},
                           {Schet::Sch46, OborotCell::Kredit, sumDok}});

  // The note.
  rec::NaklSha h;
  h.Nom = nomNakl;
  h.Vid = w.realiz == -1 ? rec::VidNakl::Realiz : (w.zakaz.Flag != 0 ? rec::VidNakl::Nal : rec::VidNakl::Beznal);
  h.Data = g.WorkDate;
  h.Kontr = w.zakaz.Kontr;
  h.NomDokTxt = base::padRight(std::to_string(nomNakl), 6);
  h.SumSeb = sumSeb;
  h.SumDok = sumDok;
  h.SumSkl = sumSkl;
  h.SumPost = sumSeb;
  h.Skl = w.sklOtp;
  h.Kurs = kurs;
  fs::RecordFile<rec::NaklSha>(core::rasx3File()).write(nomNakl, h);
  {
    const fs::RecordFile<rec::NaklSod> sod(core::rasx5File());
    const std::int64_t base = sod.count();
    for (std::size_t i = 0; i < w.naklStroki.size(); ++i) {
      w.naklStroki[i].NomDok = nomNakl;
      sod.write(base + static_cast<std::int64_t>(i) + 1, w.naklStroki[i]);
    }
  }

  // The journal: the goods at purchase value and the trade markup.
  rec::VurnOper v;
  v.Nom = nomNakl;
  v.NomDok = static_cast<float>(nomNakl);
  v.Data = g.WorkDate;
  v.Oper = w.realiz == -1 ? rec::KodOper::Otpusk
                          : (w.zakaz.Flag != 0 ? rec::KodOper::OtpuskNal : rec::KodOper::OtpuskBeznal);
  v.Dt = w.production() ? Schet::Sch20 : Schet::Sch62;
  v.Kt = Schet::Sch41;
  rec::VurnOper v1 = v, v2 = v;
  v1.Sum = sumSeb;
  v1.Sod = base::left("Заказ №" + std::to_string(w.zakaz.Nom) + " " + base::padRight(w.klient.NazKr, 35),
                      parties::kVurnSodLen);
  v2.Sum = sumDok - sumSeb;
  v2.Sod = "Торговая наценка";
  parties::AppendVurn({v1, v2});

  // The suppliers' sales and markups.
  for (std::size_t k = 1; k < sumPostav.size(); ++k)
    if (sumPostav[k].ticks > 0)
      parties::UpdateKontr(parties::Party::Supplier, static_cast<std::int32_t>(k), [&](rec::Kontragent& c) {
        c.SumProd += sumPostav[k];
        c.NacenWal += nacPostav[k];
      });

  // The year's markup of the groups, goods and categories, per line, unrounded.
  std::map<std::int64_t, bool> grupTouched, towTouched, katTouched;
  for (const rec::NaklSod& n : w.naklStroki) {
    const Cy m = inWal(rec::mulCy(n.ZenOtp - n.ZenPrix, n.Kol), plan.rate);
    rec::Towar* t = at(w.towTab, n.Tow);
    rec::TowKat* k = at(w.katTab, t->Kat);
    rec::TowGrup* gr = at(w.grupTab, k->Grup);
    gr->NacenWal += m;
    t->NacenWal += m;
    k->NacenWal += m;
    grupTouched[k->Grup] = towTouched[n.Tow] = katTouched[t->Kat] = true;
  }
  for (const auto& [n, _] : grupTouched)
    fs::RecordFile<rec::TowGrup>(fs::resolve(g.PathGrup)).write(n, *at(w.grupTab, n));
  for (const auto& [n, _] : towTouched)
    fs::RecordFile<rec::Towar>(fs::resolve(g.PathTowar)).write(n, *at(w.towTab, n));
  for (const auto& [n, _] : katTouched)
    fs::RecordFile<rec::TowKat>(fs::resolve(g.PathKateg)).write(n, *at(w.katTab, n));

  // The client's card, read afresh, and the account-card entry (also for production).
  if (!w.production())
    w.klient = parties::UpdateKontr(parties::Party::Client, w.zakaz.Kontr, [&](rec::Kontragent& c) {
      c.DataOper = g.WorkDate;
      c.Saldo += sumDok;
      c.NacenWal += inWal(sumDok - sumSeb, plan.rate);
    });
  rec::KrtOper e;
  e.Kontr = w.zakaz.Kontr;
  e.NomDok = static_cast<float>(nomNakl);
  e.Data = g.WorkDate;
  e.Vid = rec::VidKrtOper::Towar;
  e.SumSeb = sumSeb;
  e.Sum = sumDok;
  core::AppendKrt(kClientKind, e);

  settle(w, sumDok, lock);
}

}  // namespace

DispatchOutcome NaklScet(std::int16_t nomZak, std::int16_t sklOtp) {
  const core::Globals& g = core::g();
  core::PostingLock lock;
  if (!lock.take()) return DispatchOutcome::LockDeclined;

  Work w;
  w.nomZak = nomZak;
  w.sklOtp = sklOtp;
  std::optional<std::string> refusal;
  try {
    // The order as it stands now: another workstation may have dispatched it meanwhile.
    w.files = core::OrderFiles::read(core::OrderKind::Client);
    const std::optional<std::size_t> hi = nomZak > 0 ? w.files.findHeader(nomZak) : std::nullopt;
    if (!hi) {
      lock.abandon();
      ui::msgBox(core::orderNotFoundText(nomZak), ui::Buttons::Ok, ui::Icon::Warning, kDispatchTitle);
      return DispatchOutcome::NotFound;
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
    for (const std::size_t i : w.files.linesOf(nomZak, w.zakaz.Kontr)) w.zakStroki.push_back(w.files.lines[i]);
  } catch (const base::VbError& e) {
    lock.abandon();
    core::forms::reportSaveFailure(kDispatchTitle, e.what());
    return DispatchOutcome::Failed;
  }

  switch (allocate(w)) {
    case Verdict::NoStock: lock.abandon(); return DispatchOutcome::NoStock;
    case Verdict::Stopped: lock.abandon(); return DispatchOutcome::Stopped;
    case Verdict::Go: break;
  }

  Plan plan;
  try {
    refusal = preflight(w, plan);
  } catch (const base::VbError& e) {
    refusal = std::string(e.what()) + kNotPosted;
  }
  if (refusal) {
    lock.abandon();
    ui::msgBox(*refusal, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return DispatchOutcome::Refused;
  }
  if (ui::msgBox("Закончить отпуск товаров по заказу № " + std::to_string(w.zakaz.Nom) + " ?", ui::Buttons::YesNo,
                 ui::Icon::Question, kDispatchTitle) != ui::MsgResult::Yes) {
    lock.abandon();
    return DispatchOutcome::Stopped;
  }
  try {
    writeAll(w, plan, lock);
  } catch (const std::exception& e) {
    lock.abandon();
    ui::app().beep();
    ui::msgBox(std::string(kWriteFailed) + "\r" + e.what(), ui::Buttons::Ok, ui::Icon::Error, kDispatchTitle);
    return DispatchOutcome::Failed;
  }
  if (!lock.release()) {
    ui::app().beep();
    ui::msgBox(std::string(kWriteFailed) + "\r" + lock.error(), ui::Buttons::Ok, ui::Icon::Error, kDispatchTitle);
    return DispatchOutcome::Failed;
  }
  return DispatchOutcome::Posted;
}

}  // namespace orders

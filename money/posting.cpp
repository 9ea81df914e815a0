#include "money/posting.h"

#include <stdexcept>

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/entries.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/kasorder.h"
#include "core/notes.h"
#include "core/order_files.h"
#include "core/posting.h"
#include "core/records/hub05.h"
#include "core/records/money13.h"
#include "core/records/parties04.h"
#include "core/records/receipt06.h"
#include "core/turnover.h"
#include "core/vat.h"
#include "parties/kontr.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace money {
namespace {

using parties::Party;
using rec::Cy;

constexpr std::int16_t kMoney = -1;  // the cash desk or the bank account, by kasBank
constexpr std::size_t kStatLen = 30;
constexpr std::size_t kOrdSodLineLen = 37;

enum class Rasc { None, Kli, Post };

// A client order the posting pays or refunds.
enum class Zak { None, Pay, Refund };

// What each operation code writes.
struct Row {
  std::int16_t oper;
  std::int16_t vid;      // KasOrder.Vid
  std::int16_t dt, kt;   // accounts; kMoney = 50 or 51
  bool typedDate;        // the window's date, else the working date
  bool orderKurs;        // KasOrder.Kurs carries the rate, else 0
  bool transfer;         // KasBank 0
  std::optional<Party> party;
  int saldo;             // sign of the change of Kontragent.Saldo
  int sumProd;           // sign of the change of Kontragent.SumProd
  std::int16_t krtCash, krtBank;  // KrtOper.Vid
  Rasc rasc;             // the settlement file a chosen row is settled in
  Zak zak;               // the client order paid or refunded
};

constexpr Row kRows[] = {
    {30, rec::VidOrder::Prixod, kMoney, 62, true, true, false, Party::Client, -1, 0, 3, 4, Rasc::Kli, Zak::None},
    {31, rec::VidOrder::Prixod, kMoney, 60, true, true, false, Party::Supplier, 1, 1, 7, 8, Rasc::None, Zak::None},
    {32, rec::VidOrder::Prixod, kMoney, 62, false, false, false, Party::Client, -1, 0, 3, 4, Rasc::None, Zak::Pay},
    {33, rec::VidOrder::Prixod, kMoney, 80, true, false, false, std::nullopt, 0, 0, 0, 0, Rasc::None, Zak::None},
    {40, rec::VidOrder::Rasxod, 60, kMoney, true, true, false, Party::Supplier, -1, -1, 3, 4, Rasc::Post, Zak::None},
    // Money paid back to a client raises what the client owes: no settlement row falls.
    {41, rec::VidOrder::Rasxod, 62, kMoney, true, true, false, Party::Client, 1, 0, 7, 8, Rasc::None, Zak::None},
    {42, rec::VidOrder::Rasxod, 44, kMoney, false, false, false, std::nullopt, 0, 0, 0, 0, Rasc::None, Zak::None},
    {43, rec::VidOrder::Rasxod, 80, kMoney, false, false, false, std::nullopt, 0, 0, 0, 0, Rasc::None, Zak::None},
    {44, rec::VidOrder::Rasxod, 62, kMoney, false, false, false, Party::Client, 1, 0, 7, 8, Rasc::None, Zak::Refund},
    {50, rec::VidOrder::Peremesh, 51, 50, false, true, true, std::nullopt, 0, 0, 0, 0, Rasc::None, Zak::None},
    {51, rec::VidOrder::Peremesh, 50, 51, false, true, true, std::nullopt, 0, 0, 0, 0, Rasc::None, Zak::None},
};

const Row& rowOf(std::int16_t oper) {
  for (const Row& r : kRows)
    if (r.oper == oper) return r;
  throw std::invalid_argument("не денежная операция: " + std::to_string(oper));
}

std::int16_t account(std::int16_t a, const MoneyDoc& d) {
  if (a != kMoney) return a;
  return d.kasBank == 2 ? rec::Schet::Sch51 : rec::Schet::Sch50;
}

// A text that is no order payment, so that no reader takes it for one.
std::string neutral(std::string_view text) { return core::OrderSod::plain(text).text(); }

std::string rascFile(Rasc r) { return r == Rasc::Kli ? core::rascKliFile() : core::rascPostFile(); }

struct Plan {
  std::optional<rec::RascSrok> rasc;  // the row to settle, as read under the lock
  bool rascLeft = false;
  std::int64_t zakRec = 0;  // the client order's record, as found under the lock
  rec::ZakSha zak;          // and its header
  std::vector<rec::ZakSod> zakLines;  // and its lines
  bool zakVat = false;      // 32 into the cash desk: the cash order states the lines' VAT
  std::vector<core::VatPart> zakVatParts;  // which, as reckoned under the lock
};

using core::kNotPosted;

std::string zakTitle(const Row& row) { return row.zak == Zak::Pay ? kOplZakazTitle : kWozwOplZakazTitle; }

// A refusal: a warning under "Внимание!" (under the order's title for 32 and 44).
core::Notice refusal(const Row& row, std::string text) {
  return core::Notice{std::move(text), ui::Icon::Warning, row.zak == Zak::None ? "Внимание!" : zakTitle(row)};
}

struct Refusal {
  Outcome outcome = Outcome::Refused;
  std::optional<core::Notice> notice;
};

// The client order of `d` as it is now: the one of this number and this client (an order
// deleted and its number given to another client's order meanwhile is not paid for it).
std::optional<Refusal> findZakaz(const MoneyDoc& d, const Row& row, Plan& plan, PostResult& res) {
  const std::vector<rec::ZakSha> all = fs::readList<rec::ZakSha>(core::zakazKliFile());
  for (std::size_t r = 1; r < all.size(); ++r)
    if (all[r].Nom == d.zakNom && all[r].Kontr == d.kontr) {
      plan.zakRec = static_cast<std::int64_t>(r + 1);
      plan.zak = all[r];
      break;
    }
  if (plan.zakRec != 0) {
    res.zakaz = plan.zak;
    for (const rec::ZakSod& l : fs::readList<rec::ZakSod>(core::zakKliSodFile()))
      if (l.NomZak == d.zakNom && l.Kontr == d.kontr) plan.zakLines.push_back(l);
    // An order whose header or a line cannot be reckoned (damaged elsewhere since it was
    // chosen, too) is refused with its name: nothing of it is paid or refunded.
    core::requireOrderReckons(core::zakazKliFile(), plan.zak, core::zakKliSodFile(), plan.zakLines);
  }
  if (row.zak == Zak::Refund) {
    // What the refund gives back is the paid sum the window showed: the order must read as
    // the window read it (changed, deleted or another put under its number: refused).
    if (d.zakRead.empty()) throw std::logic_error("возврат оплаты заказа без заказа, каким его показало окно");
    if (std::optional<core::Notice> n = core::changedMeanwhile(d.zakRead))
      return Refusal{plan.zakRec == 0 ? Outcome::Gone : Outcome::Changed, std::move(n)};
  }
  // The order chosen in the hub's list is gone: paid off, dispatched or deleted meanwhile.
  if (plan.zakRec == 0) return Refusal{Outcome::Gone, core::changedMeanwhileNotice(core::orderName(d.zakNom))};
  plan.zakVat = row.zak == Zak::Pay && d.kasBank != 2 && !plan.zakLines.empty();
  // A payment is held to what the order owes as it is now: its paid sum is reckoned anew
  // under the hold (another workstation's payment meanwhile is kept). One that no longer
  // fits (paid or cut down elsewhere meanwhile) is refused in the one wording, and the
  // window asks again for what is left.
  if (row.zak == Zak::Pay && d.sum > plan.zak.Sum - plan.zak.Opl)
    return Refusal{Outcome::Changed, core::changedMeanwhileNotice(core::orderName(d.zakNom))};
  return std::nullopt;
}

std::optional<Refusal> preflight(const MoneyDoc& d, const Row& row, Plan& plan, PostResult& res) {
  if (auto r = core::workDateRefusal(kNotPosted)) return Refusal{Outcome::Refused, refusal(row, *r)};
  if (d.sum.ticks <= 0) return Refusal{Outcome::Refused, refusal(row, "Сумма должна быть больше нуля." + std::string(kNotPosted))};
  if (row.zak != Zak::None)
    if (auto r = findZakaz(d, row, plan, res)) return r;
  if (!core::KasOrderHasRoom())
    return Refusal{Outcome::Refused, refusal(row, core::kKasOrderFullText + std::string(kNotPosted))};
  if (!core::VurnHasRoom(1)) return Refusal{Outcome::Refused, refusal(row, core::kVurnFullText + std::string(kNotPosted))};
  if (!d.lines.empty()) {
    std::int64_t n = 0;
    for (const auto& l : d.lines)
      if (l.second.ticks > 0) ++n;
    if (fs::RecordFile<rec::OrdSod>(core::ordSodFile(), fs::Count::Floor).count() + n > core::kMaxNom)
      return Refusal{Outcome::Refused,
                     refusal(row, "В этом месяце уже 32767 строк расходных ордеров." + std::string(kNotPosted))};
  }
  if (row.party && (d.kontr < 1 || !parties::readKontr(*row.party, d.kontr)))
    return Refusal{Outcome::Refused,
                   refusal(row, "Карточки " + std::string(*row.party == Party::Client ? "клиента" : "поставщика") +
                                    " с кодом " + std::to_string(d.kontr) + " нет в справочнике." + kNotPosted)};
  if (row.transfer) {
    // What the account the money leaves holds now, whatever the window showed.
    const std::int16_t from = row.kt;
    if (balance(monthRow(), from) < d.sum)
      return Refusal{Outcome::Refused, core::Notice{from == rec::Schet::Sch50 ? kNetKassa : kNetBank, ui::Icon::Error, "Ошибка!"}};
  }
  if (d.oper == 42 || d.oper == 43) {
    // An itemised expense is paid out of what the account holds now: lines saved by
    // Enter past the window's check, or another workstation's spending, cannot take it
    // below zero.
    if (auto r = notCovered(account(row.kt, d), d.sum)) return Refusal{Outcome::Refused, std::move(r)};
  }
  if (row.rasc != Rasc::None && d.rascNom > 0) {
    const fs::RecordFile<rec::RascSrok> f(rascFile(row.rasc), fs::Count::Floor);
    std::optional<rec::RascSrok> r;
    if (f.exists() && f.count() >= d.rascNom) r = f.read(d.rascNom);
    if (r && r->Nom >= 1 && r->Kontr == d.kontr) {
      if (!d.rascRead.empty()) {
        core::AsRead read;
        read.fields(f.path(), rec::RascSrok::kSize, d.rascNom, d.rascRead, {{0, 12}},
                    "строка списка по дате к расчету № " + std::to_string(d.rascNom));
        if (std::optional<core::Notice> n = core::changedMeanwhile(read)) return Refusal{Outcome::Refused, std::move(n)};
      }
      // A row that cannot be reckoned with (what is still due below zero) is not settled.
      core::requireReckons(f.path(), core::recordName(d.rascNom), *r);
      plan.rasc = r;
    } else {
      plan.rascLeft = true;
    }
  }
  // The payment of a client order into the cash desk states the VAT of the order's lines
  // at their goods' rates: its own share, or what is left of the order's VAT when it
  // settles the order. Reckoned from the payments before it, before its own order is
  // written; a payment that cannot be reckoned with is named and nothing is posted.
  if (plan.zakVat)
    plan.zakVatParts =
        core::OrderPaymentVat(d.sum, plan.zak, core::PaidLines(plan.zakLines, fs::resolve(core::g().PathTowar)));
  return std::nullopt;
}

// The order's text as Ord.Dat stores it: the payment or refund of a client order in its
// marked form, every other text neutral.
core::OrderSod orderSod(const MoneyDoc& d) {
  switch (d.oper) {
    case 32: return core::OrderSod::payment(d.zakNom, d.nazKr);
    case 44: return core::OrderSod::refund(d.zakNom, d.nazKr);
    default: return core::OrderSod::plain(orderText(d));
  }
}

void writeAll(const MoneyDoc& d, const Row& row, Plan& plan, PostResult& res) {
  const core::Globals& s = core::g();
  const std::int16_t dt = account(row.dt, d), kt = account(row.kt, d);
  const double date = docDate(d);

  const std::int16_t kasBank = row.transfer ? 0 : (d.kasBank == 2 ? 2 : 1);
  const std::int16_t O =
      core::AppendKasOrderEntry(core::KasOrderEntry(row.vid, dt, kt, d.sum, kasBank,
                                                    row.orderKurs ? core::OrderRate::Current : core::OrderRate::None, date),
                                orderSod(d))
          .Nom;
  res.orderNom = O;
  // The VAT the payment stated, kept for the order's print.
  if (plan.zakVat) core::AppendOrderVat(O, plan.zakVatParts);

  if (row.party) {
    res.card = parties::UpdateKontr(*row.party, d.kontr, [&](rec::Kontragent& k) {
      if (row.saldo > 0) k.Saldo += d.sum;
      if (row.saldo < 0) k.Saldo -= d.sum;
      if (row.sumProd > 0) k.SumProd += d.sum;
      if (row.sumProd < 0) k.SumProd -= d.sum;
      // The payment of a client order changes the client's balance only.
      if (row.zak == Zak::None) k.DataOper = s.WorkDate;
    });
    core::AppendKrtEntry(parties::kindOf(*row.party), d.kontr, d.kasBank == 2 ? row.krtBank : row.krtCash, O, d.sum,
                         d.sum, date);
  }

  core::PostEntries({core::VurnEntry(row.oper, O, dt, kt, d.sum, journalText(d), 0, date)}, core::VurnNom::Own);

  if (!d.lines.empty()) {
    const fs::RecordFile<rec::OrdSod> f(core::ordSodFile(), fs::Count::Floor);
    std::int64_t n = f.count();
    for (const auto& [text, sum] : d.lines) {
      if (sum.ticks <= 0) continue;
      rec::OrdSod l;
      l.Nom = static_cast<std::int16_t>(++n);
      l.NomOrder = O;
      l.Sod = base::padRight(base::left(text, kOrdSodLineLen), kOrdSodLineLen);
      l.Sum = sum;
      f.write(n, l);
    }
  }

  if (plan.rasc) {
    rec::RascSrok r = *plan.rasc;
    if (d.sum >= r.Sum)
      r.Nom = 0;
    else
      r.Sum -= d.sum;
    fs::RecordFile<rec::RascSrok>(rascFile(row.rasc), fs::Count::Floor).write(d.rascNom, r);
  }

  if (row.zak != Zak::None) {
    plan.zak.Opl = row.zak == Zak::Pay ? (plan.zak.Opl + d.sum) : rec::Cy{};
    fs::RecordFile<rec::ZakSha>(core::zakazKliFile(), fs::Count::Floor).write(plan.zakRec, plan.zak);
    res.zakaz = plan.zak;
  }
}

}  // namespace

double docDate(const MoneyDoc& d) { return rowOf(d.oper).typedDate ? d.data : core::g().WorkDate; }

std::string orderText(const MoneyDoc& d) {
  switch (d.oper) {
    case 32:
    case 44: return orderSod(d).text();
    case 33:
    case 42:
    case 43: return neutral(base::padRight(base::left(d.statNaz, kStatLen), kStatLen));
    case 50:
    case 51:
      if (base::trim(d.prim).empty()) return d.oper == 50 ? kKassaBankText : kBankKassaText;
      return neutral(d.prim);
    default: return neutral(d.nazKr + " " + d.prim);
  }
}

std::string journalText(const MoneyDoc& d) {
  std::string t;
  switch (d.oper) {
    case 33:
    case 42:
    case 43: t = neutral(base::trim(d.statNaz)); break;
    case 41: t = neutral(d.nazKr); break;
    case 32: t = "Заказ №" + std::to_string(d.zakNom) + ": " + d.nazKr; break;
    case 44: t = "Заказ " + std::to_string(d.zakNom) + " " + d.nazKr; break;
    case 50: t = kKassaBankText; break;
    case 51: t = kBankKassaText; break;
    default: t = orderText(d); break;
  }
  return base::left(t, core::kVurnSodLen);
}

rec::Cy balance(const rec::Oborot& m, std::int16_t schet) {
  const auto* a = m.sch(schet);
  if (!a) return {};
  core::requireReckons(core::dwigFile(), core::dwigRowName(1), m);
  return core::reckonWith(core::dwigFile(), core::dwigRowName(1), [&] {
    return ((*a)[rec::OborotCell::Nach] + (*a)[rec::OborotCell::Debet]) - (*a)[rec::OborotCell::Kredit];
  });
}

std::optional<core::Notice> notCovered(std::int16_t schet, rec::Cy sum) {
  if (balance(monthRow(), schet) < sum) return core::Notice{kNetOstatka, ui::Icon::None, "Внимание!"};
  return std::nullopt;
}

rec::Oborot monthRow() {
  const fs::RecordFile<rec::Oborot> f(core::dwigFile(), fs::Count::Floor);
  if (!f.exists() || f.count() < 1) return {};
  return f.read(1);
}

PostResult MoneyPosting(core::PostingLock& lock, const MoneyDoc& d) {
  const Row& row = rowOf(d.oper);
  PostResult res;
  Plan plan;
  std::optional<Refusal> refused;
  const auto checks = [&]() -> std::optional<core::Notice> {
    try {
      refused = preflight(d, row, plan, res);
    } catch (const core::DamagedRecord& e) {
      // A record the posting would take cannot be reckoned with: it is named.
      refused = Refusal{Outcome::Refused, refusal(row, e.text() + kNotPosted)};
    } catch (const base::VbError& e) {
      // A file the checks read cannot be read: nothing has been written.
      refused = Refusal{Outcome::Refused,
                        refusal(row, "Не удалось прочитать данные базы: " + std::string(e.what()) + "." + kNotPosted)};
    }
    if (!refused) return std::nullopt;
    // A payment asked again for what is left tells nothing itself.
    return refused->notice.value_or(core::Notice{});
  };
  // A failure of the payment or the refund of a client order names what was not written.
  core::FailureNotice failure;
  if (row.zak != Zak::None)
    failure = [&row](const std::string& reason) {
      return core::saveFailure(row.zak == Zak::Pay ? "оплату заказа" : "возврат оплаты заказа", reason);
    };
  const core::PostingOutcome out =
      core::runPosting(lock, "Сообщение", checks, [&] { writeAll(d, row, plan, res); }, failure);
  if (out.kind == core::PostingOutcome::Kind::Refused && refused) {
    res.outcome = refused->outcome;
    res.notice = std::move(refused->notice);
    return res;
  }
  if (out.kind == core::PostingOutcome::Kind::Refused) {
    // A card or a turnover row the writes met that cannot be reckoned with: refused
    // naming it, under the window's title of a refusal.
    res = PostResult{};
    res.outcome = Outcome::Refused;
    res.notice = refusal(row, out.notice ? out.notice->text : std::string());
    return res;
  }
  if (!out.stored()) {
    res = PostResult{};
    res.outcome = Outcome::Failed;
    res.notice = out.notice;
    return res;
  }
  res.outcome = Outcome::Posted;
  res.rascLeft = plan.rascLeft;
  if (plan.rascLeft)
    res.notice = core::Notice{"Строка срока расчета изменилась на другом рабочем месте. Сумма проведена, строка "
                              "срока расчета не изменена.",
                              ui::Icon::Info, "Внимание!"};
  return res;
}

}  // namespace money

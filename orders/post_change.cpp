#include "orders/post_change.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/damaged.h"
#include "core/forms/common.h"
#include "core/globals.h"
#include "core/stat.h"
#include "core/order_files.h"
#include "orders/post_store.h"
#include "parties/kontr.h"
#include "platform/base/error.h"

namespace orders {

const char kZeroPriceText[] =
    "Внимание!\rВ заказе не должно быть нулевых цен. Отредактируйте заказ двойным щелчком на нужной строке.";
const char kPaidText[] =
    "Внимание! Заказ оплачен. Для удаления данного заказа необходимо сначала провести операцию 'Возврат "
    "предоплаты клиенту' в расходе денежных средств!";

std::string orderSentText(std::int32_t nom) {
  return "Заказ № " + std::to_string(nom) + " уже отправлен поставщику. Изменения не сохранены.";
}

namespace {

using rec::Cy;

constexpr std::int16_t kClientKind = 1;
constexpr std::int16_t kSupplierKind = 2;

// What a change does on the re-read files (statistics written with it); a text refuses it
// (nothing written).
using Change =
    std::function<std::optional<std::string>(core::OrderFiles& cli, core::OrderFiles& sup, rec::ZakSha& head)>;

struct Plan {
  core::OrderKind kind = core::OrderKind::Supplier;
  std::int16_t nom = 0;
  std::int16_t party = 0;
  std::optional<std::int16_t> flag;  // the flag the order must still have
  bool clientFilesToo = false;       // the supplier files also change with a client order
  const core::AsRead& read;          // what the window read, held to it
};

// The refusal of a change of order `nom` that is gone or changed since the window read it.
[[noreturn]] void refuseChanged(std::int16_t nom) { throw core::Refused(core::changedMeanwhileNotice(core::orderName(nom))); }

// One change in the posting frame under `lock`: the pre-flight finds the order as the list
// showed it; the writes make the change and write the order files. A goods that is its
// order's only one (`onlyGoods` set by the change) writes nothing.
ChangeResult change(core::PostingLock& lock, const Plan& p, const Change& fn, bool* onlyGoods = nullptr) {
  // Every change writes over what its window read: with nothing read there is nothing to
  // hold it to.
  if (p.read.empty()) throw std::logic_error("изменение заказа без заказа, каким его прочитало окно");
  core::OrderFiles own, other;
  rec::ZakSha* head = nullptr;
  const auto preflight = [&]() -> std::optional<core::Notice> {
    own = core::OrderFiles::read(p.kind);
    if (p.clientFilesToo) other = core::OrderFiles::read(core::OrderKind::Supplier);
    // What the window read is checked first: an order changed, sent, dispatched or deleted
    // meanwhile is refused in the one wording.
    if (std::optional<core::Notice> changed = core::changedMeanwhile(p.read)) return changed;
    head = partyHeader(own, p.nom, p.party);
    if (head == nullptr) return core::changedMeanwhileNotice(core::orderName(p.nom));
    // An order the window read already sent is not changed (its list showed it otherwise).
    if (p.flag && head->Flag != *p.flag) {
      if (p.kind == core::OrderKind::Supplier && head->Flag == 1) return core::orderRefusal(orderSentText(p.nom));
      return core::changedMeanwhileNotice(core::orderName(p.nom));
    }
    return std::nullopt;
  };
  const auto writes = [&] {
    std::optional<std::string> refusal;
    try {
      refusal = p.kind == core::OrderKind::Client ? fn(own, other, *head) : fn(other, own, *head);
    } catch (const core::DamagedRecord& e) {
      // A record of the orders that cannot be reckoned with, named: nothing is changed.
      throw core::Refused(core::orderRefusal(e.text() + " Изменения не сохранены."));
    }
    if (onlyGoods && *onlyGoods) return;
    if (refusal) throw core::Refused(core::Notice{*refusal, ui::Icon::Error, "Сообщение", true});
    own.checkLimits();
    if (p.clientFilesToo) other.checkLimits();
    own.write();
    if (p.clientFilesToo) other.write();
  };
  const core::PostingOutcome out = core::runPosting(lock, kOrdersTitle, preflight, writes);
  if (out.stored()) return {onlyGoods && *onlyGoods ? ChangeOutcome::OnlyGoods : ChangeOutcome::Done, std::nullopt};
  return {out.kind == core::PostingOutcome::Kind::Refused ? ChangeOutcome::Refused : ChangeOutcome::Failed,
          out.notice};
}

std::vector<rec::ZakSod> linesOf(const core::OrderFiles& f, std::int16_t nom, std::int16_t party) {
  std::vector<rec::ZakSod> out;
  for (const std::size_t i : f.linesOf(nom, party)) out.push_back(f.lines[i]);
  return out;
}

// What a deletion tells of the damaged records it took nothing from: "Заказ № 7 удален."
// and, on lines of their own, each record left as it is.
std::optional<core::Notice> deletionNotice(std::int16_t nom, const std::vector<std::string>& left) {
  if (left.empty()) return std::nullopt;
  std::string text = "Заказ № " + std::to_string(nom) + " удален.";
  for (const std::string& l : left) text += "\r" + l;
  return core::Notice{text, ui::Icon::Warning, kOrdersTitle};
}

// Names the header of an order being deleted in `left` when it cannot be reckoned with:
// nothing is taken from its figures, and the order goes with them.
void leftHeader(const rec::ZakSha& head, core::OrderKind kind, std::vector<std::string>& left) {
  if (const std::optional<core::Damage> d = core::damageOf(head))
    left.push_back(core::damagedText(core::headerFile(kind), core::orderName(head.Nom), {}, *d));
}

// The lines of order `nom` (`lines`, in file order) that can be reckoned with; the others
// give nothing back and take nothing: what they would have is left where it was counted,
// and they are named in `left` with `effect`.
std::vector<rec::ZakSod> soundLines(const std::vector<rec::ZakSod>& lines, core::OrderKind kind, std::int16_t nom,
                                    const core::DamagedRecords::Effect& effect, std::vector<std::string>& left) {
  std::vector<rec::ZakSod> sound;
  core::DamagedRecords damaged;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (damaged.noteUnlessReckons(core::orderLineName(i + 1, nom), lines[i])) sound.push_back(lines[i]);
  if (!damaged.empty()) left.push_back(damaged.text(core::lineFile(kind), effect));
  return sound;
}

// `lines` without the goods whose row of the counterpart's statistics (the chain from
// `head` of `kind`) cannot be reckoned with: a deletion takes nothing from such a row, it
// stays as it is, named in `left`.
std::vector<rec::ZakSod> leavingDamagedStatRows(std::int16_t kind, std::int32_t head, std::vector<rec::ZakSod> lines,
                                                std::vector<std::string>& left) {
  std::set<std::int32_t> tows;
  for (const rec::ZakSod& l : lines) tows.insert(l.Tow);
  try {
    core::requireStatReckons(kind, head, tows);
    return lines;
  } catch (const core::DamagedRecord&) {
  }
  std::set<std::int32_t> kept;
  for (const std::int32_t tow : tows) try {
      core::requireStatReckons(kind, head, {tow});
    } catch (const core::DamagedRecord& e) {
      kept.insert(tow);
      left.push_back(e.text() + " Строка статистики оставлена как есть: количество заказа из нее не вычтено.");
    }
  std::erase_if(lines, [&](const rec::ZakSod& l) { return kept.count(l.Tow) != 0; });
  return lines;
}

// The unsent preliminary orders in `sup` of the suppliers `lines` were routed to that
// cannot be reckoned with: a deletion takes nothing from them, they stay as they are,
// named in `left`.
std::set<core::OrderKey> damagedPreliminaryOrders(const core::OrderFiles& sup, const std::vector<rec::ZakSod>& lines,
                                                  std::vector<std::string>& left) {
  std::set<std::int16_t> suppliers;
  for (const rec::ZakSod& l : lines)
    if (l.Post > 0) suppliers.insert(l.Post);
  std::set<core::OrderKey> out;
  for (std::size_t h = 1; h < sup.headers.size(); ++h) {
    const rec::ZakSha& head = sup.headers[h];
    if (head.Flag != 0 || suppliers.count(head.Kontr) == 0) continue;
    try {
      requireStoredReckons(sup, head.Nom, head.Kontr);
    } catch (const core::DamagedRecord& e) {
      out.insert({head.Nom, head.Kontr});
      left.push_back(e.text() + " Заказ № " + std::to_string(head.Nom) +
                     " поставщику оставлен как есть: количество удаленного заказа из него не вычтено.");
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> typedLineRefusal(core::OrderKind kind, std::int16_t nom, std::vector<rec::ZakSod> lines,
                                            std::size_t place, TypedFigure what, Cy value) {
  if (place < 1 || place > lines.size()) return std::nullopt;
  const auto sums = [](const std::vector<rec::ZakSod>& ls) {
    try {
      orderLinesSum(ls);
      return true;
    } catch (const base::VbError& e) {
      if (e.number() != 6) throw;
      return false;
    }
  };
  // An order damaged before the change is named as such by its own check. One whose sound
  // lines already sum beyond the money range is no damaged order: its header cannot hold
  // that sum, so a value with which the sum still leaves the range is refused like any
  // other (nothing is stored that the header could not hold), and one that brings the sum
  // back within the range is let through.
  for (const rec::ZakSod& l : lines)
    if (core::damageOf(l)) return std::nullopt;
  rec::ZakSod& l = lines[place - 1];
  (what == TypedFigure::Quantity ? l.Kol : l.Zen) = value;
  // An order being formed has no number yet: it is the new order.
  const bool stored = nom > 0;
  std::string file, name;
  if (core::damageOf(l) == core::Damage::Range) {
    file = core::lineFile(kind);
    name = stored ? core::orderLineName(place, nom) : "строка " + std::to_string(place) + " нового заказа";
  } else if (!core::damageOf(l) && !sums(lines)) {
    file = core::headerFile(kind);
    name = stored ? core::orderName(nom) : "новый заказ";
  } else {
    return std::nullopt;
  }
  return core::notEnteredText(value, std::string(what == TypedFigure::Quantity ? "количество" : "цену") + " строки " +
                                         std::to_string(place) +
                                         (stored ? " заказа № " + std::to_string(nom) : std::string(" нового заказа"))) +
         ". " + core::outOfRangeText(file, name) + " Изменения не сохранены.";
}

ChangeResult UpdateOrderLine(core::PostingLock& lock, std::int16_t nom, std::int16_t party, std::int32_t tow,
                             TypedFigure what, Cy value, const core::AsRead& read) {
  return change(lock, {core::OrderKind::Supplier, nom, party, std::int16_t{0}, false, read},
                [&](core::OrderFiles&, core::OrderFiles& sup, rec::ZakSha&) -> std::optional<std::string> {
                  // The order as it is stored: a damaged header or line is named and kept,
                  // not written over; the order's sum is reckoned from lines that can be.
                  requireStoredReckons(sup, nom, party);
                  const std::vector<std::size_t> own = sup.linesOf(nom, party);
                  for (std::size_t k = 0; k < own.size(); ++k) {
                    rec::ZakSod& line = sup.lines[own[k]];
                    if (line.Tow != tow) continue;
                    // A figure typed that would take the sound order out of the money
                    // range is refused by what was typed. The other figure is the line's
                    // as stored now.
                    if (const std::optional<std::string> t =
                            typedLineRefusal(core::OrderKind::Supplier, nom, linesOf(sup, nom, party), k + 1, what, value))
                      throw core::Refused(core::orderRefusal(*t));
                    const bool sound = orderReckons(sup, nom, party);
                    (what == TypedFigure::Quantity ? line.Kol : line.Zen) = value;
                    requireStoredReckons(sup, nom, party);
                    resumOrder(sup, nom, party, sound);
                    return std::nullopt;
                  }
                  refuseChanged(nom);  // the goods taken out of the order meanwhile
                });
}

ChangeResult RemoveSupplierOrderLine(core::PostingLock& lock, std::int16_t nom, std::int16_t party, std::int32_t tow,
                                     const core::AsRead& read) {
  bool only = false;
  return change(
      lock, {core::OrderKind::Supplier, nom, party, std::int16_t{0}, false, read},
      [&](core::OrderFiles&, core::OrderFiles& sup, rec::ZakSha&) -> std::optional<std::string> {
        // A damaged order is named and kept: its sum is reckoned from its lines.
        requireStoredReckons(sup, nom, party);
        bool found = false, others = false;
        for (const std::size_t i : sup.linesOf(nom, party)) (sup.lines[i].Tow == tow ? found : others) = true;
        if (!found) refuseChanged(nom);  // taken out meanwhile
        if (!others) {
          only = true;
          return std::nullopt;
        }
        sup.lines.erase(std::remove_if(sup.lines.begin(), sup.lines.end(),
                                       [&](const rec::ZakSod& l) {
                                         return l.NomZak == nom && l.Kontr == party && l.Tow == tow;
                                       }),
                        sup.lines.end());
        resumOrder(sup, nom, party);
        return std::nullopt;
      },
      &only);
}

ChangeResult DeleteClientOrder(core::PostingLock& lock, std::int16_t nom, std::int16_t party, std::int16_t listedFlag,
                               const core::AsRead& read) {
  std::vector<std::string> left;
  ChangeResult r = change(
      lock, {core::OrderKind::Client, nom, party, listedFlag, true, read},
      [&](core::OrderFiles& cli, core::OrderFiles& sup, rec::ZakSha& head) -> std::optional<std::string> {
        left.clear();
        if (head.Opl.ticks > 0) return std::string(kPaidText);
        leftHeader(head, core::OrderKind::Client, left);
        // A damaged order is deleted all the same; what it would give back it takes from
        // nothing damaged: a damaged line's quantity stays in the statistics and the
        // suppliers' orders, and so does a damaged statistics row or preliminary order.
        const std::vector<rec::ZakSod> old =
            soundLines(linesOf(cli, nom, party), core::OrderKind::Client, nom,
                       {"Ее количество не вычтено ни из статистики, ни из заказов поставщикам.",
                        "Их количество не вычтено ни из статистики, ни из заказов поставщикам."},
                       left);
        const std::set<core::OrderKey> keep = damagedPreliminaryOrders(sup, old, left);
        if (party > 0)
          if (const auto card = parties::readKontr(parties::Party::Client, party))
            core::StatSub(kClientKind, card->StatHead, leavingDamagedStatRows(kClientKind, card->StatHead, old, left),
                          false);
        cli.removeOrder(nom, party);
        takeFromSupplierOrders(sup, old, keep);
        return std::nullopt;
      });
  if (r.what == ChangeOutcome::Done) r.notice = deletionNotice(nom, left);
  return r;
}

ChangeResult DeleteSupplierOrder(core::PostingLock& lock, std::int16_t nom, std::int16_t party, std::int16_t listedFlag,
                                 const core::AsRead& read) {
  std::vector<std::string> left;
  ChangeResult r = change(
      lock, {core::OrderKind::Supplier, nom, party, listedFlag, false, read},
      [&](core::OrderFiles&, core::OrderFiles& sup, rec::ZakSha& head) -> std::optional<std::string> {
        left.clear();
        leftHeader(head, core::OrderKind::Supplier, left);
        // Only a sent order entered the statistics; its deletion is no delivery. A damaged
        // order is deleted all the same: a damaged line's quantity stays in the
        // statistics, and so does a damaged statistics row.
        if (head.Flag == 1 && party > 0)
          if (const auto card = parties::readKontr(parties::Party::Supplier, party)) {
            const std::vector<rec::ZakSod> sent =
                soundLines(linesOf(sup, nom, party), core::OrderKind::Supplier, nom,
                           {"Ее количество не вычтено из статистики.", "Их количество не вычтено из статистики."}, left);
            core::StatSub(kSupplierKind, card->StatHead,
                          leavingDamagedStatRows(kSupplierKind, card->StatHead, sent, left), false);
          }
        sup.removeOrder(nom, party);
        return std::nullopt;
      });
  if (r.what == ChangeOutcome::Done) r.notice = deletionNotice(nom, left);
  return r;
}

ChangeResult MarkOrderSent(core::PostingLock& lock, std::int16_t nom, std::int16_t party, rec::Kontragent& card,
                           const core::AsRead& read) {
  const core::Globals& g = core::g();
  std::optional<rec::Kontragent> fresh;
  const ChangeResult o = change(
      lock, {core::OrderKind::Supplier, nom, party, std::int16_t{0}, false, read},
      [&](core::OrderFiles&, core::OrderFiles& sup, rec::ZakSha& head) -> std::optional<std::string> {
        // A damaged order is not sent: its quantities would go into the statistics.
        requireStoredReckons(sup, nom, party);
        std::vector<rec::ZakSod> sent;
        for (const std::size_t i : sup.linesOf(nom, party)) {
          if (sup.lines[i].Zen.ticks == 0) return std::string(kZeroPriceText);
          sup.lines[i].Flag = 1;
          sent.push_back(sup.lines[i]);
        }
        head.Data = g.WorkDate;
        head.Flag = 1;
        if (party > 0) {
          fresh = parties::readKontr(parties::Party::Supplier, party);
          if (!fresh) throw base::VbError(63, g.PathPost);
          fresh->Kod = party;
          core::StatAdd(kSupplierKind, *fresh, sent, g.PathPost);
        }
        return std::nullopt;
      });
  if (o.what == ChangeOutcome::Done && fresh) card = *fresh;
  return o;
}

}  // namespace orders

#include "orders/post_store.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "core/damaged.h"
#include "core/globals.h"
#include "core/entries.h"
#include "core/kasorder.h"
#include "core/records/money_overflow.h"
#include "core/records/money_text.h"
#include "core/stat.h"
#include "core/order_files.h"
#include "core/vat.h"
#include "parties/kontr.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"

namespace orders {
namespace {

using rec::Cy;

constexpr std::int16_t kClientKind = 1;
constexpr std::int16_t kSupplierKind = 2;
constexpr std::int16_t kTakings = 30;  // journal code of takings from a client
constexpr char kNotStored[] = " Заказ не сохранен.";

using rec::round2;
Cy lineSum(const rec::ZakSod& l) { return round2(rec::mulCy(l.Kol, l.Zen)); }

using core::orderRefusal;

// Runs a store's writes: a record met damaged on the way (core::DamagedRecord, a sum of
// its order's figures beyond the money range) refuses the store with its name, a sum of
// sound figures beyond the range (a new preliminary order's) in the total words, and the
// frame undoes whatever was written.
void refusingDamaged(const std::function<void()>& writes) {
  try {
    writes();
  } catch (const core::DamagedRecord& e) {
    throw core::Refused(orderRefusal(e.text() + kNotStored));
  } catch (const rec::MoneyOverflow&) {
    throw core::Refused(orderRefusal(core::totalsBeyondText() + kNotStored));
  }
}

// Runs `reckon`, a change's reckoning with order `nom` of `f`; a sum beyond the money range
// refuses the change naming the order: as damaged when the order as read could not be
// reckoned with (`soundAsRead` false), else as what the change would do to a sound order
// (core::WouldLeaveRange).
template <class F>
decltype(auto) reckonOrder(const core::OrderFiles& f, std::int16_t nom, bool soundAsRead, F&& reckon) {
  const std::string file = core::headerFile(f.kind), name = core::orderName(nom);
  if (!soundAsRead) return core::reckonWith(file, name, std::forward<F>(reckon));
  try {
    return reckon();
  } catch (const core::DamagedRecord&) {
    throw;
  } catch (const fs::DamagedWrite&) {
    throw;
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    throw core::WouldLeaveRange(file, name);
  }
}

// Adds the lines that name a supplier to that supplier's preliminary order (a new one when
// it has none), each line seeing what the lines before it did. The preliminary orders and
// their lines are looked up through indexes built in one pass over the files, and each
// touched order's sum is recomputed from all its lines once at the end.
void addToSupplierPreOrders(core::OrderFiles& sup, const ClientOrderDraft& d) {
  const core::Globals& g = core::g();
  std::set<std::int16_t> wanted;
  for (const rec::ZakSod& c : d.lines)
    if (c.Post > 0) wanted.insert(c.Post);
  if (wanted.empty()) return;
  std::map<std::int16_t, std::int16_t> pre;  // supplier -> its preliminary order
  for (std::size_t h = 1; h < sup.headers.size(); ++h)
    if (sup.headers[h].Flag == 0 && wanted.count(sup.headers[h].Kontr) != 0)
      pre.emplace(sup.headers[h].Kontr, sup.headers[h].Nom);
  using Key = std::tuple<std::int16_t, std::int16_t, std::int32_t>;  // order, supplier, goods
  std::map<Key, std::size_t> first;
  for (std::size_t i = 0; i < sup.lines.size(); ++i) {
    const rec::ZakSod& l = sup.lines[i];
    if (const auto it = pre.find(l.Kontr); it != pre.end() && it->second == l.NomZak)
      first.emplace(Key{l.NomZak, l.Kontr, l.Tow}, i);
  }
  std::set<std::pair<std::int16_t, std::int16_t>> touched;
  // Whether each preliminary order reckoned before the client's goods went into it.
  std::map<std::int16_t, bool> soundAsRead;
  const auto sound = [&](std::int16_t m, std::int16_t s) {
    return soundAsRead.try_emplace(m, orderReckons(sup, m, s)).first->second;
  };
  for (std::size_t i = 0; i < d.lines.size(); ++i) {
    const rec::ZakSod& c = d.lines[i];
    const std::int16_t s = c.Post;
    if (s <= 0) continue;
    const Cy agreed = i < d.supplierPrices.size() ? d.supplierPrices[i] : Cy{};
    rec::ZakSod l;
    l.Tow = c.Tow;
    l.Kol = c.Kol;
    l.Zen = agreed.ticks != 0 ? agreed : defaultSupplierPrice(c.Zen);
    l.Kontr = s;
    const auto p = pre.find(s);
    if (p == pre.end()) {
      rec::ZakSha hd;
      hd.Data = g.WorkDate;
      hd.Kontr = s;
      hd.Sum = lineSum(l);
      const std::int16_t m = sup.addOrder(hd, {l});
      pre.emplace(s, m);
      first.emplace(Key{m, s, l.Tow}, sup.lines.size() - 1);
      continue;
    }
    const std::int16_t m = p->second;
    sound(m, s);
    if (const auto f = first.find(Key{m, s, c.Tow}); f != first.end()) {
      rec::ZakSod& st = sup.lines[f->second];
      reckonOrder(sup, m, sound(m, s), [&] { st.Kol += c.Kol; });
    } else {
      l.NomZak = m;
      sup.lines.push_back(l);
      first.emplace(Key{m, s, l.Tow}, sup.lines.size() - 1);
    }
    touched.insert({m, s});
  }
  if (touched.empty()) return;
  std::map<std::pair<std::int16_t, std::int16_t>, Cy> sums;
  for (const rec::ZakSod& l : sup.lines)
    if (touched.count({l.NomZak, l.Kontr}) != 0) {
      Cy& sum = sums[{l.NomZak, l.Kontr}];
      reckonOrder(sup, l.NomZak, sound(l.NomZak, l.Kontr), [&] { sum += lineSum(l); });
    }
  for (std::size_t h = 1; h < sup.headers.size(); ++h)
    if (const auto it = sums.find({sup.headers[h].Nom, sup.headers[h].Kontr}); it != sums.end())
      sup.headers[h].Sum = it->second;
}

// The cash prepayment of a new order: takings from the client in cash (code 30). The
// order states the VAT of the order's lines at their goods' rates in the share paid,
// kept for its reprint.
rec::KasOrder postPrepayment(std::int16_t nom, std::int16_t party, Cy amount, const std::vector<rec::ZakSod>& lines) {
  const core::Globals& g = core::g();
  const std::optional<rec::Kontragent> card = parties::readKontr(parties::Party::Client, party);
  if (!card) throw base::VbError(63, fs::resolve(g.PathKli));
  const std::string name = base::padRight(card->NazKr, 35);
  const rec::KasOrder ord =
      core::AppendKasOrderEntry(core::KasOrderEntry(rec::VidOrder::Prixod, 50, 62, amount, 1, core::OrderRate::Current),
                                core::OrderSod::prepayment(nom, name));
  core::AppendOrderVat(ord.Nom, core::PaymentVat(amount, core::PaidLines(lines, fs::resolve(g.PathTowar))));
  parties::UpdateKontr(parties::Party::Client, party, [&](rec::Kontragent& k) {
    k.DataOper = g.WorkDate;
    k.Saldo -= amount;
  });
  core::AppendKrtEntry(kClientKind, party, 3, ord.Nom, amount, amount);
  core::PostEntries({core::VurnEntry(kTakings, ord.Nom, 50, 62, amount,
                                     std::to_string(g.TekUser.Kod) + ", заказ № " + std::to_string(nom) + " " + name)},
                    core::VurnNom::Own);
  return ord;
}

void addStatistics(std::int16_t party, const std::vector<rec::ZakSod>& lines) {
  if (party <= 0 || lines.empty()) return;
  std::optional<rec::Kontragent> card = parties::readKontr(parties::Party::Client, party);
  if (!card) return;
  card->Kod = party;
  core::StatAdd(kClientKind, *card, lines, core::g().PathKli);
}

// What a store's posting ended with: stored, or refused or failed with what to tell (the
// refusal of the pre-flight or of the order files, the not-saved notice); nothing of a
// store that was not saved is left in `r`.
StoreResult ended(const core::PostingOutcome& out, StoreResult& r) {
  if (out.stored()) {
    r.outcome = StoreOutcome::Stored;
    return r;
  }
  r.outcome = out.kind == core::PostingOutcome::Kind::Refused ? StoreOutcome::Refused : StoreOutcome::Failed;
  r.notice = out.notice;
  r.kas = {};
  return r;
}

}  // namespace

void requireStoredReckons(const core::OrderFiles& f, std::int16_t nom, std::int16_t party) {
  for (std::size_t h = 1; h < f.headers.size(); ++h) {
    if (f.headers[h].Nom != nom || f.headers[h].Kontr != party) continue;
    std::vector<rec::ZakSod> lines;
    for (const std::size_t i : f.linesOf(nom, party)) lines.push_back(f.lines[i]);
    core::requireOrderReckons(core::headerFile(f.kind), f.headers[h], core::lineFile(f.kind), lines);
    return;
  }
}

core::AsRead orderAsRead(core::OrderKind kind, const rec::ZakSha& header, const std::vector<rec::ZakSod>& lines) {
  const std::int16_t nom = header.Nom, party = header.Kontr;
  core::AsRead read;
  read.picked(
      core::headerFile(kind), rec::ZakSha::kSize,
      [=](std::int64_t n, const std::uint8_t* p) {
        if (n < 2) return false;  // record 1 only counts the orders
        const rec::ZakSha h = rec::ZakSha::decode(p);
        return h.Nom == nom && h.Kontr == party;
      },
      {core::AsRead::Bytes(header.raw.begin(), header.raw.end())}, [nom](std::size_t) { return core::orderName(nom); });
  keepOrderLines(read, kind, nom, party, lines);
  return read;
}

void keepEditedOrder(core::AsRead& read, const rec::ZakSha& header, const std::vector<rec::ZakSod>& lines) {
  constexpr rec::FieldInfo opl = rec::fieldOf<rec::ZakSha>("Opl");
  static_assert(opl.kind == "cy" && rec::layoutIsContiguous<rec::ZakSha>());
  const std::int16_t nom = header.Nom, party = header.Kontr;
  // Its lines first: a line changed meanwhile is named as itself.
  keepOrderLines(read, core::OrderKind::Client, nom, party, lines);
  read.picked(
      core::headerFile(core::OrderKind::Client), rec::ZakSha::kSize,
      [=](std::int64_t n, const std::uint8_t* p) {
        if (n < 2) return false;  // record 1 only counts the orders
        const rec::ZakSha h = rec::ZakSha::decode(p);
        return h.Nom == nom && h.Kontr == party;
      },
      {core::AsRead::Bytes(header.raw.begin(), header.raw.end())}, [nom](std::size_t) { return core::orderName(nom); },
      {{0, opl.offset}, {opl.offset + opl.width, rec::ZakSha::kSize - opl.offset - opl.width}});
}

void keepLoadedLines(core::AsRead& read, std::int16_t nom, std::int16_t party, const std::vector<rec::ZakSod>& lines) {
  constexpr rec::FieldInfo kol = rec::fieldOf<rec::ZakSod>("Kol");
  static_assert(kol.kind == "cy" && rec::layoutIsContiguous<rec::ZakSod>());
  std::vector<core::AsRead::Bytes> loaded;
  for (rec::ZakSod l : lines) {
    // Every byte of a line is one of its fields: encoded as loaded, it is the line as read.
    l.encode(l.raw.data());
    loaded.emplace_back(l.raw.begin(), l.raw.end());
  }
  read.picked(
      core::lineFile(core::OrderKind::Supplier), rec::ZakSod::kSize,
      [=](std::int64_t, const std::uint8_t* p) {
        const rec::ZakSod l = rec::ZakSod::decode(p);
        return l.NomZak == nom && l.Kontr == party;
      },
      std::move(loaded), [nom](std::size_t i) { return core::orderLineName(i, nom); },
      {{0, kol.offset}, {kol.offset + kol.width, rec::ZakSod::kSize - kol.offset - kol.width}});
}

void keepOrderLines(core::AsRead& read, core::OrderKind kind, std::int16_t nom, std::int16_t party,
                    const std::vector<rec::ZakSod>& lines) {
  std::vector<core::AsRead::Bytes> readLines;
  for (const rec::ZakSod& l : lines) readLines.emplace_back(l.raw.begin(), l.raw.end());
  read.picked(
      core::lineFile(kind), rec::ZakSod::kSize,
      [=](std::int64_t, const std::uint8_t* p) {
        const rec::ZakSod l = rec::ZakSod::decode(p);
        return l.NomZak == nom && l.Kontr == party;
      },
      std::move(readLines), [nom](std::size_t i) { return core::orderLineName(i, nom); });
}

rec::ZakSha* partyHeader(core::OrderFiles& f, std::int16_t nom, std::int16_t party) {
  for (std::size_t i = 1; i < f.headers.size(); ++i)
    if (f.headers[i].Nom == nom && f.headers[i].Kontr == party) return &f.headers[i];
  return nullptr;
}

bool orderReckons(const core::OrderFiles& f, std::int16_t nom, std::int16_t party) {
  try {
    requireStoredReckons(f, nom, party);
    std::vector<rec::ZakSod> lines;
    for (const std::size_t i : f.linesOf(nom, party)) lines.push_back(f.lines[i]);
    orderLinesSum(lines);
    return true;
  } catch (const core::DamagedRecord&) {
    return false;
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return false;
  }
}

void resumOrder(core::OrderFiles& f, std::int16_t nom, std::int16_t party, bool soundAsRead) {
  const std::vector<std::size_t> own = f.linesOf(nom, party);
  if (own.empty()) {
    if (f.headers.size() > 1)
      f.headers.erase(std::remove_if(f.headers.begin() + 1, f.headers.end(),
                                     [&](const rec::ZakSha& h) { return h.Nom == nom && h.Kontr == party; }),
                      f.headers.end());
    return;
  }
  std::vector<rec::ZakSod> lines;
  for (const std::size_t i : own) lines.push_back(f.lines[i]);
  const Cy sum = reckonOrder(f, nom, soundAsRead, [&] { return orderLinesSum(lines); });
  if (rec::ZakSha* h = partyHeader(f, nom, party)) h->Sum = sum;
}

Cy orderLinesSum(const std::vector<rec::ZakSod>& lines) {
  Cy sum;
  for (const rec::ZakSod& l : lines) sum += lineSum(l);
  return sum;
}

void takeFromSupplierOrders(core::OrderFiles& sup, std::vector<rec::ZakSod> clientLines,
                            const std::set<core::OrderKey>& keep) {
  std::set<std::pair<std::int16_t, std::int16_t>> touched;
  std::vector<rec::ZakSod> kept;
  kept.reserve(sup.lines.size());
  for (rec::ZakSod s : sup.lines) {
    bool took = false;
    if (s.Flag == 0 && keep.count({s.NomZak, s.Kontr}) == 0)
      for (rec::ZakSod& c : clientLines) {
        if (c.Post <= 0 || c.Post != s.Kontr || c.Kol.ticks <= 0 || c.Tow != s.Tow || s.Kol.ticks <= 0) continue;
        const Cy take = c.Kol < s.Kol ? c.Kol : s.Kol;
        c.Kol -= take;
        s.Kol -= take;
        took = true;
      }
    if (took) touched.insert({s.NomZak, s.Kontr});
    if (!took || s.Kol.ticks > 0) kept.push_back(s);
  }
  sup.lines = std::move(kept);
  for (const auto& [nom, party] : touched) resumOrder(sup, nom, party);
}

void requirePreliminaryOrdersReckon(const core::OrderFiles& sup, const std::vector<rec::ZakSod>& lines) {
  std::set<std::int16_t> suppliers;
  for (const rec::ZakSod& l : lines)
    if (l.Post > 0) suppliers.insert(l.Post);
  for (std::size_t h = 1; h < sup.headers.size(); ++h)
    if (sup.headers[h].Flag == 0 && suppliers.count(sup.headers[h].Kontr) != 0)
      requireStoredReckons(sup, sup.headers[h].Nom, sup.headers[h].Kontr);
}

Cy defaultSupplierPrice(Cy clientPrice) {
  return clientPrice - round2(rec::divCy(rec::mulCy(clientPrice, Cy::fromDouble(30)), Cy::fromDouble(100)));
}

StoreResult StoreClientOrder(core::PostingLock& lock, const ClientOrderDraft& d) {
  const core::Globals& g = core::g();
  StoreResult r;
  core::OrderFiles cli, sup;
  std::vector<rec::ZakSod> old;  // an edited order's lines as stored
  const bool prepaid = d.editNom <= 0 && d.cash && d.prepayment.ticks > 0;
  const auto preflight = [&]() -> std::optional<core::Notice> {
    cli = core::OrderFiles::read(core::OrderKind::Client);
    sup = core::OrderFiles::read(core::OrderKind::Supplier);
    if (d.editNom > 0) {
      // The order as it stands now: another workstation may have dispatched, cut down,
      // deleted or paid it since it was chosen.
      if (partyHeader(cli, d.editNom, d.party) == nullptr) return core::changedMeanwhileNotice(core::orderName(d.editNom));
      for (const std::size_t i : cli.linesOf(d.editNom, d.party)) old.push_back(cli.lines[i]);
    }
    // The edited order's lines and the statistics rows as the window read them.
    if (std::optional<core::Notice> changed = core::changedMeanwhile(d.read)) return changed;
    // The orders the store reckons with, as read under the lock: the edited order and
    // the unsent preliminary orders of the suppliers its lines name. One that cannot be
    // reckoned with refuses the store, named.
    try {
      std::vector<rec::ZakSod> routed = d.lines;
      if (d.editNom > 0) {
        requireStoredReckons(cli, d.editNom, d.party);
        routed.insert(routed.end(), old.begin(), old.end());
      }
      requirePreliminaryOrdersReckon(sup, routed);
      // The client's statistics rows of the goods the store adds, or takes off for the
      // edited order's old lines.
      if (d.party > 0)
        if (const auto card = parties::readKontr(parties::Party::Client, d.party)) {
          std::set<std::int32_t> tows;
          for (const rec::ZakSod& l : d.lines) tows.insert(l.Tow);
          for (const rec::ZakSod& l : old) tows.insert(l.Tow);
          core::requireStatReckons(kClientKind, card->StatHead, tows);
        }
    } catch (const core::DamagedRecord& e) {
      return orderRefusal(e.text() + kNotStored);
    }
    // The prepayment's cash order and journal entry are numbered within 16 bits: a full
    // month refuses the order before anything is written.
    if (prepaid && !core::KasOrderHasRoom()) return orderRefusal(std::string(core::kKasOrderFullText) + kNotStored);
    if (prepaid && !core::VurnHasRoom(1)) return orderRefusal(std::string(core::kVurnFullText) + kNotStored);
    return std::nullopt;
  };
  const auto store = [&] {
    std::vector<rec::ZakSod> lines = d.lines;
    rec::ZakSha head;
    if (d.editNom > 0) {
      head = *partyHeader(cli, d.editNom, d.party);
      // The old version leaves the statistics, the files and the suppliers' orders.
      if (d.party > 0)
        if (const auto card = parties::readKontr(parties::Party::Client, d.party))
          core::StatSub(kClientKind, card->StatHead, old, false);
      cli.removeOrder(d.editNom, d.party);
      takeFromSupplierOrders(sup, old);
      head.Sum = d.sum;
      for (rec::ZakSod& l : lines) {
        l.NomZak = head.Nom;
        l.Flag = head.Flag;
        l.Kontr = head.Kontr;
      }
      cli.append(head, lines);
    } else {
      head.Data = g.WorkDate;
      head.Kontr = d.party;
      head.Sum = d.sum;
      head.Flag = d.cash ? 1 : 0;
      for (rec::ZakSod& l : lines) {
        l.Flag = head.Flag;
        l.Kontr = d.party;
      }
      if (prepaid) head.Opl = d.prepayment;
      head.Nom = cli.addOrder(head, lines);
    }
    r.nom = head.Nom;
    addToSupplierPreOrders(sup, d);
    cli.checkLimits();
    sup.checkLimits();
    cli.write();
    sup.write();
    if (prepaid) r.kas = postPrepayment(head.Nom, d.party, d.prepayment, lines);
    addStatistics(d.party, lines);
  };
  const auto writes = [&] { refusingDamaged(store); };
  return ended(core::runPosting(lock, kOrdersTitle, preflight, writes), r);
}

StoreResult StoreSupplierOrder(core::PostingLock& lock, const SupplierOrderDraft& d) {
  const core::Globals& g = core::g();
  StoreResult r;
  core::OrderFiles sup;
  std::optional<std::int16_t> m;  // the supplier's preliminary order
  const auto preflight = [&]() -> std::optional<core::Notice> {
    sup = core::OrderFiles::read(core::OrderKind::Supplier);
    for (std::size_t h = 1; h < sup.headers.size(); ++h)
      if (sup.headers[h].Kontr == d.party && sup.headers[h].Flag == 0) {
        m = sup.headers[h].Nom;
        break;
      }
    // The preliminary order whose lines were loaded is the one they go back into: deleted
    // or sent meanwhile, the store is refused.
    if (d.baseNom > 0 && (!m || *m != d.baseNom)) return core::changedMeanwhileNotice(core::orderName(d.baseNom));
    // The preliminary order the lines go into, as read under the lock: one that cannot
    // be reckoned with refuses the store, named.
    try {
      if (m) requireStoredReckons(sup, *m, d.party);
    } catch (const core::DamagedRecord& e) {
      return orderRefusal(e.text() + kNotStored);
    }
    // Its lines as they were loaded: a line changed, taken out or put in meanwhile refuses
    // the store; a quantity a client order moved is taken as it is now.
    if (d.baseNom > 0) {
      core::AsRead read;
      keepLoadedLines(read, d.baseNom, d.party, d.baseLines);
      return core::changedMeanwhile(read);
    }
    return std::nullopt;
  };
  const auto store = [&] {
    if (!m) {
      std::vector<rec::ZakSod> lines;
      Cy sum;
      for (const rec::ZakSod& f : d.lines) {
        rec::ZakSod l;
        l.Tow = f.Tow;
        l.Kol = f.Kol;
        l.Zen = f.Zen;
        l.Kontr = d.party;
        lines.push_back(l);
        core::addToSum(sum, core::reckonSum([&] { return lineSum(l); }));
      }
      rec::ZakSha hd;
      hd.Data = g.WorkDate;
      hd.Kontr = d.party;
      hd.Sum = sum;
      r.nom = sup.addOrder(hd, lines);
    } else {
      r.nom = *m;
      // Whether the preliminary order reckoned before the lines went into it.
      const bool sound = orderReckons(sup, *m, d.party);
      for (const rec::ZakSod& f : d.lines) {
        const rec::ZakSod* base = nullptr;
        if (d.baseNom == *m)
          for (const rec::ZakSod& b : d.baseLines)
            if (b.Tow == f.Tow) {
              base = &b;
              break;
            }
        rec::ZakSod* stored = nullptr;
        for (rec::ZakSod& s : sup.lines)
          if (s.NomZak == *m && s.Tow == f.Tow && s.Kontr == d.party) {
            stored = &s;
            break;
          }
        if (stored != nullptr) {
          // What the user changed on the screen, on top of what the file holds now.
          Cy kol = base ? reckonOrder(sup, *m, sound, [&] { return stored->Kol + (f.Kol - base->Kol); }) : f.Kol;
          if (kol.ticks <= 0) kol = f.Kol;
          stored->Kol = kol;
          stored->Zen = f.Zen;
          continue;
        }
        // A goods the screen added: every loaded line is still in the order (held above).
        if (f.Kol.ticks <= 0) continue;
        rec::ZakSod l;
        l.NomZak = *m;
        l.Tow = f.Tow;
        l.Kol = f.Kol;
        l.Zen = f.Zen;
        l.Kontr = d.party;
        sup.lines.push_back(l);
      }
      resumOrder(sup, *m, d.party, sound);
    }
    sup.write();
  };
  const auto writes = [&] { refusingDamaged(store); };
  return ended(core::runPosting(lock, kOrdersTitle, preflight, writes), r);
}

}  // namespace orders

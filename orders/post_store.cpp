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

// The order files of a kind by the names their records are told by, resolved once for a
// posting's reckoning rather than at every order or line it reckons with.
struct OrderFileNames {
  explicit OrderFileNames(core::OrderKind kind) : header(core::headerFile(kind)), line(core::lineFile(kind)) {}
  std::string header, line;
};

// The lines of some orders of a snapshot by (number, party): their indexes in f.lines in
// file order, gathered in one pass over the lines. A posting that appends lines to those
// orders adds their indexes as it goes, so the lines are never scanned again.
using LineIndex = std::map<core::OrderKey, std::vector<std::size_t>>;
LineIndex indexLines(const core::OrderFiles& f, const std::set<core::OrderKey>& orders) {
  LineIndex out;
  for (const core::OrderKey& k : orders) out[k];
  for (std::size_t i = 0; i < f.lines.size(); ++i)
    if (const auto it = out.find({f.lines[i].NomZak, f.lines[i].Kontr}); it != out.end()) it->second.push_back(i);
  return out;
}

std::vector<rec::ZakSod> linesAt(const core::OrderFiles& f, const std::vector<std::size_t>& at) {
  std::vector<rec::ZakSod> out;
  out.reserve(at.size());
  for (const std::size_t i : at) out.push_back(f.lines[i]);
  return out;
}

// requireStoredReckons of order `nom` of `party` whose lines are `lines`.
void requireReckonsWith(const core::OrderFiles& f, const OrderFileNames& names, std::int16_t nom, std::int16_t party,
                        const std::vector<rec::ZakSod>& lines) {
  for (std::size_t h = 1; h < f.headers.size(); ++h)
    if (f.headers[h].Nom == nom && f.headers[h].Kontr == party) {
      core::requireOrderReckons(names.header, f.headers[h], names.line, lines);
      return;
    }
}

// orderReckons of order `nom` of `party` whose lines are `lines`.
bool reckonsWith(const core::OrderFiles& f, const OrderFileNames& names, std::int16_t nom, std::int16_t party,
                 const std::vector<rec::ZakSod>& lines) {
  try {
    requireReckonsWith(f, names, nom, party, lines);
    orderLinesSum(lines);
    return true;
  } catch (const core::DamagedRecord&) {
    return false;
  } catch (const base::VbError& e) {
    if (e.number() != 6) throw;
    return false;
  }
}

// Runs `reckon`, a change's reckoning with order `nom` of the header file `file`; a sum
// beyond the money range refuses the change naming the order: as damaged when the order
// as read could not be reckoned with (`soundAsRead` false), else as what the change would
// do to a sound order (core::WouldLeaveRange).
template <class F>
decltype(auto) reckonOrder(const std::string& file, std::int16_t nom, bool soundAsRead, F&& reckon) {
  const std::string name = core::orderName(nom);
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
  const OrderFileNames names(sup.kind);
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
  LineIndex own;  // each preliminary order's lines, the new ones added as they go in
  for (std::size_t i = 0; i < sup.lines.size(); ++i) {
    const rec::ZakSod& l = sup.lines[i];
    if (const auto it = pre.find(l.Kontr); it != pre.end() && it->second == l.NomZak) {
      first.emplace(Key{l.NomZak, l.Kontr, l.Tow}, i);
      own[{l.NomZak, l.Kontr}].push_back(i);
    }
  }
  std::set<std::pair<std::int16_t, std::int16_t>> touched;
  // Whether each preliminary order reckoned before the client's goods went into it.
  std::map<std::int16_t, bool> soundAsRead;
  const auto sound = [&](std::int16_t m, std::int16_t s) {
    if (const auto it = soundAsRead.find(m); it != soundAsRead.end()) return it->second;
    return soundAsRead.emplace(m, reckonsWith(sup, names, m, s, linesAt(sup, own[{m, s}]))).first->second;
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
      own[{m, s}].push_back(sup.lines.size() - 1);
      continue;
    }
    const std::int16_t m = p->second;
    sound(m, s);
    if (const auto f = first.find(Key{m, s, c.Tow}); f != first.end()) {
      rec::ZakSod& st = sup.lines[f->second];
      reckonOrder(names.header, m, sound(m, s), [&] { st.Kol += c.Kol; });
    } else {
      l.NomZak = m;
      sup.lines.push_back(l);
      first.emplace(Key{m, s, l.Tow}, sup.lines.size() - 1);
      own[{m, s}].push_back(sup.lines.size() - 1);
    }
    touched.insert({m, s});
  }
  if (touched.empty()) return;
  std::map<std::pair<std::int16_t, std::int16_t>, Cy> sums;
  // The touched orders' lines in file order, as a pass over the file would meet them.
  std::vector<std::size_t> theirs;
  for (const core::OrderKey& k : touched) theirs.insert(theirs.end(), own[k].begin(), own[k].end());
  std::sort(theirs.begin(), theirs.end());
  for (const std::size_t i : theirs) {
    const rec::ZakSod& l = sup.lines[i];
    Cy& sum = sums[{l.NomZak, l.Kontr}];
    reckonOrder(names.header, l.NomZak, sound(l.NomZak, l.Kontr), [&] { sum += lineSum(l); });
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
  requireReckonsWith(f, OrderFileNames(f.kind), nom, party, linesAt(f, f.linesOf(nom, party)));
}

namespace {

// Keeps in `read` the header of order `nom` of `party` of `kind` as a window read it (`header`),
// found by number and party wherever it stands and named as the order: every byte
// (`held` none), or only the fields `held`.
void keepOrderHeader(core::AsRead& read, core::OrderKind kind, const rec::ZakSha& header, core::AsRead::Fields held) {
  const std::int16_t nom = header.Nom, party = header.Kontr;
  read.picked(
      core::headerFile(kind), rec::ZakSha::kSize,
      [=](std::int64_t n, const std::uint8_t* p) {
        if (n < 2) return false;  // record 1 only counts the orders
        const rec::ZakSha h = rec::ZakSha::decode(p);
        return h.Nom == nom && h.Kontr == party;
      },
      {core::AsRead::Bytes(header.raw.begin(), header.raw.end())}, [nom](std::size_t) { return core::orderName(nom); },
      std::move(held));
}

// The lines of order `nom` of `party` of `kind`, found wherever they stand: with `tow`,
// only the line of those goods.
core::AsRead::Pick orderLines(std::int16_t nom, std::int16_t party, std::optional<std::int32_t> tow = std::nullopt) {
  return [=](std::int64_t, const std::uint8_t* p) {
    const rec::ZakSod l = rec::ZakSod::decode(p);
    return l.NomZak == nom && l.Kontr == party && (!tow || l.Tow == *tow);
  };
}

}  // namespace

core::AsRead orderAsRead(core::OrderKind kind, const rec::ZakSha& header, const std::vector<rec::ZakSod>& lines) {
  core::AsRead read;
  keepOrderHeader(read, kind, header, {});
  keepOrderLines(read, kind, header.Nom, header.Kontr, lines);
  return read;
}

core::AsRead changeAsRead(core::OrderKind kind, const rec::ZakSha& header, const std::vector<rec::ZakSod>& lines,
                          const std::vector<std::string_view>& headerWrites, std::optional<std::int32_t> wholeLine) {
  const std::int16_t nom = header.Nom, party = header.Kontr;
  core::AsRead read;
  keepOrderHeader(read, kind, header, core::AsRead::heldFields(rec::fieldTable<rec::ZakSha>(), headerWrites));
  std::vector<core::AsRead::Bytes> readLines;
  for (const rec::ZakSod& l : lines) readLines.emplace_back(l.raw.begin(), l.raw.end());
  read.picked(core::lineFile(kind), rec::ZakSod::kSize, orderLines(nom, party), std::move(readLines),
              [nom](std::size_t i) { return core::orderLineName(i, nom); },
              core::AsRead::heldFields(rec::fieldTable<rec::ZakSod>(), {}));
  if (wholeLine)
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].Tow == *wholeLine) {
        read.picked(core::lineFile(kind), rec::ZakSod::kSize, orderLines(nom, party, wholeLine),
                    {core::AsRead::Bytes(lines[i].raw.begin(), lines[i].raw.end())},
                    [nom, i](std::size_t) { return core::orderLineName(i + 1, nom); });
        break;
      }
  return read;
}

void keepEditedOrder(core::AsRead& read, const rec::ZakSha& header, const std::vector<rec::ZakSod>& lines) {
  // Its lines first: a line changed meanwhile is named as itself.
  keepOrderLines(read, core::OrderKind::Client, header.Nom, header.Kontr, lines);
  // The edit writes the order's sum reckoned from the lines it stores, which are held; the
  // paid sum is the hub's.
  keepOrderHeader(read, core::OrderKind::Client, header, core::AsRead::heldFields(rec::fieldTable<rec::ZakSha>(), {}));
}

void keepLoadedLines(core::AsRead& read, std::int16_t nom, std::int16_t party, const std::vector<rec::ZakSod>& lines) {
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
      core::AsRead::heldFields(rec::fieldTable<rec::ZakSod>(), {}));
}

std::vector<rec::ZakSha> preliminaryOrdersOf(const std::vector<rec::ZakSha>& headers, std::int16_t party) {
  std::vector<rec::ZakSha> out;
  for (std::size_t h = 1; h < headers.size(); ++h)
    if (headers[h].Kontr == party && headers[h].Flag == 0) out.push_back(headers[h]);
  return out;
}

void keepPreliminaryOrders(core::AsRead& read, std::int16_t party, const std::vector<rec::ZakSha>& listed,
                           std::int16_t found) {
  std::vector<core::AsRead::Bytes> bytes;
  std::vector<std::int16_t> noms;
  for (rec::ZakSha h : listed) {
    // Every byte of a header is one of its fields: encoded as read, it is the header as read.
    h.encode(h.raw.data());
    bytes.emplace_back(h.raw.begin(), h.raw.end());
    noms.push_back(h.Nom);
  }
  read.picked(
      core::headerFile(core::OrderKind::Supplier), rec::ZakSha::kSize,
      [=](std::int64_t n, const std::uint8_t* p) {
        if (n < 2) return false;  // record 1 only counts the orders
        const rec::ZakSha h = rec::ZakSha::decode(p);
        return h.Kontr == party && h.Flag == 0;
      },
      std::move(bytes),
      [noms, found](std::size_t n) { return core::orderName(n <= noms.size() ? noms[n - 1] : found); },
      core::AsRead::heldFields(rec::fieldTable<rec::ZakSha>(), {}));
}

void keepOrderLines(core::AsRead& read, core::OrderKind kind, std::int16_t nom, std::int16_t party,
                    const std::vector<rec::ZakSod>& lines) {
  std::vector<core::AsRead::Bytes> readLines;
  for (const rec::ZakSod& l : lines) readLines.emplace_back(l.raw.begin(), l.raw.end());
  read.picked(core::lineFile(kind), rec::ZakSod::kSize, orderLines(nom, party), std::move(readLines),
              [nom](std::size_t i) { return core::orderLineName(i, nom); });
}

rec::ZakSha* partyHeader(core::OrderFiles& f, std::int16_t nom, std::int16_t party) {
  for (std::size_t i = 1; i < f.headers.size(); ++i)
    if (f.headers[i].Nom == nom && f.headers[i].Kontr == party) return &f.headers[i];
  return nullptr;
}

bool orderReckons(const core::OrderFiles& f, std::int16_t nom, std::int16_t party) {
  return reckonsWith(f, OrderFileNames(f.kind), nom, party, linesAt(f, f.linesOf(nom, party)));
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
  const Cy sum = reckonOrder(core::headerFile(f.kind), nom, soundAsRead, [&] { return orderLinesSum(lines); });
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
  std::set<core::OrderKey> orders;
  for (std::size_t h = 1; h < sup.headers.size(); ++h)
    if (sup.headers[h].Flag == 0 && suppliers.count(sup.headers[h].Kontr) != 0)
      orders.insert({sup.headers[h].Nom, sup.headers[h].Kontr});
  if (orders.empty()) return;
  // Each order's lines from one pass over the lines, the files named once.
  const LineIndex own = indexLines(sup, orders);
  const OrderFileNames names(sup.kind);
  for (std::size_t h = 1; h < sup.headers.size(); ++h)
    if (sup.headers[h].Flag == 0 && suppliers.count(sup.headers[h].Kontr) != 0) {
      const std::int16_t nom = sup.headers[h].Nom, party = sup.headers[h].Kontr;
      requireReckonsWith(sup, names, nom, party, linesAt(sup, own.at({nom, party})));
    }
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
    // The supplier's preliminary orders as the window read them when the forming began,
    // none included: one stored meanwhile by another workstation is never written over.
    {
      std::int16_t found = m.value_or(0);
      for (const rec::ZakSha& h : preliminaryOrdersOf(sup.headers, d.party))
        if (std::none_of(d.preliminary.begin(), d.preliminary.end(),
                         [&](const rec::ZakSha& l) { return l.Nom == h.Nom; })) {
          found = h.Nom;
          break;
        }
      core::AsRead listed;
      keepPreliminaryOrders(listed, d.party, d.preliminary, found);
      if (std::optional<core::Notice> changed = core::changedMeanwhile(listed)) return changed;
    }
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
          const std::string file = core::headerFile(sup.kind);
          Cy kol = base ? reckonOrder(file, *m, sound, [&] { return stored->Kol + (f.Kol - base->Kol); }) : f.Kol;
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

#include "parties/accounts.h"

#include <cstdio>
#include <limits>

#include "core/as_read.h"
#include "core/files.h"
#include "core/entries.h"
#include "core/globals.h"
#include "core/markup.h"
#include "core/records/hub05.h"
#include "core/records/layout.h"
#include "core/records/orders14.h"
#include "core/stat.h"
#include "core/store_posting.h"
#include "parties/fill.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace parties {
namespace {

constexpr std::size_t kKrtKontr = rec::fieldOf<rec::KrtOper>("Kontr").offset;
constexpr std::size_t kKrtVid = rec::fieldOf<rec::KrtOper>("Vid").offset;
constexpr std::size_t kKrtSum = rec::fieldOf<rec::KrtOper>("Sum").offset;
static_assert(rec::fieldOf<rec::KrtOper>("Kontr").kind == "i32");
static_assert(rec::fieldOf<rec::KrtOper>("Vid").kind == "i16");

constexpr std::size_t kSodNomDok = rec::fieldOf<rec::NaklSod>("NomDok").offset;
static_assert(rec::fieldOf<rec::NaklSod>("NomDok").kind == "i32");

constexpr std::size_t kPartPost = rec::fieldOf<rec::Partija>("Post").offset;
static_assert(rec::fieldOf<rec::Partija>("Post").kind == "i16");

constexpr auto kNazKr = rec::fieldOf<rec::Kontragent>("NazKr");
constexpr std::size_t kDataUdal = rec::fieldOf<rec::Kontragent>("DataUdal").offset;
static_assert(rec::fieldOf<rec::Kontragent>("DataUdal").kind == "f64");

constexpr std::size_t kZakKontr = rec::fieldOf<rec::ZakSha>("Kontr").offset;
static_assert(rec::fieldOf<rec::ZakSha>("Kontr").kind == "i16");

}  // namespace

std::string mesText(int mes) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", mes);
  return buf;
}

std::string godText(int god) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", god);
  return buf;
}

std::string kontrFileOfYear(Party p, std::string_view god) {
  const std::string yy(god.size() >= 2 ? god.substr(god.size() - 2) : god);
  return p == Party::Client ? core::klientFile(yy) : core::postFile(yy);
}

std::string krtFileIn(Party p, const std::string& monthFolder) { return core::krtFile(kindOf(p), monthFolder); }

std::vector<rec::Kontragent> loadCards(const std::string& path) {
  // Decoded straight into place behind the empty element 0 (no second table).
  return fs::readList<rec::Kontragent>(path, 1);
}

std::vector<CardName> loadCardNames(const std::string& path) {
  const std::vector<std::uint8_t> bytes = fs::readRawList(path, rec::Kontragent::kSize);
  std::vector<CardName> cards(1 + bytes.size() / rec::Kontragent::kSize);
  std::size_t i = 1;
  for (std::size_t off = 0; off + rec::Kontragent::kSize <= bytes.size(); off += rec::Kontragent::kSize, ++i) {
    cards[i].NazKr = rec::getStr(bytes.data() + off + kNazKr.offset, kNazKr.width);
    cards[i].DataUdal = rec::getF64(bytes.data() + off + kDataUdal);
  }
  return cards;
}

const Slots& MonthSums::of(std::int64_t k) const {
  static const Slots kEmpty{};
  return k >= 0 && k < static_cast<std::int64_t>(kod.size()) ? kod[static_cast<std::size_t>(k)] : kEmpty;
}

const MonthSums::Beyond& MonthSums::beyondOf(std::int64_t k) const {
  static const Beyond kNone{};
  return k >= 0 && k < static_cast<std::int64_t>(kodBeyond.size()) ? kodBeyond[static_cast<std::size_t>(k)] : kNone;
}

MonthSums SumKrt(const std::string& krtPath, std::int64_t n, std::int32_t lowest, core::DamagedRecords& damaged) {
  MonthSums s;
  s.kod.assign(static_cast<std::size_t>(n < 0 ? 2 : n + 2), Slots{});
  s.kodBeyond.assign(s.kod.size(), MonthSums::Beyond{});
  const std::vector<std::uint8_t> bytes = fs::readRawList(krtPath, rec::KrtOper::kSize);
  const std::int64_t last = n + 1;
  // The entry types that raise the closing saldo, looked up once per entry.
  std::array<bool, 9> raising{};
  for (std::int16_t v = 0; v <= 8; ++v) raising[static_cast<std::size_t>(v)] = core::krtSign(v) > 0;
  // Each sound entry's amounts go, in one pass, into the totals and into its code's row:
  // its sum in its type's slot, in the closing saldo with its sign, and in the net column
  // its type belongs to. The sums are kept wide, so that a total the sound entries would
  // take out of the money range is told as such (beyond), with no entry left out. A
  // damaged entry is left out of both and named; only such an entry is given a name.
  constexpr std::size_t kColumns = kSlots + 3;
  using Wide = std::array<__int128, kColumns>;
  Wide total{};
  std::vector<Wide> row(s.kod.size(), Wide{});
  std::int64_t record = 0;
  for (std::size_t off = 0; off + rec::KrtOper::kSize <= bytes.size(); off += rec::KrtOper::kSize) {
    ++record;
    const std::uint8_t* r = bytes.data() + off;
    const std::int32_t kontr = rec::getI32(r + kKrtKontr);
    const std::int16_t vid = rec::getI16(r + kKrtVid);
    if (kontr < lowest || vid < 0 || vid > 8) continue;
    // The entry's own check (an amount below zero but in an opening entry is damaged).
    if (const std::optional<core::Damage> d = core::damageOf(rec::KrtOper::decode(r))) {
      damaged.note(core::recordName(record), *d);
      continue;
    }
    const auto v = static_cast<std::size_t>(vid);
    const std::int64_t sum = rec::getI64(r + kKrtSum);
    constexpr int kNet[9] = {-1, -1, -1, 0, 1, 2, 2, 0, 1};  // the net column of each type
    // The entry's amount is reckoned with its negative as well: the smallest amount has
    // none in money, and its entry cannot be reckoned with.
    if (sum == std::numeric_limits<std::int64_t>::min()) {
      damaged.note(core::recordName(record));
      continue;
    }
    const std::int64_t negative = -sum;
    const auto add = [&](Wide& w) {
      w[v] += sum;
      w[9] += raising[v] ? sum : negative;
      if (kNet[v] >= 0) w[kSlots + static_cast<std::size_t>(kNet[v])] += v <= 5 ? sum : negative;
    };
    add(total);
    if (kontr >= 0 && kontr <= last) add(row[static_cast<std::size_t>(kontr)]);
  }
  // A wide sum as money; none when it leaves the money range.
  const auto money = [](__int128 w) -> std::optional<rec::Cy> {
    if (w > std::numeric_limits<std::int64_t>::max() || w < std::numeric_limits<std::int64_t>::min())
      return std::nullopt;
    return rec::Cy::fromTicks(static_cast<std::int64_t>(w));
  };
  const auto put = [&](const Wide& w, std::size_t k, rec::Cy& to, bool& beyond) {
    const std::optional<rec::Cy> m = money(w[k]);
    beyond = !m;
    to = m.value_or(rec::Cy{});
  };
  for (std::size_t k = 0; k < kSlots; ++k) put(total, k, s.total[k], s.totalBeyond[k]);
  for (std::size_t k = 0; k < 3; ++k) put(total, kSlots + k, s.net[k], s.netBeyond[k]);
  for (std::size_t code = 0; code < row.size(); ++code)
    for (std::size_t k = 0; k < kSlots; ++k) put(row[code], k, s.kod[code][k], s.kodBeyond[code][k]);
  return s;
}

std::vector<rec::KrtOper> krtEntriesOf(const std::string& krtPath, std::int32_t kontr,
                                       std::vector<std::int64_t>* records, bool* totalsInRange) {
  std::vector<rec::KrtOper> out;
  if (records) records->clear();
  // One read, without a look beforehand: a missing file reads as no entries, and a
  // missing month folder as well.
  const std::vector<std::uint8_t> bytes = fs::readRawList(krtPath, rec::KrtOper::kSize);
  // Every total and row SumKrt keeps is a sum of some of the amounts, each with a sign:
  // never larger than the sum of their sizes.
  constexpr std::uint64_t kTop = std::numeric_limits<std::int64_t>::max();
  std::uint64_t sizes = 0;
  bool inRange = true;
  for (std::size_t off = 0; off + rec::KrtOper::kSize <= bytes.size(); off += rec::KrtOper::kSize) {
    const std::uint8_t* r = bytes.data() + off;
    if (inRange) {
      const std::int64_t t = rec::getI64(r + kKrtSum);
      const std::uint64_t size = t < 0 ? static_cast<std::uint64_t>(-(t + 1)) + 1 : static_cast<std::uint64_t>(t);
      inRange = size <= kTop - sizes;
      sizes += size;
    }
    if (rec::getI32(r + kKrtKontr) == kontr) {
      out.push_back(rec::KrtOper::decode(r));
      if (records) records->push_back(static_cast<std::int64_t>(off / rec::KrtOper::kSize) + 1);
    }
  }
  if (totalsInRange) *totalsInRange = inRange;
  return out;
}

std::vector<rec::NaklSod> noteLines(const std::string& path, double nomDok) {
  std::vector<rec::NaklSod> out;
  const std::vector<std::uint8_t> bytes = fs::readRawList(path, rec::NaklSod::kSize);
  for (std::size_t off = 0; off + rec::NaklSod::kSize <= bytes.size(); off += rec::NaklSod::kSize)
    if (static_cast<double>(rec::getI32(bytes.data() + off + kSodNomDok)) == nomDok)
      out.push_back(rec::NaklSod::decode(bytes.data() + off));
  return out;
}

std::optional<rec::Cy> SupplierStockValue(std::int32_t kod, core::DamagedRecords& damaged) {
  std::vector<rec::Cy> amounts;
  std::vector<std::string> names;
  const std::vector<std::uint8_t> bytes = fs::readRawList(core::skladFile(), rec::Partija::kSize);
  std::int64_t b = 0;
  for (std::size_t off = 0; off + rec::Partija::kSize <= bytes.size(); off += rec::Partija::kSize) {
    ++b;
    const std::uint8_t* r = bytes.data() + off;
    if (rec::getI16(r + kPartPost) != kod) continue;
    const std::string name = core::batchName(b);
    const rec::Partija p = rec::Partija::decode(r);
    if (!damaged.noteUnlessReckons(name, p)) continue;
    // Reckoned in money exactly: a batch's value near the top of the range is its own.
    core::reckonOrNote(damaged, name, [&] {
      amounts.push_back(rec::round2Checked(rec::mulCy(p.Ostatok, p.ZenPrix)));
      names.push_back(name);
    });
  }
  return core::totalLeavingOut(amounts, [&](std::size_t i) { return names[i]; }, damaged);
}

bool hasOrder(Party p, std::int32_t kod) {
  const std::string path = p == Party::Client ? core::zakazKliFile() : core::zakazPosFile();
  const std::vector<std::uint8_t> bytes = fs::readRawList(path, rec::ZakSha::kSize);
  for (std::size_t off = rec::ZakSha::kSize; off + rec::ZakSha::kSize <= bytes.size(); off += rec::ZakSha::kSize)
    if (rec::getI16(bytes.data() + off + kZakKontr) == kod) return true;
  return false;
}

namespace {

// The entries of a saldo correction by `diff` (the new saldo less the old): the account
// card's type 5 or 6, and the journal entry with its turnover. A client's journal reads
// 62/80 from a difference of 0 on, a supplier's 80/60 only above 0; the turnover follows
// the journal's accounts (a difference of 0 adds nothing either way).
void postSaldoEntries(Party p, const rec::Kontragent& card, rec::Cy diff) {
  const rec::Cy amount = diff.ticks >= 0 ? diff : rec::Cy{} - diff;
  core::AppendKrtEntry(kindOf(p), card.Kod, diff.ticks > 0 ? rec::VidKrtOper::UwelSaldo : rec::VidKrtOper::UmenSaldo, 0,
                       amount, amount);
  std::int16_t oper, dt, kt;
  if (p == Party::Client) {
    oper = rec::KodOper::SaldoKli;
    dt = diff.ticks >= 0 ? rec::Schet::Sch62 : rec::Schet::Sch80;
    kt = diff.ticks >= 0 ? rec::Schet::Sch80 : rec::Schet::Sch62;
  } else {
    oper = rec::KodOper::SaldoPost;
    dt = diff.ticks > 0 ? rec::Schet::Sch80 : rec::Schet::Sch60;
    kt = diff.ticks > 0 ? rec::Schet::Sch60 : rec::Schet::Sch80;
  }
  core::PostEntries({core::VurnEntry(oper, 0, dt, kt, amount, base::rtrim(card.NazKr))}, core::VurnNom::Own);
}

rec::Cy& figureOf(rec::Kontragent& card, SaldoField f) { return f == SaldoField::Saldo ? card.Saldo : card.SumProd; }

}  // namespace

RemovalOutcome DeleteKontr(Party p, std::int16_t kod, const CardAsRead& asRead) {
  RemovalOutcome o;
  std::optional<core::Notice> changed;
  const std::function<std::optional<Removal>()> checks = [&]() -> std::optional<Removal> {
    if ((changed = cardChangedMeanwhile(p, kod, asRead))) return Removal::Changed;
    const auto fresh = readKontr(p, kod);
    if (!fresh) throw base::VbError(63, kontrFile(p).path());
    o.card = *fresh;
    if (o.card.DataUdal != 0) return Removal::AlreadyDeleted;
    if (o.card.Saldo.ticks != 0) return Removal::HasSaldo;
    if (hasOrder(p, kod)) return Removal::HasOrder;
    return std::nullopt;
  };
  const auto writes = [&] {
    o.card = UpdateKontr(p, kod, [](rec::Kontragent& c) { c.DataUdal = core::g().WorkDate; });
    // The chain is freed with the card as just written: each unlinking of its head
    // writes that card back with the new head.
    std::vector<rec::StatTow> rows;
    core::ZagrStat(o.card, kindOf(p), rows);
    for (rec::StatTow& r : rows) core::DelStat(o.card, kindOf(p), r);
  };
  std::optional<Removal> refused;
  o.posting = core::runStore<Removal>("Внимание!", checks, writes, refused, core::saveFailureOf("удаление"));
  if (refused) o.what = *refused;
  if (refused == Removal::Changed) o.posting.notice = changed;
  return o;
}

SaldoOutcome PostSaldoCorrection(const SaldoCorrection& d, const rec::Kontragent& asRead) {
  SaldoOutcome o;
  const bool saldo = d.field == SaldoField::Saldo;
  const auto preflight = [&]() -> std::optional<core::Notice> {
    const auto fresh = readKontr(d.party, d.kod);
    // The card as the window read it, with the figure it showed: held but for what
    // postings move of it (rec::ownHold), the figure changed here held as well.
    rec::Kontragent shown = asRead;
    figureOf(shown, d.field) = d.shown;
    shown.encode(shown.raw.data());
    core::AsRead read;
    read.held(kontrFile(d.party).path(), d.kod, shown,
              d.party == Party::Client ? core::clientCardName(asRead, d.kod) : core::supplierCardName(asRead, d.kod),
              {saldo ? std::string_view("Saldo") : std::string_view("SumProd")});
    if (std::optional<core::Notice> changed = core::changedMeanwhile(read)) {
      o.moved = fresh.has_value();
      if (fresh) o.card = *fresh;
      return changed;
    }
    if (!fresh) throw base::VbError(63, kontrFile(d.party).path());
    o.card = *fresh;
    return std::nullopt;
  };
  // A card that cannot be reckoned with only by its saldo (at the bottom of the money
  // range) is put right here, where its saldo is typed anew: the new saldo is written and
  // no change is posted, since none can be reckoned from the damaged one. A card damaged
  // otherwise is refused naming it (UpdateKontr), whatever its new saldo.
  std::optional<std::string> putRight;  // the name of the card put right
  const auto writes = [&] {
    if (saldo && !core::reckons(o.card)) {
      rec::Kontragent right = o.card;  // as read under the lock by the pre-flight
      right.Saldo = d.value;
      if (core::reckons(right)) {
        putRight = d.party == Party::Client ? core::clientCardName(o.card, d.kod) : core::supplierCardName(o.card, d.kod);
        kontrFile(d.party).write(d.kod, right);
        o.card = right;
        return;
      }
    }
    o.card = UpdateKontr(d.party, d.kod, [&](rec::Kontragent& c) { figureOf(c, d.field) = d.value; });
    if (saldo) postSaldoEntries(d.party, o.card, d.value - d.shown);
  };
  o.posting = kontrPosting(saldo ? "изменение сальдо" : "сумму к выплате", preflight, writes);
  if (o.posting.stored() && putRight)
    o.posting.notice = core::Notice{"Запись файла " + kontrFile(d.party).path() + ": " + *putRight +
                                        " исправлена: записано новое сальдо " + amountText(d.value) +
                                        "; изменение от прежнего сальдо вычислить нельзя, и оно не проведено.",
                                    ui::Icon::Info, "Изменение сальдо"};
  return o;
}

}  // namespace parties

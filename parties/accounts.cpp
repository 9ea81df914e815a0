#include "parties/accounts.h"

#include <climits>
#include <cstdio>

#include "core/files.h"
#include "core/globals.h"
#include "core/krt.h"
#include "core/records/hub05.h"
#include "core/records/layout.h"
#include "core/records/orders14.h"
#include "core/turnover.h"
#include "parties/money.h"
#include "parties/vurn.h"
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
constexpr std::size_t kPartZenPrix = rec::fieldOf<rec::Partija>("ZenPrix").offset;
constexpr std::size_t kPartOstatok = rec::fieldOf<rec::Partija>("Ostatok").offset;
static_assert(rec::fieldOf<rec::Partija>("Post").kind == "i16");

constexpr auto kNazKr = rec::fieldOf<rec::Kontragent>("NazKr");
constexpr std::size_t kDataUdal = rec::fieldOf<rec::Kontragent>("DataUdal").offset;
static_assert(rec::fieldOf<rec::Kontragent>("DataUdal").kind == "f64");

constexpr std::size_t kZakKontr = rec::fieldOf<rec::ZakSha>("Kontr").offset;
static_assert(rec::fieldOf<rec::ZakSha>("Kontr").kind == "i16");

rec::Cy cyAt(const std::uint8_t* p) { return rec::Cy::fromTicks(rec::getI64(p)); }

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

MonthSums SumKrt(const std::string& krtPath, std::int64_t n, std::int32_t lowest) {
  MonthSums s;
  s.kod.assign(static_cast<std::size_t>(n < 0 ? 2 : n + 2), Slots{});
  const std::vector<std::uint8_t> bytes = fs::readRawList(krtPath, rec::KrtOper::kSize);
  const std::int64_t last = n + 1;
  // The entry types that raise the closing saldo, looked up once per entry.
  std::array<bool, 9> raising{};
  for (std::int16_t v = 0; v <= 8; ++v) raising[static_cast<std::size_t>(v)] = core::krtSign(v) > 0;
  for (std::size_t off = 0; off + rec::KrtOper::kSize <= bytes.size(); off += rec::KrtOper::kSize) {
    const std::uint8_t* r = bytes.data() + off;
    const std::int32_t kontr = rec::getI32(r + kKrtKontr);
    const std::int16_t vid = rec::getI16(r + kKrtVid);
    if (kontr < lowest || vid < 0 || vid > 8) continue;
    const rec::Cy sum = cyAt(r + kKrtSum);
    const bool raises = raising[static_cast<std::size_t>(vid)];
    s.total[static_cast<std::size_t>(vid)] = addClamped(s.total[static_cast<std::size_t>(vid)], sum);
    s.total[9] = raises ? addClamped(s.total[9], sum) : subClamped(s.total[9], sum);
    if (kontr < 0 || kontr > last) continue;
    Slots& row = s.kod[static_cast<std::size_t>(kontr)];
    row[static_cast<std::size_t>(vid)] = addClamped(row[static_cast<std::size_t>(vid)], sum);
    row[9] = raises ? addClamped(row[9], sum) : subClamped(row[9], sum);
  }
  return s;
}

std::vector<rec::KrtOper> krtEntriesOf(const std::string& krtPath, std::int32_t kontr) {
  std::vector<rec::KrtOper> out;
  // One read, without a look beforehand: a missing file reads as no entries, and a
  // missing month folder as well.
  const std::vector<std::uint8_t> bytes = fs::readRawList(krtPath, rec::KrtOper::kSize);
  for (std::size_t off = 0; off + rec::KrtOper::kSize <= bytes.size(); off += rec::KrtOper::kSize)
    if (rec::getI32(bytes.data() + off + kKrtKontr) == kontr) out.push_back(rec::KrtOper::decode(bytes.data() + off));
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

rec::Cy SupplierStockValue(std::int32_t kod) {
  rec::Cy sum;
  const std::vector<std::uint8_t> bytes = fs::readRawList(core::skladFile(), rec::Partija::kSize);
  for (std::size_t off = 0; off + rec::Partija::kSize <= bytes.size(); off += rec::Partija::kSize) {
    const std::uint8_t* r = bytes.data() + off;
    if (rec::getI16(r + kPartPost) != kod) continue;
    const double amount = cyAt(r + kPartOstatok).toDouble() * cyAt(r + kPartZenPrix).toDouble();
    if (const auto c = rec::Cy::tryFromDouble(amount)) sum = addClamped(sum, rec::OkrugCy(*c, 2));
  }
  return sum;
}

bool hasOrder(Party p, std::int32_t kod) {
  const std::string path = p == Party::Client ? core::zakazKliFile() : core::zakazPosFile();
  const std::vector<std::uint8_t> bytes = fs::readRawList(path, rec::ZakSha::kSize);
  for (std::size_t off = rec::ZakSha::kSize; off + rec::ZakSha::kSize <= bytes.size(); off += rec::ZakSha::kSize)
    if (rec::getI16(bytes.data() + off + kZakKontr) == kod) return true;
  return false;
}

void PostSaldoCorrection(Party p, const rec::Kontragent& card, rec::Cy diff) {
  const core::Globals& g = core::g();
  const rec::Cy amount = diff.ticks >= 0 ? diff : rec::Cy::fromTicks(diff.ticks == INT64_MIN ? INT64_MAX : -diff.ticks);

  rec::KrtOper e;
  e.Kontr = card.Kod;
  e.NomDok = 0;
  e.Data = g.WorkDate;
  e.Vid = diff.ticks > 0 ? rec::VidKrtOper::UwelSaldo : rec::VidKrtOper::UmenSaldo;
  e.SumSeb = amount;
  e.Sum = amount;
  core::AppendKrt(kindOf(p), e);

  rec::VurnOper v;
  v.Data = g.WorkDate;
  v.NomDok = 0;
  v.Sum = amount;
  v.Sod = base::left(base::rtrim(card.NazKr), kVurnSodLen);
  v.WidRasc = 0;
  if (p == Party::Client) {
    // Raised: debit 62, credit 80; lowered (or unchanged): credit 62, debit 80. The journal
    // reads 62/80 from a difference of 0 on.
    if (diff.ticks > 0)
      core::PostTurnover(rec::Schet::Sch62, rec::Schet::Sch80, amount);
    else
      core::PostTurnover(rec::Schet::Sch80, rec::Schet::Sch62, amount);
    v.Oper = rec::KodOper::SaldoKli;
    v.Dt = diff.ticks >= 0 ? rec::Schet::Sch62 : rec::Schet::Sch80;
    v.Kt = diff.ticks >= 0 ? rec::Schet::Sch80 : rec::Schet::Sch62;
  } else {
    // Raised (or unchanged): credit 60, debit 80; lowered: debit 60, credit 80. The journal
    // reads 80/60 only above 0.
    if (diff.ticks >= 0)
      core::PostTurnover(rec::Schet::Sch80, rec::Schet::Sch60, amount);
    else
      core::PostTurnover(rec::Schet::Sch60, rec::Schet::Sch80, amount);
    v.Oper = rec::KodOper::SaldoPost;
    v.Dt = diff.ticks > 0 ? rec::Schet::Sch80 : rec::Schet::Sch60;
    v.Kt = diff.ticks > 0 ? rec::Schet::Sch60 : rec::Schet::Sch80;
  }
  AppendVurn({v}, VurnNom::Own);
}


}  // namespace parties

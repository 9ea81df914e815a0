#include "warehouse/post_oper.h"

#include <array>
#include <set>
#include <vector>

#include "core/archive.h"
#include "core/connect.h"
#include "core/entries.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "core/notes.h"
#include "core/period.h"
#include "core/records/money_text.h"
#include "core/reserve.h"
#include "core/vurn.h"
#include "parties/kontr.h"
#include "platform/base/error.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"
#include "warehouse/post_hold.h"

namespace warehouse {

using rec::Cy;

namespace {

constexpr std::int64_t kMaxNom = 32767;
constexpr std::int16_t kSpisanieKontr = 30002;  // the counterpart marker of a write-off note
const char kNotPosted[] = " Операция не проведена.";

std::string skladPath() { return core::skladFile(); }

// The stock file as one block of bytes as read, the batches this posting appends kept
// beside it, and the exactly-zero slots kept up to date as this posting writes
// batches: a split takes the first of them, else appends.
class Sklad {
 public:
  Sklad() : file_(skladPath(), fs::Count::Floor) {
    bytes_ = core::readStockBytes();
    base_ = static_cast<std::int64_t>(bytes_.size() / rec::Partija::kSize);
    for (std::int64_t n = 1; n <= base_; ++n)
      if (ostatokTicks(n) == 0) zeros_.insert(n);
  }
  std::int64_t count() const { return base_ + static_cast<std::int64_t>(tail_.size()); }
  rec::Partija get(std::int64_t n) const {
    if (n > base_) return tail_[static_cast<std::size_t>(n - base_ - 1)];
    return rec::Partija::decode(at(n));
  }
  std::size_t zeros() const { return zeros_.size(); }
  // The slot the next split takes.
  std::int64_t slot() const { return zeros_.empty() ? count() + 1 : *zeros_.begin(); }
  void put(std::int64_t n, const rec::Partija& p) {
    file_.write(n, p);
    if (n > base_) {
      const auto i = static_cast<std::size_t>(n - base_ - 1);
      if (i >= tail_.size()) tail_.resize(i + 1);
      tail_[i] = rec::Partija::decode([&] {
        std::array<std::uint8_t, rec::Partija::kSize> b{};
        p.encode(b.data());
        return b;
      }().data());
    } else {
      p.encode(at(n));
    }
    if (p.Ostatok.ticks == 0)
      zeros_.insert(n);
    else
      zeros_.erase(n);
  }

 private:
  std::uint8_t* at(std::int64_t n) { return bytes_.data() + static_cast<std::size_t>(n - 1) * rec::Partija::kSize; }
  const std::uint8_t* at(std::int64_t n) const {
    return bytes_.data() + static_cast<std::size_t>(n - 1) * rec::Partija::kSize;
  }
  std::int64_t ostatokTicks(std::int64_t n) const {
    std::int64_t v = 0;
    const std::uint8_t* b = at(n) + 58;
    for (int k = 7; k >= 0; --k) v = (v << 8) | b[k];
    return v;
  }
  fs::RecordFile<rec::Partija> file_;
  std::vector<std::uint8_t> bytes_;
  std::int64_t base_ = 0;
  std::vector<rec::Partija> tail_;  // batches appended by this posting
  std::set<std::int64_t> zeros_;
};

std::string lineName(const OperDoc& d, const std::vector<StrOper>& lines, int i) {
  const auto it = d.names.find(lines[static_cast<std::size_t>(i)].tow());
  return "Строка " + std::to_string(i + 1) + " (" + (it != d.names.end() ? it->second : std::string()) + "): ";
}


// Everything is re-read and checked under the lock before the first write. A refusal
// names its reason and the line.
std::optional<std::string> preflight(const OperDoc& d, const std::vector<StrOper>& lines, const Sklad& sk) {
  if (!core::WorkDateMatches())
    return std::string("Рабочая дата базы данных изменилась: на другом рабочем месте начат новый рабочий день.") +
           kNotPosted + " Запустите программу заново.";
  if (d.oper == 21 && core::g().TekKurs.Kurs.ticks <= 0)
    return std::string("Курс условной единицы не больше нуля.") + kNotPosted;
  int splits = 0;
  const int n = static_cast<int>(lines.size());
  for (int i = 0; i < n; ++i) {
    const StrOper& s = lines[static_cast<std::size_t>(i)];
    const std::int32_t b = s.batch();
    if (b < 1 || b > sk.count())
      return lineName(d, lines, i) + "партии " + std::to_string(b) + " нет в файле склада." + kNotPosted;
    const rec::Partija p = sk.get(b);
    if (p.Tow != s.tow() || p.Skl != d.skl) return lineName(d, lines, i) + core::kOperedili + kNotPosted;
    if (s.kol() > p.Ostatok)
      return lineName(d, lines, i) + "в партии " + std::to_string(b) + " осталось только " +
             rec::amountInPattern(p.Ostatok, "0.###") + "." + kNotPosted;
    if (s.reserved > p.Rezerv)
      return lineName(d, lines, i) + "резерв партии " + std::to_string(b) + " меньше количества строки." + kNotPosted;
    if (s.kol() <= Cy{}) return lineName(d, lines, i) + "нет количества." + kNotPosted;
    if (d.oper != 22 && s.kol() != p.Ostatok) ++splits;
  }
  if (splits > 0 && static_cast<std::int64_t>(sk.zeros()) + (kMaxNom - sk.count()) < splits)
    return std::string("На складе нет свободных кодов партий: их не может быть больше 32767.") + kNotPosted;
  const std::int64_t k = n;
  auto countOf = [](const std::string& path, std::size_t size) {
    return fs::RawRecordFile(path, size, fs::Count::Floor).count();
  };
  const std::string sha = d.oper == 20 ? core::aktShaFile() : d.oper == 21 ? core::ocenShaFile() : core::rasx3File();
  const std::string sod = d.oper == 20 ? core::aktSodFile() : d.oper == 21 ? core::ocenSodFile() : core::rasx5File();
  const std::size_t shaSize = d.oper == 22 ? rec::NaklSha::kSize : rec::AktSha::kSize;
  const std::size_t sodSize = d.oper == 22 ? rec::NaklSod::kSize : rec::AktSod::kSize;
  if (countOf(sha, shaSize) + 1 > kMaxNom)
    return std::string("В этом месяце уже 32767 документов этого вида.") + kNotPosted;
  if (countOf(sod, sodSize) + k > kMaxNom)
    return std::string("Строк документов этого месяца было бы больше 32767.") + kNotPosted;
  if (!core::VurnHasRoom(d.oper == 22 ? 2 : 1)) return core::kVurnFullText + std::string(kNotPosted);
  return std::nullopt;
}

// The batch changes of a transfer or revaluation line: in place when it takes the whole
// remainder, else split off into a batch of its own.
void changeBatch(const OperDoc& d, Sklad& sk, const StrOper& s) {
  const std::int32_t b = s.batch();
  rec::Partija old = sk.get(b);
  const Cy q = s.kol();
  const bool perem = d.oper == 20;
  const float wal = static_cast<float>(s.akt.ZenNowWal.toDouble());
  if (q == old.Ostatok) {
    if (perem) {
      old.Skl = d.sklNazn;
    } else {
      old.ZenOtp = s.akt.ZenNow;
      old.ZenOtpWal = wal;
    }
    // Only this line's own reservation goes: other documents keep theirs.
    core::useUpReserve(old, s.reserved);
    sk.put(b, old);
    if (!perem) {
      const fs::RecordFile<rec::Towar> tf(fs::resolve(core::g().PathTowar), fs::Count::Floor);
      if (old.Tow >= 1 && old.Tow <= tf.count()) {
        rec::Towar t = tf.read(old.Tow);
        t.ZenOtp = s.akt.ZenNow;
        tf.write(old.Tow, t);
      }
    }
    return;
  }
  const std::int64_t slot = sk.slot();
  rec::Partija neu = old;
  old.KolPrix -= q;
  old.Ostatok = core::leftAfter(old.Ostatok, q);
  core::useUpReserve(old, s.reserved);
  neu.Kod = static_cast<std::int16_t>(slot);
  neu.KolPrix = q;
  neu.Ostatok = q;
  neu.Rezerv = Cy{};
  neu.SumOtp = Cy{};
  neu.NacenReal = Cy{};
  if (perem) {
    neu.Skl = d.sklNazn;
  } else {
    neu.ZenOtp = s.akt.ZenNow;
    neu.ZenOtpWal = wal;
  }
  sk.put(b, old);
  sk.put(slot, neu);
}

// The act of a transfer or a revaluation with its journal entry (and the revaluation's
// turnover). Answers the act's number.
std::int16_t ZapAkt(const OperDoc& d, const std::vector<StrOper>& lines, Cy sum) {
  const core::Globals& g = core::g();
  const bool perem = d.oper == 20;
  const fs::RecordFile<rec::AktSha> sha(perem ? core::aktShaFile() : core::ocenShaFile(), fs::Count::Floor);
  const std::int64_t n = sha.count() + 1;
  const auto nom = static_cast<std::int16_t>(n);
  rec::AktSha h;
  h.Nom = nom;
  h.Kontr = perem ? d.skl : std::int16_t{0};
  h.Data = g.WorkDate;
  h.NomDok = perem ? static_cast<float>(n) : 0.0f;
  h.Sum = sum;
  const std::string txt = perem ? peremTxt(d.skl, d.sklNazn) : sum.ticks > 0 ? "Дооценка" : "Уценка";
  h.Txt = base::left(txt, 10);
  sha.write(n, h);
  const fs::RecordFile<rec::AktSod> sod(perem ? core::aktSodFile() : core::ocenSodFile(), fs::Count::Floor);
  const std::int64_t base0 = sod.count();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    rec::AktSod l = lines[i].akt;
    l.NomAkt = nom;
    sod.write(base0 + static_cast<std::int64_t>(i) + 1, l);
  }
  if (perem) {
    // A transfer moves no money: a journal entry without accounts and no turnover.
    core::AppendVurn({core::VurnEntry(20, nom, 0, 0, sum,
                                      "С " + std::to_string(d.skl) + " на " + std::to_string(d.sklNazn) + " склад")});
    return nom;
  }
  const bool up = sum.ticks > 0;
  const Cy abs = up ? sum : -sum;
  core::PostEntries({core::VurnEntry(21, nom, up ? 41 : 42, up ? 42 : 41, abs, up ? "Дооценка" : "Уценка")});
  return nom;
}

// The write-off note: the batches, the suppliers' sums, the note, its journal entries
// and turnover. Completes each line with its batch; answers the note's number.
std::int16_t ZapSpisanie(const OperDoc& d, std::vector<StrOper>& lines, Sklad& sk, std::vector<core::Notice>& told) {
  const core::Globals& g = core::g();
  Cy S[4];
  for (StrOper& s : lines) {
    const std::int32_t b = s.batch();
    rec::Partija p = sk.get(b);
    const Cy q = s.spis.Kol;
    p.Ostatok = core::leftAfter(p.Ostatok, q);
    core::useUpReserve(p, s.reserved);
    p.DataOtp = g.WorkDate;
    sk.put(b, p);
    for (std::size_t k = 0; k < 4; ++k) S[k] += rec::OkrugCy(rec::mulCy(q, s.spis.zen(k)), 2);
    // The line records its batch: code, country and customs declaration.
    s.spis.Part = static_cast<std::int16_t>(b);
    s.spis.Stran = p.Stran;
    s.spis.TamDekl = p.TamDekl;
    if (s.spis.Post > 0 && s.spis.Post <= parties::kontrFile(parties::Party::Supplier).count()) {
      const Cy add = rec::OkrugCy(rec::mulCy(q, s.spis.ZenPrix), 2);
      parties::UpdateKontr(parties::Party::Supplier, s.spis.Post,
                           [&](rec::Kontragent& c) { c.SumProd += add; });
    }
    if (p.Ostatok.ticks == 0)
      for (core::Notice& n : core::AppendArhiv(p)) told.push_back(std::move(n));
  }
  const fs::RecordFile<rec::NaklSha> sha(core::rasx3File(), fs::Count::Floor);
  const std::int64_t n = sha.count() + 1;
  const auto nom = static_cast<std::int16_t>(n);
  rec::NaklSha h;
  h.Nom = nom;
  h.Vid = 3;
  h.Data = g.WorkDate;
  h.Kontr = kSpisanieKontr;
  h.NomDokTxt = base::fitWidth(std::to_string(n), 6);
  h.Neprow = false;
  h.NomFaktur = 0;
  for (std::size_t k = 0; k < 4; ++k) h.sum(k) = S[k];
  h.Skl = d.skl;
  h.Kurs = static_cast<float>(g.TekKurs.Kurs.toDouble());
  sha.write(n, h);
  const fs::RecordFile<rec::NaklSod> sod(core::rasx5File(), fs::Count::Floor);
  const std::int64_t base0 = sod.count();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    rec::NaklSod l = lines[i].spis;
    l.NomDok = nom;
    sod.write(base0 + static_cast<std::int64_t>(i) + 1, l);
  }
  core::PostEntries({core::VurnEntry(22, nom, 80, 41, S[1], "Списание товаров"),
                     core::VurnEntry(22, nom, 42, 41, S[2] - S[1], "Списание наценки")});
  return nom;
}

// The lines of the revaluation of all listed goods take the remainder their batch holds
// now (others' reservations stay in it); a batch emptied since drops out. A batch that
// no longer holds the line's goods or warehouse is left to the pre-flight, which
// refuses it.
std::vector<StrOper> linesAsStockedNow(const OperDoc& d, const Sklad& sk) {
  if (d.oper != 21) return d.lines;
  std::vector<StrOper> kept;
  for (StrOper s : d.lines) {
    const std::int32_t b = s.batch();
    if (s.whole && b >= 1 && b <= sk.count()) {
      const rec::Partija p = sk.get(b);
      if (p.Tow == s.tow() && p.Skl == d.skl) {
        if (p.Ostatok < core::kLeastQuantity) continue;
        s.akt.Kol = p.Ostatok;
      }
    }
    kept.push_back(s);
  }
  return kept;
}

}  // namespace

std::int32_t StrOper::batch() const { return akt.VidAkt != 0 ? akt.NomAkt : spis.NomDok; }
Cy StrOper::kol() const { return akt.VidAkt != 0 ? akt.Kol : spis.Kol; }
std::int32_t StrOper::tow() const { return akt.VidAkt != 0 ? akt.Tow : spis.Tow; }

Cy lineSum(std::int16_t oper, const StrOper& s) {
  switch (oper) {
    case 20: return rec::OkrugCy(rec::mulCy(s.akt.ZenNow, s.akt.Kol), 2);
    case 21: return rec::OkrugCy(rec::mulCy(s.akt.ZenNow - s.akt.ZenStar, s.akt.Kol), 2);
    default: return rec::OkrugCy(rec::mulCy(s.spis.ZenOtp, s.spis.Kol), 2);
  }
}

std::string peremTxt(std::int16_t from, std::int16_t to) {
  return "с " + std::to_string(from) + " на " + std::to_string(to);
}

ReleaseOutcome releaseAll(const std::vector<StrOper>& lines) {
  std::vector<core::WremRow> held;
  for (const StrOper& s : lines)
    if (s.reserved.ticks > 0) held.push_back({s.batch(), s.reserved});
  core::ReleaseResult r = core::leaveBatches(held);
  ReleaseOutcome out;
  if (r.what == core::Reserved::Failed) out.notice = holdNotice({false, std::nullopt, r.reason});
  if (r.what != core::Reserved::Done) return out;
  out.done = true;
  out.written = std::move(r.written);
  return out;
}

OperOutcome PostOperation(core::PostingLock& lock, const OperDoc& doc) {
  OperOutcome out;
  std::vector<StrOper> lines;
  Cy sum;
  std::int16_t nom = 0;
  const HoldResult r = runHold(lock, [&]() -> std::optional<std::string> {
    Sklad sk;
    lines = linesAsStockedNow(doc, sk);
    if (doc.oper == 21 && lines.empty()) return std::string("В партиях переоценки не осталось товара.") + kNotPosted;
    if (auto refusal = preflight(doc, lines, sk)) return refusal;
    for (const StrOper& s : lines) sum += lineSum(doc.oper, s);
    if (doc.oper == 22) {
      nom = ZapSpisanie(doc, lines, sk, out.told);
    } else {
      for (const StrOper& s : lines) changeBatch(doc, sk, s);
      nom = ZapAkt(doc, lines, sum);
    }
    core::SettleWrem();
    return std::nullopt;
  });
  if (!r.stored) {
    out.notice = holdNotice(r);
    return out;
  }
  out.posted = true;
  out.nomDok = nom;
  out.sum = sum;
  out.lines = std::move(lines);
  return out;
}

}  // namespace warehouse

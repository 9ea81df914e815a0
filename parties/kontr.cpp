#include "parties/kontr.h"

#include <algorithm>

#include "core/as_read.h"
#include "core/damaged.h"
#include "core/markup.h"
#include "core/globals.h"
#include "core/records/layout.h"
#include "core/store_posting.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"

namespace parties {
namespace {

constexpr std::size_t kDataOper = rec::fieldOf<rec::Kontragent>("DataOper").offset;
constexpr std::size_t kDataUdal = rec::fieldOf<rec::Kontragent>("DataUdal").offset;
static_assert(rec::fieldOf<rec::Kontragent>("DataOper").kind == "f64");
static_assert(rec::fieldOf<rec::Kontragent>("DataUdal").kind == "f64");

const std::string& pathOf(Party p) { return p == Party::Client ? core::g().PathKli : core::g().PathPost; }

}  // namespace

fs::RecordFile<rec::Kontragent> kontrFile(Party p) {
  return fs::RecordFile<rec::Kontragent>(fs::resolve(pathOf(p)), fs::Count::Floor);
}

std::vector<rec::Kontragent> loadKontr(Party p) { return fs::readList<rec::Kontragent>(kontrFile(p).path()); }

std::optional<rec::Kontragent> readKontr(Party p, std::int32_t kod) {
  const auto f = kontrFile(p);
  if (kod < 1 || kod > f.count()) return std::nullopt;
  return f.read(kod);
}

// The file is scanned in blocks read one after another into one buffer: a file of tens
// of thousands of cards is megabytes, of which only two dates a card are looked at.
std::int64_t newKontrKod(const fs::RecordFile<rec::Kontragent>& f, double workDate) {
  constexpr std::size_t kSize = rec::Kontragent::kSize;
  constexpr std::int64_t kBlock = 2048;  // cards per read
  const std::int64_t n = f.exists() ? f.count() : 0;
  const int workYear = base::year(workDate);
  const fs::RawRecordFile blocks(f.path(), kSize * kBlock);
  std::vector<std::uint8_t> buf(n > 0 ? kSize * kBlock : 0);
  for (std::int64_t first = 0; first < n; first += kBlock) {
    blocks.read(first / kBlock + 1, buf.data());
    const std::int64_t m = std::min(kBlock, n - first);
    for (std::int64_t i = 0; i < m; ++i) {
      const std::uint8_t* r = buf.data() + static_cast<std::size_t>(i) * kSize;
      if (rec::getF64(r + kDataUdal) > 0 && base::year(rec::getF64(r + kDataOper)) < workYear) return first + i + 1;
    }
  }
  return n + 1;
}

core::PostingOutcome kontrPosting(std::string_view what, const core::Preflight& preflight, const core::Writes& writes) {
  return core::runPosting("Внимание!", preflight, writes, core::saveFailureOf(what));
}

namespace {

// `refused`: what a refusal of the store means.
KontrZapis zapisOf(const core::PostingOutcome& out, KontrZapis z, Zapis refused) {
  z.notice = out.notice;
  switch (out.kind) {
    case core::PostingOutcome::Kind::Stored: z.zapis = Zapis::Saved; break;
    case core::PostingOutcome::Kind::NoLock: z.zapis = Zapis::Cancelled; break;
    case core::PostingOutcome::Kind::Refused: z.zapis = refused; break;
    case core::PostingOutcome::Kind::Failed: z.zapis = Zapis::Failed; break;
  }
  return z;
}

}  // namespace

KontrZapis AddKontr(Party p, rec::Kontragent card) {
  KontrZapis z;
  const auto f = kontrFile(p);
  std::int64_t kod = 0;
  const core::PostingOutcome out = kontrPosting(
      "карточку",
      [&]() -> std::optional<core::Notice> {
        kod = newKontrKod(f, core::g().WorkDate);
        if (kod <= kMaxKontrKod) return std::nullopt;
        return core::Notice{"Достигнуто наибольшее число карточек (29999). Новую карточку записать нельзя.",
                            ui::Icon::Error, "Внимание!"};
      },
      [&] {
        card.Kod = static_cast<std::int16_t>(kod);
        f.write(kod, card);
        z.card = card;
      });
  return zapisOf(out, z, Zapis::Full);
}

KontrZapis ChangeKontr(Party p, std::int32_t kod, const std::function<void(rec::Kontragent&)>& change,
                       const CardAsRead& asRead) {
  KontrZapis z;
  const core::PostingOutcome out = kontrPosting("карточку", {}, [&] {
    refuseIfCardChanged(p, kod, asRead);
    z.card = UpdateKontr(p, kod, change);
    std::uint8_t b[rec::Kontragent::kSize];
    z.card.encode(b);
    z.card = rec::Kontragent::decode(b);
  });
  return zapisOf(out, z, Zapis::Refused);
}

std::optional<core::Notice> cardChangedMeanwhile(Party p, std::int32_t kod, const CardAsRead& asRead) {
  const auto f = kontrFile(p);
  core::AsRead read;
  if (!asRead) {
    read.record(f.path(), rec::Kontragent::kSize, kod, std::nullopt,
                (p == Party::Client ? "клиент" : "поставщик") + std::string(" (запись № ") + std::to_string(kod) + ")");
  } else {
    // What postings move of the card (its saldo, sums, markup, date of the last operation,
    // head of its statistics: rec::ownHold) is taken as it is now.
    read.held(f.path(), kod, *asRead,
              p == Party::Client ? core::clientCardName(*asRead, kod) : core::supplierCardName(*asRead, kod));
  }
  return core::changedMeanwhile(read);
}

void refuseIfCardChanged(Party p, std::int32_t kod, const CardAsRead& asRead) {
  if (std::optional<core::Notice> n = cardChangedMeanwhile(p, kod, asRead)) throw core::Refused(std::move(*n));
}

void requireCardReckons(Party p, const std::string& file, std::int32_t kod, const rec::Kontragent& card) {
  if (core::reckons(card)) return;
  core::requireReckons(file, p == Party::Client ? core::clientCardName(card, kod) : core::supplierCardName(card, kod),
                       card);
}

std::optional<rec::Kontragent> readReckonedKontr(Party p, std::int32_t kod) {
  std::optional<rec::Kontragent> card = readKontr(p, kod);
  if (card) requireCardReckons(p, kontrFile(p).path(), kod, *card);
  return card;
}

rec::Kontragent UpdateKontr(Party p, std::int32_t kod, const std::function<void(rec::Kontragent&)>& change) {
  const auto f = kontrFile(p);
  if (kod < 1 || kod > f.count()) throw base::VbError(63, f.path());
  rec::Kontragent card = f.read(kod);
  // A card that cannot be reckoned with, or whose figure the change takes out of the
  // money range, is named as the user knows it: "клиент «Иванов И.И.» (запись № 5)". The
  // posting frame refuses the posting with it; nothing of the card is written.
  requireCardReckons(p, f.path(), kod, card);
  const std::string name = p == Party::Client ? core::clientCardName(card, kod) : core::supplierCardName(card, kod);
  const rec::Kontragent asRead = card;
  core::reckonWith(f.path(), name, asRead, [&] { change(card); });
  f.write(kod, card);
  return card;
}

}  // namespace parties

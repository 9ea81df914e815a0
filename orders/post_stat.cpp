#include "orders/post_stat.h"

#include "core/globals.h"
#include "core/posting.h"
#include "core/stat.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace orders {

namespace {
constexpr char kTitle[] = "Удаление из статистики";
}  // namespace

StatDelResult PostDelStat(core::PostingLock& lock, bool clients, const rec::Kontragent& shownCard,
                          const rec::StatTow& loaded) {
  const std::int16_t kind = clients ? 1 : 2;
  StatDelResult res;
  res.card = shownCard;
  rec::Kontragent& card = res.card;
  // The row as stored now must still be the row shown, linked where it was.
  const auto preflight = [&]() -> std::optional<core::Notice> {
    const core::Globals& g = core::g();
    const fs::RecordFile<rec::StatTow> f(fs::resolve(clients ? g.PathKliSta : g.PathPosSta));
    const fs::RecordFile<rec::Kontragent> cards(fs::resolve(clients ? g.PathKli : g.PathPost));
    const std::int64_t count = f.count();
    const auto inFile = [&](std::int64_t n) { return n >= 1 && n <= count; };
    bool stale = !inFile(loaded.Nom) || card.Kod < 1 || card.Kod > cards.count();
    if (!stale) {
      const rec::StatTow now = f.read(loaded.Nom);
      const std::int32_t head = cards.read(card.Kod).StatHead;
      stale = now.Nom != loaded.Nom || now.Tow != loaded.Tow || now.Tow == 0 || now.Kontr != loaded.Kontr;
      if (!stale) {
        if (now.Prev == 0)
          stale = head != now.Nom;
        else
          stale = !inFile(now.Prev) || f.read(now.Prev).Next != now.Nom;
      }
      if (!stale && now.Next != 0) stale = !inFile(now.Next) || f.read(now.Next).Prev != now.Nom;
    }
    if (!stale) return std::nullopt;
    return core::Notice{"Строка статистики изменена на другом рабочем месте. Статистика будет загружена заново.",
                        ui::Icon::Warning, kTitle};
  };
  const auto writes = [&] {
    rec::StatTow row = loaded;
    core::DelStat(card, kind, row);
  };
  const core::PostingOutcome out = core::runPosting(lock, kTitle, preflight, writes);
  res.notice = out.notice;
  // A damaged record refused (told by its reason) is no stale row.
  const bool stale = out.kind == core::PostingOutcome::Kind::Refused && out.reason.empty();
  res.what = out.stored() ? StatDel::Done : stale ? StatDel::Stale : StatDel::Failed;
  return res;
}

}  // namespace orders

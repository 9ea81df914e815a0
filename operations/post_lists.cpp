#include "operations/post_lists.h"

#include <map>

#include "core/files.h"
#include "core/reserve.h"
#include "platform/base/error.h"
#include "platform/fs/path.h"
#include "platform/fs/read_list.h"
#include "platform/fs/record_file.h"

namespace operations {
namespace {

const char* const kStaleRow = "Запись изменена на другом рабочем месте. Список обновлен.";
const char* const kStaleNakl = "Накладная изменена на другом рабочем месте. Список обновлен.";

bool sameRasc(const rec::RascSrok& a, const rec::RascSrok& b) {
  return a.Nom == b.Nom && a.Kontr == b.Kontr && a.Data == b.Data && a.Sum == b.Sum;
}

bool sameNakl(const rec::NaklSha& a, const rec::NaklSha& b) {
  return a.Nom == b.Nom && a.Vid == b.Vid && a.Data == b.Data && a.Kontr == b.Kontr && a.SumSeb == b.SumSeb &&
         a.SumDok == b.SumDok;
}

// The end of a deletion: the stale record told, or the commit (its failure told).
ListPostResult finish(core::PostingLock& lock, bool stale, const char* staleText, const std::string& title,
                      const std::string& notSavedTitle) {
  if (stale) {
    lock.abandon();
    return {ListPost::Stale, core::Notice{staleText, ui::Icon::Warning, title}};
  }
  if (!lock.release()) return {ListPost::Failed, core::notSaved(lock.error(), notSavedTitle)};
  return {ListPost::Done, std::nullopt};
}

}  // namespace

std::string otlHeadFile(bool receipt, int n) { return receipt ? core::prixTempFile(n) : core::rasxTempFile(n); }
std::string otlLinesFile(bool receipt, int n) { return receipt ? core::prixTmpSodFile(n) : core::rasxTmpSodFile(n); }
std::string rascFile(bool clients) { return clients ? core::rascKliFile() : core::rascPostFile(); }

ListPostResult PostDelRasc(core::PostingLock& lock, bool clients, std::int32_t k, const rec::RascSrok& shown) {
  bool stale = false;
  try {
    const fs::RecordFile<rec::RascSrok> f(rascFile(clients), fs::Count::Floor);
    if (k > f.count()) {
      stale = true;
    } else {
      rec::RascSrok r = f.read(k);
      if (!sameRasc(r, shown)) {
        stale = true;
      } else {
        r.Nom = 0;
        f.write(k, r);
      }
    }
  } catch (const base::VbError& e) {
    lock.abandon();
    return {ListPost::Failed, core::saveFailure("удаление записи", e.what())};
  }
  return finish(lock, stale, kStaleRow, "Удаление", "Сообщение");
}

ListPostResult PostDelOtlNakl(core::PostingLock& lock, bool receipt, int n, const rec::NaklSha& shown,
                              const std::string& title) {
  const std::string head = otlHeadFile(receipt, n);
  const std::string lines = otlLinesFile(receipt, n);
  bool stale = false;
  try {
    const fs::RecordFile<rec::NaklSha> h(head, fs::Count::Floor);
    if (!h.exists() || !sameNakl(h.read(1), shown)) {
      stale = true;
    } else {
      if (!receipt) {
        // A line is given back only while its batch holds its goods and that much
        // reserved; two lines of one batch are given back in turn.
        core::ReserveRows rows;
        const std::int64_t count = rows.stock().count();
        std::map<std::int32_t, rec::Partija> batches;
        for (const rec::NaklSod& l : fs::readList<rec::NaklSod>(lines)) {
          if (l.Part < 1 || l.Part > count) continue;
          auto it = batches.find(l.Part);
          if (it == batches.end()) it = batches.emplace(l.Part, rows.stock().read(l.Part)).first;
          rec::Partija& b = it->second;
          if (b.Tow != l.Tow || b.Rezerv < l.Kol) continue;
          rows.give(l.Part, b, l.Kol);
        }
      }
      fs::removeFile(head);
      if (fs::exists(lines)) fs::removeFile(lines);
    }
  } catch (const base::VbError& e) {
    lock.abandon();
    return {ListPost::Failed, core::notSaved(e.what(), "Внимание!")};
  }
  return finish(lock, stale, kStaleNakl, title, "Сообщение");
}

}  // namespace operations

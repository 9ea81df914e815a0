/*
 * Signs, sums, titles and appends the entries of counterparts' account cards. KrtSaldo works on
 * entries the caller has already read and takes each one's direction from krtSign, while AppendKrt
 * writes an entry without looking at the saldo.
 */
#include "core/krt.h"

#include <stdexcept>

#include "core/files.h"
#include "core/globals.h"
#include "core/lock.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace core {

int krtSign(std::int16_t vid) {
  switch (vid) {
    case rec::VidKrtOper::NachSaldo:
    case rec::VidKrtOper::Towar:
    case rec::VidKrtOper::UwelSaldo:
    case rec::VidKrtOper::WozwratNal:
    case rec::VidKrtOper::WozwratBeznal:
      return 1;
    case rec::VidKrtOper::WozwratTowara:
    case rec::VidKrtOper::RascetNal:
    case rec::VidKrtOper::RascetBeznal:
    case rec::VidKrtOper::UmenSaldo:
      return -1;
    default:
      // An unknown type counts as neither side, so KrtSaldo passes over its amount without an
      // error.
      return 0;
  }
}

std::string krtOperTitle(std::int16_t vid, std::int16_t kind) {
  switch (vid) {
    case rec::VidKrtOper::NachSaldo: return "Начальное сальдо";
    case rec::VidKrtOper::Towar: return kind == 1 ? "Отпущен товар" : "Принят товар";
    case rec::VidKrtOper::WozwratTowara: return "Возвращен товар";
    case rec::VidKrtOper::RascetNal: return "Расчет наличными";
    case rec::VidKrtOper::RascetBeznal: return "Расчет безналичными";
    case rec::VidKrtOper::UwelSaldo: return "Увеличение сальдо";
    case rec::VidKrtOper::UmenSaldo: return "Уменьшение сальдо";
    case rec::VidKrtOper::WozwratNal: return "Возврат сумм нал.";
    case rec::VidKrtOper::WozwratBeznal: return "Возврат сумм б\\н";
    default: return {};
  }
}

rec::Cy KrtSaldo(const std::vector<rec::KrtOper>& entries, std::int32_t kontr) {
  rec::Cy saldo;
  for (const rec::KrtOper& e : entries) {
    // The list may mix the entries of many counterparts, so the others are skipped here.
    if (e.Kontr != kontr) continue;
    const int sign = krtSign(e.Vid);
    // An opening of 100, goods for 50 and a cash payment of 30 give 100 + 50 - 30 = 120.
    if (sign > 0) saldo += e.Sum;
    if (sign < 0) saldo -= e.Sum;
  }
  return saldo;
}

std::string krtFile(std::int16_t kind, std::string_view monthFolder) {
  return kind == 1 ? kliKrtFile(monthFolder) : postKrtFile(monthFolder);
}

std::int64_t AppendKrt(std::int16_t kind, rec::KrtOper entry) {
  if (!PostingLock::heldByThisProgram()) throw std::logic_error("запись карточки расчетов вне блокировки базы");
  // Replaces any rate the caller filled in; the entry is a copy, so the caller's own record keeps
  // its old value.
  entry.Kurs = static_cast<float>(g().TekKurs.Kurs.toDouble());
  return fs::RecordFile<rec::KrtOper>(krtFile(kind), fs::Count::Floor).append(entry);
}

}  // namespace core

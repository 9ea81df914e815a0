#include "receipt/zakaz.h"

#include <algorithm>
#include <cstring>

#include "core/globals.h"
#include "platform/fs/record_file.h"

namespace receipt {
namespace {

using rec::Cy;
using rec::ZakSha;
using rec::ZakSod;

std::vector<std::uint8_t> readWhole(const std::string& file, std::size_t size) {
  const fs::RawRecordFile f(file, size);
  return f.exists() ? f.readAll() : std::vector<std::uint8_t>{};
}

template <class T>
T recordAt(const std::vector<std::uint8_t>& bytes, std::size_t i) {
  return T::decode(bytes.data() + i * T::kSize);
}

template <class T>
void appendRecord(std::vector<std::uint8_t>& bytes, const T& r) {
  const std::size_t at = bytes.size();
  bytes.resize(at + T::kSize);
  r.encode(bytes.data() + at);
}

void appendRaw(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& from, std::size_t i, std::size_t size) {
  to.insert(to.end(), from.begin() + static_cast<std::ptrdiff_t>(i * size),
            from.begin() + static_cast<std::ptrdiff_t>((i + 1) * size));
}

}  // namespace

std::string zakazShaFile() { return core::dbFile("\\ZakazPos.Sha"); }
std::string zakazSodFile() { return core::dbFile("\\ZakPos3.Sod"); }

std::vector<PriemStr> ZakazLines(std::int16_t zakaz, const Spravka& sp) {
  std::vector<PriemStr> out;
  const std::vector<std::uint8_t> sod = readWhole(zakazSodFile(), ZakSod::kSize);
  const std::size_t n = sod.size() / ZakSod::kSize;
  for (std::size_t i = 0; i < n; ++i) {
    const ZakSod z = recordAt<ZakSod>(sod, i);
    if (z.NomZak != zakaz) continue;
    PriemStr s;
    s.Tow = z.Tow;
    s.Kol = z.Kol;
    s.ZenPost = z.Zen;
    s.ZenPrix = z.Zen;
    if (const rec::Towar* t = sp.tow(z.Tow)) {
      s.KolUpak = t->KolUpak;
      s.ZenOtp = t->ZenOtp;
      s.ZenSkl = t->ZenOtp;
    }
    out.push_back(std::move(s));
  }
  return out;
}

ZakrPlan planZakr(std::int16_t zakaz, const std::vector<PriemStr>& lines) {
  ZakrPlan plan;
  plan.zakaz = zakaz;
  const std::vector<std::uint8_t> sha = readWhole(zakazShaFile(), ZakSha::kSize);
  const std::size_t nSha = sha.size() / ZakSha::kSize;
  // The header: the first from record 2 on that carries the number.
  ZakSha head;
  for (std::size_t i = 1; i < nSha && !plan.found; ++i) {
    const ZakSha h = recordAt<ZakSha>(sha, i);
    if (h.Nom == zakaz) {
      head = h;
      plan.found = true;
    }
  }
  if (!plan.found) return plan;

  const std::vector<std::uint8_t> sod = readWhole(zakazSodFile(), ZakSod::kSize);
  const std::size_t nSod = sod.size() / ZakSod::kSize;
  std::vector<ZakSod> remaining;
  Cy remainingSum;
  for (std::size_t i = 0; i < nSod; ++i) {
    const ZakSod L = recordAt<ZakSod>(sod, i);
    if (L.NomZak != zakaz) {
      appendRaw(plan.sod, sod, i, ZakSod::kSize);
      continue;
    }
    // The note lines of the same goods, in order, until the order line is covered.
    Cy received;
    bool coveredFully = false;
    for (const PriemStr& s : lines) {
      if (s.Tow != L.Tow) continue;
      received += s.Kol;
      if (received >= L.Kol) {
        coveredFully = true;
        break;
      }
    }
    if (received.ticks > 0) {
      ZakSod c = L;
      c.Kol = std::min(received, L.Kol);
      plan.covered.push_back(c);
    }
    if (!coveredFully) {
      ZakSod r = L;
      r.Kol = L.Kol - received;
      remainingSum += rec::OkrugCy(rec::mulCy(r.Kol, r.Zen), 2);
      remaining.push_back(r);
    }
  }
  // Record 1 (the last order number) first, then every other order packed.
  if (nSha > 0) appendRaw(plan.sha, sha, 0, ZakSha::kSize);
  for (std::size_t i = 1; i < nSha; ++i)
    if (recordAt<ZakSha>(sha, i).Nom != zakaz) appendRaw(plan.sha, sha, i, ZakSha::kSize);
  if (!remaining.empty()) {
    head.Sum = remainingSum;
    appendRecord(plan.sha, head);
    for (const ZakSod& r : remaining) appendRecord(plan.sod, r);
  }
  return plan;
}

void writeZakr(const ZakrPlan& plan) {
  if (!plan.found) return;
  fs::RawRecordFile(zakazShaFile(), ZakSha::kSize).rewrite(plan.sha);
  fs::RawRecordFile(zakazSodFile(), ZakSod::kSize).rewrite(plan.sod);
}

std::string zakazClosedText(std::int16_t zakaz) {
  return "Заказ поставщику № " + std::to_string(zakaz) +
         " уже закрыт (принят на другом рабочем месте или изменен). Товар принят, файлы заказов не изменены.";
}

}  // namespace receipt

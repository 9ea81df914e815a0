#include "dispatch/akt.h"

#include <stdexcept>

#include "core/globals.h"
#include "core/turnover.h"
#include "parties/vurn.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace dispatch {
namespace {

using rec::Cy;

constexpr std::int64_t kMaxNom = 32767;

}  // namespace

rec::AktSod pereocLine(std::int16_t post, std::int16_t skl, std::int32_t tow, Cy zenStar, Cy zenNow, Cy kol) {
  rec::AktSod a;
  a.VidAkt = kVidAktPereocen;
  a.Post = post;
  a.ZenStar = zenStar;
  a.ZenNow = zenNow;
  a.Kol = kol;
  a.Skl = skl;
  a.Skl2 = skl;
  a.Tow = tow;
  return a;
}

Cy pereocSum(const std::vector<rec::AktSod>& lines) {
  Cy sum;
  for (const rec::AktSod& a : lines) sum += rec::OkrugCy(rec::mulCy(a.ZenNow - a.ZenStar, a.Kol), 2);
  return sum;
}

std::int16_t nextAktNom(const std::string& shaFile) {
  const std::int64_t n = fs::RecordFile<rec::AktSha>(shaFile).count() + 1;
  if (n > kMaxNom) throw base::VbError(6, shaFile);
  return static_cast<std::int16_t>(n);
}

std::int16_t ZapPereocen(const std::vector<rec::AktSod>& aktPereoc, Cy sumPereoc, float nomNakl) {
  return ZapPereocen(aktPereoc, sumPereoc, nomNakl, core::g().TekKli);
}

std::int16_t ZapPereocen(const std::vector<rec::AktSod>& aktPereoc, Cy sumPereoc, float nomNakl, std::int16_t kontr) {
  if (aktPereoc.empty()) throw std::invalid_argument("ZapPereocen: no act lines");
  const core::Globals& g = core::g();
  // 1. Header.
  const std::string sha = core::ocenShaFile();
  const std::int16_t n = nextAktNom(sha);
  rec::AktSha h;
  h.Nom = n;
  h.Kontr = kontr;
  h.Data = g.WorkDate;
  h.NomDok = nomNakl;
  h.Sum = sumPereoc;
  h.Txt = sumPereoc.ticks < 0 ? "Скидка " : "Накидка";
  fs::RecordFile<rec::AktSha>(sha).write(n, h);
  // 2. Lines, after the file's whole records.
  const fs::RecordFile<rec::AktSod> sod(core::ocenSodFile());
  const std::int64_t base = sod.count();
  for (std::size_t i = 0; i < aktPereoc.size(); ++i) {
    rec::AktSod a = aktPereoc[i];
    a.NomAkt = n;
    sod.write(base + static_cast<std::int64_t>(i) + 1, a);
  }
  // 3. Journal.
  const bool up = sumPereoc.ticks > 0;
  rec::VurnOper v;
  v.Nom = n;
  v.Oper = kOperPereocen;
  v.Data = g.WorkDate;
  v.NomDok = static_cast<float>(n);
  v.Sum = up ? sumPereoc : -sumPereoc;
  v.Dt = up ? rec::Schet::Sch41 : rec::Schet::Sch42;
  v.Kt = up ? rec::Schet::Sch42 : rec::Schet::Sch41;
  v.Sod = up ? "Дооценка при отпуске" : "Скидка при отпуске";
  parties::AppendVurn({v});
  // 4. Turnover of the month and of the working day.
  core::PostTurnover(v.Dt, v.Kt, v.Sum);
  return n;
}

}  // namespace dispatch

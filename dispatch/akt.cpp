/*
 * Records a goods revaluation as a numbered act: a header, its lines and one journal entry between
 * accounts 41 and 42. The writer takes the lines together with their sum and stamps the act's
 * number on its own copy of each line. The sign of the sum picks the texts and the direction of
 * the entry.
 */
#include "dispatch/akt.h"

#include <stdexcept>

#include "core/damaged.h"
#include "core/entries.h"
#include "core/globals.h"
#include "core/notes.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/path.h"
#include "platform/fs/record_file.h"

namespace dispatch {

using rec::Cy;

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
  // Each line is rounded to kopecks before it is added, so two lines worth 0.004 each give 0.00,
  // not 0.01. A price cut from 12.50 to 10.00 on 3 units adds -7.50.
  for (const rec::AktSod& a : lines)
    core::addToSum(sum, core::reckonSum([&] { return rec::OkrugCy(rec::mulCy(a.ZenNow - a.ZenStar, a.Kol), 2); }));
  return sum;
}

std::int16_t nextAktNom(const std::string& shaFile) {
  // An act's number is also the record number of its header, so an empty file gives 1.
  const std::int64_t n = fs::RecordFile<rec::AktSha>(shaFile).count() + 1;
  if (n > core::kMaxNom) throw base::VbError(6, shaFile);
  return static_cast<std::int16_t>(n);
}

std::int16_t ZapPereocen(const std::vector<rec::AktSod>& aktPereoc, Cy sumPereoc, float nomNakl) {
  return ZapPereocen(aktPereoc, sumPereoc, nomNakl, core::g().TekKli);
}

std::int16_t ZapPereocen(const std::vector<rec::AktSod>& aktPereoc, Cy sumPereoc, float nomNakl, std::int16_t kontr) {
  return writePereocAct(aktPereoc, sumPereoc, nomNakl, kontr, kPereocOtp);
}

// The sum is stored and posted as given, without being compared with the lines.
std::int16_t writePereocAct(const std::vector<rec::AktSod>& lines, Cy sum, float nomDok, std::int16_t kontr,
                            const PereocTexts& texts) {
  if (lines.empty()) throw std::invalid_argument("акт переоценки без строк");
  const core::Globals& g = core::g();
  // 1. Header.
  const std::string sha = core::ocenShaFile();
  const std::int16_t n = nextAktNom(sha);
  rec::AktSha h;
  h.Nom = n;
  h.Kontr = kontr;
  h.Data = g.WorkDate;
  h.NomDok = nomDok;
  h.Sum = sum;
  h.Txt = std::string(sum.ticks < 0 ? texts.txtDown : texts.txtUp);
  fs::RecordFile<rec::AktSha>(sha).write(n, h);
  // 2. Lines, after the file's whole records.
  const fs::RecordFile<rec::AktSod> sod(core::ocenSodFile());
  const std::int64_t base = sod.count();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    rec::AktSod a = lines[i];
    a.NomAkt = n;
    sod.write(base + static_cast<std::int64_t>(i) + 1, a);
  }
  // 3. Journal, 4. turnover of the month and of the working day.
  const bool up = sum.ticks > 0;
  // The entry carries a positive amount: a sum of -150.00 posts 150.00 to debit 42, credit 41. The
  // lowest money value has no positive counterpart, hence the negation inside reckonSum.
  const Cy abs = up ? sum : core::reckonSum([&] { return -sum; });
  const std::int16_t dt = up ? rec::Schet::Sch41 : rec::Schet::Sch42;
  const std::int16_t kt = up ? rec::Schet::Sch42 : rec::Schet::Sch41;
  core::PostEntries({core::VurnEntry(kOperPereocen, n, dt, kt, abs, up ? texts.vurnUp : texts.vurnDown)});
  return n;
}

}  // namespace dispatch

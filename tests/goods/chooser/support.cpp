/*
 * Builds goods records, prepares a 2024 database and formats the chooser lines that tests expect.
 * The record builders fill just a few fields, so a test can set others before the Fixture writes
 * the records. The Fixture changes the decimal separator and sleep hook outside itself, so its
 * destructor has to undo both.
 */
#include "tests/goods/chooser/support.h"

#include "core/lock.h"
#include "platform/base/date.h"
#include "platform/base/number.h"
#include "platform/base/text.h"
#include "platform/ui/controls.h"

namespace choosertest {

rec::TowGrup grup(std::int16_t kod, const std::string& naz) {
  rec::TowGrup g;
  g.Kod = kod;
  g.Naz = naz;
  return g;
}

rec::TowKat kat(std::int16_t kod, std::int16_t grup, const std::string& naz) {
  rec::TowKat k;
  k.Kod = kod;
  k.Grup = grup;
  k.Naz = naz;
  return k;
}

rec::Towar tow(std::int32_t kod, std::int16_t kat, const std::string& naz, double zenOtp) {
  rec::Towar t;
  t.Kod = kod;
  t.Kat = kat;
  t.Naz = naz;
  t.ZenOtp = fixtures::money(zenOtp);
  t.EdIzm = 1;
  return t;
}

Fixture::Fixture() {
  base::setDecimalSeparator(',');
  // Lock waits return at once instead of slowing the tests.
  core::setSleepHook([](int) {});
  db.connect(base::dateSerial(2024, 3, 15));
}

Fixture::~Fixture() {
  core::setSleepHook({});
  base::resetDecimalSeparator();
}

void Fixture::putCatalogue() const {
  putGrup({grup(1, "Напитки"), grup(2, "Бакалея")});
  putKat({kat(1, 1, "Вино"), kat(2, 2, "Крупа"), kat(3, 1, "*Старое")});
}

std::vector<std::string> lines(const ui::ListLike& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.listCount(); ++i) out.push_back(list.list(i));
  return out;
}

std::string line(const std::string& katAndName, const std::string& price) {
  // A price of "12,50" gets seven blanks in front, so it ends at column 58.
  return base::fitWidth(katAndName, 46) + base::padLeft(price, 12);
}

}  // namespace choosertest

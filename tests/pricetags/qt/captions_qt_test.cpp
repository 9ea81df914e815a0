// The price-tag windows drawn by the Qt window system: the settings, the list window and
// the non-standard tag; every caption of their tables is there, uncut and uncovered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "platform/base/date.h"
#include "pricetags/f_nastr_zen.h"
#include "pricetags/frm_zen.h"
#include "pricetags/frm_zen2.h"
#include "pricetags/konfig.h"
#include "pricetags/param_zen.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"

namespace {

class PriceTagCaptions : public fixtures::qt::CaptionsQt {
 protected:
  void SetUp() override {
    fixtures::qt::smallFirm(db, base::clock().today());
    rec::KonfigZen k = pricetags::firstUseKonfig();
    for (auto& p : k.Pech) p = true;
    pricetags::writeKonfigZen(k);
    core::ZennikDan z;
    z.Nom = 1;
    z.Predpr = "Магазин";
    z.Kat = "Вино";
    z.Naz = "Красное сухое";
    z.Zena = "100.00";
    z.EdIzm = "шт";
    core::g().SpisZen = {core::ZennikDan{}, z};
    pricetags::setParamZen(1);
  }
  core::ScopedGlobals globals;
  fixtures::Db db;
};

TEST_F(PriceTagCaptions, Settings) {
  check<pricetags::FNastrZen>({"Из сертификатов", "Из накладных", "Печатать в ценнике:", "В у.е.", "Жирн", "Черта",
                               "Количество ценников на стандартном листе", "Отступ для сгиба", "Шаблон Word",
                               "Обновить образец ценника", "Закрыть"});
}

TEST_F(PriceTagCaptions, List) { check<pricetags::FrmZen>({}); }

TEST_F(PriceTagCaptions, NonStandardTag) { check<pricetags::FrmZen2>({}); }

}  // namespace

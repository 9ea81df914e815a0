#pragma once
// The purchase and sales books on the goods report's database: month February 2004,
// the printing firm "ООО Ромашка", a card builder for goods with a VAT rate and the
// fields of a listing line by character position.
#include <string>
#include <vector>

#include "core/records/settings02.h"
#include "platform/base/date.h"
#include "platform/base/text.h"
#include "reports/kniga.h"
#include "reports/kniga_calc.h"
#include "tests/reports/fixture.h"

namespace reports::test {

inline rec::Towar goods(std::int16_t nds) {
  rec::Towar t;
  t.Nds = nds;
  return t;
}
inline rec::Kontragent party(std::string naz, std::string inn) {
  rec::Kontragent k;
  k.NazKr = std::move(naz);
  k.Inn = std::move(inn);
  return k;
}

// Money cell c (0 = the first, at character 50) of a data or totals line, trimmed.
inline std::string cell(const std::string& line, int c) { return base::trim(base::mid(line, 50 + 10 * static_cast<std::size_t>(c), 10)); }

class KnigaTest : public ReportsTest {
 protected:
  std::string bookKind = "P";

  void SetUp() override {
    ReportsTest::SetUp();
    core::Globals& g = core::g();
    g.FirmRekw.assign(3, rec::Rekvisit{});
    g.FirmRekw[1].Naz = "  ООО Ромашка  ";
    g.FirmRekw[2].Naz = "ИП Лютик";
    g.TekFirm = 1;
    knigaSlots().param = [this] {
      core::ParamProsm p;
      p.mes = mes;
      p.god = god;
      p.bookKind = bookKind;
      return p;
    };
  }
  void TearDown() override {
    knigaSlots().param = nullptr;
    ReportsTest::TearDown();
  }

  KnigaInput input(KnigaBook book, KnigaLayout layout) const {
    KnigaInput in;
    in.book = book;
    in.layout = layout;
    in.pathMes = db.path("022004");
    in.pathTowar = db.path("Towar6.04");
    in.pathKontr = db.path(book == KnigaBook::Prod ? "Klient2.04" : "Post2.04");
    in.PeriodKnigi = knigaPeriod(2, 2004);
    in.monthStart = base::dateSerial(2004, 2, 1);
    for (int v : {0, 1, 4, 5, 6}) in.FiltrVid[static_cast<std::size_t>(v)] = true;
    in.firmNaz = core::g().FirmRekw[1].Naz;
    return in;
  }

  static std::vector<std::string> lines(const ui::ListBox& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.listCount(); ++i) out.push_back(l.list(i));
    return out;
  }
};

}  // namespace reports::test

#pragma once
// The purchase and sales books on the goods report's database: month February 2004,
// the printing firm "ООО Ромашка", a card builder for goods with a VAT rate and the
// fields of a listing line by character position.
#include <algorithm>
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
// Money cell c of a line laid out in the columns of `cols`, trimmed.
inline std::string cell(const std::string& line, int c, const KnigaColumns& cols) {
  std::size_t at = cols.nomPP + 1 + cols.dataNom + cols.naz + cols.inn;
  for (int k = 0; k < c; ++k) at += cols.money[static_cast<std::size_t>(k)];
  return base::trim(base::mid(line, at + 1, static_cast<long>(cols.money[static_cast<std::size_t>(c)])));
}

// Where a value stands in a line: characters [begin, end), counted from 0.
struct Placed {
  std::size_t begin = 0, end = 0;
};
// Finds the values of a line's columns in order and checks that nothing but blanks
// stands around them and that at least one blank stands between any two: no value runs
// into the next. Returns where each was found (fewer when one is missing).
inline std::vector<Placed> placedApart(const std::string& line, const std::vector<std::string>& values) {
  const std::u32string s = base::toU32(line);
  const auto blanks = [&s](std::size_t from, std::size_t to) {
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(to),
                       [](char32_t c) { return c == U' '; });
  };
  std::vector<Placed> out;
  std::size_t pos = 0;
  for (std::size_t v = 0; v < values.size(); ++v) {
    const std::size_t at = s.find(base::toU32(values[v]), pos);
    if (at == std::u32string::npos) {
      ADD_FAILURE() << "«" << values[v] << "» is not where it belongs in «" << line << "»";
      return out;
    }
    if (v > 0) {
      EXPECT_GT(at, pos) << "«" << values[v] << "» runs into the column before it: «" << line << "»";
    }
    EXPECT_TRUE(blanks(pos, at)) << "before «" << values[v] << "» in «" << line << "»";
    out.push_back({at, at + base::toU32(values[v]).size()});
    pos = out.back().end;
  }
  EXPECT_TRUE(blanks(pos, s.size())) << "after the last column of «" << line << "»";
  return out;
}
// The places of the bars of a heading line, counted from 0.
inline std::vector<std::size_t> bars(const std::string& line) {
  const std::u32string s = base::toU32(line);
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == U'|') out.push_back(i);
  return out;
}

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

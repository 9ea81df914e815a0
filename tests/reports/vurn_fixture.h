#pragma once
// The journal of operations opened from the turnover sheet of March 2004 (the sheet's
// fixture), with builders of journal entries, users, goods and document lines.
#include <functional>
#include <string>
#include <vector>

#include "core/forms/passwords.h"
#include "core/records/dispatch07.h"
#include "core/records/goods03.h"
#include "core/records/receipt06.h"
#include "reports/frm_vurn1.h"
#include "reports/vurn_oper.h"
#include "tests/reports/otcet_fixture.h"

namespace reports::test {

inline rec::VurnOper op(int oper, int day, int dt, int kt, double sum, std::string sod = "", int nom = 0,
                        float kurs = 28, int polz = 1) {
  rec::VurnOper e;
  e.Oper = static_cast<std::int16_t>(oper);
  e.Data = mar(day);
  e.Dt = static_cast<std::int16_t>(dt);
  e.Kt = static_cast<std::int16_t>(kt);
  e.Sum = money(sum);
  e.Sod = std::move(sod);
  e.Nom = static_cast<std::int16_t>(nom);
  e.NomDok = static_cast<float>(nom);
  e.Kurs = kurs;
  e.Polz = static_cast<std::int16_t>(polz);
  return e;
}

class VurnTest : public OtcetTest {
 protected:
  void SetUp() override {
    OtcetTest::SetUp();
    registerJournalWindow();
  }
  void TearDown() override {
    ui::unload<FrmVurn1>();
    OtcetTest::TearDown();
  }
  void putVurn(const std::vector<rec::VurnOper>& rows) { db.put<rec::VurnOper>("\\032004\\Vurn.vur", rows); }
  void putUsers(const std::vector<std::pair<int, std::string>>& users) {
    std::vector<rec::Polzovatel> recs;
    for (const auto& [kod, name] : users) {
      rec::Polzovatel p;
      p.Kod = static_cast<std::int16_t>(kod);
      if (kod != 0) core::setUserName(p, name);
      recs.push_back(p);
    }
    db.put<rec::Polzovatel>("\\User2.dat", recs);
  }
  // Opens the sheet, chooses day `den` (0 the month) and opens the journal from its menu
  // ("Журнал операций") or, with a cell, by a double click on that turnover cell; runs
  // `script` in the journal and leaves the sheet.
  void journal(int den, std::function<void(FrmVurn1&, ui::test::User&)> script, int row = -1, int col = -1) {
    bool shown = false;
    open([&](FrmOtcet& f, ui::test::User& user) {
      if (den > 0) user.select(f.cboDen, den);
      h.onModal<FrmVurn1>([&](FrmVurn1& j, ui::test::User& ju) {
        shown = true;
        script(j, ju);
      });
      if (row < 0)
        user.menu(f.mnuVurn);
      else
        user.gridDblClick(f.Grid, row, col);
      EXPECT_FALSE(ui::isLoaded<FrmVurn1>());
      user.menu(f.mnuEnd);
    });
    EXPECT_TRUE(shown);
  }
  // The texts of one column of a grid's rows 1 .. rows-1.
  static std::vector<std::string> column(const ui::Grid& g, int c) {
    std::vector<std::string> v;
    for (int r = 1; r < g.rows(); ++r) v.push_back(g.cell(r, c));
    return v;
  }
  static std::vector<std::string> cells(const ui::Grid& g) {
    std::vector<std::string> v;
    for (int r = 0; r < g.rows(); ++r)
      for (int c = 0; c < g.cols(); ++c) v.push_back(g.cell(r, c));
    return v;
  }
  // Sets a box of the panel as the user does: select its text and type over it.
  static void retype(ui::test::User& u, ui::TextBox& box, const std::string& text) {
    u.click(box);
    box.selectAll();
    u.type(box, text.empty() ? "\b" : text);
  }
};

}  // namespace reports::test

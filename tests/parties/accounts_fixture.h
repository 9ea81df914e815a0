#pragma once
// The accounts windows on a small database worked on 15 March 2024: month folders,
// account-card entries, the accounts window opened through its typed opener, and the
// input dialog answered as a person does.
#include <string>
#include <vector>

#include "core/forms/wwod.h"
#include "core/records/core01.h"
#include "parties/accounts.h"
#include "parties/klient3.h"
#include "parties/prosm_kli.h"
#include "parties/prosm_kli2.h"
#include "platform/base/text.h"
#include "printing/preview/f_prn_lst.h"
#include "tests/parties/parties_fixture.h"

namespace parties::test {

inline rec::KrtOper krt(std::int32_t kontr, std::int16_t vid, double sum, float nomDok = 0, double data = 0) {
  rec::KrtOper e;
  e.Kontr = kontr;
  e.Vid = vid;
  e.Sum = money(sum);
  e.SumSeb = money(sum);
  e.NomDok = nomDok;
  e.Data = data;
  return e;
}

inline rec::Kontragent cardSaldo(std::int16_t kod, std::string naz, double saldo, double dataUdal = 0) {
  rec::Kontragent k = card(kod, std::move(naz), base::dateSerial(2024, 1, 10), dataUdal);
  k.Saldo = money(saldo);
  return k;
}

class AccountsTest : public PartiesTest {
 protected:
  void SetUp() override {
    PartiesTest::SetUp();
    work(2024, 3, 15);
    klient3Slots() = {};
  }

  // Works on date d.m.y: the global state and the working month's folder.
  void work(int y, int m, int d) {
    db.connect(base::dateSerial(y, m, d));
    folder(m, y);
  }
  // The month folder "MMYYYY", created; its name.
  std::string folder(int m, int y) {
    const std::string name = mesText(m) + godText(y);
    fixtures::Db::makeDir(db.path(name));
    return name;
  }
  static std::string krtName(Party p) { return p == Party::Client ? "\\Kli.Krt" : "\\Post.Krt"; }
  void putKrt(Party p, int m, int y, const std::vector<rec::KrtOper>& rows) {
    db.put<rec::KrtOper>(folder(m, y) + krtName(p), rows);
  }
  std::vector<rec::KrtOper> krtFile(Party p, int m, int y) {
    return db.get<rec::KrtOper>(mesText(m) + godText(y) + krtName(p));
  }
  void putCards(Party p, int y, const std::vector<rec::Kontragent>& rows) {
    db.put<rec::Kontragent>((p == Party::Client ? "\\Klient2." : "\\Post2.") + godText(y).substr(2), rows);
  }
  std::vector<rec::Kontragent> cards(Party p, int y) {
    return db.get<rec::Kontragent>((p == Party::Client ? "\\Klient2." : "\\Post2.") + godText(y).substr(2));
  }

  // Opens the accounts window of month m.y; `script` drives it and closes it.
  // What the list preview shows when `act` prints: its print kind, font and lines; the
  // preview is closed by its "Выход".
  struct Previewed {
    std::string kind;
    ui::Font font;
    std::vector<std::string> lines;
    bool shown = false;
  };
  Previewed previewed(const std::function<void()>& act) {
    Previewed out;
    s.onModal<printing::FPrnLst>([&out](printing::FPrnLst& p, User& pu) {
      out.shown = true;
      out.kind = p.List1.tag;
      out.font = p.List1.font();
      for (int i = 0; i < p.List1.listCount(); ++i) out.lines.push_back(p.List1.list(i));
      pu.menu(p.mnuEnd);
    });
    act();
    return out;
  }

  void accounts(Party p, int m, int y, std::function<void(Klient3&, User&)> script) {
    s.onModal<Klient3>(std::move(script));
    OpenKlient3(p, m, y);
  }

  // The next input dialog: its default is checked when `deflt` is given, `reply` is typed
  // over it and confirmed (".." presses "Отмена").
  void answer(const std::string& reply, std::optional<std::string> deflt = std::nullopt) {
    s.onModal<core::FrmWwod1>([reply, deflt](core::FrmWwod1& f, User& u) {
      if (deflt) {
        EXPECT_EQ(f.Text1.text(), *deflt);
      }
      if (reply == "..") {
        u.click(f.Command2);
        return;
      }
      u.type(f.Text1, reply);
      u.key(f.Text1, ui::Key::Enter);
    });
  }

  static std::vector<std::string> lines(const ui::ListBox& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.listCount(); ++i) out.push_back(l.list(i));
    return out;
  }
  static int rowOf(const ui::ListBox& l, std::int32_t kod) {
    for (int i = 0; i < l.listCount(); ++i)
      if (l.itemData(i) == kod) return i;
    return -1;
  }
  // The list's line of a card as the window writes it.
  static std::string row(const std::string& naz, const std::string& saldo, bool deleted = false) {
    return (deleted ? "***" : "") + base::padRight(naz, 35) + base::padLeft(saldo, 13);
  }
  static std::vector<std::string> gridRow(const ui::Grid& g, int r) {
    std::vector<std::string> out;
    for (int c = 0; c < g.cols(); ++c) out.push_back(g.cell(r, c));
    return out;
  }
};

}  // namespace parties::test

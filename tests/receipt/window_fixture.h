#pragma once
// The receipt windows on the empty database of 5 March 2024: four warehouses, the
// firm's standard markup 25, two groups, three categories (one deleted) and a few
// goods; the hub's answer of a confirmed dialog; helpers that act as the user does.
#include <functional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/param_oper.h"
#include "core/records/goods03.h"
#include "receipt/nastr_pri.h"
#include "receipt/priem_tow.h"
#include "tests/receipt/receipt_fixture.h"

namespace receipt_test {

using receipt::PriemTow;
using ui::test::User;

inline rec::Towar tow(std::int32_t kod, std::int16_t kat, const std::string& naz, double zenPrix = 0, double zenOtp = 0,
                      std::int16_t nds = 0, double kolUpak = 0) {
  rec::Towar t;
  t.Kod = kod;
  t.Kat = kat;
  t.EdIzm = 1;
  t.Naz = naz;
  t.ZenPrix = money(zenPrix);
  t.ZenOtp = money(zenOtp);
  t.Nds = nds;
  t.KolUpak = money(kolUpak);
  return t;
}

class WindowTest : public ReceiptTest {
 public:
  void SetUp() override {
    ReceiptTest::SetUp();
    core::Globals& g = core::g();
    g.KolSklad = 4;
    g.Sklady.resize(5);
    for (std::int16_t i = 1; i <= 4; ++i) {
      g.Sklady[static_cast<std::size_t>(i)].Kod = i;
      g.Sklady[static_cast<std::size_t>(i)].Naz = "Склад " + std::to_string(i);
    }
    g.FirmRekw.resize(3);
    g.FirmRekw[1].ProcNacen = 25;
    putCatalogue();
    par.frmDatDok = "05-03-2024";
    par.lineNSkl = 1;
  }

  // Groups, categories and the unit "шт".
  void putCatalogue() {
    std::vector<rec::TowGrup> grup(2);
    grup[0].Kod = 1;
    grup[0].Naz = "Продукты";
    grup[1].Kod = 2;
    grup[1].Naz = "Тара";
    put(baza(), "Grup.24", grup);
    std::vector<rec::TowKat> kat(3);
    const char* names[] = {"Напитки", "Чай", "*Старое"};
    for (std::int16_t i = 0; i < 3; ++i) {
      kat[static_cast<std::size_t>(i)].Kod = static_cast<std::int16_t>(i + 1);
      kat[static_cast<std::size_t>(i)].Grup = i == 2 ? 2 : 1;
      kat[static_cast<std::size_t>(i)].Naz = names[i];
    }
    put(baza(), "Kateg.24", kat);
    rec::SprNaz sht;
    sht.Kod = 1;
    sht.Naz = "шт";
    put(baza(), "EdIzm.dat", std::vector<rec::SprNaz>{sht});
  }

  void putGoods(const std::vector<rec::Towar>& rows) { put(baza(), "Towar6.24", rows); }
  rec::Towar card(std::int32_t kod) { return get<rec::Towar>(baza(), "Towar6.24").at(static_cast<std::size_t>(kod - 1)); }

  // Opens the receipt window as the hub does after the dialog, with `script` driving it.
  void open(std::function<void(PriemTow&, User&)> script, std::int32_t rowData = 0) {
    s.onModal<PriemTow>(std::move(script));
    receipt::runPriemTow(par, rowData);
  }

  // The row of goods `kod` in the goods list; -1 when it is not listed.
  static int rowOf(const PriemTow& w, std::int32_t kod) {
    for (int i = 0; i < w.lstTow.listCount(); ++i)
      if (w.lstTow.itemData(i) == kod) return i;
    return -1;
  }
  // Chooses goods `kod` in the list and opens the line panel with Enter.
  static void pick(PriemTow& w, User& u, std::int32_t kod) {
    const int i = rowOf(w, kod);
    ASSERT_GE(i, 0) << "goods " << kod << " not listed";
    u.select(w.lstTow, i);
    u.type(w.lstTow, "\r");
  }
  // Enters a whole line: goods, quantity, supplier price, sale price, then "Записать".
  static void enterLine(PriemTow& w, User& u, std::int32_t kod, const std::string& kol, const std::string& post,
                   const std::string& otp) {
    pick(w, u, kod);
    retype(u, w.txtKol1P, kol);
    retype(u, w.txtZenPost, post);
    retype(u, w.txtZenOtp, otp);
    u.click(w.cmdPrinjatTow1);
  }
  // Leaves the window without saving.
  void leave(PriemTow& w, User& u) {
    if (!w.panelGrid.enabled()) u.click(w.cmdOtkazTowar1);
    if (w.Nakl.KolStr() > 0) s.onMsgBox(textHas("прекратить прием"), ui::MsgResult::Yes);
    u.click(w.cmdOtkazPriem);
  }
  // Replaces the text of a box as a person does: select all, type.
  static void retype(User& u, ui::TextBox& b, const std::string& text) {
    u.click(b);
    b.selectAll();
    u.type(b, text.empty() ? "\b" : text);
  }

  core::ParamOper par;
};

}  // namespace receipt_test

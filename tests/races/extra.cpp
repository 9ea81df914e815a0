// The drives the table of damages lacks: windows that write in a later hold what they read
// in an earlier one, or store what their window shows, and that no reader of its reaches
// (their files hold no figure it damages, or the reader there only lists). Each is driven
// as its user does; the table finds by itself whether it races.
#include <string>
#include <string_view>

#include "analysis/prosm4.h"
#include "certificates/spr_sert.h"
#include "parties/klient3.h"
#include "parties/priem_post_window.h"
#include "parties/skidki.h"
#include "platform/ui/controls.h"
#include "shell/curs.h"
#include "shell/rekvisit.h"
#include "shell/sklad_nam.h"
#include "tests/damage/drive_tools.h"
#include "tests/damage/drives_money.h"
#include "tests/damage/drives_reports.h"
#include "tests/damage/drives_tags.h"
#include "tests/races/races.h"

namespace races_test {
namespace {

using damage_test::Driving;
using ui::test::User;

// The requisites of the main firm: every field read, its chief accountant's name typed
// anew and stored ("Записать").
void requisites(Driving& d) {
  d.h().onModal<shell::FrmRekvisit>([&](shell::FrmRekvisit& f, User& u) {
    for (const int i : f.Text1.indices()) d.read(f.Text1[i].text());
    u.click(f.Text1[6]);
    f.Text1[6].selectAll();
    u.type(f.Text1[6], "Петрова");
    d.ok([&] { u.click(f.Command1); });
    if (f.isLoaded() && f.isShown()) u.click(f.Command2);
  });
  ui::form<shell::FrmRekvisit>().showModal();
  ui::unload<shell::FrmRekvisit>();
}

// Warehouse 2 renamed in the warehouse names window.
void warehouseRename(Driving& d) {
  d.h().onModal<shell::SkladNam>([&](shell::SkladNam& f, User& u) {
    d.read(f.labNazSkl.caption());
    u.spinUp(f.SpinSkl);
    d.read(f.labNazSkl.caption());
    d.wwod("Магазин на Речной");
    d.ok([&] { u.click(f.Command3D3); });
    d.read(f.labNazSkl.caption());
    u.click(f.Command3D1);
  });
  ui::form<shell::SkladNam>().showModal();
  ui::unload<shell::SkladNam>();
}

// A new rate typed in the rate window ("Новый курс").
void rateStore(Driving& d) {
  d.h().onModal<shell::FrmVievCurs>([&](shell::FrmVievCurs& f, User& u) {
    for (int i = 0; i < f.List1.listCount(); ++i) d.figure(f.List1.list(i));
    d.wwod("31.50");
    d.ok([&] { u.click(f.Command3D1); });
    for (int i = 0; i < f.List1.listCount(); ++i) d.figure(f.List1.list(i));
    if (f.isLoaded() && f.isShown()) u.click(f.Command3D2);
  });
  ui::form<shell::FrmVievCurs>().showModal();
  ui::unload<shell::FrmVievCurs>();
}

// The discount tables opened from client 1's card in the hub's list of clients, `edit`
// driven in them, then the windows left as their user leaves them.
template <typename Edit>
void inDiscounts(Driving& d, Edit edit) {
  analysis::Prosm4& h = ui::form<analysis::Prosm4>();
  h.show();
  d.h().onModal<parties::Klient3>([&](parties::Klient3& f, User& u) {
    for (int i = 0; i < f.lstKli.listCount(); ++i)
      if (f.lstKli.itemData(i) == 1) {
        u.select(f.lstKli, i);
        d.h().onModal<parties::FrmPriemPost>([&](parties::FrmPriemPost& c, User& cu) {
          d.h().onModal<parties::Skidki>([&](parties::Skidki& s, User& su) {
            for (int j = 0; j < s.List1.listCount(); ++j) d.cell(s.List1.list(j));
            edit(s, su);
            for (int j = 0; j < s.List1.listCount(); ++j) d.cell(s.List1.list(j));
            if (s.isLoaded() && s.isShown()) su.click(s.cmdClose);
          });
          if (c.cmdSkid.visible() && c.cmdSkid.enabled()) cu.click(c.cmdSkid);
          if (c.isLoaded() && c.isShown()) cu.click(c.cmdCancel);
        });
        if (f.cmdEdit.visible() && f.cmdEdit.enabled()) u.click(f.cmdEdit);
        break;
      }
    if (f.isLoaded() && f.isShown()) u.closeBox(f);
  });
  d.u().click(h.Label4[3]);
  d.u().click(h.cmdOtc[5]);
  ui::unload<analysis::Prosm4>();
}

// The cumulative discount step of the discount tables edited: its percent typed anew and
// stored.
void discountStep(Driving& d) {
  inDiscounts(d, [&](parties::Skidki& s, User& su) {
    if (s.List1.listCount() == 0) return;
    su.select(s.List1, 0);
    su.dblClick(s.List1);
    if (!s.txtProc.visible()) return;
    su.click(s.txtProc);
    s.txtProc.selectAll();
    su.type(s.txtProc, "4");
    d.ok([&] { su.click(s.cmdSave); });
  });
}

// The smallest markup of the discount tables, which the workstation read with the main
// firm's requisites as it started, typed anew and stored as the box is left (Tab).
void discountMinMarkup(Driving& d) {
  inDiscounts(d, [&](parties::Skidki& s, User& su) {
    d.read(s.txtMinProc.text());
    su.click(s.txtMinProc);
    s.txtMinProc.selectAll();
    su.type(s.txtMinProc, "7");
    d.ok([&] { su.type(s.txtMinProc, "\t"); });
    d.read(s.txtMinProc.text());
  });
}

// Certificate 1 opened on its card in the certificate window, its register number typed
// anew and stored ("Записать").
void certificateStore(Driving& d) {
  certificates::showSprSert();
  certificates::SprSert& w = ui::form<certificates::SprSert>();
  d.readGrid(w.Grid);
  if (w.Grid.rows() > 1) {
    d.u().gridClick(w.Grid, 1, 1);
    d.u().gridDblClick(w.Grid, 1, 1);
    if (w.txtRegN.visible()) {
      d.u().click(w.txtRegN);
      w.txtRegN.selectAll();
      d.u().type(w.txtRegN, "17");
      d.ok([&] { d.u().click(w.cmdZapSert); });
    }
  }
  d.readGrid(w.Grid);
  if (ui::isLoaded<certificates::SprSert>() && w.cmdEnd.visible()) d.u().click(w.cmdEnd);
  ui::unload<certificates::SprSert>();
}

// The hub's list of the clients' settlement dates: client 1's row chosen and deleted from
// the list ("Удалить запись из списка 'Расчет по дате'?" answered "Да").
void settlementRowDeleted(Driving& d) {
  operations::XozOper& h = damage_test::drives::hub();
  d.u().click(h.Label4[3]);
  d.u().click(h.optVidPrixSr[0]);
  if (damage_test::drives::reachable(d, h.chkDatRasc)) d.u().click(h.chkDatRasc);
  damage_test::drives::readList(d, h.cboPost);
  if (const int i = damage_test::drives::lineWithData(h.cboPost, 1); i >= 0) {
    d.u().select(h.cboPost, i);
    if (damage_test::drives::reachable(d, h.cmdPrintScet)) d.ok([&] { d.u().click(h.cmdPrintScet); });
  }
  damage_test::drives::readList(d, h.cboPost);
  ui::unload<operations::XozOper>();
}

// The tag settings of the day with no settings file yet: the first price tags printed make
// it (their first-use settings), a write of the shared folder as any other.
void noTagSettingsYet(damage_test::Day& day) {
  damage_test::drives::tagSettings(day);
  fixtures::Db::remove(day.path("Konfig3.dat"));
}

}  // namespace

const std::vector<Reader>& extraReaders() {
  using damage_test::Kind;
  static const std::vector<Reader> all = {
      {"Requisites", "Реквизиты предприятия: запись", Kind::Posting, requisites},
      {"WarehouseRename", "Склады (отделы): переименование", Kind::Posting, warehouseRename},
      {"RateStore", "Курс валюты в у.е.: новый курс", Kind::Posting, rateStore},
      {"DiscountStep", "Скидки для клиентов: запись ступени", Kind::Posting, discountStep, false, {},
       damage_test::drives::discountSteps},
      {"DiscountMinMarkup", "Скидки для клиентов: наименьшая наценка", Kind::Posting, discountMinMarkup, false, {},
       damage_test::drives::discountSteps},
      {"HubSettlementRowDelete", "Операции: удаление строки списка по дате к расчету", Kind::Posting,
       settlementRowDeleted, false, {}, damage_test::drives::settlementRows},
      {"CertificateStore", "Сертификаты: запись сертификата", Kind::Posting, certificateStore, false, {},
       damage_test::drives::certificates},
      {"CatalogueTagsFirstUse", "Ценники: первые, без настроек", Kind::Printout, damage_test::drives::catalogueTags,
       false, {}, noTagSettingsYet},
  };
  return all;
}

}  // namespace races_test

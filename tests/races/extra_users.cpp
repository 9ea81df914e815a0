// The table of races (races.h) over the users window and the small shared lists the windows
// keep by hand: a user's rights, name and password stored and a user deleted, a typical waybill renamed,
// deleted and filled from the dispatch waybill, an income and an expense article renamed,
// an entry of the certificates' suppliers renamed, and a country renamed on a batch's
// card. Each writes in a later hold what its window read when it listed them, which no
// reader of the table of damages reaches; each is driven as its user does, the table
// judges each case as it judges every reader's, and each drive must find a race point.
#include <string>
#include <vector>

#include "analysis/prosm4.h"
#include "certificates/spr_sert.h"
#include "core/forms/passwords.h"
#include "core/forms/user1.h"
#include "core/globals.h"
#include "core/records/core01.h"
#include "dispatch/otpusk.h"
#include "money/prix_sr.h"
#include "money/rasx_sr.h"
#include "operations/xoz_oper.h"
#include "platform/ui/controls.h"
#include "stock/frm_prais.h"
#include "tests/damage/day.h"
#include "tests/damage/drive_tools.h"
#include "tests/damage/drives.h"
#include "tests/damage/drives_money.h"
#include "tests/damage/drives_tags.h"
#include "tests/races/races.h"

namespace races_test {
namespace {

using damage_test::Driving;
using damage_test::drives::reachable;
using damage_test::drives::readList;
using ui::test::User;

// ---- the users window ----

// The administrator and user 2 "Петров" with every right, each with a password of its own.
void twoUsers(damage_test::Day& day) {
  std::vector<rec::Polzovatel> users;
  for (const auto& [kod, name] : {std::pair<std::int16_t, const char*>{1, core::kAdminName}, {2, "Петров"}}) {
    rec::Polzovatel u;
    u.Kod = kod;
    core::setUserName(u, name);
    u.Parol = "1";
    for (std::size_t k = 0; k < rec::Polzovatel::kPrava; ++k) u.prava(k) = true;
    rec::blankEmptyTexts(u);
    users.push_back(u);
  }
  day.db.put<rec::Polzovatel>("User2.dat", users);
}

// The same two, each with a password of its own stored as a hash in the password file.
void twoUsersWithPasswords(damage_test::Day& day) {
  twoUsers(day);
  std::vector<rec::Polzovatel> users = day.db.get<rec::Polzovatel>("User2.dat");
  for (rec::Polzovatel& u : users) core::storePassword(day.db.baza(), u.Kod, "пароль " + std::to_string(u.Kod), u);
  day.db.put<rec::Polzovatel>("User2.dat", users);
}

// The users window, user 2 chosen for `inside`, then closed ("Закрыть").
template <typename Inside>
void inUser2(Driving& d, Inside inside) {
  d.h().onModal<core::User1>([&](core::User1& f, User& u) {
    readList(d, f.cboUser);
    for (int i = 0; i < f.cboUser.listCount(); ++i)
      if (f.cboUser.list(i) == "Петров") u.select(f.cboUser, i);
    if (f.TekKod == 2) inside(f, u);
    readList(d, f.cboUser);
    if (f.isLoaded() && f.isShown()) u.click(f.cmdClose);
  });
  ui::form<core::User1>().showModal();
  ui::unload<core::User1>();
}

// User 2's first right unticked and stored ("Записать").
void userRights(Driving& d) {
  inUser2(d, [&](core::User1& f, User& u) {
    u.click(f.TPrix[0]);
    if (reachable(d, f.cmdSave) && f.cmdSave.enabled()) d.ok([&] { u.click(f.cmdSave); });
  });
}

// User 2 renamed ("Изменить", the name typed anew) and stored ("Записать").
void userName(Driving& d) {
  inUser2(d, [&](core::User1& f, User& u) {
    if (!reachable(d, f.cmdEdit)) return;
    d.wwod("Сидоров");
    u.click(f.cmdEdit);
    if (reachable(d, f.cmdSave) && f.cmdSave.enabled()) d.ok([&] { u.click(f.cmdSave); });
  });
}

// User 2's new password typed and repeated, and stored ("Записать").
void userPassword(Driving& d) {
  inUser2(d, [&](core::User1& f, User& u) {
    u.type(f.Text2, "новый");
    u.type(f.Text3, "новый");
    if (reachable(d, f.cmdSave) && f.cmdSave.enabled()) d.ok([&] { u.click(f.cmdSave); });
  });
}

// User 2 deleted ("Удалить", the question answered "Да").
void userDelete(Driving& d) {
  inUser2(d, [&](core::User1& f, User& u) {
    if (reachable(d, f.cmdDel)) d.ok([&] { u.click(f.cmdDel); });
  });
}

// ---- the typical waybills ----

// The dispatch window of client 1 from warehouse 1, its typical waybills' panel opened on
// waybill 1 for `inside`, then the waybill finished as its user finishes it.
template <typename Inside>
void inTypicalWaybills(Driving& d, Inside inside) {
  core::Globals& g = core::g();
  g.TekOper = 10;
  g.TekKli = 1;
  g.TekSklad = 1;
  dispatch::otpuskVhod() = {1, false, "", 0};
  d.h().onModal<dispatch::frmOtpuskTow>([&](dispatch::frmOtpuskTow& f, User& u) {
    if (reachable(d, f.cmdTipow)) {
      u.click(f.cmdTipow);
      readList(d, f.cboTipow);
      readList(d, f.lstSodTipow);
      if (f.cboTipow.listCount() > 0) inside(f, u);
      if (f.frmTipow.visible() && reachable(d, f.cmdCloseTipow)) u.click(f.cmdCloseTipow);
    }
    damage_test::drives::finishDispatch(d, f, u);
  });
  ui::form<dispatch::frmOtpuskTow>().showModal();
  ui::unload<dispatch::frmOtpuskTow>();
  dispatch::otpuskVhod() = {};
}

// Typical waybill 1 renamed ("Редактировать").
void typicalWaybillRename(Driving& d) {
  inTypicalWaybills(d, [&](dispatch::frmOtpuskTow& f, User& u) {
    d.wwod("Подарочный");
    if (reachable(d, f.cmdEditTipow)) d.ok([&] { u.click(f.cmdEditTipow); });
    readList(d, f.cboTipow);
  });
}

// Typical waybill 1 deleted ("Удалить", the question answered "Да").
void typicalWaybillDelete(Driving& d) {
  inTypicalWaybills(d, [&](dispatch::frmOtpuskTow& f, User& u) {
    if (reachable(d, f.cmdDelTipow)) d.ok([&] { u.click(f.cmdDelTipow); });
    readList(d, f.cboTipow);
  });
}

// Typical waybill 1 loaded into the waybill, the panel opened again and the waybill saved
// as its contents ("Сохранить", "заменить содержание?" answered "Да").
void typicalWaybillSave(Driving& d) {
  inTypicalWaybills(d, [&](dispatch::frmOtpuskTow& f, User& u) {
    if (!reachable(d, f.cmdZagrTipow)) return;
    u.click(f.cmdZagrTipow);
    if (!reachable(d, f.cmdTipow)) return;
    u.click(f.cmdTipow);
    readList(d, f.lstSodTipow);
    if (reachable(d, f.cmdSaveTipow) && f.cmdSaveTipow.enabled()) d.ok([&] { u.click(f.cmdSaveTipow); });
    readList(d, f.lstSodTipow);
  });
}

// ---- the articles of income and expense ----

// The hub's income (`income`) or expense window of its tab `tab`, option `option`, for
// `inside`, then left.
template <class F, typename Inside>
void articleWindow(Driving& d, int tab, ui::ControlArray<ui::OptionButton> operations::XozOper::*options, int option,
                   Inside inside) {
  operations::XozOper& h = damage_test::drives::hub();
  d.u().click(h.Label4[tab]);
  d.u().click((h.*options)[option]);
  d.h().onModal<F>([&](F& f, User& u) {
    inside(f, u);
    if (f.isLoaded() && f.isShown()) f.hide();
  });
  d.u().click(h.cmdOper);
  ui::unload<operations::XozOper>();
}

// Income article 1 renamed in its box ("Записать изменения в справочнике?" answered "Да").
void incomeArticleRename(Driving& d) {
  articleWindow<money::FrmPrixSr>(d, 3, &operations::XozOper::optVidPrixSr, 3, [&](money::FrmPrixSr& f, User& u) {
    readList(d, f.cboDoxod);
    if (f.cboDoxod.listCount() == 0 || !reachable(d, f.cboDoxod)) return;
    u.select(f.cboDoxod, 0);
    u.type(f.cboDoxod, "Штраф за просрочку");
    d.ok([&] { u.click(f.Text1); });
    readList(d, f.cboDoxod);
  });
}

// Expense article 1 renamed in its box and "Далее" pressed ("Записать изменения?"
// answered "Да").
void expenseArticleRename(Driving& d) {
  articleWindow<money::FrmRasxSr>(d, 4, &operations::XozOper::optVidRasxSr, 2, [&](money::FrmRasxSr& f, User& u) {
    readList(d, f.cboRasx);
    if (f.cboRasx.listCount() == 0 || !reachable(d, f.cboRasx)) return;
    u.select(f.cboRasx, 0);
    u.type(f.cboRasx, "Канцелярские товары");
    if (reachable(d, f.cmdNext)) d.ok([&] { u.click(f.cmdNext); });
    readList(d, f.cboRasx);
  });
}

// ---- the certificates' suppliers ----

// A new certificate's card opened in the certificate window, its supplier 1 chosen and
// renamed ("Редактировать"), the card then left.
void certificateSupplierRename(Driving& d) {
  certificates::showSprSert();
  certificates::SprSert& w = ui::form<certificates::SprSert>();
  d.readGrid(w.Grid);
  if (reachable(d, w.cmdNewSert)) {
    d.u().click(w.cmdNewSert);
    readList(d, w.cboSpr[0]);
    if (const int i = damage_test::drives::lineWithData(w.cboSpr[0], 1); i >= 0 && reachable(d, w.cboSpr[0])) {
      d.u().select(w.cboSpr[0], i);
      d.wwod("Поставщик сертификатов");
      if (reachable(d, w.cmdRed[0])) d.ok([&] { d.u().click(w.cmdRed[0]); });
    }
    readList(d, w.cboSpr[0]);
    if (w.cmdHideSert.visible() && reachable(d, w.cmdHideSert)) d.u().click(w.cmdHideSert);
  }
  if (ui::isLoaded<certificates::SprSert>() && w.cmdEnd.visible()) d.u().click(w.cmdEnd);
  ui::unload<certificates::SprSert>();
}

// ---- the countries ----

// Country 1 "Китай", the country of batch 1.
void batchOfACountry(damage_test::Day& day) {
  rec::SprNaz china;
  china.Kod = 1;
  china.Naz = "Китай";
  day.db.put<rec::SprNaz>("Stran.dat", {china});
  std::vector<rec::Partija> batches = day.db.get<rec::Partija>("Sklad4.dat");
  if (batches.empty()) return;
  batches[0].Stran = 1;
  day.db.put<rec::Partija>("Sklad4.dat", batches);
}

// The stock window of the hub's goods tab, batch 1 opened on its card, its country
// renamed in the card's list ("Записать изменения в справочник стран-производителей?"
// answered "OK" as the list is left), the window then left.
void countryRename(Driving& d) {
  analysis::Prosm4& h = ui::form<analysis::Prosm4>();
  h.show();
  d.h().onModal<stock::FrmPrais>([&](stock::FrmPrais& f, User& u) {
    d.readGrid(f.Grid);
    for (int r = 1; r < f.Grid.rows() - 1; ++r) {
      if (f.MasPart[static_cast<std::size_t>(f.PageRows[static_cast<std::size_t>(r)])].Kod != 1) continue;
      if (!reachable(d, f.Grid)) u.click(f.cmdEndShowTow);
      u.gridClick(f.Grid, r, 3);
      u.gridDblClick(f.Grid, r, 3);
      readList(d, f.cboStran1);
      if (f.cboStran1.listIndex() == 1 && reachable(d, f.cboStran1)) {
        u.click(f.cboStran1);
        f.cboStran1.selectAll();
        u.type(f.cboStran1, "КНР");
        d.ok([&] { u.key(f.cboStran1, ui::Key::Tab); });
        readList(d, f.cboStran1);
      }
      break;
    }
    u.menu(f.mnuEnd);
  });
  d.u().click(h.Label4[0]);
  d.u().click(h.cmdPrais);
  ui::unload<analysis::Prosm4>();
}

}  // namespace

const std::vector<Reader>& userListReaders() {
  using damage_test::Kind;
  static const std::vector<Reader> all = {
      {"UserRights", "Ввод пользователей: права", Kind::Posting, userRights, false, {}, twoUsers},
      {"UserDelete", "Ввод пользователей: удаление", Kind::Posting, userDelete, false, {}, twoUsers},
      {"UserName", "Ввод пользователей: имя", Kind::Posting, userName, false, {}, twoUsers},
      {"UserPassword", "Ввод пользователей: пароль", Kind::Posting, userPassword, false, {}, twoUsersWithPasswords},
      {"TypicalWaybillRename", "Типовые накладные: переименование", Kind::Posting, typicalWaybillRename, false, {},
       damage_test::drives::typicalWaybill},
      {"TypicalWaybillDelete", "Типовые накладные: удаление", Kind::Posting, typicalWaybillDelete, false, {},
       damage_test::drives::typicalWaybill},
      {"TypicalWaybillSave", "Типовые накладные: сохранение содержания", Kind::Posting, typicalWaybillSave, false,
       {}, damage_test::drives::typicalWaybill},
      {"IncomeArticleRename", "Прочие доходы: переименование статьи", Kind::Posting, incomeArticleRename, false, {},
       damage_test::drives::moneyArticles},
      {"ExpenseArticleRename", "Издержки обращения: переименование статьи", Kind::Posting, expenseArticleRename,
       false, {}, damage_test::drives::moneyArticles},
      {"CertificateSupplierRename", "Сертификаты: переименование поставщика", Kind::Posting,
       certificateSupplierRename, false, {}, damage_test::drives::certificates},
      {"CountryRename", "Остатки товаров: переименование страны на карточке партии", Kind::Posting, countryRename,
       false, {}, batchOfACountry},
  };
  return all;
}

}  // namespace races_test

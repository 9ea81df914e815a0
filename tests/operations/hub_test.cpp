// The hub window: the user's rights on its tabs and options, a load that fails, the
// operation codes its options set, the warehouse and supplier filter of the "Прочие"
// tab, the workstation's options file and the order header lookup.
#include "operations/xoz_oper.h"

#include <optional>

#include "core/files.h"
#include "core/mem.h"
#include "core/records/hub05.h"
#include "core/records/orders14.h"
#include "platform/base/text.h"
#include "tests/operations/hub_fixture.h"

namespace operations::test {
namespace {

using Opt = ui::OptionButton* (*)(XozOper&);

// One set of rights with the state the window must load into. The fields tab, chosen and tekOper
// describe the outcome of loading alone, while more runs last and may click, so it can change that
// state.
struct RightsCase {
  const char* name;
  Rights rights;
  // Indexes into Label4. A tab left out of this list must be disabled, so the list states the
  // closed tabs as well.
  std::vector<int> openTabs;  // the tabs enabled
  int tab;                    // the tab opened; -1 none
  // A plain function pointer, so the lambdas given here cannot capture. It may be null only
  // together with tab -1, because the loop calls it for tab 0 and up.
  Opt chosen;                 // the option chosen there
  std::int16_t tekOper;
  std::function<void(XozOper&, User&)> more;
};

// Each case opens the hub for a user with a few rights and compares tabs, chosen option and
// operation code. In the plain cases the code is the tab's digit followed by the option's: option
// 3 on tab 1 gives 13, option 1 on tab 2 gives 21. The transfer departs from this and gives 51 on
// tab 3.
TEST_F(HubTest, RightsDecideTabsOptionsAndTheTabOpened) {
  putKli({card(1, "Клиент", 10)});
  putPost({card(1, "Поставщик", 20)});
  const std::vector<RightsCase> cases = {
      {"only the return to a supplier", [](rec::Polzovatel& u) { u.TRasx[3] = true; }, {1}, 1,
       [](XozOper& h) { return &h.optVidRasxTow1[3]; }, 13,
       [](XozOper& h, User&) {
         EXPECT_EQ(h.panPost.caption(), "Поставщики");
         // The row also holds padding and the saldo, so only the nine letters of the name are
         // compared.
         EXPECT_EQ(base::left(HubTest::selected(h), 9), "Поставщик");
         // Continuing a saved dispatch note is a dispatch: not without a dispatch right.
         EXPECT_FALSE(h.optVidRasxTow1[5].enabled());
         EXPECT_FALSE(h.optVidRasxTow1[0].enabled());
       }},
      {"bank without cash", [](rec::Polzovatel& u) { u.DPrix[0] = true; u.DOper[3] = true; }, {3}, 3,
       [](XozOper& h) { return &h.optVidPrixSr[0]; }, 30,
       [](XozOper& h, User& user) {
         // DOper[2] stands for cash and DOper[3] for the bank. With the bank alone, index 0 of
         // both pairs is shut and index 1 must be chosen on the receipt and the expense side
         // alike.
         EXPECT_FALSE(h.optWidRascPrix[0].enabled());
         EXPECT_FALSE(h.optWidRascRasx[0].enabled());
         EXPECT_TRUE(h.optWidRascPrix[1].value());
         EXPECT_TRUE(h.optWidRascRasx[1].value());
         // Opening the tab a second time sets its defaults again, and these must respect the
         // missing cash right too.
         user.click(h.Label4[3]);  // opened again: "В кассу" is not chosen
         EXPECT_TRUE(h.optWidRascPrix[1].value());
         EXPECT_EQ(core::g().TekOper, 30);
       }},
      {"only revaluation", [](rec::Polzovatel& u) { u.TOper[1] = true; }, {2}, 2,
       [](XozOper& h) { return &h.optOperTow[1]; }, 21,
       [](XozOper& h, User& user) {
         EXPECT_TRUE(h.frmFiltr.visible());
         // whyUnreachable gives an empty text for a control the user can reach, so a non-empty one
         // means that something is in the way.
         EXPECT_NE(user.whyUnreachable(h.cboPost), "");  // the panel lies behind the diagram
         // Option 5 of this tab needs no right of its own; here it is open although only TOper[1]
         // is set.
         EXPECT_TRUE(h.optOperTow[5].enabled());
         EXPECT_FALSE(h.optOperTow[0].enabled());
       }},
      {"no right of the hub", [](rec::Polzovatel&) {}, {}, -1, nullptr, 0,
       [](XozOper& h, User&) {
         EXPECT_FALSE(h.cmdOper.enabled());
         EXPECT_FALSE(h.panPost.visible());
       }},
      {"takings without the transfer right", [](rec::Polzovatel& u) { u.DPrix[0] = true; u.DOper[2] = true; }, {3},
       3, [](XozOper& h) { return &h.optVidPrixSr[0]; }, 30,
       [](XozOper& h, User&) {
         // The transfer has its own right, DOper[0]. Without it option 4 of the receipts and
         // option 5 of the expenses stay shut, though the takings themselves are allowed.
         EXPECT_FALSE(h.optVidPrixSr[4].enabled());
         EXPECT_FALSE(h.optVidRasxSr[5].enabled());
         EXPECT_TRUE(h.optWidRascPrix[0].value());
       }},
      {"only the transfer", [](rec::Polzovatel& u) { u.DOper[0] = true; u.DOper[2] = true; u.DOper[3] = true; },
       {3, 4}, 3, [](XozOper& h) { return &h.optVidPrixSr[4]; }, 51,
       [](XozOper& h, User&) { EXPECT_EQ(h.optVidPrixSr[4].caption(), "Перемещение с расчетного счета"); }},
      {"money rights without cash or bank", [](rec::Polzovatel& u) { u.DPrix[0] = true; u.DRasx[0] = true; u.DOper[0] = true; },
       {}, -1, nullptr, 0,
       [](XozOper& h, User&) {
         // A right to a kind of payment is worth nothing without cash or bank: with neither
         // DOper[2] nor DOper[3] both money tabs stay closed, and with no other rights nothing
         // opens.
         EXPECT_FALSE(h.optVidPrixSr[0].enabled());
         EXPECT_FALSE(h.optVidRasxSr[5].enabled());
         EXPECT_FALSE(h.optWidRascPrix[1].enabled());
         EXPECT_FALSE(h.panPost.visible());
       }},
  };
  for (const RightsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from a user without rights, so that nothing granted in the case before carries over.
    core::g().TekUser = {};
    // No case expects -1, so a window that never sets the code fails the check below, even where
    // the expected code is 0.
    core::g().TekOper = -1;
    XozOper& h = open(c.rights);
    for (int t = 0; t < 5; ++t)
      EXPECT_EQ(h.Label4[t].enabled(), std::find(c.openTabs.begin(), c.openTabs.end(), t) != c.openTabs.end())
          << "tab " << t;
    if (c.tab >= 0) {
      EXPECT_EQ(h.TekVkladka, c.tab);
      EXPECT_TRUE(h.Picture1[c.tab].visible());
      // Dark red lettering marks the heading of the open tab.
      EXPECT_EQ(h.Label4[c.tab].foreColor(), ui::rgb(128, 0, 0));
      EXPECT_TRUE(c.chosen(h)->value());
    }
    EXPECT_EQ(core::g().TekOper, c.tekOper);
    c.more(h, u);
    // The next case needs a fresh load, because the tabs and options are decided while the window
    // opens.
    ui::unload<XozOper>();
  }
}

// Asks optionGranted directly with a user record and opens no window, which allows combinations
// that are awkward to reach by clicking.
TEST_F(HubTest, RightsOfTheOptionsOutsideTheUsersWindow) {
  struct Case {
    const char* name;
    Rights rights;
    // The tab and the option's index on it: {1, 5} is the saved dispatch note on tab 1, {4, 5} the
    // transfer on the expense tab.
    HubOption option;
    bool granted;
  };
  // Some options borrow the rights of others. A saved dispatch needs a sale or consignment right,
  // and the return to a supplier does not count. The last row stores 1 where Basic writes True as
  // -1, so a right has to be tested for nonzero and not for equality with -1.
  const std::vector<Case> cases = {
      {"saved dispatch, cash sale right", [](rec::Polzovatel& u) { u.TRasx[0] = true; }, {1, 5}, true},
      {"saved dispatch, consignment right", [](rec::Polzovatel& u) { u.TRasx[1] = true; }, {1, 5}, true},
      {"saved dispatch, supplier return right", [](rec::Polzovatel& u) { u.TRasx[3] = true; }, {1, 5}, false},
      {"saved receipt follows the receipt", [](rec::Polzovatel& u) { u.TPrix[0] = true; }, {0, 4}, true},
      {"transfer with cash", [](rec::Polzovatel& u) { u.DOper[0] = true; u.DOper[2] = true; }, {4, 5}, true},
      {"transfer without cash or bank", [](rec::Polzovatel& u) { u.DOper[0] = true; }, {4, 5}, false},
      {"refund with bank only", [](rec::Polzovatel& u) { u.DRasx[4] = true; u.DOper[3] = true; }, {4, 4}, true},
      {"production costing for anybody", [](rec::Polzovatel&) {}, {2, 5}, true},
      {"a right stored as 1 grants it", [](rec::Polzovatel& u) { u.TOper[2] = rec::Bool16::fromRaw(1); }, {2, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec::Polzovatel u;
    c.rights(u);
    EXPECT_EQ(optionGranted(u, c.option), c.granted);
  }
}

// The supplier cards are readable and only the client cards fail, so one bad file must be enough
// to shut the whole hub.
TEST_F(HubTest, AFailedLoadLeavesNothingOpenWhateverTheRights) {
  putPost({card(1, "Поставщик")});
  fixtures::Db::makeDir(db.path("Klient2.24"));  // a folder where the client cards belong
  // The message names the file and the reason.
  s.onMsgBox(ui::test::textIs("Не удается прочитать файл " + db.path("Klient2.24") + ": " + base::errorText(75)),
             [&](const ui::MsgBoxRequest&) {
    // Everything is shut before the message shows.
    const XozOper& h = ui::form<XozOper>();
    // These checks run inside the message handler, while the load is still waiting for the answer.
    // Checking only after open() would not show that the controls were shut beforehand.
    for (int t = 0; t < 5; ++t) EXPECT_FALSE(h.Label4[t].enabled());
    EXPECT_FALSE(h.optPrixTow[0].enabled());
    EXPECT_FALSE(h.optOperTow[5].enabled());
    EXPECT_FALSE(h.optWidRascPrix[0].enabled());
    EXPECT_FALSE(h.panPost.visible());
    return ui::MsgResult::Ok;
  });
  XozOper& h = open();
  EXPECT_EQ(s.journal().beeps, 1);
  EXPECT_FALSE(h.cmdOper.enabled());
  EXPECT_FALSE(h.optVidRasxSr[5].enabled());
  // The headings are a second way to switch tabs besides Label4, so they have to respect a shut
  // tab as well. Tab 0 stays in view and the code stays 0.
  u.click(h.Panel3D2[1]);  // a heading opens no shut tab
  EXPECT_EQ(core::g().TekOper, 0);
  EXPECT_TRUE(h.Picture1[0].visible());
  EXPECT_FALSE(h.Picture1[1].visible());
}

// One window serves the whole table, so the order of the rows matters: a row begins with the tab,
// option and cash or bank choice the row before it left.
TEST_F(HubTest, OptionsSetTheOperationCode) {
  XozOper& h = open();
  EXPECT_EQ(h.TekVkladka, 0);
  EXPECT_EQ(core::g().TekOper, 0);
  struct Case {
    const char* name;
    int tab;
    std::function<ui::OptionButton&(XozOper&)> option;
    // Returns null where the code must follow from the option alone, with no click on cash or
    // bank.
    std::function<ui::OptionButton*(XozOper&)> cashBank;  // clicked after the option
    std::int16_t tekOper;
    std::function<std::string(XozOper&)> caption;
    const char* captionWanted;
  };
  const auto prixTransfer = [](XozOper& x) { return x.optVidPrixSr[4].caption(); };
  const auto rasxTransfer = [](XozOper& x) { return x.optVidRasxSr[5].caption(); };
  // A transfer's code tells its direction and not its tab. From cash to bank is 50, whether
  // entered as a receipt on the bank account or as an expense from the cash desk; from bank to
  // cash is 51 both ways. Other payments keep their own code, 40 or 41, when cash or bank is
  // clicked.
  const std::vector<Case> cases = {
      {"receipt transfer into the cash desk", 3, [](XozOper& x) -> ui::OptionButton& { return x.optVidPrixSr[4]; },
       [](XozOper&) -> ui::OptionButton* { return nullptr; }, 51, prixTransfer, "Перемещение с расчетного счета"},
      {"then onto the bank account", 3, [](XozOper& x) -> ui::OptionButton& { return x.optVidPrixSr[4]; },
       [](XozOper& x) { return &x.optWidRascPrix[1]; }, 50, prixTransfer, "Перемещение из кассы"},
      {"expense transfer from the cash desk", 4, [](XozOper& x) -> ui::OptionButton& { return x.optVidRasxSr[5]; },
       [](XozOper& x) { return &x.optWidRascRasx[0]; }, 50, rasxTransfer, "Перемещение на расчетный счет"},
      {"from the bank account", 4, [](XozOper& x) -> ui::OptionButton& { return x.optVidRasxSr[5]; },
       [](XozOper& x) { return &x.optWidRascRasx[1]; }, 51, rasxTransfer, "Перемещение в кассу"},
      {"cash desk while paying a supplier", 4, [](XozOper& x) -> ui::OptionButton& { return x.optVidRasxSr[0]; },
       [](XozOper& x) { return &x.optWidRascRasx[0]; }, 40, rasxTransfer, "Перемещение на расчетный счет"},
      {"bank while returning to a client", 4, [](XozOper& x) -> ui::OptionButton& { return x.optVidRasxSr[1]; },
       [](XozOper& x) { return &x.optWidRascRasx[1]; }, 41, rasxTransfer, "Перемещение в кассу"},
      {"orders for suppliers", 2, [](XozOper& x) -> ui::OptionButton& { return x.optOperTow[4]; },
       [](XozOper&) -> ui::OptionButton* { return nullptr; }, 24, [](XozOper& x) { return x.cboPost.list(0); },
       "       Все поставщики"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A click on the tab already open would open it again, and the rows that build on the one
    // before would lose their starting point.
    if (h.TekVkladka != c.tab) u.click(h.Label4[c.tab]);
    if (!c.option(h).value()) u.click(c.option(h));
    if (ui::OptionButton* cb = c.cashBank(h)) {
      // Set from code, as the order rows of the list do, when it is the chosen one.
      if (cb->value()) cb->setValue(false);
      u.click(*cb);
    }
    EXPECT_EQ(core::g().TekOper, c.tekOper);
    // The transfer's caption follows the cash or bank choice even while another option is chosen.
    // Paying a supplier from the cash desk keeps code 40, yet the caption already reads as a
    // transfer to the bank account.
    EXPECT_EQ(c.caption(h), c.captionWanted);
  }

  // The help texts lie where the list panel covers them.
  u.click(h.Label4[4]);
  u.click(h.optVidRasxSr[2]);
  EXPECT_EQ(h.labHelp.caption(), XozOper::kHelpIzderzhki);
  EXPECT_EQ(u.whyUnreachable(h.labHelp), "");
  u.click(h.optVidRasxSr[0]);
  // Paying a supplier needs the list, and its panel covers the help. For the transfer below, the
  // help is hidden outright instead.
  EXPECT_NE(u.whyUnreachable(h.labHelp), "");
  u.click(h.optVidRasxSr[5]);
  EXPECT_FALSE(h.labHelp.visible());
  u.click(h.optVidRasxSr[3]);
  EXPECT_EQ(h.labHelp.caption(), XozOper::kHelpRasxSr);
  EXPECT_TRUE(h.labHelp.visible());

  // A tab switch after another workstation moved the working date ends the program.
  fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(today) + 1) + " "});
  s.onMsgBox(ui::test::iconIs(ui::Icon::Error), ui::MsgResult::Ok);
  // The end of the program arrives as an exception out of the click, after the error message has
  // been answered.
  EXPECT_THROW(u.click(h.Label4[1]), ui::ProgramEnd);
}

TEST_F(HubTest, WarehouseSpinnerWrapsAndTheFilterListsSuppliers) {
  XozOper& h = open([](rec::Polzovatel& u) { u.TOper[0] = true; });
  EXPECT_EQ(h.labSkl.caption(), "1");
  EXPECT_EQ(h.labNazSkl.caption(), "Основной");
  // No supplier cards: only every supplier, and nothing chosen.
  ASSERT_EQ(h.cboOtborPostTow.listCount(), 1);
  EXPECT_EQ(h.cboOtborPostTow.list(0), XozOper::kVsePost);
  EXPECT_EQ(h.cboOtborPostTow.listIndex(), -1);

  // The warehouse numbers run in a ring from 1 to 3: down from 1 gives 3, and up from 3 gives 1
  // again.
  u.spinDown(h.SpinSklad);
  EXPECT_EQ(h.labSkl.caption(), "3");
  EXPECT_EQ(h.labNazSkl.caption(), "Заказы");
  u.spinUp(h.SpinSklad);
  EXPECT_EQ(h.labSkl.caption(), "1");
  u.spinUp(h.SpinSklad);
  EXPECT_EQ(h.labSkl.caption(), "2");
  EXPECT_EQ(h.labNazSkl.caption(), "Магазин");
  ui::unload<XozOper>();

  // With supplier cards (a deleted one too) the filter chooses every supplier.
  putPost({card(1, "Яблоки"), card(2, "Абрикосы", 0, today), card(3, "Груши")});
  XozOper& h2 = open();
  u.click(h2.Label4[2]);
  // Four rows: the one for every supplier and the three cards, the deleted one among them. The
  // party lists of the panel leave deleted cards out.
  ASSERT_EQ(h2.cboOtborPostTow.listCount(), 4);
  EXPECT_EQ(h2.cboOtborPostTow.list(0), XozOper::kVsePost);
  // Names are padded to 35 characters, here 8 letters and 27 blanks.
  EXPECT_EQ(h2.cboOtborPostTow.list(1), "Абрикосы" + std::string(27, ' '));
  // The rows are sorted by name while itemData keeps the card's number, so the last row, "Яблоки",
  // still leads to card 1.
  EXPECT_EQ(h2.cboOtborPostTow.itemData(3), 1);
  EXPECT_EQ(h2.cboOtborPostTow.listIndex(), 0);
}

// The file is a row of two-byte records, record n starting at byte (n - 1) * 2. A set option is
// stored as -1, the bytes FF FF.
TEST_F(HubTest, TheWorkstationsOptionsFile) {
  const std::string mem = db.appPath("Mem.dat");
  // Missing: every option clear, and reading makes no file.
  XozOper& h = open();
  EXPECT_EQ(h.chkMem.value(), 0);
  EXPECT_EQ(core::ReadMem(rec::NomMem::chkOkrug), 0);
  EXPECT_FALSE(fixtures::Db::exists(mem));
  ui::unload<XozOper>();

  // Record 1 alone: set; the others read clear. A half record reads clear too.
  fixtures::Db::writeBytes(mem, std::string("\xFF\xFF\xFF", 3));
  // Of the three bytes the first two make record 1, which reads -1. The third is half of record 2,
  // and a record that is not whole must count as clear.
  EXPECT_EQ(core::ReadMem(rec::NomMem::chkMem), -1);
  EXPECT_EQ(core::ReadMem(2), 0);
  EXPECT_EQ(core::ReadMem(rec::NomMem::chkNDSTowNakl), 0);
  XozOper& h2 = open();
  EXPECT_EQ(h2.chkMem.value(), -1);
  EXPECT_EQ(fixtures::Db::readBytes(mem), std::string("\xFF\xFF\xFF", 3));  // the load writes nothing

  // A click writes record 1 and nothing else.
  fixtures::Db::writeBytes(mem, std::string("\xFF\xFF\x00\x00\x00\x00\x00\x00\xFF\xFF", 10));
  // The box was loaded as set, so this click clears it. Bytes 0 and 1 become zero, while record 5
  // in bytes 8 and 9 must keep its FF FF. The length is passed to std::string because the text
  // contains zero bytes.
  u.click(h2.chkMem);
  EXPECT_EQ(fixtures::Db::readBytes(mem), std::string("\x00\x00\x00\x00\x00\x00\x00\x00\xFF\xFF", 10));
  u.click(h2.chkMem);
  EXPECT_EQ(fixtures::Db::readBytes(mem), std::string("\xFF\xFF\x00\x00\x00\x00\x00\x00\xFF\xFF", 10));
}

// FindZakaz takes the wanted number from NomZakaz and leaves its result in NomZakaz and TekZakaz,
// so both are checked beside the return value.
TEST_F(HubTest, FindZakazChoosesNoOrderThatIsNotThere) {
  const auto header = [](std::int16_t nom, std::int16_t kontr) {
    rec::ZakSha z;
    z.Nom = nom;
    z.Kontr = kontr;
    z.Sum = money(100 * nom);
    return z;
  };
  // Number 7 occurs twice with different counterparts. The case for 7 expects counterpart 2, so
  // the later header counts.
  db.put<rec::ZakSha>("\\ZakazKli.Sha", {header(7, 0), header(3, 1), header(7, 2)});
  XozOper& h = open();
  struct Case {
    std::int16_t nom;
    bool found;
    std::int16_t kontr;
  };
  // The order of the cases matters: 0 follows two orders that were found, so it also proves that a
  // failed lookup clears the header left in TekZakaz.
  for (const Case& c : {Case{5, false, 0}, Case{7, true, 2}, Case{3, true, 1}, Case{0, false, 0}}) {
    SCOPED_TRACE(c.nom);
    h.NomZakaz = c.nom;
    EXPECT_EQ(h.FindZakaz(core::zakazKliFile()), c.found);
    EXPECT_EQ(h.NomZakaz, c.found ? c.nom : 0);
    EXPECT_EQ(h.TekZakaz.Nom, c.found ? c.nom : 0);
    EXPECT_EQ(h.TekZakaz.Kontr, c.kontr);
  }
  // No file: no order, and no file made.
  h.NomZakaz = 3;
  // Order 3 exists among the client orders but not here, so the lookup must depend on the file it
  // is given.
  EXPECT_FALSE(h.FindZakaz(core::zakazPosFile()));
  EXPECT_EQ(h.NomZakaz, 0);
  EXPECT_FALSE(fixtures::Db::exists(db.path("ZakazPos.Sha")));
}

}  // namespace
}  // namespace operations::test

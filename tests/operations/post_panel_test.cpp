// The hub's list panel: the client and supplier lists, choosing a row, the search and
// the keys of the list, and new and edited cards through the counterpart card.
#include <optional>

#include "core/forms/wwod.h"
#include "operations/xoz_oper.h"
#include "parties/priem_post_window.h"
#include "platform/base/text.h"
#include "tests/operations/hub_fixture.h"

namespace operations::test {
namespace {

// A row of the party lists as the user reads it.
std::string row(const std::string& naz, const std::string& saldo) {
  // The name fills 35 columns and the saldo is set right in 15, so "-20.00" gets 9 blanks before
  // it. Letters are counted with charCount because Cyrillic takes two bytes each in UTF-8. A name
  // over 35 or a saldo over 15 characters would make the count of blanks negative.
  return naz + std::string(35 - base::charCount(naz), ' ') + std::string(15 - saldo.size(), ' ') + saldo;
}

// Rights that open the client list first (dispatch), with the return to a supplier.
void clientsFirst(rec::Polzovatel& u) {
  u.TRasx[0] = true;
  u.TRasx[3] = true;
}

class PanelTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    // The client card slots live outside the window, so cards kept by an earlier test are dropped
    // here.
    parties::kartKliSlots() = {};
  }
};

TEST_F(PanelTest, PartyListsShowTheCardsNotDeletedAndTheirTotals) {
  // The saldo of 30 and the payable 1234.5 differ so that the row and the label below the list
  // cannot be confused.
  rec::Kontragent zerno = card(1, "Зерно", 30);
  zerno.SumProd = money(1234.5);
  rec::Kontragent broken = card(9, "Код не тот", 5);  // a card whose code lies beyond the file
  putKli({card(1, "Волков", 100), card(2, "Антонов", 50.5, today), card(3, "Борисов", -20), broken});
  putPost({zerno, card(2, "Удален", 99, today), card(3, "Мука", 7)});
  // A torn tail is no card.
  fixtures::Db::writeBytes(db.path("Post2.24"), fixtures::Db::readBytes(db.path("Post2.24")) + std::string(300, 'x'));

  XozOper& h = open(clientsFirst);
  EXPECT_EQ(h.panPost.caption(), "Клиенты");
  // Sorted by name, not by the order in the file. The deleted card has no row.
  EXPECT_EQ(rows(h), (std::vector<std::string>{row("Борисов", "-20.00"), row("Волков", "100.00"),
                                                row("Код не тот", "5.00")}));
  EXPECT_EQ(h.labListCount.caption(), "3");
  // 100 + 50.5 - 20 + 5 = 135.50, where 50.5 belongs to the deleted client.
  EXPECT_EQ(h.labSum.caption(), "135.50");  // the deleted client's saldo counts
  EXPECT_EQ(h.Label1.caption(), "Сумма к расчету");
  EXPECT_EQ(selected(h), row("Борисов", "-20.00"));
  EXPECT_EQ(core::g().TekKli, 3);
  EXPECT_EQ(h.labPostSaldo.caption(), "-20.00");
  u.select(h.cboPost, 2);
  // The row passes on code 9 as it stands in the card. No such record exists among the four, so
  // the saldo label stays empty although the row itself shows 5.00.
  EXPECT_EQ(core::g().TekKli, 9);
  EXPECT_EQ(h.labPostSaldo.caption(), "");

  u.click(h.optVidRasxTow1[3]);
  EXPECT_EQ(core::g().TekOper, 13);
  EXPECT_EQ(h.panPost.caption(), "Поставщики");
  EXPECT_EQ(rows(h), (std::vector<std::string>{row("Зерно", "30.00"), row("Мука", "7.00")}));
  // Counts the records of the file and not the rows: the deleted card is included, the 300 torn
  // bytes are not.
  EXPECT_EQ(h.KolPost, 3);
  EXPECT_EQ(h.labSum.caption(), "37.00");  // a deleted supplier counts nowhere
  EXPECT_EQ(h.Label1.caption(), "Сумма к выплате");
  EXPECT_EQ(core::g().TekPost, 1);
  EXPECT_EQ(h.labPostSaldo.caption(), "1 234.50");  // the amount payable, not the saldo
  u.select(h.cboPost, 1);
  EXPECT_EQ(core::g().TekPost, 3);
  // This card's saldo is 7, but its payable amount was never set.
  EXPECT_EQ(h.labPostSaldo.caption(), "0.00");
}

// The counterpart is chosen again only if the option in Mem.dat is set and its card has a row.
// Otherwise the first row is taken, which is "Борисов" after sorting.
TEST_F(PanelTest, RememberedCounterpartIsChosenAgainWhenListed) {
  putKli({card(1, "Волков"), card(2, "Антонов", 0, today), card(3, "Борисов")});
  struct Case {
    const char* name;
    bool remember;
    std::int16_t tekKli;
    const char* chosen;
  };
  for (const Case& c : {Case{"listed", true, 1, "Волков"}, Case{"deleted", true, 2, "Борисов"},
                        Case{"not in the file", true, 7, "Борисов"}, Case{"not remembered", false, 1, "Борисов"}}) {
    SCOPED_TRACE(c.name);
    // Record 1 of the options file: FF FF is set, two zero bytes are clear.
    fixtures::Db::writeBytes(db.appPath("Mem.dat"), c.remember ? std::string("\xFF\xFF", 2) : std::string(2, '\0'));
    // Has to be set before the window opens, because the load decides which row to choose.
    core::g().TekKli = c.tekKli;
    XozOper& h = open(clientsFirst);
    EXPECT_EQ(selected(h), row(c.chosen, "0.00"));
    ui::unload<XozOper>();
  }
}

// Clients have no file here and suppliers one card, so switching between the lists takes the
// button from off to on and back.
TEST_F(PanelTest, EditButtonFollowsTheRowsOfTheList) {
  putPost({card(1, "Мука")});
  XozOper& h = open(clientsFirst);
  EXPECT_EQ(h.cboPost.listCount(), 0);
  EXPECT_EQ(h.labSum.caption(), "0.00");
  EXPECT_FALSE(h.cmdKorrPost.enabled());
  u.click(h.optVidRasxTow1[3]);
  EXPECT_TRUE(h.cmdKorrPost.enabled());
  u.click(h.optVidRasxTow1[0]);
  EXPECT_FALSE(h.cmdKorrPost.enabled());
}

TEST_F(PanelTest, SearchAndKeysOfTheList) {
  struct Case {
    const char* name;
    std::vector<std::string> names;
    int select;                        // the row the user selects first; -1 leaves it
    std::optional<std::string> search; // searched for with "Поиск"; none: the key below
    std::string keys;                  // typed into the list when there is no search; "F3" the key
    int wanted;                        // the row selected afterwards
    bool notFound;
  };
  // A search starts below the selected row, wraps to the top and ends on the row it began from.
  // The first row is the exception: begun there, the search does not come back to it, so "ЛЬФ"
  // misses "Альфа". Letter case is ignored. "га" fits both "Гамма" and "Омега", and the nearer one
  // wins. Before any search F3 simply moves one row down, from the last row to the first.
  const std::vector<Case> cases = {
      {"F3 before any search", {"Альфа", "Бета", "Гамма"}, -1, std::nullopt, "F3", 1, false},
      {"F3 on the last row wraps", {"Альфа", "Бета", "Гамма"}, 2, std::nullopt, "F3", 0, false},
      {"the first row is never tested from the first row", {"Альфа", "Бета", "Гамма"}, 0, "ЛЬФ", "", 0, true},
      {"from a lower row the search ends on that row", {"Альфа", "Бета", "Гамма"}, 1, "бет", "", 1, false},
      {"from a lower row the search wraps to the top", {"Альфа", "Бета", "Гамма"}, 2, "альф", "", 0, false},
      {"a later row is found first", {"Альфа", "Бета", "Гамма", "Омега"}, 0, "га", "", 2, false},
      {"Ё and ё", {"Альфа", "ЁЖИК"}, 0, "ёж", "", 1, false},
      {"an empty list", {}, -1, "х", "", -1, true},
      {"type-ahead", {"Альфа", "Бета", "Гамма"}, 0, std::nullopt, "Г", 2, false},
      {"type-ahead with no row", {"Альфа", "Бета", "Гамма"}, 1, std::nullopt, "я", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<rec::Kontragent> cards;
    // The size is read before the card is added, so the codes run from 1 and match the places in
    // the file.
    for (const std::string& n : c.names) cards.push_back(card(static_cast<std::int16_t>(cards.size() + 1), n));
    // Removes the cards of the case before; without this the empty list would still show them.
    fixtures::Db::remove(db.path("Klient2.24"));
    if (!cards.empty()) putKli(cards);
    XozOper& h = open(clientsFirst);
    if (c.select >= 0) u.select(h.cboPost, c.select);
    // From here on the journal holds only what the search or key causes, so its messages can be
    // counted at the end.
    s.clearJournal();
    if (c.search) {
      // The answer is registered before the click, since the dialog opens and closes within that
      // click.
      s.onModal<core::FrmWwod1>([&](core::FrmWwod1& f, User& user) {
        EXPECT_EQ(f.caption(), "Поиск в списке");
        user.type(f.Text1, *c.search);
        user.click(f.Command1);
      });
      if (c.notFound)
        s.onMsgBox(ui::test::textIs(*c.search + " не найден!") && ui::test::titleIs("Поиск") &&
                       ui::test::iconIs(ui::Icon::Error),
                   ui::MsgResult::Ok);
      u.click(h.cmdFind);
      EXPECT_EQ(h.TekstPoisk, *c.search);
    } else if (c.keys == "F3") {
      u.key(h.cboPost, ui::Key::F3);
    } else {
      u.type(h.cboPost, c.keys);
    }
    EXPECT_EQ(h.cboPost.listIndex(), c.wanted);
    EXPECT_EQ(s.journal().messages.size(), c.notFound ? 1u : 0u);
    ui::unload<XozOper>();
  }
}

TEST_F(PanelTest, ACancelledSearchChangesNothing) {
  putKli({card(1, "Альфа"), card(2, "Бета")});
  XozOper& h = open(clientsFirst);
  s.onModal<core::FrmWwod1>([](core::FrmWwod1& f, User& user) {
    user.type(f.Text1, "бет");
    user.click(f.Command1);
  });
  u.click(h.cmdFind);
  // The first search moved to row 1. Going back to row 0 makes an unwanted move in the cancelled
  // searches visible.
  u.select(h.cboPost, 0);
  // Two ways to cancel: ".." presses the second button, and the empty text confirms an emptied
  // box.
  for (const char* reply : {"..", ""}) {
    s.onModal<core::FrmWwod1>([&](core::FrmWwod1& f, User& user) {
      EXPECT_EQ(f.Text1.text(), "бет");  // the last search is offered
      if (std::string(reply) == "..") {
        user.click(f.Command2);
      } else {
        // One Delete empties the box only while the offered text is selected as a whole; otherwise
        // a shorter text would be searched for.
        user.key(f.Text1, ui::Key::Delete);
        user.click(f.Command1);
      }
    });
    u.click(h.cmdFind);
    EXPECT_EQ(h.cboPost.listIndex(), 0);
    EXPECT_EQ(h.TekstPoisk, "бет");
  }
}

// The same button is tried with a card closed, a card whose write fails and a card saved. Only the
// last may touch the list, the count and the current client.
TEST_F(PanelTest, NewCardIsListedOnlyWhenWritten) {
  putKli({card(1, "Волков")});
  XozOper& h = open(clientsFirst);
  const auto before = rows(h);
  // Closed: nothing changes.
  s.onModal<parties::FrmPriemPost>([](parties::FrmPriemPost& c, User& user) {
    EXPECT_EQ(c.caption(), "Ввод нового клиента");
    user.type(c.Text1[0], "Закрытый\r");
    user.click(c.cmdCancel);
  });
  u.click(h.cmdWwodPost);
  EXPECT_EQ(rows(h), before);
  // The write fails: a message, the card stays open, and no row comes.
  s.onModal<parties::FrmPriemPost>([&](parties::FrmPriemPost& c, User& user) {
    user.type(c.Text1[0], "Сбойный\r");
    // Armed only now, just before saving, so that the first write to fail is the card's own.
    fs::fault::failAt(1);
    s.onMsgBox(textHas("Не удалось записать"), ui::MsgResult::Ok);
    user.click(c.cmdSave);
    // Cleared inside the dialog, so the later save of "Аистов" can succeed.
    fs::fault::reset();
    EXPECT_TRUE(c.isShown());
    user.click(c.cmdCancel);
  });
  u.click(h.cmdWwodPost);
  EXPECT_EQ(rows(h), before);
  EXPECT_EQ(db.get<rec::Kontragent>("\\Klient2.24").size(), 1u);
  // Saved: the row is added in its place and chosen.
  s.onModal<parties::FrmPriemPost>([](parties::FrmPriemPost& c, User& user) {
    user.type(c.Text1[0], "Аистов\r");
    user.click(c.cmdSave);
  });
  u.click(h.cmdWwodPost);
  EXPECT_EQ(rows(h), (std::vector<std::string>{row("Аистов", "0.00"), row("Волков", "0.00")}));
  EXPECT_EQ(h.cboPost.listIndex(), 0);
  // The new card is record 2 of the file but sorts before "Волков", so its row and its code
  // differ.
  EXPECT_EQ(h.cboPost.itemData(0), 2);
  EXPECT_EQ(core::g().TekKli, 2);
  EXPECT_EQ(h.labListCount.caption(), "2");
  EXPECT_EQ(h.KolKli, 2);

  // A new supplier from the supplier list.
  u.click(h.optVidRasxTow1[3]);
  s.onModal<parties::FrmPriemPost>([](parties::FrmPriemPost& c, User& user) {
    EXPECT_EQ(c.caption(), "Ввод нового поставщика");
    user.type(c.Text1[0], "Мука\r");
    user.click(c.cmdSave);
  });
  u.click(h.cmdWwodPost);
  EXPECT_EQ(rows(h), (std::vector<std::string>{row("Мука", "0.00")}));
  // There was no supplier file before, so the new card becomes number 1.
  EXPECT_EQ(core::g().TekPost, 1);
}

// The first card added to an empty list is chosen and can be edited at once.
TEST_F(PanelTest, TheFirstCardOfAnEmptyListCanBeEditedAtOnce) {
  XozOper& h = open(clientsFirst);
  ASSERT_EQ(h.cboPost.listCount(), 0);
  EXPECT_FALSE(h.cmdKorrPost.enabled());
  s.onModal<parties::FrmPriemPost>([](parties::FrmPriemPost& c, User& user) {
    user.type(c.Text1[0], "Аистов\r");
    user.click(c.cmdSave);
  });
  u.click(h.cmdWwodPost);
  EXPECT_EQ(rows(h), (std::vector<std::string>{row("Аистов", "0.00")}));
  EXPECT_TRUE(h.cmdKorrPost.enabled());
  // Shows that the card window really opened; without the flag a button that does nothing would
  // pass unnoticed.
  bool edited = false;
  s.onModal<parties::FrmPriemPost>([&](parties::FrmPriemPost& c, User& user) {
    edited = true;
    EXPECT_EQ(c.caption(), "Редактирование данных клиента");
    EXPECT_EQ(c.Text1[0].text(), "Аистов");
    user.click(c.cmdCancel);
  });
  u.click(h.cmdKorrPost);
  EXPECT_TRUE(edited);
}

TEST_F(PanelTest, EditedRowIsReadAgainFromTheFile) {
  putKli({card(1, "Волков", 10), card(2, "Борисов", 20)});
  XozOper& h = open(clientsFirst);
  // Sorting puts "Борисов" first, so row 1 is "Волков" with code 1.
  u.select(h.cboPost, 1);
  ASSERT_EQ(core::g().TekKli, 1);
  // Another workstation changes the card while it is open; the user closes it.
  s.onModal<parties::FrmPriemPost>([&](parties::FrmPriemPost& c, User& user) {
    EXPECT_EQ(c.caption(), "Редактирование данных клиента");
    rec::Kontragent k = card(1, "Яковлев", 555);
    // Replaces the file while the dialog is open. The cancel that follows saves nothing, so the
    // new name and saldo can reach the list only by reading the card again.
    putKli({k, card(2, "Борисов", 20)});
    user.click(c.cmdCancel);
  });
  u.click(h.cmdKorrPost);
  EXPECT_EQ(rows(h), (std::vector<std::string>{row("Борисов", "20.00"), row("Яковлев", "555.00")}));
  // The selection follows the card and not the text of the old row.
  EXPECT_EQ(selected(h), row("Яковлев", "555.00"));
  EXPECT_EQ(h.labPostSaldo.caption(), "555.00");
  // The card kept by the window must be refreshed too, or it would disagree with the row.
  EXPECT_EQ(h.kartKli(1)->NazKr, "Яковлев");
  // Saved by the user: the row shows what was written.
  s.onModal<parties::FrmPriemPost>([](parties::FrmPriemPost& c, User& user) {
    // End moves the cursor behind the name, so the typing extends it and does not replace it.
    user.key(c.Text1[0], ui::Key::End);
    user.type(c.Text1[0], " и К");
    user.click(c.cmdSave);
  });
  u.click(h.cmdKorrPost);
  EXPECT_EQ(selected(h), row("Яковлев и К", "555.00"));
  // The old row is replaced; adding the changed one beside it would give three.
  EXPECT_EQ(h.cboPost.listCount(), 2);
}

TEST_F(PanelTest, EveryClientRowOpensNoCard) {
  putKli({card(1, "Волков")});
  XozOper& h = open([](rec::Polzovatel& u) { u.TOper[3] = true; });
  EXPECT_EQ(core::g().TekOper, 23);
  EXPECT_EQ(rows(h), (std::vector<std::string>{"       Все клиенты", row("Волков", "0.00")}));
  u.select(h.cboPost, 0);
  // The row for every client carries code 0, which belongs to no card, so there is no saldo to
  // show and nothing to edit.
  EXPECT_EQ(core::g().TekKli, 0);
  EXPECT_EQ(h.labPostSaldo.caption(), "");
  u.click(h.cmdKorrPost);  // no card window: an unexpected one would fail the test
  EXPECT_EQ(h.cboPost.listCount(), 2);
}

}  // namespace
}  // namespace operations::test

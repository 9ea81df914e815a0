// The money windows drawn by the Qt window system: takings, settlements, other income,
// expenses, the cash and bank transfer, the month's money operations and the cash and
// bank report; every caption of their tables is there, uncut and uncovered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/period.h"
#include "core/records/core01.h"
#include "core/records/hub05.h"
#include "core/records/money13.h"
#include "money/kas_otc.h"
#include "money/peremesh.h"
#include "money/prix_sr.h"
#include "money/prosm_sr.h"
#include "money/rascet_post_window.h"
#include "money/rasx_sr.h"
#include "money/window_common.h"
#include "money/wyr_priem.h"
#include "platform/base/date.h"
#include "platform/ui/qt/qt_ui.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"

namespace {

class MoneyCaptions : public fixtures::qt::CaptionsQt {
 protected:
  void SetUp() override {
    fixtures::qt::smallFirm(db, base::clock().today());
    core::g().TekKli = 1;
    core::g().TekPost = 1;
  }
  // A month of money: opening balances, an income, an itemised expense of two lines
  // and a transfer from the cash desk to the bank.
  void monthOfMoney() {
    const double today = core::g().WorkDate;
    const std::string folder = "\\" + core::monthFolderName(today);
    std::vector<rec::Oborot> rows(32);
    rows[0].Sch50[0] = fixtures::money(1000);
    rows[0].Sch51[0] = fixtures::money(5000);
    db.put<rec::Oborot>(folder + "\\Dwig.dwg", rows);
    auto order = [&](std::int16_t nom, std::int16_t vid, std::int16_t dt, std::int16_t kt, double sum,
                     std::int16_t kasBank, const char* sod) {
      rec::KasOrder o;
      o.Nom = nom;
      o.Vid = vid;
      o.Data = today;
      o.Dt = dt;
      o.Kt = kt;
      o.Sum = fixtures::money(sum);
      o.KasBank = kasBank;
      o.Sod = sod;
      return o;
    };
    db.put<rec::KasOrder>(folder + "\\Ord.Dat", {order(1, 1, 50, 62, 1200, 1, "Касса от Иванова"),
                                                   order(2, 2, 44, 50, 30, 1, "Канцелярские товары"),
                                                   order(3, 3, 51, 50, 500, 0, "Из кассы на р/счет")});
    rec::OrdSod a, b;
    a.Nom = 1;
    a.NomOrder = 2;
    a.Sod = "Бумага";
    a.Sum = fixtures::money(10);
    b = a;
    b.Nom = 2;
    b.Sod = "Картридж";
    b.Sum = fixtures::money(20);
    db.put<rec::OrdSod>(folder + "\\Ord.Sod", {a, b});
  }
  int mes() const { return static_cast<int>(base::month(core::g().WorkDate)); }
  int god() const { return static_cast<int>(base::year(core::g().WorkDate)); }

  core::ScopedGlobals globals;
  fixtures::Db db;
  money::ScopedHubChoice hub{{}};
};

TEST_F(MoneyCaptions, Takings) {
  core::g().TekOper = 30;
  check<money::FrmWyrPriem>({"От кого:", "Реквизиты:", "Сальдо:", "Дата", "Сумма выручки", "Примечание", "Принять",
                             "Отказаться"});
}

TEST_F(MoneyCaptions, Settlements) {
  for (std::int16_t oper : {31, 40, 41, 44}) {
    SCOPED_TRACE(oper);
    core::g().TekOper = oper;
    check<money::FrmRascetPost>({"Наименование", "Адрес", "Конечное сальдо", "Дата", "Сумма расчета", "Примечание",
                                 "Записать", "Отказаться"});
  }
}

TEST_F(MoneyCaptions, OtherIncome) {
  core::g().TekOper = 33;
  check<money::FrmPrixSr>({"Остаток", "Записать", "Отказаться"});
}

TEST_F(MoneyCaptions, CashBankTransfer) {
  core::g().TekOper = 50;
  check<money::FrmPeremesh>({"Записать", "Отказаться"});
}

// The hub opens the expense window modally; with articles in the dictionary it comes up
// on its article panel (with none it would ask for one first). "Выбрать" then sends the
// panel behind the frame of the lines, whose caption becomes the article.
TEST_F(MoneyCaptions, Expenses) {
  rec::SprNaz art;
  art.Kod = 1;
  art.Naz = "Канцелярские товары";
  db.put<rec::SprNaz>("\\SredsRas.Dat", {art});
  monthOfMoney();
  struct Case {
    std::int16_t oper;
    bool cash;
    const char* balance;
  } cases[] = {{42, true, "Остаток  в кассе"}, {43, false, "Остаток  на р/счете"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oper);
    core::g().TekOper = c.oper;
    money::HubChoice choice;
    choice.rasxCash = c.cash;
    money::ScopedHubChoice chosen(choice);
    fixtures::qt::BoxWatch watch;
    bool seen = false;
    whenIdle([&] {
      if (!ui::isLoaded<money::FrmRasxSr>()) return;
      auto& f = ui::form<money::FrmRasxSr>();
      // The article panel lies over the lines and their hint until an article is chosen.
      checkShown(f,
                 {"Статья расхода", "Выбирете или введите новую статью расхода", "Добавить новую статью", "Выбрать",
                  c.balance, "Записать", "Отказаться", "Платежки", "Ввод описания", "Содержание операции", "Сумма"},
                 {"frmRasxSr.Label1(0)"});
      fixtures::qt::userClick(f.cmdNext);
      EXPECT_EQ(f.fram.caption(), "Канцелярские товары");
      checkShown(f, {"Канцелярские товары", "Двойной щелчек в списке - удаление строки", "Ввод содержания и суммы",
                     c.balance, "Записать", "Отказаться", "Платежки"});
      fixtures::qt::userClick(f.cmdAddSod);
      EXPECT_TRUE(f.panSoder.visible());
      checkShown(f, {"Ввод описания", "Содержание операции", "Сумма", "Записать", "Отказаться"});
      seen = true;
      f.hide();
    });
    money::OpenRasxSr();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(watch.seen().empty()) << fixtures::qt::joined(watch.seen());
  }
}

// With no article yet the window asks for one at once through the program's input
// dialog (its own modal window, which waits for the user); the article typed there is
// the one the article panel then offers.
TEST_F(MoneyCaptions, ExpensesFirstArticle) {
  monthOfMoney();
  core::g().TekOper = 42;
  fixtures::qt::BoxWatch watch;
  bool asked = false, seen = false;
  std::function<void()> check;
  check = [&] {
    if (ui::isLoaded<core::FrmWwod1>()) return whenIdle(check);  // the prompt is still closing
    if (!ui::isLoaded<money::FrmRasxSr>()) return;
    auto& f = ui::form<money::FrmRasxSr>();
    EXPECT_EQ(f.cboRasx.text(), "Аренда");
    checkShown(f, {"Статья расхода", "Выбирете или введите новую статью расхода", "Добавить новую статью", "Выбрать"},
               {"frmRasxSr.Label1(0)"});
    seen = true;
    f.hide();
  };
  whenIdle([&] {
    if (!ui::isLoaded<core::FrmWwod1>()) return;
    auto& w = ui::form<core::FrmWwod1>();
    asked = w.caption() == "Статья расхода";
    fixtures::qt::userClick(w.Text1);
    for (const QChar ch : QStringLiteral("Аренда")) {
      QKeyEvent down(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(ui::qt::widgetOf(w.Text1), &down);
      QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(ui::qt::widgetOf(w.Text1), &up);
    }
    whenIdle(check);
    fixtures::qt::userClick(w.Command1);
  });
  money::OpenRasxSr();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(watch.seen().empty()) << fixtures::qt::joined(watch.seen());
}

TEST_F(MoneyCaptions, MonthOperations) {
  monthOfMoney();
  checkOpened<money::FrmProsmSr>({" N", "Дата", "    Вид операции", "    Содержание", "Д-т", "К-т", "  Сумма",
                                  "Просмотр", "Все операции", "Приход", "Расход", "Перемещения", "Отбор",
                                  "По дебету счета...", "По кредиту счета...", "Период...", "По содержанию...",
                                  "Печать", "Выход"},
                                 [&] { money::OpenProsmSr(mes(), god()); });
}

// The day boxes stand after "с" and "по" (one label "с          по" whose blanks lay
// under the first box hid its "с").
TEST_F(MoneyCaptions, CashAndBankReport) {
  monthOfMoney();
  const std::vector<std::string> common = {
      " N", "Дата", "Документ", "          Наименование статьи", "Д-т", "К-т", "     Приход", "     Расход",
      "     Сальдо", "?", "Отбор", "Вид", "Свернутый", "Развернутый", "Печать", "Выход", "Фильтр отбора",
      "По дате:", "с", "по", "По № документа", "По наименванию статьи", "По дебету счета", "По кредиту счета",
      "По сумме", "Начать", "Закрыть"};
  for (const char* tag : {"50", "51"}) {
    SCOPED_TRACE(tag);
    std::vector<std::string> captions = common;
    if (std::string(tag) == "51") captions.push_back("Платежные поручения");
    checkOpened<money::FrmProsmKasOtc>(captions, [&] { money::OpenProsmKasOtc(tag, mes(), god()); });
  }
}

}  // namespace

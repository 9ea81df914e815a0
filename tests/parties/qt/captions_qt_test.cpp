// The counterpart windows drawn by the Qt window system: the card, the discount table,
// the accounts of a month, the summary table and the account journal; every caption of
// their tables is there, uncut and uncovered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "parties/klient3.h"
#include "parties/priem_post_window.h"
#include "parties/prosm_kli.h"
#include "parties/prosm_kli2.h"
#include "parties/skidki.h"
#include "platform/base/date.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"

namespace {

class PartiesCaptions : public fixtures::qt::CaptionsQt {
 protected:
  void SetUp() override { fixtures::qt::smallFirm(db, base::clock().today()); }
  core::ScopedGlobals globals;
  fixtures::Db db;
};

TEST_F(PartiesCaptions, CounterpartCard) {
  for (const char* tag : {"-2", "-1", "K"}) {
    SCOPED_TRACE(tag);
    parties::kartKliSlots().tag = tag;
    // A supplier's card is the short one, without the client's discount boxes.
    const fixtures::qt::NeverShown noDiscounts = {"frmPriemPost.chkSkidR", "frmPriemPost.chkSkidG"};
    check<parties::FrmPriemPost>({"Краткое наименование (для печати в списках)",
                                  "Полное наименование (для печати в документах)", "Юридический адрес", "Р/счет",
                                  "БИК", "Наименование банка", "ИНН", "Код по ОКОНХ", "Код по ОКПО", "Кор.счет",
                                  "Примечание", "Настройка",
                                  "Записать", "Закрыть"},
                                 {}, std::string(tag) == "-1" ? noDiscounts : fixtures::qt::NeverShown{});
  }
}

TEST_F(PartiesCaptions, Discounts) {
  check<parties::Skidki>({"Ввод новой", "Не делать скидки на товары с торговой наценкой ниже", "Выход"});
}

TEST_F(PartiesCaptions, AccountsOfMonth) {
  const double today = core::g().WorkDate;
  for (const char* kind : {"K", "P"}) {
    SCOPED_TRACE(kind);
    parties::klient3Slots() = {kind, base::month(today), base::year(today)};
    check<parties::Klient3>({"Код", "Дата проведения последней операции", "Скидки:", "Адрес, телефон", "Примечание",
                             "Конечное сальдо", "Сальдо на начало месяца", "Журнал операций"});
  }
  parties::klient3Slots() = {};
}

TEST_F(PartiesCaptions, SummaryAndJournal) {
  const double today = core::g().WorkDate;
  parties::klient3Slots() = {"K", base::month(today), base::year(today)};
  parties::Klient3& acc = ui::form<parties::Klient3>();
  acc.cmdOper.tag = "K";
  check<parties::FrmProsmKli>({});
  acc.lstKli.tag = "K";
  acc.cmdVurn.tag = "1";
  check<parties::FrmProsmKli2>({});
  parties::klient3Slots() = {};
}

}  // namespace

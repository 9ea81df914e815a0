// The text and list previews and the waybill print settings drawn by the Qt window
// system, with their print panel and font frame brought into view: every caption of
// their tables is there, uncut and uncovered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/records/printing09.h"
#include "platform/base/date.h"
#include "printing/preview/f_prn_lst.h"
#include "printing/preview/frm_pr_nak.h"
#include "printing/orders/dogovor.h"
#include "printing/preview/param_pech.h"
#include "printing/waybill/print_nas.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"

namespace {

class PrintingCaptions : public fixtures::qt::CaptionsQt {
 protected:
  void SetUp() override { fixtures::qt::smallFirm(db, base::clock().today()); }
  core::ScopedGlobals globals;
  fixtures::Db db;
};

TEST_F(PrintingCaptions, TextPreview) {
  checkOpened<printing::FrmPrNak>(
      {"Настройка печати", "Число копий:", "Портрет", "Печать", "Размер шрифта", "Уменьшить", "Полужирный",
       "Закрыть"},
      [] { printing::showTextPreview(rec::VidPech::Nakl, "Документ", "НАКЛАДНАЯ № 12\r\nот 15-01-2024", 10); });
}

TEST_F(PrintingCaptions, ListPreview) {
  checkOpened<printing::FPrnLst>(
      {"Настройка печати", "Печать", "Закрыть", "Размер шрифта", "Уменьшить", "Увеличить", "Полужирный"},
      [] { printing::showListPreview(rec::VidPech::NaklList, "Документ", {"Строка 1", "Строка 2"}, 10); });
}

TEST_F(PrintingCaptions, WaybillPrintSettings) {
  checkOpened<printing::PrintNas>(
      {"Наименование документа:", "Внутренняя приходная накладная", "№ докум.",
       "Печатать в документах реквизиты Вашего основного предприятия", "Код   товара",
       "При печати сортировать товары по наименованию", "В том числе НДС", "Сумма торговой наценки",
       "Записать", "Закрыть"},
      [] { printing::showPrintNas(); });
}

TEST_F(PrintingCaptions, ContractEditor) { check<printing::FrmEditZak>({"Сохранить", "Закрыть"}); }

}  // namespace

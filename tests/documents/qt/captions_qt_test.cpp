// The note journal and the act journal drawn by the Qt window system: every caption of
// their tables is there, uncut and uncovered, the "по" row of the period included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/prosm4.h"
#include "core/globals.h"
#include "documents/frm_doc5.h"
#include "documents/frm_doc_akt.h"
#include "platform/base/date.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"

namespace {

class DocumentsCaptions : public fixtures::qt::CaptionsQt {
 protected:
  void SetUp() override { fixtures::qt::smallFirm(db, base::clock().today()); }
  core::ScopedGlobals globals;
  fixtures::Db db;
};

TEST_F(DocumentsCaptions, NoteJournal) {
  ui::form<analysis::Prosm4>();
  check<documents::FrmDoc5>({"Кол-во", "По цене прихода",
                             "Торговая наценка", "По цене продажи", "Непроводная", "Печать накладных с учетом возвратов",
                             "Печать счет-фактуры", "Без НДС", "Печатать", "Отказаться", "Товарная накладная",
                             "Поиск в списке", "Суммировать одинаковый товар", "Начать", "Печать", "Закрыть",
                             "По товарной группе"});
}

// The dispatch notes' goods table adds the warehouse price, sum and discount columns.
TEST_F(DocumentsCaptions, DispatchNoteJournal) {
  ui::form<analysis::Prosm4>().panProsm.tag = std::string("1");
  check<documents::FrmDoc5>({"Цена_Склада", "Сумма_Склада", "Сумма_Скидки"});
}

TEST_F(DocumentsCaptions, ActJournal) {
  ui::form<analysis::Prosm4>();
  check<documents::FrmDocAkt>({"Закрыть", "Цена_до_переоц."});
}

// Transfer acts have a table of their own: the two warehouse columns among them.
TEST_F(DocumentsCaptions, TransferActJournal) {
  ui::form<analysis::Prosm4>().optPerem.setValue(true);
  check<documents::FrmDocAkt>({"Закрыть", "Ск_Нач", "Ск_Кон"});
}

}  // namespace

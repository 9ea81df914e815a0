// The note journal and the act journal drawn by the Qt window system: every caption of
// their tables is there, uncut and uncovered, the "по" row of the period included; the
// act search's results, filled after opening, are seen whole too.
#include <gtest/gtest.h>

#include <QAction>
#include <QWidget>

#include <string>
#include <vector>

#include "analysis/prosm4.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "core/period.h"
#include "core/records/dispatch07.h"
#include "documents/frm_doc5.h"
#include "documents/frm_doc_akt.h"
#include "platform/base/date.h"
#include "platform/ui/qt/qt_ui.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"

namespace {

class DocumentsCaptions : public fixtures::qt::CaptionsQt {
 protected:
  void SetUp() override { fixtures::qt::smallFirm(db, base::clock().today()); }
  core::ScopedGlobals globals;
  fixtures::Db db;

  // Two acts of today in the month's files of the kind (revaluation or transfer), with
  // the sizes of a busy firm: five-digit document numbers, thousands of pieces, prices
  // in the tens of thousands and sums in the tens of millions, warehouse numbers of two
  // digits.
  void actsOfToday(bool pereoc) {
    const double today = base::clock().today();
    const std::string month = core::monthFolderName(today);
    std::vector<rec::AktSha> heads;
    std::vector<rec::AktSod> lines;
    for (std::int16_t a = 1; a <= 2; ++a) {
      rec::AktSha h;
      h.Nom = a;
      h.Data = today;
      h.NomDok = 12345.0f + a;
      h.Sum = fixtures::money(1234567.89);
      h.Txt = pereoc ? "Уценка" : "с 12 на 21";
      heads.push_back(h);
      for (int i = 1; i <= 2; ++i) {
        rec::AktSod l;
        l.NomAkt = a;
        l.Tow = i;
        l.Post = 1;
        l.ZenStar = fixtures::money(12345.67);
        l.ZenNow = fixtures::money(23456.78);
        l.Kol = fixtures::money(1234.567);
        l.Skl = 12;
        l.Skl2 = 21;
        lines.push_back(l);
      }
    }
    db.put<rec::AktSha>(month + (pereoc ? "\\Ocen2.Sha" : "\\Akt2.Sha"), heads);
    db.put<rec::AktSod>(month + (pereoc ? "\\Ocen3.Sod" : "\\Akt3.Sod"), lines);
  }

  // The search of every line as the user runs it: "Поиск", "По наименованию товара или
  // категории", then "Ок" on the empty input window.
  static void searchAll(documents::FrmDocAkt& f) {
    whenIdle([] {
      if (!ui::isLoaded<core::FrmWwod1>()) return;
      fixtures::qt::userClick(ui::form<core::FrmWwod1>().Command1);
    });
    QAction* item = nullptr;
    for (QAction* a : ui::qt::widgetOf(f)->findChildren<QAction*>())
      if (a->text() == QStringLiteral("По наименованию товара или категории")) item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(f.Panel3D2.visible());
    ASSERT_EQ(f.Grid1.rows(), 2 + 4) << "the header, four lines and the totals";
  }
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

// The results of a search, shown over the journal once the input window is confirmed:
// each header and each cell of the results grid is seen whole, in both act kinds.
TEST_F(DocumentsCaptions, RevaluationActSearchResults) {
  actsOfToday(true);
  ui::form<analysis::Prosm4>();
  check<documents::FrmDocAkt>({"Закрыть"}, {}, {}, searchAll);
}

TEST_F(DocumentsCaptions, TransferActSearchResults) {
  actsOfToday(false);
  ui::form<analysis::Prosm4>().optPerem.setValue(true);
  check<documents::FrmDocAkt>({"Закрыть"}, {}, {}, searchAll);
}

}  // namespace

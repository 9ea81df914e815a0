// The certificate window drawn by the Qt window system, with its card, goods list, goods
// chooser and catalogue panels brought into view: every caption of their tables is
// there, uncut and uncovered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "certificates/spr_sert.h"
#include "core/globals.h"
#include "platform/base/date.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"

namespace {

class CertificateCaptions : public fixtures::qt::CaptionsQt {
 protected:
  void SetUp() override { fixtures::qt::smallFirm(db, base::clock().today()); }
  core::ScopedGlobals globals;
  fixtures::Db db;
};

TEST_F(CertificateCaptions, CertificateWindow) {
  check<certificates::SprSert>(
      {"Всего в списке", "Ввод нового сертификата", "Сортировка", "Поиск", "Печать просроченных", "Выход",
       "ТОВАРЫ В СЕРТИФИКАТЕ", "Добавить товар", "Справочник наименований товаров", "Сортировка таблицы",
       "По убыванию", "Начать", "Закрыть", "Удалить", "Поставщик", "Ввод нового", "Редактировать",
       "Завод-изготовитель", "Номер сертификата", "Орган по стандартизации", "Дата выдачи сертификата",
       "Дата окончания действия", "Записать", "Выбрать", "Справочники групп и категорий товаров", "Ввод новой",
       "Показывать удаленные", "Поиск в списке", "Искать", "По наименованию",
       "Щелчок в строке - переход на сертификат", "Товарная группа", "Наименование", "Отказаться",
       "!"});
}

}  // namespace

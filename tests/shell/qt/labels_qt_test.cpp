// Every window of the start-up, the main window and the goods catalogue rendered by the
// Qt window system: each caption of its table is there, none is wider or taller than
// its control, and none is drawn under another control. Panels and frames shown only
// now and then (behind another panel, hidden, beyond the edge of a narrow window) are
// brought into view and checked too, as are buttons shown only in some states.
#include <gtest/gtest.h>

#include <QLabel>

#include <cstdio>
#include <string>
#include <vector>

#include "core/forms/baza_connect.h"
#include "core/forms/parol.h"
#include "core/forms/parol_wwod.h"
#include "core/forms/passwords.h"
#include "core/forms/user1.h"
#include "core/forms/wwod.h"
#include "core/globals.h"
#include "goods/findpost.h"
#include "goods/sprtow.h"
#include "goods/wwodtow.h"
#include "goods/wwodtow2.h"
#include "goods/wybtowar.h"
#include "platform/base/date.h"
#include "platform/base/text.h"
#include "shell/backup.h"
#include "shell/curs.h"
#include "shell/mdi_form1.h"
#include "shell/rekvisit.h"
#include "shell/sklad_nam.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"

namespace {

// Opens the windows one after another against a small database that SetUp fills, one or two
// records to a file, so that lists and lookups have rows to draw. Each test hands the inherited
// check a form type and the captions it must find; where needed it adds a step that prepares the
// form, a list of labels to leave out, and a closing step that inspects the form. Some windows
// take their input from shared state instead: core::g(), the card's slots or the label of another
// form. That state has to be set before the check that reads it.
class ShellCaptions : public fixtures::qt::CaptionsQt {
 protected:
  void SetUp() override {
    // The clock is read once, so the connection, the rate's date and the year in the file names
    // agree even if midnight passes during the set-up.
    const double today = base::clock().today();
    db.connect(today);
    // Two records, because the requisites window has a tab for each of two firms.
    db.put<rec::Rekvisit>("\\Rekw2.dat", {shell::defaultRekvisit(1), shell::defaultRekvisit(2)});
    rec::Kurs k;
    k.Data = today;
    k.Kurs = fixtures::money(92.5);
    db.put<rec::Kurs>("\\Curs.dat", {k});
    // The same record goes to the file and to memory, so a window sees one rate whichever of the
    // two it reads.
    core::g().TekKurs = k;
    rec::SprNaz otd;
    otd.Kod = 1;
    otd.Naz = "Центральный";
    db.put<rec::SprNaz>("\\Otd.dat", {otd});
    rec::SprNaz sht;
    sht.Kod = 1;
    sht.Naz = "шт";
    db.put<rec::SprNaz>("\\EdIzm.dat", {sht});
    rec::Polzovatel admin;
    admin.Kod = 1;
    core::setUserName(admin, "Администратор");
    db.put<rec::Polzovatel>("\\User2.dat", {admin});
    fixtures::Db::writeText(db.appPath("Baza.set"), {db.baza()});
    // Copied after the name is set and the record is stored, so the user in memory starts out
    // equal to the one in User2.dat.
    core::g().TekUser = admin;
    core::g().UserKlass = 1;
    // The reference makes the loop change the array itself. Only the copy in memory gets these
    // rights; the stored record was written before them.
    for (auto& r : core::g().TekUser.TOper) r = true;

    char yy[8];
    // Goods files carry the year's last two digits as their extension: 2026 gives "26" and so
    // \Grup.26, \Kateg.26 and \Towar6.26. The zero padding matters for a year such as 2005, which
    // must give "05" and not "5".
    std::snprintf(yy, sizeof yy, "%02d", base::year(today) % 100);
    rec::TowGrup g;
    g.Kod = 1;
    g.Naz = "Напитки";
    rec::TowKat kat;
    kat.Kod = 1;
    kat.Grup = 1;
    kat.Naz = "Вино";
    rec::Towar t;
    t.Kod = 1;
    // The codes form a chain that must stay whole: item 1 points to category 1, which points to
    // group 1, and EdIzm 1 is the unit "шт" stored above.
    t.Kat = 1;
    t.EdIzm = 1;
    t.Naz = "Красное сухое";
    t.ZenOtp = fixtures::money(100);
    // Copied once the first item is complete, so the pie shares its category, unit and price of
    // 100; only the code, the name and Sost differ.
    rec::Towar pie = t;
    pie.Kod = 2;
    pie.Naz = "Пирог";
    pie.Sost = true;  // opens the card widened, with its composition frame
    db.put<rec::TowGrup>(std::string("\\Grup.") + yy, {g});
    db.put<rec::TowKat>(std::string("\\Kateg.") + yy, {kat});
    db.put<rec::Towar>(std::string("\\Towar6.") + yy, {t, pie});
  }

  // Declared before db, so it is built first and destroyed last: the database is connected and
  // torn down within its lifetime. Swapping the two members would reverse that.
  core::ScopedGlobals globals;
  fixtures::Db db;
};

// Labels that carry values between windows and are never shown.
const fixtures::qt::NeverShown kWwodHidden = {"frmWwod1.Label2", "frmWwod1.Label3", "FrmWwod1.Label2",
                                              "FrmWwod1.Label3"};

TEST_F(ShellCaptions, Login) { check<core::Parol>({"Открыть", "Выход", "Расположение базы:"}); }

// A database folder too long for the two lines under "Расположение базы:" keeps its
// end whole, "…" before it, each line within the label (it was cut at both sides).
TEST_F(ShellCaptions, LoginWithALongFolder) {
  // The last part of the path, 53 characters long, which must survive the shortening whole.
  const QString tail = QStringLiteral("shared_trading_firm_database_on_office_server_2026_q1");
  const std::string folder = db.root() + "/office_server/firm_databases/archive_of_the_year/" + tail.toStdString();
  fixtures::Db::makeDir(folder);
  // The login is about to be pointed at the new folder, which would otherwise hold no user file.
  fixtures::Db::writeBytes(folder + "/User2.dat", fixtures::Db::readBytes(db.path("User2.dat")));
  // The path in memory and the one in Baza.set are changed together, so both name the long folder.
  core::g().PathBaza = folder;
  fixtures::Db::writeText(db.appPath("Baza.set"), {folder});
  check<core::Parol>({"Открыть", "Выход", "Расположение базы:"}, {}, {}, [&](core::Parol& f) {
    auto* label = qobject_cast<QLabel*>(ui::qt::widgetOf(f.Label3));
    // A failed ASSERT leaves only this lambda, not the whole test; it is needed here because the
    // next lines use the pointer.
    ASSERT_NE(label, nullptr);
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    // Lines times line spacing must fit the height inside the frame: two lines at 15 pixels each
    // need 30.
    EXPECT_LE(lines.size() * label->fontMetrics().lineSpacing(), label->contentsRect().height()) << lines.size();
    for (const QString& line : lines)
      EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width()) << line.toStdString();
    // Splitting gives at least one element even for an empty text, so front() is valid here.
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("…"))) << label->text().toStdString();
    // The lines are joined with nothing between them and the one-character "…" is dropped, so
    // "…/ab" over "cd" becomes "/abcd", which can be compared with the real path.
    const QString seen = lines.join(QString()).mid(1);
    EXPECT_TRUE(QString::fromStdString(folder).endsWith(seen)) << label->text().toStdString();
    // An empty text would pass the comparison above, since every string ends with the empty one;
    // this line rules that out and demands the whole last folder name.
    EXPECT_TRUE(seen.endsWith(tail)) << label->text().toStdString();
  });
}

TEST_F(ShellCaptions, DatabaseList) {
  check<core::BazaConnect>({"Наименование:", "Путь к базе:", "Редактировать", "Добавить", "Удалить", "Ок", "Закрыть"});
}

TEST_F(ShellCaptions, Users) {
  // The captions are compared as the forms spell them: "р\\счетом" is one backslash on the screen,
  // while "р/сч." has a forward slash.
  check<core::User1>({"Прием от поставщиков", "Прием по заказам", "Возврат от покупателей", "Отпуск за наличный расчет",
                      "Отпуск на реализацию", "Отпуск по заказам", "Возврат поставщикам", "Перемещение между складами",
                      "Переоценка", "Списание", "Прием заказов от клиентов", "Формирование заказов поставщикам",
                      "Прием выручки от клиентов", "Возврат сумм от поставщиков", "Прием оплаты за заказ",
                      "Прочие доходы", "Расчеты с поставщиками", "Издержки обращения", "Прочие расходы",
                      "Возврат оплаты заказов", "Перемещение между кассой и р/сч.", "Смена курса у.е.",
                      "Разрешить операции с кассой", "Разрешить операции с р\\счетом", "Анализ товарных остатков",
                      "Контроль по сроку реализации", "Контроль наценки при изменении курса у.е.",
                      "Формирование списка дефицита", "Маркетинг", "Приходные", "Расходные", "Акты", "Архив продаж",
                      "Оборот", "Отчет по банку", "Кассовый отчет", "Товарные отчеты", "Поставщики", "Клиенты",
                      "Результаты", "Статистика", "Изменить", "Удалить", "Ввод нового", "Пароль", "Повтор", "Записать",
                      "Закрыть"});
}

TEST_F(ShellCaptions, InputDialog) {
  // The input dialog with the longest prompts the start-up asks.
  check<core::FrmWwod1>(
      {"Ок", "Отмена", "Введите наименование базы данных:"},
      [](core::FrmWwod1& f) {
        f.setCaption("Ввод новой базы данных");
        // The \r starts a new line within the caption; the expected list above names only the part
        // after it.
        f.Label1.setCaption(
            "Внимание! Данную операцию должен выполнять сетевой администратор!\rВведите наименование базы данных:");
      },
      kWwodHidden);
  // Only the buttons are listed by name here; the long prompt is set to put the label under its
  // heaviest load.
  check<core::FrmWwod1>(
      {"Ок", "Отмена"},
      [](core::FrmWwod1& f) {
        f.setCaption("Ввод пароля Администратора");
        f.Label1.setCaption(
            "Внимание! Только администратор может вводить новых пользователей и назначать им пароли и уровни "
            "доступа!\rВведите пароль администратора (позже его можно сменить):");
      },
      kWwodHidden);
}

TEST_F(ShellCaptions, PasswordDialog) {
  // The administrator's password of a new database, typed twice.
  check<core::FrmParolWwod>({"Пароль:", "Повторите пароль:", "Ок", "Отмена"}, [](core::FrmParolWwod& f) {
    f.setCaption("Ввод пароля Администратора");
    // The same words as the second prompt of InputDialog, so a change of the wording belongs in
    // both places.
    f.Label1.setCaption(
        "Внимание! Только администратор может вводить новых пользователей и назначать им пароли и уровни "
        "доступа!\rВведите пароль администратора (позже его можно сменить):");
  });
}

TEST_F(ShellCaptions, MainWindow) {
  check<shell::MDIForm1>({"Меню", "Справочники", "Товары", "Сертификаты", "Наименования складов", "Реквизиты предприятия...",
                          "Ввод пользователей...", "Расположение базы данных...", "Резервное копирование",
                          "Автор..."});
  // No caption is required by name, but the window is still opened and goes through the check.
  check<shell::About>({});
}

TEST_F(ShellCaptions, Settings) {
  check<shell::FrmRekvisit>({"Предприятие облагается НДС",
                             "Ежемесячное закрытие финансового периода с переносом остатков по счетам", "Записать",
                             "Закрыть"});
  check<shell::SkladNam>({"Всего складов", "Ввод нового", "Сменить название", "Выход"});
  // The sound rate stored by SetUp matters here: with no usable rate in the file, this window
  // first opens the input dialog to ask for one.
  check<shell::FrmVievCurs>({"Новый курс", "Выход"});
}

TEST_F(ShellCaptions, Backup) {
  check<shell::FileCopyReserv>({"Путь к базе данных:", "Создание резервной копии базы данных", "Диск",
                                "На диске свободно", "Папка для архивной копии:", "Создать копию базы сейчас",
                                "Создавать копию базы в эту папку при каждом запуске программы", "Сохранить",
                                "Закрыть"});
}

TEST_F(ShellCaptions, GoodsCatalogue) {
  check<goods::SprTow>({"Ввод новой", "Редактировать", "Ввод товара", "Сортировка", "Ценники",
                        "Поиск повторов в наименованиях", "Список для печати ценников", "По убыванию", "Начать",
                        "Отказаться", "Записать", "Принтер", "Настройка", "Печатать"});
}

TEST_F(ShellCaptions, GoodsChooser) {
  check<goods::WybTowar>({"Группы", "Ввод новой", "Редактир.", "Категории", "Удалить категорию", "Ввод нового", "Редактировать", "Выбрать", "% отходов", "Поиск в списке", "Искать",
                          "По наименованию", "По коду товара", "Отказаться"});
}

TEST_F(ShellCaptions, GoodsCard) {
  const std::vector<std::string> card = {"Код товара",
                                         "Товарная группа",
                                         "Категория",
                                         "Наименование, сорт, цвет, вес(объем), производитель...",
                                         "Печатать в прайс-листе",
                                         "Составная продукция",
                                         "Ед.измерен. на складе",
                                         "Последняя цена прихода",
                                         "Отпускная цена за ед.изм.склада",
                                         "НДС %",
                                         "Кол-во ед. в упаковке",
                                         "Минимальный запас (лимит)",
                                         "Стеллаж",
                                         "Норма отходов %",
                                         "Записать",
                                         "Отказаться",
                                         "Единицы измерения",
                                         "Добавить",
                                         "Закрыть"};
  // The slots outlive a single window, so they are cleared first; values left from an earlier
  // opening would otherwise choose the item.
  goods::kartTowSlots() = {};
  goods::kartTowSlots().labTowCaption = "-1";  // a new item in category 1
  check<goods::WwodTow>(card);
  goods::kartTowSlots().labTowCaption = "2";  // the composite item: the card widened
  goods::kartTowSlots().labTowTag = "-1";
  // A copy, so the 19 captions of the plain card stay as they are and the composite item is asked
  // for 20.
  std::vector<std::string> composite = card;
  composite.push_back("Состав продукции");
  check<goods::WwodTow>(composite);
}

TEST_F(ShellCaptions, ShortGoodsCard) {
  const std::vector<std::string> card = {"Код товара", "Последняя цена прихода", "Печатать в прайс-листе",
                                         "Товарная группа", "Единицы измерения", "Добавить", "Закрыть",
                                         "Записать", "Отказаться"};
  // This card is given its item through the chooser's label and not through the slots: "-1" stands
  // for a new item.
  ui::form<goods::WybTowar>().labTow.setCaption("-1");
  check<goods::WwodTow2>(card);
  // Code 1 is the plain item from SetUp, so the same nine captions are checked again on a card
  // with stored values.
  ui::form<goods::WybTowar>().labTow.setCaption("1");
  check<goods::WwodTow2>(card);
}

TEST_F(ShellCaptions, SuppliersOfGoods) {
  check<goods::FindPostTowarow>({"Закрыть"}, [](goods::FindPostTowarow& f) {
    // Tag and label describe the same item: code 1, and its category "Вино" followed by its name.
    f.tag = "1";
    f.labTow.setCaption("Вино Красное сухое");
  });
}

}  // namespace

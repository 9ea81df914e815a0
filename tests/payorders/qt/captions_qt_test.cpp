// The payment-order window drawn by the Qt window system, with its edit and filter
// panels brought into view: every caption of its table is there, uncut and uncovered,
// and the boxes of the bank details hold their full numbers.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "core/records/payorders21.h"
#include "payorders/form1.h"
#include "payorders/program.h"
#include "platform/ui/qt/qt_ui.h"
#include "tests/fixtures/captions_qt.h"
#include "tests/fixtures/db.h"

namespace {

class PayOrderCaptions : public fixtures::qt::CaptionsQt {
 protected:
  void SetUp() override {
    payorders::setup().folder = dir.path();
    // A payer with full-length numbers: a 20-digit account at a bank with a 20-digit
    // correspondent account.
    rec::OrgRekv payer;
    payer.Kod = 1;
    payer.Naz = "ООО \"Альфа\"";
    payer.Inn = "770100000112";
    payer.Kpp = "770101001";
    payer.Bank = 1;
    payer.RSchet = "40702810900000012345";
    put(payorders::kPlatelFile, payer);
    rec::BankRekv bank;
    bank.Kod = 1;
    bank.Naz = "ПАО Банк";
    bank.Bik = "044525225";
    bank.KorSchet = "30101810400000000225";
    put(payorders::kBankFile, bank);
  }
  template <class R>
  void put(const char* file, const R& r) {
    std::string bytes(R::kSize, '\0');
    r.encode(reinterpret_cast<std::uint8_t*>(bytes.data()));
    fixtures::Db::writeBytes(dir.path() + "/" + file, bytes);
  }
  fixtures::TempDir dir;
};

TEST_F(PayOrderCaptions, PaymentOrder) {
  payorders::Program program;
  ASSERT_TRUE(program.start());
  payorders::Form1& f = ui::form<payorders::Form1>();
  checkShown(f, {"Наименование организации", "ИНН", "Сч. №", "КПП", "Банк", "Кор.счет", "БИК",
                 "Записать", "Удалить", "Отказаться", "Номер", "Дата", "Вид платежа", "Плательщик", "Получатель",
                 "Сумма", "Назначение платежа", "Вид оп.", "Назн.пл.", "Код", "Срок пл.", "Очер.пл.", "Рез.поле",
                 "Установка фильтра", "Показывать в списке платежки только выбранного получателя",
                 "Удалить все платежки за выбранный период", "Закрыть", "Внести", "Фильтр"});
  // The payer's numbers show whole in their boxes (accounts: 20 digits).
  EXPECT_EQ(f.Text1[3].text(), "770100000112");
  int checked = 0;
  for (ui::Control* c : f.descendants()) {
    if (c->kind() != ui::Kind::TextBox || !c->effectiveVisible()) continue;
    auto* e = qobject_cast<QLineEdit*>(ui::qt::widgetOf(*c));
    if (!e || e->text().isEmpty()) continue;
    const int need = QFontMetrics(e->font()).horizontalAdvance(e->text());
    // The frame and the text margins take about four pixels a side.
    EXPECT_LE(need, e->width() - 8) << c->fullName() << " \"" << e->text().toStdString() << "\"";
    ++checked;
  }
  EXPECT_GE(checked, 6);
}

// The sum typed key by key up to one trillion: the message, and then the amount in
// words is that of what the box holds, also once a digit is taken back.
TEST_F(PayOrderCaptions, TheAmountInWordsFollowsTheSumAfterTheTrillionMessage) {
  fixtures::qt::BoxWatch watch;
  payorders::Program program;
  ASSERT_TRUE(program.start());
  payorders::Form1& f = ui::form<payorders::Form1>();
  fixtures::qt::userClick(f.Text1[13]);
  QWidget* sum = ui::qt::widgetOf(f.Text1[13]);
  QTest::keyClicks(sum, "100000000000");
  EXPECT_EQ(f.Label3.text(), "Сто миллиардов рублей");
  QTest::keyClicks(sum, "0");
  EXPECT_EQ(watch.seen().size(), 1u) << fixtures::qt::joined(watch.seen());
  EXPECT_EQ(f.Text1[13].text(), "1000000000000");
  EXPECT_EQ(f.Label3.text(), "Слишком большая сумма");
  QTest::keyClick(sum, Qt::Key_Backspace);
  EXPECT_EQ(f.Text1[13].text(), "100000000000");
  EXPECT_EQ(f.Label3.text(), "Сто миллиардов рублей");
}

// A too large sum pasted with Ctrl+V is typed into the box key by key: one message for
// the paste, none when the box is left, and the words are those of what it holds.
TEST_F(PayOrderCaptions, APastedTooLargeSumIsToldOnce) {
  fixtures::qt::BoxWatch watch;
  payorders::Program program;
  ASSERT_TRUE(program.start());
  payorders::Form1& f = ui::form<payorders::Form1>();
  fixtures::qt::userClick(f.Text1[13]);
  QWidget* sum = ui::qt::widgetOf(f.Text1[13]);
  QGuiApplication::clipboard()->setText(QStringLiteral("100000000000055"));
  QTest::keyClick(sum, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.Text1[13].text(), "100000000000055");
  EXPECT_EQ(f.Label3.text(), "Слишком большая сумма");
  QTest::keyClick(sum, Qt::Key_Tab);
  EXPECT_EQ(f.Text1[13].text(), "100000000000055=");
  EXPECT_EQ(watch.seen().size(), 1u) << fixtures::qt::joined(watch.seen());
}

}  // namespace

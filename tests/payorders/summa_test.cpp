// The sum box: the amount in words with kopecks in digits or in words, the bank's
// written form when the box is left, and the other boxes of the order.
#include <functional>
#include <string_view>

#include "payorders/summa.h"
#include "tests/payorders/support.h"

namespace payorders::test {
namespace {

TEST_F(PayOrdersTest, AmountInWords) {
  const struct {
    const char* typed;
    const char* digits;  // "Копейки числом" set
    const char* words;   // clear
  } cases[] = {
      {"1500", "Одна тысяча пятьсот рублей", "Одна тысяча пятьсот рублей"},
      {"1500=", "Одна тысяча пятьсот рублей", "Одна тысяча пятьсот рублей"},
      {"1500-50", "Одна тысяча пятьсот рублей  50 копеек", "Одна тысяча пятьсот рублей пятьдесят копеек"},
      {"1500.5", "Одна тысяча пятьсот рублей  50 копеек", "Одна тысяча пятьсот рублей пятьдесят копеек"},
      {"21.01", "Двадцать один рубль 01 копейка", "Двадцать один рубль одна копейка"},
      {"111.12", "Сто одиннадцать рублей  12 копеек", "Сто одиннадцать рублей двенадцать копеек"},
      {"101000", "Сто одна тысяча рублей", "Сто одна тысяча рублей"},
      {"2000000=", "Два миллиона рублей", "Два миллиона рублей"},
      {"12", "Двенадцать рублей", "Двенадцать рублей"},
      {"22", "Двадцать два рубля", "Двадцать два рубля"},
      {"5000", "Пять тысяч рублей", "Пять тысяч рублей"},
      // Below one rouble: "Ноль рублей", one blank before the kopecks.
      {"0.5", "Ноль рублей 50 копеек", "Ноль рублей пятьдесят копеек"},
      {"0-50", "Ноль рублей 50 копеек", "Ноль рублей пятьдесят копеек"},
      {"0.05", "Ноль рублей 05 копеек", "Ноль рублей пять копеек"},
      {"0.01", "Ноль рублей 01 копейка", "Ноль рублей одна копейка"},
      {"0.99", "Ноль рублей 99 копеек", "Ноль рублей девяносто девять копеек"},
      {"1.5", "Один рубль  50 копеек", "Один рубль пятьдесят копеек"},
      {"2.02", "Два рубля 02 копейки", "Два рубля две копейки"},
      {"1000000001.11", "Один миллиард один рубль  11 копеек", "Один миллиард один рубль одиннадцать копеек"},
      {"999999999999.99",
       "Девятьсот девяносто девять миллиардов девятьсот девяносто девять миллионов девятьсот девяносто девять "
       "тысяч девятьсот девяносто девять рублей  99 копеек",
       "Девятьсот девяносто девять миллиардов девятьсот девяносто девять миллионов девятьсот девяносто девять "
       "тысяч девятьсот девяносто девять рублей девяносто девять копеек"},
      {"0", "", ""},
      {"-5", "", ""},
      {"abc", "", ""},
  };
  Form1& f = start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    if (!f.Check1.checked()) u.click(f.Check1);
    retype(f.Text1[13], c.typed);
    EXPECT_EQ(f.Label3.text(), c.digits);
    u.click(f.Check1);
    EXPECT_EQ(f.Label3.text(), c.words);
  }
}

TEST_F(PayOrdersTest, OneTrillionIsTooLarge) {
  Form1& f = start();
  u.type(f.Text1[13], "100000000000");
  EXPECT_EQ(f.Label3.text(), "Сто миллиардов рублей");
  // Each change of the box while the sum is too large says so again.
  const auto tooLarge =
      textIs("Сумма должна быть меньше одного триллиона рублей!") && titleIs("Внимание!") && ui::test::iconIs(ui::Icon::Error);
  s.onMsgBox(tooLarge, ui::MsgResult::Ok);
  u.type(f.Text1[13], "0");
  EXPECT_EQ(f.Label3.text(), "Слишком большая сумма");
  // Another digit is another amount refused; the "=" appended when the box is left is
  // not.
  s.onMsgBox(tooLarge, ui::MsgResult::Ok);
  u.type(f.Text1[13], "5");
  u.click(f.Text1[14]);
  EXPECT_EQ(f.Text1[13].text(), "10000000000005=");
  // It cannot be stored either.
  s.onMsgBox(tooLarge, ui::MsgResult::Ok);
  u.click(f.cmdSaveReestr);
  EXPECT_FALSE(exists(kReestrFile));
}

// What the user does after the sum was refused: the message was told once, and none of
// these tells it again; the words stay those of the too large amount the box holds.
TEST_F(PayOrdersTest, TheTrillionMessageIsToldOncePerRefusal) {
  const struct {
    const char* what;
    std::function<void(Form1&, ui::test::User&)> act;
    const char* left;  // the box's text after it
  } cases[] = {
      {"Tab", [](Form1& f, ui::test::User& u) { u.key(f.Text1[13], ui::Key::Tab); }, "1000000000000="},
      {"Enter", [](Form1& f, ui::test::User& u) { u.key(f.Text1[13], ui::Key::Enter); }, "1000000000000="},
      {"a click on the purpose", [](Form1& f, ui::test::User& u) { u.click(f.Text1[14]); }, "1000000000000="},
      {"two clicks on \"Копейки числом\"",
       [](Form1& f, ui::test::User& u) {
         u.click(f.Check1);
         u.click(f.Check1);
       },
       "1000000000000="},
      {"left and come back to", [](Form1& f, ui::test::User& u) {
         u.click(f.Text1[14]);
         u.click(f.Text1[13]);
         u.key(f.Text1[13], ui::Key::Tab);
       },
       "1000000000000="},
  };
  Form1& f = start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    retype(f.Text1[13], "100000000000");
    s.clearJournal();
    s.onMsgBox(textIs("Сумма должна быть меньше одного триллиона рублей!"), ui::MsgResult::Ok);
    u.type(f.Text1[13], "0");
    c.act(f, u);
    EXPECT_EQ(f.Text1[13].text(), c.left);
    EXPECT_EQ(f.Label3.text(), "Слишком большая сумма");
    EXPECT_EQ(s.journal().messages.size(), 1u);
    // The amount put right: its words.
    retype(f.Text1[13], "5");
    EXPECT_EQ(f.Label3.text(), "Пять рублей");
  }
}

// A paste is typed into the box key by key: one pasted amount over the limit is one
// refusal, told once, whatever the number of its characters past the limit.
TEST_F(PayOrdersTest, APastedTooLargeSumIsToldOnce) {
  const struct {
    const char* pasted;
    const char* text;
    const char* words;
    std::size_t told;
  } cases[] = {
      {"100000000000055", "100000000000055", "Слишком большая сумма", 1},
      {"1000000000000,50", "1000000000000.50", "Слишком большая сумма", 1},  // typed: "," is "."
      {"999999999999.99", "999999999999.99",
       "Девятьсот девяносто девять миллиардов девятьсот девяносто девять миллионов девятьсот девяносто девять "
       "тысяч девятьсот девяносто девять рублей  99 копеек",
       0},
  };
  Form1& f = start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted);
    retype(f.Text1[13], "");
    s.clearJournal();
    if (c.told) s.onMsgBox(textIs("Сумма должна быть меньше одного триллиона рублей!"), ui::MsgResult::Ok);
    u.paste(f.Text1[13], c.pasted);
    EXPECT_EQ(f.Text1[13].text(), c.text);
    EXPECT_EQ(f.Label3.text(), c.words);
    u.key(f.Text1[13], ui::Key::Tab);  // its "=" tells nothing more
    EXPECT_EQ(s.journal().messages.size(), c.told);
  }
  // A second paste of the same amount: no new message; a digit typed after it: a new
  // amount, told.
  retype(f.Text1[13], "");
  s.onMsgBox(textIs("Сумма должна быть меньше одного триллиона рублей!"), ui::MsgResult::Ok);
  u.paste(f.Text1[13], "2000000000000");
  s.onMsgBox(textIs("Сумма должна быть меньше одного триллиона рублей!"), ui::MsgResult::Ok);
  u.type(f.Text1[13], "1");
  EXPECT_EQ(f.Text1[13].text(), "20000000000001");
}

// The box changes while the too-large message is up (keys reaching it before the
// message is closed): once it is closed the words are those of the amount the box
// holds, not "Слишком большая сумма" of the amount refused.
TEST_F(PayOrdersTest, TheWordsFollowTheBoxChangedWhileTheTrillionMessageIsUp) {
  const struct {
    const char* what;
    std::function<void(Form1&, ui::test::User&)> act;
    const char* text;
    const char* words;
  } cases[] = {
      {"Backspace", [](Form1& f, ui::test::User& u) { u.type(f.Text1[13], "\b"); }, "100000000000",
       "Сто миллиардов рублей"},
      {"typed over", [](Form1& f, ui::test::User& u) {
         f.Text1[13].selectAll();
         u.type(f.Text1[13], "25");
       },
       "25", "Двадцать пять рублей"},
      {"a digit more", [](Form1& f, ui::test::User& u) { u.type(f.Text1[13], "1"); }, "10000000000001",
       "Слишком большая сумма"},
  };
  Form1& f = start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    retype(f.Text1[13], "100000000000");
    s.clearJournal();
    const auto tooLarge = textIs("Сумма должна быть меньше одного триллиона рублей!");
    s.onMsgBox(tooLarge, [&](const ui::MsgBoxRequest&) {
      c.act(f, u);
      return ui::MsgResult::Ok;
    });
    // Another amount refused while the first message is up is told in its turn.
    if (std::string_view(c.words) == "Слишком большая сумма") s.onMsgBox(tooLarge, ui::MsgResult::Ok);
    u.type(f.Text1[13], "0");
    EXPECT_EQ(f.Text1[13].text(), c.text);
    EXPECT_EQ(f.Label3.text(), c.words);
  }
}

TEST_F(PayOrdersTest, LeavingTheSumBoxWritesTheBankForm) {
  const struct {
    const char* typed;
    bool pasted;
    const char* shown;  // while the box has the focus
    const char* left;   // after it is left
    const char* words;
  } cases[] = {
      {"1500,5", false, "1500.5", "1500-50", "Одна тысяча пятьсот рублей  50 копеек"},
      {"1500,5", true, "1500,5", "1500-50", "Одна тысяча пятьсот рублей  50 копеек"},
      {"1500.567", false, "1500.567", "1500-57", "Одна тысяча пятьсот рублей  57 копеек"},
      {"1500", false, "1500", "1500=", "Одна тысяча пятьсот рублей"},
      {"1500-50", false, "1500-50", "1500-50", "Одна тысяча пятьсот рублей  50 копеек"},
      {"1500=", false, "1500=", "1500=", "Одна тысяча пятьсот рублей"},
      {"0.5", false, "0.5", "0-50", "Ноль рублей 50 копеек"},
      {"", false, "", "=", ""},
  };
  Form1& f = start();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.pasted ? " pasted" : ""));
    retype(f.Text1[13], "");
    if (c.pasted)
      f.Text1[13].setSelText(c.typed);  // no key is pressed
    else if (*c.typed)
      u.type(f.Text1[13], c.typed);
    EXPECT_EQ(f.Text1[13].text(), c.shown);
    u.click(f.Text1[14]);
    EXPECT_EQ(f.Text1[13].text(), c.left);
    EXPECT_EQ(f.Label3.text(), c.words);
    // Leaving it again changes nothing.
    u.click(f.Text1[13]);
    u.click(f.Text1[14]);
    EXPECT_EQ(f.Text1[13].text(), c.left);
  }
}

TEST_F(PayOrdersTest, StoredSumFollowsTheSameReader) {
  const struct {
    rec::Cy stored;
    const char* form;
  } cases[] = {{fixtures::money(1500), "1500="},  {fixtures::money(1500.5), "1500-50"},
               {fixtures::money(0.05), "0-05"},   {fixtures::money(-3.1), "-3-10"},
               {rec::Cy::fromTicks(15000001), "1500-00"}};
  for (const auto& c : cases) EXPECT_EQ(bankForm(c.stored), c.form);
  for (const char* text : {"1500,5=", "1500-50=", "1500.50", " 1500 - 50"})
    EXPECT_EQ(sumMoney(readSum(text)), fixtures::money(1500.5)) << text;
}

TEST_F(PayOrdersTest, HandEditedWordsLastUntilTheNextChange) {
  Form1& f = start();
  u.type(f.Text1[13], "12");
  EXPECT_EQ(f.Label3.text(), "Двенадцать рублей");
  retype(f.Label3, "Двенадцать рублей ровно");
  EXPECT_EQ(f.Label3.text(), "Двенадцать рублей ровно");
  u.click(f.Check1);
  EXPECT_EQ(f.Label3.text(), "Двенадцать рублей");
}

TEST_F(PayOrdersTest, EnterMovesThroughTheBoxesAndClearEmptiesTheBudgetBoxes) {
  Form1& f = start();
  u.type(f.Text1[0], "7\r");
  EXPECT_EQ(f.activeControl(), &f.Text1[1]);
  u.type(f.Text1[1], "\r");
  EXPECT_EQ(f.activeControl(), &f.cboVidPlat);
  u.type(f.cboVidPlat, "\r");
  EXPECT_EQ(f.activeControl(), &f.Text1[13]);
  u.type(f.Text1[13], "5\r");
  EXPECT_EQ(f.activeControl(), &f.Text1[14]);
  EXPECT_EQ(f.Text1[13].text(), "5=");
  u.type(f.Text1[14], "За товар\r");
  EXPECT_EQ(f.Text1[14].text(), "За товар");  // no line break in the purpose
  EXPECT_EQ(f.activeControl(), &f.Text1[15]);
  u.type(f.Text1[19], "\r");
  EXPECT_EQ(f.activeControl(), &f.Text1[20]);
  const std::string purpose = "Оплата по счету № 5 \"Альфа";
  retype(f.Text1[14], purpose);
  s.onMsgBox(textIs("В этой строке отсутствуют закрывающие двойные кавычки: \"") && ui::test::iconIs(ui::Icon::Warning),
             ui::MsgResult::Ok);
  u.click(f.Text1[15]);
  EXPECT_EQ(f.activeControl(), &f.Text1[14]);
  EXPECT_EQ(f.Text1[14].text(), purpose);
  u.type(f.Text1[14], "\"");

  for (int k = 0; k < 7; ++k) u.type(f.Text2[k], std::to_string(k));
  u.click(f.SSCommand1);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(f.Text2[k].text(), "") << k;
}

}  // namespace
}  // namespace payorders::test

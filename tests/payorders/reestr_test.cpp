// The register of payment orders: storing, reloading onto the window, removing, the
// filters and the list lines.
#include <limits>

#include "core/damaged.h"
#include "platform/base/text.h"
#include "tests/payorders/support.h"

namespace payorders::test {
namespace {

// A register and its payees: three payees (the second deleted since) and orders.
class ReestrTest : public PayOrdersTest {
 protected:
  void payees() {
    put(kBankFile, std::vector{bank(1, "Банк", "044", "301")});
    put(kPlatelFile, std::vector{org(1, "Плательщик", "100", "P1", 1, "S100")});
    put(kPolucFile, std::vector{org(1, "Альфа", "111", "K1", 1, "S1"), org(0, "Бета удаленная", "222", "K2", 1, "S2"),
                                org(3, "Гамма", "333", "K3", 0, "S3")});
  }
  static std::string line(const rec::ReestrPlat& r, std::string_view payee, std::string_view sum) {
    return base::padLeft(base::trim(r.Nom), 10) + " | " + base::shortDate(r.Data) + " | " + base::padRight(payee, 30) +
           "|" + base::padLeft(sum, 15);
  }
};

TEST_F(ReestrTest, FirstOrderIsRecordOneAndItsLineIsSelected) {
  payees();
  Form1& f = start();
  u.select(f.cboPoluc, 0);
  retype(f.Text1[0], "15");
  u.type(f.Text1[13], "1500,5");
  u.type(f.Text1[14], "Оплата\r");
  u.type(f.Text1[16], "2");
  u.type(f.Text2[0], "104");
  u.click(f.cmdSaveReestr);

  const auto rows = get<rec::ReestrPlat>(kReestrFile);
  ASSERT_EQ(rows.size(), 1u);
  const rec::ReestrPlat& r = rows[0];
  EXPECT_EQ(r.Nom, "15");
  EXPECT_EQ(r.Data, today);
  EXPECT_EQ(r.VidPlat, 0);
  EXPECT_EQ(r.Platel, 1);
  EXPECT_EQ(r.Poluc, 1);
  EXPECT_EQ(r.Summa, fixtures::money(1500.5));
  EXPECT_EQ(r.Naznach, "Оплата");
  EXPECT_EQ(r.Rekv[0], "01");
  EXPECT_EQ(r.Rekv[1], "2");
  EXPECT_EQ(r.Rekv[4], "6");
  EXPECT_EQ(r.Budg[0], "104");
  EXPECT_EQ(r.Budg[7], "01");

  ASSERT_EQ(f.lstReestr.listCount(), 1);
  EXPECT_EQ(f.lstReestr.listIndex(), 0);
  EXPECT_EQ(f.lstReestr.itemData(0), 1);
  EXPECT_EQ(f.lstReestr.list(0), line(r, "Альфа", "1 500,50"));
  EXPECT_EQ(f.labItogo.caption(), "1 500,50");  // the total of the lines listed
  EXPECT_EQ(f.Text1[13].text(), "1500-50");
  EXPECT_EQ(f.Text1[0].text(), "15");
  u.click(f.cmdFiltr);
  u.click(f.cmdHidePanFiltr);
  EXPECT_EQ(f.labItogo.caption(), "1 500,50");
}

// An order whose sum cannot be reckoned with (negative, or at the bottom of the money
// range) is listed, left out of the register's total and named once while the window is
// open; chosen in the list it is named again and not loaded, so nothing of it is shown or
// printed. One at the top reads sound (its declaration admits the sum): listed, named
// nowhere, the total not shown. The register is kept as it was.
TEST_F(ReestrTest, ADamagedOrderIsListedLeftOutOfTheTotalAndNotLoaded) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* what;
    std::int64_t ticks;
    const char* why;
    bool loads;  // a sum at the top is a figure of its own, sound: only the total is not shown
  };
  const Case cases[] = {
      {"-5,00", -50000, " — в ней отрицательное число там, где его не может быть, запись повреждена.", false},
      {"the bottom of the range", kMin, " — в ней отрицательное число там, где его не может быть, запись повреждена.",
       false},
      {"the top of the range", kMax, " — они выходят за допустимые пределы, запись повреждена.", true},
  };
  payees();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rec::ReestrPlat bad = order("2", base::dateSerial(2023, 12, 2), 3, 0);
    bad.Summa = rec::Cy::fromTicks(c.ticks);
    put(kReestrFile, std::vector{order("1", base::dateSerial(2023, 12, 1), 1, 100), bad});
    const std::string register_ = fixtures::Db::readBytes(at(kReestrFile));
    const std::string named = "Не удается вычислить числа записи файла " + at(kReestrFile) +
                              ": платежное поручение № 2 от 02.12.2023 (запись № 2)" + c.why;
    s.clearJournal();
    if (!c.loads) {
      s.onMsgBox(ui::test::textIs(named + " Она показана в списке, но не вошла в итог: итог неполный.") &&
                     ui::test::titleIs("Внимание!"),
                 ui::MsgResult::Ok);
    }
    const std::string total = c.loads ? std::string(core::kTotalBeyondRange) : "100,00";
    Form1& f = start();
    ASSERT_EQ(f.lstReestr.listCount(), 2);
    EXPECT_EQ(f.labItogo.caption(), total);
    // Filtering again lists it again, named no second time.
    u.click(f.cmdFiltr);
    u.click(f.chkFiltrData);
    u.click(f.chkFiltrData);
    u.click(f.cmdHidePanFiltr);
    EXPECT_EQ(f.labItogo.caption(), total);
    retype(f.Text1[13], "7");
    if (c.loads)  // its sum is loaded and, too large for an order, said to be
      s.onMsgBox(ui::test::textIs("Сумма должна быть меньше одного триллиона рублей!"), ui::MsgResult::Ok);
    else
      s.onMsgBox(ui::test::textIs(named + " Поручение не загружено.") && ui::test::titleIs("Внимание!"),
                 ui::MsgResult::Ok);
    u.select(f.lstReestr, 1);
    EXPECT_EQ(f.Text1[13].text() == "7=", !c.loads);
    EXPECT_EQ(s.journal().messages.size(), c.loads ? 1u : 2u);
    EXPECT_EQ(fixtures::Db::readBytes(at(kReestrFile)), register_);
    ui::discardAllForms();
    program = Program();
  }
}

// A negative sum is not stored: the register would hold an order it calls damaged.
TEST_F(ReestrTest, ANegativeSumIsNotStored) {
  payees();
  Form1& f = start();
  u.select(f.cboPoluc, 0);
  retype(f.Text1[13], "-5");
  s.onMsgBox(ui::test::textIs("Сумма не может быть отрицательной!") && ui::test::titleIs("Внимание!"),
             ui::MsgResult::Ok);
  u.click(f.cmdSaveReestr);
  EXPECT_FALSE(exists(kReestrFile));
  EXPECT_EQ(f.lstReestr.listCount(), 0);
}

TEST_F(ReestrTest, ListLinesUseTheWorkstationsSeparators) {
  payees();
  rec::ReestrPlat a = order("12345678901", base::dateSerial(2023, 12, 1), 1, 1234567.8);
  rec::ReestrPlat b = order("7", base::dateSerial(2023, 12, 2), 3, 0.05);
  put(kReestrFile, std::vector{a, b});
  const struct {
    char sep;
    const char* sumA;
    const char* sumB;
    const char* total;
  } cases[] = {{',', "1 234 567,80", "0,05", "1 234 567,85"}, {'.', "1 234 567.80", "0.05", "1 234 567.85"}};
  for (const auto& c : cases) {
    base::setDecimalSeparator(c.sep);
    Form1& f = start();
    ASSERT_EQ(f.lstReestr.listCount(), 2);
    // A number of more than ten characters was stored as its first ten.
    EXPECT_EQ(f.lstReestr.list(0), "1234567890 | 01.12.2023 | " + base::padRight("Альфа", 30) + "|" + base::padLeft(c.sumA, 15));
    EXPECT_EQ(f.lstReestr.list(1), line(b, "Гамма", c.sumB));
    EXPECT_EQ(f.labItogo.caption(), c.total);
    EXPECT_EQ(f.Text1[0].text(), "8");
    ui::discardAllForms();
    program = Program();
  }
}

// An amount wider than its cell, up to the top of the money range, is cut and marked
// where it is cut, never cut silently into another figure.
TEST_F(ReestrTest, AnAmountWiderThanItsCellIsCutWithAMark) {
  payees();
  rec::ReestrPlat a = order("1", base::dateSerial(2023, 12, 1), 1, 123456789012.5);
  rec::ReestrPlat b = order("2", base::dateSerial(2023, 12, 2), 1, 1234567890.12);
  put(kReestrFile, std::vector{a, b});
  base::setDecimalSeparator(',');
  {
    Form1& f = start();
    ASSERT_EQ(f.lstReestr.listCount(), 2);
    EXPECT_EQ(f.lstReestr.list(0), line(a, "Альфа", "123 456 789 01\u2026"));
    EXPECT_EQ(f.lstReestr.list(1), line(b, "Альфа", "1 234 567 890\u2026"));
  }
  ui::discardAllForms();
  program = Program();
  rec::ReestrPlat c = order("3", base::dateSerial(2023, 12, 3), 1, 0);
  c.Summa = rec::Cy::fromTicks(9223372036854775800);  // 922 337 203 685 477,58
  put(kReestrFile, std::vector{c});
  Form1& f = start();
  ASSERT_EQ(f.lstReestr.listCount(), 1);
  EXPECT_EQ(f.lstReestr.list(0), line(c, "Альфа", "922 337 203 68\u2026"));
}

TEST_F(ReestrTest, StoredOrderIsSelectedWhateverTheFilters) {
  payees();
  put(kReestrFile, std::vector{order("1", base::dateSerial(2023, 12, 1), 1, 100), order("2", base::dateSerial(2023, 12, 2), 3, 200)});
  Form1& f = start();
  u.select(f.cboPoluc, 0);
  u.click(f.cmdFiltr);
  u.click(f.chkFiltr);
  retype(f.txtFDat1, "01.12.2023");
  retype(f.txtFDat2, "01.12.2023");
  u.click(f.chkFiltrData);
  u.click(f.cmdHidePanFiltr);
  ASSERT_EQ(f.lstReestr.listCount(), 1);
  EXPECT_EQ(f.lstReestr.list(0).substr(0, 10), base::padLeft("1", 10));
  EXPECT_EQ(f.labItogo.caption(), "100,00");

  // Dated today, out of the period: appended anyway, and the one selected; the total
  // is that of the lines the list shows.
  retype(f.Text1[0], "3");
  u.type(f.Text1[13], "300");
  u.click(f.cmdSaveReestr);
  EXPECT_EQ(f.labItogo.caption(), "400,00");
  ASSERT_EQ(f.lstReestr.listCount(), 2);
  EXPECT_EQ(f.lstReestr.listIndex(), 1);
  EXPECT_EQ(f.lstReestr.itemData(1), 3);
  EXPECT_EQ(f.Text1[0].text(), "3");
  EXPECT_EQ(f.TekPoluc(), 1);
  EXPECT_EQ(get<rec::ReestrPlat>(kReestrFile).size(), 3u);
}

TEST_F(ReestrTest, ReloadingShowsTheStoredOrder) {
  payees();
  Form1& f = start();
  const struct {
    const char* typed;
    const char* reloaded;
    double stored;
  } cases[] = {{"1500-50", "1500-50", 1500.5}, {"1500", "1500=", 1500}, {"1500,5=", "1500-50", 1500.5}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    u.select(f.cboPoluc, 1);
    u.select(f.cboVidPlat, 2);
    retype(f.Text1[13], c.typed);
    retype(f.Text1[14], std::string("Оплата ") + c.typed);
    u.click(f.cmdSaveReestr);
    ++n;
    EXPECT_EQ(get<rec::ReestrPlat>(kReestrFile).back().Summa, fixtures::money(c.stored));
    // Another order on the window, then the stored one chosen in the list.
    u.select(f.cboPoluc, 0);
    u.select(f.cboVidPlat, 0);
    retype(f.Text1[13], "1");
    retype(f.Text1[14], "другое");
    u.select(f.lstReestr, n - 1);
    EXPECT_EQ(f.Text1[13].text(), c.reloaded);
    EXPECT_EQ(f.Text1[14].text(), std::string("Оплата ") + c.typed);
    EXPECT_EQ(f.cboVidPlat.text(), "Электронно");
    EXPECT_EQ(f.cboPoluc.text(), "Гамма");
    EXPECT_EQ(f.Text1[8].text(), "333");
    EXPECT_EQ(f.Text1[10].text(), "");  // Гамма has no bank
  }
}

TEST_F(ReestrTest, ReloadingAnOrderOfADeletedPayeeShowsNoOtherPayee) {
  payees();
  rec::ReestrPlat o = order("5", today, 2, 50, 1);
  put(kReestrFile, std::vector{o});
  Form1& f = start();
  // A deleted payee is still listed by name.
  EXPECT_EQ(f.lstReestr.list(0), line(o, "Бета удаленная", "50,00"));
  u.select(f.cboPoluc, 0);
  EXPECT_EQ(f.Text1[8].text(), "111");
  u.select(f.lstReestr, 0);
  EXPECT_EQ(f.cboPoluc.listIndex(), -1);
  EXPECT_EQ(f.TekPoluc(), 0);
  for (int k : {8, 21, 11, 10, 9, 12}) EXPECT_EQ(f.Text1[k].text(), "") << k;
  EXPECT_EQ(f.cboPlat.text(), "Плательщик");
  EXPECT_EQ(f.Text1[3].text(), "100");
  // Stored again, it names no payee.
  u.click(f.cmdSaveReestr);
  EXPECT_EQ(get<rec::ReestrPlat>(kReestrFile).back().Poluc, 0);
}

TEST_F(ReestrTest, StoringWithoutPayeeOrWithAnUnreadableDate) {
  payees();
  Form1& f = start();
  u.type(f.Text1[13], "10");
  u.click(f.cmdSaveReestr);
  auto rows = get<rec::ReestrPlat>(kReestrFile);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Poluc, 0);
  EXPECT_EQ(rows[0].Platel, 1);

  for (const char* date : {"31.02.2024", "вчера", ""}) {
    SCOPED_TRACE(date);
    retype(f.Text1[1], date);
    s.onMsgBox(textIs("Неверная дата платежного поручения!") && titleIs("Внимание!"), ui::MsgResult::Ok);
    u.click(f.cmdSaveReestr);
    EXPECT_EQ(get<rec::ReestrPlat>(kReestrFile).size(), 1u);
    EXPECT_EQ(f.lstReestr.listCount(), 1);
  }
  // A kind of payment typed in is stored as -1 and not shown again.
  retype(f.Text1[1], "16.01.2024");
  retype(f.cboVidPlat, "Курьером");
  u.click(f.cmdSaveReestr);
  rows = get<rec::ReestrPlat>(kReestrFile);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].VidPlat, -1);
  EXPECT_EQ(rows[1].Data, base::dateSerial(2024, 1, 16));
  EXPECT_EQ(f.cboVidPlat.text(), "");
}

TEST_F(ReestrTest, RemovingAnOrderRewritesTheRegister) {
  payees();
  const rec::ReestrPlat a = order("1", base::dateSerial(2024, 1, 10), 1, 10);
  const rec::ReestrPlat b = order("2", base::dateSerial(2024, 1, 11), 3, 1500.5);
  const rec::ReestrPlat c = order("3", base::dateSerial(2024, 1, 12), 1, 30);
  put(kReestrFile, std::vector{a, b, c});
  Form1& f = start();
  ASSERT_EQ(f.lstReestr.listCount(), 3);

  s.onMsgBox(textIs("Не выбрана платежка в списке!") && titleIs("Внимание!"), ui::MsgResult::Ok);
  u.click(f.cmdDelRees);

  u.select(f.lstReestr, 1);
  const std::string before = fixtures::Db::readBytes(at(kReestrFile));
  const std::string question = "Удалить платежное поручение '" + base::trim(line(b, "Гамма", "1 500,50")) + "' из реестра?";
  s.onMsgBox(textIs(question) && titleIs("Удаление из реестра") && ui::test::iconIs(ui::Icon::Question), ui::MsgResult::No);
  u.click(f.cmdDelRees);
  EXPECT_EQ(fixtures::Db::readBytes(at(kReestrFile)), before);
  EXPECT_EQ(f.lstReestr.listCount(), 3);

  s.onMsgBox(textIs(question), ui::MsgResult::Yes);
  u.click(f.cmdDelRees);
  const auto rows = get<rec::ReestrPlat>(kReestrFile);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Nom, "1");
  EXPECT_EQ(rows[1].Nom, "3");
  EXPECT_EQ(fixtures::Db::readBytes(at(kReestrFile)).size(), 2 * rec::ReestrPlat::kSize);
  ASSERT_EQ(f.lstReestr.listCount(), 2);
  EXPECT_EQ(f.lstReestr.itemData(1), 2);
  EXPECT_EQ(f.lstReestr.listIndex(), -1);
  EXPECT_EQ(f.Text1[0].text(), "4");
  EXPECT_EQ(f.labItogo.caption(), "40,00");
  EXPECT_EQ(f.cboPlat.listIndex(), 0);
  EXPECT_EQ(f.cboPoluc.listIndex(), -1);
  EXPECT_EQ(f.cboBank.listCount(), 1);
  EXPECT_FALSE(exists(kReestrTmp));
}

TEST_F(ReestrTest, Filters) {
  payees();
  put(kReestrFile, std::vector{order("1", base::dateSerial(2008, 12, 31), 1, 1), order("2", base::dateSerial(2009, 1, 1), 0, 2),
                               order("3", base::dateSerial(2009, 1, 31), 1, 3), order("4", base::dateSerial(2009, 2, 1), 3, 4)});
  Form1& f = start();
  auto listed = [&] {
    std::string s;
    for (int i = 0; i < f.lstReestr.listCount(); ++i) s += std::to_string(f.lstReestr.itemData(i));
    return s;
  };
  EXPECT_EQ(listed(), "1234");
  u.click(f.cmdFiltr);
  retype(f.txtFDat1, "01,01,2009");  // "," typed as "."
  EXPECT_EQ(f.txtFDat1.text(), "01.01.2009");
  u.type(f.txtFDat1, "\r");
  EXPECT_EQ(f.activeControl(), &f.txtFDat2);
  EXPECT_TRUE(f.chkFiltrData.enabled());
  EXPECT_TRUE(f.cmdDelPeriod.enabled());
  retype(f.txtFDat2, "31.01.2009");
  EXPECT_EQ(listed(), "1234");  // a changed date alone reloads nothing
  u.click(f.chkFiltrData);
  EXPECT_EQ(listed(), "23");
  EXPECT_EQ(f.labItogo.caption(), "5,00");
  // With the payee filter and no payee chosen, only orders without a payee.
  u.click(f.chkFiltr);
  EXPECT_EQ(listed(), "2");
  u.click(f.cmdHidePanFiltr);
  u.select(f.cboPoluc, 0);  // the payee filter follows the choice
  EXPECT_EQ(listed(), "3");
  u.click(f.cmdFiltr);
  u.click(f.chkFiltrData);
  EXPECT_EQ(listed(), "13");
  // "Удалить все платежки за выбранный период" does nothing.
  const std::string before = fixtures::Db::readBytes(at(kReestrFile));
  u.click(f.cmdDelPeriod);
  EXPECT_EQ(fixtures::Db::readBytes(at(kReestrFile)), before);
  // A start date up to 31.12.2000 turns the period check box off, not the filter.
  const struct {
    const char* date;
    bool check;
    bool button;
  } starts[] = {{"31.12.2000", false, true}, {"01.01.2001", true, true}, {"", true, false}, {"32.01.2009", false, false}};
  for (const auto& c : starts) {
    retype(f.txtFDat1, c.date);
    u.click(f.txtFDat2);
    EXPECT_EQ(f.chkFiltrData.enabled(), c.check) << c.date;
    EXPECT_EQ(f.cmdDelPeriod.enabled(), c.button) << c.date;
  }
}

TEST_F(ReestrTest, AnUnreadableEndDateBeepsForEveryOrder) {
  payees();
  put(kReestrFile, std::vector{order("1", today, 1, 1), order("2", today, 3, 2), order("3", today, 1, 3)});
  Form1& f = start();
  u.click(f.cmdFiltr);
  retype(f.txtFDat2, "31.13.2024");
  s.clearJournal();
  u.click(f.cmdHidePanFiltr);
  EXPECT_EQ(s.journal().beeps, 3);
  EXPECT_EQ(f.lstReestr.listCount(), 3);
  // With the payee filter, only the orders it passes.
  u.select(f.cboPoluc, 0);
  u.click(f.cmdFiltr);
  s.clearJournal();
  u.click(f.chkFiltr);
  EXPECT_EQ(s.journal().beeps, 2);
  EXPECT_EQ(f.lstReestr.listCount(), 2);
}

TEST_F(ReestrTest, AFailedStoreChangesNothing) {
  payees();
  put(kReestrFile, std::vector{order("1", today, 1, 10)});
  Form1& f = start();
  const std::string before = fixtures::Db::readBytes(at(kReestrFile));
  retype(f.Text1[0], "2");
  u.type(f.Text1[13], "20");
  fs::fault::failAt(1);
  s.onMsgBox(textHas("Не удалось записать файл " + at(kReestrFile)), ui::MsgResult::Ok);
  u.click(f.cmdSaveReestr);
  EXPECT_EQ(fixtures::Db::readBytes(at(kReestrFile)), before);
  EXPECT_EQ(f.lstReestr.listCount(), 1);
  EXPECT_EQ(f.Text1[0].text(), "2");
  EXPECT_EQ(f.Text1[13].text(), "20=");
}

}  // namespace
}  // namespace payorders::test

// The month's money operations and the cash and bank report, driven through their menus,
// filter frame and grid over one month of orders.
#include <filesystem>
#include <limits>

#include "analysis/prosm4.h"
#include "analysis/registry.h"
#include "core/damaged.h"
#include "core/files.h"
#include "core/forms/wwod.h"
#include "money/registry.h"
#include "money/kas_otc.h"
#include "money/listing_files.h"
#include "money/prosm_sr.h"
#include "parties/klient3.h"
#include "printing/preview/f_prn_lst.h"
#include "printing/preview/frm_pr_nak.h"
#include "tests/money/money_fixture.h"

namespace money::test {
namespace {

using ui::MsgResult;

rec::KasOrder order(std::int16_t nom, int day, std::int16_t vid, std::int16_t dt, std::int16_t kt, double sum,
                    std::int16_t kasBank, std::string sod) {
  rec::KasOrder o;
  o.Nom = nom;
  o.Vid = vid;
  o.Data = base::dateSerial(2024, 3, day);
  o.Dt = dt;
  o.Kt = kt;
  o.Sum = money(sum);
  o.KasBank = kasBank;
  o.Sod = std::move(sod);
  return o;
}

rec::OrdSod line(std::int16_t nom, std::int16_t order, std::string sod, double sum) {
  rec::OrdSod l;
  l.Nom = nom;
  l.NomOrder = order;
  l.Sod = std::move(sod);
  l.Sum = money(sum);
  return l;
}

// An order's sum damaged at the bottom of the money range and to a small negative figure
// where it may only be zero or more. (A sum at the top reads sound: its declaration
// admits it; it is listed and only the total it takes out of the range is not shown.)
struct Damage {
  const char* name;
  rec::Cy sum;
  bool negative;  // told as a negative figure, not as one out of range
};
const rec::Cy kSoundTop = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
const Damage kDamages[] = {
    {"bottom of the range", rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::min()), true},
    {"-40.00", money(-40), true},
};

// The warning that names order `nom` of the month's Ord.Dat, left out of the totals.
std::string orderLeftOut(int nom, bool negative) {
  return "Не удается вычислить числа записи файла " + core::ordFile(core::monthFolderOf(3, 2024)) + ": ордер № " +
         std::to_string(nom) +
         (negative ? " — в ней отрицательное число там, где его не может быть, " : " — они выходят за допустимые пределы, ") +
         "запись повреждена. Она показана в списке, но не вошла в итог: итог неполный.";
}

class ListingsTest : public MoneyTest {
 protected:
  void reply(std::optional<std::string> text) {
    s.onModal<core::FrmWwod1>([text](core::FrmWwod1& w, User& u) {
      if (!text) {
        u.click(w.Command2);
        return;
      }
      w.Text1.setText("");
      if (!text->empty()) u.type(w.Text1, *text);
      u.click(w.Command1);
    });
  }
  // The printed lines the list preview gets.
  std::vector<std::string> printed(ui::Menu& print, std::string* kind = nullptr) {
    std::vector<std::string> out;
    s.onModal<printing::FPrnLst>([&](printing::FPrnLst& p, User& u) {
      for (int i = 0; i < p.List1.listCount(); ++i) out.push_back(p.List1.list(i));
      if (kind) *kind = p.List1.tag;
      u.click(p.mnuEnd);
    });
    u.menu(print);
    return out;
  }
};

// ---- the month's money operations ----

class ProsmSrTest : public ListingsTest {
 protected:
  void SetUp() override {
    ListingsTest::SetUp();
    db.put<rec::KasOrder>("\\032024\\Ord.Dat",
                          {order(1, 3, 1, 50, 62, 100, 1, "Касса Иванов"),
                           order(2, 5, 2, 60, 51, 40, 2, "Оплата ООО Альфа 12"),
                           order(3, 7, 3, 51, 50, 20, 0, "Из кассы на р/счет")});
  }
  void open(std::function<void(FrmProsmSr&, User&)> script, int mes = 3) {
    s.onModal<FrmProsmSr>(std::move(script));
    OpenProsmSr(mes, 2024);
  }
  static std::vector<std::string> texts(const FrmProsmSr& f) {
    std::vector<std::string> t;
    for (int r = 1; r < f.Grid1.rows() - 1; ++r) t.push_back(base::trim(f.Grid1.cell(r, 3)));
    return t;
  }
  static std::string total(const FrmProsmSr& f) { return f.Grid1.cell(f.Grid1.rows() - 1, 6); }
};

TEST_F(ProsmSrTest, KindDayAccountAndTextFilters) {
  using Texts = std::vector<std::string>;
  const std::string inc = "Касса Иванов", exp = "Оплата ООО Альфа 12", tr = "Из кассы на р/счет";
  struct Step {
    const char* name;
    std::function<void(FrmProsmSr&)> act;
    Texts listed;
    int ticked;
  };
  std::vector<Step> steps = {
      {"Приход", [&](FrmProsmSr& f) { u.menu(f.mnuF[1]); }, {inc}, 1},
      {"day 0 keeps the kind", [&](FrmProsmSr& f) { reply("0"); u.menu(f.mnuDat); }, {inc}, 1},
      {"Все операции", [&](FrmProsmSr& f) { u.menu(f.mnuF[0]); }, {inc, exp, tr}, 0},
      {"day 5", [&](FrmProsmSr& f) { reply("5"); u.menu(f.mnuDat); }, {exp}, 0},
      {"day cancelled", [&](FrmProsmSr& f) { reply(std::nullopt); u.menu(f.mnuDat); }, {exp}, 0},
      {"day empty", [&](FrmProsmSr& f) { reply(""); u.menu(f.mnuDat); }, {inc, exp, tr}, 0},
      {"Расход", [&](FrmProsmSr& f) { u.menu(f.mnuF[2]); }, {exp}, 2},
      {"debit 50 ignores the kind", [&](FrmProsmSr& f) { reply("50"); u.menu(f.mnuScetDeb); }, {inc}, 2},
      {"Расход again", [&](FrmProsmSr& f) { u.menu(f.mnuF[2]); }, {exp}, 2},
      {"credit 50", [&](FrmProsmSr& f) { reply("50"); u.menu(f.mnuScetKre); }, {tr}, 2},
      {"credit 0", [&](FrmProsmSr& f) { reply("0"); u.menu(f.mnuScetKre); }, {inc, exp, tr}, 2},
      {"case respected", [&](FrmProsmSr& f) { reply("касса"); u.menu(f.mnuPoisk); }, {}, 2},
      {"Касса", [&](FrmProsmSr& f) { reply("  Касса "); u.menu(f.mnuPoisk); }, {inc}, 2},
      {"star", [&](FrmProsmSr& f) { reply("О*а"); u.menu(f.mnuPoisk); }, {exp}, 2},
      {"question mark", [&](FrmProsmSr& f) { reply("р?с"); u.menu(f.mnuPoisk); }, {tr}, 2},
      {"digit", [&](FrmProsmSr& f) { reply("#"); u.menu(f.mnuPoisk); }, {exp}, 2},
      {"class", [&](FrmProsmSr& f) { reply("Ива[а-я]"); u.menu(f.mnuPoisk); }, {inc}, 2},
      {"negated class", [&](FrmProsmSr& f) { reply("[!К]асс"); u.menu(f.mnuPoisk); }, {tr}, 2},
      {"unclosed bracket", [&](FrmProsmSr& f) { reply("[абв"); u.menu(f.mnuPoisk); }, {}, 2},
      {"empty text", [&](FrmProsmSr& f) { reply(""); u.menu(f.mnuPoisk); }, {inc, exp, tr}, 2},
      {"search cancelled", [&](FrmProsmSr& f) { reply(std::nullopt); u.menu(f.mnuPoisk); }, {inc, exp, tr}, 2},
  };
  open([&](FrmProsmSr& f, User& u) {
    EXPECT_EQ(f.caption(), "Движение денежных средств за 03-2024");
    EXPECT_EQ(texts(f), (Texts{inc, exp, tr}));
    EXPECT_EQ(total(f), "160.00");
    EXPECT_TRUE(f.mnuF[0].checked());
    EXPECT_EQ(f.Grid1.cell(0, 2), "    Вид операции");
    EXPECT_EQ(f.Grid1.cell(1, 0), "1");
    EXPECT_EQ(f.Grid1.cell(1, 1), "03-03-2024");
    EXPECT_EQ(f.Grid1.cell(1, 2), "Приход наличными");
    EXPECT_EQ(f.Grid1.cell(2, 2), "Расход безналичными");
    EXPECT_EQ(f.Grid1.cell(3, 2), "Перемещение средств");
    EXPECT_EQ(f.Grid1.cell(1, 3), base::fitWidth("Касса Иванов", 34));
    EXPECT_EQ(f.Grid1.cell(2, 4), "60");
    EXPECT_EQ(f.Grid1.cell(2, 5), "51");
    EXPECT_EQ(f.Grid1.cell(4, 2), "                   ИТОГО:");
    EXPECT_EQ(f.Grid1.cell(4, 0), "  ");
    for (const Step& st : steps) {
      SCOPED_TRACE(st.name);
      st.act(f);
      EXPECT_EQ(texts(f), st.listed);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(f.mnuF[i].checked(), i == st.ticked);
    }
    // Another workstation's order shows at the next command.
    db.put<rec::KasOrder>("\\032024\\Ord.Dat", {order(1, 3, 1, 50, 62, 100, 1, "Касса Иванов"),
                                                order(2, 5, 2, 60, 51, 40, 2, "Оплата ООО Альфа 12"),
                                                order(3, 7, 3, 51, 50, 20, 0, "Из кассы на р/счет"),
                                                order(4, 7, 1, 50, 62, 5, 1, "Новый")});
    u.menu(f.mnuF[0]);
    EXPECT_EQ(texts(f).size(), 4u);
    EXPECT_EQ(total(f), "165.00");
    u.menu(f.mnuEnd);
  });
  EXPECT_EQ(s.journal().messages.size(), 0u);
}

TEST_F(ProsmSrTest, EmptyMissingAndTornMonths) {
  fixtures::Db::makeDir(db.path("042024"));
  open([&](FrmProsmSr& f, User& u) {
    EXPECT_EQ(f.Grid1.rows(), 2);
    EXPECT_EQ(f.Grid1.cell(0, 6), "  Сумма");
    EXPECT_EQ(total(f), "0.00");
    u.menu(f.mnuEnd);
  }, 4);
  EXPECT_FALSE(db.exists(db.path("042024/Ord.Dat")));
  // No such month: a beep and an empty list.
  const int beeps = s.journal().beeps;
  open([&](FrmProsmSr& f, User& u) {
    EXPECT_EQ(f.Grid1.rows(), 2);
    EXPECT_EQ(total(f), "0.00");
    u.menu(f.mnuEnd);
  }, 5);
  EXPECT_EQ(s.journal().beeps, beeps + 1);
  // A torn last record is left out.
  fixtures::Db::writeBytes(db.path("042024/Ord.Dat"), std::string(64 + 30, '\0'));
  open([&](FrmProsmSr& f, User& u) {
    EXPECT_EQ(f.Grid1.rows(), 3);
    u.menu(f.mnuEnd);
  }, 4);
}

TEST_F(ProsmSrTest, PrintoutKeepsItsColumnsAndNeverCutsANumber) {
  db.put<rec::KasOrder>("\\032024\\Ord.Dat", {order(1, 3, 1, 50, 62, 100, 1, "Касса Иванов"),
                                              order(2, 5, 3, 51, 50, 40, 2, std::string(34, 'x'))});
  open([&](FrmProsmSr& f, User& u) {
    std::string kind;
    const auto p = printed(f.mnuPrint, &kind);
    EXPECT_EQ(kind, "33");
    ASSERT_EQ(p.size(), 9u);
    EXPECT_EQ(p[0], std::string(26, ' ') + "Движение денежных средств за 03-2024");
    EXPECT_EQ(p[1], std::string(35, ' ') + "15-01-24 09:00");
    EXPECT_EQ(p[2], emRule(90));
    EXPECT_EQ(p[3], "ДАТА                      НАИМЕНОВАНИЕ ОПЕРАЦИИ                      Д-Т К-Т    СУММА");
    EXPECT_EQ(p[5], "03-03 " + base::fitWidth("Приход наличными", 30) + " " + base::fitWidth("Касса Иванов", 32) +
                        " 50 62       100.00");
    // A kind text over 30 characters and a text over 32 are cut.
    EXPECT_EQ(p[6], "05-03 " + base::left("Перемещение средств безналичными", 30) + " " + std::string(32, 'x') +
                        " 51 50        40.00");
    for (int i : {5, 6}) EXPECT_EQ(base::charCount(p[static_cast<std::size_t>(i)]), 88u);
    EXPECT_EQ(p[7], emRule(90));
    EXPECT_EQ(p[8], std::string(68, ' ') + "ИТОГО: " + "       140.00");
    u.menu(f.mnuEnd);
  });
  db.put<rec::KasOrder>("\\032024\\Ord.Dat", {order(1, 3, 1, 50, 62, 1234567890, 1, "Большая"),
                                              order(2, 5, 2, 60, 51, 1, 2, "Малая")});
  open([&](FrmProsmSr& f, User& u) {
    const auto p = printed(f.mnuPrint);
    ASSERT_EQ(p.size(), 9u);
    EXPECT_TRUE(p[5].ends_with(" 1 234 567 890.00"));
    EXPECT_TRUE(p[6].ends_with("             1.00"));
    EXPECT_EQ(base::charCount(p[5]), base::charCount(p[6]));
    EXPECT_TRUE(p[8].ends_with("ИТОГО:  1 234 567 891.00"));
    // The total stands under the amounts.
    EXPECT_EQ(base::charCount(p[8]), base::charCount(p[5]));
    u.menu(f.mnuEnd);
  });
}

// A sum as wide as its column would touch the account before it: the column widens by a
// blank for the whole printout, the total under it.
TEST_F(ProsmSrTest, ASumAsWideAsItsColumnKeepsTheBlankBeforeIt) {
  db.put<rec::KasOrder>("\\032024\\Ord.Dat", {order(1, 3, 1, 50, 62, 12345678, 1, "Большая")});
  open([&](FrmProsmSr& f, User& u) {
    const auto p = printed(f.mnuPrint);
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(p[5], "03-03 " + base::fitWidth("Приход наличными", 30) + " " + base::fitWidth("Большая", 32) +
                        " 50 62 12 345 678.00");
    EXPECT_EQ(p[7], std::string(68, ' ') + "ИТОГО: " + " 12 345 678.00");
    u.menu(f.mnuEnd);
  });
}

// An order whose sum cannot be reckoned with stays listed with the word "повреждена" in
// place of its amount, is left out of the total, which says it is incomplete on the
// screen and on paper, and is named once in the opening, whatever the user lists next.
TEST_F(ProsmSrTest, ADamagedOrderIsNamedOnceAndLeftOutOfTheTotal) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    rec::KasOrder damaged = order(2, 5, 2, 60, 51, 40, 2, "Оплата ООО Альфа 12");
    damaged.Sum = d.sum;
    db.put<rec::KasOrder>("\\032024\\Ord.Dat", {order(1, 3, 1, 50, 62, 100, 1, "Касса Иванов"), damaged,
                                                order(3, 7, 3, 51, 50, 20, 0, "Из кассы на р/счет")});
    s.clearJournal();
    s.onMsgBox(textIs(orderLeftOut(2, d.negative)) && ui::test::titleIs("Внимание!"), MsgResult::Ok);
    open([&](FrmProsmSr& f, User& u) {
      EXPECT_EQ(total(f), "120.00");
      EXPECT_EQ(base::trim(f.Grid1.cell(4, 2)), "ИТОГО (неполный):");
      EXPECT_EQ(f.Grid1.cell(2, 6), "повреждена");
      EXPECT_EQ(f.Grid1.cell(1, 6), "100.00");
      // Listed again: not named again.
      u.menu(f.mnuF[1]);
      EXPECT_EQ(total(f), "100.00");
      EXPECT_EQ(base::trim(f.Grid1.cell(2, 2)), "ИТОГО:");
      u.menu(f.mnuF[0]);
      EXPECT_EQ(total(f), "120.00");
      const auto p = printed(f.mnuPrint);
      ASSERT_EQ(p.size(), 10u);
      EXPECT_TRUE(p[6].ends_with(" 60 51   повреждена")) << p[6];
      EXPECT_EQ(p[9], std::string(57, ' ') + "ИТОГО (неполный): " + "       120.00");
      u.menu(f.mnuEnd);
    });
    EXPECT_EQ(s.journal().messages.size(), 1u);
    EXPECT_EQ(s.journal().beeps, 0);
  }
  // A sum at the top of the range reads sound: listed with its amount and named nowhere;
  // only the total it takes out of the range is not shown.
  rec::KasOrder big = order(2, 5, 2, 60, 51, 40, 2, "Оплата ООО Альфа 12");
  big.Sum = kSoundTop;
  db.put<rec::KasOrder>("\\032024\\Ord.Dat", {order(1, 3, 1, 50, 62, 100, 1, "Касса Иванов"), big,
                                              order(3, 7, 3, 51, 50, 20, 0, "Из кассы на р/счет")});
  s.clearJournal();
  open([&](FrmProsmSr& f, User& u) {
    EXPECT_EQ(total(f), core::kTotalBeyondRange);
    EXPECT_EQ(base::trim(f.Grid1.cell(4, 2)), "ИТОГО:");
    EXPECT_EQ(f.Grid1.cell(2, 6), "922 337 203 685 477.5807");
    u.menu(f.mnuF[1]);
    EXPECT_EQ(total(f), "100.00");
    u.menu(f.mnuEnd);
  });
  EXPECT_TRUE(s.journal().messages.empty());
}

// ---- the cash and bank report ----

// An order file that is there and cannot be read (a folder in its place) is told by name
// at each read, and the list shows nothing of it rather than passing for an empty month.
TEST_F(ProsmSrTest, AnUnreadableOrderFileIsTold) {
  fixtures::Db::remove(db.path("032024/Ord.Dat"));
  fixtures::Db::makeDir(db.path("032024/Ord.Dat"));
  const auto told = textHas("Не удается прочитать файл ") && textHas("Ord.Dat") && ui::test::titleIs("Внимание!");
  s.onMsgBox(told, ui::MsgResult::Ok);
  open([&](FrmProsmSr& f, User& u) {
    EXPECT_EQ(f.Grid1.rows(), 2);
    EXPECT_EQ(total(f), "0.00");
    s.onMsgBox(told, ui::MsgResult::Ok);
    u.menu(f.mnuF[1]);
    EXPECT_EQ(f.Grid1.rows(), 2);
    u.menu(f.mnuEnd);
  });
  EXPECT_EQ(s.journal().messages.size(), 2u);
  EXPECT_TRUE(std::filesystem::is_directory(db.path("032024/Ord.Dat")));
}

class KasOtcTest : public ListingsTest {
 protected:
  void SetUp() override {
    ListingsTest::SetUp();
    db.put<rec::KasOrder>("\\032024\\Ord.Dat",
                          {order(1, 2, 1, 50, 62, 100, 1, "Касса от Иванова"),
                           order(2, 4, 2, 44, 50, 40, 1, "Аренда"),
                           order(3, 6, 3, 51, 50, 20, 0, "Из кассы на р/счет"),
                           order(4, 9, 1, 50, 62, 100, 1, "`12   Иванов"),
                           order(5, 12, 2, 80, 50, 30, 1, "Прочее"),
                           order(1234, 15, 1, 50, 62, 100.5, 1, "~7    Петров"),
                           order(7, 3, 2, 60, 51, 200, 2, "Оплата")});
    db.put<rec::OrdSod>("\\032024\\Ord.Sod",
                        {line(1, 2, "Бумага", 10), line(2, 2, "Картридж", 20), line(3, 2, "Доставка", 10),
                         line(4, 5, "Цветы", 10), line(5, 5, "Торт", 20), line(6, 99, "Ничья", 5)});
  }
  // The control hub of an administrator holding every right, on its reports tab, with
  // this library's report windows registered (within the caller's ScopedReportWindows).
  analysis::Prosm4& reportsOfTheHub() {
    registerReportWindows();
    for (std::size_t k = 0; k < rec::Polzovatel::kPrava; ++k) core::g().TekUser.prava(k) = true;
    analysis::Prosm4& h = ui::form<analysis::Prosm4>();
    h.show();
    u.click(h.Label4[3]);
    return h;
  }
  void open(const std::string& tag, std::function<void(FrmProsmKasOtc&, User&)> script, int mes = 3) {
    s.onModal<FrmProsmKasOtc>(std::move(script));
    OpenProsmKasOtc(tag, mes, 2024);
  }
  // Day range and filter boxes through the filter frame, then "Начать".
  void run(FrmProsmKasOtc& f, std::string from, std::string to, std::string text = "", std::string sum = "",
           std::string nom = "", std::string deb = "", std::string kre = "") {
    u.menu(f.mnuFiltr);
    const std::pair<ui::TextBox*, std::string> boxes[] = {{&f.txtDat[0], from}, {&f.txtDat[1], to},
                                                          {&f.txtSoder, text},  {&f.txtSum, sum},
                                                          {&f.txtNDok, nom},    {&f.txtDeb, deb},
                                                          {&f.txtKre, kre}};
    for (const auto& [box, value] : boxes) {
      box->setText("");
      if (!value.empty()) u.type(*box, value);
    }
    u.click(f.cmdRun);
    EXPECT_FALSE(f.framOtb.visible());
  }
  static std::vector<std::string> column(const FrmProsmKasOtc& f, int c) {
    std::vector<std::string> v;
    for (int r = 2; r < f.Grid1.rows() - 1; ++r) v.push_back(base::rtrim(f.Grid1.cell(r, c)));
    return v;
  }
  static std::vector<std::string> totals(const FrmProsmKasOtc& f) {
    const int r = f.Grid1.rows() - 1;
    return {f.Grid1.cell(1, 8), f.Grid1.cell(r, 6), f.Grid1.cell(r, 7), f.Grid1.cell(r, 8)};
  }
};

TEST_F(KasOtcTest, PeriodAndFilters) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    const char* tag;
    std::vector<std::string> boxes;  // from, to, text, sum, number, debit, credit
    V numbers;                       // column "Документ" of the listed orders
    V sums;                          // opening, income, expense, closing
  };
  const Case cases[] = {
      {"whole month", "50", {"1", "31"}, {"1", "2", "3", "4", "5", "1234"},
       {"1 000.00", "300.50", "90.00", "1 210.50"}},
      {"days 10 to 5", "50", {"10", "5"}, {}, {"1 140.00", "0.00", "0.00", "1 140.00"}},
      {"days 5 to 31", "50", {"5", "31"}, {"3", "4", "5", "1234"}, {"1 060.00", "200.50", "50.00", "1 210.50"}},
      {"text ignores case", "50", {"1", "31", "касса"}, {"1"}, {"1 000.00", "100.00", "0.00", "1 100.00"}},
      {"text after the range start", "50", {"5", "31", "касса"}, {}, {"1 060.00", "0.00", "0.00", "1 060.00"}},
      {"amount exactly", "50", {"1", "31", "", "100"}, {"1", "4"}, {"1 000.00", "200.00", "0.00", "1 200.00"}},
      {"number", "50", {"1", "31", "", "", "1234"}, {"1234"}, {"1 000.00", "100.50", "0.00", "1 100.50"}},
      {"debit", "50", {"1", "31", "", "", "", "44"}, {"2"}, {"1 000.00", "0.00", "40.00", "960.00"}},
      {"credit", "50", {"1", "31", "", "", "", "", "62"}, {"1", "4", "1234"},
       {"1 000.00", "300.50", "0.00", "1 300.50"}},
      {"zero filters filter nothing", "50", {"1", "31", "  ", "0", "0", "0", "0"}, {"1", "2", "3", "4", "5", "1234"},
       {"1 000.00", "300.50", "90.00", "1 210.50"}},
      {"bank report", "51", {"1", "31"}, {"3", "7"}, {"5 000.00", "20.00", "200.00", "4 820.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.tag, [&](FrmProsmKasOtc& f, User&) {
      std::vector<std::string> b = c.boxes;
      b.resize(7);
      run(f, b[0], b[1], b[2], b[3], b[4], b[5], b[6]);
      EXPECT_EQ(column(f, 2), c.numbers);
      EXPECT_EQ(totals(f), c.sums);
      u.menu(f.mnuEnd);
    });
  }
}

TEST_F(KasOtcTest, RowsOfTheCashAndTheBankReport) {
  open("50", [&](FrmProsmKasOtc& f, User&) {
    EXPECT_EQ(f.caption(), "Кассовый отчет");
    EXPECT_FALSE(f.mnuPlat.visible());
    EXPECT_TRUE(f.mnuVidS.checked());
    EXPECT_EQ(f.Grid1.cell(0, 3), "          Наименование статьи");
    EXPECT_EQ(f.Grid1.cell(1, 3), "Начальное сальдо");
    EXPECT_EQ(f.Grid1.cell(1, 0), "");
    // Order 1: income; order 3, a transfer to the bank: an expense of the cash desk.
    EXPECT_EQ(f.Grid1.cell(2, 0), "1");
    EXPECT_EQ(f.Grid1.cell(2, 1), "02-03-2024");
    EXPECT_EQ(f.Grid1.cell(2, 6), "100.00");
    EXPECT_EQ(f.Grid1.cell(2, 7), "");
    EXPECT_EQ(f.Grid1.cell(2, 8), "1 100.00");
    EXPECT_EQ(f.Grid1.cell(4, 6), "");
    EXPECT_EQ(f.Grid1.cell(4, 7), "20.00");
    EXPECT_EQ(column(f, 3)[3], "Предоплата заказа № 12 Иванов");
    EXPECT_EQ(column(f, 3)[5], "Доплата за заказ № 7 Петров");
    EXPECT_EQ(f.Grid1.cell(f.Grid1.rows() - 1, 3), "                   ИТОГО:");
    EXPECT_EQ(f.Grid1.cell(f.Grid1.rows() - 1, 0), "  ");
    s.onMsgBox(textIs("Для печати кассового ордера сделайте двойной щелчок на нужной строке.") &&
                   ui::test::titleIs("Полезный совет") && ui::test::iconIs(ui::Icon::Info),
               MsgResult::Ok);
    u.menu(f.mnuHelp);
    // "Закрыть" hides the frame and applies nothing.
    u.menu(f.mnuFiltr);
    EXPECT_TRUE(f.framOtb.visible());
    u.type(f.txtNDok, "2");
    u.click(f.cmdClose);
    EXPECT_FALSE(f.framOtb.visible());
    EXPECT_EQ(column(f, 2).size(), 6u);
    u.menu(f.mnuEnd);
  });
  open("51", [&](FrmProsmKasOtc& f, User&) {
    EXPECT_EQ(f.caption(), "Отчет по банку ");
    EXPECT_TRUE(f.mnuPlat.visible());
    // Order 3, the transfer from the cash desk, is income here; order 7 of day 3 comes
    // after it, in file order.
    EXPECT_EQ(f.Grid1.cell(2, 6), "20.00");
    EXPECT_EQ(f.Grid1.cell(2, 7), "");
    EXPECT_EQ(f.Grid1.cell(3, 7), "200.00");
    EXPECT_EQ(column(f, 2), (std::vector<std::string>{"3", "7"}));
    // A double click in the bank report prints nothing.
    u.gridDblClick(f.Grid1, 2, 3);
    s.onMsgBox(textIs("Не найден файл Koltrin7.exe !") && ui::test::titleIs("Сообщение"), MsgResult::Ok);
    u.menu(f.mnuPlat);
    u.menu(f.mnuEnd);
  });
}

TEST_F(KasOtcTest, ExpandedViewShowsTheLinesUnderTheirOrders) {
  open("50", [&](FrmProsmKasOtc& f, User&) {
    EXPECT_EQ(f.Grid1.rows(), 9);
    u.menu(f.mnuVidP);
    EXPECT_TRUE(f.mnuVidP.checked());
    EXPECT_FALSE(f.mnuVidS.checked());
    const std::vector<std::string> expanded = {
        "Касса от Иванова",  "Аренда",           "Бумага (10.00)",
        "Картридж (20.00)",  "Доставка (10.00)", "Из кассы на р/счет",
        "Предоплата заказа № 12 Иванов", "Прочее", "Цветы (10.00)",
        "Торт (20.00)",      "Доплата за заказ № 7 Петров"};
    EXPECT_EQ(column(f, 3), expanded);
    EXPECT_EQ(f.Grid1.cell(4, 0), "");
    EXPECT_EQ(f.Grid1.cell(4, 8), "");
    // Folding and unfolding read nothing again.
    db.remove(db.path("032024/Ord.Sod"));
    db.remove(db.path("032024/Ord.Dat"));
    u.menu(f.mnuVidS);
    EXPECT_EQ(f.Grid1.rows(), 9);
    u.menu(f.mnuVidP);
    EXPECT_EQ(column(f, 3), expanded);
    u.menu(f.mnuVidS);
    // A grid that cannot hold the expanded view keeps the folded one.
    f.Grid1.setMaxRows(12);
    s.onMsgBox(textHas("Слишком много строк"), MsgResult::Ok);
    u.menu(f.mnuVidP);
    EXPECT_TRUE(f.mnuVidS.checked());
    EXPECT_FALSE(f.OtcExpanded);
    EXPECT_EQ(f.Grid1.rows(), 9);
    u.menu(f.mnuEnd);
  });
}

TEST_F(KasOtcTest, DoubleClickPrintsTheRowsCashOrder) {
  open("50", [&](FrmProsmKasOtc& f, User&) {
    u.menu(f.mnuVidP);
    struct Click {
      int row;
      const char* document;  // nullptr: nothing printed
    };
    const int last = f.Grid1.rows() - 1;
    const Click clicks[] = {{2, "ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР"}, {3, "РАСХОДНЫЙ КАССОВЫЙ ОРДЕР"},
                            {1, nullptr},  // the opening
                            {4, nullptr},  // a line of order 2
                            {last, nullptr}};
    for (const Click& c : clicks) {
      SCOPED_TRACE(c.row);
      std::string shown;
      if (c.document)
        s.onModal<printing::FrmPrNak>([&](printing::FrmPrNak& p, User& u) {
          shown = p.Text1.text();
          u.click(p.mnuEnd);
        });
      u.gridDblClick(f.Grid1, c.row, 3);
      if (c.document) {
        EXPECT_NE(shown.find(c.document), std::string::npos);
      }
    }
    // A double click on the heads does nothing either.
    u.gridDblClick(f.Grid1, 0, 3);
    u.menu(f.mnuEnd);
  });
}

// The payment that settles a client order in the operations hub asks nothing once it is
// written; its cash order (marked "~") is printed from the cash report, as the receipt of
// a "доплата" for its order.
TEST_F(KasOtcTest, AnOrdersSettlingPaymentIsPrintedFromTheCashReport) {
  open("50", [&](FrmProsmKasOtc& f, User&) {
    ASSERT_EQ(f.Grid1.cell(7, 2), "1234");
    std::string shown;
    s.onModal<printing::FrmPrNak>([&](printing::FrmPrNak& p, User& pu) {
      shown = p.Text1.text();
      pu.click(p.mnuEnd);
    });
    u.gridDblClick(f.Grid1, 7, 3);
    EXPECT_NE(shown.find("Основание: доплата"), std::string::npos) << shown;
    EXPECT_NE(shown.find("за заказ № 7"), std::string::npos) << shown;
    u.menu(f.mnuEnd);
  });
}

// A receipt order reprinted from the cash report states the VAT its posting kept for it,
// a line per rate (a prepayment of goods at 10 % and 22 %); an order its posting kept no
// VAT for (takings nothing links to goods) states the general rate of its day.
TEST_F(KasOtcTest, AReprintedReceiptOrderStatesTheVatKeptWithIt) {
  core::g().FirmRekw[1].NdsPlat = true;
  rec::OrdNds ten, twentyTwo, other;
  ten.NomOrder = 4;
  ten.Stavka = 10;
  ten.Nds = money(4.55);
  twentyTwo.NomOrder = 4;
  twentyTwo.Stavka = 22;
  twentyTwo.Nds = money(8.2);
  other.NomOrder = 2;  // another order's: never read for order 4
  other.Stavka = 22;
  other.Nds = money(1);
  db.put<rec::OrdNds>("\\032024\\Ord.Nds", {other, ten, twentyTwo});
  struct Case {
    int row;  // order 1 on row 2, order 4 on row 5
    std::vector<std::string> vat;
  } cases[] = {
      {5, {"В том числе 10% НДС: 4.55 руб.", "В том числе 22% НДС: 8.20 руб."}},
      {2, {"В том числе 20% НДС: 16.67 руб."}},
  };
  open("50", [&](FrmProsmKasOtc& f, User&) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.row);
      std::string shown;
      s.onModal<printing::FrmPrNak>([&](printing::FrmPrNak& p, User& u) {
        shown = p.Text1.text();
        u.click(p.mnuEnd);
      });
      u.gridDblClick(f.Grid1, c.row, 3);
      std::size_t stated = 0;
      for (std::size_t at = shown.find("В том числе"); at != std::string::npos; at = shown.find("В том числе", at + 1))
        ++stated;
      EXPECT_EQ(stated, 2 * c.vat.size()) << shown;  // the receipt and the order's body
      for (const std::string& v : c.vat) {
        EXPECT_NE(shown.find(". " + v + "\r\n"), std::string::npos) << v << "\n" << shown;
        EXPECT_NE(shown.find("   " + v + " "), std::string::npos) << v << "\n" << shown;
      }
    }
    u.menu(f.mnuEnd);
  });
}

TEST_F(KasOtcTest, PrintoutRowsAndNumbersPrintedWhole) {
  open("50", [&](FrmProsmKasOtc& f, User&) {
    u.menu(f.mnuVidP);
    std::string kind;
    const auto p = printed(f.mnuPrint, &kind);
    EXPECT_EQ(kind, "31");
    ASSERT_EQ(p.size(), 7u + 12u);
    EXPECT_EQ(p[0], std::string(34, ' ') + "Кассовый отчет");
    EXPECT_EQ(p[1], "                                    за 03-2024");
    EXPECT_EQ(p[2], emRule(93));
    EXPECT_EQ(p[3], "ДАТА  ДОК     НАИМЕНОВАНИЕ ОПЕРАЦИИ       Д-Т К-Т     ПРИХОД        РАСХОД        САЛЬДО");
    // The number column widens to four digits for the whole printout.
    const std::size_t w = 94;
    EXPECT_EQ(p[5], std::string(11, ' ') + base::padLeft("Начальное сальдо", 32) + std::string(36, ' ') +
                        base::padLeft("1 000.00", 15));
    EXPECT_EQ(p[6], "02-03    1 " + base::fitWidth("Касса от Иванова", 32) + " 50 62" + base::padLeft("100.00", 15) +
                        std::string(15, ' ') + base::padLeft("1 100.00", 15));
    EXPECT_EQ(p[8], std::string(11, ' ') + base::padLeft("Бумага (10.00)", 32) + std::string(51, ' '));
    EXPECT_EQ(p[16], "15-03 1234 " + base::fitWidth("Доплата за заказ № 7 Петров", 32) + " 50 62" +
                         base::padLeft("100.50", 15) + std::string(15, ' ') + base::padLeft("1 210.50", 15));
    for (std::size_t i = 5; i <= 16; ++i) EXPECT_EQ(base::charCount(p[i]), w) << i;
    EXPECT_EQ(p[17], emRule(93));
    EXPECT_EQ(p[18], std::string(42, ' ') + "ИТОГО: " + base::padLeft("300.50", 15) + base::padLeft("90.00", 15) +
                         base::padLeft("1 210.50", 15));
    u.menu(f.mnuEnd);
  });
  // Numbers of at most three digits keep the 93 positions.
  open("51", [&](FrmProsmKasOtc& f, User&) {
    const auto p = printed(f.mnuPrint);
    ASSERT_EQ(p.size(), 7u + 3u);
    EXPECT_EQ(p[0], std::string(34, ' ') + "Отчет по банку ");
    for (std::size_t i = 5; i <= 7; ++i) EXPECT_EQ(base::charCount(p[i]), 93u) << i;
    EXPECT_EQ(p[6], "06-03   3 " + base::fitWidth("Из кассы на р/счет", 32) + " 51 50" + base::padLeft("20.00", 15) +
                        std::string(15, ' ') + base::padLeft("5 020.00", 15));
    EXPECT_EQ(p[9], std::string(41, ' ') + "ИТОГО: " + base::padLeft("20.00", 15) + base::padLeft("200.00", 15) +
                        base::padLeft("4 820.00", 15));
    u.menu(f.mnuEnd);
  });
}

// A figure as wide as its column would touch the one before it: the column widens by a
// blank for the whole printout, the other columns keep their width.
TEST_F(KasOtcTest, AFigureAsWideAsItsColumnKeepsTheBlankBeforeIt) {
  db.put<rec::KasOrder>("\\032024\\Ord.Dat", {order(1, 2, 1, 50, 62, 123456789.123, 1, "Касса от Иванова"),
                                              order(2, 4, 2, 44, 50, 40, 1, "Аренда")});
  db.put<rec::OrdSod>("\\032024\\Ord.Sod", {});
  open("50", [&](FrmProsmKasOtc& f, User&) {
    const auto p = printed(f.mnuPrint);
    ASSERT_EQ(p.size(), 10u);
    EXPECT_EQ(p[6], "02-03   1 " + base::fitWidth("Касса от Иванова", 32) + " 50 62" + " 123 456 789.123" +
                        std::string(15, ' ') + " 123 457 789.123");
    EXPECT_EQ(p[7], "04-03   2 " + base::fitWidth("Аренда", 32) + " 44 50" + std::string(16, ' ') +
                        base::padLeft("40.00", 15) + " 123 457 749.123");
    EXPECT_EQ(p[9], std::string(41, ' ') + "ИТОГО: " + " 123 456 789.123" + base::padLeft("40.00", 15) +
                        " 123 457 749.123");
    u.menu(f.mnuEnd);
  });
}

TEST_F(KasOtcTest, AMissingMonthOpensEmptyWithABeep) {
  const int beeps = s.journal().beeps;
  open("50", [&](FrmProsmKasOtc& f, User&) {
    EXPECT_NE(f.Grid1.cols(), 9);
    u.menu(f.mnuVidP);
    run(f, "1", "31");
    u.menu(f.mnuEnd);
  }, 7);
  EXPECT_GE(s.journal().beeps, beeps + 2);
  // Lines naming no order and a torn Ord.Sod are passed over.
  fixtures::Db::writeBytes(db.path("032024/Ord.Sod"), std::string(49 * 2 + 10, '\0'));
  open("50", [&](FrmProsmKasOtc& f, User&) {
    u.menu(f.mnuVidP);
    EXPECT_EQ(f.Grid1.rows(), 9);
    u.menu(f.mnuEnd);
  });
}

// Either order file of the month that is there and cannot be read is told by name when
// the report opens; the report shows what the other file gives. The month's balances
// that cannot be read are told the same way, and nothing is listed without them.
TEST_F(KasOtcTest, AnUnreadableOrderFileIsTold) {
  int whole = 0;  // rows of the grid with both files read
  open("50", [&](FrmProsmKasOtc& f, User&) {
    whole = f.Grid1.rows();
    u.menu(f.mnuEnd);
  });
  ASSERT_GT(whole, 3);
  struct Case {
    const char* file;
    int rows;  // of the grid: with no order, the head, the opening and the totals; 0: no grid set up
  } cases[] = {{"Ord.Dat", 3}, {"Ord.Sod", whole}, {"Dwig.dwg", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = db.path(std::string("032024/") + c.file);
    const std::string bytes = fixtures::Db::readBytes(path);
    fixtures::Db::remove(path);
    fixtures::Db::makeDir(path);
    s.onMsgBox(textHas("Не удается прочитать файл ") && textHas(c.file) && ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    const int beeps = s.journal().beeps;
    open("50", [&](FrmProsmKasOtc& f, User&) {
      if (c.rows == 0)
        EXPECT_NE(f.Grid1.cols(), 9);
      else
        EXPECT_EQ(f.Grid1.rows(), c.rows);
      u.menu(f.mnuEnd);
    });
    EXPECT_EQ(s.journal().beeps, beeps);  // told in words, not by a beep
    fixtures::Db::remove(path);
    fixtures::Db::writeBytes(path, bytes);
  }
}

TEST_F(KasOtcTest, TheControlHubOpensTheCashAndTheBankReport) {
  analysis::ScopedReportWindows scope;
  analysis::Prosm4& h = reportsOfTheHub();
  struct Button {
    int index;
    const char* caption;
    const char* closing;
  };
  for (const Button& b : {Button{2, "Кассовый отчет", "1 210.50"}, Button{1, "Отчет по банку ", "4 820.00"}}) {
    SCOPED_TRACE(b.caption);
    ASSERT_TRUE(h.cmdOtc[b.index].enabled());
    s.onModal<FrmProsmKasOtc>([&](FrmProsmKasOtc& f, User&) {
      EXPECT_EQ(f.caption(), b.caption);
      EXPECT_EQ(f.Grid1.cell(f.Grid1.rows() - 1, 8), b.closing);
      u.menu(f.mnuEnd);
    });
    u.click(h.cmdOtc[b.index]);
  }
  ui::unload<analysis::Prosm4>();
}

// An administrator holding every right finds "Поставщики" and "Клиенты" of the control
// hub enabled; each opens the accounts of its kind for the hub's report month.
TEST_F(KasOtcTest, TheControlHubOpensTheAccountsOfSuppliersAndClients) {
  analysis::ScopedReportWindows scope;
  analysis::Prosm4& h = reportsOfTheHub();
  struct Button {
    int index;
    const char* caption;
    const char* title;
  };
  for (const Button& b : {Button{4, "Поставщики", "Просмотр операций с поставщиками (счет 60)"},
                          Button{5, "Клиенты", "Просмотр операций с клиентами (счет 62)"}}) {
    SCOPED_TRACE(b.caption);
    EXPECT_EQ(h.cmdOtc[b.index].caption(), b.caption);
    ASSERT_TRUE(h.cmdOtc[b.index].enabled());
    bool shown = false;
    s.onModal<parties::Klient3>([&](parties::Klient3& f, User& fu) {
      shown = true;
      EXPECT_EQ(f.caption(), b.title);
      EXPECT_EQ(f.LabMes.caption(), h.LabMes.caption());
      EXPECT_EQ(f.LabGod.caption(), h.LabGod.caption());
      fu.closeBox(f);
    });
    u.click(h.cmdOtc[b.index]);
    EXPECT_TRUE(shown);
  }
  ui::unload<analysis::Prosm4>();
}

// An order whose sum cannot be reckoned with, listed or before the range, stays out of
// the balance and the totals, which say they are incomplete; a listed one is marked and
// not printed. It is named once in the opening; nothing stops the grid.
TEST_F(KasOtcTest, ADamagedOrderIsNamedOnceAndLeftOutOfTheBalance) {
  struct Range {
    const char* from;
    std::vector<std::string> numbers;  // column "Документ"
    std::vector<std::string> sums;     // opening, income, expense, closing
  };
  const Range ranges[] = {
      // Order 2 (an expense of 40.00 on day 4) listed, then before the range.
      {"1", {"1", "2", "3", "4", "5", "1234"}, {"1 000.00", "300.50", "50.00", "1 250.50"}},
      {"5", {"3", "4", "5", "1234"}, {"1 100.00", "200.50", "50.00", "1 250.50"}},
  };
  std::vector<rec::KasOrder> orders = db.get<rec::KasOrder>("\\032024\\Ord.Dat");
  const rec::KasOrder sound = orders[1];
  for (const Damage& d : kDamages)
    for (const Range& r : ranges) {
      SCOPED_TRACE(std::string(d.name) + ", from day " + r.from);
      orders[1].Sum = d.sum;
      db.put<rec::KasOrder>("\\032024\\Ord.Dat", orders);
      s.clearJournal();
      s.onMsgBox(textIs(orderLeftOut(2, d.negative)) && ui::test::titleIs("Внимание!"), MsgResult::Ok);
      open("50", [&](FrmProsmKasOtc& f, User&) {
        run(f, r.from, "31");
        EXPECT_EQ(column(f, 2), r.numbers);
        EXPECT_EQ(totals(f), r.sums);
        EXPECT_EQ(base::trim(f.Grid1.cell(f.Grid1.rows() - 1, 3)), "ИТОГО (неполный):");
        if (r.numbers.size() == 6) {
          EXPECT_EQ(f.Grid1.cell(3, 7), "повреждена");
          EXPECT_EQ(f.Grid1.cell(3, 8), "");
          EXPECT_EQ(f.Grid1.cell(4, 8), "1 080.00");  // the balance runs on without it
          // Its cash order is named, not printed.
          s.onMsgBox(textHas(": ордер № 2 — ") && textHas("Ордер не напечатан.") && ui::test::titleIs("Внимание!"),
                     MsgResult::Ok);
          u.gridDblClick(f.Grid1, 3, 3);
        }
        const auto p = printed(f.mnuPrint);
        EXPECT_EQ(p.back(), std::string(31, ' ') + "ИТОГО (неполный): " + base::padLeft(r.sums[1], 15) +
                                base::padLeft(r.sums[2], 15) + base::padLeft(r.sums[3], 15));
        u.menu(f.mnuEnd);
      });
      EXPECT_EQ(s.journal().beeps, 0);
      EXPECT_EQ(s.journal().messages.size(), r.numbers.size() == 6 ? 2u : 1u);
    }
  // An expense at the top of the range reads sound: listed with its amount and named
  // nowhere; the balance runs on with it and only the expense total is not shown.
  orders[1].Sum = kSoundTop;
  db.put<rec::KasOrder>("\\032024\\Ord.Dat", orders);
  s.clearJournal();
  open("50", [&](FrmProsmKasOtc& f, User&) {
    run(f, "1", "31");
    EXPECT_EQ(totals(f), (std::vector<std::string>{"1 000.00", "300.50", std::string(core::kTotalBeyondRange),
                                                   "-922 337 203 684 227.0807"}));
    EXPECT_EQ(base::trim(f.Grid1.cell(f.Grid1.rows() - 1, 3)), "ИТОГО:");
    EXPECT_EQ(f.Grid1.cell(3, 7), "922 337 203 685 477.5807");
    EXPECT_EQ(f.Grid1.cell(3, 8), "-922 337 203 684 377.5807");
    u.menu(f.mnuEnd);
  });
  EXPECT_TRUE(s.journal().messages.empty());
  orders[1] = sound;
  db.put<rec::KasOrder>("\\032024\\Ord.Dat", orders);
  // A month's opening at the top of the range leaves no balance to show, and so does a
  // month row damaged in another account's cell; the orders' totals are shown.
  const std::vector<rec::Oborot> soundRows = dwig();
  for (const std::size_t cell : {std::size_t{15}, std::size_t{28}}) {  // 50's opening, 00's credit
    SCOPED_TRACE(cell);
    std::vector<rec::Oborot> rows = soundRows;
    rows[0].cell(cell) = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max());
    db.put<rec::Oborot>("\\032024\\Dwig.dwg", rows);
    s.onMsgBox(textIs("Не удается вычислить числа записи файла " + core::dwigFile(core::monthFolderOf(3, 2024)) +
                      ": запись № 1 — они выходят за допустимые пределы, запись повреждена. Сальдо не показано."),
               MsgResult::Ok);
    open("50", [&](FrmProsmKasOtc& f, User&) {
      EXPECT_EQ(totals(f), (std::vector<std::string>{"", "300.50", "90.00", ""}));
      EXPECT_EQ(f.Grid1.cell(2, 8), "");
      u.menu(f.mnuEnd);
    });
  }
}

// A line of an order that cannot be reckoned with is left out of the expanded view and
// named when the lines are shown.
TEST_F(KasOtcTest, ADamagedLineIsLeftOutOfTheExpandedView) {
  db.put<rec::OrdSod>("\\032024\\Ord.Sod", {line(1, 2, "Бумага", 10), line(2, 2, "Картридж", -20)});
  open("50", [&](FrmProsmKasOtc& f, User&) {
    s.onMsgBox(textIs("Не удается вычислить числа записи файла " + core::ordSodFile(core::monthFolderOf(3, 2024)) +
                      ": запись № 2 (ордер № 2) — в ней отрицательное число там, где его не может быть, запись "
                      "повреждена. Она не показана в списке, остальные показаны."),
               MsgResult::Ok);
    u.menu(f.mnuVidP);
    EXPECT_EQ(column(f, 3)[2], "Бумага (10.00)");
    EXPECT_EQ(column(f, 3)[3], "Из кассы на р/счет");
    u.menu(f.mnuVidS);
    u.menu(f.mnuVidP);
    u.menu(f.mnuEnd);
  });
  EXPECT_EQ(s.journal().messages.size(), 1u);
}

}  // namespace
}  // namespace money::test

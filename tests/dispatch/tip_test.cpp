// Typical waybills in the dispatch window: loading with reservations, the panel's
// upkeep of the list and its contents, driven through the panel as the user does.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <limits>

#include "core/forms/wwod.h"
#include "core/records/dispatch07.h"
#include "core/as_read.h"
#include "dispatch/tip_nakl.h"
#include "tests/fixtures/meanwhile.h"
#include "tests/dispatch/dispatch_fixture.h"

namespace dispatch_test {
namespace {

rec::TipNaklSod tip(std::int32_t tow, double kol) {
  rec::TipNaklSod r;
  r.Tow = tow;
  r.Kol = money(kol);
  return r;
}
rec::SprNaz naz(std::int16_t kod, const std::string& n) {
  rec::SprNaz r;
  r.Kod = kod;
  r.Naz = n;
  return r;
}

class TipTest : public DispatchTest {
 protected:
  template <class T>
  void putRows(const std::string& name, const std::vector<T>& rows) {
    std::string bytes(rows.size() * T::kSize, '\0');
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].encode(reinterpret_cast<std::uint8_t*>(bytes.data()) + i * T::kSize);
    writeBytes(db.path(name), bytes);
  }
  template <class T>
  std::vector<T> rowsOf(const std::string& name) const {
    const std::string bytes = readBytes(db.path(name));
    std::vector<T> out;
    for (std::size_t off = 0; off + T::kSize <= bytes.size(); off += T::kSize)
      out.push_back(T::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + off));
    return out;
  }
  // The next input dialog answered with `reply`, or cancelled.
  void reply(const std::string& text, bool cancel = false) {
    s.onModal<core::FrmWwod1>([text, cancel](core::FrmWwod1& f, User& user) {
      if (cancel) {
        user.click(f.Command2);
        return;
      }
      f.Text1.selectAll();
      user.key(f.Text1, ui::Key::Delete);
      user.type(f.Text1, text);
      user.click(f.Command1);
    });
  }
  std::vector<std::pair<std::int32_t, Cy>> lines(const frmOtpuskTow& f) const {
    std::vector<std::pair<std::int32_t, Cy>> out;
    for (const dispatch::OtpStr& l : f.Nakl.lines) out.emplace_back(l.Part, l.Kol);
    return out;
  }
};

TEST_F(TipTest, LoadTakesSmallestFreeFirstAndReserves) {
  struct Case {
    const char* name;
    std::vector<rec::Partija> stock;
    std::vector<rec::TipNaklSod> contents;
    std::vector<std::pair<std::int32_t, Cy>> expect;
    const char* message;  // nullptr: none
    bool endEnabled;
  } cases[] = {
      {"need 10 of 8 and 3", {batch(1, 1, 1, 8), batch(2, 1, 1, 3)}, {tip(1, 10)},
       {{2, money(3)}, {1, money(7)}}, nullptr, true},
      {"need 2", {batch(1, 1, 1, 8), batch(2, 1, 1, 3)}, {tip(1, 2)}, {{2, money(2)}}, nullptr, true},
      {"short", {batch(1, 1, 1, 5, 1), batch(2, 1, 1, 2)}, {tip(1, 10)}, {{2, money(2)}, {1, money(4)}},
       "Есть не все нужные товары на складе № 1", false},
      {"nothing", {batch(1, 2, 1, 5), batch(2, 1, 1, 4, 4), batch(3, 1, 2, 9)}, {tip(1, 1)}, {},
       "Нет нужных товаров на складе № 1", true},
      {"goods twice", {batch(1, 1, 1, 4)}, {tip(1, 3), tip(1, 3)}, {{1, money(3)}, {1, money(1)}},
       "Есть не все нужные товары на складе № 1", false},
      {"zero skipped", {batch(1, 1, 1, 4)}, {tip(1, 0), tip(1, 1)}, {{1, money(1)}}, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putBatches(db.baza(), c.stock);
    putRows<rec::SprNaz>("TipNakl.dat", {naz(1, "Молоко")});
    putRows<rec::TipNaklSod>("TipNakl.1", c.contents);
    fixtures::Db::remove(db.appPath("Wrem.dat"));
    window([&](frmOtpuskTow& f, User&) {
      u.click(f.cmdTipow);
      ASSERT_TRUE(f.frmTipow.visible());
      EXPECT_FALSE(f.Panel3D4.enabled());
      EXPECT_FALSE(f.cmdSaveTipow.enabled());
      if (c.message) s.onMsgBox(textHas(c.message), ui::MsgResult::Ok);
      u.click(f.cmdZagrTipow);
      EXPECT_FALSE(f.frmTipow.visible());
      EXPECT_TRUE(f.Panel3D4.enabled());
      EXPECT_EQ(lines(f), c.expect);
      EXPECT_EQ(f.cmdEndOtp.enabled(), c.endEnabled);
      // Each batch taken holds its reservation, journalled once per take.
      std::map<std::int32_t, Cy> taken;
      for (const auto& [b, q] : c.expect) taken[b] += q;
      for (const auto& [b, q] : taken) EXPECT_EQ(rezerv(b), c.stock[static_cast<std::size_t>(b - 1)].Rezerv + q) << b;
      EXPECT_EQ(journal(), c.expect);
      // Cancelling the waybill gives the reservations back.
      s.onMsgBox(ui::test::Match([](const ui::MsgBoxRequest&) { return true; }, "leave"), ui::MsgResult::Yes);
      u.click(f.cmdCancelOtp);
      s.forgetScripts();
    });
  }
}

// Two sound batches of goods 1 each worth 500 000 000 000 000.00: a typical waybill of 2
// reserves one unit of each, and the dispatch note's totals would then leave the money
// range. The load is refused in the total words: both reservations are given back,
// nothing journalled, the waybill left as it was.
TEST_F(TipTest, ALoadWhoseTotalsWouldLeaveTheRangeGivesEveryReservationBack) {
  const double half = 500000000000000.0;
  putBatches(db.baza(), {batch(1, 1, 1, 1, 0, half, half), batch(2, 1, 1, 1, 0, half, half)});
  putRows<rec::SprNaz>("TipNakl.dat", {naz(1, "Молоко")});
  putRows<rec::TipNaklSod>("TipNakl.1", {tip(1, 2)});
  fixtures::Db::remove(db.appPath("Wrem.dat"));
  const std::string before = readBytes(db.path("Sklad4.dat"));
  window([&](frmOtpuskTow& f, User&) {
    u.click(f.cmdTipow);
    int told = 0;
    s.onMsgBox(textIs("Итоги не вычислены: они вышли бы за допустимые пределы. Операция не проведена.") &&
                   ui::test::iconIs(ui::Icon::Warning),
               [&](const ui::MsgBoxRequest&) {
                 ++told;
                 return ui::MsgResult::Ok;
               });
    u.click(f.cmdZagrTipow);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(lines(f).empty());
    EXPECT_EQ(f.Itog, (std::array<Cy, 4>{}));
    EXPECT_EQ(readBytes(db.path("Sklad4.dat")), before);
    // No reservation journal was committed: the database folder counts none.
    const std::string counts = db.path("Rezerv");
    EXPECT_TRUE(!std::filesystem::is_directory(counts) || std::filesystem::is_empty(counts));
    s.forgetScripts();
    s.onMsgBox(ui::test::Match([](const ui::MsgBoxRequest&) { return true; }, "leave"), ui::MsgResult::Yes);
    u.click(f.cmdCancelOtp);
    s.forgetScripts();
  });
}

// A line of a negative quantity in a typical waybill's contents (a damaged record) is
// named with the contents file where the window meets it: left out of the list, named
// once in the window's opening however often the contents are shown, and not loaded,
// nothing reserved for it; the other lines are shown and loaded.
TEST_F(TipTest, ALineOfANegativeQuantityIsNamedAndNeitherShownNorLoaded) {
  putBatches(db.baza(), {batch(1, 1, 1, 8), batch(2, 1, 2, 5)});
  putRows<rec::SprNaz>("TipNakl.dat", {naz(1, "Молоко"), naz(2, "Хлеб")});
  putRows<rec::TipNaklSod>("TipNakl.1", {tip(1, 5), tip(2, -2)});
  putRows<rec::TipNaklSod>("TipNakl.2", {tip(1, 2)});
  core::g().TekSklad = 1;
  const std::string file = dispatch::tipSodFile(1);
  window([&](frmOtpuskTow& f, User&) {
    s.onMsgBox(textIs(core::damagedText(file, "запись № 2", "Она не показана в списке, остальные показаны.",
                                        core::Damage::Negative)) &&
                   titleIs("Внимание!"),
               ui::MsgResult::Ok);
    u.click(f.cmdTipow);
    ASSERT_EQ(items(f.lstSodTipow), (std::vector<std::int32_t>{1}));
    const std::size_t told = s.journal().messages.size();
    u.select(f.cboTipow, "Хлеб");
    u.select(f.cboTipow, "Молоко");
    u.click(f.cmdCloseTipow);
    u.click(f.cmdTipow);
    EXPECT_EQ(s.journal().messages.size(), told);
    EXPECT_EQ(items(f.lstSodTipow), (std::vector<std::int32_t>{1}));
    s.onMsgBox(textIs(core::damagedText(file, "запись № 2", "Она не загружена в накладную, остальные загружены.",
                                        core::Damage::Negative)) &&
                   titleIs("Внимание!"),
               ui::MsgResult::Ok);
    u.click(f.cmdZagrTipow);
    EXPECT_EQ(lines(f), (std::vector<std::pair<std::int32_t, Cy>>{{1, money(5)}}));
    EXPECT_EQ(rezerv(1), money(5));
    EXPECT_EQ(rezerv(2), Cy{});
    s.onMsgBox(ui::test::Match([](const ui::MsgBoxRequest&) { return true; }, "leave"), ui::MsgResult::Yes);
    u.click(f.cmdCancelOtp);
  });
  EXPECT_EQ(s.journal().messages.size(), 3u);
}

// A damaged batch (its remainder and reserve beyond any real figure) is named where the
// typical waybill meets it: its stock is not counted and nothing is taken from it. The
// stock column names it once, however often contents are shown.
TEST_F(TipTest, ADamagedBatchIsNamedAndNeitherCountedNorTaken) {
  rec::Partija damaged = batch(2, 1, 1, 0);
  damaged.Ostatok = Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 5);
  damaged.Rezerv = Cy::fromTicks(-100);
  putBatches(db.baza(), {batch(1, 1, 1, 8), damaged});
  putRows<rec::SprNaz>("TipNakl.dat", {naz(1, "Молоко"), naz(2, "Хлеб")});
  putRows<rec::TipNaklSod>("TipNakl.1", {tip(1, 5)});
  putRows<rec::TipNaklSod>("TipNakl.2", {tip(1, 2)});
  core::g().TekSklad = 1;  // the warehouse whose stock the contents show
  const std::string named = "файла " + db.path("Sklad4.dat") + ": партия 2 — ";
  s.onMsgBox(textHas(named) && textHas("Она не показана в списке"), ui::MsgResult::Ok);
  window([&](frmOtpuskTow& f, User&) {
    EXPECT_EQ(items(f.List1), (std::vector<std::int32_t>{1}));
    s.onMsgBox(textHas(named) && textHas("Она не вошла в остатки товаров, остальные партии учтены."),
               ui::MsgResult::Ok);
    u.click(f.cmdTipow);
    // Other contents, the first again, the panel closed and opened: not told again.
    const std::size_t told = s.journal().messages.size();
    u.select(f.cboTipow, "Хлеб");
    EXPECT_EQ(base::right(f.lstSodTipow.list(0), 16), base::padLeft("2.", 8) + base::padLeft("8.", 8));
    u.select(f.cboTipow, "Молоко");
    u.click(f.cmdCloseTipow);
    u.click(f.cmdTipow);
    EXPECT_EQ(s.journal().messages.size(), told);
    ASSERT_EQ(f.lstSodTipow.listCount(), 1);
    EXPECT_EQ(base::right(f.lstSodTipow.list(0), 16), base::padLeft("5.", 8) + base::padLeft("8.", 8));
    s.onMsgBox(textHas(named) && textHas("Из нее ничего не зарезервировано, остальные партии взяты."),
               ui::MsgResult::Ok);
    u.click(f.cmdZagrTipow);
    EXPECT_EQ(lines(f), (std::vector<std::pair<std::int32_t, Cy>>{{1, money(5)}}));
    EXPECT_EQ(rezerv(1), money(5));
    EXPECT_EQ(rezerv(2), Cy::fromTicks(-100));
    EXPECT_TRUE(f.cmdEndOtp.enabled());
    s.onMsgBox(ui::test::Match([](const ui::MsgBoxRequest&) { return true; }, "leave"), ui::MsgResult::Yes);
    u.click(f.cmdCancelOtp);
  });
  EXPECT_EQ(s.journal().messages.size(), 4u);
}

// The stock column is sized by the catalogue, never by a batch's goods code: a batch
// whose code no goods card holds (2 147 483 647, a damaged record) adds to no goods and
// is named as a code of no goods item; a batch of a negative sale price is counted
// nowhere, named, and the load reserves nothing from it.
TEST_F(TipTest, TheStockColumnIsSizedByTheCatalogueAndNamesTheBatchesItLeavesOut) {
  rec::Partija far = batch(2, 1, 1, 3);
  far.Tow = std::numeric_limits<std::int32_t>::max();
  putBatches(db.baza(), {batch(1, 1, 1, 8), far, batch(3, 1, 1, 4, 0, -5)});
  putRows<rec::SprNaz>("TipNakl.dat", {naz(1, "Молоко")});
  putRows<rec::TipNaklSod>("TipNakl.1", {tip(1, 5)});
  core::g().TekSklad = 1;
  const std::string file = db.path("Sklad4.dat");
  s.onMsgBox(textIs(core::damagedText(file, "партия 3", "Она не показана в списке, остальные показаны.",
                                      core::Damage::Negative)),
             ui::MsgResult::Ok);
  window([&](frmOtpuskTow& f, User&) {
    s.onMsgBox(textIs(core::damagedText(file, "партия 3", "Она не вошла в остатки товаров, остальные партии учтены.",
                                        core::Damage::Negative)),
               ui::MsgResult::Ok);
    // A goods code of no goods item is told as such, not as figures out of range.
    s.onMsgBox(textIs("В записи файла " + file +
                      ": партия 2 — код товара, которого нет в справочнике товаров, запись повреждена. Она не вошла "
                      "в остатки товаров, остальные партии учтены.") &&
                   titleIs("Внимание!"),
               ui::MsgResult::Ok);
    u.click(f.cmdTipow);
    // Shown again: neither is told twice in one opening.
    u.click(f.cmdCloseTipow);
    u.click(f.cmdTipow);
    ASSERT_EQ(f.lstSodTipow.listCount(), 1);
    EXPECT_EQ(base::right(f.lstSodTipow.list(0), 16), base::padLeft("5.", 8) + base::padLeft("8.", 8));
    s.onMsgBox(textIs(core::damagedText(file, "партия 3", "Из нее ничего не зарезервировано, остальные партии взяты.",
                                        core::Damage::Negative)),
               ui::MsgResult::Ok);
    u.click(f.cmdZagrTipow);
    EXPECT_EQ(lines(f), (std::vector<std::pair<std::int32_t, Cy>>{{1, money(5)}}));
    EXPECT_EQ(rezerv(3), Cy{});
  });
  EXPECT_EQ(s.journal().messages.size(), 4u);
}

TEST_F(TipTest, ATypicalWaybillFileThatCannotBeReadIsTold) {
  putBatches(db.baza(), {batch(1, 1, 1, 8)});
  const auto unreadable = [&](const std::string& name) {
    fixtures::Db::remove(db.path(name));
    fixtures::Db::makeDir(db.path(name));  // a folder in place of the file: there, and unreadable
    return textHas("Не удается прочитать файл " + db.path(name) + ": ");
  };
  // The contents: told when shown and when loaded; nothing is taken.
  putRows<rec::SprNaz>("TipNakl.dat", {naz(1, "Молоко")});
  const auto contents = unreadable("TipNakl.1");
  window([&](frmOtpuskTow& f, User&) {
    s.onMsgBox(contents, ui::MsgResult::Ok);
    u.click(f.cmdTipow);
    EXPECT_EQ(f.cboTipow.listCount(), 1);
    EXPECT_EQ(f.lstSodTipow.listCount(), 0);
    s.onMsgBox(contents, ui::MsgResult::Ok);
    u.click(f.cmdZagrTipow);
    EXPECT_TRUE(lines(f).empty());
    EXPECT_EQ(rezerv(1), money(0));
  });
  EXPECT_EQ(s.journal().messages.size(), 2u);
  // The list of typical waybills: told at the opening, none offered.
  s.onMsgBox(unreadable("TipNakl.dat"), ui::MsgResult::Ok);
  window([&](frmOtpuskTow& f, User&) {
    u.click(f.cmdTipow);
    EXPECT_EQ(f.cboTipow.listCount(), 0);
  });
}

TEST_F(TipTest, BatchAddedAfterOpeningIsUsableAndEditable) {
  putBatches(db.baza(), {batch(1, 1, 1, 2)});
  putRows<rec::SprNaz>("TipNakl.dat", {naz(1, "Молоко")});
  putRows<rec::TipNaklSod>("TipNakl.1", {tip(1, 5)});
  window([&](frmOtpuskTow& f, User&) {
    putBatches(db.baza(), {batch(1, 1, 1, 2), batch(2, 1, 1, 9)});
    u.click(f.cmdTipow);
    u.click(f.cmdZagrTipow);
    EXPECT_EQ(lines(f), (std::vector<std::pair<std::int32_t, Cy>>{{1, money(2)}, {2, money(3)}}));
    ASSERT_NE(f.part(2), nullptr);
    EXPECT_EQ(f.part(2)->Rezerv, money(3));
    EXPECT_EQ(f.KolOtlog.at(2), money(3));
  });
}

TEST_F(TipTest, FailedWriteLeavesEveryReservationAsBefore) {
  putBatches(db.baza(), {batch(1, 1, 1, 8), batch(2, 1, 1, 3), batch(3, 1, 2, 4)});
  putRows<rec::TipNaklSod>("TipNakl.1", {tip(1, 10), tip(2, 1)});
  const auto before = readBytes(db.path("Sklad4.dat"));
  bool loaded = false;
  for (long k = 1; k < 200 && !loaded; ++k) {
    SCOPED_TRACE(k);
    core::PostingLock lock;
    ASSERT_TRUE(lock.take());
    fs::fault::reset();
    fs::fault::failAt(k);
    try {
      core::DamagedRecords damaged;
      const dispatch::TipLoad r = dispatch::reserveTipow(dispatch::readTipSod(dispatch::tipSodFile(1), damaged), 1);
      loaded = !r.taken.empty() && lock.release();
    } catch (const base::VbError&) {
      lock.abandon();
    }
    fs::fault::reset();
    if (!loaded) {
      ASSERT_EQ(readBytes(db.path("Sklad4.dat")), before);
    }
  }
  ASSERT_TRUE(loaded);
  EXPECT_EQ(rezerv(1), money(7));
  EXPECT_EQ(rezerv(2), money(3));
  EXPECT_EQ(rezerv(3), money(1));
}

TEST_F(TipTest, UpkeepAddRenameDeleteSave) {
  putBatches(db.baza(), {batch(1, 1, 1, 8, 0, 10), batch(2, 1, 1, 3, 0, 12), batch(3, 2, 1, 50)});
  core::g().TekSklad = 2;  // the stock column shows the warehouse of the last parameters dialog
  window([&](frmOtpuskTow& f, User&) {
    u.click(f.cmdTipow);
    // The panel is headed by its name, clear of the controls in it.
    EXPECT_EQ(f.frmTipow.caption(), "Типовые накладные");
    for (const ui::Control* c : f.frmTipow.children()) EXPECT_GE(c->top(), 300) << c->fullName() << " covers the heading";
    reply("Молоко");
    u.click(f.cmdAddTipow);
    ASSERT_EQ(f.cboTipow.listCount(), 1);
    // The same name again, also with blanks around it, is refused; another letter case is new.
    reply("Молоко");
    s.onMsgBox(textHas("Накладная с таким наименованием уже есть!"), ui::MsgResult::Ok);
    reply(" Молоко ");
    s.onMsgBox(textHas("Накладная с таким наименованием уже есть!"), ui::MsgResult::Ok);
    reply("молоко");
    u.click(f.cmdAddTipow);
    reply("Хлеб");
    u.click(f.cmdAddTipow);
    EXPECT_EQ(items(f.cboTipow), (std::vector<std::int32_t>{1, 2, 3}));
    // Deleting the second frees its code for the next one, which starts empty.
    putRows<rec::TipNaklSod>("TipNakl.2", {tip(1, 4)});
    f.cboTipow.setListIndex(1);
    s.onMsgBox(textHas("Удалить типовую накладную?"), ui::MsgResult::Yes);
    u.click(f.cmdDelTipow);
    EXPECT_FALSE(fixtures::Db::exists(db.path("TipNakl.2")));
    reply("Сыр");
    u.click(f.cmdAddTipow);
    EXPECT_EQ(items(f.cboTipow), (std::vector<std::int32_t>{1, 3, 2}));
    EXPECT_EQ(f.lstSodTipow.listCount(), 0);
    const auto names = rowsOf<rec::SprNaz>("TipNakl.dat");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(base::trim(names[1].Naz), "Сыр");
    EXPECT_EQ(names[1].Kod, 2);
    u.click(f.cmdCloseTipow);
    EXPECT_TRUE(f.Panel3D4.enabled());

    // One goods from two batches at two prices is saved as one record.
    take(f, 1, "2");
    take(f, 2, "1");
    ASSERT_EQ(f.Nakl.KolStrok(), 2);
    u.click(f.cmdTipow);
    EXPECT_TRUE(f.cmdSaveTipow.enabled());
    EXPECT_FALSE(f.cmdZagrTipow.enabled());
    u.click(f.cmdSaveTipow);
    const auto sod = rowsOf<rec::TipNaklSod>("TipNakl.1");
    ASSERT_EQ(sod.size(), 1u);
    EXPECT_EQ(sod[0].Tow, 1);
    EXPECT_EQ(sod[0].Kol, money(3));
    // The contents list: quantity 3, stock 50 of warehouse 2.
    ASSERT_EQ(f.lstSodTipow.listCount(), 1);
    EXPECT_TRUE(f.lstSodTipow.list(0).ends_with("      3.     50.")) << f.lstSodTipow.list(0);
    // Saving again into the contents and answering No changes nothing.
    u.click(f.cmdCloseTipow);
    take(f, 1, "1");
    ASSERT_EQ(f.Nakl.KolStrok(), 2) << s.dump(f);
    u.click(f.cmdTipow);
    s.onMsgBox(textHas("Типовая накладная не пустая, заменить содержание?"), ui::MsgResult::No);
    u.click(f.cmdSaveTipow);
    EXPECT_EQ(rowsOf<rec::TipNaklSod>("TipNakl.1").at(0).Kol, money(3));
    u.click(f.cmdCloseTipow);
    s.onMsgBox(ui::test::Match([](const ui::MsgBoxRequest&) { return true; }, "leave"), ui::MsgResult::Yes);
    u.click(f.cmdCancelOtp);
    s.forgetScripts();
  });
}

// Another workstation changes a typical waybill between this window's listing of it and
// its "Удалить", "Редактировать" or "Сохранить": deleted and its code taken by a new one,
// its contents replaced, or renamed. The write is refused in the one wording naming the
// waybill as listed, both files stay as the other left them byte for byte, and the list
// is read again, showing what the other stored.
TEST_F(TipTest, AWaybillChangedOnAnotherWorkstationIsNotWrittenOver) {
  enum class Act { Delete, Rename, Save };
  struct Case {
    const char* name;
    Act act;
    std::vector<rec::SprNaz> list;        // as the other workstation leaves it
    std::vector<rec::TipNaklSod> contents;  // of waybill 1, as it leaves them
    const char* listed;                   // the name the list shows after the refusal
  };
  const std::vector<rec::SprNaz> replaced = {naz(1, "Новогодний"), naz(2, "Хлеб")};
  const std::vector<rec::SprNaz> renamed = {naz(1, "Сюрприз"), naz(2, "Хлеб")};
  const std::vector<rec::SprNaz> same = {naz(1, "Подарок"), naz(2, "Хлеб")};
  const Case cases[] = {
      {"deleted, its code taken; A deletes", Act::Delete, replaced, {tip(2, 1)}, "Новогодний"},
      {"deleted, its code taken; A renames", Act::Rename, replaced, {tip(2, 1)}, "Новогодний"},
      {"deleted, its code taken; A saves", Act::Save, replaced, {tip(2, 1)}, "Новогодний"},
      {"its contents replaced; A deletes", Act::Delete, same, {tip(2, 7)}, "Подарок"},
      {"its contents replaced; A saves", Act::Save, same, {tip(2, 7)}, "Подарок"},
      {"renamed; A renames", Act::Rename, renamed, {tip(1, 2)}, "Сюрприз"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putBatches(db.baza(), {batch(1, 1, 1, 8), batch(2, 1, 2, 8)});
    putRows<rec::SprNaz>("TipNakl.dat", same);
    putRows<rec::TipNaklSod>("TipNakl.1", {tip(1, 2)});
    std::string listAfter, contentsAfter;
    window([&](frmOtpuskTow& f, User&) {
      if (c.act == Act::Save) take(f, 1, "3");
      u.click(f.cmdTipow);
      ASSERT_EQ(f.cboTipow.text(), "Подарок");
      ASSERT_EQ(f.lstSodTipow.listCount(), 1);
      fixtures::Meanwhile other([&] {
        putRows<rec::SprNaz>("TipNakl.dat", c.list);
        putRows<rec::TipNaklSod>("TipNakl.1", c.contents);
        listAfter = readBytes(db.path("TipNakl.dat"));
        contentsAfter = readBytes(db.path("TipNakl.1"));
      });
      const auto told = textIs(core::changedMeanwhileText("типовая накладная «Подарок»")) && titleIs("Внимание!");
      switch (c.act) {
        case Act::Delete:
          s.onMsgBox(textHas("Удалить типовую накладную?"), ui::MsgResult::Yes);
          s.onMsgBox(told, ui::MsgResult::Ok);
          u.click(f.cmdDelTipow);
          break;
        case Act::Rename:
          reply("Праздничный");
          s.onMsgBox(told, ui::MsgResult::Ok);
          u.click(f.cmdEditTipow);
          break;
        case Act::Save:
          s.onMsgBox(textHas("Типовая накладная не пустая, заменить содержание?"), ui::MsgResult::Yes);
          s.onMsgBox(told, ui::MsgResult::Ok);
          u.click(f.cmdSaveTipow);
          break;
      }
      EXPECT_TRUE(other.done());
      EXPECT_EQ(readBytes(db.path("TipNakl.dat")), listAfter);
      EXPECT_EQ(readBytes(db.path("TipNakl.1")), contentsAfter);
      // The list read again: the waybill as the other stored it, its contents shown.
      EXPECT_EQ(items(f.cboTipow), (std::vector<std::int32_t>{1, 2}));
      EXPECT_EQ(f.cboTipow.text(), c.listed);
      EXPECT_EQ(f.lstSodTipow.listCount(), 1);
      // The dispatch waybill keeps its lines.
      EXPECT_EQ(f.Nakl.KolStrok(), c.act == Act::Save ? 1 : 0);
      u.click(f.cmdCloseTipow);
      s.onMsgBox(ui::test::Match([](const ui::MsgBoxRequest&) { return true; }, "leave"), ui::MsgResult::Yes);
      u.click(f.cmdCancelOtp);
      s.forgetScripts();
    });
  }
}

}  // namespace
}  // namespace dispatch_test

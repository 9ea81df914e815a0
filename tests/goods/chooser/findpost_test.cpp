#include "goods/findpost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "core/records/core01.h"
#include "core/records/parties04.h"
#include "platform/base/date.h"
#include "tests/goods/chooser/support.h"

namespace {

using choosertest::Fixture;
using fixtures::money;
using goods::FindPostTowarow;
using goods::ParamPostTow;
using ui::test::User;
using Row = std::array<std::string, 10>;

rec::Kontragent supplier(std::int16_t kod, const std::string& naz) {
  rec::Kontragent k;
  k.Kod = kod;
  k.NazKr = naz;
  return k;
}

rec::StatTow node(std::int32_t tow, std::int16_t kontr) {
  rec::StatTow s;
  s.Tow = tow;
  s.Kontr = kontr;
  return s;
}

Row row(const ui::Grid& g, int r) {
  Row out;
  for (int c = 0; c < 10; ++c) out[static_cast<std::size_t>(c)] = g.cell(r, c);
  return out;
}

const Row kCaptions{"Код",         "Поставщик",   "Общее кол-во",    "Пери- одичность", "Дата посл. поставки",
                    "Дата заказа", "Цена заказа", "Кол-во в заказе", "P-Kl",            "N"};

class Suppliers : public Fixture {
 protected:
  Suppliers() { db.put("Post2.24", std::vector<rec::Kontragent>{supplier(1, "ООО Ромашка"), supplier(2, "ИП Петров")}); }
  void putNodes(const std::vector<rec::StatTow>& n) const { db.put("Stat/PosSta2.dat", n); }
};

TEST_F(Suppliers, NoNodeOfTheItemShowsTheCaptionsAndOneEmptyRow) {
  for (bool fileThere : {false, true}) {
    SCOPED_TRACE(fileThere);
    if (fileThere) putNodes({node(7, 1), node(0, 2)});  // another item and a freed node
    h.onModal<FindPostTowarow>([](FindPostTowarow& f, User& u) {
      EXPECT_EQ(f.caption(), "Поставщики товара");
      EXPECT_EQ(f.labTow.caption(), "Вино Красное");
      ASSERT_EQ(f.Grid2.rows(), 2);
      EXPECT_EQ(row(f.Grid2, 0), kCaptions);
      EXPECT_EQ(row(f.Grid2, 1), Row{});
      EXPECT_EQ(f.Grid2.rowHeight(0), 540);  // two lines of a header
      const ui::Twips widths[] = {1, 2150, 900, 1200, 1200, 1050, 1100, 900, 1, 1};
      for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(f.Grid2.colWidth(c), widths[c]) << c;
        EXPECT_EQ(f.Grid2.colAlignment(c), c >= 2 ? ui::Align::Right : ui::Align::Left) << c;
      }
      EXPECT_EQ(ui::app().mousePointer(), ui::Pointer::Default);
      u.click(f.cmdCloseFind);
    });
    ParamPostTow(5, "Вино Красное");
    EXPECT_FALSE(ui::isLoaded<FindPostTowarow>());
  }
}

TEST_F(Suppliers, EveryNodeOfTheItemInRecordOrder) {
  rec::StatTow a = node(5, 2);
  a.KolObsh = money(1234.5);
  a.Period = 14;
  a.DataPosl = base::dateSerial(2024, 3, 1);
  a.KolZak = money(3);
  rec::StatTow b = node(5, 0);
  b.KolObsh = money(2);
  b.DataZak = base::dateSerial(2024, 2, 10);
  b.ZenZak = money(12.3456);
  b.KolZak = money(0.125);
  putNodes({a, node(7, 1), b, node(5, 99)});
  h.onModal<FindPostTowarow>([](FindPostTowarow& f, User& u) {
    ASSERT_EQ(f.Grid2.rows(), 4);
    EXPECT_EQ(row(f.Grid2, 1), (Row{"1", "ИП Петров", "1 234,5", "14", "01-03-2024", "", "0,00", "3", "2", "1"}));
    EXPECT_EQ(row(f.Grid2, 2),
              (Row{"3", "Производство", "2", "0", "", "10-02-2024", "12,3456", "0,125", "0", "3"}));
    // A supplier code beyond the supplier file: the row, with no name.
    EXPECT_EQ(row(f.Grid2, 3), (Row{"4", "", "0", "0", "", "", "0,00", "0", "99", "4"}));
    for (int r = 1; r < 4; ++r) EXPECT_EQ(f.Grid2.rowHeight(r), 450);
    u.click(f.cmdCloseFind);
  });
  ParamPostTow(5, "Вино Красное");
}

// A node of the item whose price or quantity is below zero is damaged: not listed, named
// once with its record; the nodes of other items are not the window's to name.
TEST_F(Suppliers, ADamagedNodeOfTheItemIsNamedAndNotListed) {
  struct Case {
    const char* name;
    rec::Cy rec::StatTow::*field;
  };
  const Case cases[] = {{"a price of -5.00", &rec::StatTow::ZenZak},
                        {"a quantity bought of -5", &rec::StatTow::KolObsh},
                        {"a quantity on order of -5", &rec::StatTow::KolZak}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec::StatTow damaged = node(5, 1), other = node(7, 1);
    damaged.*c.field = money(-5);
    other.*c.field = money(-5);
    putNodes({node(5, 2), other, damaged});
    h.onMsgBox(ui::test::textHas("PosSta2.dat: запись № 3 — в ней отрицательное число там, где его не может быть, "
                                 "запись повреждена. Она не показана в списке, остальные показаны.") &&
                   ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    h.onModal<FindPostTowarow>([](FindPostTowarow& f, User& u) {
      ASSERT_EQ(f.Grid2.rows(), 2);
      EXPECT_EQ(f.Grid2.cell(1, 1), "ИП Петров");
      u.click(f.cmdCloseFind);
    });
    ParamPostTow(5, "Вино Красное");
    EXPECT_EQ(h.journal().messages.size(), 1u);
    h.clearJournal();
  }
}

TEST_F(Suppliers, NoItemOpensNothing) {
  putNodes({node(5, 1)});
  ParamPostTow(0, "");  // an unscripted window would fail the test
  ParamPostTow(-3, "");
  EXPECT_FALSE(ui::isLoaded<FindPostTowarow>());
}

TEST_F(Suppliers, DamagedStatisticsAreReadWithoutACrash) {
  std::mt19937 rnd(11);
  std::string bytes(60 * 500 + 17, '\0');
  for (char& c : bytes) c = static_cast<char>(rnd() & 0xFF);
  // A few nodes of the item among the noise, with wild codes and dates.
  for (int i = 0; i < 500; i += 50) {
    auto* p = reinterpret_cast<std::uint8_t*>(bytes.data()) + i * 60;
    rec::putI32(p + 4, 5);
    // Figures of zero or more, as a node of the item the window lists holds them.
    for (const char* f : {"ZenZak", "KolObsh", "KolZak"}) p[rec::fieldOf<rec::StatTow>(f).offset + 7] &= 0x7F;
  }
  fixtures::Db::writeBytes(db.path("Stat/PosSta2.dat"), bytes);
  h.onModal<FindPostTowarow>([](FindPostTowarow& f, User& u) {
    EXPECT_GE(f.Grid2.rows(), 11);
    u.click(f.cmdCloseFind);
  });
  ParamPostTow(5, "Вино Красное");
}

TEST_F(Suppliers, TornLastNodeIsLeftOutAndAWrongTagListsNothing) {
  // One whole node of the item and the first 40 bytes of another one.
  std::string bytes(60 + 40, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(bytes.data());
  node(5, 1).encode(p);
  std::array<std::uint8_t, 60> torn{};
  node(5, 2).encode(torn.data());
  std::copy_n(torn.begin(), 40, p + 60);
  fixtures::Db::writeBytes(db.path("Stat/PosSta2.dat"), bytes);
  h.onModal<FindPostTowarow>([](FindPostTowarow& f, User& u) {
    EXPECT_EQ(f.Grid2.rows(), 2);
    EXPECT_EQ(f.Grid2.cell(1, 1), "ООО Ромашка");
    u.click(f.cmdCloseFind);
  });
  ParamPostTow(5, "Вино Красное");

  for (const char* tag : {"1e999", "abc", "-5", ""}) {
    SCOPED_TRACE(tag);
    FindPostTowarow& f = ui::form<FindPostTowarow>();
    f.tag = tag;
    f.FillGoodsSuppliers();
    EXPECT_EQ(f.Grid2.rows(), 2);
    EXPECT_EQ(row(f.Grid2, 1), Row{});
    ui::unload<FindPostTowarow>();
  }
}

}  // namespace

namespace {

// A supplier file or statistics that are there and cannot be read (a folder in their
// place) are told by name; the list shows what could be read.
TEST_F(Suppliers, AnUnreadableFileIsToldByName) {
  for (const char* file : {"Post2.24", "Stat/PosSta2.dat"}) {
    SCOPED_TRACE(file);
    putNodes({node(5, 1)});
    fixtures::Db::remove(db.path(file));
    fixtures::Db::makeDir(db.path(file));
    h.onMsgBox(ui::test::textHas("Не удается прочитать файл " + db.path(file)) && ui::test::titleIs("Внимание!"),
               ui::MsgResult::Ok);
    h.onModal<FindPostTowarow>([](FindPostTowarow& f, User& u) { u.click(f.cmdCloseFind); });
    ParamPostTow(5, "Вино Красное");
    EXPECT_EQ(h.journal().messages.size(), 1u);
    h.clearJournal();
    fixtures::Db::remove(db.path(file));
  }
}

}  // namespace

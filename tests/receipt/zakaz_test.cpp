// The receipt against a supplier order: the close-out of the order files and the
// quantities on order of the supplier's statistics, at the posting.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/damaged.h"
#include "core/records/core01.h"
#include "core/records/hub05.h"
#include "core/records/orders14.h"
#include "receipt/zakaz.h"
#include "tests/receipt/receipt_fixture.h"

namespace receipt_test {
namespace {

namespace stdfs = std::filesystem;
using rec::ZakSha;
using rec::ZakSod;

class ZakazTest : public ReceiptTest {
 public:
  void SetUp() override {
    ReceiptTest::SetUp();
    makeZakazDatabase(baza());
    core::g().TekOper = rec::KodOper::PriemZakaz;
  }
  std::string file(const char* name) const { return readBytes(joined(baza(), name)); }
  rec::Cy kolZak(std::int32_t tow) const {
    for (const rec::StatTow& t : get<rec::StatTow>(baza(), "Stat/PosSta2.dat"))
      if (t.Tow == tow) return t.KolZak;
    return rec::Cy::fromTicks(-1);
  }
};

// The bytes of record `i` (from 0) of a file's bytes.
std::string record(const std::string& bytes, std::size_t size, std::size_t i) { return bytes.substr(i * size, size); }

struct Left {
  std::int32_t tow;
  double kol;
};

TEST_F(ZakazTest, CloseOutTable) {
  struct Case {
    const char* name;
    std::vector<receipt::PriemStr> lines;
    std::vector<Left> left;  // order 12's lines still to come, in order; none = order gone
    double sum;              // the re-filed header's sum
    double kolZakA, kolZakB;
  };
  const std::vector<Case> cases = {
      {"A 10 + B 5", {line(1, 10, 2.345, 3, 2.345), line(2, 5, 3.5, 4, 3.5)}, {}, 0, 20, 0},
      {"A 6 + B 5", {line(1, 6, 2.345, 3, 2.345), line(2, 5, 3.5, 4, 3.5)}, {{1, 4}}, 9.38, 24, 0},
      {"A 12", {line(1, 12, 2.345, 3, 2.345)}, {{2, 5}}, 17.5, 20, 5},
      {"A 10 only", {line(1, 10, 2.345, 3, 2.345)}, {{2, 5}}, 17.5, 20, 5},
      {"A 4 + A 7", {line(1, 4, 2.345, 3, 2.345), line(1, 7, 2.345, 3, 2.345)}, {{2, 5}}, 17.5, 20, 5},
      {"A 6 alone", {line(1, 6, 2.345, 3, 2.345)}, {{1, 4}, {2, 5}}, 26.88, 24, 5},
      {"every order line deleted", {line(3, 1, 1, 2, 1)}, {{1, 10}, {2, 5}}, 40.95, 30, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    makeZakazDatabase(baza());
    const std::string sha0 = file("ZakazPos.Sha"), sod0 = file("ZakPos3.Sod");
    receipt::PriemNakl n = zakazNote(c.lines);
    ASSERT_TRUE(post(n));
    EXPECT_EQ(messages(), 0u);

    // Headers: the counter and the other orders as they were, order 12 re-filed last.
    const std::string sha = file("ZakazPos.Sha");
    std::string want = record(sha0, ZakSha::kSize, 0) + record(sha0, ZakSha::kSize, 1) + record(sha0, ZakSha::kSize, 3);
    if (!c.left.empty()) {
      ZakSha h = ZakSha::decode(reinterpret_cast<const std::uint8_t*>(sha0.data()) + 2 * ZakSha::kSize);
      h.Sum = money(c.sum);
      std::string b(ZakSha::kSize, '\0');
      h.encode(reinterpret_cast<std::uint8_t*>(b.data()));
      want += b;
    }
    EXPECT_EQ(sha, want);
    // Lines: the other orders' lines in file order, then what is still to come.
    const std::string sod = file("ZakPos3.Sod");
    const std::string others =
        record(sod0, ZakSod::kSize, 0) + record(sod0, ZakSod::kSize, 2) + record(sod0, ZakSod::kSize, 4);
    ASSERT_EQ(sod.size(), others.size() + c.left.size() * ZakSod::kSize);
    EXPECT_EQ(sod.substr(0, others.size()), others);
    const auto all = get<ZakSod>(baza(), "ZakPos3.Sod");
    for (std::size_t i = 0; i < c.left.size(); ++i) {
      const ZakSod& l = all[3 + i];
      EXPECT_EQ(l.NomZak, kZakaz);
      EXPECT_EQ(l.Tow, c.left[i].tow);
      EXPECT_EQ(l.Kol, money(c.left[i].kol));
      EXPECT_EQ(l.Zen, money(c.left[i].tow == 1 ? 2.345 : 3.5));
      EXPECT_EQ(l.Flag, 1);
      EXPECT_EQ(l.Post, 2);
    }
    // The quantity on order drops once per order line, by what was received of it.
    EXPECT_EQ(kolZak(1), money(c.kolZakA));
    EXPECT_EQ(kolZak(2), money(c.kolZakB));
    EXPECT_FALSE(stdfs::exists(joined(baza(), "ZakazPos.Sh_")));
    EXPECT_FALSE(stdfs::exists(joined(baza(), "ZakPos3.So_")));
  }
}

TEST_F(ZakazTest, AnOrderNoLongerOpenLeavesTheOrderFilesAndTellsTheUser) {
  const std::string closed = receipt::zakazClosedText(kZakaz);
  // The order received on another workstation first; lines of it left without a header
  // (a damaged file) change nothing either.
  receipt::PriemNakl first = zakazNote({line(1, 10, 2.345, 3, 2.345), line(2, 5, 3.5, 4, 3.5)});
  ASSERT_TRUE(post(first));
  struct Case {
    const char* name;
    std::function<void()> prepare;
  };
  const std::vector<Case> cases = {
      {"received before", [] {}},
      {"lines without a header",
       [&] {
         std::vector<ZakSod> l = get<ZakSod>(baza(), "ZakPos3.Sod");
         ZakSod z;
         z.NomZak = kZakaz;
         z.Tow = 1;
         z.Kol = money(3);
         l.push_back(z);
         put(baza(), "ZakPos3.Sod", l);
       }},
      {"a torn header file", [&] { writeBytes(joined(baza(), "ZakazPos.Sha"), file("ZakazPos.Sha") + "abc"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    const std::string sha = file("ZakazPos.Sha"), sod = file("ZakPos3.Sod");
    const std::string stat = file("Stat/PosSta2.dat");
    const rec::Cy a = kolZak(1);
    s.clearJournal();
    receipt::PriemNakl again = zakazNote({line(1, 6, 2.345, 3, 2.345)});
    const receipt::EndPriemResult r = post(again);
    ASSERT_TRUE(r);
    EXPECT_EQ(file("ZakazPos.Sha"), sha);
    EXPECT_EQ(file("ZakPos3.Sod"), sod);
    // Told by the window: the posting returns it.
    EXPECT_EQ(messages(), 0u);
    ASSERT_TRUE(r.notice);
    EXPECT_EQ(r.notice->text, closed);
    EXPECT_EQ(r.notice->icon, ui::Icon::Info);
    EXPECT_EQ(r.notice->title, "Прием по заказу");
    // The receipt itself is in the statistics; nothing more comes off the order.
    EXPECT_NE(file("Stat/PosSta2.dat"), stat);
    EXPECT_EQ(kolZak(1), a);
  }
}

// The order is reckoned again under the lock: a header or a line of the order received
// that was damaged after the window took its lines is named, the note is not posted and
// nothing is written. Another order's damaged line is not this posting's.
TEST_F(ZakazTest, AnOrderDamagedAfterTheWindowReadItIsNamedAndNothingIsPosted) {
  const rec::Cy top = rec::Cy::fromTicks(INT64_MAX - 7);
  struct Case {
    const char* name;
    std::function<void(std::vector<ZakSha>&, std::vector<ZakSod>&)> damage;
    const char* file;   // "" : posted
    std::string named;
    core::Damage how = core::Damage::Range;
  } cases[] = {
      {"a line of a negative quantity", [](auto&, auto& l) { l[3].Kol = money(-1); }, "ZakPos3.Sod",
       "строка 2 заказа № 12", core::Damage::Negative},
      {"a line whose sum leaves the range", [&](auto&, auto& l) { l[1].Zen = top; }, "ZakPos3.Sod",
       "строка 1 заказа № 12"},
      {"a header of a negative sum", [](auto& h, auto&) { h[2].Sum = money(-3); }, "ZakazPos.Sha", "заказ № 12",
       core::Damage::Negative},
      {"another order's line", [](auto&, auto& l) { l[0].Kol = money(-1); }, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    makeZakazDatabase(baza());
    receipt::PriemNakl n = zakazNote({line(1, 6, 2.345, 3, 2.345), line(2, 5, 3.5, 4, 3.5)});
    std::vector<ZakSha> sha = get<ZakSha>(baza(), "ZakazPos.Sha");
    std::vector<ZakSod> sod = get<ZakSod>(baza(), "ZakPos3.Sod");
    c.damage(sha, sod);
    put(baza(), "ZakazPos.Sha", sha);
    put(baza(), "ZakPos3.Sod", sod);
    const Picture before = pic();
    const receipt::EndPriemResult r = post(n);
    EXPECT_EQ(messages(), 0u);
    if (std::string(c.file).empty()) {
      EXPECT_TRUE(r.posted);
      continue;
    }
    EXPECT_FALSE(r.posted);
    ASSERT_TRUE(r.notice);
    EXPECT_EQ(r.notice->text,
              core::damagedText(joined(baza(), c.file), c.named, {}, c.how) + " Накладная не проведена.");
    EXPECT_EQ(r.notice->icon, ui::Icon::Warning);
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
  }
}

TEST_F(ZakazTest, AFailedWriteLeavesTheOrderFilesAsTheyWere) {
  const Picture before = pic();
  long failed = 0;
  for (long k = 1; k <= 40; ++k) {
    SCOPED_TRACE("failing write " + std::to_string(k));
    reset();
    makeZakazDatabase(baza());
    receipt::PriemNakl n = zakazNote({line(1, 6, 2.345, 3, 2.345), line(2, 5, 3.5, 4, 3.5)});
    fs::fault::failAt(k);
    const receipt::EndPriemResult r = post(n);
    const bool ok = r.posted;
    if (!ok) {
      EXPECT_TRUE(tells(r, "EndPriem"));
    }
    fs::fault::reset();
    s.forgetScripts();
    if (ok) break;
    ++failed;
    EXPECT_EQ(differences(before, pic()), std::vector<std::string>{});
  }
  EXPECT_GT(failed, 10);
}

}  // namespace
}  // namespace receipt_test

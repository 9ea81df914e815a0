// The goods' order by category and name made from the stored bytes, against the
// comparisons of the decoded names it stands for; the Shell sort over ranks against the
// Shell sort over the keys themselves.
#include "core/goods_rank.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/shared.h"
#include "platform/base/text.h"
#include "tests/fixtures/db.h"
#include "tests/fixtures/random_names.h"

namespace {

using fixtures::asStored;

// Names over the characters where the orders differ: letter case, Ё, Latin against
// Cyrillic, digits, blanks inside and around (names that differ only in blanks), and
// whole names repeated (ties).
std::string randomName(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {"а", "А", "е", "Е", "ё", "Ё", "ж", "я", "Я", "a",  "A", "z",
                                                  "Z", "0", "9", " ", "  ", "-", "Сок", "сок", "Чай", "\t", "№"};
  static const std::vector<std::string> whole = {"Сок", "Сок ", "  Сок", "Сок  яблочный", "Сок яблочный", "сок", ""};
  return fixtures::randomName(rng, pieces, whole);
}

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST(GoodsNames, RanksCompareAsTheDecodedNames) {
  std::mt19937 rng(21);
  for (int table = 0; table < 20; ++table) {
    std::vector<rec::TowKat> kats(1);
    for (int k = 1; k <= 12; ++k) {
      rec::TowKat c;
      c.Kod = static_cast<std::int16_t>(k);
      c.Naz = randomName(rng);
      kats.push_back(asStored(c));
    }
    std::vector<rec::Towar> goods(1);
    std::uniform_int_distribution<int> kat(-1, 14);
    for (int k = 1; k <= 150; ++k) {
      rec::Towar t;
      t.Kod = k;
      t.Kat = static_cast<std::int16_t>(kat(rng));  // now and then outside the categories
      t.Naz = randomName(rng);
      goods.push_back(asStored(t));
    }
    // The names as the lists put them together from the decoded records.
    const auto katOf = [&](const rec::Towar& t) {
      return t.Kat >= 0 && static_cast<std::size_t>(t.Kat) < kats.size() ? kats[static_cast<std::size_t>(t.Kat)].Naz
                                                                          : std::string();
    };
    const auto runTogether = [&](const rec::Towar& t) {
      return std::string(base::trimView(katOf(t))) + std::string(base::trimView(t.Naz));
    };
    // The printed name (goods::printedName).
    const auto printed = [&](const rec::Towar& t) {
      return std::string(base::trimView(katOf(t))) + " " + std::string(base::trimView(t.Naz));
    };
    struct Order {
      core::NameForm form;
      core::NameOrder order;
      std::function<int(const rec::Towar&, const rec::Towar&)> compare;
    } orders[] = {
        {core::NameForm::RunTogether, core::NameOrder::CodePoint,
         [&](const rec::Towar& a, const rec::Towar& b) { return sign(runTogether(a).compare(runTogether(b))); }},
        {core::NameForm::Printed, core::NameOrder::Binary,
         [&](const rec::Towar& a, const rec::Towar& b) {
           return sign(base::compareBinary(printed(a), printed(b)));
         }},
        {core::NameForm::Printed, core::NameOrder::Collation,
         [&](const rec::Towar& a, const rec::Towar& b) {
           return sign(base::collate(printed(a), printed(b)));
         }},
    };
    for (const Order& o : orders) {
      const core::GoodsNames names(goods, kats, o.form, o.order);
      const std::vector<std::uint32_t> rank = names.rank();
      ASSERT_EQ(rank.size(), goods.size());
      for (std::size_t i = 0; i < goods.size(); ++i)
        for (std::size_t j = 0; j < goods.size(); ++j)
          ASSERT_EQ(sign(static_cast<int>(rank[i]) - static_cast<int>(rank[j])), o.compare(goods[i], goods[j]))
              << static_cast<int>(o.order) << ": «" << goods[i].Naz << "» «" << goods[j].Naz << "»";
      // The ranks of some items among themselves keep the same order.
      const std::vector<std::int32_t> some = {5, 3, 90, 3, 17, 0};
      const std::vector<std::uint32_t> part = names.rank(some);
      for (std::size_t i = 0; i < some.size(); ++i)
        for (std::size_t j = 0; j < some.size(); ++j)
          ASSERT_EQ(sign(static_cast<int>(part[i]) - static_cast<int>(part[j])),
                    o.compare(goods[static_cast<std::size_t>(some[i])], goods[static_cast<std::size_t>(some[j])]));
    }
  }
}

TEST(GoodsNames, StoredTrimmedLeavesOutWhatTheDecodedTextTrimmedHasNot) {
  const std::string field("  ab c \0 \0", 10);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(field.data());
  EXPECT_EQ(core::storedTrimmed(bytes, field.size()), "ab c");
  EXPECT_EQ(core::storedTrimmed(bytes, 2), "");
  const std::string nulInside("a\0b  ", 5);
  EXPECT_EQ(core::storedTrimmed(reinterpret_cast<const std::uint8_t*>(nulInside.data()), 5), std::string("a\0b", 3));
}

// SortRanksUp leaves the index where SortVarUp leaves it for the texts of those ranks,
// equal texts included, whatever the index held before.
TEST(SortRanksUp, EndsAsTheShellSortOfTheKeys) {
  std::mt19937 rng(4);
  for (int round = 0; round < 200; ++round) {
    std::uniform_int_distribution<int> size(0, 300), distinct(1, 40);
    const int n = size(rng);
    std::uniform_int_distribution<int> pick(0, distinct(rng) - 1);
    std::vector<std::string> texts(1);
    for (int i = 1; i <= n; ++i) texts.push_back("Товар " + std::to_string(pick(rng) * 7919 % 1000));
    std::vector<core::SortKey> keys(texts.begin(), texts.end());
    std::vector<std::int32_t> index(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i) index[static_cast<std::size_t>(i)] = round % 2 == 0 ? i : n + 1 - i;
    std::vector<std::int32_t> byRanks = index;
    std::string all;
    std::vector<std::size_t> ends;
    for (int i = 1; i <= n; ++i) {
      base::appendBinaryKey(all, texts[static_cast<std::size_t>(i)]);
      ends.push_back(all.size());
    }
    std::vector<std::uint32_t> rank = core::ranksOfKeys(all, ends);
    rank.insert(rank.begin(), 0);
    core::SortVarUp(keys, n, index);
    core::SortRanksUp(rank, n, byRanks);
    ASSERT_EQ(byRanks, index) << "round " << round;
  }
}

}  // namespace

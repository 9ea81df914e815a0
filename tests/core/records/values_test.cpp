// Records decoded from byte fixtures written at the offsets of the file formats,
// and the accessors that the formats define over their fields.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/records/records.h"

namespace rec {
namespace {

std::vector<std::uint8_t> filled(std::size_t n, std::uint8_t v) { return std::vector<std::uint8_t>(n, v); }

// Fills exactly `width` bytes: a shorter text is padded with blanks, a longer one is cut. The text
// is given as cp1251 bytes, while the expectations compare with ordinary literals, so decoding
// must convert it. Nothing checks the buffer's end; `at + width` must fit in `b`.
void putText(std::vector<std::uint8_t>& b, std::size_t at, std::size_t width, const std::string& cp1251) {
  for (std::size_t i = 0; i < width; ++i) b[at + i] = i < cp1251.size() ? static_cast<std::uint8_t>(cp1251[i]) : ' ';
}

TEST(Partija, DecodesAStockBatchAndKeepsItsReservedBytes) {
  auto b = filled(Partija::kSize, 0xAB);  // reserved areas 26-33 and 143-144 keep 0xAB
  putI16(&b[0], 17);
  putI16(&b[2], 3);
  putI16(&b[4], 2);
  putI16(&b[6], 5);
  putI32(&b[8], 123456);
  putI16(&b[12], 0);
  putF32(&b[14], 1234.0f);
  putF64(&b[18], 45000.0);
  // Money and quantities are stored as integers of 1/10000: 12.5 is written as 125000.
  putI64(&b[34], 125000);   // 12.5
  putI64(&b[42], 150000);   // 15
  putI64(&b[50], 100000);   // 10
  putI64(&b[58], 75000);    // 7.5
  putF64(&b[66], 0);
  putI64(&b[74], 0);
  putI64(&b[82], 0);
  putI16(&b[90], 4);
  putF32(&b[92], 90.5f);
  putI64(&b[96], 20000);    // 2
  putF32(&b[104], 0.25f);
  putI16(&b[108], 6);
  putF64(&b[110], 45365.0);
  putText(b, 118, 25, "10130010/\xC3\xD2\xC4");  // "10130010/ГТД"

  Partija p = Partija::decode(b.data());
  EXPECT_EQ(p.Kod, 17);
  EXPECT_EQ(p.Stran, 3);
  EXPECT_EQ(p.Skl, 2);
  EXPECT_EQ(p.Stel, 5);
  EXPECT_EQ(p.Tow, 123456);
  EXPECT_EQ(p.Post, 0);
  // Exact comparison of floats works here because 1234, 90.5 and 0.25 have exact binary forms; a
  // value such as 0.1 would need the same float type on both sides.
  EXPECT_EQ(p.NomDok, 1234.0f);
  EXPECT_EQ(p.DataPrix, 45000.0);
  EXPECT_EQ(p.ZenPrix, Cy::fromDouble(12.5));
  EXPECT_EQ(p.ZenOtp, Cy::fromDouble(15));
  EXPECT_EQ(p.KolPrix, Cy::fromDouble(10));
  EXPECT_EQ(p.Ostatok, Cy::fromDouble(7.5));
  EXPECT_EQ(p.Pol, 4);
  EXPECT_EQ(p.KursPrix, 90.5f);
  EXPECT_EQ(p.Rezerv, Cy::fromDouble(2));
  EXPECT_EQ(p.ZenOtpWal, 0.25f);
  EXPECT_EQ(p.Mest, 6);
  EXPECT_EQ(p.SrokGodn, 45365.0);
  EXPECT_EQ(p.TamDekl, "10130010/ГТД");

  // A writer changes the reserved quantity only; everything else stays as read.
  p.Rezerv = p.Rezerv + Cy::fromDouble(1.5);
  // Starts as zeros, so the 0xAB of the reserved areas can reach the output only if the record
  // carried it from decode to encode.
  std::vector<std::uint8_t> out(Partija::kSize);
  p.encode(out.data());
  EXPECT_EQ(getI64(&out[96]), 35000);
  // The input gets the one expected change, 20000 + 15000 = 35000, and then serves as the expected
  // image of the whole record. Any other byte altered by the round trip fails the comparison.
  putI64(&b[96], 35000);
  EXPECT_EQ(out, b);
}

TEST(Oborot, ThirtyFiveCellsInRowOrderAndAccountFortySixHasNoOpening) {
  auto b = filled(Oborot::kSize, 0);
  // Each stored cell holds 100 plus its index, so a wrong value below tells which cell was read
  // instead.
  for (std::size_t k = 0; k < Oborot::kCells; ++k) putI64(&b[8 * k], static_cast<std::int64_t>(100 + k));
  Oborot o = Oborot::decode(b.data());
  for (std::size_t k = 0; k < Oborot::kCells; ++k) EXPECT_EQ(o.cell(k).ticks, static_cast<std::int64_t>(100 + k)) << k;

  // The cell map of the row.
  EXPECT_EQ(o.Sch60[OborotCell::Nach].ticks, 100);
  // Accounts take three cells each, in the order opening, debit, credit. Account 62 follows 60, so
  // its cells are 103, 104 and 105. Account 46 stores only two, 121 and 122, which makes 11 * 3 +
  // 2 = 35 cells and moves everything after it one cell back.
  EXPECT_EQ(o.Sch62[OborotCell::Kredit].ticks, 105);
  EXPECT_EQ(o.Sch44[OborotCell::Debet].ticks, 107);
  EXPECT_EQ(o.Sch41[0].ticks, 109);
  EXPECT_EQ(o.Sch42[0].ticks, 112);
  EXPECT_EQ(o.Sch50[0].ticks, 115);
  EXPECT_EQ(o.Sch51[0].ticks, 118);
  EXPECT_EQ(o.Sch46[0].ticks, 0);  // not stored
  EXPECT_EQ(o.Sch46[OborotCell::Debet].ticks, 121);
  EXPECT_EQ(o.Sch46[OborotCell::Kredit].ticks, 122);
  EXPECT_EQ(o.Sch80[0].ticks, 123);
  EXPECT_EQ(o.Sch00[0].ticks, 126);
  EXPECT_EQ(o.Sch20[2].ticks, 131);
  EXPECT_EQ(o.Rez[2].ticks, 134);
  EXPECT_THROW(o.cell(35), std::out_of_range);

  // By account number, as the postings name them.
  struct Acc {
    std::int16_t schet;
    std::int64_t debit;
  } accounts[] = {{Schet::Sch60, 101}, {Schet::Sch62, 104}, {Schet::Sch44, 107}, {Schet::Sch41, 110},
                  {Schet::Sch42, 113}, {Schet::Sch50, 116}, {Schet::Sch51, 119}, {Schet::Sch46, 121},
                  {Schet::Sch80, 124}, {Schet::Sch00, 127}, {Schet::Sch20, 130}};
  for (const Acc& a : accounts) {
    // Must be fatal: the next line dereferences the pointer, and an account without cells yields
    // null.
    ASSERT_NE(o.sch(a.schet), nullptr) << a.schet;
    EXPECT_EQ((*o.sch(a.schet))[OborotCell::Debet].ticks, a.debit) << a.schet;
  }
  EXPECT_EQ(o.sch(43), nullptr);

  // A posting to 46 lands in bytes 168 (debit) and 176 (credit); element 0 is never written.
  Oborot d;
  (*d.sch(Schet::Sch46))[OborotCell::Debet] += Cy::fromDouble(3000);
  d.Sch46[OborotCell::Kredit] += Cy::fromDouble(4500);
  // A nonzero opening for 46 has no place in the row. Its neighbours at bytes 160 (the last cell
  // of 51) and 184 (the first of 80) must stay 0, or the value has spilled into another account.
  d.Sch46[0] = Cy::fromDouble(1);
  std::vector<std::uint8_t> out(Oborot::kSize);
  d.encode(out.data());
  EXPECT_EQ(getI64(&out[168]), 30000000);
  EXPECT_EQ(getI64(&out[176]), 45000000);
  EXPECT_EQ(getI64(&out[160]), 0);
  EXPECT_EQ(getI64(&out[184]), 0);
}

TEST(Polzovatel, NamesStayScrambledBytesAndRightsFollowRecordOrder) {
  auto b = filled(Polzovatel::kSize, 0);
  putI16(&b[0], 1);
  const std::string imja = "\x98\xC1\x01z  ";  // scrambled bytes, one without a character
  putText(b, 2, 15, imja);
  putText(b, 17, 13, "\xFF\xFE");
  // Rights are 16-bit values from byte 30 on, with -1 as true. Every third one is set, so right 3
  // is true and right 41 would be 0 but for the next line.
  for (std::size_t k = 0; k < Polzovatel::kPrava; ++k) putI16(&b[30 + 2 * k], k % 3 == 0 ? -1 : 0);
  // Byte 112, which is also 30 + 2 * 41: the last right in record order.
  putI16(&b[98 + 2 * 7], 1);  // PrOtc 7 written as 1 by something else

  Polzovatel u = Polzovatel::decode(b.data());
  EXPECT_EQ(u.Kod, 1);
  EXPECT_EQ(u.Imja, imja + std::string(9, ' '));  // all 15 bytes, as stored
  EXPECT_EQ(u.Parol, std::string("\xFF\xFE") + std::string(11, ' '));
  EXPECT_TRUE(u.TPrix[0].isTrue());
  EXPECT_TRUE(u.prava(3).isTrue());  // TRasx 0
  // Comparing addresses shows that the numbered access refers to the named field itself and is no
  // copy; the assignment through prava(41) below depends on it.
  EXPECT_EQ(&u.prava(3), &u.TRasx[0]);
  EXPECT_EQ(&u.prava(12), &u.DPrix[0]);
  EXPECT_EQ(&u.prava(22), &u.DOper[1]);
  EXPECT_EQ(&u.prava(25), &u.PrTow[0]);
  EXPECT_EQ(&u.prava(41), &u.PrOtc[7]);
  EXPECT_TRUE(static_cast<bool>(u.PrOtc[7]));
  // The two tests differ on purpose: any nonzero value converts to true, but isTrue() does not
  // accept 1. Code choosing between them decides how such a record is treated.
  EXPECT_FALSE(u.PrOtc[7].isTrue());
  EXPECT_THROW(u.prava(42), std::out_of_range);

  // New scrambled bytes are padded with blanks and cut at the width.
  u.Imja = "\x90\x91";
  u.Parol = std::string(20, '\x80');
  u.prava(41) = true;
  std::vector<std::uint8_t> out(Polzovatel::kSize);
  u.encode(out.data());
  EXPECT_EQ(std::string(out.begin() + 2, out.begin() + 17), std::string("\x90\x91") + std::string(13, ' '));
  EXPECT_EQ(std::string(out.begin() + 17, out.begin() + 30), std::string(13, '\x80'));
  // Assigning true stores -1, replacing the 1 that was read.
  EXPECT_EQ(getI16(&out[112]), -1);
}

TEST(Rekvisit, AFirmNeverWrittenIsToldByTheFirstByteOfItsName) {
  auto b = filled(Rekvisit::kSize, 0);
  EXPECT_TRUE(Rekvisit::decode(b.data()).storedFirstByteZero("Naz"));
  // A blank name and a never written one can't be told apart by the decoded text alone, hence the
  // question about the stored first byte.
  putText(b, 2, 100, "");  // a name of blanks
  putText(b, 204, 8, " \xF0\xF3\xE1.");  // " руб."
  const Rekvisit r = Rekvisit::decode(b.data());
  EXPECT_FALSE(r.storedFirstByteZero("Naz"));
  EXPECT_EQ(r.Naz, "");
  EXPECT_FALSE(r.storedFirstByteZero("WalRub"));
  // Only trailing blanks are dropped; the leading one belongs to the text.
  EXPECT_EQ(r.WalRub, " руб.");
  EXPECT_TRUE(r.storedFirstByteZero("WalKop"));
  EXPECT_THROW(r.storedFirstByteZero("Nazz"), std::invalid_argument);

  // The default requisites written over a record never written.
  Rekvisit d = Rekvisit::decode(filled(Rekvisit::kSize, 0).data());
  d.Naz = "Ваша фирма 1";
  d.ProcNacen = 20;
  std::vector<std::uint8_t> out(Rekvisit::kSize);
  d.encode(out.data());
  EXPECT_EQ(out[2], 0xC2);  // "В"
  // The name fills bytes 2 to 101, so its last byte must be a blank once it is written, while byte
  // 102 already belongs to the next field.
  EXPECT_EQ(out[101], ' ');
  EXPECT_EQ(getI16(&out[202]), 20);
  EXPECT_EQ(out[102], 0);  // Adres untouched: still never written
}

TEST(Kontragent, UnalignedNumbersAndTheSingleReservedByte) {
  auto b = filled(Kontragent::kSize, ' ');
  putI16(&b[0], 29999);
  putText(b, 2, 35, "\xCE\xCE\xCE \xD0\xEE\xEC\xE0\xF8\xEA\xE0");  // ООО Ромашка
  // Offsets 335, 343 and 375 are odd, and 442 is no multiple of 4, so these numbers can't be read
  // through a plain aligned pointer.
  putF64(&b[335], 45001.0);
  putF64(&b[343], 0);
  putI64(&b[375], -123450000);  // Saldo -12345
  // Differs from the blanks around it, so a read one byte off would show.
  b[441] = 0;
  // Above 32767, so a 16-bit read would lose part of it.
  putI32(&b[442], 70000);
  putI16(&b[446], -1);
  putI16(&b[448], 0);
  const Kontragent k = Kontragent::decode(b.data());
  EXPECT_EQ(k.Kod, 29999);
  EXPECT_EQ(k.NazKr, "ООО Ромашка");
  EXPECT_EQ(k.NazPoln, "");
  EXPECT_EQ(k.DataOper, 45001.0);
  EXPECT_EQ(k.Saldo, Cy::fromDouble(-12345));
  EXPECT_EQ(k.Rez441, 0);
  EXPECT_EQ(k.StatHead, 70000);
  EXPECT_TRUE(k.BezSkidR.isTrue());
  EXPECT_FALSE(static_cast<bool>(k.BezSkidG));
}

TEST(NaklShaAndSod, SumsAndPricesAsArraysOfFour) {
  NaklSha h;
  NaklSod s;
  for (std::size_t i = 0; i < 4; ++i) {
    h.sum(i) = Cy::fromTicks(static_cast<std::int64_t>(i + 1));
    s.zen(i) = Cy::fromTicks(static_cast<std::int64_t>(10 * (i + 1)));
  }
  std::vector<std::uint8_t> hb(NaklSha::kSize), sb(NaklSod::kSize);
  h.encode(hb.data());
  s.encode(sb.data());
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(getI64(&hb[24 + 8 * i]), static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(getI64(&sb[12 + 8 * i]), static_cast<std::int64_t>(10 * (i + 1)));
  }
  // The indexed access and the named field are the same storage, so a change through either is
  // seen by both.
  EXPECT_EQ(&h.sum(1), &h.SumSeb);
  EXPECT_EQ(&s.zen(3), &s.ZenSkl);
  EXPECT_THROW(h.sum(4), std::out_of_range);
  EXPECT_THROW(s.zen(4), std::out_of_range);
}

TEST(NastrNakl, ArraysOfFlagsAndOfSignatureTexts) {
  auto b = filled(NastrNakl::kSize, ' ');
  putI16(&b[0], 7);
  // Five flags of 2 bytes end at 53, where four texts of 25 bytes begin; those end at 153, where
  // the next five flags start.
  for (int i = 0; i < 5; ++i) putI16(&b[43 + 2 * i], i < 2 ? -1 : 0);
  const char* podpis[] = {"A", "BB", "CCC", "DDDD"};
  for (int i = 0; i < 4; ++i) putText(b, 53 + 25 * i, 25, podpis[i]);
  for (int i = 0; i < 5; ++i) putI16(&b[153 + 2 * i], i == 0 ? -1 : 0);
  putI16(&b[33], 99);
  putI16(&b[229], 2);
  const NastrNakl n = NastrNakl::decode(b.data());
  EXPECT_EQ(n.X0, 7);
  EXPECT_EQ(n.X33, 99);
  EXPECT_EQ(n.Sert, 2);
  EXPECT_TRUE(n.Itogo[1].isTrue());
  EXPECT_FALSE(static_cast<bool>(n.Itogo[2]));
  EXPECT_TRUE(n.Sum[0].isTrue());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(n.Podpis[i], podpis[i]);
  EXPECT_EQ(n.Mem, "");
}

TEST(ReestrPlat, CodedDetailsAndBudgetIndicators) {
  ReestrPlat r;
  for (int i = 0; i < 6; ++i) r.Rekv[i] = std::string(1, static_cast<char>('a' + i));
  for (int i = 0; i < 8; ++i) r.Budg[i] = std::string(2, static_cast<char>('0' + i));
  r.Summa = Cy::fromDouble(1500.75);
  std::vector<std::uint8_t> b(ReestrPlat::kSize);
  r.encode(b.data());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b[232 + 10 * i], 'a' + i);
  // Looks at the second character of each indicator, so a text cut to one byte would fail.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(b[292 + 20 * i + 1], '0' + i);
  // The last byte of the last indicator, 292 + 8 * 20 - 1, is blank padding.
  EXPECT_EQ(b[451], ' ');
  const ReestrPlat back = ReestrPlat::decode(b.data());
  EXPECT_EQ(back.Rekv[5], "f");
  EXPECT_EQ(back.Budg[7], "77");
  EXPECT_EQ(back.Summa, Cy::fromDouble(1500.75));
}

TEST(KonfigZen, SlotKSitsAtByteTwoK) {
  auto b = filled(KonfigZen::kSize, 0);
  // Gives every slot its own value, from -50 to 49, none of them 0 or -1. Flags therefore have to
  // keep the raw number in `v` and not reduce it to true or false.
  for (int k = 0; k < 34; ++k) putI16(&b[2 * k], static_cast<std::int16_t>(k * 3 - 50));
  const KonfigZen z = KonfigZen::decode(b.data());
  auto slot = [](int k) { return static_cast<std::int16_t>(k * 3 - 50); };
  for (int i = 0; i < 9; ++i) EXPECT_EQ(z.Pech[i].v, slot(i));
  // After nine slots come three groups of seven, starting at 9, 16 and 23; the four single values
  // take 30 to 33.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(z.Razm[i], slot(9 + i));
    EXPECT_EQ(z.Zhirn[i].v, slot(16 + i));
    EXPECT_EQ(z.Cherta[i].v, slot(23 + i));
  }
  EXPECT_EQ(z.Otstup.v, slot(30));
  EXPECT_EQ(z.ZenaUe.v, slot(31));
  EXPECT_EQ(z.StranaSert.v, slot(32));
  EXPECT_EQ(z.Kolonok, slot(33));
}

TEST(SingleValueRecords, OptionFontSizeCounterAndWindowPlace) {
  // The same two bytes are true as a flag and -1 as a signed counter.
  std::uint8_t two[2] = {0xFF, 0xFF};
  EXPECT_TRUE(MemFlag::decode(two).Znach.isTrue());
  EXPECT_EQ(FakturNom::decode(two).Nom, -1);

  std::uint8_t four[4];
  putF32(four, 12.5f);
  EXPECT_EQ(Shrift::decode(four).Razmer, 12.5f);

  std::uint8_t eight[8] = {0, 0, 0, 0, 1, 2, 3, 4};
  // Overwrites only the first four bytes; 1, 2, 3, 4 remain as marks in the second half.
  putI32(eight, 1440);
  WwodTowPos pos = WwodTowPos::decode(eight);
  EXPECT_EQ(pos.Znach, 1440);
  pos.Znach = -15;
  std::uint8_t out[8];
  pos.encode(out);
  EXPECT_EQ(getI32(out), -15);
  EXPECT_EQ(out[7], 4);  // the unused half stays as read
}

}  // namespace
}  // namespace rec

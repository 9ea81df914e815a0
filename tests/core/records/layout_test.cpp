// Every record's field table against the record formats written out a second time,
// field by field, and the byte-exact round trip of every record type.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/records/all_records.h"

namespace rec::test {
namespace {

// "Name:offset:width:kind", fields in byte order; "-" names a reserved area.
template <class T>
std::string render() {
  // Entries come out in the order the field table holds them, so a field moved within the table
  // changes the text even when its offset and width stay right.
  std::string out;
  for (const FieldInfo& f : fieldTable<T>()) {
    // The blank goes before every entry but the first, so the text neither starts nor ends with
    // one. The expected literals below follow the same rule: a piece continued on the next line
    // ends with a blank, the last piece does not.
    if (!out.empty()) out += ' ';
    out += f.name.empty() ? std::string("-") : std::string(f.name);
    // A reserved area has an empty kind as well as an empty name, and its entry keeps the last
    // colon. The 8 reserved bytes of Partija at offset 26 become "-:26:8:", and the expected text
    // must carry that colon too.
    out += ':' + std::to_string(f.offset) + ':' + std::to_string(f.width) + ':' + std::string(f.kind);
  }
  return out;
}

// One record type's figures from the code beside the ones typed in by hand. The text built by
// render() is held by value because it is made at run time; the other two texts point at string
// literals, which live as long as the program.
struct LayoutRow {
  const char* type;
  std::size_t size;
  std::size_t expectedSize;
  std::string actual;
  const char* expected;
};

// The type cannot be deduced from the arguments, so each call names it twice: as the template
// argument, which is what gets measured, and as a string, which only labels a failure.
template <class T>
LayoutRow row(const char* type, std::size_t expectedSize, const char* expected) {
  return {type, T::kSize, expectedSize, render<T>(), expected};
}

TEST(RecordLayout, EveryFieldSitsWhereTheFormatPutsIt) {
  // Widths are those of the whole field, so an array is one entry: Sch60:0:24:cy in Oborot is
  // three 8-byte amounts. Fields are packed without padding: in KrtOper, SumSeb starts at 18, Sum
  // at 18 + 8 = 26, Kurs at 26 + 8 = 34, and 34 + 4 gives the record size of 38. Keep these texts
  // written by hand; copied from render() they would prove nothing.
  const std::vector<LayoutRow> rows = {
      row<WremRezerv>("WremRezerv", 12, "Part:0:4:i32 Kol:4:8:cy"),
      row<DelNom>("DelNom", 4, "Nom:0:4:i32"),
      row<BazaPath>("BazaPath", 200, "Kod:0:2:i16 Naz:2:48:text Path:50:150:text"),
      row<SprNaz>("SprNaz", 32, "Kod:0:2:i16 Naz:2:30:text"),
      row<Oborot>("Oborot", 280,
                  "Sch60:0:24:cy Sch62:24:24:cy Sch44:48:24:cy Sch41:72:24:cy Sch42:96:24:cy Sch50:120:24:cy "
                  "Sch51:144:24:cy Sch46:168:16:cy Sch80:184:24:cy Sch00:208:24:cy Sch20:232:24:cy Rez:256:24:cy"),
      row<KrtOper>("KrtOper", 38,
                   "Kontr:0:4:i32 NomDok:4:4:f32 Data:8:8:f64 Vid:16:2:i16 SumSeb:18:8:cy Sum:26:8:cy Kurs:34:4:f32"),
      row<Polzovatel>("Polzovatel", 114,
                      "Kod:0:2:i16 Imja:2:15:bytes Parol:17:13:bytes TPrix:30:6:b16 TRasx:36:8:b16 TOper:44:10:b16 "
                      "DPrix:54:8:b16 DRasx:62:10:b16 DOper:72:8:b16 PrTow:80:10:b16 PrDoc:90:8:b16 PrOtc:98:16:b16"),
      row<StatTow>("StatTow", 60,
                   "Nom:0:4:i32 Tow:4:4:i32 DataZak:8:8:f64 ZenZak:16:8:cy DataPosl:24:8:f64 Period:32:2:i16 "
                   "KolObsh:34:8:cy KolZak:42:8:cy Kontr:50:2:i16 Next:52:4:i32 Prev:56:4:i32"),
      row<ArhProd>("ArhProd", 86,
                   "Nom:0:2:i16 Skl:2:2:i16 -:4:2: Tow:6:4:i32 Post:10:2:i16 NomDok:12:4:f32 DataPrix:16:8:f64 "
                   "DataOtp:24:8:f64 ZenPrix:32:8:cy ZenPrix2:40:8:cy ZenOtp:48:8:cy KolPrix:56:8:cy "
                   "NacenReal:64:8:cy SumOtp:72:8:cy Part:80:2:i16 KursPrix:82:4:f32"),
      row<Rekvisit>("Rekvisit", 659,
                    "NdsPlat:0:2:b16 Naz:2:100:text Adres:102:100:text ProcNacen:202:2:i16 WalRub:204:8:text "
                    "WalKop:212:8:text Bank:220:70:text Bik:290:13:text RSchet:303:20:text Ruk:323:20:text "
                    "GlBuh:343:20:text Inn:363:13:text Okonh:376:12:text Okpo:388:12:text KorSchet:400:20:text "
                    "NazPodr:420:100:text RegZakr:520:2:i16 Rezerv:522:2:i16 ProcMin:524:2:i16 "
                    "AdresPodr:526:100:text Kassir:626:20:text Kpp:646:13:text"),
      row<Kurs>("Kurs", 16, "Data:0:8:f64 Kurs:8:8:cy"),
      row<NastrCopy>("NastrCopy", 254, "Avto:0:2:i16 Rezerv:2:2:i16 Disk:4:2:text Papka:6:248:text"),
      row<TowGrup>("TowGrup", 32, "Kod:0:2:i16 Naz:2:22:text NacenWal:24:8:cy"),
      row<TowKat>("TowKat", 32, "Kod:0:2:i16 Grup:2:2:i16 Naz:4:18:text NacenWal:22:8:cy Zapas:30:2:i16"),
      row<Towar>("Towar", 100,
                 "Kod:0:4:i32 EdIzm:4:2:i16 Kat:6:2:i16 Naz:8:40:text NacenWal:48:8:cy KolUpak:56:8:cy -:64:4: "
                 "ZenPrix:68:8:cy ZenOtp:76:8:cy Limit:84:2:i16 Otxod:86:2:i16 Nds:88:2:i16 Price:90:2:b16 "
                 "Stel:92:2:i16 Pol:94:2:i16 Mest:96:2:i16 Sost:98:2:b16"),
      row<WwodTowPos>("WwodTowPos", 8, "Znach:0:4:i32 -:4:4:"),
      row<Sostaw>("Sostaw", 20, "Nom:0:4:i32 Tow:4:4:i32 Ingr:8:4:i32 Kol:12:8:f64"),
      row<Kontragent>("Kontragent", 450,
                      "Kod:0:2:i16 NazKr:2:35:text NazPoln:37:100:text Adres:137:63:text RSchet:200:20:text "
                      "Bik:220:15:text Bank:235:40:text Inn:275:30:text Okonh:305:15:text Okpo:320:15:text "
                      "DataOper:335:8:f64 DataUdal:343:8:f64 Sum351:351:8:cy Sum359:359:8:cy SumProd:367:8:cy "
                      "Saldo:375:8:cy NacenWal:383:8:cy KorSchet:391:20:text Prim:411:30:text Rez441:441:1:u8 "
                      "StatHead:442:4:i32 BezSkidR:446:2:b16 BezSkidG:448:2:b16"),
      row<SkidPorog>("SkidPorog", 14, "Nom:0:2:i16 Porog:2:8:cy Proc:10:4:f32"),
      row<VurnOper>("VurnOper", 64,
                    "Nom:0:2:i16 Oper:2:2:i16 Data:4:8:f64 NomDok:12:4:f32 Dt:16:2:i16 Kt:18:2:i16 Sum:20:8:cy "
                    "Kurs:28:4:f32 Sod:32:28:text Polz:60:2:i16 WidRasc:62:2:i16"),
      row<MemFlag>("MemFlag", 2, "Znach:0:2:b16"),
      row<KasOrder>("KasOrder", 64,
                    "Nom:0:2:i16 Vid:2:2:i16 Data:4:8:f64 Dt:12:2:i16 Kt:14:2:i16 Sum:16:8:cy KasBank:24:2:i16 "
                    "Kurs:26:4:f32 Sod:30:34:text"),
      row<Partija>("Partija", 145,
                   "Kod:0:2:i16 Stran:2:2:i16 Skl:4:2:i16 Stel:6:2:i16 Tow:8:4:i32 Post:12:2:i16 NomDok:14:4:f32 "
                   "DataPrix:18:8:f64 -:26:8: ZenPrix:34:8:cy ZenOtp:42:8:cy KolPrix:50:8:cy Ostatok:58:8:cy "
                   "DataOtp:66:8:f64 NacenReal:74:8:cy SumOtp:82:8:cy Pol:90:2:i16 KursPrix:92:4:f32 "
                   "Rezerv:96:8:cy ZenOtpWal:104:4:f32 Mest:108:2:i16 SrokGodn:110:8:f64 TamDekl:118:25:text "
                   "-:143:2:"),
      row<NaklSha>("NaklSha", 62,
                   "Nom:0:2:i16 Vid:2:2:i16 Data:4:8:f64 Kontr:12:2:i16 NomDokTxt:14:6:text Neprow:20:2:b16 "
                   "NomFaktur:22:2:i16 SumPost:24:8:cy SumSeb:32:8:cy SumDok:40:8:cy SumSkl:48:8:cy Skl:56:2:i16 "
                   "Kurs:58:4:f32"),
      row<NaklSod>("NaklSod", 95,
                   "NomDok:0:4:i32 Part:4:2:i16 Post:6:2:i16 Tow:8:4:i32 ZenPost:12:8:cy ZenPrix:20:8:cy "
                   "ZenOtp:28:8:cy ZenSkl:36:8:cy Kol:44:8:cy KolWozw:52:8:cy Stel:60:2:i16 Pol:62:2:i16 "
                   "Mest:64:2:i16 Stran:66:2:i16 TamDekl:68:25:text -:93:2:"),
      row<RascSrok>("RascSrok", 20, "Nom:0:2:i16 Kontr:2:2:i16 Data:4:8:f64 Sum:12:8:cy"),
      row<FakturNom>("FakturNom", 2, "Nom:0:2:i16"),
      row<AktSha>("AktSha", 34, "Nom:0:2:i16 Kontr:2:2:i16 Data:4:8:f64 NomDok:12:4:f32 Sum:16:8:cy Txt:24:10:text"),
      row<AktSod>("AktSod", 46,
                  "NomAkt:0:2:i16 VidAkt:2:2:i16 Post:4:2:i16 ZenNowWal:6:8:cy ZenStar:14:8:cy ZenNow:22:8:cy "
                  "Kol:30:8:cy Skl:38:2:i16 Skl2:40:2:i16 Tow:42:4:i32"),
      row<TipNaklSod>("TipNaklSod", 12, "Tow:0:4:i32 Kol:4:8:cy"),
      row<Shrift>("Shrift", 4, "Razmer:0:4:f32"),
      row<NastrNakl>("NastrNakl", 535,
                     "X0:0:2:i16 NamDoc:2:23:text Wnutr:25:2:b16 DocN:27:2:b16 Post:29:2:b16 Kli:31:2:b16 "
                     "X33:33:2:i16 Kod:35:2:b16 Zen1:37:2:b16 Zen2:39:2:b16 X41:41:2:i16 Itogo:43:10:b16 "
                     "Podpis:53:100:text Sum:153:10:b16 Ruk:163:2:b16 Otp:165:2:b16 Itog1:167:30:text "
                     "Itog2:197:30:text Mest:227:2:b16 Sert:229:2:i16 Upak:231:2:b16 Sort:233:2:b16 "
                     "Mem:235:300:text"),
      row<OrdSod>("OrdSod", 49, "Nom:0:2:i16 NomOrder:2:2:i16 Sod:4:37:text Sum:41:8:cy"),
      row<OrdNds>("OrdNds", 12, "NomOrder:0:2:i16 Stavka:2:2:i16 Nds:4:8:cy"),
      row<ZakSha>("ZakSha", 32,
                  "Nom:0:2:i16 Data:2:8:f64 Kontr:10:2:i16 Sum:12:8:cy Opl:20:8:cy Flag:28:2:i16 Rez:30:2:i16"),
      row<ZakSod>("ZakSod", 28,
                  "NomZak:0:2:i16 Tow:2:4:i32 Kol:6:8:cy Zen:14:8:cy Flag:22:2:i16 Post:24:2:i16 Kontr:26:2:i16"),
      row<KonfigZen>("KonfigZen", 68,
                     "Pech:0:18:b16 Razm:18:14:i16 Zhirn:32:14:b16 Cherta:46:14:b16 Otstup:60:2:b16 ZenaUe:62:2:b16 "
                     "StranaSert:64:2:b16 Kolonok:66:2:i16"),
      row<KonfigOkno>("KonfigOkno", 44, "-:0:2: Top:2:4:i32 Left:6:4:i32 Height:10:4:i32 Width:14:4:i32 -:18:26:"),
      row<Sertif>("Sertif", 56,
                  "Kod:0:4:i32 Post:4:2:i16 NomList:6:10:text Zawod:16:2:i16 Nom:18:20:text Organ:38:2:i16 "
                  "DataWyd:40:8:f64 DataSrok:48:8:f64"),
      row<TowSert>("TowSert", 12, "Nom:0:4:i32 Sert:4:4:i32 Tow:8:4:i32"),
      row<OrgRekv>("OrgRekv", 164,
                   "Kod:0:2:i16 Naz:2:100:text Inn:102:20:text Kpp:122:20:text Bank:142:2:i16 RSchet:144:20:text"),
      row<BankRekv>("BankRekv", 123, "Kod:0:2:i16 Naz:2:92:text Bik:94:9:text KorSchet:103:20:text"),
      row<ReestrPlat>("ReestrPlat", 452,
                      "Nom:0:10:text Data:10:8:f64 VidPlat:18:2:i16 Platel:20:2:i16 Poluc:22:2:i16 Summa:24:8:cy "
                      "Naznach:32:200:text Rekv:232:60:text Budg:292:160:text"),
  };
  // The checks are EXPECT, not ASSERT, so one wrong record does not hide the rows after it, and
  // the trace puts the record's name on each failure.
  for (const LayoutRow& r : rows) {
    SCOPED_TRACE(r.type);
    // The size has its own check because the field text cannot show bytes left over after the last
    // field.
    EXPECT_EQ(r.size, r.expectedSize);
    // The left side is a std::string, so this compares the characters, not the pointers.
    EXPECT_EQ(r.actual, r.expected);
  }
}

// A field is found by name at compile time.
static_assert(fieldOf<Partija>("Rezerv").offset == 96);
static_assert(fieldOf<Kontragent>("StatHead").width == 4);
// The width found is that of the whole array: Sch46 holds two amounts of 8 bytes where its
// neighbours hold three, which is why Sch80 follows at 168 + 16 = 184.
static_assert(fieldOf<Oborot>("Sch46").width == 16);

// Fills a record's bytes by a rule; the round trip below runs over several.
using Filler = std::vector<std::uint8_t> (*)(std::size_t);

// The bytes run 11, 48, 85 and so on, modulo 256, and repeat only after 256 places. Fields swapped
// or shifted by less than that therefore show up; in a longer record such as Rekvisit, with 659
// bytes, a shift of exactly 256 would not.
std::vector<std::uint8_t> distinctBytes(std::size_t n) {
  std::vector<std::uint8_t> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 37 + 11);  // odd step: 256 distinct
  return b;
}
std::vector<std::uint8_t> zeros(std::size_t n) { return std::vector<std::uint8_t>(n, 0); }
// All bits set reads as -1 in the signed integers and as a NaN in f32 and f64. A NaN is unequal
// even to itself, so the round trip is judged on bytes and not on field values.
std::vector<std::uint8_t> ones(std::size_t n) { return std::vector<std::uint8_t>(n, 0xFF); }
// The pattern is NUL, blank, blank, repeated from the start of the record, so a text may begin
// with either: one at offset 2 starts with a blank, one at 102 with a NUL. Cutting a text at its
// first NUL or trimming its blanks would lose bytes unless the record keeps them elsewhere.
std::vector<std::uint8_t> blanksAndNuls(std::size_t n) {
  std::vector<std::uint8_t> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = (i % 3 == 0) ? 0 : ' ';
  return b;
}
std::vector<std::uint8_t> noCharacterByte(std::size_t n) { return std::vector<std::uint8_t>(n, 0x98); }

template <class T>
class EveryRecord : public ::testing::Test {};
// The typed tests run for the types in AllRecords, a list separate from the rows of the layout
// table above. A new record type has to be added to both to get both kinds of check.
TYPED_TEST_SUITE(EveryRecord, AllRecords);

// Reading a record and writing it back changes no byte: reserved areas, NULs in
// texts, bytes with no character, NaN patterns in floats and odd flag values all
// survive.
TYPED_TEST(EveryRecord, WritesBackExactlyTheBytesItWasReadFrom) {
  using T = TypeParam;
  for (Filler fill : {&distinctBytes, &zeros, &ones, &blanksAndNuls, &noCharacterByte}) {
    // The buffer is exactly one record long, so a decoder reading past its end leaves the
    // allocation, where an address sanitizer can catch it.
    const std::vector<std::uint8_t> in = fill(T::kSize);
    const T r = T::decode(in.data());
    // The fill makes a byte that encode() skips visible, since it stays 0x5A. distinctBytes has
    // that value itself at index 99 (99 * 37 + 11 = 3674, which is 90 modulo 256), but the other
    // fills never do.
    std::vector<std::uint8_t> out(T::kSize, 0x5A);
    r.encode(out.data());
    EXPECT_EQ(out, in);
  }
}

// Garbage never crashes a decoder (the sanitizers watch), and the round trip holds
// for it as well; a copy of a decoded record writes the same bytes.
TYPED_TEST(EveryRecord, GarbageDecodesAndRoundTrips) {
  using T = TypeParam;
  // The seed is fixed and the generator is local to the test, so a type gets the same bytes on
  // each run with the same library, whatever other tests ran before it.
  std::mt19937 gen(12345);
  // The distribution draws int because the standard does not allow it a one-byte integer type; the
  // value is narrowed where it is stored.
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> in(T::kSize);
    for (auto& b : in) b = static_cast<std::uint8_t>(byte(gen));
    const T r = T::decode(in.data());
    const T copy = r;
    std::vector<std::uint8_t> out(T::kSize);
    copy.encode(out.data());
    // ASSERT stops at the first bad round instead of reporting up to 200 of them, and with the
    // fixed seed the round number is enough to find the bytes again.
    ASSERT_EQ(out, in) << "round " << round;
  }
}

// A record never written reads as all zero bytes and holds the same values as a
// record made in memory (every number 0, every text empty); both write zero bytes.
TYPED_TEST(EveryRecord, ZeroBytesDecodeToTheEmptyRecord) {
  using T = TypeParam;
  const std::vector<std::uint8_t> in(T::kSize, 0);
  // Not const, unlike the decoded records in the tests above, because its raw bytes are
  // overwritten further down.
  T read = T::decode(in.data());
  std::vector<std::uint8_t> out(T::kSize, 0x77);
  read.encode(out.data());
  EXPECT_EQ(out, in);
  T fresh{};
  fresh.encode(out.data());
  EXPECT_EQ(out, in);
  // Written over the same non-zero bytes, the two records must write the same
  // fields: so every field read from zeros equals its default. (Byte strings are
  // kept as stored, so theirs read as NULs: those records are left out here.)
  for (const FieldInfo& f : fieldTable<T>())
    if (f.kind == "bytes") return;
  // Both records get the same raw bytes, so whatever encode() takes from them is equal on both
  // sides and a difference between a and b has to come from a field's value.
  read.raw.fill(0xEE);
  fresh.raw.fill(0xEE);
  std::vector<std::uint8_t> a(T::kSize), b(T::kSize);
  read.encode(a.data());
  fresh.encode(b.data());
  // The outputs are compared with each other and not with zeros, because areas that no field
  // covers may still hold the 0xEE fill.
  EXPECT_EQ(a, b);
}

// A record's figures alone, read from its bytes, are judged as the whole record is: every
// money figure of every record type at either end of the money range and at -5.00, and
// garbage, give the same wrong figure or none.
TYPED_TEST(EveryRecord, ItsFiguresAloneAreJudgedAsTheWholeRecord) {
  using T = TypeParam;
  // ASSERT needs a function returning void and leaves only this lambda, so the loops below go on
  // to their next input. It also guards the block after it: once both sides agree on has_value(),
  // figures may be dereferenced whenever whole may.
  const auto same = [](const std::vector<std::uint8_t>& in) {
    const std::optional<WrongFigure> whole = wrongFigure(T::decode(in.data()));
    const std::optional<WrongFigure> figures = wrongFigure(decodeFigures<T>(in.data()));
    ASSERT_EQ(whole.has_value(), figures.has_value());
    if (whole) {
      // With several wrong figures in one record, as garbage easily gives, equal names mean that
      // both ways also settle on the same one, so the order of judging matters.
      EXPECT_EQ(whole->name, figures->name);
      EXPECT_EQ(whole->negative, figures->negative);
    }
  };
  for (const FieldInfo& f : fieldTable<T>()) {
    if (f.kind != "cy") continue;
    // A tick is a ten-thousandth, so -50000 is -5.00. The explicit type on the last value gives
    // the braced list a single element type, which the loop needs.
    for (const std::int64_t ticks : {INT64_MAX, INT64_MIN, std::int64_t{-50000}}) {
      SCOPED_TRACE(std::string(f.name) + " " + std::to_string(ticks));
      std::vector<std::uint8_t> in(T::kSize, 0);
      // Every amount of an array is set: for a field at offset 0 with width 24, off takes 0, 8 and
      // 16, and stops at 24 because 24 + 8 passes the end. The rest of the record stays zero.
      for (std::size_t off = f.offset; off + 8 <= f.offset + f.width; off += 8) putI64(in.data() + off, ticks);
      same(in);
    }
  }
  // The loop above sets only money fields and does nothing for a record without one, such as
  // DelNom. Garbage also reaches the other fields wrongFigure() looks at, such as the f32 rate in
  // KrtOper, and mixes several wrong figures in one record.
  std::mt19937 gen(54321);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 50; ++round) {
    std::vector<std::uint8_t> in(T::kSize);
    for (auto& b : in) b = static_cast<std::uint8_t>(byte(gen));
    same(in);
  }
}

}  // namespace
}  // namespace rec::test

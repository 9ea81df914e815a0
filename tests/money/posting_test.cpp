// The money posting of the nine codes: the order, the turnover cells, the journal entry,
// the counterpart's card and account card, and the settlement-due row.
#include <functional>
#include <limits>
#include <optional>

#include "core/as_read.h"
#include "core/order_files.h"
#include "money/posting.h"
#include "tests/money/money_fixture.h"

namespace money::test {
namespace {

// Names the card file a posting may touch. The test demands that the other card file keeps its
// exact bytes, and for None that both do.
enum class Who { None, Client, Supplier };

// One row holds a document's code and kasBank, followed by what must be stored once 100.00 is
// posted. In rows with Who::None the saldo, sumProd and krtVid zeros are fillers that no check
// reads, and sumProd is compared for suppliers only.
struct Case {
  std::int16_t oper;
  std::int16_t kasBank;
  std::int16_t vid, dt, kt, storedKasBank;
  bool orderKurs;
  const char* sod;
  const char* vurnSod;
  Who who;
  double saldo, sumProd;  // the card after 100.00
  std::int16_t krtVid;
};

// Client 1 "Иванов И.И." saldo 2000; supplier 1 "ООО Альфа" saldo 500, goods value 800.
const Case kCases[] = {
    {30, 1, 1, 50, 62, 1, true, "Иванов И.И. за март", "Иванов И.И. за март", Who::Client, 1900, 0, 3},
    {30, 2, 1, 51, 62, 2, true, "Иванов И.И. за март", "Иванов И.И. за март", Who::Client, 1900, 0, 4},
    {31, 1, 1, 50, 60, 1, true, "ООО Альфа за март", "ООО Альфа за март", Who::Supplier, 600, 900, 7},
    {31, 2, 1, 51, 60, 2, true, "ООО Альфа за март", "ООО Альфа за март", Who::Supplier, 600, 900, 8},
    {33, 1, 1, 50, 80, 1, false, "Аренда", "Аренда", Who::None, 0, 0, 0},
    {33, 2, 1, 51, 80, 2, false, "Аренда", "Аренда", Who::None, 0, 0, 0},
    {40, 1, 2, 60, 50, 1, true, "ООО Альфа за март", "ООО Альфа за март", Who::Supplier, 400, 700, 3},
    {40, 2, 2, 60, 51, 2, true, "ООО Альфа за март", "ООО Альфа за март", Who::Supplier, 400, 700, 4},
    {41, 1, 2, 62, 50, 1, true, "Иванов И.И. за март", "Иванов И.И.", Who::Client, 2100, 0, 7},
    {41, 2, 2, 62, 51, 2, true, "Иванов И.И. за март", "Иванов И.И.", Who::Client, 2100, 0, 8},
    {42, 1, 2, 44, 50, 1, false, "Аренда", "Аренда", Who::None, 0, 0, 0},
    {42, 2, 2, 44, 51, 2, false, "Аренда", "Аренда", Who::None, 0, 0, 0},
    {43, 1, 2, 80, 50, 1, false, "Аренда", "Аренда", Who::None, 0, 0, 0},
    {43, 2, 2, 80, 51, 2, false, "Аренда", "Аренда", Who::None, 0, 0, 0},
    {50, 1, 3, 51, 50, 0, true, "за март", kKassaBankText, Who::None, 0, 0, 0},
    {50, 2, 3, 51, 50, 0, true, "за март", kKassaBankText, Who::None, 0, 0, 0},
    {51, 1, 3, 50, 51, 0, true, "за март", kBankKassaText, Who::None, 0, 0, 0},
    {51, 2, 3, 50, 51, 0, true, "за март", kBankKassaText, Who::None, 0, 0, 0},
};

class PostingTest : public MoneyTest {};

// Runs the whole table inside one test, so SetUp and TearDown are called by hand around each row
// and every posting starts from the same balances. Row {40, 1} traced: debit 60, credit 50,
// supplier saldo 500 - 100 = 400, goods value 800 - 100 = 700, account card Vid 3.
TEST_F(PostingTest, EveryCodeWritesItsOrderTurnoverJournalAndCard) {
  // Two days before the working date of 5 March, so that a stored date shows whether it came from
  // the document or from the working day.
  const double typed = base::dateSerial(2024, 3, 3);
  for (const Case& c : kCases) {
    SCOPED_TRACE("code " + std::to_string(c.oper) + " kasBank " + std::to_string(c.kasBank));
    SetUp();
    const auto kliBefore = db.readBytes(db.path("Klient2.24"));
    const auto postBefore = db.readBytes(db.path("Post2.24"));
    // Read before the posting. The expected changes are then added to this copy, and the stored
    // file is compared with it.
    std::vector<rec::Oborot> expected = dwig();

    MoneyDoc d;
    d.oper = c.oper;
    d.sum = money(100);
    d.kasBank = c.kasBank;
    d.data = typed;
    d.kontr = 1;
    // Rows with Who::None get the supplier's name and number 1 as well. Their texts must still
    // come from statNaz, prim or the fixed transfer text, and both card files must stay as they
    // were.
    d.nazKr = c.who == Who::Client ? "Иванов И.И." : "ООО Альфа";
    d.prim = c.oper >= 50 ? "за март" : "за март";
    d.statNaz = "Аренда";
    const PostResult r = postLocked(d);
    ASSERT_EQ(r.outcome, Outcome::Posted);
    EXPECT_EQ(r.orderNom, 1);

    // Codes 30 to 41 in the table keep the document's date; 42, 43, 50 and 51 are stored under the
    // working date whatever was typed. The journal entry must carry the same date as the order.
    const bool typedDate = c.oper <= 41;
    const double date = typedDate ? typed : today;
    const auto o = orders();
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].Nom, 1);
    EXPECT_EQ(o[0].Vid, c.vid);
    EXPECT_EQ(o[0].Data, date);
    EXPECT_EQ(o[0].Dt, c.dt);
    EXPECT_EQ(o[0].Kt, c.kt);
    EXPECT_EQ(o[0].Sum, money(100));
    // Transfers between cash and bank store 0 here for either kasBank, as the 50 and 51 rows show.
    EXPECT_EQ(o[0].KasBank, c.storedKasBank);
    // Only some codes put the rate into the order, while the journal entry below carries it for
    // every row. 30.5 has an exact binary form, so comparing floats for equality holds.
    EXPECT_EQ(o[0].Kurs, c.orderKurs ? 30.5f : 0.0f);
    EXPECT_EQ(o[0].Sod, c.sod);

    // The two cells in the month row and the working day's row, and no other byte.
    for (std::size_t row : {std::size_t{0}, std::size_t{5}}) {
      (*expected[row].sch(c.dt))[1] += money(100);
      (*expected[row].sch(c.kt))[2] += money(100);
    }
    // The expected rows are encoded into one file image, so a change to any other cell or row
    // fails too. The cells follow the working day, not the typed one: for code 30 in cash, rows 0
    // and 5 gain 100 in cell 1 of account 50 and in cell 2 of account 62, and row 3 stays as it
    // was.
    std::string bytes(expected.size() * rec::Oborot::kSize, '\0');
    for (std::size_t i = 0; i < expected.size(); ++i)
      expected[i].encode(reinterpret_cast<std::uint8_t*>(bytes.data()) + i * rec::Oborot::kSize);
    EXPECT_EQ(db.readBytes(db.path("032024/Dwig.dwg")), bytes);

    const auto v = vurn();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].Nom, 1);
    EXPECT_EQ(v[0].Oper, c.oper);
    EXPECT_EQ(v[0].Data, date);
    EXPECT_EQ(v[0].NomDok, 1.0f);
    EXPECT_EQ(v[0].Dt, c.dt);
    EXPECT_EQ(v[0].Kt, c.kt);
    EXPECT_EQ(v[0].Sum, money(100));
    EXPECT_EQ(v[0].Kurs, 30.5f);
    EXPECT_EQ(v[0].Sod, c.vurnSod);
    EXPECT_EQ(v[0].Polz, 2);

    const bool client = c.who == Who::Client, supplier = c.who == Who::Supplier;
    if (!client) {
      EXPECT_EQ(db.readBytes(db.path("Klient2.24")), kliBefore);
    }
    if (!supplier) {
      EXPECT_EQ(db.readBytes(db.path("Post2.24")), postBefore);
    }
    // The account card file appears only on the counterpart's side. The check relies on the month
    // folder having been removed after the previous row.
    EXPECT_EQ(db.exists(db.path("032024/Kli.Krt")), client);
    EXPECT_EQ(db.exists(db.path("032024/Post.Krt")), supplier);
    if (client || supplier) {
      const rec::Kontragent k = client ? kli(1) : post(1);
      EXPECT_EQ(k.Saldo, money(c.saldo));
      if (supplier) {
        EXPECT_EQ(k.SumProd, money(c.sumProd));
      }
      // The card takes the working date even when the document was typed for another day; the
      // account card row below keeps the typed date.
      EXPECT_EQ(k.DataOper, today);
      EXPECT_EQ(k.NazKr, client ? "Иванов И.И." : "ООО Альфа");
      const auto krt = db.get<rec::KrtOper>(client ? "\\032024\\Kli.Krt" : "\\032024\\Post.Krt");
      ASSERT_EQ(krt.size(), 1u);
      EXPECT_EQ(krt[0].Kontr, 1);
      EXPECT_EQ(krt[0].NomDok, 1.0f);
      EXPECT_EQ(krt[0].Data, typed);
      // Cash and bank differ by one within each code: 3 and 4 for codes 30 and 40, 7 and 8 for
      // codes 31 and 41.
      EXPECT_EQ(krt[0].Vid, c.krtVid);
      EXPECT_EQ(krt[0].Sum, money(100));
      EXPECT_EQ(krt[0].SumSeb, money(100));
      EXPECT_EQ(krt[0].Kurs, 30.5f);
    }
    // The document names no settlement row, so the posting must not create either settlement file.
    EXPECT_FALSE(db.exists(db.path("RascKli.dat")));
    EXPECT_FALSE(db.exists(db.path("RascPost.dat")));
    TearDown();
    // SetUp rewrites the turnover and the cards but not the orders, journal or account cards. Left
    // in place, they would give the next row a second order and number 2 instead of 1.
    db.remove(db.path("032024"));
    db.remove(db.path("Kli.Krt"));
  }
}

// Orders and journal entries are numbered separately, each one past the rows already in its file:
// 2 orders give order 3, and 3 entries give entry 4. NomDok in the journal and on the account card
// is the order's number, 3, not the entry's.
TEST_F(PostingTest, NumbersFollowTheMonthsOrdersAndEntries) {
  db.put<rec::KasOrder>("\\032024\\Ord.Dat", std::vector<rec::KasOrder>(2));
  db.put<rec::VurnOper>("\\032024\\Vurn.vur", std::vector<rec::VurnOper>(3));
  MoneyDoc d;
  d.oper = 30;
  d.sum = money(10);
  d.data = today;
  d.kontr = 2;
  d.nazKr = "Петров П.П.";
  EXPECT_EQ(postLocked(d).orderNom, 3);
  const auto v = vurn();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[3].Nom, 4);
  EXPECT_EQ(v[3].NomDok, 3.0f);
  EXPECT_EQ(db.get<rec::KrtOper>("\\032024\\Kli.Krt").at(0).NomDok, 3.0f);
}

// Line numbers run on through the month's file, while NomOrder ties each line to its own order.
// With 4 rows stored, the new lines get 5 and 6, both belonging to order 1.
TEST_F(PostingTest, ItemisedLinesAreNumberedOnAndCarryTheOrder) {
  db.put<rec::OrdSod>("\\032024\\Ord.Sod", std::vector<rec::OrdSod>(4));
  MoneyDoc d;
  d.oper = 42;
  d.sum = money(30);
  d.statNaz = "Аренда";
  d.lines = {{"Свет", money(10)}, {"Пусто", rec::Cy{}}, {std::string(40, 'x'), money(20)}};
  ASSERT_EQ(postLocked(d).outcome, Outcome::Posted);
  const auto l = db.get<rec::OrdSod>("\\032024\\Ord.Sod");
  // Three lines are given but two are written: the one with a zero sum is skipped and uses up no
  // number, so 4 + 2 = 6.
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[4].Nom, 5);
  EXPECT_EQ(l[4].NomOrder, 1);
  EXPECT_EQ(l[4].Sod, "Свет");
  EXPECT_EQ(l[5].Nom, 6);
  // A text of 40 characters is cut to 37.
  EXPECT_EQ(l[5].Sod, std::string(37, 'x'));
  EXPECT_EQ(l[5].Sum, money(20));
}

// Row 2 of the settlement file: client or supplier 1 owes or is owed 500.00.
struct RascCase {
  const char* name;
  std::int16_t oper;
  double sum;
  std::int16_t rascNom;   // 0 = the plain list
  rec::RascSrok stored;   // row 2 as stored when the posting runs
  std::int16_t nom;       // row 2 afterwards
  // The stored sum of row 2 afterwards. A row paid in full is freed by Nom 0 alone and keeps its
  // old sum, hence 0 together with 500.
  double left;
  // Expects both the rascLeft flag and the notice; the two must agree.
  bool told;
};

// A payment smaller than the row lowers it, 500 - 200 = 300, and one that reaches or exceeds it
// frees the row. The sum stored at posting time decides: a row lowered to 150 is freed by a
// payment of 200. Only codes 30 and 40 settle rows.
const RascCase kRasc[] = {
    {"30 pays all", 30, 500, 2, rasc(2, 1, 500), 0, 500, false},
    {"30 pays part", 30, 200, 2, rasc(2, 1, 500), 2, 300, false},
    {"30 pays more", 30, 700, 2, rasc(2, 1, 500), 0, 500, false},
    {"30 from the plain list", 30, 500, 0, rasc(2, 1, 500), 2, 500, false},
    {"40 pays all", 40, 500, 2, rasc(2, 1, 500), 0, 500, false},
    {"40 pays part", 40, 200, 2, rasc(2, 1, 500), 2, 300, false},
    {"31 never", 31, 500, 2, rasc(2, 1, 500), 2, 500, false},
    {"41 never", 41, 500, 2, rasc(2, 1, 500), 2, 500, false},
    {"row retaken by another", 30, 500, 2, rasc(2, 2, 500), 2, 500, true},
    {"row freed", 30, 500, 2, rasc(0, 1, 500), 0, 500, true},
    {"row beyond the file", 30, 500, 5, rasc(2, 1, 500), 2, 500, true},
    {"30 pays part of a row lowered elsewhere", 30, 200, 2, rasc(2, 1, 150), 0, 150, false},
};

// A row that is gone or has passed to another counterpart does not stop the money: the outcome is
// Posted in every case, and the user is only told that the row was left alone.
TEST_F(PostingTest, SettlementRowIsSettledOnlyWhileItIsTheCounterpartsLiveRow) {
  for (const RascCase& c : kRasc) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Codes 31 and 40 deal with suppliers, 30 and 41 with clients. For 31 and 41 the row therefore
    // lies in the counterpart's own file and must still stay unchanged.
    const bool supplierFile = c.oper == 31 || c.oper == 40;
    const char* file = supplierFile ? "\\RascPost.dat" : "\\RascKli.dat";
    // Row 1 belongs to counterpart 2 and is checked afterwards, so settling the wrong row would
    // show.
    db.put<rec::RascSrok>(file, {rasc(1, 2, 100), c.stored});
    const std::string otherFile = supplierFile ? "RascKli.dat" : "RascPost.dat";
    MoneyDoc d;
    d.oper = c.oper;
    d.sum = money(c.sum);
    d.data = today;
    d.kontr = 1;
    d.nazKr = "Имя";
    d.rascNom = c.rascNom;
    const PostResult r = postLocked(d);
    ASSERT_EQ(r.outcome, Outcome::Posted);
    EXPECT_EQ(r.rascLeft, c.told);
    EXPECT_EQ(r.notice.has_value(), c.told);
    if (c.told) {
      EXPECT_TRUE(told(r, "Строка срока расчета изменилась на другом рабочем месте. Сумма проведена"));
      EXPECT_EQ(r.notice->icon, ui::Icon::Info);
      EXPECT_EQ(r.notice->title, "Внимание!");
    }
    EXPECT_EQ(orders().at(0).Sum, money(c.sum));
    const auto rows = db.get<rec::RascSrok>(file);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Nom, 1);
    EXPECT_EQ(rows[0].Sum, money(100));
    EXPECT_EQ(rows[1].Nom, c.nom);
    EXPECT_EQ(rows[1].Kontr, c.stored.Kontr);
    EXPECT_EQ(rows[1].Data, c.stored.Data);
    EXPECT_EQ(rows[1].Sum, money(c.left));
    EXPECT_FALSE(db.exists(db.path(otherFile)));
    TearDown();
    db.remove(db.path("032024"));
    // The + 1 skips the leading backslash, giving the bare file name. The file has to go because a
    // later case on the other side expects it not to exist.
    db.remove(db.path(file + 1));
  }
}

// Each refusal must come before the first write, so the whole database folder is compared before
// and after. A check moved behind any write would leave a trace in the snapshot.
TEST_F(PostingTest, RefusedBeforeAnyWrite) {
  touchLock();
  struct Refusal {
    const char* name;
    std::function<void()> arrange;
    std::int16_t oper;
    const char* message;
  };
  // 32767 is the largest std::int16_t, so one more row would need number 32768, which does not
  // fit.
  const std::vector<Refusal> cases = {
      {"working date carried on", [&] {
         fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(today) + 1) + " "});
       }, 30, "Рабочая дата базы данных изменилась"},
      {"working date carried on, order payment", [&] {
         // No order is named or stored for this case, yet the notice must be about the working
         // date.
         fixtures::Db::writeText(db.path("BazaDat.ini"), {" " + std::to_string(static_cast<long>(today) + 1) + " "});
       }, 32, "Рабочая дата базы данных изменилась"},
      {"32767 orders", [&] { db.put<rec::KasOrder>("\\032024\\Ord.Dat", std::vector<rec::KasOrder>(32767)); }, 30,
       "32767 кассовых ордеров"},
      {"32767 journal entries", [&] { db.put<rec::VurnOper>("\\032024\\Vurn.vur", std::vector<rec::VurnOper>(32767)); },
       33, "32767 записей"},
      {"no card", [&] { putKli({card(1, "Иванов И.И.", 2000)}); }, 41, "нет в справочнике"},
      {"transfer beyond the cash", [] {}, 50, kNetKassa},
      {"transfer beyond the bank", [&] {
         std::vector<rec::Oborot> rows = dwig();
         // Leaves 5000 - 4900.01 = 99.99 in the bank, one hundredth short of the 100.00 to be
         // moved.
         rows[0].Sch51[2] = money(4900.01);
         db.put<rec::Oborot>("\\032024\\Dwig.dwg", rows);
       }, 51, kNetBank},
      {"settlement row of a negative amount due", [&] { db.put<rec::RascSrok>("\\RascKli.dat", {rasc(1, 2, -5)}); },
       30, "RascKli.dat: запись № 1 — в ней отрицательное число там, где его не может быть, запись повреждена. "
       "Операция не проведена."},
      {"supplier settlement row of a negative amount due",
       [&] { db.put<rec::RascSrok>("\\RascPost.dat", {rasc(1, 2, -5)}); }, 40,
       "RascPost.dat: запись № 1 — в ней отрицательное число там, где его не может быть, запись повреждена. "
       "Операция не проведена."},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // postLocked takes the lock too, so without this its file could turn up as a difference
    // between the snapshots.
    touchLock();
    // Runs after SetUp, which would overwrite the arranged files, and before the snapshot, so that
    // the arranged state counts as the starting one.
    c.arrange();
    const auto before = db.snapshot();
    MoneyDoc d;
    d.oper = c.oper;
    // Code 50 asks for 1000.01 against 1000.00 in cash; the other cases use 100.00.
    d.sum = c.oper >= 50 ? money(c.oper == 50 ? 1000.01 : 100) : money(100);
    d.data = today;
    // Client 2 is the card that the missing card case leaves out. It also owns row 1 in the two
    // settlement cases, so there the refusal comes from the negative amount and not from a row
    // that changed hands.
    d.kontr = 2;
    d.nazKr = "Петров";
    d.statNaz = "Аренда";
    d.rascNom = 1;  // settled by 30 and 40 when the row is there
    const PostResult r = postLocked(d);
    EXPECT_EQ(r.outcome, Outcome::Refused);
    EXPECT_TRUE(told(r, c.message));
    EXPECT_EQ(db.snapshot(), before);
    TearDown();
    db.remove(db.path("032024"));
  }
}

// A card file that cannot be read ends like a missing card: the same refusal text, a warning icon
// and an unchanged folder.
TEST_F(PostingTest, AnUnreadableCardFileIsToldAndNothingWritten) {
  touchLock();
  db.remove(db.path("Klient2.24"));
  fixtures::Db::makeDir(db.path("Klient2.24"));  // no file of cards can be read there
  const auto before = db.snapshot();
  MoneyDoc d;
  d.oper = 30;
  d.sum = money(10);
  d.data = today;
  d.kontr = 1;
  d.nazKr = "Иванов И.И.";
  const PostResult r = postLocked(d);
  EXPECT_EQ(r.outcome, Outcome::Refused);
  EXPECT_TRUE(told(r, "нет в справочнике. Операция не проведена"));
  EXPECT_EQ(r.notice->icon, ui::Icon::Warning);
  EXPECT_EQ(db.snapshot(), before);
}

// The upper limit is inclusive: 1000.00 out of 1000.00 passes, where 1000.01 is refused. Cash ends
// at 0 and the bank at 5000 + 1000 = 6000.
TEST_F(PostingTest, TransferOfTheWholeBalancePasses) {
  MoneyDoc d;
  d.oper = 50;
  d.sum = money(1000);
  ASSERT_EQ(postLocked(d).outcome, Outcome::Posted);
  EXPECT_EQ(balance(dwig()[0], 50), rec::Cy{});
  EXPECT_EQ(balance(dwig()[0], 51), money(6000));
  EXPECT_EQ(orders().at(0).Sod, kKassaBankText);
}

// A leading ` or ~ marks a text as an order payment; a real one below is stored starting with
// "~5". Typed names, expense items and notes that begin with such a mark must have it replaced by
// a space, with the rest kept.
TEST_F(PostingTest, TextsThatReadAsOrderPaymentsAreNeutralised) {
  for (const char* mark : {"`", "~"}) {
    MoneyDoc d;
    d.oper = 30;
    d.nazKr = std::string(mark) + "12   Иванов";
    // The trailing space is the separator before the note, which is empty here. The journal text
    // for code 41 is the name alone and has none.
    EXPECT_EQ(orderText(d), " 12   Иванов ");
    EXPECT_EQ(journalText(d).front(), ' ');
    d.oper = 41;
    EXPECT_EQ(journalText(d), " 12   Иванов");
    d.oper = 33;
    d.statNaz = std::string(mark) + "5";
    EXPECT_EQ(orderText(d).front(), ' ');
    EXPECT_EQ(journalText(d), " 5");
    d.oper = 50;
    d.prim = std::string(mark) + "7 Сидоров";
    EXPECT_EQ(orderText(d), " 7 Сидоров");
  }
}

// First come the documents that must be turned away with nothing written, then one payment that
// goes through. The debt is 1000 - 400 = 600, so 600.01 counts as a change meanwhile and exactly
// 600 is accepted.
TEST_F(PostingTest, AnOrderPaymentIsARowOfTheTableAndChecksTheOrderUnderTheLock) {
  // Order 5 of client 1 "Иванов И.И.": sum 1000, paid 400.
  rec::ZakSha counter;
  // The file's first row is no order, so order 5 lies at index 1, where it is read back at the
  // end.
  counter.Nom = 5;
  rec::ZakSha h;
  h.Nom = 5;
  h.Kontr = 1;
  h.Sum = money(1000);
  h.Opl = money(400);
  db.put<rec::ZakSha>("\\ZakazKli.Sha", {counter, h});
  touchLock();
  struct Refused {
    const char* name;
    std::int16_t oper, nom;
    double sum;
    Outcome outcome;
    const char* text;   // nullptr: nothing told
    const char* title;
    // What another workstation (or outside damage) made of the order's figures since it
    // was chosen; none: as stored above.
    std::function<void(rec::ZakSha&)> meanwhile = {};
    // The order's lines as they are now: the client's lines of order 5 first.
    std::vector<rec::ZakSod> lines = {};
    // Kept last with a default, so that rows which stop earlier mean the cash desk.
    std::int16_t kasBank = 1;
  };
  // Builds a line of order 5. The sound figures used in the cases add up to the order's sum: 2 *
  // 275 + 1 * 450 = 1000.
  const auto line = [](double kol, double zen, std::int16_t kontr = 1) {
    rec::ZakSod l;
    l.NomZak = 5;
    l.Kontr = kontr;
    l.Tow = 1;
    l.Kol = money(kol);
    l.Zen = money(zen);
    return l;
  };
  const std::string negative = " — в ней отрицательное число там, где его не может быть, запись повреждена. ";
  const std::string damaged = "Не удается вычислить числа записи файла " + db.path("ZakazKli.Sha") + ": заказ № 5" +
                              negative + "Операция не проведена.";
  const std::string damagedLine = "Не удается вычислить числа записи файла " + db.path("ZakKli3.Sod") +
                                  ": строка 2 заказа № 5" + negative + "Операция не проведена.";
  // These strings must outlive the table below, which keeps only their c_str() pointers.
  const std::string refundChanged5 = core::changedMeanwhileText("заказ № 5");
  const std::string refundChanged7 = core::changedMeanwhileText("заказ № 7");
  const std::string paymentGone6 = core::changedMeanwhileText("заказ № 6");
  const Refused cases[] = {
      {"payment of a gone order", 32, 6, 100, Outcome::Gone, paymentGone6.c_str(), "Внимание!"},
      {"payment above the debt", 32, 5, 600.01, Outcome::Changed, refundChanged5.c_str(), "Внимание!"},
      {"refund of an order paid otherwise since it was shown", 44, 5, 400, Outcome::Changed, refundChanged5.c_str(),
       "Внимание!", [](rec::ZakSha& z) { z.Opl = money(300); }},
      // Its sum moved is no change of what the refund writes (the paid sum); its date is.
      {"refund of an order whose date changed since it was shown", 44, 5, 400, Outcome::Changed,
       refundChanged5.c_str(), "Внимание!", [](rec::ZakSha& z) { z.Data = z.Data + 1; }},
      {"refund of a gone order", 44, 7, 400, Outcome::Gone, refundChanged7.c_str(), "Внимание!"},
      {"payment of an order whose payment is negative", 32, 5, 100, Outcome::Refused, damaged.c_str(),
       kOplZakazTitle, [](rec::ZakSha& z) { z.Opl = money(-400); }},
      {"payment of an order whose sum is negative", 32, 5, 100, Outcome::Refused, damaged.c_str(), kOplZakazTitle,
       [](rec::ZakSha& z) { z.Sum = money(-1000); }},
      {"payment of an order whose sum less payment leaves the range", 32, 5, 100, Outcome::Refused, damaged.c_str(),
       kOplZakazTitle,
       [](rec::ZakSha& z) {
         // Five ticks below the largest value; subtracting the negative payment set next pushes
         // the difference past the range.
         z.Sum = rec::Cy::fromTicks(std::numeric_limits<std::int64_t>::max() - 5);
         z.Opl = money(-1);
       }},
      {"refund of an order whose payment is negative", 44, 5, 400, Outcome::Refused, damaged.c_str(),
       kWozwOplZakazTitle, [](rec::ZakSha& z) { z.Opl = money(-400); }},
      // Another client's line of the number is not the order's; the order's second line is.
      {"payment into the cash desk, a line of quantity -1", 32, 5, 100, Outcome::Refused, damagedLine.c_str(),
       kOplZakazTitle, {}, {line(1, -5, 2), line(2, 275), line(-1, 450)}},
      {"payment into the bank, a line of price -450.00", 32, 5, 100, Outcome::Refused, damagedLine.c_str(),
       kOplZakazTitle, {}, {line(2, 275), line(1, -450)}, 2},
      {"refund, a line of quantity -1", 44, 5, 400, Outcome::Refused, damagedLine.c_str(), kWozwOplZakazTitle, {},
       {line(2, 275), line(-1, 450)}},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case changes a fresh copy, so one case's damage does not carry over into the next.
    rec::ZakSha now = h;
    if (c.meanwhile) c.meanwhile(now);
    db.put<rec::ZakSha>("\\ZakazKli.Sha", {counter, now});
    db.put<rec::ZakSod>("\\ZakKli3.Sod", c.lines);
    const auto before = db.snapshot();
    MoneyDoc d;
    d.oper = c.oper;
    d.sum = money(c.sum);
    d.kasBank = c.kasBank;
    d.kontr = 1;
    d.nazKr = "Иванов И.И.";
    d.zakNom = c.nom;
    // A refund hands the order as the window showed it: as stored above for a change since
    // (the window names a damaged order before it asks, so a damaged one was shown so).
    if (c.oper == 44) {
      rec::ZakSha shown = c.outcome == Outcome::Refused ? now : h;
      // Needed for the refund of order 7, which is not in the file: the header shown must bear the
      // number the document names.
      shown.Nom = c.nom;
      // Only refunds fill zakRead. It records the header as the user saw it, for the posting to
      // compare with the stored one under the lock.
      core::keepShownOrderAsRead(d.zakRead, core::OrderKind::Client, shown, {"Opl"});
    }
    const PostResult r = postLocked(d);
    EXPECT_EQ(r.outcome, c.outcome);
    // The one refusal of a change meanwhile is a warning (an order gone too); so is a
    // damaged order's.
    const bool warning = c.outcome != Outcome::Posted;
    if (c.text) {
      ASSERT_TRUE(r.notice);
      EXPECT_EQ(r.notice->text, c.text);
      EXPECT_EQ(r.notice->title, c.title);
      EXPECT_EQ(r.notice->icon, warning ? ui::Icon::Warning : ui::Icon::Error);
    } else {
      EXPECT_FALSE(r.notice);
    }
    if (c.outcome == Outcome::Changed) {
      EXPECT_EQ(r.zakaz.Nom, 5);
      // For the refund paid otherwise this is 300.00, not the 400.00 that was shown, so the caller
      // gets the current figure.
      EXPECT_EQ(r.zakaz.Opl, now.Opl);  // the header as read under the lock
    }
    EXPECT_EQ(db.snapshot(), before);
  }
  db.put<rec::ZakSha>("\\ZakazKli.Sha", {counter, h});
  // Clears the damaged line left by the last case, which would have this payment refused as well.
  db.put<rec::ZakSod>("\\ZakKli3.Sod", {});

  // The rest paid into the bank: the order, the journal, the card (its date of operation
  // kept) and the header.
  MoneyDoc d;
  d.oper = 32;
  d.sum = money(600);
  d.kasBank = 2;
  d.kontr = 1;
  d.nazKr = "Иванов И.И.";
  d.zakNom = 5;
  const PostResult r = postLocked(d);
  ASSERT_EQ(r.outcome, Outcome::Posted);
  EXPECT_FALSE(r.notice);
  const auto o = orders();
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].Vid, rec::VidOrder::Prixod);
  EXPECT_EQ(o[0].Dt, 51);
  EXPECT_EQ(o[0].Kt, 62);
  EXPECT_EQ(o[0].KasBank, 2);
  // Order payments store no rate in the order, unlike the ordinary client receipt, code 30.
  EXPECT_EQ(o[0].Kurs, 0.0f);
  EXPECT_EQ(o[0].Sod.substr(0, 2), "~5");
  const auto v = vurn();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].Oper, 32);
  EXPECT_EQ(base::trim(v[0].Sod), "Заказ №5: Иванов И.И.");
  EXPECT_EQ(kli(1).Saldo, money(1400));
  // Stays 0, whereas the client and supplier codes of the first table set the working date here.
  EXPECT_EQ(kli(1).DataOper, 0);
  // The result hands back the card and the header as they stand after the posting: saldo 2000 -
  // 600 = 1400, paid 400 + 600 = 1000.
  EXPECT_EQ(r.card.Saldo, money(1400));
  EXPECT_EQ(r.zakaz.Opl, money(1000));
  EXPECT_EQ(db.get<rec::ZakSha>("\\ZakazKli.Sha").at(1).Opl, money(1000));
}

}  // namespace
}  // namespace money::test

/*
 * Builds the text of a stored order as one of three documents and shows it in the preview: a
 * contract, an invoice to a client, or an order to a supplier. The order's kind and its header's
 * Flag choose the heading and the closing part, while the goods table and the total in between are
 * common to all three. The contract alone draws on three template texts in the program folder,
 * read afresh for each build. The form at the end edits those same files, and the preview reaches
 * it through a callback that is registered before the document is shown.
 */
#include "printing/orders/dogovor.h"

#include "core/globals.h"
#include "core/propis.h"
#include "core/records/money_text.h"
#include "core/records/printing09.h"
#include "platform/base/cp1251.h"
#include "platform/base/date.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/path.h"
#include "platform/fs/text_file.h"
#include "platform/ui/msgbox.h"
#include "printing/orders/order_text.h"
#include "printing/preview/param_pech.h"

namespace printing {
namespace {

// The order is fixed: index i here matches text box i of the editor and the i-th target in
// readContractTexts.
constexpr const char* kDogFiles[] = {"Dog1.txt", "Dog2.txt", "Dog3.txt"};

// `i` is 0 to 2 and is not checked.
std::string dogPath(int i) { return fs::resolve(fs::join(core::g().PathApp, std::string("\\") + kDogFiles[i])); }

// The break goes before each line but the first: "a" and "b" give "a", CR LF, "b", and no lines
// give an empty string.
std::string joinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
  return out;
}

const char kHead[] = "№  Код   Наименование товара                              Кол-во       Цена       Сумма";

}  // namespace

ContractTexts readContractTexts() {
  ContractTexts t;
  std::string* into[] = {&t.dog1, &t.dog2, &t.dog3};
  for (int i = 0; i < 3; ++i) {
    const auto lines = fs::readTextLines(dogPath(i));
    // A file that cannot be read leaves its text empty and is noted by name, so the contract is
    // still built without it.
    if (!lines) {
      t.missing.push_back(kDogFiles[i]);
      continue;
    }
    *into[i] = i == 0 ? (lines->empty() ? std::string() : lines->front()) : joinCrLf(*lines);
  }
  return t;
}

DogovorDoc buildDogovor(std::int16_t nom, const rec::Kontragent& card, std::int16_t kind) {
  DogovorDoc doc;
  const bool supplier = kind == 1;
  std::vector<rec::TowKat> cats;
  std::vector<rec::Towar> goods;
  std::optional<StoredOrder> order;
  try {
    cats = readCategories();
    goods = readGoods();
    order = readOrder(nom, supplier);
  } catch (const ReadRefused& e) {
    doc.refused = e.message;
    return doc;
  }
  if (!order) {
    doc.refused = orderGoneMessage(nom);
    return doc;
  }
  // An order whose header or a line cannot be reckoned with is named: no figure of it
  // is printed.
  if ((doc.refused = orderDamage(*order, "Документ не напечатан."))) return doc;
  const rec::ZakSha& h = order->header;
  const rec::Rekvisit& f = printingFirm();
  // A supplier order is never a contract, whatever its Flag; there the Flag chooses the signature
  // lines at the end.
  const bool contract = !supplier && h.Flag == 1;
  const std::string number = std::to_string(nom) + " от " + base::formatDate(h.Data, "dd-mm-yyyy");
  const std::string m = "  ";
  const std::string walRub = base::fitWidth(f.WalRub, 8);

  std::vector<std::string> l;
  std::string dog3;  // the contract's third text, printed after the sums
  if (contract) {
    const ContractTexts texts = readContractTexts();
    doc.missingTexts = texts.missing;
    doc.client = base::trim(card.NazPoln);
    doc.fontSize = 10;
    l.push_back("");
    doc.name = print::documentTitle("Договор", std::to_string(nom), h.Data);
    l.push_back(m + std::string(32, ' ') + "ДОГОВОР №" + number);
    l.push_back("");
    // The first template text runs on inside this sentence, between the firm's and the client's
    // names, which is why one line of Dog1.txt is taken.
    l.push_back(m + base::trim(f.NazPodr) + ", " + texts.dog1 + " " + base::trim(card.NazPoln) + ",");
    l.push_back(m + base::trim(card.Adres) + " " + base::trim(card.Prim));
    l.push_back(texts.dog2 + ":");
    dog3 = texts.dog3;
  } else if (!supplier) {
    const std::string pad(12, ' ');
    std::string inn = base::trim(f.Inn);
    // A firm with a KPP gets "ИНН/КПП": 123 and 45 print as "123/45", while a blank KPP leaves
    // "123" without the slash.
    if (!base::trim(f.Kpp).empty()) inn += "/" + base::trim(f.Kpp);
    l.push_back(m + "ПОСТАВЩИК:  " + base::fitWidth(f.Naz, 100));
    l.push_back(m + pad + base::trim(f.Adres));
    l.push_back(m + "            БАНК: " + base::trim(f.Bank));
    l.push_back(m + "            Р/счет: " + base::trim(f.RSchet) + "  БИК: " + base::fitWidth(f.Bik, 13));
    l.push_back(m + "            Кор.счет: " + base::trim(f.KorSchet) + " ИНН: " + inn);
    l.push_back(m + "            Код по ОКОНХ: " + base::trim(f.Okonh) + "  Код по ОКПО: " + base::fitWidth(f.Okpo, 12));
    l.push_back("");
    doc.name = print::documentTitle("Счет", std::to_string(nom), h.Data);
    l.push_back(m + std::string(24, ' ') + "СЧЕТ №" + number);
    l.push_back("");
    l.push_back(m + "ПЛАТЕЛЬЩИК: " + base::trim(card.NazPoln));
    l.push_back(m + pad + base::trim(card.Adres));
  } else {
    l.push_back(m + "ПОСТАВЩИК:  " + base::trim(card.NazPoln));
    l.push_back(m + std::string(12, ' ') + base::trim(card.Adres));
    l.push_back("");
    doc.name = print::documentTitle("Заказ", std::to_string(nom), h.Data);
    l.push_back(m + std::string(25, ' ') + "ЗАКАЗ №" + number);
    l.push_back("");
    l.push_back(m + "ЗАКАЗЧИК:   " + base::fitWidth(f.Naz, 100));
    l.push_back(m + std::string(12, ' ') + base::trim(f.Adres));
    l.push_back("");
  }

  std::vector<TableLine> rows;
  rows.reserve(order->lines.size());
  for (const auto& z : order->lines) rows.push_back({z.Tow, z.Kol, z.Zen});
  GoodsTable t;
  try {
    // The contract, the invoice and the supplier order share the same VAT rule. When a sum
    // overflows, the lines gathered so far are dropped and the refusal is returned.
    t = goodsTable(rows, goods, cats, kHead, VatRule::Order);
  } catch (const base::VbError&) {
    doc.refused = "Сумма заказа № " + std::to_string(nom) + " вне допустимого диапазона.";
    return doc;
  }
  l.insert(l.end(), t.head.begin(), t.head.end());
  l.insert(l.end(), t.rows.begin(), t.rows.end());
  l.push_back(t.dashes);
  const std::string words = base::trim(core::SumPropis(t.total, 1));
  // The captions of the sums are each 17 characters, padded with blanks where shorter. After 26
  // blanks and with amounts set right in 12, the figures end in column 55 under one another.
  l.push_back(std::string(26, ' ') + "ВСЕГО НА СУММУ:  " + base::padLeft(rec::amountInPattern(t.total, "#,##0.00"), 12) + walRub);
  // The width is taken with charCount, not size(), because a Cyrillic letter fills two bytes in
  // UTF-8 and the line would shift left.
  l.push_back(m + std::string(centringBlanks(base::charCount(words), 76), ' ') + "(" + words + ")");

  if (contract) {
    l.push_back(std::string(26, ' ') + "СУММА ПРЕДОПЛАТЫ:" + base::padLeft(rec::amountInPattern(h.Opl, "#,##0.00"), 12) + walRub);
    rec::Cy rest;
    try {
      // What is left to pay comes from the stored header, not from the table: a Sum of 1000 with
      // 300 prepaid leaves 700. The subtraction throws when the result does not fit, which refuses
      // the contract.
      rest = h.Sum - h.Opl;
    } catch (const base::VbError&) {
      doc.refused = "Сумма заказа № " + std::to_string(nom) + " вне допустимого диапазона.";
      return doc;
    }
    l.push_back(std::string(26, ' ') + "СУММА К ДОПЛАТЕ: " + base::padLeft(rec::amountInPattern(rest, "#,##0.00"), 12) + walRub);
    l.push_back("");
    l.push_back(dog3);
    l.push_back("");
    l.push_back(m + "    ИСПОЛНИТЕЛЬ________________                  КЛИЕНТ__________________");
    l.push_back("");
    l.push_back(m + base::trim(f.Adres));
    l.push_back("");
    l.push_back(m + std::string(t.width, '.'));
    // Both parties get a copy, so the finished text is doubled. The contract returns here and has
    // no VAT line.
    const std::string once = joinLines(l);
    doc.text = once + once;
    return doc;
  }
  // NdsPlat holds -1 for yes, the stored form of a true Boolean; any other value prints the line
  // that no VAT is charged.
  const std::string vat = f.NdsPlat.v == -1 ? "В том числе НДС: " + rec::amountInPattern(t.vat, "#,##0.00") + walRub
                                            : "       НДС не облагается. Используется УСН.";
  l.push_back(centredIn(vat, 76));
  l.insert(l.end(), 3, "");
  // A client order with Flag 1 has already returned as a contract, so this branch serves supplier
  // orders. The remaining ones, invoices included, are signed by the firm's head and accountant.
  if (h.Flag == 1) {
    l.push_back(m + "    ПОСТАВЩИК _________________                  ЗАКАЗЧИК _________________");
  } else {
    l.push_back(m + "       Руководитель предприятия        М.П       Гл.бухгалтер");
    l.push_back(m + std::string(7, ' ') + base::fitWidth(f.Ruk, 20) + std::string(22, ' ') + base::fitWidth(f.GlBuh, 20));
    l.push_back(m + "       ________________________                  ______________________");
  }
  doc.text = joinLines(l);
  return doc;
}

void PrintDogovor(std::int16_t nom, const rec::Kontragent& card, std::int16_t kind) {
  const DogovorDoc doc = buildDogovor(nom, card, kind);
  // A refusal comes before the notices of missing templates, which matter only when a document
  // follows.
  if (doc.refused) {
    ui::msgBox(*doc.refused, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return;
  }
  for (const auto& name : doc.missingTexts)
    ui::msgBox("Не найден файл шаблона " + name, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
  // Must precede showDocument, so that the editor is in place while the preview is open. Repeated
  // calls change nothing.
  registerContractEditor();
  showDocument(rec::VidPech::Dogovor, doc.name, doc.text, doc.fontSize, doc.client);
}

FrmEditZak::FrmEditZak() : ui::Form("frmEditZak") {
  setCaption("Редактирование формы заказа");
  setBorder(ui::Border::FixedDialog);
  setMinButton(false);
  setMaxButton(false);
  move(135, 1455, 11730, 5700);  // tall enough for the buttons under the text boxes
  ui::Font own = font();
  own.name = "MS Sans Serif";
  own.size = 8.25;
  own.bold = true;
  setFont(own);
  ui::Font mono = own;
  mono.name = "Courier New Cyr";
  mono.size = 9.75;
  mono.bold = false;
  // The labels size themselves because their captions, the firm and the client, arrive just before
  // the window is shown.
  for (int i = 0; i < 2; ++i) {
    lab1[i].setAutoSize(true);
    lab1[i].setBorderStyle(ui::Label::BorderStyle::FixedSingle);
    lab1[i].setBackStyle(ui::Label::BackStyle::Opaque);
    lab1[i].setBackColor(0xE0E0E0);
    lab1[i].setFont(mono);
  }
  lab1[0].move(45, 45);
  lab1[1].move(45, 675);
  // The boxes follow the order of the contract: firm, first text, client, second text, third text.
  // The first box ends at 315 + 360 = 675, where the client's label begins.
  Text1[0].move(45, 315, 11625, 360);
  Text1[1].move(45, 945, 11625, 1500);
  Text1[2].move(45, 2520, 11625, 2175);
  for (int i = 0; i < 3; ++i) {
    Text1[i].setFont(mono);
    Text1[i].setTabIndex(i);
  }
  // The first box stays single-line, as the contract uses one line of Dog1.txt.
  for (int i = 1; i < 3; ++i) {
    Text1[i].setMultiLine(true);
    Text1[i].setScrollBars(ui::TextBox::ScrollBars::Vertical);
  }
  cmdSave.setCaption("Сохранить");
  cmdSave.move(3840, 4740, 1575, 375);
  cmdSave.setTabIndex(3);
  cmdCancel.setCaption("Закрыть");
  cmdCancel.move(5400, 4740, 1575, 375);
  cmdCancel.setTabIndex(4);
  cmdCancel.setCancel(true);

  Load = [this] { load(); };
  cmdSave.Click = [this] { save(); };
  // Closing this way drops the edits without asking.
  cmdCancel.Click = [this] { unload(); };
}

void FrmEditZak::load() {
  // Each text is loaded on its own: a missing file leaves its box empty only.
  const ContractTexts t = readContractTexts();
  Text1[0].setText(t.dog1);
  Text1[1].setText(t.dog2);
  Text1[2].setText(t.dog3);
}

void FrmEditZak::save() {
  // Each box is written whole through a temporary file renamed into place, its
  // trailing blanks removed and one line end after it; the files' permissions are
  // left as they are. A file that cannot be written is named and the window stays.
  std::string failed;
  // All three files are tried even after a failure, and those already written stay written. The
  // line end added here is the one left off in reading, so repeated saves do not lengthen a text.
  for (int i = 0; i < 3; ++i) {
    const auto bytes = base::utf8ToCp1251(base::rtrim(Text1[i].text()) + "\r\n");
    try {
      // A character that CP1251 lacks yields no bytes; raising error 5 sends it down the same path
      // as a failed write, and that file keeps its old content.
      if (!bytes) throw base::VbError(5);
      fs::writeFileAtomic(dogPath(i), *bytes);
    } catch (const base::VbError& e) {
      failed += std::string(failed.empty() ? "" : "\r") + dogPath(i) + ": " + base::errorText(e.number());
    }
  }
  if (!failed.empty()) {
    ui::msgBox("Не удалось записать:\r" + failed, ui::Buttons::Ok, ui::Icon::Warning, "Внимание!");
    return;
  }
  unload();
}

void registerContractEditor() {
  if (contractEditor()) return;
  setContractEditor([](const std::string& firmLabel, const std::string& clientLabel) {
    FrmEditZak& w = ui::form<FrmEditZak>();
    // The captions are set first, because showModal holds control until the window closes.
    w.lab1[0].setCaption(firmLabel);
    w.lab1[1].setCaption(clientLabel);
    w.showModal();
  });
}

}  // namespace printing

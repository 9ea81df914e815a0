// Builds the OpenDocument templates that the office companions fill, into the folder
// given as the only argument. Each template is written from scratch: its layout, its
// "<Z>" markers in the order the exports write their values, and its named frames.
//
//   make_templates <output folder>
#include <zip.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <tuple>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

namespace {

// pugixml treats a name such as "text:p" as plain text and knows nothing of namespaces, so a root
// must declare the prefixes itself or a reader could not resolve them.
const char* kNs[][2] = {
    {"xmlns:office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"xmlns:table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
    {"xmlns:draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
    {"xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
    {"xmlns:svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
    {"xmlns:config", "urn:oasis:names:tc:opendocument:xmlns:config:1.0"},
};

void namespaces(pugi::xml_node root) {
  for (auto& ns : kNs) root.append_attribute(ns[0]).set_value(ns[1]);
  root.append_attribute("office:version").set_value("1.2");
}

// Appends without looking for an attribute of the same name, so a second call on one node must
// bring new names, as addParagraphStyle() does for the bold weight; a repeated name would make the
// XML ill-formed.
void attrs(pugi::xml_node n, std::initializer_list<std::pair<const char*, std::string>> list) {
  for (auto& [k, v] : list) n.append_attribute(k).set_value(v.c_str());
}

// 5.9 becomes "5.900cm". The program sets no locale, so snprintf writes the decimal point that
// OpenDocument lengths need, and not a comma.
std::string cm(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3fcm", v);
  return buf;
}

struct Page {
  bool landscape = false;
  double margin = 1.5;
  // The room between the margins, which the columns of a table should add up to: landscape with
  // margin 1.0 leaves 27.7 cm, portrait leaves 18.0 with margin 1.5 and 19.0 with 1.0.
  double width() const { return (landscape ? 29.7 : 21.0) - 2 * margin; }
};

// One template under construction.
class Doc {
 public:
  // The order matters twice: OpenDocument wants the automatic styles ahead of the body, and
  // buildStyles() appends to auto_ and reads page_, so both must be set before it runs.
  explicit Doc(Page page) : page_(page) {
    auto root = content_.append_child("office:document-content");
    namespaces(root);
    auto_ = root.append_child("office:automatic-styles");
    text_ = root.append_child("office:body").append_child("office:text");
    buildStyles();
  }

  const Page& page() const { return page_; }
  pugi::xml_node body() { return text_; }

  // A paragraph of `style`; "\n" in the text starts a new paragraph of the same style.
  void para(const char* style, const std::string& text) { para(text_, style, text); }
  // There is one paragraph more than there are line breaks: "" gives one empty paragraph, and
  // "\nA\n" gives three, with an empty one on each side of A. The builders get their blank lines
  // this way.
  static void para(pugi::xml_node parent, const char* style, const std::string& text) {
    std::size_t start = 0;
    while (true) {
      auto nl = text.find('\n', start);
      auto p = parent.append_child("text:p");
      p.append_attribute("text:style-name").set_value(style);
      std::string line = text.substr(start, nl == std::string::npos ? nl : nl - start);
      // pugixml escapes the text when saving, so the brackets of a "<Z>" marker read back as text
      // and not as a tag. An empty line gets a paragraph without a text node.
      if (!line.empty()) p.append_child(pugi::node_pcdata).set_value(line.c_str());
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }

  // {} makes an empty cell in the "Cell" style. The style is a bare pointer and has to outlive the
  // call; the builders pass string literals.
  struct Cell {
    std::string text;
    const char* style = "Cell";
  };
  // A table of the given column widths (cm); the rows' cells hold paragraphs.
  pugi::xml_node table(const std::string& name, const std::vector<double>& widths,
                       const std::vector<std::vector<Cell>>& rows, const char* cellStyle = "CellBorder") {
    // The table's width is the sum of its columns, so the two cannot disagree. The table's name
    // also becomes the name of its style and the stem of its column styles, so it must be unique
    // within a document, as with Goods1 and Goods2 in zakaz().
    double total = 0;
    for (double w : widths) total += w;
    auto ts = auto_.append_child("style:style");
    attrs(ts, {{"style:name", name}, {"style:family", "table"}});
    attrs(ts.append_child("style:table-properties"), {{"style:width", cm(total)}, {"table:align", "left"}});
    auto t = text_.append_child("table:table");
    attrs(t, {{"table:name", name}, {"table:style-name", name}});
    for (std::size_t i = 0; i < widths.size(); ++i) {
      // For "Goods" the column styles are Goods.C1, Goods.C2 and so on. One column is declared for
      // each width, and the rows must have as many cells; nothing here compares the two.
      std::string cs = name + ".C" + std::to_string(i + 1);
      auto s = auto_.append_child("style:style");
      attrs(s, {{"style:name", cs}, {"style:family", "table-column"}});
      attrs(s.append_child("style:table-column-properties"), {{"style:column-width", cm(widths[i])}});
      attrs(t.append_child("table:table-column"), {{"table:style-name", cs}});
    }
    for (const auto& row : rows) {
      auto r = t.append_child("table:table-row");
      for (const auto& c : row) {
        auto cell = r.append_child("table:table-cell");
        attrs(cell, {{"table:style-name", cellStyle}, {"office:value-type", "string"}});
        para(cell, c.style, c.text);
      }
    }
    return t;
  }

  // A frame at a fixed place on page 1 with one paragraph of text; named when `name` is set.
  pugi::xml_node frame(const std::string& name, double x, double y, double w, double h, const std::string& text,
                       const char* frameStyle = "FrameBox", const char* paraStyle = "FrameText") {
    // The first shape goes to the very front of the text and each later one right behind the one
    // before it, so shapes keep the order of the calls and stand ahead of the paragraphs, even
    // those added earlier.
    auto f = lastShape_ ? text_.insert_child_after("draw:frame", lastShape_)
                        : text_.prepend_child("draw:frame");
    lastShape_ = f;
    if (!name.empty()) f.append_attribute("draw:name").set_value(name.c_str());
    // The place is measured from the page edge, margins included, through the from-left and
    // from-top settings of the frame style. z_ is shared with rect() and grows with each shape, so
    // a later shape lies over an earlier one.
    attrs(f, {{"draw:style-name", frameStyle},
              {"text:anchor-type", "page"},
              {"text:anchor-page-number", "1"},
              {"svg:x", cm(x)},
              {"svg:y", cm(y)},
              {"svg:width", cm(w)},
              {"svg:height", cm(h)},
              {"draw:z-index", std::to_string(z_++)}});
    para(f.append_child("draw:text-box"), paraStyle, text);
    return f;
  }
  // A named rectangle shape on page 1 with an empty paragraph.
  void rect(const std::string& name, double x, double y, double w, double h) {
    auto r = lastShape_ ? text_.insert_child_after("draw:rect", lastShape_) : text_.prepend_child("draw:rect");
    lastShape_ = r;
    attrs(r, {{"draw:name", name},
              {"draw:style-name", "RectBox"},
              {"text:anchor-type", "page"},
              {"text:anchor-page-number", "1"},
              {"svg:x", cm(x)},
              {"svg:y", cm(y)},
              {"svg:width", cm(w)},
              {"svg:height", cm(h)},
              {"draw:z-index", std::to_string(z_++)}});
    para(r, "FrameText", "");
  }

  void addParagraphStyle(const std::string& name, double size, bool bold, const char* align,
                         const char* font = "Liberation Serif") {
    // The parent nodes are looked up by name in styles_, so office:styles must exist already:
    // buildStyles() creates it before its first call, and zennik() calls this on a finished Doc.
    // Inheriting from Standard brings the zero spacing above and below.
    auto s = styles_.child("office:document-styles").child("office:styles").append_child("style:style");
    attrs(s, {{"style:name", name}, {"style:family", "paragraph"}, {"style:parent-style-name", "Standard"}});
    attrs(s.append_child("style:paragraph-properties"), {{"fo:text-align", align}});
    auto t = s.append_child("style:text-properties");
    char pt[16];
    std::snprintf(pt, sizeof pt, "%gpt", size);
    attrs(t, {{"style:font-name", font}, {"fo:font-size", pt}});
    if (bold) attrs(t, {{"fo:font-weight", "bold"}});
  }

  // Only sets the flag; write() then adds both the settings part and its entry in the manifest.
  void withViewSettings() { settings_ = true; }

  bool write(const std::string& path) const;

 private:
  void buildStyles();

  Page page_;
  pugi::xml_document content_;
  pugi::xml_document styles_;
  pugi::xml_node auto_;
  pugi::xml_node text_;
  pugi::xml_node lastShape_;  // shapes anchored to the page come before the paragraphs
  int z_ = 0;
  bool settings_ = false;
};

// Fills both documents: fonts, paragraph styles and the page layout go into styles_, cell and
// shape styles into the automatic styles of content_. Runs once, from the constructor.
void Doc::buildStyles() {
  auto root = styles_.append_child("office:document-styles");
  namespaces(root);
  auto faces = root.append_child("office:font-face-decls");
  // A style refers to a font by the style:name given here, so a font passed to addParagraphStyle()
  // must be in this list. The family is quoted because the name contains a space.
  for (const char* f : {"Liberation Serif", "Liberation Sans", "Liberation Mono"}) {
    auto face = faces.append_child("style:font-face");
    attrs(face, {{"style:name", f}, {"svg:font-family", std::string("'") + f + "'"}});
  }
  auto styles = root.append_child("office:styles");
  auto def = styles.append_child("style:default-style");
  attrs(def, {{"style:family", "paragraph"}});
  attrs(def.append_child("style:text-properties"),
        {{"style:font-name", "Liberation Serif"}, {"fo:font-size", "10pt"}, {"fo:language", "ru"}, {"fo:country", "RU"}});
  auto standard = styles.append_child("style:style");
  attrs(standard, {{"style:name", "Standard"}, {"style:family", "paragraph"}});
  attrs(standard.append_child("style:paragraph-properties"), {{"fo:margin-top", "0cm"}, {"fo:margin-bottom", "0cm"}});

  auto autos = root.append_child("office:automatic-styles");
  auto layout = autos.append_child("style:page-layout");
  attrs(layout, {{"style:name", "PageLayout"}});
  auto props = layout.append_child("style:page-layout-properties");
  std::string m = cm(page_.margin);
  // The orientation word does not turn the sheet by itself, so width and height are swapped along
  // with it: 29.7 by 21.0 for landscape.
  attrs(props, {{"fo:page-width", cm(page_.landscape ? 29.7 : 21.0)},
                {"fo:page-height", cm(page_.landscape ? 21.0 : 29.7)},
                {"style:print-orientation", page_.landscape ? "landscape" : "portrait"},
                {"fo:margin-top", m},
                {"fo:margin-bottom", m},
                {"fo:margin-left", m},
                {"fo:margin-right", m}});
  auto master = root.append_child("office:master-styles").append_child("style:master-page");
  attrs(master, {{"style:name", "Standard"}, {"style:page-layout-name", "PageLayout"}});

  addParagraphStyle("Title", 13, true, "center");
  addParagraphStyle("Heading", 11, true, "start");
  addParagraphStyle("Line", 10, false, "start");
  addParagraphStyle("Small", 8, false, "start");
  addParagraphStyle("Head", 8, true, "center");
  addParagraphStyle("Cell", 9, false, "start");
  addParagraphStyle("Number", 9, false, "end");
  addParagraphStyle("Mono", 9, false, "start", "Liberation Mono");
  addParagraphStyle("FrameText", 9, false, "start");
  addParagraphStyle("FrameLabel", 7, false, "start", "Liberation Sans");

  // Cell and frame styles live in content.xml's automatic styles.
  auto cell = auto_.append_child("style:style");
  attrs(cell, {{"style:name", "CellBorder"}, {"style:family", "table-cell"}});
  attrs(cell.append_child("style:table-cell-properties"),
        {{"fo:border", "0.5pt solid #000000"}, {"fo:padding", "0.05cm"}});
  auto plain = auto_.append_child("style:style");
  attrs(plain, {{"style:name", "CellPlain"}, {"style:family", "table-cell"}});
  attrs(plain.append_child("style:table-cell-properties"), {{"fo:border", "none"}, {"fo:padding", "0.05cm"}});
  auto cut = auto_.append_child("style:style");
  attrs(cut, {{"style:name", "CellCut"}, {"style:family", "table-cell"}});
  attrs(cut.append_child("style:table-cell-properties"),
        {{"fo:border", "0.5pt dashed #000000"}, {"fo:padding", "0.1cm"}});
  // FrameLabel is also the name of a paragraph style. The two do not clash, because style names
  // need to be unique only within a family, here graphic and paragraph. Run-through wrapping keeps
  // the frames from pushing the text aside, and without a fill they do not hide what lies under
  // them.
  for (auto [name, border] : {std::pair{"FrameBox", "0.5pt solid #000000"}, std::pair{"FrameLabel", "none"}}) {
    auto fr = auto_.append_child("style:style");
    attrs(fr, {{"style:name", name}, {"style:family", "graphic"}});
    attrs(fr.append_child("style:graphic-properties"), {{"fo:border", border},
                                                         {"draw:fill", "none"},
                                                         {"fo:background-color", "transparent"},
                                                         {"fo:padding", "0.05cm"},
                                                         {"style:wrap", "run-through"},
                                                         {"style:run-through", "foreground"},
                                                         {"style:vertical-pos", "from-top"},
                                                         {"style:vertical-rel", "page"},
                                                         {"style:horizontal-pos", "from-left"},
                                                         {"style:horizontal-rel", "page"}});
  }
  auto rect = auto_.append_child("style:style");
  attrs(rect, {{"style:name", "RectBox"}, {"style:family", "graphic"}});
  attrs(rect.append_child("style:graphic-properties"), {{"draw:fill", "none"},
                                                        {"svg:stroke-width", "0.02cm"},
                                                        {"draw:stroke", "solid"},
                                                        {"style:wrap", "run-through"},
                                                        {"style:run-through", "foreground"},
                                                        {"style:vertical-pos", "from-top"},
                                                        {"style:vertical-rel", "page"},
                                                        {"style:horizontal-pos", "from-left"},
                                                        {"style:horizontal-rel", "page"}});
}

// The raw format adds no indents or line breaks, so no stray white space gets into the paragraphs.
// pugixml may hand over the text in several pieces, hence the append.
std::string serialize(const pugi::xml_document& doc) {
  struct W : pugi::xml_writer {
    std::string out;
    void write(const void* d, std::size_t n) override { out.append(static_cast<const char*>(d), n); }
  } w;
  doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
  return w.out;
}

// Collects the parts in memory, packs them into a temporary archive and renames it to the target.
// False means that some step failed; up to the rename the target itself is not touched.
bool Doc::write(const std::string& path) const {
  std::vector<std::pair<std::string, std::string>> parts;
  // OpenDocument wants this part first in the archive and uncompressed, so that the file type can
  // be read at a fixed place. Parts are added in the order of this vector, and compression is
  // switched off for this one below.
  parts.emplace_back("mimetype", "application/vnd.oasis.opendocument.text");
  pugi::xml_document manifest;
  auto root = manifest.append_child("manifest:manifest");
  attrs(root, {{"xmlns:manifest", "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"}, {"manifest:version", "1.2"}});
  // Entries must be made before the manifest is serialized below. The mimetype part and the
  // manifest itself are not listed.
  auto entry = [&](const char* full, const char* type) {
    attrs(root.append_child("manifest:file-entry"), {{"manifest:full-path", full}, {"manifest:media-type", type}});
  };
  entry("/", "application/vnd.oasis.opendocument.text");
  entry("content.xml", "text/xml");
  entry("styles.xml", "text/xml");
  if (settings_) entry("settings.xml", "text/xml");
  parts.emplace_back("META-INF/manifest.xml", serialize(manifest));
  parts.emplace_back("content.xml", serialize(content_));
  parts.emplace_back("styles.xml", serialize(styles_));
  if (settings_) {
    pugi::xml_document settings;
    auto sroot = settings.append_child("office:document-settings");
    namespaces(sroot);
    auto set = sroot.append_child("office:settings").append_child("config:config-item-set");
    attrs(set, {{"config:name", "ooo:view-settings"}});
    auto views = set.append_child("config:config-item-map-indexed");
    attrs(views, {{"config:name", "Views"}});
    auto view = views.append_child("config:config-item-map-entry");
    for (auto [name, type, value] : {std::tuple{"ViewId", "string", "view2"},
                                     std::tuple{"ViewLayoutColumns", "short", "1"},
                                     std::tuple{"ViewLayoutBookMode", "boolean", "false"}}) {
      auto item = view.append_child("config:config-item");
      attrs(item, {{"config:name", name}, {"config:type", type}});
      item.text().set(value);
    }
    parts.emplace_back("settings.xml", serialize(settings));
  }

  int err = 0;
  std::string tmp = path + ".tmp";
  zip_t* za = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) return false;
  for (const auto& [name, data] : parts) {
    // The last argument, 0, means that libzip will not free the data. It does not copy it either
    // and reads the strings in zip_close(), so parts must stay alive and unchanged until then.
    zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
    // -1 stands in for a source that could not be made, so one test covers both failures.
    // zip_discard() closes the archive without writing it.
    zip_int64_t idx = src ? zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (idx < 0) {
      zip_discard(za);
      return false;
    }
    if (name == "mimetype") zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
  }
  // The archive is written here, so a full disk shows up at this point. A failed zip_close()
  // leaves the archive open, and it still has to be discarded.
  if (zip_close(za) != 0) {
    zip_discard(za);
    return false;
  }
  // The temporary file lies in the same folder, so the rename stays within one file system; on
  // POSIX it replaces an existing template.
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

using C = Doc::Cell;

// VAT invoice: 25 markers.
std::unique_ptr<Doc> scetFak() {
  auto owner = std::make_unique<Doc>(Page{.landscape = true, .margin = 1.0});
  Doc& d = *owner;
  // The 25 markers are 2 here, 8 in the lines below, 10 in the goods row, 2 in the total row and 3
  // in the closing lines. They carry no names, so their place in the sequence is what tells them
  // apart: one inserted or moved shifts those after it.
  d.para("Title", "СЧЕТ-ФАКТУРА № <Z> от <Z>");
  d.para("Line", "Продавец: <Z>\nАдрес: <Z>\nИНН/КПП продавца: <Z>\nГрузоотправитель и его адрес: <Z>\n"
                 "Грузополучатель и его адрес: <Z>\nК платежно-расчетному документу №_______ от _______\n"
                 "Покупатель: <Z>\nАдрес: <Z>\nИНН/КПП покупателя: <Z>\n");
  std::vector<C> head = {{"Наименование товара (описание выполненных работ, оказанных услуг), имущественного права", "Head"},
                         {"Единица измерения", "Head"},
                         {"Количество", "Head"},
                         {"Цена (тариф) за единицу измерения", "Head"},
                         {"Стоимость товаров (работ, услуг), имущественных прав, всего без налога", "Head"},
                         {"Налоговая ставка", "Head"},
                         {"Сумма налога", "Head"},
                         {"Стоимость товаров (работ, услуг), имущественных прав, всего с учетом налога", "Head"},
                         {"Страна происхождения", "Head"},
                         {"Номер таможенной декларации", "Head"}};
  std::vector<C> body = {{"<Z>", "Cell"}, {"<Z>", "Cell"}, {"<Z>", "Mono"}, {"<Z>", "Mono"}, {"<Z>", "Mono"},
                         {"<Z>", "Mono"}, {"<Z>", "Mono"}, {"<Z>", "Mono"}, {"<Z>", "Cell"}, {"<Z>", "Cell"}};
  // The two totals stand in columns 7 and 8, under the tax amount and the sum with tax; the empty
  // cells keep them there.
  std::vector<C> total = {{"Всего к оплате:", "Heading"}, {}, {}, {}, {}, {}, {"<Z>", "Mono"}, {"<Z>", "Mono"}, {}, {}};
  // Each heading's longest word stands whole in its column.
  d.table("Goods", {5.9, 1.8, 2.0, 2.4, 2.9, 2.0, 2.4, 2.9, 2.4, 3.0}, {head, body, total});
  d.para("Line", "\nСумма прописью: <Z>\n\nРуководитель организации ______________ <Z>\n\n"
                 "Главный бухгалтер ______________ <Z>");
  return owner;
}

// Goods waybill: 32 markers.
std::unique_ptr<Doc> nakladn8() {
  auto owner = std::make_unique<Doc>(Page{.landscape = true, .margin = 1.0});
  Doc& d = *owner;
  // The sequence runs cell by cell: both markers of the first left cell come before the code on
  // the right, which makes that code the third. The 9 markers here are followed by 2 in the title,
  // 10 in the goods row, 4 in each total row and 3 in the closing lines, 32 in all.
  d.table("Parties", {22.0, 5.7},
          {{{"Грузоотправитель: <Z>\nСтруктурное подразделение: <Z>", "Cell"}, {"по ОКПО: <Z>", "Cell"}},
           {{"Грузополучатель: <Z>", "Cell"}, {"по ОКПО: <Z>", "Cell"}},
           {{"Поставщик: <Z>", "Cell"}, {"по ОКПО: <Z>", "Cell"}},
           {{"Плательщик: <Z>", "Cell"}, {"по ОКПО: <Z>", "Cell"}}},
          "CellPlain");
  d.para("Title", "\nТОВАРНАЯ НАКЛАДНАЯ № <Z> от <Z>\n");
  std::vector<C> head = {{"№ п/п", "Head"},      {"Наименование товара", "Head"}, {"Код товара", "Head"},
                         {"Ед. изм.", "Head"},   {"Количество", "Head"},          {"Цена без НДС", "Head"},
                         {"Сумма без НДС", "Head"}, {"Ставка НДС, %", "Head"},    {"Сумма НДС", "Head"},
                         {"Сумма с учетом НДС", "Head"}};
  std::vector<C> body = {{"<Z>", "Number"}, {"<Z>", "Cell"},   {"<Z>", "Number"}, {"<Z>", "Cell"},
                         {"<Z>", "Number"}, {"<Z>", "Number"}, {"<Z>", "Number"}, {"<Z>", "Number"},
                         {"<Z>", "Number"}, {"<Z>", "Number"}};
  // Only the quantity and the three sums are totalled; unit price and tax rate stay empty, as
  // adding them up would mean nothing.
  std::vector<C> itogo = {{}, {"Итого", "Heading"}, {}, {}, {"<Z>", "Number"}, {}, {"<Z>", "Number"}, {},
                          {"<Z>", "Number"}, {"<Z>", "Number"}};
  std::vector<C> vsego = {{}, {"Всего по накладной", "Heading"}, {}, {}, {"<Z>", "Number"}, {}, {"<Z>", "Number"},
                          {}, {"<Z>", "Number"}, {"<Z>", "Number"}};
  d.table("Goods", {1.2, 8.0, 1.8, 1.5, 2.2, 2.6, 2.8, 1.6, 2.6, 3.4}, {head, body, itogo, vsego});
  d.para("Line", "\nТоварная накладная содержит <Z> (<Z>) порядковых номеров записей\n"
                 "Всего отпущено на сумму: <Z>\n\n"
                 "Отпуск разрешил ______________        Главный бухгалтер ______________\n\n"
                 "Отпуск груза произвел ______________        Груз получил грузополучатель ______________");
  return owner;
}

// Invoice for payment: 25 markers; the table columns in a fixed-pitch font, since their
// values are aligned with blanks.
std::unique_ptr<Doc> scet2() {
  // The default page, portrait with 1.5 margins, leaves 18.0 cm, and the columns of both tables
  // add up to that: 11.0 + 7.0 for the bank, and 1.0 + 7.6 + 1.2 + 2.4 + 2.9 + 2.9 for the goods.
  auto owner = std::make_unique<Doc>(Page{});
  Doc& d = *owner;
  d.para("Small", "Адрес: <Z>");
  d.para("Heading", "<Z>");
  d.para("Small", "ИНН/КПП: <Z>    ОКОНХ: <Z>    ОКПО: <Z>\n");
  d.table("Bank", {11.0, 7.0},
          {{{"Получатель: <Z>\nИНН: <Z>", "Cell"}, {"Сч. №: <Z>", "Cell"}},
           {{"Банк получателя: <Z>", "Cell"}, {"БИК: <Z>\nКорр. сч. №: <Z>", "Cell"}}});
  d.para("Title", "\nСЧЕТ № <Z> от <Z>\n");
  d.para("Line", "Плательщик: <Z>\n");
  std::vector<C> head = {{"№", "Head"}, {"Наименование товара", "Head"}, {"Ед.", "Head"},
                         {"Кол-во", "Head"}, {"Цена", "Head"},         {"Сумма", "Head"}};
  std::vector<C> body = {{"<Z>", "Mono"}, {"<Z>", "Mono"}, {"<Z>", "Mono"}, {"<Z>", "Mono"}, {"<Z>", "Mono"}, {"<Z>", "Mono"}};
  d.table("Goods", {1.0, 7.6, 1.2, 2.4, 2.9, 2.9}, {head, body});
  d.para("Mono", "Итого: <Z>");
  d.para("Line", "\nСумма прописью: <Z>\n<Z>\n\nРуководитель ______________ <Z>\n\n"
                 "Главный бухгалтер ______________ <Z>");
  return owner;
}

// Client order: 15 markers, the form twice on one page.
std::unique_ptr<Doc> zakaz() {
  auto owner = std::make_unique<Doc>(Page{.landscape = false, .margin = 1.0});
  Doc& d = *owner;
  // Each pass writes 15 markers, so the document holds 30 and those of the second copy start at
  // the 16th.
  for (int copy = 0; copy < 2; ++copy) {
    if (copy == 1) d.para("Small", "\n- - - - - - - - - - - - - - - - - - линия отреза - - - - - - - - - - - - - - - - - -\n");
    d.para("Title", "ЗАКАЗ № <Z> от <Z>");
    d.para("Line", "Подразделение: <Z>\nЗаказчик: <Z>\nПримечание: <Z>");
    std::vector<C> head = {{"№", "Head"}, {"Наименование товара", "Head"}, {"Кол-во", "Head"}, {"Цена", "Head"},
                           {"Сумма", "Head"}};
    std::vector<C> body = {{"<Z>", "Mono"}, {"<Z>", "Mono"}, {"<Z>", "Mono"}, {"<Z>", "Mono"}, {"<Z>", "Mono"}};
    d.table(copy == 0 ? "Goods1" : "Goods2", {1.0, 9.0, 2.4, 3.3, 3.3}, {head, body});
    d.para("Mono", "Итого: <Z>");
    d.para("Line", "Сумма прописью: <Z>\nОплачено: <Z>    К оплате: <Z>\nАдрес: <Z>");
  }
  return owner;
}

// Bank cash-deposit voucher: three parts with 25 named frames, each holding a one-word
// placeholder (three words before the kopecks in "Text Box 78" and "Text Box 79").
std::unique_ptr<Doc> vessbo() {
  auto owner = std::make_unique<Doc>(Page{.landscape = false, .margin = 1.0});
  Doc& d = *owner;
  struct Box {
    const char* label;
    const char* name;
    const char* placeholder;
  };
  struct Part {
    const char* title;
    std::vector<Box> boxes;
  };
  // The three parts repeat the same fields under different frame numbers; the third has them in
  // another order and without the amount in words. The numbers serve as names and follow no order
  // on the page.
  const std::vector<Part> parts = {
      {"ОБЪЯВЛЕНИЕ НА ВЗНОС НАЛИЧНЫМИ",
       {{"Дата", "Text Box 57", "Дата"},
        {"От кого", "Text Box 58", "Организация"},
        {"Счет получателя", "Text Box 59", "Счет"},
        {"Банк получателя", "Text Box 81", "Банк"},
        {"Сумма цифрами", "Text Box 61", "Сумма"},
        {"Получатель", "Text Box 80", "Организация"},
        {"Сумма прописью", "Text Box 62", "Сумма_прописью"},
        {"", "Text Box 78", "(прописью) руб. ХХ коп."},
        {"Источник поступления", "Text Box 82", "Основание"}}},
      {"КВИТАНЦИЯ",
       {{"Дата", "Text Box 63", "Дата"},
        {"От кого", "Text Box 65", "Организация"},
        {"Счет получателя", "Text Box 64", "Счет"},
        {"Банк получателя", "Text Box 83", "Банк"},
        {"Сумма цифрами", "Text Box 67", "Сумма"},
        {"Получатель", "Text Box 84", "Организация"},
        {"Сумма прописью", "Text Box 71", "Сумма_прописью"},
        {"", "Text Box 79", "(прописью) руб. ХХ коп."},
        {"Источник поступления", "Text Box 85", "Основание"}}},
      {"ОРДЕР",
       {{"Дата", "Text Box 66", "Дата"},
        {"От кого", "Text Box 73", "Организация"},
        {"Банк получателя", "Text Box 86", "Банк"},
        {"Сумма цифрами", "Text Box 75", "Сумма"},
        {"Счет получателя", "Text Box 76", "Счет"},
        {"Получатель", "Text Box 74", "Организация"},
        {"Источник поступления", "Text Box 87", "Основание"}}},
  };
  // Parts start 9.3 cm apart, at 1.2, 10.5 and 19.8. The first part's nine boxes start at 2.0 and
  // step by 0.75, so the last ends at 8.0 + 0.6 = 8.6, short of the next title; more boxes or a
  // wider step must keep within that.
  double top = 1.2;
  for (const auto& part : parts) {
    d.frame("", 1.5, top, 18.0, 0.6, part.title, "FrameLabel", "Heading");
    double y = top + 0.8;
    for (const auto& box : part.boxes) {
      // An empty label marks a box that continues the one above it, the amount in words, so it
      // gets no caption.
      if (*box.label) d.frame("", 1.5, y, 4.3, 0.6, box.label, "FrameLabel", "FrameLabel");
      d.frame(box.name, 6.0, y, 13.5, 0.6, box.placeholder);
      y += 0.75;
    }
    top += 9.3;
  }
  d.para("Line", "");
  return owner;
}

// Price tags: a table whose first row has `n` cells; the first cell holds one tag with
// its nine markers, the other cells are empty until the tags are laid out.
std::unique_ptr<Doc> zennik(int n) {
  auto owner = std::make_unique<Doc>(Page{.landscape = false, .margin = 1.0});
  Doc& d = *owner;
  // The more tags in a row, the narrower the cell, so the type shrinks in steps: 2 tags give 16
  // and 28 points, 3 give 12 and 20, 5 give 9 and 14.
  double nameSize = n <= 2 ? 16 : n <= 4 ? 12 : 9;
  double priceSize = n <= 2 ? 28 : n <= 4 ? 20 : 14;
  d.addParagraphStyle("TagSmall", n <= 4 ? 8 : 6, false, "center", "Liberation Sans");
  d.addParagraphStyle("TagName", nameSize, true, "center", "Liberation Sans");
  d.addParagraphStyle("TagPrice", priceSize, true, "center", "Liberation Sans");
  d.addParagraphStyle("TagLine", n <= 4 ? 9 : 7, false, "center", "Liberation Sans");
  // The columns share the 19.0 cm between the margins equally, so 4 tags are 4.75 cm wide each and
  // 8 are 2.375; n must be at least 1.
  std::vector<double> widths(static_cast<std::size_t>(n), d.page().width() / n);
  auto t = d.table("Tags", widths, {std::vector<C>(static_cast<std::size_t>(n), C{"", "TagLine"})}, "CellCut");
  // The tag: firm, category, name, country, unit, price, batch code, goods code, document and supplier.
  auto cell = t.child("table:table-row").child("table:table-cell");
  // table() has put an empty paragraph into this cell; left there, it would stand above the firm's
  // name as a blank line.
  cell.remove_children();
  const std::pair<const char*, const char*> lines[] = {{"TagSmall", "<Z>"}, {"TagSmall", "<Z>"}, {"TagName", "<Z>"},
                                                       {"TagSmall", "<Z>"}, {"TagLine", "<Z>"},  {"TagPrice", "<Z>"},
                                                       {"TagSmall", "<Z>"}, {"TagSmall", "<Z>"}, {"TagSmall", "<Z>"}};
  for (auto [style, text] : lines) Doc::para(cell, style, text);
  d.para("Line", "");
  d.withViewSettings();
  return owner;
}

// Payment order: 26 named frames and 8 named rectangles, all empty.
std::unique_ptr<Doc> koltrin7() {
  auto owner = std::make_unique<Doc>(Page{.landscape = false, .margin = 1.0});
  Doc& d = *owner;
  // Captions are nameless and have no border; box() makes the named, empty frame for a value. The
  // two are placed independently, so moving a box means moving its caption as well.
  auto label = [&](double x, double y, double w, const char* text) { d.frame("", x, y, w, 0.5, text, "FrameLabel", "FrameLabel"); };
  // 78 gives the name "Text Box 78". A number must not be used twice, or the name would no longer
  // pick out one frame.
  auto box = [&](int number, double x, double y, double w, double h) {
    d.frame("Text Box " + std::to_string(number), x, y, w, h, "");
  };
  label(1.5, 1.5, 6.0, "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ №");
  box(78, 7.0, 1.4, 2.5, 0.6);
  label(10.0, 1.5, 1.0, "Дата");
  box(70, 11.0, 1.4, 3.0, 0.6);
  label(14.5, 1.5, 2.0, "Вид платежа");
  box(71, 16.5, 1.4, 3.0, 0.6);
  box(6, 18.0, 0.6, 1.5, 0.6);
  label(1.5, 2.5, 2.0, "Сумма прописью");
  box(72, 3.5, 2.4, 16.0, 1.2);
  label(1.5, 3.9, 1.0, "ИНН");
  box(20, 2.3, 3.8, 4.0, 0.6);
  label(6.5, 3.9, 1.0, "КПП");
  box(4, 7.3, 3.8, 3.5, 0.6);
  label(11.0, 3.9, 1.5, "Сумма");
  box(19, 12.5, 3.8, 7.0, 0.6);
  label(1.5, 4.6, 3.0, "Плательщик");
  box(73, 1.5, 5.1, 9.3, 1.2);
  label(11.0, 4.6, 1.5, "Сч. №");
  box(18, 12.5, 4.6, 7.0, 0.6);
  label(1.5, 6.5, 3.0, "Банк плательщика");
  box(74, 1.5, 7.0, 9.3, 1.0);
  label(11.0, 6.5, 1.5, "БИК");
  box(17, 12.5, 6.4, 7.0, 0.6);
  label(11.0, 7.2, 1.5, "Сч. №");
  box(16, 12.5, 7.1, 7.0, 0.6);
  label(1.5, 8.3, 3.0, "Банк получателя");
  box(15, 1.5, 8.8, 9.3, 1.0);
  label(11.0, 8.3, 1.5, "БИК");
  box(14, 12.5, 8.2, 7.0, 0.6);
  label(11.0, 9.0, 1.5, "Сч. №");
  box(12, 12.5, 8.9, 7.0, 0.6);
  label(1.5, 10.1, 1.0, "ИНН");
  box(75, 2.3, 10.0, 4.0, 0.6);
  label(6.5, 10.1, 1.0, "КПП");
  box(3, 7.3, 10.0, 3.5, 0.6);
  label(11.0, 10.1, 1.5, "Сч. №");
  box(13, 12.5, 10.0, 7.0, 0.6);
  label(1.5, 10.8, 3.0, "Получатель");
  box(76, 1.5, 11.3, 9.3, 1.2);
  label(11.0, 10.8, 2.0, "Вид оп.");
  box(11, 13.0, 10.7, 2.0, 0.6);
  label(15.2, 10.8, 2.0, "Срок плат.");
  box(8, 17.2, 10.7, 2.3, 0.6);
  label(11.0, 11.5, 2.0, "Наз. пл.");
  box(10, 13.0, 11.4, 2.0, 0.6);
  label(15.2, 11.5, 2.0, "Очер. плат.");
  box(7, 17.2, 11.4, 2.3, 0.6);
  label(11.0, 12.2, 2.0, "Код");
  box(9, 13.0, 12.1, 2.0, 0.6);
  // Parallel arrays: rects[i] names a rectangle and widths[i] is its width; the loop's 8 is the
  // length of both.
  const int rects[] = {97, 88, 89, 90, 99, 92, 100, 83};
  const double widths[] = {4.2, 2.6, 1.2, 2.6, 2.0, 2.0, 1.2, 1.2};
  double x = 1.5;
  // Each rectangle starts where the one before it ends: 1.5, 5.7, 8.3 and so on, up to 18.5 after
  // the last.
  for (int i = 0; i < 8; ++i) {
    d.rect("Rectangle " + std::to_string(rects[i]), x, 13.0, widths[i], 0.7);
    x += widths[i];
  }
  label(1.5, 14.0, 4.0, "Назначение платежа");
  box(77, 1.5, 14.5, 18.0, 2.0);
  label(1.5, 17.0, 3.0, "Подписи");
  label(7.0, 17.0, 5.0, "Отметки банка");
  d.para("Line", "");
  return owner;
}

}  // namespace

// Returns 0 when all 14 templates are written, 1 at the first that fails, leaving those already
// written in place, and 2 for a wrong call. The output folder must exist, since nothing here
// creates it.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_templates <output folder>\n");
    return 2;
  }
  std::string out = argv[1];
  std::vector<std::pair<std::string, std::function<std::unique_ptr<Doc>()>>> all = {
      {"ScetFak.odt", scetFak}, {"Nakladn8.odt", nakladn8}, {"Scet2.odt", scet2},
      {"Zakaz.odt", zakaz},     {"Vessbo.odt", vessbo},     {"Koltrin7.odt", koltrin7}};
  // n is captured by value because the builder runs in the loop below, after this variable is
  // gone. The names run from Zennik1.odt to Zennik8.odt.
  for (int n = 1; n <= 8; ++n) all.emplace_back("Zennik" + std::to_string(n) + ".odt", [n] { return zennik(n); });
  for (const auto& [name, build] : all) {
    if (!build()->write(out + "/" + name)) {
      std::fprintf(stderr, "make_templates: cannot write %s/%s\n", out.c_str(), name.c_str());
      return 1;
    }
  }
  return 0;
}

// The parts of a saved workbook and text document, unpacked, are fixed to the byte: the
// companions, the office programs and the users' own macros read them, so a change in
// how the package is packed must leave every part's text as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "platform/automation/odt.h"
#include "platform/automation/sheet.h"
#include "tests/platform/automation/fixture.h"

using office::test::TempDir;

namespace {

struct Part {
  std::string name;
  std::size_t size;
  std::uint64_t digest;  // FNV-1a of the unpacked text
  bool operator==(const Part&) const = default;
  friend void PrintTo(const Part& p, std::ostream* os) { *os << p.name << " " << p.size << " bytes"; }
};

std::uint64_t fnv1a(std::string_view s) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

std::vector<Part> unpacked(const std::string& path) {
  std::vector<Part> parts;
  for (const auto& [name, data] : office::test::zipEntries(path)) parts.push_back({name, data.size(), fnv1a(data)});
  return parts;
}

// The table as it is written in the test, to set it anew when a part is meant to change.
std::string listing(const std::vector<Part>& parts) {
  std::ostringstream s;
  for (const Part& p : parts) s << "      {\"" << p.name << "\", " << p.size << ", 0x" << std::hex << p.digest << std::dec << "ull},\n";
  return s.str();
}

// A price list of 30 groups of 20 goods, with the figures written in every way the main
// program writes them, names with markup characters and runs of blanks, a total row.
std::vector<std::vector<std::string>> priceRows() {
  std::vector<std::vector<std::string>> rows = {
      {"ПРАЙС-ЛИСТ"},
      {"ООО \"Ромашка\" & Co <опт> г. Тверь"},
      {"Код", "НАИМЕНОВАНИЕ ТОВАРА", "Цена за ед.", "В упак.", "Цена упаков."},
  };
  for (int g = 1; g <= 30; ++g) {
    rows.push_back({"", "      ------ГРУППА " + std::to_string(g) + "------"});
    for (int i = 1; i <= 20; ++i) {
      const int n = g * 100 + i;
      const std::string price = std::to_string(n % 977) + (i % 4 == 0 ? "" : i % 4 == 1 ? ".50" : i % 4 == 2 ? ",1234" : ".05");
      rows.push_back({"   " + std::to_string(n), "Товар \"" + std::to_string(n) + "\" <упак.> & Ко  100 г   ",
                      i % 7 == 0 ? "-" + price : price, std::to_string(i % 3 + 1), i % 5 == 0 ? "по запросу" : price});
    }
  }
  rows.push_back({"", ""});
  rows.push_back({"", "Итого:", "", "", "123456789.99"});
  return rows;
}

// A tag template: the first cell of its table holds nine markers; styles, meta,
// settings and a picture beside the content.
void writeTagTemplate(const std::string& path) {
  std::string tag;
  for (int i = 0; i < 9; ++i) tag += "<text:p text:style-name=\"Tag\">&lt;Z&gt;</text:p>";
  const std::string body = "<text:p>Ценники</text:p><table:table table:name=\"Tags\" table:style-name=\"Tags\">"
                           "<table:table-column table:number-columns-repeated=\"3\"/>"
                           "<table:table-row><table:table-cell>" + tag +
                           "</table:table-cell><table:table-cell><text:p/></table:table-cell>"
                           "<table:table-cell><text:p/></table:table-cell></table:table-row></table:table><text:p/>";
  const std::string styles =
      "<style:style style:name=\"Tags\" style:family=\"table\"><style:table-properties style:width=\"19cm\" "
      "table:align=\"margins\"/></style:style>";
  std::string picture(3000, '\0');
  std::uint32_t x = 99;
  for (char& c : picture) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  office::test::writeOdt(
      path, body, styles,
      {{"styles.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles "
                      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"/>"},
       {"meta.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-meta "
                    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"/>"},
       {"settings.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-settings "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\"><office:settings>"
        "<config:config-item-set config:name=\"ooo:view-settings\"/></office:settings></office:document-settings>"},
       {"Pictures/logo.png", picture}});
}

}  // namespace

TEST(SavedParts, WorkbookAndTagDocumentHoldTheSamePartsAsEver) {
  TempDir dir;
  // The companion's question answered both ways: headings bold or plain.
  const struct {
    bool boldHeadings;
    std::vector<Part> parts;
  } workbooks[] = {
      {true,
       {
           {"[Content_Types].xml", 680, 0xfa5006d86df318abull},
           {"_rels/.rels", 296, 0xb99d33b6c7d547ccull},
           {"xl/workbook.xml", 433, 0x93f3d205c9347034ull},
           {"xl/_rels/workbook.xml.rels", 424, 0x67daa2edd7d10bcdull},
           {"xl/styles.xml", 2918, 0xc51a989230bfe52full},
           {"xl/worksheets/sheet1.xml", 207269, 0xeab630fbd58e3d59ull},
       }},
      {false,
       {
           {"[Content_Types].xml", 680, 0xfa5006d86df318abull},
           {"_rels/.rels", 296, 0xb99d33b6c7d547ccull},
           {"xl/workbook.xml", 433, 0x93f3d205c9347034ull},
           {"xl/_rels/workbook.xml.rels", 424, 0x67daa2edd7d10bcdull},
           {"xl/styles.xml", 2688, 0x34a48faf76b62a08ull},
           {"xl/worksheets/sheet1.xml", 206278, 0x1be24d3618f79f69ull},
       }},
  };
  for (const auto& w : workbooks) {
    SCOPED_TRACE(w.boldHeadings ? "bold headings" : "plain headings");
    office::priceSheet(priceRows(), w.boldHeadings).save(dir / "Price.xlsx");
    EXPECT_EQ(unpacked(dir / "Price.xlsx"), w.parts) << listing(unpacked(dir / "Price.xlsx"));
  }

  writeTagTemplate(dir / "Zennik3.odt");
  auto doc = office::TextDocument::open(dir / "Zennik3.odt");
  doc.buildTagGrid(100, 3, true);
  std::vector<std::string> values;
  for (int t = 1; t <= 100; ++t)
    for (int line = 1; line <= 9; ++line)
      values.push_back(line == 3 ? "Чай \"Ромашка\" & <травы>  " + std::to_string(t) + "`второй абзац"
                                 : "строка " + std::to_string(t) + "." + std::to_string(line));
  doc.fillMarkers(values, true);
  doc.save(dir / "Temp.odt");
  const std::vector<Part> tags = {
      {"mimetype", 39, 0xc64d1419d014991ull},
      {"META-INF/manifest.xml", 709, 0x76eac85881b5979bull},
      {"content.xml", 84526, 0xae0f9ab35b5bf6f1ull},
      {"settings.xml", 294, 0x24e6a44208bbabaull},
      {"styles.xml", 127, 0x267efbe7eba70da5ull},
      {"meta.xml", 125, 0x8be7433551e77d12ull},
      {"Pictures/logo.png", 3000, 0x92e2fdbec3e98637ull},
  };
  EXPECT_EQ(unpacked(dir / "Temp.odt"), tags) << listing(unpacked(dir / "Temp.odt"));
}

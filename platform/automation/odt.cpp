#include "platform/automation/odt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <pugixml.hpp>

#include "platform/automation/package.h"
#include "platform/automation/text_clean.h"
#include "platform/base/error.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/path.h"
#include "platform/fs/text_file.h"
#include "platform/proc/proc.h"

namespace office {

namespace {

using detail::appendUtf8;
using detail::isControl;
using detail::nextCodePoint;

constexpr std::string_view kTextType = "application/vnd.oasis.opendocument.text";
constexpr std::string_view kTemplateType = "application/vnd.oasis.opendocument.text-template";
constexpr const char* kPlaceholder = "vantorel-placeholder";
constexpr std::size_t kMaxPartSize = 256u << 20;  // a part above this is not a template of ours
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

// ---------------------------------------------------------------------------------
// The text of a paragraph as a run of characters mapped onto its XML nodes.

enum class Kind { Text, Space, Tab, Break, Opaque };

struct Piece {
  pugi::xml_node node;
  Kind kind;
  std::size_t begin;  // offset in the paragraph's text
  std::size_t len;    // bytes in the paragraph's text
};

struct ParaText {
  std::vector<Piece> pieces;
  std::string text;  // blanks of text:s expanded, "\t" a tab, "\n" a line break, "\x01" an object
};

bool isParagraph(const pugi::xml_node& n) {
  return n.type() == pugi::node_element &&
         (std::strcmp(n.name(), "text:p") == 0 || std::strcmp(n.name(), "text:h") == 0);
}

bool nameIs(const pugi::xml_node& n, const char* name) { return std::strcmp(n.name(), name) == 0; }

// Elements that carry text of the paragraph and may be looked into.
bool isTransparent(const pugi::xml_node& n) {
  return nameIs(n, "text:span") || nameIs(n, "text:a") || nameIs(n, "text:meta");
}

// Elements of no width: they neither carry text nor split a marker.
bool isZeroWidth(const pugi::xml_node& n) {
  static const char* names[] = {"text:bookmark",       "text:bookmark-start", "text:bookmark-end",
                                "text:reference-mark", "text:reference-mark-start",
                                "text:reference-mark-end", "text:soft-page-break", "office:annotation-end",
                                "text:change",         "text:change-start",   "text:change-end",
                                kPlaceholder};
  for (const char* name : names)
    if (nameIs(n, name)) return true;
  return false;
}

std::size_t spaceCount(const pugi::xml_node& s) {
  int c = s.attribute("text:c").as_int(1);
  return c < 1 ? 1 : static_cast<std::size_t>(c);
}

void collectPieces(const pugi::xml_node& parent, ParaText& out) {
  for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
    auto add = [&](Kind kind, std::string_view s) {
      out.pieces.push_back({n, kind, out.text.size(), s.size()});
      out.text += s;
    };
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
      add(Kind::Text, n.value());
    } else if (n.type() != pugi::node_element) {
      continue;
    } else if (nameIs(n, "text:s")) {
      add(Kind::Space, std::string(spaceCount(n), ' '));
    } else if (nameIs(n, "text:tab")) {
      add(Kind::Tab, "\t");
    } else if (nameIs(n, "text:line-break")) {
      add(Kind::Break, "\n");
    } else if (isTransparent(n)) {
      collectPieces(n, out);
    } else if (!isZeroWidth(n)) {
      add(Kind::Opaque, "\x01");
    }
  }
}

ParaText paraText(const pugi::xml_node& para) {
  ParaText t;
  collectPieces(para, t);
  return t;
}

void collectParagraphs(const pugi::xml_node& node, std::vector<pugi::xml_node>& out) {
  for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element) continue;
    if (isParagraph(n)) out.push_back(n);
    collectParagraphs(n, out);
  }
}

// Removes the characters [from, to) of the paragraph and puts a placeholder element
// where they began. Earlier characters keep their nodes and offsets, so ranges of one
// paragraph can be cut one after another from the last to the first.
pugi::xml_node cutRange(ParaText& t, std::size_t from, std::size_t to) {
  auto startIt = std::find_if(t.pieces.begin(), t.pieces.end(),
                              [&](const Piece& p) { return from < p.begin + p.len; });
  pugi::xml_node placeholder;
  // A range that starts at the very beginning of a non-text piece: the placeholder goes
  // before that node, which is safe to do before anything is removed.
  if (startIt == t.pieces.end()) {
    // Range at the end of the paragraph: append after the last piece, or into an empty one.
    if (!t.pieces.empty()) {
      const Piece& last = t.pieces.back();
      placeholder = last.node.parent().insert_child_after(kPlaceholder, last.node);
    }
    return placeholder;
  }
  if (startIt->kind != Kind::Text && from == startIt->begin)
    placeholder = startIt->node.parent().insert_child_before(kPlaceholder, startIt->node);

  for (auto it = t.pieces.rbegin(); it != t.pieces.rend(); ++it) {
    Piece& p = *it;
    std::size_t a = std::max(from, p.begin);
    std::size_t b = std::min(to, p.begin + p.len);
    if (a >= b) continue;
    switch (p.kind) {
      case Kind::Text: {
        std::string v = p.node.value();
        v.erase(a - p.begin, b - a);
        p.node.set_value(v.c_str());
        break;
      }
      case Kind::Space: {
        std::size_t left = p.len - (b - a);
        if (left == 0) {
          p.node.parent().remove_child(p.node);
        } else {
          pugi::xml_attribute c = p.node.attribute("text:c");
          if (!c) c = p.node.append_attribute("text:c");
          c.set_value(static_cast<unsigned>(left));
          // The blanks before the cut stay before the placeholder, the rest after it.
          if (&p == &*startIt && !placeholder) {
            std::size_t before = a - p.begin;
            if (before > 0 && before < left) {
              c.set_value(static_cast<unsigned>(before));
              auto rest = p.node.parent().insert_child_after("text:s", p.node);
              rest.append_attribute("text:c").set_value(static_cast<unsigned>(left - before));
            }
            placeholder = p.node.parent().insert_child_after(kPlaceholder, p.node);
          }
        }
        break;
      }
      case Kind::Tab:
      case Kind::Break:
        p.node.parent().remove_child(p.node);
        break;
      case Kind::Opaque:
        break;
    }
  }
  if (!placeholder && startIt->kind == Kind::Text) {
    std::string v = startIt->node.value();
    std::size_t o = from - startIt->begin;
    std::string suffix = v.substr(o);
    v.resize(o);
    startIt->node.set_value(v.c_str());
    placeholder = startIt->node.parent().insert_child_after(kPlaceholder, startIt->node);
    if (!suffix.empty())
      placeholder.parent().insert_child_after(pugi::node_pcdata, placeholder).set_value(suffix.c_str());
  }
  if (!placeholder) {
    // A cut that started inside a run of blanks or an object: put it after that node.
    placeholder = startIt->node.parent().insert_child_after(kPlaceholder, startIt->node);
  }
  return placeholder;
}

// Splits `text` into paragraph content: blanks at the ends of the text and runs of
// several blanks become space elements (a word processor collapses literal runs), tabs
// and line ends their elements, other control characters are dropped, and the rest is
// literal text (invalid UTF-8 as U+FFFD). `sink` gets the literal text piece by piece
// with literal(s), told by endLiteral() where a stretch of it ends, and spaces(n), tab(),
// lineBreak() between the stretches.
template <class Sink>
void splitRun(std::string_view text, Sink& sink) {
  auto flush = [&] { sink.endLiteral(); };
  bool afterChar = false;  // the previous output was a literal non-blank character
  for (std::size_t pos = 0; pos < text.size();) {
    // A run of characters taken as they are: printable ASCII and well-formed UTF-8
    // beyond it, other than the C1 controls and the two non-characters.
    const std::size_t start = pos;
    while (pos < text.size()) {
      const auto b = static_cast<unsigned char>(text[pos]);
      if (b > 0x20 && b < 0x7F) {
        ++pos;
      } else if (b >= 0xC2 && b <= 0xDF && pos + 1 < text.size() &&
                 (static_cast<unsigned char>(text[pos + 1]) & 0xC0) == 0x80 &&
                 !(b == 0xC2 && static_cast<unsigned char>(text[pos + 1]) < 0xA0)) {
        pos += 2;  // two bytes: Cyrillic, most of the text of a document
      } else if (b >= 0xE0) {
        std::size_t next = pos;
        const char32_t cp = nextCodePoint(text, next);
        const bool wellFormed = cp != 0xFFFD || text.substr(pos, next - pos) == "\xEF\xBF\xBD";
        if (!wellFormed || cp == 0xFFFE || cp == 0xFFFF) break;
        pos = next;
      } else {
        break;
      }
    }
    if (pos > start) {
      sink.literal(text.substr(start, pos - start));
      afterChar = true;
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte == ' ') {
      std::size_t n = 0;
      while (pos + n < text.size() && text[pos + n] == ' ') ++n;
      pos += n;
      bool beforeChar = false;
      if (pos < text.size()) {
        std::size_t peek = pos;
        beforeChar = !isControl(nextCodePoint(text, peek));
      }
      if (n == 1 && afterChar && beforeChar) {
        sink.literal(" ");
      } else {
        flush();
        sink.spaces(n);
      }
      afterChar = false;
      continue;
    }
    const char32_t cp = nextCodePoint(text, pos);
    if (cp == '\t') {
      flush();
      sink.tab();
      afterChar = false;
    } else if (cp == '\r' || cp == '\n') {
      flush();
      sink.lineBreak();
      if (cp == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
      afterChar = false;
    } else if (isControl(cp) || cp == 0xFFFE || cp == 0xFFFF) {
      // not representable in the document; dropped
    } else {
      std::string replacement;
      appendUtf8(replacement, cp);  // a malformed sequence, as U+FFFD
      sink.literal(replacement);
      afterChar = true;
    }
  }
  flush();
}

// Inserts `text` before `anchor` as paragraph content (see splitRun).
void insertRun(pugi::xml_node anchor, std::string_view text) {
  struct Sink {
    pugi::xml_node parent, anchor;
    std::string buf;  // a stretch of literal text: one text node
    void literal(std::string_view s) { buf += s; }
    void endLiteral() {
      if (buf.empty()) return;
      parent.insert_child_before(pugi::node_pcdata, anchor).set_value(buf.c_str());
      buf.clear();
    }
    void spaces(std::size_t n) {
      auto s = parent.insert_child_before("text:s", anchor);
      if (n > 1) s.append_attribute("text:c").set_value(static_cast<unsigned>(n));
    }
    void tab() { parent.insert_child_before("text:tab", anchor); }
    void lineBreak() { parent.insert_child_before("text:line-break", anchor); }
  } sink{anchor.parent(), anchor, {}};
  splitRun(text, sink);
}

// Appends `s` as XML character data (in an attribute value when `attribute`): the
// markup characters escaped, the characters XML cannot carry left out.
void appendEscaped(std::string& out, std::string_view s, bool attribute) {
  std::size_t run = 0;  // start of the characters not yet appended
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto u = static_cast<unsigned char>(s[i]);
    if (u > '>') continue;
    const char* entity = nullptr;
    switch (s[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"':
        if (!attribute) continue;
        entity = "&quot;";
        break;
      // In an attribute these would be read back as blanks.
      case '\t':
        if (!attribute) continue;
        entity = "&#9;";
        break;
      case '\n':
        if (!attribute) continue;
        entity = "&#10;";
        break;
      case '\r': entity = "&#13;"; break;
      default:
        if (u >= 0x20) continue;
    }
    out.append(s.data() + run, i - run);
    if (entity) out += entity;
    run = i + 1;
  }
  out.append(s.data() + run, s.size() - run);
}

// Whether a value goes into a paragraph as it is: printable ASCII other than the markup
// characters, two-byte UTF-8 (Cyrillic), and single blanks between them. Most values of
// a document are such, and are copied without being looked at twice.
bool plainRun(std::string_view s) {
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b > 0x20 && b < 0x7F) {
      if (b == '&' || b == '<' || b == '>') return false;
    } else if (b == ' ') {
      // Not at either end, and not one of several (the one before was not a blank either).
      if (i == 0 || i + 1 == n || s[i + 1] == ' ') return false;
    } else if (b >= 0xC2 && b <= 0xDF && i + 1 < n && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80 &&
               !(b == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0)) {
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

// The markup of a value put into a paragraph, as insertRun would make it.
void appendRun(std::string& out, std::string_view text) {
  if (plainRun(text)) {
    out += text;
    return;
  }
  struct Sink {
    std::string& out;
    // Escaping goes character by character, so the pieces are escaped as they come.
    void literal(std::string_view s) { appendEscaped(out, s, false); }
    void endLiteral() {}
    void spaces(std::size_t n) {
      if (n == 1) {
        out += "<text:s/>";
      } else {
        out += "<text:s text:c=\"";
        out += std::to_string(n);
        out += "\"/>";
      }
    }
    void tab() { out += "<text:tab/>"; }
    void lineBreak() { out += "<text:line-break/>"; }
  } sink{out};
  splitRun(text, sink);
}

pugi::xml_node enclosingParagraph(pugi::xml_node n) {
  for (n = n.parent(); n; n = n.parent())
    if (isParagraph(n)) return n;
  return {};
}

void copyAttributesExceptIds(const pugi::xml_node& from, pugi::xml_node to) {
  for (auto a : from.attributes()) {
    if (std::strcmp(a.name(), "xml:id") == 0 || std::strcmp(a.name(), "text:id") == 0) continue;
    to.append_copy(a);
  }
}

// Moves `x` and everything after it inside `para` into a new paragraph of the same
// style right after `para`; the spans around `x` are repeated in the new paragraph.
pugi::xml_node splitBefore(pugi::xml_node para, pugi::xml_node x) {
  pugi::xml_node node = x;
  while (true) {
    pugi::xml_node parent = node.parent();
    pugi::xml_node clone = parent.parent().insert_child_after(parent.name(), parent);
    copyAttributesExceptIds(parent, clone);
    for (pugi::xml_node n = node; n;) {
      pugi::xml_node next = n.next_sibling();
      clone.append_move(n);
      n = next;
    }
    if (parent == para) return clone;
    node = clone;
  }
}

void fillPlaceholder(pugi::xml_node placeholder, std::string_view value, bool graveBreaksParagraph) {
  std::vector<std::string_view> parts;
  if (graveBreaksParagraph) {
    std::size_t start = 0;
    while (true) {
      auto g = value.find('`', start);
      parts.push_back(value.substr(start, g == std::string_view::npos ? g : g - start));
      if (g == std::string_view::npos) break;
      start = g + 1;
    }
  } else {
    parts.push_back(value);
  }
  insertRun(placeholder, parts[0]);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    pugi::xml_node para = enclosingParagraph(placeholder);
    if (para) splitBefore(para, placeholder);
    insertRun(placeholder, parts[i]);
  }
  placeholder.parent().remove_child(placeholder);
}

// The word ranges [begin, end) of a text: a run of non-blanks with the blanks after it.
std::vector<std::pair<std::size_t, std::size_t>> words(const std::string& s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  std::vector<std::pair<std::size_t, std::size_t>> out;
  std::size_t i = 0;
  while (i < s.size() && blank(s[i])) ++i;
  while (i < s.size()) {
    std::size_t b = i;
    while (i < s.size() && !blank(s[i])) ++i;
    while (i < s.size() && blank(s[i])) ++i;
    out.emplace_back(b, i);
  }
  return out;
}

std::string visibleText(const ParaText& t) {
  std::string s;
  for (char c : t.text)
    if (c != '\x01') s += c;
  return s;
}

struct XmlWriter : pugi::xml_writer {
  std::string out;
  XmlWriter() { out.reserve(1 << 20); }
  void write(const void* data, std::size_t size) override { out.append(static_cast<const char*>(data), size); }
};

std::string serialize(const pugi::xml_document& doc) {
  XmlWriter w;
  doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
  return w.out;
}

// Cuts every marker of a paragraph out and puts a placeholder where it was; returns the
// placeholders in document order.
std::vector<pugi::xml_node> cutMarkers(const pugi::xml_node& para) {
  ParaText t = paraText(para);
  std::vector<std::size_t> found;
  for (auto pos = t.text.find(kMarker); pos != std::string::npos; pos = t.text.find(kMarker, pos + kMarker.size()))
    found.push_back(pos);
  std::vector<pugi::xml_node> mine;
  // From the last to the first, so that the offsets of the earlier ones stay right.
  for (auto it = found.rbegin(); it != found.rend(); ++it) mine.push_back(cutRange(t, *it, *it + kMarker.size()));
  std::reverse(mine.begin(), mine.end());
  return mine;
}

struct TagRows;

// Writes a tree as XML text: elements and attributes as they are, text escaped. A tag
// grid's repeated rows are written after its first row.
struct XmlText {
  std::string& out;
  const TagRows* rows = nullptr;
  std::vector<std::size_t>* slots = nullptr;  // where placeholders stood, when collected

  void attributes(const pugi::xml_node& n) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      out += ' ';
      out += a.name();
      out += "=\"";
      appendEscaped(out, a.value(), true);
      out += '"';
    }
  }

  void openTag(const pugi::xml_node& n) {
    out += '<';
    out += n.name();
    attributes(n);
  }

  void node(const pugi::xml_node& n);
};

// The rows of a tag grid after its first one: all alike, so kept as the text of the
// first row (cut where its markers were) and the value of each marker of each row.
struct TagRows {
  pugi::xml_node first;  // the first row, in the document
  int copies = 0;        // rows after it
  std::size_t lastCells = 0;  // table cells kept in the last row
  std::string open, close;    // the row's own tags
  struct Child {
    std::string text;
    std::vector<std::size_t> slots;  // offsets in `text` where a marker's value goes
    bool cell = false;
    std::size_t cellIndex = 0;
  };
  std::vector<Child> children;
  std::size_t slotCount = 0;  // markers of all rows after the first
  bool filled = false;         // until then, every marker stays a marker
  std::vector<std::string> values;  // the document's values, once filled
  std::size_t firstValue = 0;  // the value of the first marker of these rows
  std::string marker;          // the markup of a marker that stays

  // From the first row as laid out: its markers are cut from a copy of it.
  TagRows(pugi::xml_node row, int copies_, std::size_t lastCells_) : first(row), copies(copies_), lastCells(lastCells_) {
    appendRun(marker, kMarker);
    pugi::xml_document scratch;
    pugi::xml_node copy = scratch.append_copy(row);
    XmlText head{open};
    head.openTag(copy);
    open += '>';
    close = std::string("</") + copy.name() + ">";
    std::size_t cells = 0, inRow = 0, inLast = 0;
    for (pugi::xml_node c = copy.first_child(); c; c = c.next_sibling()) {
      Child child;
      child.cell = c.type() == pugi::node_element && nameIs(c, "table:table-cell");
      if (child.cell) child.cellIndex = cells++;
      std::vector<pugi::xml_node> paras;
      if (c.type() == pugi::node_element) {
        if (isParagraph(c)) paras.push_back(c);
        collectParagraphs(c, paras);
      }
      for (const auto& p : paras) cutMarkers(p);
      XmlText text{child.text};
      text.slots = &child.slots;
      text.node(c);
      inRow += child.slots.size();
      if (!child.cell || child.cellIndex < lastCells) inLast += child.slots.size();
      children.push_back(std::move(child));
    }
    slotCount = static_cast<std::size_t>(copies - 1) * inRow + inLast;
  }

  // Marker k of these rows takes values[first + k] (surplus markers keep "<Z>").
  void fill(std::vector<std::string> all, std::size_t first) {
    values = std::move(all);
    firstValue = first;
    filled = true;
  }

  // The size of these rows' text, about (their markup and their values, each value with
  // room to be escaped).
  std::size_t sizeAbout() const {
    std::size_t row = open.size() + close.size();
    for (const Child& child : children) row += child.text.size() + child.slots.size() * marker.size();
    std::size_t text = static_cast<std::size_t>(copies) * row;
    if (filled)
      for (std::size_t v = firstValue; v < values.size(); ++v) text += values[v].size() + values[v].size() / 4;
    return text;
  }

  // Whether a child of the row is left out of the last row.
  bool dropped(const Child& child, bool last) const { return last && child.cell && child.cellIndex >= lastCells; }

  // Each row's pieces go one after another, each marker's value escaped straight into
  // the text.
  void write(std::string& out) const {
    const std::size_t valueCount = filled ? values.size() : 0;
    std::size_t value = firstValue;  // the value of the next marker
    for (int i = 0; i < copies; ++i) {
      const bool last = i == copies - 1;
      out.append(open);
      for (const Child& child : children) {
        if (dropped(child, last)) continue;
        const char* const text = child.text.data();
        std::size_t done = 0;
        for (const std::size_t cut : child.slots) {
          out.append(text + done, cut - done);
          if (value < valueCount)
            appendRun(out, values[value]);
          else
            out.append(marker);
          ++value;
          done = cut;
        }
        out.append(text + done, child.text.size() - done);
      }
      out.append(close);
    }
  }
};

void XmlText::node(const pugi::xml_node& n) {
  switch (n.type()) {
    case pugi::node_document:
      for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) node(c);
      break;
    case pugi::node_element:
      if (slots && nameIs(n, kPlaceholder)) {
        slots->push_back(out.size());
        break;
      }
      openTag(n);
      if (!n.first_child()) {
        out += "/>";
      } else {
        out += '>';
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) node(c);
        out += "</";
        out += n.name();
        out += '>';
      }
      if (rows && n == rows->first) rows->write(out);
      break;
    case pugi::node_pcdata:
      appendEscaped(out, n.value(), false);
      break;
    case pugi::node_cdata: {
      std::string_view v = n.value();
      out += "<![CDATA[";
      for (std::size_t at; (at = v.find("]]>")) != std::string_view::npos; v.remove_prefix(at + 2)) {
        out.append(v.data(), at + 2);
        out += "]]><![CDATA[";
      }
      out += v;
      out += "]]>";
      break;
    }
    case pugi::node_comment:
      out += "<!--";
      out += n.value();
      out += "-->";
      break;
    case pugi::node_pi:
    case pugi::node_declaration:
      out += "<?";
      out += n.name();
      attributes(n);
      if (*n.value()) {
        out += ' ';
        out += n.value();
      }
      out += "?>";
      break;
    case pugi::node_doctype:
      out += "<!DOCTYPE ";
      out += n.value();
      out += '>';
      break;
    default:
      break;
  }
}

// The parts of a package that a text document needs; anything else (macros, scripts,
// embedded objects, stale thumbnails) is left out of a filled document.
bool keptPart(const std::string& name) {
  return name == "styles.xml" || name == "meta.xml" || name.rfind("Pictures/", 0) == 0;
}

std::string mediaTypeFor(const std::string& name) {
  auto dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "xml") return "text/xml";
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "gif") return "image/gif";
  if (ext == "svg") return "image/svg+xml";
  return "application/octet-stream";
}

}  // namespace

// ---------------------------------------------------------------------------------

struct TextDocument::Impl {
  std::vector<std::pair<std::string, std::string>> parts;  // kept parts other than the XML ones below
  pugi::xml_document content;
  pugi::xml_document settings;
  bool hasSettings = false;

  pugi::xml_node body() const {
    return content.child("office:document-content").child("office:body").child("office:text");
  }

  std::vector<pugi::xml_node> paragraphs() {
    materialize();
    std::vector<pugi::xml_node> out;
    collectParagraphs(body(), out);
    return out;
  }

  pugi::xml_node findFrame(std::string_view name) {
    materialize();
    // Depth-first in document order.
    struct Walker : pugi::xml_tree_walker {
      std::string name;
      pugi::xml_node found;
      bool for_each(pugi::xml_node& node) override {
        if (node.type() == pugi::node_element && std::strncmp(node.name(), "draw:", 5) == 0 &&
            name == node.attribute("draw:name").value()) {
          found = node;
          return false;
        }
        return true;
      }
    } walker;
    walker.name = std::string(name);
    body().traverse(walker);
    return walker.found;
  }

  // The rows of a tag grid after its first, until something needs them in the tree.
  std::unique_ptr<TagRows> grid;

  // Puts the rows of the tag grid into the tree, as the document shows them.
  void materialize() {
    if (!grid) return;
    std::string text;
    grid->write(text);
    pugi::xml_node row = grid->first;
    pugi::xml_node parent = row.parent();
    pugi::xml_node before = parent.last_child();
    const auto r = parent.append_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
    if (!r) throw DocError(std::string("Ошибка в строках ценников: ") + r.description());
    pugi::xml_node at = row;
    for (pugi::xml_node n = before.next_sibling(); n;) {
      pugi::xml_node next = n.next_sibling();
      at = parent.insert_move_after(n, at);
      n = next;
    }
    grid.reset();
  }

  // The text of content.xml.
  std::string contentXml() const {
    // Made once, rather than copied as it grows: the tag grid's rows are most of a large
    // document.
    std::string out;
    out.reserve(64 * 1024 + (grid ? grid->sizeAbout() : 0));
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    XmlText text{out, grid.get()};
    for (pugi::xml_node n = content.first_child(); n; n = n.next_sibling())
      if (n.type() != pugi::node_declaration) text.node(n);
    return out;
  }

  // The element whose paragraphs are the text of a frame or shape.
  static pugi::xml_node textContainer(pugi::xml_node frame) {
    if (auto box = frame.child("draw:text-box")) return box;
    return frame;
  }
};

TextDocument::TextDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TextDocument::TextDocument(TextDocument&&) noexcept = default;
TextDocument& TextDocument::operator=(TextDocument&&) noexcept = default;
TextDocument::~TextDocument() = default;

TextDocument TextDocument::open(std::string_view templatePath) {
  std::string path(templatePath);
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!za) {
    if (err == ZIP_ER_NOENT || err == ZIP_ER_OPEN || err == ZIP_ER_READ)
      throw DocError("Не удается открыть шаблон " + path);
    throw DocError("Шаблон " + path + " поврежден или не является документом");
  }
  struct Closer {
    zip_t* z;
    ~Closer() { zip_discard(z); }
  } closer{za};

  auto impl = std::make_unique<Impl>();
  std::string mimetype;
  std::string content;
  std::string settings;
  bool hasContent = false;
  zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
    std::string name = st.name;
    if (name.empty() || name.back() == '/') continue;
    bool wanted = name == "mimetype" || name == "content.xml" || name == "settings.xml" || keptPart(name);
    if (!wanted) continue;
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxPartSize)
      throw DocError("Шаблон " + path + " поврежден или не является документом");
    std::string data(static_cast<std::size_t>(st.size), '\0');
    zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    if (!f) throw DocError("Шаблон " + path + " поврежден или не является документом");
    zip_int64_t got = data.empty() ? 0 : zip_fread(f, data.data(), data.size());
    zip_fclose(f);
    if (got != static_cast<zip_int64_t>(data.size()))
      throw DocError("Шаблон " + path + " поврежден или не является документом");
    if (name == "mimetype") {
      mimetype = data;
    } else if (name == "content.xml") {
      content = std::move(data);
      hasContent = true;
    } else if (name == "settings.xml") {
      settings = std::move(data);
      impl->hasSettings = true;
    } else {
      impl->parts.emplace_back(name, std::move(data));
    }
  }
  while (!mimetype.empty() && (mimetype.back() == '\n' || mimetype.back() == '\r' || mimetype.back() == ' '))
    mimetype.pop_back();
  if (mimetype != kTextType && mimetype != kTemplateType)
    throw DocError("Шаблон " + path + " не является текстовым документом OpenDocument");
  if (!hasContent) throw DocError("Шаблон " + path + " поврежден: нет содержимого");
  auto r = impl->content.load_buffer(content.data(), content.size(), kParseOptions, pugi::encoding_utf8);
  if (!r || !impl->body())
    throw DocError("Шаблон " + path + " поврежден: " + (r ? std::string("нет текста документа") : r.description()));
  if (impl->hasSettings) {
    auto rs = impl->settings.load_buffer(settings.data(), settings.size(), kParseOptions, pugi::encoding_utf8);
    if (!rs) impl->hasSettings = false;  // view settings only; the document is sound without them
  }
  return TextDocument(std::move(impl));
}

std::size_t TextDocument::markerCount() const {
  std::size_t n = 0;
  for (const auto& p : impl_->paragraphs()) {
    std::string s = paraText(p).text;
    for (auto pos = s.find(kMarker); pos != std::string::npos; pos = s.find(kMarker, pos + kMarker.size())) ++n;
  }
  return n;
}

std::size_t TextDocument::fillMarkers(std::vector<std::string> values, bool graveBreaksParagraph) {
  // The repeated rows of a tag grid take their values as text; a value that would split
  // a paragraph, or a second filling, needs them in the tree.
  if (impl_->grid && (graveBreaksParagraph || impl_->grid->filled)) impl_->materialize();
  TagRows* rows = impl_->grid.get();

  // Every marker becomes a placeholder element first; the values then go into the
  // placeholders, so nothing a value brings in can be taken for a marker.
  std::vector<pugi::xml_node> paragraphs;
  collectParagraphs(impl_->body(), paragraphs);
  std::vector<pugi::xml_node> placeholders;
  // The markers up to the end of the grid's first row; the repeated rows come next.
  std::size_t beforeRows = 0;
  for (const auto& p : paragraphs) {
    const auto mine = cutMarkers(p);
    placeholders.insert(placeholders.end(), mine.begin(), mine.end());
    if (rows)
      for (pugi::xml_node up = p; up; up = up.parent())
        if (up == rows->first) {
          beforeRows = placeholders.size();
          break;
        }
  }
  const std::size_t inRows = rows ? rows->slotCount : 0;
  std::size_t filled = 0;
  for (std::size_t k = 0; k < placeholders.size(); ++k) {
    const std::size_t v = rows && k >= beforeRows ? k + inRows : k;
    if (v < values.size()) {
      fillPlaceholder(placeholders[k], values[v], graveBreaksParagraph);
      ++filled;
    } else {
      fillPlaceholder(placeholders[k], kMarker, false);
    }
  }
  filled += std::min(inRows, values.size() > beforeRows ? values.size() - beforeRows : 0);
  // The rows keep the values, to write them when the document is saved.
  if (rows) rows->fill(std::move(values), beforeRows);
  return filled;
}

bool TextDocument::hasFrame(std::string_view name) const { return static_cast<bool>(impl_->findFrame(name)); }

bool TextDocument::setFrameText(std::string_view name, std::string_view text) {
  pugi::xml_node frame = impl_->findFrame(name);
  if (!frame) return false;
  if (text.empty()) return true;
  pugi::xml_node box = Impl::textContainer(frame);
  pugi::xml_node para;
  for (pugi::xml_node n = box.first_child(); n;) {
    pugi::xml_node next = n.next_sibling();
    bool textual = isParagraph(n) || nameIs(n, "text:list") || nameIs(n, "table:table");
    if (textual) {
      if (!para && isParagraph(n))
        para = n;
      else
        box.remove_child(n);
    }
    n = next;
  }
  if (!para) para = box.append_child("text:p");
  // Keep the character formatting of the paragraph's first span, if it has one.
  pugi::xml_node target = para;
  if (pugi::xml_node span = para.child("text:span")) {
    target = para.insert_copy_before(span, para.first_child());
    target.remove_children();
  }
  for (pugi::xml_node n = para.first_child(); n;) {
    pugi::xml_node next = n.next_sibling();
    if (n != target) para.remove_child(n);
    n = next;
  }
  pugi::xml_node anchor = target.append_child(kPlaceholder);
  insertRun(anchor, text);
  target.remove_child(anchor);
  return true;
}

bool TextDocument::replaceFrameWord(std::string_view name, int k, std::string_view text) {
  pugi::xml_node frame = impl_->findFrame(name);
  if (!frame || k < 1) return false;
  std::vector<pugi::xml_node> paras;
  collectParagraphs(Impl::textContainer(frame), paras);
  int seen = 0;
  for (const auto& p : paras) {
    ParaText t = paraText(p);
    auto ws = words(t.text);
    if (seen + static_cast<int>(ws.size()) < k) {
      seen += static_cast<int>(ws.size());
      continue;
    }
    auto [b, e] = ws[static_cast<std::size_t>(k - seen - 1)];
    pugi::xml_node placeholder = cutRange(t, b, e);
    if (!placeholder) return false;
    fillPlaceholder(placeholder, text, false);
    return true;
  }
  return false;
}

std::string TextDocument::frameText(std::string_view name) const {
  pugi::xml_node frame = impl_->findFrame(name);
  if (!frame) return {};
  std::vector<pugi::xml_node> paras;
  collectParagraphs(Impl::textContainer(frame), paras);
  std::string out;
  for (std::size_t i = 0; i < paras.size(); ++i) {
    if (i) out += '\n';
    out += visibleText(paraText(paras[i]));
  }
  return out;
}

namespace {

pugi::xml_node firstDescendant(const pugi::xml_node& node, const char* name) {
  for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element) continue;
    if (nameIs(n, name)) return n;
    if (auto d = firstDescendant(n, name)) return d;
  }
  return {};
}

std::vector<pugi::xml_node> childrenNamed(const pugi::xml_node& node, const char* name) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node n = node.child(name); n; n = n.next_sibling(name)) out.push_back(n);
  return out;
}

void emptyCell(pugi::xml_node cell) {
  std::string style;
  if (auto p = firstDescendant(cell, "text:p")) style = p.attribute("text:style-name").value();
  cell.remove_children();
  auto p = cell.append_child("text:p");
  if (!style.empty()) p.append_attribute("text:style-name").set_value(style.c_str());
}

void setAttr(pugi::xml_node n, const char* name, const char* value) {
  pugi::xml_attribute a = n.attribute(name);
  if (!a) a = n.append_attribute(name);
  a.set_value(value);
}

}  // namespace

void TextDocument::buildTagGrid(int tags, int columns, bool foldMargin) {
  if (columns < 1) throw DocError("Неверное число ценников в ряду: " + std::to_string(columns));
  impl_->materialize();
  if (tags < 0) tags = 0;
  pugi::xml_node table = firstDescendant(impl_->body(), "table:table");
  if (!table) throw DocError("В шаблоне ценников нет таблицы");
  pugi::xml_node firstRow = firstDescendant(table, "table:table-row");
  if (!firstRow) throw DocError("В шаблоне ценников нет строк таблицы");
  auto cells = childrenNamed(firstRow, "table:table-cell");
  if (cells.empty()) throw DocError("В шаблоне ценников нет ячеек таблицы");
  pugi::xml_node firstCell = cells.front();

  if (foldMargin) {
    std::string style;
    if (auto p = firstCell.child("text:p")) style = p.attribute("text:style-name").value();
    for (int i = 0; i < 5; ++i) {
      auto p = firstCell.prepend_child("text:p");
      if (!style.empty()) p.append_attribute("text:style-name").set_value(style.c_str());
    }
  }

  // Row 1: the tag in each of its `columns` cells.
  for (int c = 1; c < columns; ++c) {
    if (static_cast<std::size_t>(c) < cells.size()) {
      pugi::xml_node cell = cells[static_cast<std::size_t>(c)];
      cell.remove_children();
      for (pugi::xml_node n = firstCell.first_child(); n; n = n.next_sibling()) cell.append_copy(n);
    } else {
      cells.push_back(firstRow.insert_copy_after(firstCell, cells.back()));
      // One more column for the new cell, as wide as the last one.
      auto cols = childrenNamed(table, "table:table-column");
      if (!cols.empty()) {
        auto col = table.insert_copy_after(cols.back(), cols.back());
        col.remove_attribute("table:number-columns-repeated");
      }
    }
  }

  // The cells of the last row after the last tag are deleted, so the last row holds its
  // tags alone (7 tags at 3 a row: rows of 3, 3 and 1 cells). A grid of no tags keeps its
  // one row with every cell emptied, as a table row needs a cell.
  const int rows = std::max(1, (tags + columns - 1) / columns);
  const int used = tags - (rows - 1) * columns;
  if (rows == 1) {
    auto lastCells = childrenNamed(firstRow, "table:table-cell");
    for (std::size_t c = static_cast<std::size_t>(std::max(0, used)); c < lastCells.size(); ++c) {
      if (used > 0)
        firstRow.remove_child(lastCells[c]);
      else
        emptyCell(lastCells[c]);
    }
  }

  // Rows as high as their content, never broken across pages; the table at the left margin.
  pugi::xml_node styles = impl_->content.child("office:document-content").child("office:automatic-styles");
  if (!styles)
    styles = impl_->content.child("office:document-content").insert_child_before("office:automatic-styles", impl_->content.child("office:document-content").child("office:body"));
  const char* rowStyle = "VantorelTagRow";
  bool haveRowStyle = false;
  for (auto s : styles.children("style:style"))
    if (std::strcmp(s.attribute("style:name").value(), rowStyle) == 0) haveRowStyle = true;
  if (!haveRowStyle) {
    auto s = styles.append_child("style:style");
    s.append_attribute("style:name").set_value(rowStyle);
    s.append_attribute("style:family").set_value("table-row");
    auto props = s.append_child("style:table-row-properties");
    props.append_attribute("style:use-optimal-row-height").set_value("true");
    props.append_attribute("fo:keep-together").set_value("always");
  }
  for (pugi::xml_node row = firstRow; row; row = row.next_sibling("table:table-row")) setAttr(row, "table:style-name", rowStyle);

  // The rows after the first repeat it: they are written out as text from it when the
  // document is saved (thousands of tags make hundreds of thousands of nodes otherwise),
  // and put into the tree only if something looks into them before.
  if (rows > 1) impl_->grid = std::make_unique<TagRows>(firstRow, rows - 1, static_cast<std::size_t>(used));

  std::string tableStyle = table.attribute("table:style-name").value();
  for (auto s : styles.children("style:style")) {
    if (tableStyle.empty() || tableStyle != s.attribute("style:name").value()) continue;
    pugi::xml_node props = s.child("style:table-properties");
    if (!props) props = s.append_child("style:table-properties");
    setAttr(props, "table:align", "left");
    setAttr(props, "fo:margin-left", "0cm");
  }

  // Two pages side by side when the document opens.
  if (impl_->hasSettings) {
    struct Walker : pugi::xml_tree_walker {
      bool for_each(pugi::xml_node& node) override {
        if (nameIs(node, "config:config-item")) {
          std::string n = node.attribute("config:name").value();
          if (n == "ViewLayoutColumns") node.text().set("2");
          if (n == "ViewLayoutBookMode") node.text().set("false");
        }
        return true;
      }
    } walker;
    impl_->settings.traverse(walker);
  }
}

std::string TextDocument::plainText() const {
  std::string out;
  bool first = true;
  for (const auto& p : impl_->paragraphs()) {
    if (!first) out += '\n';
    first = false;
    out += visibleText(paraText(p));
  }
  return out;
}

void TextDocument::save(std::string_view path) const {
  detail::PackageWriter package(std::string(path), "Не удается сохранить документ");

  // A fresh manifest listing exactly the parts written.
  pugi::xml_document manifest;
  auto decl = manifest.append_child(pugi::node_declaration);
  decl.append_attribute("version").set_value("1.0");
  decl.append_attribute("encoding").set_value("UTF-8");
  auto root = manifest.append_child("manifest:manifest");
  root.append_attribute("xmlns:manifest").set_value("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
  root.append_attribute("manifest:version").set_value("1.2");
  auto entry = [&](const std::string& full, const std::string& type) {
    auto e = root.append_child("manifest:file-entry");
    e.append_attribute("manifest:full-path").set_value(full.c_str());
    e.append_attribute("manifest:media-type").set_value(type.c_str());
  };
  entry("/", std::string(kTextType));
  entry("content.xml", "text/xml");
  if (impl_->hasSettings) entry("settings.xml", "text/xml");
  for (const auto& [name, data] : impl_->parts) entry(name, mediaTypeFor(name));

  // The media type first and stored, as OpenDocument asks; the rest deflated.
  package.addStored("mimetype", kTextType);
  package.addDeflated("META-INF/manifest.xml", serialize(manifest));
  package.addDeflated("content.xml", impl_->contentXml());
  if (impl_->hasSettings) package.addDeflated("settings.xml", serialize(impl_->settings));
  for (const auto& [name, data] : impl_->parts) package.addDeflated(name, data);
  package.commit();
}

// ---------------------------------------------------------------------------------

std::string freeOutputPath(std::string_view folder, std::string_view name) {
  std::string n(name);
  auto dot = n.rfind('.');
  std::string stem = dot == std::string::npos ? n : n.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : n.substr(dot);
  std::string dir(folder);
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  auto locked = [&](const std::string& file) {
    struct stat st {};
    return ::stat((dir + "/.~lock." + file + "#").c_str(), &st) == 0;
  };
  if (!locked(n)) return dir + "/" + n;
  for (int i = 1;; ++i) {
    std::string candidate = stem + std::to_string(i) + ext;
    if (!locked(candidate)) return dir + "/" + candidate;
  }
}

bool openDocument(std::string_view path, std::function<void()> lateFailure) {
  return proc::openWithDesktop(std::string(path), proc::kOpenerGrace, std::move(lateFailure));
}

bool openDocumentAndWait(std::string_view path) {
  return proc::openWithDesktop(std::string(path), proc::kOpenerVerdict);
}

bool editTemplate(std::string_view path) {
  std::string suite = proc::findInPath("soffice");
  if (!suite.empty()) {
    try {
      proc::start(suite, {"-o", std::string(path)});
      return true;
    } catch (const base::VbError&) {
    }
  }
  return openDocumentAndWait(path);
}

const std::vector<std::string>& templateNames() {
  static const std::vector<std::string> names = {
      "ScetFak.odt", "Nakladn8.odt", "Scet2.odt",   "Zakaz.odt",   "Vessbo.odt",
      "Zennik1.odt", "Zennik2.odt",  "Zennik3.odt", "Zennik4.odt", "Zennik5.odt",
      "Zennik6.odt", "Zennik7.odt",  "Zennik8.odt", "Koltrin7.odt"};
  return names;
}

std::vector<std::string> ensureTemplates(std::string_view programFolder, std::string_view installFolder) {
  std::vector<std::string> copied;
  std::vector<std::string> names = templateNames();
  names.push_back("README.txt");
  for (const auto& name : names) {
    if (fs::exists(fs::join(programFolder, name))) continue;
    auto bytes = fs::readFile(fs::join(installFolder, name));
    if (!bytes) continue;  // not installed: the export that needs it says so itself
    fs::writeFileAtomic(fs::join(programFolder, name), *bytes);
    copied.push_back(name);
  }
  return copied;
}

void copyInstalledTemplates(const std::string& programFolder) {
  const std::string exe = proc::executableFolder();
  for (const std::string& dir : {exe + "/../templates", exe + "/../share/vantorel/templates"}) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    std::filesystem::create_directories(programFolder, ec);
    try {
      ensureTemplates(programFolder, dir);
    } catch (const base::VbError&) {
    }
    return;
  }
}

}  // namespace office

/*
 * Turns a control tree into indented text, one heading line per control, with further lines for
 * list entries and grid rows. Each dump starts its own stream and hands it to dumpControl, which
 * picks the details by kind and then calls itself for the children one level deeper. dumpScreen
 * joins the dumps of the loaded forms. The application object supplies the active form and the
 * list of loaded forms; everything else is read from the controls themselves.
 */
#include "platform/ui/dump.h"

// GCC 12 at -O3 reports a false -Wrestrict overlap in std::string's
// operator+(const char*, std::string&&) (GCC bug 105329).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <sstream>

#include "platform/base/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/menu.h"

namespace ui {

namespace {

// Quotes a text with its line ends made visible.
std::string q(std::string_view s) {
  // Quotes and backslashes inside the text pass through unchanged, so the result is meant for
  // reading, not for parsing back.
  std::string out = "\"";
  for (char c : s) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out + "\"";
}

// Each state adds its own leading space; substr(1) drops the first one before the brackets go on.
// A hidden, disabled control gives " [hidden disabled]", and one with nothing to report gives an
// empty string, so callers can append the result unconditionally.
std::string states(const Control& c) {
  std::string s;
  if (!c.visible()) s += " hidden";
  if (!c.enabled()) s += " disabled";
  if (c.kind() != Kind::Form && c.hasFocus()) s += " focus";
  if (!c.tag.empty()) s += " tag=" + q(c.tag);
  return s.empty() ? s : " [" + s.substr(1) + "]";
}

// Indents by two spaces per level. The depth must not be negative, since the cast to size_t would
// turn it into a huge length; it starts at 0 and only grows.
void line(std::ostringstream& o, int depth, const std::string& text) {
  o << std::string(static_cast<std::size_t>(depth) * 2, ' ') << text << '\n';
}

void dumpLines(std::ostringstream& o, int depth, const ListLike& l, bool multi, const ListBox* lb) {
  for (int i = 0; i < l.listCount(); ++i) {
    // With multiple selection each row is asked for its own state, so several can carry the ">"
    // mark. Otherwise only the row equal to listIndex() has it, and an index outside the list
    // marks none.
    bool sel = multi && lb ? lb->selected(i) : i == l.listIndex();
    std::string s = (sel ? "> " : "  ") + std::to_string(i) + ": " + q(l.list(i));
    if (l.itemData(i) != 0) s += " data=" + std::to_string(l.itemData(i));
    line(o, depth, s);
  }
}

// The static_casts rely on kind() matching the real class, so a new kind needs a case that casts
// to its own type. Without a case it still gets a line with its name and states.
void dumpControl(std::ostringstream& o, int depth, const Control& c, int maxRows) {
  std::string head = std::string(toString(c.kind())) + " " + c.fullName();
  switch (c.kind()) {
    case Kind::Form: {
      auto& f = static_cast<const Form&>(c);
      head += " " + q(f.caption());
      if (f.isModal()) head += " modal";
      if (app().activeForm() == &f) head += " active";
      if (!f.isShown()) head += " (not shown)";
      if (f.isUnloaded()) head += " (unloaded)";
      // A form adds its tag here instead of through states(), as its visibility is already told by
      // "(not shown)".
      line(o, depth, head + (c.tag.empty() ? "" : " [tag=" + q(c.tag) + "]"));
      break;
    }
    case Kind::Label:
      line(o, depth, head + " " + q(static_cast<const Label&>(c).caption()) + states(c));
      break;
    case Kind::TextBox: {
      auto& t = static_cast<const TextBox&>(c);
      std::string shown = t.text();
      if (!t.passwordChar().empty()) {
        // The real text is dropped and the mask is repeated once per counted character, so with
        // "*" a count of 3 prints "***". The length stays visible, the content does not.
        shown.clear();
        for (std::size_t i = 0; i < base::charCount(t.text()); ++i) shown += t.passwordChar();
      }
      line(o, depth, head + " text=" + q(shown) + (t.locked() ? " locked" : "") + states(c));
      break;
    }
    case Kind::Button: {
      auto& b = static_cast<const Button&>(c);
      line(o, depth, head + " " + q(b.caption()) + (b.isDefault() ? " default" : "") + (b.isCancel() ? " cancel" : "") +
                         states(c));
      break;
    }
    case Kind::CheckBox: {
      auto& b = static_cast<const CheckBox&>(c);
      line(o, depth, head + " " + q(b.caption()) + " value=" + std::to_string(b.value()) + states(c));
      break;
    }
    case Kind::OptionButton: {
      auto& b = static_cast<const OptionButton&>(c);
      line(o, depth, head + " " + q(b.caption()) + (b.value() ? " (on)" : " (off)") + states(c));
      break;
    }
    case Kind::Frame:
      line(o, depth, head + " " + q(static_cast<const Frame&>(c).caption()) + states(c));
      break;
    case Kind::Panel:
      line(o, depth, head + " " + q(static_cast<const Panel&>(c).caption()) + states(c));
      break;
    case Kind::PictureBox: {
      auto& p = static_cast<const PictureBox&>(c);
      std::string t = p.canvas().text();
      line(o, depth, head + (t.empty() ? "" : " drawn=" + q(t)) + states(c));
      break;
    }
    case Kind::ListBox: {
      auto& l = static_cast<const ListBox&>(c);
      line(o, depth, head + " index=" + std::to_string(l.listIndex()) + states(c));
      dumpLines(o, depth + 1, l, l.multiSelect() != ListBox::MultiSelect::None, &l);
      break;
    }
    case Kind::ComboBox: {
      auto& l = static_cast<const ComboBox&>(c);
      line(o, depth, head + " text=" + q(l.text()) + " index=" + std::to_string(l.listIndex()) + states(c));
      dumpLines(o, depth + 1, l, false, nullptr);
      break;
    }
    case Kind::DriveList: {
      auto& l = static_cast<const DriveList&>(c);
      line(o, depth, head + " drive=" + q(l.drive()) + states(c));
      break;
    }
    case Kind::ScrollBar: {
      auto& s = static_cast<const ScrollBar&>(c);
      line(o, depth, head + " value=" + std::to_string(s.value()) + " (" + std::to_string(s.min()) + ".." +
                         std::to_string(s.max()) + ")" + states(c));
      break;
    }
    case Kind::Timer: {
      auto& t = static_cast<const Timer&>(c);
      line(o, depth, head + " interval=" + std::to_string(t.interval()) + states(c));
      break;
    }
    case Kind::Grid: {
      auto& g = static_cast<const Grid&>(c);
      line(o, depth, head + " rows=" + std::to_string(g.rows()) + " cols=" + std::to_string(g.cols()) +
                         " row=" + std::to_string(g.row()) + " col=" + std::to_string(g.col()) + states(c));
      // With 50 rows and a limit of 40, rows 0 to 39 are printed, followed by a line counting the
      // 10 left out.
      int shown = std::min(g.rows(), maxRows);
      for (int r = 0; r < shown; ++r) {
        std::string s = std::to_string(r) + ":";
        for (int k = 0; k < g.cols(); ++k) s += (k ? " | " : " ") + q(g.cell(r, k));
        line(o, depth + 1, s);
      }
      if (shown < g.rows()) line(o, depth + 1, "… " + std::to_string(g.rows() - shown) + " more rows");
      break;
    }
    case Kind::Menu: {
      auto& m = static_cast<const Menu&>(c);
      line(o, depth, head + " " + q(m.caption()) + (m.checked() ? " checked" : "") + states(c));
      break;
    }
    default:
      line(o, depth, head + states(c));
      break;
  }
  // Runs after the switch for every kind, so whatever is a Container lists its children below its
  // own lines.
  if (auto* k = dynamic_cast<const Container*>(&c))
    for (Control* child : k->children()) dumpControl(o, depth + 1, *child, maxRows);
}

}  // namespace

std::string dump(const Control& c, int maxGridRows) {
  std::ostringstream o;
  dumpControl(o, 0, c, maxGridRows);
  return o.str();
}

// The cast selects the Control overload; without it this function would call itself endlessly.
std::string dump(const Form& f, int maxGridRows) { return dump(static_cast<const Control&>(f), maxGridRows); }

std::string dumpScreen(int maxGridRows) {
  std::ostringstream o;
  const auto& forms = app().loadedForms();
  if (forms.empty()) o << "(no window loaded)\n";
  for (Form* f : forms) o << dump(*f, maxGridRows);
  return o.str();
}

}  // namespace ui

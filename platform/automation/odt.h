#pragma once
// Text documents filled from our own OpenDocument templates: the stand-in for the word
// processor that the companions drive. A template is read into memory, changed there
// and saved under another name; the template file itself is never written.
//
// All text goes into the document through the XML library's text nodes, never by
// joining markup, so "<", "&" or a "<Z>" inside a value stay literal text.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/doc_error.h"

namespace office {

// The marker that templates put where a value goes.
inline constexpr std::string_view kMarker = "<Z>";

class TextDocument {
 public:
  // Reads the template package (an OpenDocument text or text template). Throws DocError.
  static TextDocument open(std::string_view templatePath);

  TextDocument(TextDocument&&) noexcept;
  TextDocument& operator=(TextDocument&&) noexcept;
  ~TextDocument();

  // Number of "<Z>" markers in the body, in document order (a marker split over
  // several formatting spans counts).
  std::size_t markerCount() const;

  // Puts value k in place of the k-th marker of the body. The markers are collected
  // before any value goes in, so a value that holds "<Z>" is never taken for a marker.
  // Surplus values are dropped; surplus markers keep their "<Z>"; an empty value
  // removes its marker. The value takes the formatting of the span where its marker
  // starts. With `graveBreaksParagraph`, every grave accent in a value starts a new
  // paragraph of the same style. Returns the number of markers filled. The document
  // keeps the values: the rows of a tag grid are written from them when it is saved.
  std::size_t fillMarkers(std::vector<std::string> values, bool graveBreaksParagraph);

  // Whether the body has a frame or shape of that name.
  bool hasFrame(std::string_view name) const;
  // Replaces the text of the named frame (its text box) or shape; CR LF, LF or CR
  // become a line break. An empty text leaves the frame as the template has it.
  // Returns false when there is no such frame.
  bool setFrameText(std::string_view name, std::string_view text);
  // Replaces word k (counted from 1) of the named frame's text by `text`. A word is a
  // run of non-blank characters with the blanks after it. Returns false when there is
  // no such frame or the frame has fewer than k words.
  bool replaceFrameWord(std::string_view name, int k, std::string_view text);
  // The plain text of the named frame (paragraphs joined by "\n"; empty when missing).
  std::string frameText(std::string_view name) const;

  // Lays the tag of the first table's first cell out as a grid of `tags` tags, `columns`
  // a row: with `foldMargin`, five empty paragraphs go above the tag first; the first
  // cell is copied into cells 2..columns of row 1, row 1 is copied until the table has
  // ceil(tags / columns) rows, the cells of the last row after the last tag are emptied,
  // rows get automatic height and may not break across pages, the table is aligned left
  // with no indent, and the document opens with two pages side by side.
  // Throws DocError when the body has no table or `columns` is below 1.
  void buildTagGrid(int tags, int columns, bool foldMargin);

  // The plain text of the body: paragraphs joined by "\n", blanks of `text:s` and
  // tabs expanded. For checks and previews.
  std::string plainText() const;

  // Saves the document as an OpenDocument text at `path`, through a temporary file
  // renamed into place. Only the parts a text document needs are written (no macros).
  // Throws DocError.
  void save(std::string_view path) const;

 private:
  struct Impl;
  explicit TextDocument(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The path to save a filled document under in `folder`: "<folder>/<name>" unless the
// office suite holds a lock on it (".~lock.<name>#" beside it), then the first of
// "<stem>1<ext>", "<stem>2<ext>", … that is not locked.
std::string freeOutputPath(std::string_view folder, std::string_view name = "Temp.odt");

// Opens a document in the desktop's application for it (proc::openWithDesktop).
// Returns false when no opener could be started or it failed within proc::kOpenerGrace
// (no application for the file); should an opener still running then fail later,
// `lateFailure` is called (on another thread).
bool openDocument(std::string_view path, std::function<void()> lateFailure = {});
// The same for a program that has nothing else to do: waits for the opener's answer
// up to proc::kOpenerVerdict, so a desktop slow to find no application is told too.
bool openDocumentAndWait(std::string_view path);
// Opens a template itself for editing in the office suite ("soffice -o"), falling back
// to openDocumentAndWait. Returns false when nothing could be started.
bool editTemplate(std::string_view path);

// The templates the programs fill, installed with the program.
const std::vector<std::string>& templateNames();
// Copies each installed template (and the README) from `installFolder` into
// `programFolder` when the program folder has no file of that name (compared without
// regard to case). Existing files, restyled by the users, are never replaced. Returns
// the names copied; throws base::VbError when a copy fails.
std::vector<std::string> ensureTemplates(std::string_view programFolder, std::string_view installFolder);
// ensureTemplates from the templates installed with the running program: beside its
// executable's folder in "../templates" (the build tree) or "../share/vantorel/templates"
// (an installation). Creates the program folder. Failures are passed over: a template
// that could not be copied is reported when a document needs it.
void copyInstalledTemplates(const std::string& programFolder);

}  // namespace office

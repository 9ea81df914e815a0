#pragma once
// Lines of text kept one after another in one buffer, each known by where it ends. A
// printout of many thousand lines so costs one buffer for its text and one for its
// line ends instead of a string a line, and a line is written in place: its fields and
// figures appended straight to text(), then ended with endLine().
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace base {

class TextLines {
 public:
  TextLines() = default;
  TextLines(std::initializer_list<std::string_view> lines) {
    for (const std::string_view l : lines) push(l);
  }
  // From lines kept apart (a producer that builds each line as a string of its own).
  TextLines(const std::vector<std::string>& lines) {
    std::size_t bytes = 0;
    for (const std::string& l : lines) bytes += l.size();
    reserve(lines.size(), bytes);
    for (const std::string& l : lines) push(l);
  }

  // The buffer the line being written is appended to; what it holds past the last
  // line's end becomes the next line at endLine().
  std::string& text() { return text_; }
  // Where the line being written begins in text().
  std::size_t lineStart() const { return ends_.empty() ? 0 : ends_.back(); }
  // Ends the line written since the last one ended (an empty line when nothing was).
  void endLine() { ends_.push_back(text_.size()); }
  // Fits the figure written at the end of the line being written, from `figureStart` of
  // text() on, into its column of n characters, as appendFigure would have appended it.
  void fitFigure(std::size_t figureStart, std::size_t n);
  // Adds a whole line.
  void push(std::string_view line) {
    text_ += line;
    endLine();
  }
  void reserve(std::size_t lines, std::size_t bytes) {
    ends_.reserve(lines);
    text_.reserve(bytes);
  }

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  // Line i, 0-based (i < size()).
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(begin, ends_[i] - begin);
  }
  // The lines as strings of their own (a caller that keeps them apart).
  std::vector<std::string> strings() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) out.emplace_back((*this)[i]);
    return out;
  }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
};

}  // namespace base

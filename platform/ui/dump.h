#pragma once
// A text picture of forms for failure messages: the control tree with captions,
// texts (password boxes masked), list lines, grid cells, states and focus.
#include <string>

namespace ui {

class Form;
class Control;

// One form with every control. Grids show at most `maxGridRows` rows.
std::string dump(const Form& f, int maxGridRows = 40);
// One control (and its children).
std::string dump(const Control& c, int maxGridRows = 40);
// Every loaded form, with the modal stack and the active form marked.
std::string dumpScreen(int maxGridRows = 40);

}  // namespace ui

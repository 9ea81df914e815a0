#pragma once
// Lumeva, the price-tag document: reads the database folder from Baza.set, the tag
// settings from Konfig3.dat there and the tags (nine lines each) from Sod.txt; lays
// the template's one tag out as a grid of rows × columns of tags, fills the tags in
// order, saves the document as Temp.odt in the program folder and opens it, with a
// small progress window while it works.
#include "office/common/companion.h"
#include "platform/ui/ui.h"

namespace office {

// The progress window: tags done "из" tags in all.
class Form1 : public ui::Form {
 public:
  ui::Label Label1{*this, "Label1"};  // tags done
  ui::Label Label3{*this, "Label3"};  // "из"
  ui::Label Label2{*this, "Label2"};  // tags in all

  Form1();
};

// The number of tags in a Sod.txt of `lines` lines: nine lines a tag and one empty
// line at the end, counted to the nearest whole tag.
int tagCount(std::size_t lines);
// Tags per row: the settings' value when it is one of 1 to 8, otherwise the digit that
// ends the template's name ("Zennik3.odt" → 3), otherwise 1.
int tagsPerRow(int setting, const std::string& templatePath);

void lumeva(const Run& run);

}  // namespace office

#pragma once
// The dictionary of units of measure (EdIzm.dat) as both goods cards keep it: adding
// a unit under the next code, and the units panel of a card (its list, "Добавить",
// "Редактировать", "Закрыть").
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/records/core01.h"
#include "goods/catalogue_answer.h"
#include "platform/ui/ui.h"

namespace goods {

// Unit codes are 16-bit: the dictionary holds at most this many units.
inline constexpr std::int64_t kMaxEdIzm = 32767;

// Adds a unit named `naz` (cut or padded to the field) to EdIzm.dat as one posting (the
// lock taken here), under the next code the file holds under the lock: a unit another
// workstation added meanwhile keeps its code. Once saved, `spisEd` (by code, element 0
// unused) is the file as it now stands, and the answer names the new unit; Full when the
// dictionary holds kMaxEdIzm units, LockRefused, or Failed with the reason (nothing
// written, `spisEd` unchanged).
Otvet addEdIzm(std::vector<rec::SprNaz>& spisEd, std::string_view naz);

// Renames unit `kod` (the record re-read under the lock) as one posting; once saved,
// `spisEd` holds the new name. NotFound when the file holds no such unit.
Otvet renameEdIzm(std::vector<rec::SprNaz>& spisEd, std::int16_t kod, std::string_view naz);

// Where a card puts its units panel: the panel itself, the size of the list, and the
// column of buttons (left edge, width, distance between their tops).
struct EdIzmPanelPlace {
  ui::Twips left, top, width, height;
  ui::Twips listWidth, listHeight;
  ui::Twips buttonLeft, buttonWidth, buttonStep;
};

// Lays out the units panel of a card (hidden until `cmdEd` is pressed) and wires its
// opening by `cmdEd` and closing by `cmdCancelAddEd`; adding and renaming stay with
// the card.
void layOutEdIzmPanel(ui::Panel& panEdIzm, ui::ListBox& lstEd, ui::Button& cmdAddEd, ui::Button& cmdEditEd,
                      ui::Button& cmdCancelAddEd, ui::Button& cmdEd, const EdIzmPanelPlace& at);

// Appends unit `kod` named `naz` (trimmed) to the card's unit combo box and the list
// of the panel.
void addUnitLine(ui::ComboBox& cboEdS, ui::ListBox& lstEd, std::int32_t kod, std::string_view naz);

// Refills the card's unit combo box and the list of the panel from `spisEd` (by code,
// element 0 unused).
void fillUnitLists(ui::ComboBox& cboEdS, ui::ListBox& lstEd, const std::vector<rec::SprNaz>& spisEd);

}  // namespace goods

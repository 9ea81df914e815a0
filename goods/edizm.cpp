/*
 * Adds and renames units of measure in their file, and sets up and fills the controls through
 * which a goods card shows them. Both stores first make sure the file has a record, then go
 * through the catalogue's shared posting helpers, which change the card's `spisEd` only after a
 * Done answer. The panel functions touch controls only and read no file, so after a store the
 * caller refreshes the lists from `spisEd`.
 */
#include "goods/edizm.h"

#include "goods/catalogue_store.h"
#include "goods/towar.h"
#include "platform/base/text.h"

namespace goods {

namespace {

// An empty dictionary reads as unit 1 "шт" (loadEdIzm): before a unit is added or
// renamed there, that record is stored, so the codes the card shows stay the file's.
Otvet defaultUnitStored() {
  return store::posted([]() -> std::optional<Itog> {
                         // Done given as a refusal skips the write and still reaches the callers
                         // as success, so they test one value.
                         if (edIzmFile().count() > 0) return Itog::Done;  // nothing to store
                         return std::nullopt;
                       },
                       [] {
                         storeDefaultUnit();
                         return store::with(Itog::Done);
                       });
}

}  // namespace

Otvet addEdIzm(std::vector<rec::SprNaz>& spisEd, std::string_view naz) {
  std::int16_t kol = 0;
  // A separate posting that comes first: in an empty file the default unit takes code 1 and the
  // new one code 2. A refused lock or a failure here is returned as it is, with `spisEd`
  // untouched.
  if (Otvet o = defaultUnitStored(); o.itog != Itog::Done) return o;
  return store::appendRecord(edIzmFile(), spisEd, kol,
                             [&](rec::SprNaz& e) { e.Naz = base::fitWidth(naz, kEdIzmNazLen); });
}

Otvet renameEdIzm(std::vector<rec::SprNaz>& spisEd, std::int16_t kod, std::string_view naz) {
  std::int16_t kol = 0;
  if (Otvet o = defaultUnitStored(); o.itog != Itog::Done) return o;
  return store::rewriteRecord(edIzmFile(), kod, spisEd, kol,
                              [&](rec::SprNaz& e) { e.Naz = base::fitWidth(naz, kEdIzmNazLen); });
}

void layOutEdIzmPanel(ui::Panel& panEdIzm, ui::ListBox& lstEd, ui::Button& cmdAddEd, ui::Button& cmdEditEd,
                      ui::Button& cmdCancelAddEd, ui::Button& cmdEd, const EdIzmPanelPlace& at) {
  panEdIzm.move(at.left, at.top, at.width, at.height);
  panEdIzm.setCaption("Единицы измерения");
  panEdIzm.setVisible(false);
  lstEd.move(120, 300, at.listWidth, at.listHeight);
  cmdAddEd.move(at.buttonLeft, 300, at.buttonWidth, 375);
  cmdAddEd.setCaption("Добавить");
  cmdEditEd.move(at.buttonLeft, 300 + at.buttonStep, at.buttonWidth, 375);
  cmdEditEd.setCaption("Редактировать");
  cmdCancelAddEd.move(at.buttonLeft, 300 + 2 * at.buttonStep, at.buttonWidth, 375);
  cmdCancelAddEd.setCaption("Закрыть");
  // The handlers hold the panel by reference, so it must live as long as the buttons can be
  // pressed.
  cmdEd.Click = [&panEdIzm] {
    panEdIzm.setVisible(true);
    panEdIzm.zorder(0);
  };
  cmdCancelAddEd.Click = [&panEdIzm] { panEdIzm.setVisible(false); };
}

void addUnitLine(ui::ComboBox& cboEdS, ui::ListBox& lstEd, std::int32_t kod, std::string_view naz) {
  const std::string shown = base::trim(naz);
  cboEdS.addItem(shown);
  cboEdS.setItemData(cboEdS.newIndex(), kod);
  lstEd.addItem(shown);
  lstEd.setItemData(lstEd.newIndex(), kod);
}

void fillUnitLists(ui::ComboBox& cboEdS, ui::ListBox& lstEd, const std::vector<rec::SprNaz>& spisEd) {
  cboEdS.clear();
  lstEd.clear();
  // The code is the element's position, not a field of the record.
  for (std::size_t k = 1; k < spisEd.size(); ++k) addUnitLine(cboEdS, lstEd, static_cast<std::int32_t>(k), spisEd[k].Naz);
}

}  // namespace goods

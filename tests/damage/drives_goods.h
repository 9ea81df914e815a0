#pragma once
// How the user drives the goods catalogue's windows: the catalogue the main menu's
// "Товары" opens, the goods card of a double-clicked item, the composition of a composite
// item, the goods chooser its "Добавить" opens and the short card of the chooser, the
// suppliers of a goods item, and the goods list tools of the orders window's forming
// screen.
#include "tests/damage/table.h"

namespace damage_test::drives {

void goodsCatalogue(Driving& d);     // "Справочник товаров": every group and category
void goodsGroupRename(Driving& d);   // its group 1 renamed ("Редактировать" of the groups)
void goodsCategoryEdit(Driving& d);  // its category 1 renamed on the category panel
void goodsCard(Driving& d);          // goods 1 opened on its card from the catalogue, left
void goodsCardSave(Driving& d);      // its limit typed and saved
void goodsComposition(Driving& d);   // goods 3, composite, opened on its card: its composition
void goodsChooser(Driving& d);       // the composition's "Добавить": the chooser's list, left
void shortGoodsCard(Driving& d);     // goods 1 chosen in it, "Редактировать": its limit saved
void goodsSuppliers(Driving& d);     // the forming screen's "Поставщики товара" of goods 1
void formingGoodsCard(Driving& d);   // the forming screen's "Редактировать" of goods 1: saved
void formingStatisticsList(Driving& d);  // the forming screen's goods of the statistics
void supplierFormingStatisticsList(Driving& d);  // the same for an order to "Ромашка": what is short
void formingWarehouse(Driving& d);   // the forming screen's stock of warehouse 1
void goodsCatalogueSort(Driving& d);  // the catalogue sorted by sale price, descending
void ingredientAdd(Driving& d);       // goods 2 added to goods 3's composition through the chooser, 1 of it
void ingredientQuantity(Driving& d);  // the quantity of goods 3's ingredient 1 changed to 2
void receiptGoodsSuppliers(Driving& d);  // the receipt's "Показать поставщиков" of goods 1
void formingCategoryEdit(Driving& d);  // the forming screen's category 1 renamed on its panel
void formingGroupRename(Driving& d);   // the forming screen's group 1 renamed
void formingLitres(Driving& d);  // order 6 of client 2 opened for editing: its litres counted
void litreGoods(Day& day);       // goods 2 named "Сок яблочный 1л"

// Goods 3 "Рис" made of 0.5 of goods 1 and 0.25 of goods 2.
void composition(Day& day);
// Goods 3 "Рис" made of 0.5 of goods 1 alone.
void compositionOfOne(Day& day);

}  // namespace damage_test::drives

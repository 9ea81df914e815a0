// Morvane: started by the tag settings with the path of a price-tag template.
#include "office/common/main.h"
#include "office/morvane/morvane.h"
#include "platform/automation/odt.h"

int main(int argc, char** argv) {
  return office::companionMain(argc, argv, "Morvane", office::morvane, office::editTemplate);
}

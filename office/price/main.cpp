// Price: started by the main program's price and stock lists, without arguments.
#include "office/common/main.h"
#include "office/price/price.h"
#include "platform/automation/odt.h"

int main(int argc, char** argv) {
  return office::companionMain(argc, argv, "Price", office::price, office::openDocumentAndWait);
}

// Lumeva: started by the main program's price-tag export with the path of its template.
#include "office/common/main.h"
#include "office/lumeva/lumeva.h"
#include "platform/automation/odt.h"

int main(int argc, char** argv) {
  return office::companionMain(argc, argv, "Lumeva", office::lumeva, office::openDocumentAndWait);
}

// Dorvix8: started by the main program with the path of a template.
#include "office/common/main.h"
#include "office/dorvix8/dorvix8.h"
#include "platform/automation/odt.h"

int main(int argc, char** argv) {
  return office::companionMain(argc, argv, "Dorvix8", office::dorvix8, office::openDocumentAndWait);
}

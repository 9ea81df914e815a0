// Quillet: started with the path of a document, which it opens for editing.
#include "office/common/main.h"
#include "office/quillet/quillet.h"
#include "platform/automation/odt.h"

int main(int argc, char** argv) {
  return office::companionMain(argc, argv, "Quillet", office::quillet, office::editTemplate);
}

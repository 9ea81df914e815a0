// Vessbo: started by the main program's voucher print with the path of its template.
#include "office/common/main.h"
#include "office/vessbo/vessbo.h"
#include "platform/automation/odt.h"

int main(int argc, char** argv) {
  return office::companionMain(argc, argv, "Vessbo", office::vessbo, office::openDocumentAndWait);
}

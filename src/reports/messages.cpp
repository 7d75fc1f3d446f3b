// The messages that several reports share.
#include "console/console.h"
#include "reports/reports.h"

void WriteFatalFileError(std::string_view name) {
  console::WriteText("  This indicates a fatal error in your ");
  console::WriteText(name);
  console::WriteLine(" file");
}

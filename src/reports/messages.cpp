// The messages that several reports share.
#include "console/console.h"
#include "reports/reports.h"

void WriteUnableToOpen(std::string_view name, int error) {
  console::LineEnd();
  console::WriteText("  Unable to open file ");
  console::WriteText(name);
  console::WriteText(" due to error ");
  console::WriteNumber(error);
  console::LineEnd();
}

void WriteFatalFileError(std::string_view name) {
  console::WriteText("  This indicates a fatal error in your ");
  console::WriteText(name);
  console::WriteText(" file");
  console::LineEnd();
}

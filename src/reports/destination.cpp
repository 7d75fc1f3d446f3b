// The report destination.
#include "reports/reports.h"

console::TextWriter ReportFile;
bool ReportOpen = false;

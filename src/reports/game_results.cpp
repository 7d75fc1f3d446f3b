#include "reports/reports.h"
#include "shell/shell.h"

void GameResultsReport() {
  WriteInvalidOption();
}

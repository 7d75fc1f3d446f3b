#include "reports/reports.h"
#include "shell/shell.h"

void ModifyWeights() {
  WriteInvalidOption();
}

#include "picks/picks.h"
#include "shell/shell.h"

void ImportExchangeFiles() {
  WriteInvalidOption();
}

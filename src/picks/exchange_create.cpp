#include "picks/picks.h"
#include "shell/shell.h"

void CreateExchangeFile() {
  WriteInvalidOption();
}

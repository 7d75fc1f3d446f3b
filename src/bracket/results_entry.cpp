#include "bracket/bracket.h"
#include "shell/shell.h"

void EnterResults() {
  WriteInvalidOption();
}

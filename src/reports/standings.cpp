#include "reports/reports.h"
#include "shell/shell.h"

std::int32_t PlayerCount = 0;

void EmptyStandings() {
  PlayerCount = 0;
}

void ShowStandings() {
  WriteInvalidOption();
}

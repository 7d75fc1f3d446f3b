// The build without MPI: one process, which does everything.
#include "site_command/ranks.h"

namespace site {

struct Ranks::Run {};

Ranks::Ranks() = default;
Ranks::~Ranks() = default;

std::optional<int> Ranks::Join(int&, char**&) {
  return std::nullopt;
}

bool Ranks::Writes() const {
  return true;
}

analysis::CountShare* Ranks::Share() {
  return nullptr;
}

}  // namespace site

// What went wrong with a file, as the layers below a program's top return it: the top alone decides
// whether the program goes on, reports it or ends.
#pragma once

#include <cstddef>
#include <string>

namespace console {

struct Fault {
  // The file the fault concerns, empty where the function that met it does not know its name.
  std::string file;
  // The line of the file, counted from 1; 0 when the fault is not at a line.
  std::size_t line = 0;
  std::string what;
  // The system's error code behind the fault, 0 when there is none.
  int code = 0;
};

}  // namespace console

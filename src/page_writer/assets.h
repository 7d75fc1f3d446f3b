// The pages' CSS and JavaScript, kept in files of their own under assets/ and built into the program.
#pragma once

#include <string_view>

namespace pages::assets {

extern const std::string_view kEntryCss;  // assets/entry.css
extern const std::string_view kEntryJs;   // assets/entry.js

}  // namespace pages::assets

# Turns the files of a page's assets (style sheets, scripts) into one generated C++ header, so that the
# binary carries them byte for byte. For an asset index.js the header holds kIndexJs, its bytes as a
# std::string_view, and kIndexJsSha256, their SHA-256 in hexadecimal (for the page's
# Content-Security-Policy).
#
# In a CMakeLists.txt:  hooplan_embed_assets(TARGET HEADER ASSET...)
# Run as a script:      cmake -DHEADER=... -DASSETS=a;b -P EmbedAssets.cmake

function(hooplan_embed_assets target header)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/generated/${header})
  string(REPLACE ";" "|" assets "${ARGN}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DHEADER=${output} -DASSETS=${assets} -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    DEPENDS ${ARGN} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    COMMENT "Embedding the page assets in ${header}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  string(REPLACE "|" ";" assets "${ASSETS}")
  set(text "// Made by the build from the page's asset files: edit those, not this.\n#pragma once\n\n")
  string(APPEND text "#include <string_view>\n\nnamespace assets {\n")
  foreach(asset ${assets})
    get_filename_component(file ${asset} NAME)
    # index.js -> kIndexJs: each part of the name capitalised.
    string(REGEX REPLACE "[^A-Za-z0-9]" ";" parts "${file}")
    set(name "k")
    foreach(part ${parts})
      string(SUBSTRING "${part}" 0 1 first)
      string(SUBSTRING "${part}" 1 -1 rest)
      string(TOUPPER "${first}" first)
      string(APPEND name "${first}${rest}")
    endforeach()
    file(READ ${asset} bytes HEX)
    file(SHA256 ${asset} digest)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
    string(APPEND text "inline constexpr char ${name}Bytes[] = {${bytes}};\n")
    string(APPEND text "inline constexpr std::string_view ${name}(${name}Bytes, sizeof ${name}Bytes);\n")
    string(APPEND text "inline constexpr std::string_view ${name}Sha256 = \"${digest}\";\n")
  endforeach()
  string(APPEND text "\n}  // namespace assets\n")
  file(WRITE ${HEADER} "${text}")
endif()

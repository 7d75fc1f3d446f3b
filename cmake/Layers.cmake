# The folders of src/ are layers: each is a library that links only the folders below it, and whose sources
# see only those folders' headers. A library's sources compile with an include path of its own
# (build/layers/TARGET) holding a link to its folder and to the folder of every library below it, so that an
# include of a folder above, or of one beside it that it does not link, fails to compile.
#
#   hooplan_layer(TARGET FOLDER [SOURCES file...] [LINKS library...])
#     A static library of the folder's *.cpp (or of the SOURCES given), over the LINKS libraries.
#   hooplan_sees(TARGET [FOLDER folder] library...)
#     A program, test or other target whose sources see the folders of those libraries and below, and its
#     own folder of src/ when it has one.

function(hooplan_layer_folders out)
  set(folders)
  foreach(library ${ARGN})
    if(TARGET ${library})
      get_target_property(below ${library} HOOPLAN_FOLDERS)
      if(below)
        list(APPEND folders ${below})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

function(hooplan_layer_include target)
  set(layer ${CMAKE_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${layer})
  file(MAKE_DIRECTORY ${layer})
  foreach(folder ${ARGN})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${layer}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${layer})
endfunction()

function(hooplan_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 LAYER "" "" "SOURCES;LINKS")
  if(NOT LAYER_SOURCES)
    file(GLOB LAYER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  endif()
  add_library(${target} STATIC ${LAYER_SOURCES})
  target_link_libraries(${target} PUBLIC ${LAYER_LINKS})
  hooplan_layer_folders(folders ${LAYER_LINKS})
  list(APPEND folders ${folder})
  list(REMOVE_DUPLICATES folders)
  set_target_properties(${target} PROPERTIES HOOPLAN_FOLDERS "${folders}")
  hooplan_layer_include(${target} ${folders})
endfunction()

function(hooplan_sees target)
  cmake_parse_arguments(PARSE_ARGV 1 SEES "" "FOLDER" "")
  hooplan_layer_folders(folders ${SEES_UNPARSED_ARGUMENTS})
  hooplan_layer_include(${target} ${folders} ${SEES_FOLDER})
endfunction()

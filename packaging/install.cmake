# What `cmake --install` puts under the prefix: the programs in bin/, their manual pages in share/man/man1/
# and the example pools in share/hooplan/examples/. And the Debian package that `make package` makes of it.
include(GNUInstallDirs)

install(TARGETS hooplan hooplan-site hooplan-pool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual pages carry the project's version and are installed compressed, as Debian keeps them.
set(HOOPLAN_MAN_PAGES hooplan.1 hooplan-site.1 hooplan-pool.1)
set(HOOPLAN_COMPRESSED_MAN_PAGES)
foreach(page ${HOOPLAN_MAN_PAGES})
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.in ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/man/${page}.gz
    COMMAND gzip -9 -n -c ${PROJECT_BINARY_DIR}/man/${page} > ${PROJECT_BINARY_DIR}/man/${page}.gz
    DEPENDS ${PROJECT_BINARY_DIR}/man/${page})
  list(APPEND HOOPLAN_COMPRESSED_MAN_PAGES ${PROJECT_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${HOOPLAN_COMPRESSED_MAN_PAGES})
install(FILES ${HOOPLAN_COMPRESSED_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Every folder of examples/ that is a pool, that is one with a field.
file(GLOB HOOPLAN_EXAMPLE_FIELDS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*/FIELD.DAT)
foreach(field ${HOOPLAN_EXAMPLE_FIELDS})
  get_filename_component(pool ${field} DIRECTORY)
  install(DIRECTORY ${pool} DESTINATION ${CMAKE_INSTALL_DATADIR}/hooplan/examples)
endforeach()

set(HOOPLAN_MAINTAINER "HOOPLAN developers <hooplan@example.org>" CACHE STRING "The Debian package's maintainer")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hooplan)
set(CPACK_PACKAGE_VENDOR "HOOPLAN developers")
set(CPACK_PACKAGE_CONTACT ${HOOPLAN_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The summary line is the project's description; CPack indents these lines for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "HOOPLAN runs an office pool on a tournament of 64 teams in six rounds.
Every player picks the winners of all 63 games before play begins; the
pool manager enters each round's winners as the rounds are played; the
program scores everyone by round weights and prints the standings, the
game results and every player's bracket. It is a full-screen program for
a terminal of 80x25, driven by single keys, that keeps its data in plain
text files in the pool's folder.
.
hooplan-site writes the pool as web pages: the standings with what is
still possible, every bracket drawn, and an offline entry form.
hooplan-pool checks the pool's files, manages its entries and seals them
at the deadline.")
# The copyright and the changelog are the package's own: added to its tree, not to `cmake --install`.
set(CPACK_INSTALL_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/package_docs.cmake)
include(CPack)

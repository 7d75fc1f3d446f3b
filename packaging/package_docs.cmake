# Run by CPack while it fills the package's tree: the copyright and changelog files that every Debian
# package carries in /usr/share/doc/hooplan/.
set(docs $ENV{DESTDIR}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/hooplan)
file(MAKE_DIRECTORY ${docs})
file(COPY_FILE ${CMAKE_CURRENT_LIST_DIR}/copyright ${docs}/copyright)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${docs}/changelog @ONLY)
execute_process(COMMAND gzip -9 -n -f ${docs}/changelog COMMAND_ERROR_IS_FATAL ANY)

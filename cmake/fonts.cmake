# The bitmap fonts of the graphics modes, taken from the console fonts of the
# build machine (Debian package console-setup-linux) and compiled into a table.

find_package(ZLIB REQUIRED)

set(SONAVENT_FONT_DIR /usr/share/consolefonts CACHE PATH "Directory of the PSF console fonts")
set(SONAVENT_FONT_FAMILY Uni2-VGA CACHE STRING "Console font family (8, 14 and 16 pixels high)")

set(SONAVENT_FONT_ARGS)
set(SONAVENT_FONT_FILES)
foreach(height 8 14 16)
  set(font ${SONAVENT_FONT_DIR}/${SONAVENT_FONT_FAMILY}${height}.psf.gz)
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "Console font ${font} not found: install the package console-setup-linux "
                        "or set SONAVENT_FONT_DIR / SONAVENT_FONT_FAMILY")
  endif()
  list(APPEND SONAVENT_FONT_ARGS kFont8x${height} ${height} ${font})
  list(APPEND SONAVENT_FONT_FILES ${font})
endforeach()

# The tool shares the program's CP437 table.
add_executable(psf_to_table ${CMAKE_SOURCE_DIR}/tools/psf_to_table.cpp
                            ${CMAKE_SOURCE_DIR}/src/platform/terminal_charset.cpp)
target_include_directories(psf_to_table PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(psf_to_table PRIVATE ${SONAVENT_WARNINGS})
target_link_libraries(psf_to_table PRIVATE ZLIB::ZLIB)

set(SONAVENT_FONT_HEADER ${CMAKE_BINARY_DIR}/generated/font_tables.h)
add_custom_command(
  OUTPUT ${SONAVENT_FONT_HEADER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND psf_to_table ${SONAVENT_FONT_HEADER} ${SONAVENT_FONT_ARGS}
  DEPENDS psf_to_table ${SONAVENT_FONT_FILES}
  COMMENT "Generating the font tables from the console fonts"
  VERBATIM)
target_sources(sonavent_platform PRIVATE ${SONAVENT_FONT_HEADER})

# Writes the build's version (git describe of the source tree, or the project's
# version outside a git checkout) to a header, touching it only when it changes.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DFALLBACK=... -P build_version.cmake

set(version "${FALLBACK}")
find_program(GIT git)
if(GIT AND EXISTS ${SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} describe --always --dirty --tags
                  OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND described)
    set(version "${FALLBACK}-${described}")
  endif()
endif()
set(text "#pragma once\ninline constexpr const char* kBuildVersion = \"${version}\";\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE ${OUTPUT} "${text}")
endif()

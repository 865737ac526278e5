# One static library per layer of src/. A layer compiles against a view of the
# source tree that holds only its own folder and the folders it may use, so an
# include of a higher layer's header fails to build instead of slipping in.
#
#   sonavent_layer(NAME SEES folder... LINKS target...)

function(sonavent_layer name)
  cmake_parse_arguments(LAYER "" "" "SEES;LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  add_library(sonavent_${name} STATIC ${sources})

  # The view is named after what it holds, so a changed list never leaves a stale link behind.
  string(MD5 key "${name};${LAYER_SEES}")
  string(SUBSTRING ${key} 0 8 key)
  set(view ${CMAKE_BINARY_DIR}/layers/${name}-${key})
  file(MAKE_DIRECTORY ${view})
  foreach(folder ${name} ${LAYER_SEES})
    if(NOT EXISTS ${view}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${view}/${folder} SYMBOLIC)
    endif()
  endforeach()

  target_include_directories(sonavent_${name} PRIVATE ${view})
  target_compile_options(sonavent_${name} PRIVATE ${SONAVENT_WARNINGS})
  target_link_libraries(sonavent_${name} PUBLIC ${LAYER_LINKS})
endfunction()

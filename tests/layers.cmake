# The layers: no model file reaches the UI through its includes, and (with the GNU linker) every library links whole
# with only the libraries below it, so no code calls up into a library above its own.
add_test(NAME layers_check COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/src -P
                                   ${CMAKE_SOURCE_DIR}/cmake/layers_check.cmake)
if(NOT OLVANE_WINDOWS AND NOT OLVANE_FUZZ)
  foreach(_lib base os settings catalog input app setup mods songs ui_script ui screens launcher)
    add_executable(layer_link_${_lib} ${CMAKE_CURRENT_LIST_DIR}/layer_link.cpp)
    target_link_libraries(layer_link_${_lib} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,olvane_${_lib}>")
  endforeach()
endif()

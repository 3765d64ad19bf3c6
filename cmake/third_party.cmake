# Third-party code, from the sources scripts/deps fetched into .deps/ (nothing third-party is committed).
if(OLVANE_WINDOWS)
  set(_sdl_prefix ${OLVANE_DEPS}/sdl3-windows)
else()
  set(_sdl_prefix ${OLVANE_DEPS}/sdl3-linux)
endif()
if(NOT EXISTS ${_sdl_prefix}/lib/libSDL3.a)
  message(FATAL_ERROR "SDL3 is not built in ${_sdl_prefix}: run scripts/deps first")
endif()

add_library(olvane_sdl3 INTERFACE)
target_include_directories(olvane_sdl3 SYSTEM INTERFACE ${_sdl_prefix}/include)
target_link_libraries(olvane_sdl3 INTERFACE ${_sdl_prefix}/lib/libSDL3.a)
if(OLVANE_WINDOWS)
  target_link_libraries(olvane_sdl3 INTERFACE setupapi winmm imm32 version ole32 oleaut32 uuid gdi32 cfgmgr32 shell32 user32 advapi32)
else()
  find_package(Threads REQUIRED)
  target_link_libraries(olvane_sdl3 INTERFACE Threads::Threads ${CMAKE_DL_LIBS} m)
endif()

set(_imgui ${OLVANE_DEPS}/src/imgui)
add_library(olvane_imgui STATIC
  ${_imgui}/imgui.cpp ${_imgui}/imgui_draw.cpp ${_imgui}/imgui_tables.cpp ${_imgui}/imgui_widgets.cpp
  ${_imgui}/imgui_demo.cpp
  ${_imgui}/backends/imgui_impl_sdl3.cpp ${_imgui}/backends/imgui_impl_sdlrenderer3.cpp
  ${_imgui}/misc/cpp/imgui_stdlib.cpp)
target_include_directories(olvane_imgui SYSTEM PUBLIC ${_imgui} ${_imgui}/backends ${_imgui}/misc/cpp)
target_link_libraries(olvane_imgui PUBLIC olvane_sdl3)
target_compile_options(olvane_imgui PRIVATE -w)

add_library(olvane_drflac STATIC ${CMAKE_SOURCE_DIR}/cmake/dr_flac_impl.c)
target_include_directories(olvane_drflac SYSTEM PUBLIC ${OLVANE_DEPS}/src/sdl3-mixer/src/dr_libs)
target_compile_options(olvane_drflac PRIVATE -w)

add_library(olvane_stbvorbis STATIC ${CMAKE_SOURCE_DIR}/cmake/stb_vorbis_impl.c)
target_include_directories(olvane_stbvorbis SYSTEM PUBLIC /usr/include/stb)
target_compile_options(olvane_stbvorbis PRIVATE -w)

# The tag readers' own code is not ours to mend: sanitizer builds check how we call it, not its arithmetic.
if(OLVANE_SANITIZE OR OLVANE_FUZZ)
  target_compile_options(olvane_drflac PRIVATE -fno-sanitize=undefined)
  target_compile_options(olvane_stbvorbis PRIVATE -fno-sanitize=undefined)
endif()

# The Linux program uses the system's own libraries, linked shared: fontconfig for the desktop's faces, libarchive
# for the payload and libcrypto for its digest.
if(NOT OLVANE_WINDOWS)
  find_package(Fontconfig REQUIRED)
  find_package(LibArchive REQUIRED)
  find_package(OpenSSL REQUIRED COMPONENTS Crypto)
endif()

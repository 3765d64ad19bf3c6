# The setup payload a program carries: a ZIP in resource 101 (Windows) or a linked-in blob (elsewhere), and its
# SHA-256 built in as VANTOR_APP_PAYLOAD_SHA256.
#
#   olvane_standin_payload(<out-var>)      makes the stand-in payload ZIP of tools/payload/files at configure time
#   olvane_embed_payload(<target> <zip>)   builds <zip> and its digest into the program <target>

set(_olvane_payload_dir ${CMAKE_CURRENT_LIST_DIR})

function(olvane_standin_payload out_var)
  set(_files ${_olvane_payload_dir}/files)
  file(GLOB_RECURSE _inputs CONFIGURE_DEPENDS RELATIVE ${_files} ${_files}/*)
  list(SORT _inputs)
  set(_zip ${CMAKE_BINARY_DIR}/payload/standin-payload.zip)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/payload)
  # A fixed time stamp keeps the archive, and so its digest, the same from one configure to the next.
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${_zip} --format=zip "--mtime=2026-01-01 00:00:00 UTC" -- ${_inputs}
                  WORKING_DIRECTORY ${_files} RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "The stand-in payload could not be zipped (${_rc})")
  endif()
  set(${out_var} ${_zip} PARENT_SCOPE)
endfunction()

function(olvane_embed_payload target zip)
  file(SHA256 ${zip} _digest)
  string(TOLOWER ${_digest} _digest)
  get_filename_component(_zip ${zip} ABSOLUTE)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/app/self_install_digest.cpp)
  target_compile_definitions(${target} PRIVATE VANTOR_APP_PAYLOAD_SHA256="${_digest}")
  if(OLVANE_WINDOWS)
    set(_blob ${CMAKE_CURRENT_BINARY_DIR}/${target}_payload.rc)
    file(WRITE ${_blob} "101 RCDATA \"${_zip}\"\n")
  else()
    set(_blob ${CMAKE_CURRENT_BINARY_DIR}/${target}_payload.cpp)
    # Behind a mark and its length, so that the blob can be found in a program file that is not running.
    file(WRITE ${_blob} "// The payload ZIP, linked in whole.\n"
         "__asm__(\".section .rodata.olvane_payload,\\\"a\\\"\\n.balign 16\\n\"\n"
         "        \".ascii \\\"OLVANE-PAYLOAD:\\\\n\\\"\\n.quad olvane_payload_end - olvane_payload_begin\\n\"\n"
         "        \".global olvane_payload_begin\\nolvane_payload_begin:\\n\"\n"
         "        \".incbin \\\"${_zip}\\\"\\n\"\n"
         "        \".global olvane_payload_end\\nolvane_payload_end:\\n.byte 0\\n.previous\\n\");\n")
  endif()
  set_source_files_properties(${_blob} PROPERTIES OBJECT_DEPENDS ${_zip})
  target_sources(${target} PRIVATE ${_blob})
endfunction()

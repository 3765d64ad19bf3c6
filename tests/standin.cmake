# The stand-in program that plays the payload's programs in tests.
olvane_test(standin_plan_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/standin_plan_test.cpp
            ${CMAKE_SOURCE_DIR}/src/app/json_values.cpp ${CMAKE_SOURCE_DIR}/src/app/utf8.cpp LIBS olvane_os)
target_include_directories(standin_plan_test PRIVATE ${CMAKE_SOURCE_DIR}/src/app)

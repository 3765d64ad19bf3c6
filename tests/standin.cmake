# The stand-in program that plays the payload's programs in tests.
olvane_test(standin_plan_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/standin_plan_test.cpp LIBS olvane_os)

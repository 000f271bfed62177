# GoogleTest built from source for the target, for cross builds: the system's libgtest is built for
# the build machine. Debian's googletest package ships the sources; another copy can be named with
# -DMIVORA_GOOGLETEST_SOURCE=<dir>. Defines GTest::gtest and GTest::gtest_main as find_package does.
set(MIVORA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
if(NOT EXISTS ${MIVORA_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${MIVORA_GOOGLETEST_SOURCE} (Debian: apt-get install googletest)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${MIVORA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Test discovery would run the target's executables while building; leave it to ctest instead.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

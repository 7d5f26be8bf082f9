# SPDX-License-Identifier: GPL-3.0-or-later
# GoogleTest built for the target from Debian's source package (googletest), for a cross build
# that has no GoogleTest of its own. Gives the same GTest:: targets as find_package(GTest).
set(ORVETTO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${ORVETTO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest is not held to the project's warning flags.
foreach(target gtest gtest_main gmock gmock_main)
    set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "")
endforeach()

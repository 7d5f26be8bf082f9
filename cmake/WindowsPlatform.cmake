# SPDX-License-Identifier: GPL-3.0-or-later
# Help on Windows is the compiled help file beside the program, made from the same page that the
# Linux program opens.
find_program(ORVETTO_CHMCMD chmcmd REQUIRED)
set(ORVETTO_HELP_PROJECT ${CMAKE_BINARY_DIR}/help-project)
configure_file(${CMAKE_CURRENT_LIST_DIR}/help.hhp.in ${ORVETTO_HELP_PROJECT}/help.hhp @ONLY)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/help.chm
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
        ${CMAKE_SOURCE_DIR}/resources/help/help.html ${ORVETTO_HELP_PROJECT}/help.html
    COMMAND ${ORVETTO_CHMCMD} --no-html-scan help.hhp
    COMMAND ${CMAKE_COMMAND} -E copy ${ORVETTO_HELP_PROJECT}/help.chm ${CMAKE_BINARY_DIR}/help.chm
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/help/help.html ${ORVETTO_HELP_PROJECT}/help.hhp
    WORKING_DIRECTORY ${ORVETTO_HELP_PROJECT}
    COMMENT "Compiling help.chm"
    VERBATIM)
add_custom_target(orvetto_help ALL DEPENDS ${CMAKE_BINARY_DIR}/help.chm)
install(FILES ${CMAKE_BINARY_DIR}/help.chm DESTINATION ${CMAKE_INSTALL_BINDIR})

if(CMAKE_CROSSCOMPILING)
    # Every cross-built program runs under wine, in a prefix of this build folder that the build
    # makes, so that no test waits for it.
    set(ORVETTO_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${ORVETTO_WINE_PREFIX})
    add_custom_command(OUTPUT ${ORVETTO_WINE_PREFIX}/system.reg
        COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit
        COMMENT "Making the wine prefix"
        VERBATIM)
    add_custom_target(orvetto_wine_prefix ALL DEPENDS ${ORVETTO_WINE_PREFIX}/system.reg)
endif()

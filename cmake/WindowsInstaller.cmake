# SPDX-License-Identifier: GPL-3.0-or-later
# The installer of the Windows program, made by NSIS: Orvetto-<version>-win64-setup.exe.
find_program(ORVETTO_MAKENSIS makensis REQUIRED)
set(ORVETTO_INSTALLER ${CMAKE_BINARY_DIR}/Orvetto-${PROJECT_VERSION}-win64-setup.exe)
set(ORVETTO_INSTALLER_SCRIPT ${CMAKE_SOURCE_DIR}/resources/windows/orvetto.nsi)
add_custom_command(OUTPUT ${ORVETTO_INSTALLER}
    COMMAND ${ORVETTO_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION}
        -DPROGRAM=$<TARGET_FILE:orvetto> -DHELP=${CMAKE_BINARY_DIR}/help.chm
        -DICON=${CMAKE_SOURCE_DIR}/resources/windows/orvetto.ico -DOUTFILE=${ORVETTO_INSTALLER}
        ${ORVETTO_INSTALLER_SCRIPT}
    DEPENDS orvetto ${CMAKE_BINARY_DIR}/help.chm ${ORVETTO_INSTALLER_SCRIPT}
        ${CMAKE_SOURCE_DIR}/resources/windows/orvetto.ico
    COMMENT "Making the installer"
    VERBATIM)
add_custom_target(orvetto_installer ALL DEPENDS ${ORVETTO_INSTALLER})

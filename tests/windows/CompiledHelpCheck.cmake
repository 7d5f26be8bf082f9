# SPDX-License-Identifier: GPL-3.0-or-later
# The compiled help file is a CHM (an "ITSF" file) whose directory holds the help page:
#   cmake -DHELP_FILE=help.chm -P CompiledHelpCheck.cmake
file(READ ${HELP_FILE} magic LIMIT 4 HEX)
if(NOT magic STREQUAL "49545346")
    message(FATAL_ERROR "${HELP_FILE} is no compiled help file")
endif()
file(STRINGS ${HELP_FILE} pages REGEX "/help\\.html")
if(NOT pages)
    message(FATAL_ERROR "${HELP_FILE} does not hold /help.html")
endif()

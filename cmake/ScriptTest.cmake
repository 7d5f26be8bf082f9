# SPDX-License-Identifier: GPL-3.0-or-later
# orvetto_script_test(NAME SCRIPT [TIMEOUT seconds] [LABEL label] [PROCESSORS n] ARGS ...):
# a bash script of the current folder as a test, given ARGS. It exits 77 to skip, when the
# machine lacks what it needs. By default it may take 200 seconds and is labelled e2e.
function(orvetto_script_test name script)
    cmake_parse_arguments(PARSE_ARGV 2 script_test "" "TIMEOUT;LABEL;PROCESSORS" "ARGS")
    if(NOT script_test_TIMEOUT)
        set(script_test_TIMEOUT 200)
    endif()
    if(NOT script_test_LABEL)
        set(script_test_LABEL e2e)
    endif()
    if(NOT script_test_PROCESSORS)
        set(script_test_PROCESSORS 1)
    endif()
    add_test(NAME ${name}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${script_test_ARGS})
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${script_test_TIMEOUT}
        LABELS ${script_test_LABEL} PROCESSORS ${script_test_PROCESSORS})
endfunction()

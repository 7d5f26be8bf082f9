#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The checks every change passes besides the tests: the C++ sources formatted as .clang-format
# says, every shell script clean under shellcheck, every include pointing down the layers, and
# every test of the build in build/ labelled (unit, gui, kernel, e2e, reliability), so that the
# test presets leave none out.
set -eu
cd "$(dirname "$0")/.."

failed=""

# The shell scripts: those named *.sh and those without the extension that start with a shell.
shell_scripts() {
    local file
    git ls-files -z | while IFS= read -r -d '' file; do
        [ -f "$file" ] || continue
        case ${file##*/} in
            *.sh) printf '%s\0' "$file" ;;
            *.*) ;;
            *) if head -n 1 "$file" | grep -Eq '^#!.*/(env )?(ba|da)?sh\b'; then
                printf '%s\0' "$file"
            fi ;;
        esac
    done
}

echo "== clang-format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror || failed="$failed clang-format"

echo "== shellcheck"
shell_scripts | xargs -0 shellcheck -x || failed="$failed shellcheck"

echo "== layers"
scripts/check-layers.sh || failed="$failed layers"

echo "== test labels"
unlabelled=$(ctest --test-dir build -N -LE . | sed -n 's/^ *Test *#[0-9]*: //p')
if [ -n "$unlabelled" ]; then
    echo "tests without a label:" "$unlabelled"
    failed="$failed labels"
fi

if [ -n "$failed" ]; then
    echo "lint failed:$failed" >&2
    exit 1
fi
echo "lint passed"

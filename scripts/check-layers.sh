#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every include of the program's sources points down the layers, and that the domain
# includes no header of Qt's GUI or Widgets modules; prints the layers, what each one includes and
# the Qt modules it uses. Usage: scripts/check-layers.sh [source folder]
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
# From the lowest to the highest, as scripts/layers.txt lists them: a layer may include itself
# and those before it. The domain includes no header of Qt's GUI or Widgets modules; the platform
# layer no Widgets header, and a GUI one only where it opens files and links through the
# desktop.
read -ra layers <"$root/scripts/layers.txt"
domain=" base log tracking options plan core "
gui_platform_files=" platform/DesktopOpenerLinux.cpp platform/DesktopOpenerWindows.cpp "

rank() {
    local i
    for i in "${!layers[@]}"; do
        if [[ ${layers[$i]} == "$1" ]]; then
            echo "$i"
            return
        fi
    done
    echo -1
}

# The folder of Qt's headers, to tell a header's module; without one, only includes that name
# their module are told.
qt_headers=$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null ||
    qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || true)
if [[ -z $qt_headers ]]; then
    qt_headers=$(find /usr/include -maxdepth 2 -name qt6 -type d -print -quit 2>/dev/null || true)
fi
qt_module() {
    local header=$1 module
    if [[ $header == Qt*/* ]]; then
        echo "${header%%/*}"
        return
    fi
    for module in QtCore QtGui QtWidgets QtDBus QtNetwork QtTest; do
        if [[ -n $qt_headers && -e $qt_headers/$module/$header ]]; then
            echo "$module"
            return
        fi
    done
}

# gui_allowed LAYER FILE MODULE: whether the file may include a header of the module.
gui_allowed() {
    [[ $3 == QtGui || $3 == QtWidgets ]] || return 0
    [[ $domain == *" $1 "* ]] && return 1
    [[ $1 == platform ]] || return 0
    [[ $3 == QtGui && $gui_platform_files == *" $2 "* ]]
}

failures=0
printf '%-9s %-40s %s\n' layer includes "Qt modules"
for layer in "${layers[@]}"; do
    own=$(rank "$layer")
    declare -A below=() modules=()
    while IFS=: read -r file header; do
        [[ -n $file ]] || continue
        if [[ $header == \"* ]]; then
            header=${header#\"}
            target=${header%%/*}
            [[ $header == */* ]] || continue
            other=$(rank "$target")
            ((other >= 0)) || continue
            if ((other > own)); then
                echo "error: ${file#"$root"/} (layer $layer) includes $header of the higher layer $target" >&2
                failures=$((failures + 1))
            elif [[ $target != "$layer" ]]; then
                below[$target]=1
            fi
        else
            header=${header#<}
            header=${header%>}
            module=$(qt_module "$header")
            [[ -n $module ]] || continue
            modules[$module]=1
            if ! gui_allowed "$layer" "${file#"$root"/}" "$module"; then
                echo "error: ${file#"$root"/} (layer $layer) includes <$header> of $module" >&2
                failures=$((failures + 1))
            fi
        fi
    done < <(grep -HoE '^#include [<"][^>"]+' "$root/$layer"/*.h "$root/$layer"/*.cpp 2>/dev/null |
        sed -E 's/:#include /:/')
    included=$(for l in "${!below[@]}"; do echo "$(rank "$l") $l"; done | sort -n |
        cut -d' ' -f2 | paste -sd' ' -)
    used=$(for m in "${!modules[@]}"; do echo "$m"; done | sort | paste -sd' ' -)
    printf '%-9s %-40s %s\n' "$layer" "${included:--}" "${used:--}"
    unset below modules
done
if ((failures > 0)); then
    echo "$failures include(s) against the layers" >&2
    exit 1
fi

#!/usr/bin/env bash
# Include rules between the folders of src/ (run by `make test`):
# - layers point one way: platform <- util <- model <- timer <- app <- the view folders;
# - the view folders meet one another only through app/ and below, and share controls/,
#   which stands on timer/ and below (not on app/);
# - front/ (the command-line front, no Qt) stands on platform/ alone, and app/ may use it;
# - platform/widgets (Qt Widgets) is for app/ and the views only; platform/testing (test
#   doubles) is for tests and benchmarks only;
# - the composition root (src/program/) stands above the views and the shell and may wire
#   every folder; nothing includes it.
# A folder's subfolders (app/launch/, model/tasks/, menubar/panel/window/ ...) share its layer.
# Tests follow the rules of the folder they test, plus platform/testing.
set -euo pipefail
cd "$(dirname "$0")/.."

views="controls menubar mainwindow timings datepicker popovers charts exchange preferences"

# The folders a file in <folder> may include from, in $allowed_list.
allowed() {
  case "$1" in
    platform/testing) allowed_list="platform platform/testing" ;;
    platform/widgets) allowed_list="platform platform/widgets" ;;
    platform|platform/objectgraph) allowed_list="platform" ;;
    util) allowed_list="platform util" ;;
    model) allowed_list="platform util model" ;;
    timer) allowed_list="platform util model timer" ;;
    app) allowed_list="platform platform/widgets util model timer front app" ;;
    controls) allowed_list="platform platform/widgets util model timer controls" ;;
    launcher) allowed_list="platform launcher" ;;
    front) allowed_list="platform front" ;;
    *) allowed_list="platform platform/widgets util model timer app controls $1" ;;
  esac
}

# The layer a path below src/ belongs to, for the rules above, in $layer (no subshell: the
# check runs over every include of the tree and must stay quick on a busy machine).
layer_of() {
  case "$1" in
    platform/testing/*) layer="platform/testing" ;;
    platform/widgets/*) layer="platform/widgets" ;;
    platform/*) layer="platform" ;;
    */*) layer="${1%%/*}" ;;
    *) layer="" ;;
  esac
}

# May a file of folder <from> include <target layer>?
may_include() {
  local from=$1 target=$2
  [ -z "$target" ] && return 0
  local a
  allowed "$from"
  for a in $allowed_list; do
    [ "$a" = "$target" ] && return 0
  done
  return 1
}

status=0
# One include line `line` of `file` (folder layer `from`); `extra` is a layer allowed besides.
check_include() {
  local file=$1 from=$2 extra=$3 line=$4
  local target layer
  target=${line#'#include "'}
  target=${target%%'"'*}
  case "$target" in */*) ;; *) return 0 ;; esac
  [ -e "src/$target" ] || return 0
  layer_of "$target"
  if [ -n "$extra" ] && [ "$layer" = "$extra" ]; then return 0; fi
  if ! may_include "$from" "$layer"; then
    echo "layer check: $file includes \"$target\" (${layer} is not below ${from})"
    status=1
  fi
}

# Every include of the tree in one read (file:line), checked without starting a process
# per file.
while IFS= read -r hit; do
  file=${hit%%:*}
  line=${hit#*:}
  case "$file" in
    *.h|*.cpp) ;;
    *) continue ;;
  esac
  case "$file" in
    src/program/*|src/pch.h|tests/support/*) continue ;;
    src/*)
      layer_of "${file#src/}"
      check_include "$file" "$layer" "" "$line" ;;
    tests/*)
      layer_of "${file#tests/}"
      check_include "$file" "$layer" "platform/testing" "$line" ;;
  esac
done < <(grep -rE '^#include "' src tests | LC_ALL=C sort -t: -k1,1 -s || true)

# Unqualified includes of our own headers: every include names its folder.
declare -A our_names=()
while IFS= read -r name; do our_names[$name]=1; done < <(find src -type f -printf '%f\n')
while IFS= read -r hit; do
  file=${hit%%:*}
  name=${hit#*'#include "'}
  name=${name%%'"'*}
  # The precompiled headers stand at the top of src/, in no folder.
  case "$name" in pch*.h) continue ;; esac
  if [ -n "${our_names[$name]:-}" ] && [ ! -e "${file%/*}/$name" ]; then
    echo "layer check: $file includes \"$name\" without its folder"
    status=1
  fi
done < <(grep -rnE '^#include "[^/"]+"' src tests bench || true)

[ $status -eq 0 ] && echo "layer check: every include points down the layers"
exit $status

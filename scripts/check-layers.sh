#!/usr/bin/env bash
# Include rules between the folders of src/ (run by `make test`):
# - layers point one way: platform <- util <- model <- timer <- app <- the view folders;
# - the view folders meet one another only through app/ and below, and share controls/;
# - platform/widgets (Qt Widgets) is for app/ and the views only; platform/testing (test
#   doubles) is for tests and benchmarks only;
# - the composition root (src/app/main.cpp, src/app/Composition*.cpp) may wire every folder.
# Tests follow the rules of the folder they test, plus platform/testing.
set -euo pipefail
cd "$(dirname "$0")/.."

views="controls menubar mainwindow timings datepicker popovers charts exchange preferences"

# The folders a file in <folder> may include from.
allowed() {
  case "$1" in
    platform/testing) echo "platform platform/testing" ;;
    platform/widgets) echo "platform platform/widgets" ;;
    platform|platform/objectgraph) echo "platform" ;;
    util) echo "platform util" ;;
    model) echo "platform util model" ;;
    timer) echo "platform util model timer" ;;
    app) echo "platform platform/widgets util model timer app" ;;
    controls) echo "platform platform/widgets util model timer app controls" ;;
    launcher) echo "platform launcher" ;;
    *) echo "platform platform/widgets util model timer app controls $1" ;;
  esac
}

# The layer a path below src/ belongs to, for the rules above.
layer_of() {
  case "$1" in
    platform/testing/*) echo "platform/testing" ;;
    platform/widgets/*) echo "platform/widgets" ;;
    platform/*) echo "platform" ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

# May a file of folder <from> include <target layer>?
may_include() {
  local from=$1 target=$2
  [ -z "$target" ] && return 0
  local a
  for a in $(allowed "$from"); do
    [ "$a" = "$target" ] && return 0
  done
  return 1
}

status=0
check_file() {
  local file=$1 from=$2 extra=$3
  local line target layer
  while IFS= read -r line; do
    target=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"$line")
    case "$target" in */*) ;; *) continue ;; esac
    [ -e "src/$target" ] || continue
    layer=$(layer_of "$target")
    if [ -n "$extra" ] && [ "$layer" = "$extra" ]; then continue; fi
    if ! may_include "$from" "$layer"; then
      echo "layer check: $file includes \"$target\" (${layer} is not below ${from})"
      status=1
    fi
  done < <(grep -E '^#include "' "$file" || true)
}

while IFS= read -r file; do
  rel=${file#src/}
  case "$rel" in
    app/main.cpp|app/Composition*.cpp) continue ;;
    pch.h) continue ;;
  esac
  check_file "$file" "$(layer_of "$rel")" ""
done < <(find src -name '*.h' -o -name '*.cpp' | sort)

while IFS= read -r file; do
  rel=${file#tests/}
  case "$rel" in support/*) continue ;; esac
  from=$(layer_of "$rel")
  check_file "$file" "$from" "platform/testing"
done < <(find tests -name '*.h' -o -name '*.cpp' | sort)

# Unqualified includes of our own headers: every include names its folder.
while IFS= read -r hit; do
  file=${hit%%:*}
  name=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$hit")
  if [ -n "$(find src -name "$name" -print -quit)" ] && [ ! -e "$(dirname "$file")/$name" ]; then
    echo "layer check: $file includes \"$name\" without its folder"
    status=1
  fi
done < <(grep -rnE '^#include "[^/"]+"' src tests bench || true)

[ $status -eq 0 ] && echo "layer check: every include points down the layers"
exit $status

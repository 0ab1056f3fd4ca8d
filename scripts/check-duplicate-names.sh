#!/usr/bin/env bash
# One definition per name in src/ (run by `make test`). Every folder is a static library and
# the program links them all: when two of them define a class of the same name, the linker
# keeps one of the two classes' functions without a word, and code built against the other
# one's layout writes past its objects. So:
#
#   scripts/check-duplicate-names.sh            classes, structs, unions and enums at
#                                               namespace scope, defined in two files of src/
#   scripts/check-duplicate-names.sh BUILD_DIR  besides, functions and variables defined (not
#                                               inline, not local) in two objects of the
#                                               libraries built from src/ under BUILD_DIR
#
# Forward declarations, nested types, types local to a function and types in an anonymous
# namespace are not definitions at namespace scope and never count; template
# specialisations (std::hash<...>) neither. A type defined twice in one file (under #if
# and #else) counts once. Types are found by universal-ctags, symbols by nm.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0

# "qualified name<TAB>file" of every type defined at namespace scope.
types_at_namespace_scope() {
  ctags -R --sort=no --languages=C++ --langmap=C++:+.h --kinds-C++=cgsu --fields=+KZ \
    --fields-C++=+{specialization} -f - src |
    awk -F'\t' '
      {
        name = $1; file = $2; scope = ""; specialised = 0
        for (i = 4; i <= NF; i++) {
          if ($i ~ /^scope:/) scope = substr($i, 7)
          else if ($i ~ /^specialization:/) specialised = 1
        }
        if (specialised || name ~ /^__anon/) next
        # Only the global namespace and named namespaces: not a class, a function or an
        # anonymous namespace.
        if (scope != "" && (scope !~ /^namespace:/ || scope ~ /__anon/)) next
        print (scope == "" ? name : substr(scope, 11) "::" name) "\t" file
      }' | LC_ALL=C sort -u
}

# Sorted "name<TAB>where" lines in, each name that comes more than once out, with its places.
more_than_once() {
  awk -F'\t' '
    function flush() { if (n > 1) print name ":" places }
    $1 != name { flush(); name = $1; n = 0; places = "" }
    { n++; places = places "\n    " $2 }
    END { flush() }'
}

duplicates=$(types_at_namespace_scope | more_than_once)
if [ -n "$duplicates" ]; then
  echo "duplicate names: these types are defined in more than one file of src/ (rename one after its feature):"
  echo "$duplicates"
  status=1
fi

if [ $# -ge 1 ]; then
  build=$1
  mapfile -t libraries < <(find "$build/src" -name 'libhv_*.a' | LC_ALL=C sort)
  if [ ${#libraries[@]} -eq 0 ]; then
    echo "duplicate names: no libraries of src/ under $build/src (build first)"
    exit 1
  fi
  # Strong definitions (text, data, bss, read-only) with the object that holds them; weak
  # and local symbols are left out. Qt's generated moc objects are ours too.
  symbols=$(for lib in "${libraries[@]}"; do
      nm -A --defined-only "$lib" 2>/dev/null | awk -v lib="${lib#"$build"/}" '
        $(NF-1) ~ /^[TDBR]$/ { split($1, where, ":"); print $NF "\t" lib ":" where[2] }'
    done | LC_ALL=C sort -u | more_than_once)
  if [ -n "$symbols" ]; then
    echo "duplicate names: these symbols are defined in more than one object of the libraries:"
    while IFS= read -r line; do
      case "$line" in
        " "*) echo "$line" ;;
        *) echo "$(c++filt "${line%:}"):" ;;
      esac
    done <<<"$symbols"
    status=1
  fi
fi

[ $status -eq 0 ] && echo "duplicate names: every type${1:+ and symbol} of src/ is defined once"
exit $status

#!/usr/bin/env bash
# Fuzzing of the XML import and the CSV import with libFuzzer (clang, in-process, coverage-guided, under ASan
# and UBSan): the check of a chosen file and the reader of each version on an in-memory
# target (tests/exchange/fuzz). The targets are built here from their few sources, apart
# from the CMake trees; each runs for the given seconds over a copy of its corpus
# (tests/exchange/fuzz/corpus/<target> and common/). A crash is left as crash-* in the
# work folder: add it to the corpus as a fixture (the test build replays every corpus).
#
#   bash scripts/fuzz.sh [seconds per target, default 60] [work folder, default build/fuzz]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
work=${2:-build/fuzz}
mkdir -p "$work"
root=$PWD
qt=/usr/include/x86_64-linux-gnu/qt6
src=$root/src
fuzz=$root/tests/exchange/fuzz

# The schemas as a resource of the check's target.
cat > "$work/schemas.qrc" <<QRC
<RCC><qresource prefix="/schemas">
  <file alias="horavant.xsd">$root/resources/schemas/horavant.xsd</file>
  <file alias="horavantv2.xsd">$root/resources/schemas/horavantv2.xsd</file>
  <file alias="horavantv3.xsd">$root/resources/schemas/horavantv3.xsd</file>
</qresource></RCC>
QRC
/usr/lib/qt6/libexec/rcc --name schemas "$work/schemas.qrc" -o "$work/schemas.cpp"

sources=("$fuzz/FuzzXmlImport.cpp" "$src/exchange/import/XmlImportReader.cpp" "$src/exchange/import/XmlReaderV1.cpp"
         "$src/exchange/import/XmlReaderV2.cpp" "$src/exchange/import/XmlReaderV3.cpp"
         "$src/exchange/import/XmlImportCheck.cpp" "$src/app/datafile/XmlDataFile.cpp" "$src/util/colours/ColorAdditions.cpp"
         "$src/util/dates/DateAdditions.cpp" "$src/util/dates/Calendar.cpp" "$src/platform/Clock.cpp" "$src/platform/SystemClock.cpp"
         "$src/platform/Date.cpp" "$work/schemas.cpp")
index=0
for target in check v1 v2 v3; do
  clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fPIC -DHV_FUZZ_TARGET=$index \
    -I"$src" -I"$fuzz" -I$qt -I$qt/QtCore -I$qt/QtGui -I/usr/include/libxml2 "${sources[@]}" \
    -o "$work/fuzz_xml_$target" -lQt6Core -lQt6Gui -lxml2 -licuuc -licui18n
  index=$((index + 1))
done
status=0
for target in check v1 v2 v3; do
  corpus="$work/corpus-$target"
  mkdir -p "$corpus"
  cp "$fuzz/corpus/$target/"* "$fuzz/corpus/common/"* "$corpus/"
  echo "== $target: $seconds s"
  (cd "$work" && ASAN_OPTIONS=detect_leaks=0 "./fuzz_xml_$target" -max_total_time="$seconds" -max_len=65536 \
     "corpus-$target" > "fuzz-$target.log" 2>&1) || { status=1; tail -n 40 "$work/fuzz-$target.log"; }
  tail -n 1 "$work/fuzz-$target.log"
done

# The CSV import: bounded decoding, then the validation pass or the import pass on an
# in-memory target (tests/exchange/fuzz/corpus/csv).
csv_sources=("$fuzz/FuzzCsvImport.cpp" "$src/exchange/csvimport/CsvImportFile.cpp"
             "$src/exchange/csvimport/CsvImportTokens.cpp" "$src/exchange/csvimport/CsvRowRules.cpp"
             "$src/exchange/csvimport/CsvImportValidation.cpp" "$src/exchange/csvimport/CsvImportPass.cpp"
             "$src/exchange/csv/CsvReader.cpp" "$src/util/dates/HVDurationFormatter.cpp" "$src/util/dates/DateAdditions.cpp"
             "$src/util/dates/DateAdditionsStrings.cpp" "$src/util/dates/IcuSupport.cpp" "$src/util/dates/Calendar.cpp"
             "$src/util/dates/HVCalendar.cpp" "$src/platform/Clock.cpp" "$src/platform/SystemClock.cpp"
             "$src/platform/Date.cpp")
index=0
for target in csv_validation csv_import; do
  clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fPIC -DHV_FUZZ_TARGET=$index \
    -I"$src" -I"$fuzz" -I$qt -I$qt/QtCore -I$qt/QtGui "${csv_sources[@]}" \
    -o "$work/fuzz_$target" -lQt6Core -lQt6Gui -licuuc -licui18n
  index=$((index + 1))
  corpus="$work/corpus-$target"
  mkdir -p "$corpus"
  cp "$fuzz/corpus/csv/"* "$corpus/"
  echo "== $target: $seconds s"
  (cd "$work" && ASAN_OPTIONS=detect_leaks=0 "./fuzz_$target" -max_total_time="$seconds" -max_len=65536 \
     "corpus-$target" > "fuzz-$target.log" 2>&1) || { status=1; tail -n 40 "$work/fuzz-$target.log"; }
  tail -n 1 "$work/fuzz-$target.log"
done
exit $status

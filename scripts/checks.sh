# shellcheck shell=bash
# The report of a check script, sourced after common.sh:
#
#   checks_begin NAME       begins the checks of the script scripts/SCRIPT.sh; their report is
#                           build/test-results/SCRIPT.xml
#   pass TEXT | fail TEXT | skip TEXT
#                           one check's outcome: prints "PASS TEXT" (FAIL, SKIP)
#   checks_end              writes the report (JUnit, as ctest writes its own, for
#                           scripts/count-results.py), prints "NAME: N passed, M failed" and
#                           returns 0 only when no check failed
#
# checks_report SCRIPT prints the report's path.

checks_report() { echo "$root/build/test-results/$1.xml"; }

checks_begin() {
  _checks_name=$1
  _checks_cases=()
  _checks_passed=0
  _checks_failed=0
  _checks_skipped=0
  _checks_file=$(checks_report "$(basename "$0" .sh)")
  mkdir -p "$(dirname "$_checks_file")"
  rm -f "$_checks_file"
}

_checks_xml() {
  local text=$1
  text=${text//&/\&amp;}
  text=${text//</\&lt;}
  text=${text//>/\&gt;}
  text=${text//\"/\&quot;}
  printf '%s' "$text"
}

pass() {
  echo "PASS $*"
  _checks_passed=$((_checks_passed + 1))
  _checks_cases+=("<testcase name=\"$(_checks_xml "$*")\"/>")
}

fail() {
  echo "FAIL $*"
  _checks_failed=$((_checks_failed + 1))
  _checks_cases+=("<testcase name=\"$(_checks_xml "$*")\"><failure message=\"$(_checks_xml "$*")\"/></testcase>")
}

skip() {
  echo "SKIP $*"
  _checks_skipped=$((_checks_skipped + 1))
  _checks_cases+=("<testcase name=\"$(_checks_xml "$*")\"><skipped message=\"$(_checks_xml "$*")\"/></testcase>")
}

checks_end() {
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo "<testsuite name=\"$(_checks_xml "$_checks_name")\" tests=\"${#_checks_cases[@]}\" failures=\"$_checks_failed\" skipped=\"$_checks_skipped\">"
    printf '%s\n' "${_checks_cases[@]}"
    echo '</testsuite>'
  } >"$_checks_file"
  echo "$_checks_name: $_checks_passed passed, $_checks_failed failed"
  [ "$_checks_failed" -eq 0 ]
}

#!/usr/bin/env python3
"""Counts what a test run passed, failed and skipped, from the reports that its runners wrote,
and prints each skipped test with its reason, each failed one with the first line of its
failure, and then the line "N passed, M failed, K skipped". Exit code 0 only when nothing failed.

    python3 scripts/count-results.py --run LABEL REPORT LOG [--run ...]

REPORT is a JUnit report: ctest's (ctest --output-junit) or a check script's (scripts/checks.sh).
A test of the report whose GoogleTest report lies beside it, as <test name>.xml with every "/"
written "-" (cmake/test-programs.cmake), counts as the cases of that report; a test that failed
although all its cases passed counts as one failure more. A report that is missing counts as one
failure, which names the run's LOG.
"""
import argparse
import os
import re
import sys
import xml.etree.ElementTree as ElementTree


class Count:
    def __init__(self):
        self.passed = 0
        self.failed = []  # "where: what"
        self.skipped = []  # "where: why"

    def add(self, where, outcome, detail=""):
        if outcome == "failed":
            self.failed.append(f"{where}: {detail}" if detail else where)
        elif outcome == "skipped":
            self.skipped.append(f"{where}: {detail or '(no reason given)'}")
        else:
            self.passed += 1


def first_line(text):
    """The first line of a message; of GoogleTest's "FILE:LINE" and message, the message's
    first line followed by where it was given."""
    lines = [line.strip() for line in (text or "").splitlines() if line.strip()]
    if len(lines) > 1 and re.search(r":[0-9]+$", lines[0]):
        return f"{lines[1]} ({os.path.relpath(lines[0])})"
    return lines[0] if lines else ""


def outcome_of(case):
    """A JUnit testcase's outcome and the reason or failure it gives."""
    failure = case.find("failure")
    if failure is None:
        failure = case.find("error")
    if failure is not None:
        return "failed", first_line(failure.get("message")) or first_line(failure.text)
    skipped = case.find("skipped")
    if skipped is not None:
        return "skipped", first_line(skipped.get("message")) or first_line(skipped.text)
    return "passed", ""


def count_googletest(report, where, count):
    """Adds the cases of one GoogleTest report; whether every case passed."""
    all_passed = True
    for case in ElementTree.parse(report).getroot().iter("testcase"):
        if case.get("result") == "suppressed":  # a disabled case, never run
            continue
        name = f"{where}.{case.get('classname')}.{case.get('name')}"
        outcome, detail = outcome_of(case)
        all_passed = all_passed and outcome != "failed"
        count.add(name, outcome, detail)
    return all_passed


def count_run(label, report, log, count):
    if not os.path.isfile(report):
        count.add(label, "failed", f"no report {report} (log: {log})")
        return
    folder = os.path.dirname(report)
    for case in ElementTree.parse(report).getroot().iter("testcase"):
        name = case.get("name")
        outcome, detail = outcome_of(case)
        cases = os.path.join(folder, name.replace("/", "-") + ".xml")
        where = f"{label}: {name}"
        if os.path.isfile(cases):
            if count_googletest(cases, f"{label}: {name.split('.')[0]}", count) and outcome == "failed":
                count.add(where, "failed", f"failed after its cases passed (log: {log})")
        else:
            count.add(where, outcome, detail)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--run", nargs=3, action="append", metavar=("LABEL", "REPORT", "LOG"),
                        default=[], help="one run's report and log")
    count = Count()
    for label, report, log in parser.parse_args().run:
        try:
            count_run(label, report, log, count)
        except ElementTree.ParseError as error:
            count.add(label, "failed", f"unreadable report {report}: {error} (log: {log})")
    print()
    for line in count.skipped:
        print(f"skipped: {line}")
    for line in count.failed:
        print(f"failed: {line}")
    print(f"{count.passed} passed, {len(count.failed)} failed, {len(count.skipped)} skipped")
    return 0 if not count.failed else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Counts what a test run passed, failed and skipped, from the reports that its runners wrote,
and prints each skipped test with its reason, each failed one with the first line of its
failure, and then the line "N passed, M failed, K skipped". Exit code 0 only when nothing failed.

    python3 scripts/count-results.py --ctest LABEL BUILD LOG EXIT [--checks LABEL REPORT LOG EXIT] ...

--ctest: a ctest run in the build folder BUILD with -T Test, whose report is ctest's own
Testing/<tag>/Test.xml. A test whose command writes a GoogleTest report (--gtest_output=xml:PATH)
counts as the cases of that report; the test fails under its own name when that report is
missing, unreadable or holds no case, and once more when ctest failed it although its cases
passed. A test that ctest did not run fails. A failure says what ended the test (its exit code, a crash, its time
limit) and names the test's output, which is written to LOG's folder as LABEL/<test>.log.
--checks: a check script's JUnit report (scripts/checks.sh).
EXIT is the runner's exit code, or "-" when it did not start (LOG then says why). A runner that
wrote no report, or ended with an exit code other than 0 although its report shows no failure,
counts as one failure more, which names LOG.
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
            self.skipped.append(f"{where}: {detail}" if detail else where)
        else:
            self.passed += 1


def shown(path):
    """A path as the run's output names it: from the repository's root when it lies inside."""
    relative = os.path.relpath(path)
    return path if relative.startswith("..") else relative


def first_line(text):
    """The first line of a message; of GoogleTest's "FILE:LINE" and message, the message's
    first line followed by where it was given."""
    lines = [line.strip() for line in (text or "").splitlines() if line.strip()]
    if len(lines) > 1 and re.search(r":[0-9]+$", lines[0]):
        return f"{lines[1]} ({shown(lines[0])})"
    return lines[0] if lines else ""


def junit_outcome(case):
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
    """Adds the cases of one GoogleTest report, which must be readable and hold a case
    (ElementTree.ParseError, ValueError otherwise); whether every case passed."""
    cases = list(ElementTree.parse(report).getroot().iter("testcase"))
    if not cases:
        raise ValueError("holds no case")
    all_passed = True
    for case in cases:
        name = f"{where}.{case.get('classname')}.{case.get('name')}"
        if case.get("result") == "suppressed":  # DISABLED_ in the code: never run
            count.add(name, "skipped", "disabled in the code")
            continue
        outcome, detail = junit_outcome(case)
        all_passed = all_passed and outcome != "failed"
        count.add(name, outcome, detail)
    return all_passed


class CtestTest:
    """One test of ctest's Test.xml: its name, status ("passed", "failed", "notrun"), its
    named measurements and its output."""

    def __init__(self, element):
        self.name = element.findtext("Name")
        self.status = element.get("Status")
        self.measured = {m.get("name"): m.findtext("Value") or "" for m in element.iter("NamedMeasurement")}
        self.output = ""
        # Plain text: the run passes --no-compress-output.
        value = element.find("Results/Measurement/Value")
        if value is not None and value.text:
            self.output = value.text

    def googletest_report(self):
        """The path of the GoogleTest report that its command writes, as this machine names
        it (a program under Wine names it on drive Z:), or None."""
        found = re.search(r'--gtest_output=xml:([^"]+)', self.measured.get("Command Line", ""))
        if not found:
            return None
        path = found.group(1).replace("\\", "/")
        return re.sub(r"^[Zz]:/", "/", path)

    def how_it_ended(self):
        """What ended the test, for a failure line."""
        code, value = self.measured.get("Exit Code"), self.measured.get("Exit Value")
        if self.status == "passed":
            return "exit code 0"
        if code == "Timeout":
            return f"timed out after {float(self.measured.get('Execution Time', 0)):.0f} s"
        if self.measured.get("Fail Reason"):
            return first_line(self.measured["Fail Reason"])
        if code == "Failed" and value in ("0", "1"):
            return f"exit code {value}"
        if code == "Failed":
            # Under Wine a crash ends a program with its exception code, of which the exit
            # code is the low byte (5 for an access violation).
            return f"crashed or ended from outside: exit code {value}"
        if code:
            return f"crashed: {code}"
        return "ended"


def write_output(test, label, logs):
    """Writes the test's output to its own log; that log's path."""
    path = os.path.join(logs, label, test.name.replace("/", "-") + ".log")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as file:
        file.write(test.output)
    return shown(path)


def count_ctest_test(test, label, logs, count):
    """Adds one test of a ctest run; whether it counted a failure."""
    where = f"{label}: {test.name}"
    failures = len(count.failed)

    def log():
        return f"(log: {write_output(test, label, logs)})"

    report = test.googletest_report()
    if test.status == "notrun":
        count.add(where, "failed", f"not run: {test.measured.get('Completion Status', '')} {log()}")
    elif report is None:
        count.add(where, test.status, "" if test.status == "passed" else f"{test.how_it_ended()} {log()}")
    elif not os.path.isfile(report):
        count.add(where, "failed", f"no GoogleTest report {shown(report)} ({test.how_it_ended()}) {log()}")
    else:
        try:
            all_passed = count_googletest(report, f"{label}: {test.name.split('.')[0]}", count)
            if all_passed and test.status != "passed":
                count.add(where, "failed", f"failed after its cases passed: {test.how_it_ended()} {log()}")
        except (ElementTree.ParseError, ValueError) as error:
            count.add(where, "failed", f"GoogleTest report {shown(report)}: {error} {log()}")
    return len(count.failed) > failures


def count_ctest(label, build, log, count):
    """Adds the tests of one ctest run; whether it counted a failure."""
    tag = os.path.join(build, "Testing", "TAG")
    report = None
    if os.path.isfile(tag):
        with open(tag, encoding="utf-8") as file:
            report = os.path.join(build, "Testing", file.readline().strip(), "Test.xml")
    if report is None or not os.path.isfile(report):
        count.add(label, "failed", f"ctest wrote no report Testing/<tag>/Test.xml in {shown(build)} (log: {log})")
        return True
    try:
        tests = [CtestTest(t) for t in ElementTree.parse(report).getroot().iter("Test") if t.get("Status")]
    except ElementTree.ParseError as error:
        count.add(label, "failed", f"unreadable report {shown(report)}: {error} (log: {log})")
        return True
    if not tests:
        count.add(label, "failed", f"ctest ran no test (log: {log})")
        return True
    failed = False
    for test in tests:
        failed |= count_ctest_test(test, label, os.path.dirname(log), count)
    return failed


def count_checks(label, report, log, count):
    """Adds the checks of a check script's report; whether it counted a failure."""
    if not os.path.isfile(report):
        count.add(label, "failed", f"no report {shown(report)} (log: {log})")
        return True
    try:
        cases = list(ElementTree.parse(report).getroot().iter("testcase"))
    except ElementTree.ParseError as error:
        count.add(label, "failed", f"unreadable report {shown(report)}: {error} (log: {log})")
        return True
    failed = False
    for case in cases:
        outcome, detail = junit_outcome(case)
        # A check's text is its name; its message, the same text, is not said twice.
        count.add(f"{label}: {case.get('name')}", outcome, "" if detail == case.get("name") else detail)
        failed |= outcome == "failed"
    return failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ctest", nargs=4, action="append", metavar=("LABEL", "BUILD", "LOG", "EXIT"),
                        default=[], help="one ctest run: its build folder, log and exit code")
    parser.add_argument("--checks", nargs=4, action="append", metavar=("LABEL", "REPORT", "LOG", "EXIT"),
                        default=[], help="one check script: its report, log and exit code")
    arguments = parser.parse_args()
    count = Count()
    runs = [(count_ctest, run) for run in arguments.ctest] + [(count_checks, run) for run in arguments.checks]
    for counter, (label, report, log, status) in runs:
        if status == "-":
            count.add(label, "failed", f"did not run (log: {log})")
            continue
        failed = counter(label, report, log, count)
        if status != "0" and not failed:
            count.add(label, "failed", f"ended with exit code {status}, although its report shows no failure (log: {log})")
    print()
    for line in count.skipped:
        print(f"skipped: {line}")
    for line in count.failed:
        print(f"failed: {line}")
    print(f"{count.passed} passed, {len(count.failed)} failed, {len(count.skipped)} skipped")
    return 0 if not count.failed else 1


if __name__ == "__main__":
    sys.exit(main())

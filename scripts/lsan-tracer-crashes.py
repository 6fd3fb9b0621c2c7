#!/usr/bin/env python3
"""Prints a CTest -R pattern naming the failed tests of the last run when every one of them failed
only because LeakSanitizer's own tracer crashed at exit; exits 1 when any failed for another reason.

The tracer stops all of a program's threads to look for leaks; now and then it crashes doing so
("Tracer caught signal 11 ... LeakSanitizer has encountered a fatal error"). Then no check was
made at all, so the test is worth running again; a test that also printed a sanitizer report or a
failed check is not.
Usage: lsan-tracer-crashes.py BUILD_DIR
"""
import re
import sys
from pathlib import Path

TRACER_CRASH = "LeakSanitizer has encountered a fatal error"
OTHER_FAILURES = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer: detected memory leaks", "runtime error:",
                  "FAIL!", "QFATAL", "Test timeout")


def main() -> int:
    temp = Path(sys.argv[1]) / "Testing" / "Temporary"
    failed = [line.split(":", 1)[1].strip() for line in (temp / "LastTestsFailed.log").read_text().splitlines()
              if ":" in line]
    log = (temp / "LastTest.log").read_text(errors="replace")
    outputs = {}
    for m in re.finditer(r"^\d+/\d+ Test: (.+?)\n.*?^Output:\n-+\n(.*?)^<end of output>", log, re.S | re.M):
        outputs[m.group(1).strip()] = m.group(2)
    if not failed:
        return 1
    for name in failed:
        out = outputs.get(name, "")
        if TRACER_CRASH not in out or any(mark in out for mark in OTHER_FAILURES):
            return 1
    print("^(" + "|".join(re.escape(n) for n in failed) + ")$")
    return 0


if __name__ == "__main__":
    sys.exit(main())

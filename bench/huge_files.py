#!/usr/bin/env python3
"""Memory and time of the real binary given 3 GB files (sparse, so they cost no disk).

(a) start to menu #1 with a 3 GB settings file (its settings at the start),
(b) loading a 3 GB driver file whose four lines stand at its start,
(c) loading a 3 GB driver file of zero bytes only, to its report (code 62; most of
    the time is the error tone that comes before the text),
(d) the program's peak resident memory (VmHWM) after all three.

Usage: bench/huge_files.py [path/to/sonavent]
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal_bench import MENU_END, Pty  # noqa: E402

SIZE = 3 << 30


def sparse(path, start):
    with open(path, "wb") as f:
        f.write(start)
        f.truncate(SIZE)


def peak_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return -1


def load(term, name, marker):
    """Menu #1 selection 1, the name, then waits for the marker; milliseconds."""
    os.write(term.fd, b"1")
    term.read_until(b"ext.)", 10)
    term.seen = b""
    start = time.monotonic()
    os.write(term.fd, name + b"\r")
    term.read_until(marker, 30)
    return (time.monotonic() - start) * 1000


def main():
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/sonavent")
    with tempfile.TemporaryDirectory() as cwd:
        sparse(os.path.join(cwd, "SONAVENT.SCR"), b'"CGA"\r\n14\r\n1\r\n14\r\n1\r\n15\r\n2\r\n""\r\n')
        sparse(os.path.join(cwd, "HUGE.DRI"), b"WOOFER 12\r\n 25.5 \r\n .5 \r\n 4 \r\n")
        sparse(os.path.join(cwd, "ZEROS.DRI"), b"")
        start = time.monotonic()
        term = Pty(binary, cwd)
        term.read_until(MENU_END, 60, nudge=b" ")
        to_menu_ms = (time.monotonic() - start) * 1000
        term.read_for(0.3)
        # Only changed cells are sent, word by word: markers are single words.
        huge_ms = load(term, b"HUGE", b"SELECTION")
        term.read_for(0.3)
        zeros_ms = load(term, b"ZEROS", b"CODE=")
        term.read_until(b"SELECTION", 10)
        code = b"62" if b"62" in term.seen else b"?"
        peak = peak_kb(term.pid)
        os.write(term.fd, b"8")
        term.read_for(0.2)
        os.write(term.fd, b"x")
        term.read_for(0.5)
        _, status = os.waitpid(term.pid, 0)

    print("file size:                              %d bytes each (sparse)" % SIZE)
    print("start to menu #1, 3 GB settings file:   %.1f ms" % to_menu_ms)
    print("load of a 3 GB driver file to menu #1:  %.1f ms" % huge_ms)
    print("load of 3 GB of zero bytes to a report: %.1f ms (code %s)" % (zeros_ms, code.decode()))
    print("peak resident memory (VmHWM):           %d kB" % peak)
    print("exit status:                            %d" % os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Measures the terminal front end of the real binary on a pseudo-terminal.

(a) time from start to menu #1 on the screen,
(b) bytes sent to the terminal when an ignored key redraws the unchanged menu,
(c) CPU used while the program waits at the menu.

The script plays an 80x25 terminal that answers the start-up queries (DA1) at once.
"""
import fcntl
import os
import pty
import select
import struct
import sys
import tempfile
import termios
import time

MENU_END = b"ENTER SELECTION (1-8)"
DA1_QUERY = b"\x1b[c"
DA1_REPLY = b"\x1b[?62;22c"


class Pty:
    def __init__(self, binary, cwd):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execv(binary, [binary])
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.seen = b""
        self.total = 0

    def read_for(self, seconds):
        """Reads whatever comes within the time; answers queries."""
        got = b""
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return got
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                return got
            chunk = self._read()
            if chunk is None:
                return got
            got += chunk

    def read_until(self, marker, seconds, nudge=None):
        deadline = time.monotonic() + seconds
        next_nudge = time.monotonic() + 0.1
        while marker not in self.seen:
            now = time.monotonic()
            if now > deadline:
                raise SystemExit("timed out waiting for %r" % marker)
            if nudge and now >= next_nudge:
                os.write(self.fd, nudge)
                next_nudge = now + 0.1
            ready, _, _ = select.select([self.fd], [], [], 0.01)
            if ready and self._read() is None:
                raise SystemExit("the program ended early")

    def _read(self):
        try:
            chunk = os.read(self.fd, 65536)
        except OSError:
            return None
        if not chunk:
            return None
        self.total += len(chunk)
        self.seen += chunk
        if DA1_QUERY in chunk:
            os.write(self.fd, DA1_REPLY)
        return chunk


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def main():
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/sonavent")
    idle_seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 3.0
    with tempfile.TemporaryDirectory() as cwd:
        # Settings with colours, so start-up shows no notice, and a display type
        # that ends in "GA" but has no opening picture: the figure is the start-up's.
        with open(os.path.join(cwd, "SONAVENT.SCR"), "wb") as f:
            f.write(b'"XGA"\r\n14\r\n1\r\n14\r\n1\r\n15\r\n2\r\n""\r\n')
        start = time.monotonic()
        term = Pty(binary, cwd)
        # An opening screen, if any, is dismissed with the space bar (ignored at menu #1).
        term.read_until(MENU_END, 10, nudge=b" ")
        to_menu_ms = (time.monotonic() - start) * 1000
        term.read_for(0.3)  # let the menu settle

        sent = []
        for _ in range(5):
            os.write(term.fd, b"z")
            sent.append(len(term.read_for(0.2)))

        ticks_before = cpu_ticks(term.pid)
        term.read_for(idle_seconds)
        ticks_after = cpu_ticks(term.pid)
        hz = os.sysconf("SC_CLK_TCK")

        os.write(term.fd, b"8")
        term.read_for(0.2)
        os.write(term.fd, b"x")
        term.read_for(0.5)
        _, status = os.waitpid(term.pid, 0)

    print("start to menu #1 drawn:          %.1f ms (target well under 50 ms)" % to_menu_ms)
    print("bytes per ignored key at menu:   %s (target at most a few dozen)" % sent)
    print("CPU while idle at menu for %.0f s: %d ticks = %.3f s (target 0)"
          % (idle_seconds, ticks_after - ticks_before, (ticks_after - ticks_before) / hz))
    print("bytes sent in all:               %d" % term.total)
    print("exit status:                     %d" % os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()

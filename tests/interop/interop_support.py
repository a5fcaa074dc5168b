"""What the interop tests share: a tally of their checks, the tools built
beside dbfdump and python3-dbf tables opened for reading.

The tests run as `python3 test_x.py PATH-OF-DBFDUMP`, so this folder is first
on sys.path and a plain `import interop_support` finds this module.
"""
import contextlib
import os


class Tally:
    """Counts the checks; each one that fails is printed as it happens."""

    def __init__(self, got="got", want="want"):
        self.passed = 0
        self.failed = 0
        self._got = got
        self._want = want

    def check(self, label, got, want):
        if got == want:
            self.passed += 1
        else:
            self.failed += 1
            print(f"FAIL {label}: {self._got} {got!r}, {self._want} {want!r}")

    def expect(self, ok, what):
        if ok:
            self.passed += 1
        else:
            self.fail(what)

    def fail(self, what):
        self.failed += 1
        print(f"FAIL {what}")

    def result(self):
        """Prints the counts; the exit status of the test."""
        print(f"{self.passed} passed, {self.failed} failed")
        return 0 if self.failed == 0 else 1


def tool_beside(dbfdump, name):
    """A program built into the same folder as dbfdump."""
    return os.path.join(os.path.dirname(os.path.abspath(dbfdump)), name)


@contextlib.contextmanager
def read_only(path):
    """A python3-dbf table open for reading, closed again however the block ends."""
    import dbf

    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    try:
        yield table
    finally:
        table.close()

#!/usr/bin/env python3
"""dbfdump on tables that name no code page or one we do not know, on a
damaged value, and on a record beyond the header's count.

    python3 test_dbfdump.py PATH-OF-DBFDUMP
The fixtures folder comes from VELD_FIXTURES (its dbf/ subfolder is read).
"""
import json
import os
import subprocess
import sys
import tempfile

import interop_support

tally = interop_support.Tally()
check = tally.check


def run(dbfdump, *args):
    r = subprocess.run([dbfdump, *args], capture_output=True)
    return r.returncode, r.stdout.decode("utf-8"), r.stderr.decode("utf-8")


def with_mark(source, folder, mark):
    """A copy of the table with another code page byte."""
    data = bytearray(open(source, "rb").read())
    data[29] = mark
    path = os.path.join(folder, f"mark_{mark:02x}.dbf")
    open(path, "wb").write(data)
    return path


def test_code_pages(dbfdump, folder):
    dbase_03 = os.path.join(os.environ.get("VELD_FIXTURES", ""), "dbf", "dbase_03.dbf")
    check("dbase_03 names no code page", open(dbase_03, "rb").read(32)[29], 0)
    for label, path, note in (("no code page", dbase_03, "names no code page"),
                              ("an unknown mark", with_mark(dbase_03, folder, 0xFF), "we do not know (0xFF)"),
                              ("a page we cannot read", with_mark(dbase_03, folder, 0x26), "we do not know (0x26, 866)")):
        code, out, err = run(dbfdump, "--json", path)
        check(f"{label}: exit status", code, 0)
        check(f"{label}: first line", note in err.splitlines()[0] if err else err, True)
        check(f"{label}: read as 437", json.loads(out)["codePage"] if code == 0 else None, 437)
        check(f"{label}: records", len(json.loads(out)["records"]) if code == 0 else None, 14)
        code, out, err = run(dbfdump, "--codepage", "1250", path)
        check(f"{label}: --codepage given", (code, err, out.splitlines()[1]), (0, "", "codepage 1250"))
    # --codepage also overrides a page the header names.
    code, out, err = run(dbfdump, "--codepage", "852", with_mark(dbase_03, folder, 0x03))
    check("a named page overridden", (code, err, out.splitlines()[1]), (0, "", "codepage 852"))
    code, out, err = run(dbfdump, with_mark(dbase_03, folder, 0x03))
    check("a named page kept", (code, err, out.splitlines()[1]), (0, "", "codepage 1252"))


def test_damaged_value(dbfdump, folder):
    subprocess.run([dbfdump, "--create-sample", folder], check=True)
    path = os.path.join(folder, "vfp_sample.dbf")
    data = open(path, "rb").read()
    check("the sample's date", data.count(b"20171231"), 1)
    open(path, "wb").write(data.replace(b"20171231", b"2017XX31"))
    for args in ((path,), ("--json", path)):
        code, out, err = run(dbfdump, *args)
        check(f"{args}: exit status", code, 1)
        check(f"{args}: message", "záznam 1, pole DATUM obsahuje neplatné datum \"2017XX31\"" in err, True)


def test_record_beyond_count(dbfdump, folder):
    """A header count one lower than the whole records the file holds."""
    subprocess.run([dbfdump, "--create-sample", folder], check=True)
    path = os.path.join(folder, "vfp_sample.dbf")
    data = bytearray(open(path, "rb").read())
    count = int.from_bytes(data[4:8], "little")
    check("the sample has records", count > 0, True)
    data[4:8] = (count - 1).to_bytes(4, "little")
    open(path, "wb").write(data)
    for args in ((path,), ("--json", path)):
        code, out, err = run(dbfdump, *args)
        check(f"{args}: exit status", code, 1)
        check(f"{args}: message",
              f"1 whole record(s) beyond the header's count {count - 1}" in err, True)
    check("the file is left as it was", open(path, "rb").read(), bytes(data))


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    dbfdump = sys.argv[1]
    for test in (test_code_pages, test_damaged_value, test_record_beyond_count):
        with tempfile.TemporaryDirectory() as folder:
            try:
                test(dbfdump, folder)
            except Exception as e:
                tally.fail(f"{test.__name__}: {type(e).__name__}: {e}")
    return tally.result()


if __name__ == "__main__":
    sys.exit(main())

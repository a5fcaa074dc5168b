#!/usr/bin/env python3
"""Every fixture table reads in ours with the values python3-dbfread gives.

    python3 test_fixture_readers.py PATH-OF-DBFDUMP
The fixtures folder comes from VELD_FIXTURES (its dbf/ subfolder is read).
"""
import datetime
import glob
import json
import os
import subprocess
import sys
from decimal import Decimal

import dbfread

import interop_support

tally = interop_support.Tally(got="ours", want="dbfread")
check = tally.check


def theirs(field_type, value):
    """dbfread's value in the form dbfdump --json gives."""
    if value is None:
        # dbfread has no value for a blank number, a '?' logical or an empty memo.
        return {"N": Decimal(0), "F": Decimal(0), "L": False, "M": ""}.get(field_type)
    if isinstance(value, bool):
        return value
    if isinstance(value, float):
        return Decimal(repr(value)).normalize()
    if isinstance(value, (int, Decimal)):
        return Decimal(value).normalize()
    if isinstance(value, datetime.datetime):
        return value.strftime("%Y-%m-%dT%H:%M:%S.") + f"{value.microsecond // 1000:03d}"
    if isinstance(value, datetime.date):
        return value.isoformat()
    return value


def ours(value):
    if isinstance(value, Decimal):
        return value.normalize()
    return value


def compare(dbfdump, path):
    name = os.path.relpath(path, os.environ.get("VELD_FIXTURES", "."))
    with open(path, "rb") as f:
        mark = f.read(32)[29]
    args = [dbfdump, "--json", path]
    encoding = None
    if mark == 0:  # the header names no code page
        args[2:2] = ["--codepage", "1252"]
        encoding = "cp1252"
    dump = json.loads(subprocess.run(args, check=True, capture_output=True).stdout.decode("utf-8"),
                      parse_float=Decimal)
    # Records as lists: one fixture has two fields of the same name.
    table = dbfread.DBF(path, load=True, encoding=encoding, recfactory=lambda items: [v for _, v in items])
    check(f"{name}: field names", [f["name"] for f in dump["fields"]], [f.name for f in table.fields])
    check(f"{name}: field types", [(f["type"], f["width"]) for f in dump["fields"]],
          [(f.type, f.length) for f in table.fields])
    types = [f.type for f in table.fields]
    live = [r for r in dump["records"] if not r["deleted"]]
    dead = [r for r in dump["records"] if r["deleted"]]
    for label, mine, other in (("live", live, table.records), ("deleted", dead, table.deleted)):
        check(f"{name}: {label} records", len(mine), len(other))
        for n, (record, expected) in enumerate(zip(mine, other), start=1):
            for field_type, got, want in zip(types, record["values"], expected):
                check(f"{name} {label} record {n}", ours(got), theirs(field_type, want))


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    folder = os.path.join(os.environ.get("VELD_FIXTURES", ""), "dbf")
    tables = sorted(glob.glob(os.path.join(folder, "**", "*.dbf"), recursive=True))
    if not tables:
        tally.fail(f"no tables in {folder}")
    for path in tables:
        try:
            compare(sys.argv[1], path)
        except Exception as e:
            tally.fail(f"{path}: {type(e).__name__}: {e}")
    return tally.result()


if __name__ == "__main__":
    sys.exit(main())

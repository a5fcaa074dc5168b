#!/usr/bin/env python3
"""Tables we write read back in python3-dbf and python3-dbfread with the same
values, Czech text and memos included; a Visual FoxPro table written by
python3-dbf reads back in ours.

    python3 test_table_interop.py PATH-OF-DBFDUMP
"""
import datetime
import json
import os
import subprocess
import sys
import tempfile
from decimal import Decimal

import dbf
import dbfread

import interop_support

CZECH = "Příliš žluťoučký kůň úpěl ďábelské ódy"
LONG_MEMO = "Řádek s háčky a čárkami: ěščřžýáíé ĚŠČŘŽÝÁÍÉ ůú ťď ň.\r\n" * 40

# What dbfdump --create-sample writes; None where the field was left empty.
VFP_SAMPLE = {
    "fields": ["nazev", "castka", "pocet", "datum", "platny", "poznamka"],
    "records": [
        (False, [CZECH, Decimal("1234.50"), 42, datetime.date(2017, 12, 31), True,
                 "Řádek 1\r\nŘádek 2 – ďábelské ódy"]),
        (True, ["Škoda & syn, s.r.o.", Decimal("-0.50"), -7, None, False, ""]),
        (False, ["", Decimal("1.01"), 0, datetime.date(2000, 2, 29), True, LONG_MEMO]),
    ],
}
DB3_SAMPLE = {
    "fields": ["nazev", "castka", "datum", "platny", "poznamka"],
    "records": [
        (False, [CZECH, Decimal("-2.50"), datetime.date(2017, 1, 2), True, "Žlutá poznámka"]),
        (False, ["Druhý", None, None, False, LONG_MEMO]),
    ],
}

tally = interop_support.Tally()
check = tally.check


def normal(value):
    """One form for what the readers give: trimmed text, exact numbers, empty as None."""
    if isinstance(value, str):
        value = value.rstrip(" ")
        return value or None  # blank text and an empty memo alike
    if isinstance(value, bool) or value is None:
        return value
    if isinstance(value, float):
        return Decimal(repr(value)).normalize()
    if isinstance(value, (int, Decimal)):
        return Decimal(value).normalize()
    return value


def read_dbfread(path):
    table = dbfread.DBF(path, load=True)
    live = [list(r.values()) for r in table.records]
    dead = [list(r.values()) for r in table.deleted]
    return table, live, dead


def read_python_dbf(path):
    rows, deleted = [], []
    with interop_support.read_only(path) as table:
        for record in table:
            rows.append([record[name] for name in table.field_names])
            deleted.append(dbf.is_deleted(record))
        return rows, deleted, table.codepage.name


def test_our_tables(dbfdump, folder):
    subprocess.run([dbfdump, "--create-sample", folder], check=True)
    for name, sample, version in (("vfp_sample.dbf", VFP_SAMPLE, 0x30), ("db3_sample.dbf", DB3_SAMPLE, 0x83)):
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            check(f"{name}: version byte", f.read(1)[0], version)

        table, live, dead = read_dbfread(path)
        check(f"dbfread {name}: encoding", table.encoding, "cp1250")
        check(f"dbfread {name}: field names", [f.name.lower() for f in table.fields], sample["fields"])
        want_live = [values for deleted, values in sample["records"] if not deleted]
        want_dead = [values for deleted, values in sample["records"] if deleted]
        for label, got_rows, want_rows in (("live", live, want_live), ("deleted", dead, want_dead)):
            check(f"dbfread {name}: {label} count", len(got_rows), len(want_rows))
            for n, (got, want) in enumerate(zip(got_rows, want_rows), start=1):
                for field, g, w in zip(sample["fields"], got, want):
                    check(f"dbfread {name} {label} {n} {field}", normal(g), normal(w))

        rows, deleted, codepage = read_python_dbf(path)
        check(f"python-dbf {name}: code page", codepage, "cp1250")
        check(f"python-dbf {name}: deleted marks", deleted, [d for d, _ in sample["records"]])
        for n, (got, (_, want)) in enumerate(zip(rows, sample["records"]), start=1):
            for field, g, w in zip(sample["fields"], got, want):
                check(f"python-dbf {name} {n} {field}", normal(g), normal(w))


def test_python_dbf_table(dbfdump, folder):
    path = os.path.join(folder, "from_python.dbf")
    spec = ("nazev C(40); castka N(12,2); pocet I; datum D; platny L; poznamka M; "
            "okamzik T; mena Y; podil B; nul N(6,1) null")
    table = dbf.Table(path, spec, dbf_type="vfp", codepage="cp1250")
    table.open(dbf.READ_WRITE)
    table.append((CZECH, Decimal("-98765.43"), 2017, datetime.date(2017, 12, 31), True, LONG_MEMO,
                  datetime.datetime(2017, 6, 30, 8, 15, 30), Decimal("12.3456"), 0.25, None))
    table.append(("Žluťoučký", Decimal("0.01"), -1, None, False, "", None, Decimal("0"), 2.5, Decimal("3.5")))
    dbf.delete(table[1])
    table.close()

    # python3-dbf writes a null as blanks (read as zero); its hidden _NullFlags
    # field must not show among the fields.
    out = subprocess.run([dbfdump, "--json", path], check=True, capture_output=True).stdout
    dump = json.loads(out.decode("utf-8"), parse_float=Decimal)
    check("ours of python-dbf: version", dump["version"], "0x30")
    check("ours of python-dbf: code page", dump["codePage"], 1250)
    check("ours of python-dbf: fields", [(f["name"].lower(), f["type"], f["width"], f["decimals"]) for f in dump["fields"]],
          [("nazev", "C", 40, 0), ("castka", "N", 12, 2), ("pocet", "I", 4, 0), ("datum", "D", 8, 0),
           ("platny", "L", 1, 0), ("poznamka", "M", 4, 0), ("okamzik", "T", 8, 0), ("mena", "Y", 8, 4),
           ("podil", "B", 8, 0), ("nul", "N", 6, 1)])
    records = dump["records"]
    check("ours of python-dbf: records", len(records), 2)
    want = [
        (False, [CZECH, Decimal("-98765.43"), 2017, "2017-12-31", True, LONG_MEMO, "2017-06-30T08:15:30.000",
                 Decimal("12.3456"), Decimal("0.25"), Decimal("0")]),
        (True, ["Žluťoučký", Decimal("0.01"), -1, None, False, "", None, Decimal("0"), Decimal("2.5"), Decimal("3.5")]),
    ]
    for n, (record, (want_deleted, values)) in enumerate(zip(records, want), start=1):
        check(f"ours of python-dbf {n}: deleted", record["deleted"], want_deleted)
        for field, g, w in zip(dump["fields"], record["values"], values):
            check(f"ours of python-dbf {n} {field['name']}", normal(g), normal(w))


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    dbfdump = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        for test in (test_our_tables, test_python_dbf_table):
            try:
                test(dbfdump, folder)
            except Exception as e:  # a crash of one part counts as one failure
                tally.fail(f"{test.__name__}: {type(e).__name__}: {e}")
    return tally.result()


if __name__ == "__main__":
    sys.exit(main())

"""The database container of the fixtures as dbfdump reads it, against
python3-dbfread (rows, types, names, deletion marks) and a plain reading of
the .DCT memo file (the PROPERTY and CODE bytes).

Usage: python3 test_container.py PATH-OF-DBFDUMP   (VELD_FIXTURES names the fixtures folder)
"""
import json
import os
import struct
import subprocess
import sys

passed = failed = 0


def check(what, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print("FAIL:", what, detail)


def memo_bytes(dct, block_size, block):
    if block == 0:
        return b""
    at = block * block_size
    _, length = struct.unpack(">II", dct[at:at + 8])
    return dct[at + 8:at + 8 + length]


def main():
    dbfdump = sys.argv[1]
    folder = os.path.join(os.environ.get("VELD_FIXTURES", ""), "dbf", "foxprodb")
    base = os.path.join(folder, "FOXPRO-DB-TEST")
    out = subprocess.run([dbfdump, base + ".DBC", "--json"], capture_output=True, check=True)
    ours = json.loads(out.stdout.decode("utf-8"))

    check("version", ours["version"] == "0x30", ours["version"])
    names = [f["name"] for f in ours["fields"]]
    check("fields", names == ["OBJECTID", "PARENTID", "OBJECTTYPE", "OBJECTNAME",
                              "PROPERTY", "CODE", "RIINFO", "USER"], names)
    check("record count", ours["recordCount"] == 58, ours["recordCount"])

    try:
        import dbfread
    except ImportError:
        dbfread = None
    if dbfread is not None:
        theirs = dbfread.DBF(base + ".DBC", ignore_missing_memofile=True, load=True)
        live = [r for r in ours["records"] if not r["deleted"]]
        dead = [r for r in ours["records"] if r["deleted"]]
        check("live rows", len(live) == len(theirs.records), (len(live), len(theirs.records)))
        check("deleted rows", len(dead) == len(theirs.deleted), (len(dead), len(theirs.deleted)))
        for mine, other in zip(live, theirs.records):
            v = mine["values"]
            row = (v[0], v[1], v[2], v[3])
            expected = (other["OBJECTID"], other["PARENTID"], other["OBJECTTYPE"], other["OBJECTNAME"])
            check("row %d" % mine["recno"], row == expected, (row, expected))

    # The memo bytes read straight from the file.
    dbc = open(base + ".DBC", "rb").read()
    dct = open(base + ".DCT", "rb").read()
    block_size = struct.unpack(">H", dct[6:8])[0]
    header_length, record_length = struct.unpack("<HH", dbc[8:12])
    for r in ours["records"]:
        rec = dbc[header_length + (r["recno"] - 1) * record_length:][:record_length]
        for column, offset in ((4, 147), (5, 151)):
            block = struct.unpack("<I", rec[offset:offset + 4])[0]
            expected = memo_bytes(dct, block_size, block).hex()
            check("memo %d/%d" % (r["recno"], column), r["values"][column] == expected,
                  (r["values"][column][:40], expected[:40]))

    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())

"""python3-dbf opens every table the schema program creates and sees its fields.

Run as: python3 test_schema.py PATH-OF-DBFDUMP (veldschema lies beside it).
"""
import os
import shutil
import subprocess
import sys
import tempfile

import interop_support

HERE = os.path.dirname(os.path.abspath(__file__))
LAYOUTS = os.path.join(HERE, '..', '..', 'src', 'core', 'schema', 'layouts.tsv')


def layouts():
    tables = {}
    order = []
    with open(LAYOUTS, encoding='utf-8') as f:
        next(f)
        for line in f:
            c = line.rstrip('\n').split('\t')
            if c[0] not in tables:
                tables[c[0]] = []
                order.append(c[0])
            tables[c[0]].append((c[2], c[3], int(c[4]), int(c[5])))
    return order, tables


def container_long_names(folder, work):
    """The long field names the container keeps, per table, in field order."""
    # The container is itself a table; its memo file only has another suffix.
    shutil.copy(os.path.join(folder, 'VELD2017.DBC'), os.path.join(work, 'dbc.dbf'))
    shutil.copy(os.path.join(folder, 'VELD2017.DCT'), os.path.join(work, 'dbc.fpt'))
    with interop_support.read_only(os.path.join(work, 'dbc.dbf')) as t:
        tables = {}
        fields = {}
        for r in t:
            kind = r.objecttype.strip()
            if kind == 'Table':
                tables[r.objectid] = r.objectname.strip().upper()
            elif kind == 'Field':
                fields.setdefault(r.parentid, []).append(r.objectname.strip().lower())
        return {tables[k]: v for k, v in fields.items() if k in tables}


def main():
    tally = interop_support.Tally()
    check = tally.expect
    tool = interop_support.tool_beside(sys.argv[1], 'veldschema')
    order, expected = layouts()
    check(len(order) == 13 and sum(len(v) for v in expected.values()) == 1944, 'layouts.tsv: 13 tables, 1944 fields')
    with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as work:
        run = subprocess.run([tool, folder], capture_output=True, text=True)
        check(run.returncode == 0, 'veldschema failed: %s' % run.stderr)
        notices = run.stdout.splitlines()
        want = ['Creating database...'] + ['Creating table %s...' % n for n in order] + ['Finished.']
        check(notices == want, 'notices %r' % notices)

        long_names = container_long_names(folder, work)
        for name in order:
            fields = expected[name]
            check(long_names.get(name) == [f[0] for f in fields], '%s: long names in the container' % name)
            with interop_support.read_only(os.path.join(folder, name + '.DBF')) as t:
                check(len(t) == 0, '%s: %d records' % (name, len(t)))
                check(len(t.field_names) == len(fields), '%s: %d fields' % (name, len(t.field_names)))
                for got, (fname, ftype, width, decimals) in zip(t.field_names, fields):
                    # The header keeps the first ten characters of a long name.
                    check(got == fname[:10], '%s: header name %s for %s' % (name, got, fname))
                    info = t.field_info(got)
                    check((chr(info[0]), info[1], info[2]) == (ftype, width, decimals),
                          '%s.%s: %s(%d,%d)' % (name, fname, chr(info[0]), info[1], info[2]))

    return tally.result()


if __name__ == '__main__':
    sys.exit(main())

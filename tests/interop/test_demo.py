"""python3-dbf opens every table of the demo program folder and reads what
demo/source says, Czech text included.

Run as: python3 test_demo.py PATH-OF-DBFDUMP (makedemo lies beside it).
"""
import datetime
import decimal
import os
import subprocess
import sys
import tempfile

import interop_support

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, '..', '..', 'demo', 'source')


def tsv_lines(path):
    with open(path, encoding='utf-8') as f:
        return [line.rstrip('\n').split('\t') for line in f if line.strip('\n') and not line.startswith('#')]


def source_table(path):
    """(fields [(name, type, width, decimals)], rows) as the description holds them."""
    lines = tsv_lines(path)
    fields = []
    for column in lines[0]:
        p = column.split()
        width = {'D': 8, 'L': 1, 'M': 4}.get(p[1], int(p[2]) if len(p) > 2 else 0)
        fields.append((p[0], p[1], width, int(p[3]) if len(p) > 3 else 0))
    return fields, lines[1:]


def expected_value(ftype, decimals, cell):
    if cell == '':
        return None
    if ftype == 'N':
        return decimal.Decimal(cell).quantize(decimal.Decimal(1).scaleb(-decimals))
    if ftype == 'D':
        return datetime.date.fromisoformat(cell)
    if ftype == 'L':
        return cell == 'T'
    return cell


def read_value(ftype, decimals, value):
    if ftype == 'N' and value is not None:
        return decimal.Decimal(repr(value)).quantize(decimal.Decimal(1).scaleb(-decimals))
    if ftype == 'C':
        value = value.rstrip(' ')
        return value or None
    return value


def folders():
    rows = tsv_lines(os.path.join(SOURCE, 'folders.tsv'))[1:]
    return [(r[0], [s for s in r[1].split(',') if s], [s for s in r[2].split(',') if s]) for r in rows]


def main():
    tally = interop_support.Tally()
    check = tally.expect
    tool = interop_support.tool_beside(sys.argv[1], 'makedemo')
    with tempfile.TemporaryDirectory() as work:
        reports = os.path.join(work, 'reports')
        os.mkdir(reports)
        with open(os.path.join(reports, 'POUCENI.txt'), 'w', encoding='utf-8') as f:
            f.write('Poučení')
        program = os.path.join(work, 'program')
        run = subprocess.run([tool, SOURCE, program, '--reports', reports], capture_output=True, text=True)
        check(run.returncode == 0, 'makedemo failed: %s' % run.stderr)
        check(sorted(os.listdir(program)) == sorted([f[0] for f in folders()] + ['reportd17', 'reports']),
              'program folder holds %r' % os.listdir(program))
        # The generic layouts come from the repository's reports/ unless --layouts names another folder.
        check(sorted(os.listdir(os.path.join(program, 'reports'))) ==
              sorted(os.listdir(os.path.join(SOURCE, '..', '..', 'reports'))), 'reports copied')
        check(os.listdir(os.path.join(program, 'reportd17')) == ['POUCENI.txt'], 'reportd17 copied')

        for folder, with_rows, structure_only in folders():
            files = os.listdir(os.path.join(program, folder))
            form_tables = [(s, n) for s in with_rows for n in sorted(os.listdir(os.path.join(SOURCE, s)))
                           if n.endswith('.tsv') and n.startswith('17')]
            # Records of form tables come with the container the program would make.
            check(any(n.upper() == 'VELD2017.DBC' for n in files) == bool(form_tables),
                  '%s: container %r' % (folder, files))
            for s, name in form_tables:
                lines = tsv_lines(os.path.join(SOURCE, s, name))
                where = '%s/%s' % (folder, name[:-4].upper())
                with interop_support.read_only(os.path.join(program, folder, name[:-4].upper() + '.DBF')) as t:
                    check(len(t) == len(lines) - 1, '%s: %d records' % (where, len(t)))
                    for recno, (record, row) in enumerate(zip(t, lines[1:]), 1):
                        for fname, cell in zip(lines[0], row):
                            info = t.field_info(fname.lower())
                            ftype, decimals = chr(info[0]), info[2]
                            got = read_value(ftype, decimals, record[fname.lower()])
                            want = expected_value(ftype, decimals, cell)
                            check(got == want, '%s record %d %s: %r, want %r' % (where, recno, fname, got, want))
            for sets, rows_wanted in ((with_rows, True), (structure_only, False)):
                for s in sets:
                    for name in sorted(os.listdir(os.path.join(SOURCE, s))):
                        if not name.endswith('.tsv') or name.startswith('17'):
                            continue
                        table = name[:-4].upper()
                        fields, rows = source_table(os.path.join(SOURCE, s, name))
                        if not rows_wanted:
                            rows = []
                        where = '%s/%s' % (folder, table)
                        with interop_support.read_only(os.path.join(program, folder, table + '.DBF')) as t:
                            check(t.codepage.name == 'cp1250', '%s: code page %s' % (where, t.codepage.name))
                            # Free tables keep ten characters of a field name.
                            check(t.field_names == [f[0][:10].lower() for f in fields], '%s: fields %r' % (where, t.field_names))
                            for fname, ftype, width, decimals in fields:
                                info = t.field_info(fname[:10].lower())
                                check((chr(info[0]), info[1], info[2]) == (ftype, width, decimals),
                                      '%s.%s: %s(%d,%d)' % (where, fname, chr(info[0]), info[1], info[2]))
                            check(len(t) == len(rows), '%s: %d records, %d in the source' % (where, len(t), len(rows)))
                            for recno, (record, row) in enumerate(zip(t, rows), 1):
                                for (fname, ftype, _, decimals), cell in zip(fields, row):
                                    got = read_value(ftype, decimals, record[fname[:10].lower()])
                                    want = expected_value(ftype, decimals, cell)
                                    # An empty number or logical reads as None or as zero and false.
                                    if want is None and got in (0, False):
                                        got = None
                                    check(got == want, '%s record %d %s: %r, want %r' % (where, recno, fname, got, want))

    return tally.result()


if __name__ == '__main__':
    sys.exit(main())

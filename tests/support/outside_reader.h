#pragma once
// Runs Debian's python3 with a short script over a file and returns what it
// printed, so the tests see a file as an outside program reads it.

#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace veld::test {

inline QString runPython(const QString& script, const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    EXPECT_TRUE(p.waitForFinished(60000)) << "python3";
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The sheet's cells as xlrd reads them: one line per row, cells joined by
// "|", each as its type letter (s text, n number, d date, b logical, e empty)
// and value; then the workbook's encoding.
inline QString xlrdCells(const QString& path)
{
    return runPython(QStringLiteral(R"(import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sh = book.sheet_by_index(0)
print(book.biff_version, book.encoding, sh.name)
for r in range(sh.nrows):
    out = []
    for c in range(sh.ncols):
        cell = sh.cell(r, c)
        t = cell.ctype
        if t == xlrd.XL_CELL_TEXT: out.append('s' + cell.value)
        elif t == xlrd.XL_CELL_NUMBER: out.append('n' + repr(cell.value))
        elif t == xlrd.XL_CELL_DATE: out.append('d' + '%04d-%02d-%02d' % xlrd.xldate_as_tuple(cell.value, book.datemode)[:3])
        elif t == xlrd.XL_CELL_BOOLEAN: out.append('b' + str(bool(cell.value)))
        else: out.append('e')
    print('|'.join(out))
)"),
                     {path});
}

// The table as python3-dbf reads it: the code page and the field list, then
// one line per record of "|"-joined values.
inline QString dbfRecords(const QString& path)
{
    return runPython(QStringLiteral(R"(import sys, dbf
t = dbf.Table(sys.argv[1])
t.open(dbf.READ_ONLY)
print(t.codepage.name, hex(t._meta.header.version))
print(';'.join(t.structure()))
for rec in t:
    print('|'.join(str(v).rstrip() if not isinstance(v, str) else v.rstrip() for v in rec))
t.close()
)"),
                     {path});
}

}  // namespace veld::test

#pragma once
// An Excel 5 workbook (BIFF5) of one worksheet: texts in the given code page,
// numbers, dates with a date format, logical values; at most 16384 rows. Its
// stream goes into a compound document as Excel 5 writes it.

#include "dbf/value.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace veld::core::exportfile {

inline constexpr int Excel5MaxRows = 16384;

class Excel5Writer {
public:
    Excel5Writer(const QString& sheetName, int codePage);
    // Cells left to right; a null value or an empty text or date leaves the cell empty.
    void addRow(const std::vector<dbf::Value>& cells);
    int rows() const { return m_rows; }
    // The whole file.
    QByteArray file() const;

private:
    QByteArray globals(quint32 sheetOffset) const;
    QByteArray sheet() const;

    QString m_sheetName;
    int m_codePage;
    QByteArray m_cells;  // the cell records in row order
    int m_rows = 0;
    int m_columns = 0;
};

}  // namespace veld::core::exportfile

#pragma once
// A compound document (the container of the older Office files) holding one
// stream, as Excel 5 keeps its workbook in the stream "Book". Sectors of 512
// bytes; the stream is padded to 4096 bytes so that it never needs the
// container's small-stream area.

#include <QByteArray>
#include <QString>

namespace veld::core::exportfile {

QByteArray compoundFile(const QString& streamName, const QByteArray& stream);

}  // namespace veld::core::exportfile

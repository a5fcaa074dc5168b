#pragma once
// The value forms of the tax administration's filing files and the bytes they
// become: windows-1250 with character references for what the page lacks,
// the XML specials of attribute values and of element text escaped, control
// characters dropped. The file is written under a temporary name, read back
// as well-formed XML and renamed once complete.

#include "dbf/value.h"

#include <QByteArray>
#include <QString>

namespace veld::core::filing {

// Whole number, minus sign when negative, "0" for zero; empty or null is 0.
QString integerValue(const dbf::Value& v);
// Two places after a decimal comma: 25 -> "25,00".
QString decimalValue(const dbf::Value& v);
// The stored text without leading and trailing blanks.
QString textValue(const dbf::Value& v);
// "A" for true, "N" otherwise.
QString flagValue(const dbf::Value& v);
// dd.mm.yyyy; an empty date gives "".
QString dateValue(const dbf::Value& v);
// A postcode kept as a number or as text ("280 02"): its digits, no blanks.
QString postcodeValue(const dbf::Value& v);
// As integerValue, but "" for zero.
QString countValue(const dbf::Value& v);

// One attribute value as it goes between the quotes: control characters and
// U+FFFE, U+FFFF dropped, & < " as entity references, then windows-1250
// with &#NNNN; for any character the page cannot hold.
QByteArray attributeBytes(QStringView value);
// One element's text: as an attribute value, but > as &gt; (so "]]>" cannot
// end up in it) and a double quote as it stands.
QByteArray textBytes(QStringView value);
// A line of markup (names and constants only) in windows-1250.
QByteArray markupBytes(QStringView text);

inline constexpr char LineEnd[] = "\r\n";

// The tax administration's envelope around a filing: the XML declaration,
// <Pisemnost> with the portal's software version and the form's root element
// with its layout version, each on its own line; and their closing tags.
QByteArray envelopeStart(const char* softwareVersion, const char* root, const char* layoutVersion);
QByteArray envelopeEnd(const char* root);

// Writes the bytes under a temporary name beside the file (the file's name,
// ".veld-" and six letters or digits), reads them back as XML and renames the
// copy to the file only when they are well-formed, replacing a file of that
// name; a failure leaves the old file (or none) in place. Copies of that name
// that no running writer holds (left by a writer that was killed) are removed
// first. Error(Io) names the file; an existing file we may not write is
// refused as well; Error(Validation) names the element or attribute where the
// bytes stop being well-formed XML.
void writeFileWhole(const QString& path, const QByteArray& bytes);

// The place where the bytes stop being well-formed XML ("údaj PojUli, řádek
// 12: ..."), or empty when they are well-formed.
QString xmlFault(const QByteArray& bytes);

// The name of a temporary copy for `fileName`, and whether `candidate` is one.
QString temporaryCopyName(const QString& fileName);
bool isTemporaryCopyOf(const QString& fileName, const QString& candidate);

}  // namespace veld::core::filing

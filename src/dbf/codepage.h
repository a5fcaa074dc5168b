#pragma once
// Single-byte code pages of the tables and the filing files, and the code-page
// byte (the "language driver") of a table header.

#include <QByteArray>
#include <QString>
#include <optional>

namespace veld::dbf {

// Code pages by their usual numbers: 437, 850, 852, 895 (Kamenický), 1250, 1251, 1252.
// decode, encode and canEncode throw Error(ErrorKind::Unsupported) for any other page.
bool isSupportedCodePage(int codePage);

// Decodes bytes of the code page. Bytes the page leaves undefined become U+FFFD.
QString decode(const QByteArray& bytes, int codePage);
QString decode(const char* data, qsizetype size, int codePage);

// Encodes text into the code page. A character the page cannot hold is written
// as its letter without the diacritic where that letter exists (Ł -> L), else '?'.
QByteArray encode(QStringView text, int codePage);
// True when every character of text is held by the code page as it is.
bool canEncode(QStringView text, int codePage);

// The header byte at offset 29 of a table and the code page it names; 0 names none.
// A known mark may name a page we do not support (0x26: 866); check isSupportedCodePage.
std::optional<int> codePageFromHeaderByte(unsigned char mark);
unsigned char headerByteForCodePage(int codePage);  // 0 when the page has no mark

}  // namespace veld::dbf

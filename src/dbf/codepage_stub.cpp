// Temporary stand-in for codepage.cpp until it lands: ICU converters for the
// Windows and DOS pages, nothing more.
#include "codepage.h"

#include <unicode/ucnv.h>

#include <memory>

namespace veld::dbf {

namespace {

const char* icuName(int codePage)
{
    switch (codePage) {
    case 437: return "ibm-437";
    case 850: return "ibm-850";
    case 852: return "ibm-852";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    default: return nullptr;
    }
}

struct Closer {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

std::unique_ptr<UConverter, Closer> converter(int codePage)
{
    const char* name = icuName(codePage);
    if (!name)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, Closer> c(ucnv_open(name, &status));
    if (U_FAILURE(status))
        return {};
    return c;
}

}  // namespace

bool isSupportedCodePage(int codePage) { return icuName(codePage) != nullptr; }

QString decode(const char* data, qsizetype size, int codePage)
{
    auto c = converter(codePage);
    if (!c)
        return QString::fromLatin1(data, size);
    QString out(size * 2 + 1, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(c.get(), reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                              data, static_cast<int32_t>(size), &status);
    out.resize(U_FAILURE(status) ? 0 : n);
    return out;
}

QString decode(const QByteArray& bytes, int codePage) { return decode(bytes.constData(), bytes.size(), codePage); }

QByteArray encode(QStringView text, int codePage)
{
    auto c = converter(codePage);
    if (!c)
        return text.toLatin1();
    QByteArray out(text.size() * 4 + 1, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setSubstChars(c.get(), "?", 1, &status);
    int32_t n = ucnv_fromUChars(c.get(), out.data(), static_cast<int32_t>(out.size()),
                                reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()),
                                &status);
    out.resize(U_FAILURE(status) ? 0 : n);
    return out;
}

bool canEncode(QStringView text, int codePage) { return decode(encode(text, codePage), codePage) == text; }

std::optional<int> codePageFromHeaderByte(unsigned char mark)
{
    switch (mark) {
    case 0x01: return 437;
    case 0x02: return 850;
    case 0x03: return 1252;
    case 0x64: return 852;
    case 0x68: return 895;
    case 0xC8: return 1250;
    case 0xC9: return 1251;
    default: return std::nullopt;
    }
}

unsigned char headerByteForCodePage(int codePage)
{
    switch (codePage) {
    case 437: return 0x01;
    case 850: return 0x02;
    case 1252: return 0x03;
    case 852: return 0x64;
    case 895: return 0x68;
    case 1250: return 0xC8;
    case 1251: return 0xC9;
    default: return 0;
    }
}

}  // namespace veld::dbf

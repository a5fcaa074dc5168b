#pragma once
// Reads the tag list of a compound index (.CDX) as FoxPro 2 and Visual FoxPro
// write it: names, key and filter expressions and the flags of each tag. We
// build our orders in memory from these definitions and never write a .CDX,
// so the keys stored in the file are not read at all.

#include <QString>
#include <vector>

namespace veld::dbf {

struct CdxTag {
    QString name;           // as the file holds it (FoxPro writes it in capitals)
    QString keyExpression;
    QString forExpression;  // empty when the tag has no filter
    int keyLength = 0;      // bytes of one key in the file
    bool unique = false;
    bool candidate = false;  // Visual FoxPro primary and candidate keys
    bool descending = false;
};

// The tags in the order of the file's tag directory (by name); expression
// texts are read in the code page of the table (literals may hold letters).
// Throws Error(Io) when the file cannot be read and Error(Damaged), naming the
// file, when it is not a sound compound index.
std::vector<CdxTag> readCdxTags(const QString& path, int codePage = 1250);

// The structural index of a table: the .CDX beside it with the same base name,
// both compared without regard to case; empty when there is none.
QString structuralCdxPath(const QString& tablePath);

}  // namespace veld::dbf

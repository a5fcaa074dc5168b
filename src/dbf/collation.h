#pragma once
// Text order and the xBase text comparison rules.
//
// Two orders: Machine (code point by code point) and Czech (the ICU collator
// for "cs" at tertiary strength: "ch" is one letter after "h", "č" follows "c",
// accents and then case only break ties).
//
// Equality (the = operator) never looks at the collation: it is the prefix
// rule of textEquals(). Ordering (<, >, ...) uses the collation through
// orderTexts().
//
// Seeking by a prefix in an index whose keys are sortKey() bytes:
//   1. take the first key >= prefixSortKey(prefix) (plain byte comparison);
//   2. the seek succeeds when textStartsWith(text of that key, prefix) holds;
//      otherwise no key of the index starts with the prefix.
// This works because the keys whose text starts with the prefix form one
// unbroken run in key order and no key before the run reaches
// prefixSortKey(prefix). Under Czech rules "starts with" compares letters at
// the primary level: case and accents are ignored ("nov" finds "Novák") and
// "ch" is one letter, so "c" does not find "chata" (it sorts after "h").
// An exact seek pads the text as the keys are padded, takes the first key >=
// sortKey(text) and checks that the bytes are equal.

#include <QByteArray>
#include <string>
#include <QStringView>

namespace veld::dbf {

enum class Collation { Machine, Czech };

struct CompareSettings {
    bool exact = false;  // SET EXACT: compare whole texts, trailing blanks aside
    Collation collation = Collation::Machine;
};

// Full comparison of two texts in the given order: <0, 0, >0.
int compareText(QStringView a, QStringView b, Collation collation);

// The = rule. Not exact: true when `left` begins with `right` (so anything
// equals ""). Exact: equal after dropping trailing blanks of both.
bool textEquals(QStringView left, QStringView right, bool exact);

// The order that <, <=, >, >= give texts: consistent with textEquals(), so
// "ABCD" >= "AB" and "ABCD" <= "AB" both hold when not exact.
int orderTexts(QStringView left, QStringView right, const CompareSettings& settings);

// Bytes whose plain byte order is compareText() order (no terminating zero).
QByteArray sortKey(QStringView text, Collation collation);
// The same bytes added to the end of out (orders build millions of them).
void appendSortKey(QStringView text, Collation collation, std::string& out);

// Seek support (see the top of this file).
QByteArray prefixSortKey(QStringView prefix, Collation collation);
bool textStartsWith(QStringView text, QStringView prefix, Collation collation);

}  // namespace veld::dbf

#pragma once
// A written file against its copy in tests/core/golden, and an outside XML
// reader's word that it is well-formed.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace veld::fixture {

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compares with tests/core/golden/NAME; a difference leaves the bytes beside
// the build for a look.
inline void expectGolden(const QByteArray& actual, const QString& name)
{
    const QByteArray expected = readBytes(QStringLiteral(VELD_SOURCE_DIR "/tests/core/golden/") + name);
    ASSERT_FALSE(expected.isEmpty()) << "missing " << name.toStdString();
    if (actual != expected) {
        QFile out(QStringLiteral(VELD_BINARY_DIR "/") + name);
        if (out.open(QIODevice::WriteOnly))
            out.write(actual);
        FAIL() << name.toStdString() << " differs; written to " << out.fileName().toStdString();
    }
}

inline bool xmllintAccepts(const QString& path, QString* errors)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/xmllint"), {QStringLiteral("--noout"), path});
    if (!p.waitForFinished(30000))
        return false;
    *errors = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace veld::fixture

#pragma once
// Filing files against the golden files of tests/core/golden, byte for byte,
// and an outside XML reader's word that a file is well-formed. A file that
// differs is written beside the build for a look.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace veld::fixture {

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray goldenBytes(const QString& name)
{
    return readBytes(QStringLiteral(VELD_SOURCE_DIR "/tests/core/golden/") + name);
}

inline void expectGolden(const QByteArray& actual, const QString& name)
{
    const QByteArray expected = goldenBytes(name);
    ASSERT_FALSE(expected.isEmpty()) << "missing " << name.toStdString();
    if (actual != expected) {
        QFile out(QStringLiteral(VELD_BINARY_DIR "/") + name);
        if (out.open(QIODevice::WriteOnly))
            out.write(actual);
        FAIL() << name.toStdString() << " differs; written to " << out.fileName().toStdString();
    }
}

inline bool haveXmllint() { return QFile::exists(QStringLiteral("/usr/bin/xmllint")); }

// xmllint --noout over a file; its complaints in *errors.
inline bool xmllintAccepts(const QString& path, QString* errors)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/xmllint"), {QStringLiteral("--noout"), path});
    if (!p.waitForFinished(30000))
        return false;
    *errors = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The same over bytes, written to a file of their own.
inline bool xmllintAccepts(const QByteArray& bytes, QString* errors)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.xml"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return xmllintAccepts(path, errors);
}

}  // namespace veld::fixture

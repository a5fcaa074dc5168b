#pragma once
// Helpers of the report tests: the personal return's table with one test
// record, rows over a cursor, and pdftotext.

#include "core/report/layoutfile.h"
#include "core/report/pagemodel.h"
#include "core/schema/layouts.h"
#include "dbf/cursor.h"
#include "dbf/expr.h"
#include "dbf/table.h"
#include "ui/report/reportoutput.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace veld::ui::test {

// 17DAN with one record of Czech names, a date, an amount and a mark.
inline std::shared_ptr<dbf::Table> personalReturn(const QString& path)
{
    std::shared_ptr<dbf::Table> t = dbf::Table::create(path, core::schema::tableLayout(u"17DAN").fields);
    const auto at = [&](const char* name) { return t->fieldIndex(QString::fromLatin1(name)); };
    t->append({{at("rok"), dbf::Value(2017)},
               {at("d6"), dbf::Value("Šťastný")},
               {at("d8"), dbf::Value("Jiří")},
               {at("d9"), dbf::Value("Ing.")},
               {at("d3b"), dbf::Value(QDate(2017, 3, 9))},
               {at("d31"), dbf::Value(1234567)},
               {at("d5"), dbf::Value(true)}});
    return t;
}

// The records of a main cursor, with one record of another table beside it
// under an alias (the return's pages reach _d_pril2, the attachments _dan).
class RowsWithSide : public core::report::RowSource {
public:
    RowsWithSide(dbf::Cursor& main, QString sideAlias, dbf::Cursor& side)
        : m_main(main), m_sideAlias(std::move(sideAlias)), m_side(side)
    {
        m_context.setFields([this](QStringView alias, QStringView name) -> std::optional<dbf::Value> {
            dbf::Cursor* c = alias.isEmpty()                                             ? &m_main
                             : alias.compare(m_sideAlias, Qt::CaseInsensitive) == 0 ? &m_side
                                                                                        : nullptr;
            if (!c || c->table().fieldIndex(name) < 0)
                return std::nullopt;
            return c->value(name);
        });
    }
    bool first() override
    {
        m_main.top();
        m_side.top();
        return !m_main.eof();
    }
    bool next() override
    {
        m_main.skip();
        return !m_main.eof();
    }
    const dbf::EvalContext& context() const override { return m_context; }

private:
    dbf::Cursor& m_main;
    QString m_sideAlias;
    dbf::Cursor& m_side;
    dbf::MapContext m_context;
};

// The records a cursor shows, with their fields as unqualified names.
class CursorRows : public core::report::RowSource {
public:
    explicit CursorRows(dbf::Cursor& cursor) : m_cursor(cursor)
    {
        m_context.setFields([this](QStringView alias, QStringView name) -> std::optional<dbf::Value> {
            if (!alias.isEmpty() || m_cursor.table().fieldIndex(name) < 0)
                return std::nullopt;
            return m_cursor.value(name);
        });
    }
    bool first() override
    {
        m_cursor.top();
        return !m_cursor.eof();
    }
    bool next() override
    {
        m_cursor.skip();
        return !m_cursor.eof();
    }
    const dbf::EvalContext& context() const override { return m_context; }

private:
    dbf::Cursor& m_cursor;
    dbf::MapContext m_context;
};

// The text of a PDF file as pdftotext lays it out.
inline QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          path, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000)) << "pdftotext";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Positions of the pieces in the text, in order; -1 for a piece missing or out of order.
inline std::vector<qsizetype> inOrder(const QString& text, const QStringList& pieces)
{
    std::vector<qsizetype> at;
    qsizetype from = 0;
    for (const QString& piece : pieces) {
        const qsizetype i = text.indexOf(piece, from);
        at.push_back(i);
        if (i >= 0)
            from = i + piece.size();
    }
    return at;
}

// Every piece found in the text, in this order.
inline void expectInOrder(const QString& text, const QStringList& expected)
{
    const auto at = inOrder(text, expected);
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_GE(at[size_t(i)], 0) << expected[i].toStdString() << " in\n" << text.toStdString();
}

// 17DAN holding only the year and the taxpayer's tax number, as the
// attachments' sheets read it beside their own record.
inline std::shared_ptr<dbf::Table> returnWithTaxNumber(const QString& path, const char* dic)
{
    std::shared_ptr<dbf::Table> t = dbf::Table::create(path, core::schema::tableLayout(u"17DAN").fields);
    t->append({{t->fieldIndex(u"rok"), dbf::Value(2017)}, {t->fieldIndex(u"d1"), dbf::Value(dic)}});
    return t;
}

// One sheet of reportd17 printed over the main table's record with a side
// table's record beside it: the text pdftotext reads from the PDF written
// into the folder. The sheet must come out as one page.
inline QString printedSheet(const QString& layout, const std::shared_ptr<dbf::Table>& main, const QString& sideAlias,
                            const std::shared_ptr<dbf::Table>& side, const QString& folder)
{
    namespace rep = veld::core::report;
    dbf::Cursor m(main);
    dbf::Cursor d(side);
    RowsWithSide rows(m, sideAlias, d);
    rep::RunOptions options;
    options.fourDigitYears = true;
    const rep::Document doc =
        rep::runLayout(rep::readLayout(QStringLiteral(VELD_SOURCE_DIR "/reportd17/") + layout + ".vlr"), rows, options);
    EXPECT_EQ(doc.pages.size(), 1u) << layout.toStdString();
    const QString pdf = QDir(folder).filePath(layout + ".pdf");
    report::writePdf(doc, pdf);
    return pdfText(pdf);
}

}  // namespace veld::ui::test

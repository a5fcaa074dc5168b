#pragma once
// A layout run over rows: the pages as positioned texts, lines and boxes,
// ready for any painter. Without a detail band each row gives one page; with
// one, the rows fill the band page after page and the page items take the
// page's first row. No row at all still gives one page, its fields empty.

#include "layout.h"

#include "dbf/expr.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

namespace veld::core::report {

// The rows a layout runs over: the records a table shows, in its order.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual bool first() = 0;  // false when there is no row
    virtual bool next() = 0;   // false past the last row
    // Fields of the current row (empty values past the last) and everything else.
    virtual const dbf::EvalContext& context() const = 0;
};

// The program's setting for the years of printed dates (FoxPro's SET
// CENTURY): two digits, unless a print switches it on for its run.
bool fourDigitYears();
class FourDigitYears {
public:
    explicit FourDigitYears(bool on);  // until the end of the scope
    ~FourDigitYears();
    FourDigitYears(const FourDigitYears&) = delete;
    FourDigitYears& operator=(const FourDigitYears&) = delete;

private:
    bool m_previous;
};

struct RunOptions {
    bool fourDigitYears = report::fourDigitYears();
    QHash<QString, dbf::Value> variables;  // beside the context's own, e.g. XDIC
    // Procedures the layout's expressions call (P_TRADEK), keys in capitals;
    // each is given the current row's context.
    QHash<QString, std::function<dbf::Value(const dbf::EvalContext&)>> procedures;
};

struct DrawOp {
    enum Kind { Text, Line, Box };
    Kind kind = Text;
    Rect rect;  // tenths of a millimetre from the page's top left corner
    QString text;
    Font font;
    Align align = Align::Left;
    int pen = 0;
};

struct Page {
    std::vector<DrawOp> ops;
};

struct Document {
    QString title;
    Orientation orientation = Orientation::Portrait;
    int width = 2100;  // tenths of a millimetre
    int height = 2970;
    std::vector<Page> pages;
};

// Evaluation errors of a field's expression surface as Error naming the
// layout and the item's line.
Document runLayout(const Layout& layout, RowSource& rows, const RunOptions& options);

// A context that adds variables and switches the years of DTOC and TRANSFORM.
class ReportContext : public dbf::EvalContext {
public:
    ReportContext(const dbf::EvalContext& base, const RunOptions& options);
    std::optional<dbf::Value> field(QStringView alias, QStringView name) const override;
    std::optional<dbf::Value> variable(QStringView name) const override;
    const dbf::EvalSettings& settings() const override { return m_settings; }
    QDate today() const override { return m_base.today(); }
    std::optional<bool> deleted(QStringView alias) const override { return m_base.deleted(alias); }
    std::optional<qint64> recno(QStringView alias) const override { return m_base.recno(alias); }
    std::optional<dbf::Value> procedure(QStringView name) const override;

private:
    const dbf::EvalContext& m_base;
    const RunOptions& m_options;
    QHash<QString, dbf::Value> m_variables;  // keys in capitals
    dbf::EvalSettings m_settings;
};

}  // namespace veld::core::report

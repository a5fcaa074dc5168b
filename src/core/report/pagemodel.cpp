#include "pagemodel.h"

#include "dbf/error.h"

#include <algorithm>

namespace veld::core::report {

namespace {
bool g_fourDigitYears = false;
}

bool fourDigitYears()
{
    return g_fourDigitYears;
}

FourDigitYears::FourDigitYears(bool on) : m_previous(g_fourDigitYears)
{
    g_fourDigitYears = on;
}

FourDigitYears::~FourDigitYears()
{
    g_fourDigitYears = m_previous;
}

ReportContext::ReportContext(const dbf::EvalContext& base, const RunOptions& options)
    : m_base(base), m_options(options), m_settings(base.settings())
{
    m_settings.fourDigitYears = options.fourDigitYears;
    for (auto it = options.variables.begin(); it != options.variables.end(); ++it)
        m_variables.insert(it.key().toUpper(), it.value());
}

std::optional<dbf::Value> ReportContext::field(QStringView alias, QStringView name) const
{
    return m_base.field(alias, name);
}

std::optional<dbf::Value> ReportContext::variable(QStringView name) const
{
    auto it = m_variables.constFind(name.toString().toUpper());
    if (it != m_variables.constEnd())
        return *it;
    return m_base.variable(name);
}

std::optional<dbf::Value> ReportContext::procedure(QStringView name) const
{
    auto it = m_options.procedures.constFind(name.toString().toUpper());
    if (it != m_options.procedures.constEnd())
        return (*it)(*this);
    return m_base.procedure(name);
}

namespace {

class Runner {
public:
    Runner(const Layout& layout, RowSource& rows, const RunOptions& options)
        : m_layout(layout), m_rows(rows), m_options(options)
    {
        for (const Item& item : layout.items)
            m_exprs.push_back(item.kind == ItemKind::Field ? dbf::Expr::parse(item.expression) : dbf::Expr());
    }

    Document run()
    {
        Document doc;
        doc.title = m_layout.name;
        doc.orientation = m_layout.orientation;
        doc.width = m_layout.pageWidth();
        doc.height = m_layout.pageHeight();
        bool more = m_rows.first();
        if (!m_layout.detail) {
            do {
                Page page;
                draw(page, Band::Page, 0);
                doc.pages.push_back(std::move(page));
            } while (more && (more = m_rows.next()));
            return doc;
        }
        const Detail& detail = *m_layout.detail;
        const int perPage = detail.rowsPerPage();
        int end = detail.top;  // where the last page's rows end
        do {
            Page page;
            draw(page, Band::Page, 0);
            end = detail.top;
            for (int row = 0; more && row < perPage; ++row) {
                draw(page, Band::Detail, end);
                end += detail.height;
                more = m_rows.next();
            }
            doc.pages.push_back(std::move(page));
        } while (more);
        drawSummary(doc, end);
        return doc;
    }

private:
    // The summary below the last row, on a page of its own when it does not
    // fit above the band's bottom.
    void drawSummary(Document& doc, int end)
    {
        int height = 0;
        bool any = false;
        for (const Item& item : m_layout.items) {
            if (item.band == Band::Summary) {
                any = true;
                height = std::max(height, item.rect.y + std::max(item.rect.h, 0));
            }
        }
        if (!any)
            return;
        if (end + height > m_layout.detail->bottom && end > m_layout.detail->top) {
            Page page;
            draw(page, Band::Page, 0);
            doc.pages.push_back(std::move(page));
            end = m_layout.detail->top;
        }
        draw(doc.pages.back(), Band::Summary, end);
    }

    void draw(Page& page, Band band, int offset)
    {
        const ReportContext context(m_rows.context(), m_options);
        for (size_t i = 0; i < m_layout.items.size(); ++i) {
            const Item& item = m_layout.items[i];
            if (item.band != band)
                continue;
            DrawOp op;
            op.rect = item.rect;
            op.rect.y += offset;
            op.pen = item.pen;
            switch (item.kind) {
            case ItemKind::Line:
                op.kind = DrawOp::Line;
                break;
            case ItemKind::Box:
                op.kind = DrawOp::Box;
                break;
            case ItemKind::Text:
            case ItemKind::Field:
                op.kind = DrawOp::Text;
                op.font = m_layout.fontOf(item);
                op.align = item.align;
                op.text = item.kind == ItemKind::Text ? item.text : evaluate(i, context);
                if (op.text.isEmpty())
                    continue;
                break;
            }
            page.ops.push_back(std::move(op));
        }
    }

    QString evaluate(size_t i, const dbf::EvalContext& context)
    {
        const Item& item = m_layout.items[i];
        try {
            return formatValue(m_exprs[i].evaluate(context), item.format, m_options.fourDigitYears);
        } catch (const dbf::Error& e) {
            throw dbf::Error(e.kind(), QStringLiteral("Sestava %1, řádek %2 (%3): %4")
                                           .arg(m_layout.name)
                                           .arg(item.line)
                                           .arg(item.expression, e.message()));
        }
    }

    const Layout& m_layout;
    RowSource& m_rows;
    const RunOptions& m_options;
    std::vector<dbf::Expr> m_exprs;
};

}  // namespace

Document runLayout(const Layout& layout, RowSource& rows, const RunOptions& options)
{
    return Runner(layout, rows, options).run();
}

}  // namespace veld::core::report

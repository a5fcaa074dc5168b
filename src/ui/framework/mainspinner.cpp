#include "mainspinner.h"

#include "core/textrules.h"
#include "dbf/error.h"
#include "dbf/field.h"
#include "dbf/value.h"
#include "fieldtext.h"
#include "mainform.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace veld::ui {

using dbf::Decimal;

MainSpinner::MainSpinner(QWidget* parent) : QAbstractSpinBox(parent)
{
    setBackground(this, leaveColour);
    setAlignment(Qt::AlignRight);
    show(Decimal(0));
}

static std::optional<Decimal> readNumber(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Decimal(0);
    try {
        return core::parseNumber(text);
    } catch (const dbf::Error&) {
        return std::nullopt;
    }
}

Decimal MainSpinner::value() const { return readNumber(lineEdit()->text()).value_or(Decimal(0)); }

void MainSpinner::show(const Decimal& v) { lineEdit()->setText(core::formatNumber(v, m_decimals, false)); }

void MainSpinner::setValue(const Decimal& v) { show(std::clamp(v, m_low, m_high)); }

void MainSpinner::setRange(const Decimal& low, const Decimal& high)
{
    m_low = low;
    m_high = high;
    setValue(value());
}

void MainSpinner::setDecimals(int decimals)
{
    m_decimals = std::max(decimals, 0);
    show(value());
}

void MainSpinner::stepBy(int steps)
{
    Decimal v = value();
    for (int i = 0; i < std::abs(steps); ++i)
        v = steps > 0 ? v + m_step : v - m_step;
    setValue(v);
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled MainSpinner::stepEnabled() const
{
    StepEnabled e = StepNone;
    if (value() < m_high)
        e |= StepUpEnabled;
    if (value() > m_low)
        e |= StepDownEnabled;
    return e;
}

QValidator::State MainSpinner::validate(QString& input, int&) const
{
    if (input.trimmed().isEmpty() || input.trimmed() == u"-")
        return QValidator::Intermediate;
    return readNumber(input) ? QValidator::Acceptable : QValidator::Invalid;
}

void MainSpinner::bind(const QString& controlSource)
{
    setControlSource(controlSource);
    if (MainForm* form = formOf(this))
        if (auto def = form->boundField(controlSource))
            m_decimals = def->decimals;
    refresh();
}

void MainSpinner::refresh()
{
    MainForm* form = formOf(this);
    if (!form || !isBound())
        return;
    guarded(this, objectName() + QStringLiteral(".Refresh"), [&] {
        const dbf::Value v = form->readBound(controlSource());
        show(v.type() == dbf::ValueType::Number ? v.number() : Decimal(0));
    });
}

void MainSpinner::commit()
{
    MainForm* form = formOf(this);
    if (form && isBound()) {
        guarded(this, objectName() + QStringLiteral(".Valid"), [&] {
            const dbf::Value v(value().rounded(m_decimals).withScale(m_decimals));
            if (!sameValue(form->readBound(controlSource()), v))
                form->writeBound(controlSource(), v);
        });
    }
    runLeaveHandler(this);
}

void MainSpinner::focusInEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusInEvent(event);
    if (m_inField)
        return;
    m_inField = true;
    setBackground(this, focusColour);
    lineEdit()->selectAll();
}

void MainSpinner::focusOutEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusOutEvent(event);
    if (!m_inField || !focusOutLeaves(event, this))
        return;
    m_inField = false;
    setBackground(this, leaveColour);
    commit();
}

}  // namespace veld::ui

#pragma once
// mainspinner: a number box with up and down steps. Colours and select-all as
// the text box; the number is exact (a Decimal), shown with the decimal comma.

#include "fieldcontrol.h"

#include <QAbstractSpinBox>
// moc of Qt 6.4 cannot read the C++20 library headers behind these.
#ifndef Q_MOC_RUN
#include "dbf/decimal.h"
#endif

namespace veld::ui {

class MainSpinner : public QAbstractSpinBox, public FieldControl {
    Q_OBJECT
public:
    explicit MainSpinner(QWidget* parent = nullptr);
    ControlKind controlKind() const override { return ControlKind::Spinner; }

    dbf::Decimal value() const;
    void setValue(const dbf::Decimal& value);
    void setRange(const dbf::Decimal& low, const dbf::Decimal& high);
    void setIncrement(const dbf::Decimal& step) { m_step = step; }
    void setDecimals(int decimals);

    void bind(const QString& controlSource);
    void refresh() override;
    void commit() override;
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void show(const dbf::Decimal& v);
    dbf::Decimal m_low{-999999999};
    dbf::Decimal m_high{999999999};
    dbf::Decimal m_step{1};
    int m_decimals = 0;
    bool m_inField = false;
};

}  // namespace veld::ui

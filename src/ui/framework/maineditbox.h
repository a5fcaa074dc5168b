#pragma once
// maineditbox: a memo or long text field. Colours and select-all as the text
// box; leaving writes the field and ends a detail row, but does not set LastField.

#include "fieldcontrol.h"

#include <QPlainTextEdit>

namespace veld::ui {

class MainEditBox : public QPlainTextEdit, public FieldControl {
    Q_OBJECT
public:
    explicit MainEditBox(QWidget* parent = nullptr);
    ControlKind controlKind() const override { return ControlKind::EditBox; }

    void bind(const QString& controlSource);
    void refresh() override;
    void commit() override;

    bool detailField() const { return m_detailField; }
    void setDetailField(bool on) { m_detailField = on; }
    bool detailFieldLast() const { return m_detailFieldLast; }
    void setDetailFieldLast(bool on) { m_detailFieldLast = on; }

signals:
    void left();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_detailField = false;
    bool m_detailFieldLast = false;
    bool m_inField = false;
};

}  // namespace veld::ui

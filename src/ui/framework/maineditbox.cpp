#include "maineditbox.h"

#include "dbf/value.h"
#include "fieldtext.h"
#include "maingrid.h"
#include "mainform.h"
#include "ui/notice.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace veld::ui {

MainEditBox::MainEditBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setBackground(this, leaveColour);
    setTabChangesFocus(true);
}

void MainEditBox::bind(const QString& controlSource)
{
    setControlSource(controlSource);
    refresh();
}

void MainEditBox::refresh()
{
    MainForm* form = formOf(this);
    if (!isBound() || !form)
        return;
    guarded(this, objectName() + QStringLiteral(".Refresh"), [&] {
        const dbf::Value v = form->readBound(controlSource());
        setPlainText(v.type() == dbf::ValueType::Text ? v.text() : QString());
    });
}

void MainEditBox::commit()
{
    MainForm* form = formOf(this);
    if (form && isBound()) {
        guarded(this, objectName() + QStringLiteral(".Valid"), [&] {
            // Line breaks are stored as the tables keep them: CR LF.
            QString text = toPlainText();
            text.replace(u'\n', QStringLiteral("\r\n"));
            const dbf::Value v(text);
            if (!sameValue(form->readBound(controlSource()), v))
                form->writeBound(controlSource(), v);
        });
    }
    runLeaveHandler(this);
    if (form && m_detailField && !form->gridPropertyEdit().isEmpty()) {
        if (auto* grid = qobject_cast<MainGrid*>(form->controlAt(form->gridPropertyEdit())))
            grid->refreshRows();
        if (m_detailFieldLast) {
            CINK();
            showStatus(QStringLiteral("Konec řádku..."));
            QPointer<QWidget> target = form->controlAt(form->gridEditButton());
            if (target)
                QTimer::singleShot(0, target, [target] { target->setFocus(Qt::OtherFocusReason); });
        }
    }
    emit left();
}

void MainEditBox::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    if (m_inField)
        return;
    m_inField = true;
    setBackground(this, focusColour);
    selectAll();
}

void MainEditBox::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (!m_inField || !focusOutLeaves(event, this))
        return;
    m_inField = false;
    setBackground(this, leaveColour);
    commit();
}

void MainEditBox::keyPressEvent(QKeyEvent* event)
{
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace veld::ui

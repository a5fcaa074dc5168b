/*
 * Runs a control's enter and leave handlers inside guard, under a name built from the widget's
 * object name, so a reported error names its control.
 */
#include "fieldcontrol.h"

#include "mainform.h"

#include <QWidget>

namespace veld::ui {

void FieldControl::guarded(QWidget* where, const QString& method, const std::function<void()>& fn)
{
    MainForm* form = formOf(where);
    // A widget that belongs to no main form reports through noSite().
    guard(form ? static_cast<ErrorSite&>(*form) : noSite(), ErrorContext(method), fn);
}

void FieldControl::runLeaveHandler(QWidget* self)
{
    if (m_leaveHandler)
        guarded(self, self->objectName() + QStringLiteral(".Valid"), m_leaveHandler);
}

void FieldControl::runEnterHandler(QWidget* self)
{
    if (m_enterHandler)
        guarded(self, self->objectName() + QStringLiteral(".GotFocus"), m_enterHandler);
}

}  // namespace veld::ui

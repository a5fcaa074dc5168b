#pragma once
// A control bound to a field ("alias.field", as written on the control): it
// reads the field on refresh and writes it at once when left, since the forms
// store every change without buffering. Leaving runs the control's handler on
// every focus-out, changed or not.

#include "control.h"

#include <QString>
#include <functional>

namespace veld::ui {

class FieldControl : public Control {
public:
    QString controlSource() const { return m_controlSource; }
    void setControlSource(const QString& source) { m_controlSource = source; }
    bool isBound() const { return !m_controlSource.isEmpty(); }

    // Reads the bound field into the control.
    virtual void refresh() = 0;
    // Writes the control's value when it differs from the field and runs the
    // leave steps; the focus stays where it is.
    virtual void commit() = 0;
    // Runs the control's checks on what it holds, as leaving it would: false
    // when it refuses (it has said why and keeps the focus). Whatever takes
    // the focus away asks this first.
    virtual bool acceptsValue() { return true; }

    // The method run on leaving (the forms' line rules hang here).
    void setLeaveHandler(std::function<void()> handler) { m_leaveHandler = std::move(handler); }
    // The method run when the user really enters the control (the forms'
    // entry presets): not when the focus only comes back from another window
    // or a popup.
    void setEnterHandler(std::function<void()> handler) { m_enterHandler = std::move(handler); }

protected:
    // Runs fn at the event boundary: an error is reported, never thrown on.
    static void guarded(QWidget* where, const QString& method, const std::function<void()>& fn);
    void runLeaveHandler(QWidget* self);
    void runEnterHandler(QWidget* self);

private:
    QString m_controlSource;
    std::function<void()> m_leaveHandler;
    std::function<void()> m_enterHandler;
};

}  // namespace veld::ui

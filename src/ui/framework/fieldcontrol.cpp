#include "fieldcontrol.h"

#include "dbf/error.h"
#include "ui/msgbox.h"

#include <QWidget>

namespace veld::ui {

void FieldControl::guarded(QWidget* where, const QString& method, const std::function<void()>& fn)
{
    Q_UNUSED(where);
    try {
        fn();
    } catch (const dbf::Error& e) {
        MsgBoxErr(e.message() + u'\r' + method, QStringLiteral("CHYBA"));
    } catch (const std::exception& e) {
        MsgBoxErr(QString::fromLocal8Bit(e.what()) + u'\r' + method, QStringLiteral("CHYBA"));
    }
}

void FieldControl::runLeaveHandler(QWidget* self)
{
    if (m_leaveHandler)
        guarded(self, self->objectName() + QStringLiteral(".Valid"), m_leaveHandler);
}

}  // namespace veld::ui

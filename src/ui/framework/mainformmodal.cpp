#include "mainformmodal.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPointer>

namespace veld::ui {

MainFormModal::MainFormModal(QWidget* parent, dbf::TableSet* callerSet) : MainForm(parent, callerSet) {}

void MainFormModal::makeTaxForm()
{
    m_modal = false;
    m_minMax = true;
    setGridProperty({});
    setGridPropertyChild({});
    setGridPropertyEdit({});
    setGridEditButton({});
    setPageFrameProperty({});
}

void MainFormModal::showForm()
{
    if (!m_modal) {
        MainForm::showForm();
        return;
    }
    // Over the main window: a window of its own, blocking the others.
    QWidget* owner = mdiArea() ? mdiArea()->window() : nullptr;
    if (owner && parentWidget() != owner) {
        const QPoint at = pos();
        setParent(owner, Qt::Dialog);
        move(at);
    } else if (!owner) {
        setWindowFlag(Qt::Dialog, true);
    }
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

QVariant MainFormModal::exec(const QVariant& parameter)
{
    QPointer<MainFormModal> self(this);
    if (!startUp(parameter)) {
        delete this;
        return false;
    }
    if (!self || isReleased())
        return false;
    // The window may be deleted before the loop returns: take the value as it closes.
    QVariant result = false;
    QEventLoop loop;
    connect(this, &MainForm::released, &loop, [&] {
        result = m_uRetVal;
        loop.quit();
    });
    loop.exec();
    return result;
}

bool MainFormModal::keyPreview(QKeyEvent* event)
{
    if (MainForm::keyPreview(event))
        return true;  // a cancel button answers Esc itself
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        release();
        return true;
    }
    return false;
}

}  // namespace veld::ui

#include "control.h"

#include "mainform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <utility>

namespace veld::ui {

ControlKind controlKindOf(const QWidget* w)
{
    if (auto* c = dynamic_cast<const Control*>(w))
        return c->controlKind();
    if (qobject_cast<const QLineEdit*>(w))
        return ControlKind::TextBox;
    if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
        return ControlKind::EditBox;
    if (qobject_cast<const QCheckBox*>(w))
        return ControlKind::CheckBox;
    if (qobject_cast<const QRadioButton*>(w))
        return ControlKind::OptionButton;
    if (qobject_cast<const QAbstractButton*>(w))
        return ControlKind::CommandButton;
    if (qobject_cast<const QComboBox*>(w))
        return ControlKind::ComboBox;
    if (qobject_cast<const QAbstractSpinBox*>(w))
        return ControlKind::Spinner;
    if (qobject_cast<const QListView*>(w))
        return ControlKind::ListBox;
    if (qobject_cast<const QTabWidget*>(w))
        return ControlKind::PageFrame;
    // Only plain containers are walked; composite widgets of unknown make are not.
    const QMetaObject* m = w->metaObject();
    if (m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject ||
        m == &QGroupBox::staticMetaObject || m == &QStackedWidget::staticMetaObject)
        return ControlKind::Container;
    return ControlKind::Other;
}

bool noReadOnlyOf(const QWidget* w)
{
    if (auto* c = dynamic_cast<const Control*>(w))
        return c->noReadOnly();
    return w->property("NoReadOnly").toBool();
}

MainForm* formOf(const QWidget* w)
{
    for (auto* p = const_cast<QWidget*>(w); p; p = p->parentWidget()) {
        if (auto* f = qobject_cast<MainForm*>(p))
            return f;
    }
    return nullptr;
}

namespace {

// The control a leave by the user's move is handing the focus to.
struct PendingEntry {
    QPointer<QWidget> target;
    Qt::FocusReason reason = Qt::OtherFocusReason;
};

PendingEntry& pendingEntry()
{
    static PendingEntry pending;
    return pending;
}

}  // namespace

bool focusOutLeaves(const QFocusEvent* event, const QWidget* self)
{
    if (event->reason() == Qt::PopupFocusReason)
        return false;
    if (event->reason() != Qt::ActiveWindowFocusReason) {
        // Qt names the new focus widget before the old one hears of it.
        pendingEntry() = {QApplication::focusWidget(), event->reason()};
        return true;
    }
    const QWidget* now = QApplication::focusWidget();
    return now && formOf(now) != formOf(self);
}

Qt::FocusReason entryReason(const QFocusEvent* event, const QWidget* self)
{
    PendingEntry& pending = pendingEntry();
    const bool meant = pending.target == self;
    const Qt::FocusReason meantReason = pending.reason;
    pending = {};
    if (meant && !isRealEntry(event->reason()))
        return meantReason;
    return event->reason();
}

namespace {
bool& refusedClick()
{
    static bool refused = false;
    return refused;
}
bool& clickEndedDuringLeave()
{
    static bool ended = false;
    return ended;
}
}  // namespace

void noteRefusedClick() { refusedClick() = true; }

bool takeRefusedClick() { return std::exchange(refusedClick(), false); }

void noteClickEndedDuringLeave() { clickEndedDuringLeave() = true; }

bool takeClickEndedDuringLeave() { return std::exchange(clickEndedDuringLeave(), false); }

bool isRealEntry(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void setBackground(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
    w->setAutoFillBackground(false);
}

}  // namespace veld::ui

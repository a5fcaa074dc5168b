// SetAllProp: the controls of a window switched read-only by class, as the
// form's FormReadOnly says; every rule leaves alone a control whose NoReadOnly
// is set, except the buttons of an option or command group.
#include "control.h"
#include "mainform.h"
#include "mainpageframe.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

namespace veld::ui {

namespace {

void switchMembers(QWidget* container, bool readOnly);

void switchGroupButtons(QWidget* group, bool readOnly)
{
    for (auto* b : group->findChildren<QAbstractButton*>())
        b->setEnabled(!readOnly);
}

void switchEditBox(QWidget* w, bool readOnly)
{
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setReadOnly(readOnly);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->setReadOnly(readOnly);
}

void switchPages(QWidget* frame, bool readOnly)
{
    if (auto* pf = qobject_cast<MainPageFrame*>(frame)) {
        for (int i = 0; i < pf->pageCount(); ++i)
            switchMembers(pf->page(i), readOnly);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(frame)) {
        for (int i = 0; i < tabs->count(); ++i)
            switchMembers(tabs->widget(i), readOnly);
    }
}

void switchOne(QWidget* w, bool readOnly)
{
    switch (controlKindOf(w)) {
    case ControlKind::PageFrame:
        switchPages(w, readOnly);
        break;
    case ControlKind::OptionGroup:
    case ControlKind::CommandGroup:
        switchGroupButtons(w, readOnly);
        break;
    case ControlKind::Container:
    case ControlKind::Page:
        switchMembers(w, readOnly);
        break;
    case ControlKind::CommandButton:
    case ControlKind::ListBox:
    case ControlKind::ComboBox:
    case ControlKind::Spinner:
    case ControlKind::BoundOle:
    case ControlKind::CheckBox:
    case ControlKind::TextBox:
        if (!noReadOnlyOf(w))
            w->setEnabled(!readOnly);
        break;
    case ControlKind::EditBox:
        if (!noReadOnlyOf(w))
            switchEditBox(w, readOnly);
        break;
    case ControlKind::OptionButton:
    case ControlKind::Other:
        break;
    }
}

void switchMembers(QWidget* container, bool readOnly)
{
    for (auto* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        switchOne(child, readOnly);
}

}  // namespace

void MainForm::setAllProp(QWidget* container)
{
    QWidget* c = container ? container : this;
    switch (controlKindOf(c)) {
    case ControlKind::PageFrame:
        switchPages(c, m_formReadOnly);
        break;
    case ControlKind::OptionGroup:
    case ControlKind::CommandGroup:
        switchGroupButtons(c, m_formReadOnly);
        break;
    default:
        switchMembers(c, m_formReadOnly);
        break;
    }
}

}  // namespace veld::ui

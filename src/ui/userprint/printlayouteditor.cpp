/*
 * Lets the user choose the fields of a print layout, name it and store it. The grid's model and
 * this window work on the same field list of the caller: Enter toggles the current row there,
 * title and sum edits go in through the model, and OK passes the result to the layout store.
 * init() has to run before the first toggle, because it sets the order number that toggling uses.
 */
#include "printlayouteditor.h"

#include "fieldchoicesmodel.h"

#include "core/userprint/layoutstore.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/maingrid.h"
#include "ui/framework/mainlabels.h"
#include "ui/framework/maintextbox.h"
#include "ui/msgbox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>

namespace veld::ui {

MainFormPrintNew::MainFormPrintNew(MainForm& owner, core::userprint::FieldChoices& choices,
                                   core::userprint::LayoutStore& store, bool isEdit)
    : MainFormModal(&owner, &owner.tables()), m_choices(choices), m_store(store), m_isEdit(isEdit)
{
    setName(QStringLiteral("mainformprintnew"));
    setCaption(QStringLiteral("Výběr položek do tiskové sestavy"));
    auto* layout = new QGridLayout(this);
    auto* label = new MainLabel(QStringLiteral("Název tiskové sestavy"), this);
    label->setObjectName(QStringLiteral("Mainlabel1"));
    m_name = new MainTextBox(this);
    m_name->setObjectName(QStringLiteral("Text1"));
    m_name->setValue(dbf::Value(QString()));
    m_name->setEditMask(QString(30, u'!'));
    m_name->setToolTip(QStringLiteral("Název nové tiskové sestavy"));
    m_grid = new MainGrid(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    // The grid is the model's parent and deletes it; the field list itself stays with the caller.
    m_model = new FieldChoicesModel(m_choices, m_grid);
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->setDefaultSectionSize(18);
    m_grid->setToolTip(QStringLiteral("Enter - výběr položky do sestavy"));
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    auto* ok = new MainBtnOk(this);
    ok->setObjectName(QStringLiteral("MAINBTNOK1"));
    ok->look(QStringLiteral("OK"), QStringLiteral("ok.bmp"), QStringLiteral("Uložení sestavy"));
    ok->setClick([this] {
        // The constructor's parameter `store` hides the method of that name, hence `this->`. When
        // store() refuses, the window stays open with the choices as they were.
        if (this->store())
            release();
    });
    auto* cancel = new MainBtnCancel(this);
    cancel->setObjectName(QStringLiteral("MAINBTNCANCEL1"));
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_name, 0, 1);
    layout->addWidget(m_grid, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 2, 0, 1, 2);
    resize(560, 420);
}

void MainFormPrintNew::init(const QVariant& parameter)
{
    // The form base's opening is not run: no remembered place, no "Okno" entry.
    Q_UNUSED(parameter);
    // A new layout starts from a cleared list, an edited one keeps its choices. The order number
    // is read after this, so that it matches the list as it now stands.
    if (!m_isEdit)
        m_choices.clear();
    m_maxOrder = m_choices.nextOrder();
    m_model->redraw();
    if (m_choices.size() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void MainFormPrintNew::setLayoutName(const QString& name)
{
    m_name->setValue(dbf::Value(name.trimmed().toUpper()));
}

QString MainFormPrintNew::layoutName() const
{
    // Surrounding spaces and letter case do not count: " mzdy " gives "MZDY", and a name of spaces
    // alone gives an empty one, which store() refuses.
    return m_name->text().trimmed().toUpper();
}

bool MainFormPrintNew::keyPreview(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter toggles only while the grid has the focus and no modifier is held; otherwise the key
    // goes on to the base class.
    if (enter && event->modifiers() == Qt::NoModifier && focusedControl() == m_grid) {
        toggleCurrent();
        return true;
    }
    return MainFormModal::keyPreview(event);
}

void MainFormPrintNew::toggleCurrent()
{
    const QModelIndex at = m_grid->currentIndex();
    if (!at.isValid())
        return;
    m_choices.toggle(at.row(), m_maxOrder);
    // Toggling changes the list behind the model's back, so the whole grid is redrawn. `at` is out
    // of date after the reset, but its row and column numbers can still be read.
    m_model->redraw();
    // The cursor stays on the row and column it was on.
    m_grid->setCurrentIndex(m_model->index(at.row(), at.column()));
}

bool MainFormPrintNew::store()
{
    // Both refusals come before anything is passed to the layout store.
    if (!m_choices.anyChosen()) {
        MsgBoxOK(QStringLiteral("Nebyla vybrána žádná položka, sestavu nelze uložit..."),
                 QStringLiteral("NEBYLA VYBRÁNA POLOŽKA"));
        return false;
    }
    const QString name = layoutName();
    if (name.isEmpty()) {
        MsgBoxOK(QStringLiteral("Doplňte název tiskové sestavy..."), QStringLiteral("PRÁZDNÝ NÁZEV SESTAVY"));
        return false;
    }
    if (m_store.exists(name) && !m_isEdit)
        MsgBoxOK(QStringLiteral("Sestava s tímto názvem již existuje..."), QStringLiteral("DUPLICITNÍ NÁZEV SESTAVY"));
    m_store.store(name, m_choices.stored());
    return true;
}

}  // namespace veld::ui

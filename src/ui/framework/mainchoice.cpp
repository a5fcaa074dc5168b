#include "mainchoice.h"

#include "dbf/field.h"
#include "fieldtext.h"
#include "mainform.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>

namespace veld::ui {

using dbf::Value;
using dbf::ValueType;

namespace {

// Writes v into the control's field when it differs from the stored value.
void writeBound(QWidget* self, FieldControl& c, const Value& v)
{
    MainForm* form = formOf(self);
    if (!form || !c.isBound())
        return;
    if (!sameValue(form->readBound(c.controlSource()), v))
        form->writeBound(c.controlSource(), v);
}

Value readBound(QWidget* self, FieldControl& c)
{
    MainForm* form = formOf(self);
    return form && c.isBound() ? form->readBound(c.controlSource()) : Value();
}

}  // namespace

// ---- check box

MainCheckBox::MainCheckBox(QWidget* parent) : QCheckBox(QStringLiteral("Check1"), parent)
{
    setChecked(false);
    connect(this, &QCheckBox::clicked, this, [this] {
        guarded(this, objectName() + QStringLiteral(".InteractiveChange"), [this] { write(); });
    });
}

void MainCheckBox::bind(const QString& controlSource)
{
    setControlSource(controlSource);
    refresh();
}

void MainCheckBox::refresh()
{
    guarded(this, objectName() + QStringLiteral(".Refresh"), [this] {
        const Value v = readBound(this, *this);
        if (v.type() == ValueType::Logical)
            setChecked(v.logical());
        else if (v.type() == ValueType::Number)
            setChecked(!v.number().isZero());
    });
}

void MainCheckBox::write()
{
    MainForm* form = formOf(this);
    if (!form || !isBound())
        return;
    const auto def = form->boundField(controlSource());
    const bool numeric = def && def->type != 'L';
    writeBound(this, *this, numeric ? Value(isChecked() ? 1 : 0) : Value(isChecked()));
}

void MainCheckBox::commit()
{
    guarded(this, objectName() + QStringLiteral(".Valid"), [this] { write(); });
    runLeaveHandler(this);
}

void MainCheckBox::focusInEvent(QFocusEvent* event)
{
    QCheckBox::focusInEvent(event);
    m_inField = true;
}

void MainCheckBox::focusOutEvent(QFocusEvent* event)
{
    QCheckBox::focusOutEvent(event);
    if (!m_inField || !focusOutLeaves(event, this))
        return;
    m_inField = false;
    commit();
}

void MainCheckBox::keyPressEvent(QKeyEvent* event)
{
    MainForm* form = formOf(this);
    if (m_detailField && form && !form->gridPropertyEdit().isEmpty() &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        guarded(this, objectName() + QStringLiteral(".KeyPress"), [&] {
            write();
            form->moveDetailRow(event->key() == Qt::Key_Up ? -1 : 1);
            form->refreshControls();
        });
        return;
    }
    QCheckBox::keyPressEvent(event);
}

// ---- option group

MainOptionButton::MainOptionButton(const QString& caption, MainOptionGroup* group)
    : QRadioButton(caption, group), m_group(group)
{
    setAutoFillBackground(true);
}

void MainOptionButton::focusInEvent(QFocusEvent* event)
{
    QRadioButton::focusInEvent(event);
    m_group->buttonEntered(this);
}

void MainOptionButton::focusOutEvent(QFocusEvent* event)
{
    QRadioButton::focusOutEvent(event);
    m_group->buttonLeft(this, event);
}

MainOptionGroup::MainOptionGroup(QWidget* parent, int buttonCount)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    setButtonCount(buttonCount);
    setValue(1);
    connect(m_group, &QButtonGroup::buttonClicked, this, [this] {
        guarded(this, objectName() + QStringLiteral(".InteractiveChange"), [this] { write(); });
        emit interactiveChange();
    });
}

void MainOptionGroup::setButtonCount(int count)
{
    while (buttonCount() < count) {
        auto* b = new MainOptionButton(QStringLiteral("Option%1").arg(buttonCount() + 1), this);
        b->setObjectName(QStringLiteral("Option%1").arg(buttonCount() + 1));
        m_group->addButton(b, buttonCount() + 1);
        layout()->addWidget(b);
        m_buttons.push_back(b);
    }
    while (buttonCount() > std::max(count, 0)) {
        delete m_buttons.back();
        m_buttons.pop_back();
    }
}

int MainOptionGroup::value() const { return std::max(m_group->checkedId(), 0); }

void MainOptionGroup::setValue(int value)
{
    if (value >= 1 && value <= buttonCount()) {
        m_buttons[size_t(value - 1)]->setChecked(true);
        return;
    }
    m_group->setExclusive(false);
    for (auto* b : m_buttons)
        b->setChecked(false);
    m_group->setExclusive(true);
}

void MainOptionGroup::bind(const QString& controlSource)
{
    setControlSource(controlSource);
    if (MainForm* form = formOf(this))
        if (auto def = form->boundField(controlSource))
            m_textField = def->type == 'C' || def->type == 'M';
    refresh();
}

void MainOptionGroup::refresh()
{
    guarded(this, objectName() + QStringLiteral(".Refresh"), [this] {
        const Value v = readBound(this, *this);
        if (v.type() == ValueType::Text) {
            int found = 0;
            for (int i = 0; i < buttonCount(); ++i)
                // "Ano" written by a fill chooses the button "ano"
                if (m_buttons[size_t(i)]->text().trimmed().compare(v.text().trimmed(), Qt::CaseInsensitive) == 0)
                    found = i + 1;
            setValue(found);
        } else if (v.type() == ValueType::Number) {
            setValue(int(v.number().toInt64()));
        }
    });
}

void MainOptionGroup::write()
{
    const int chosen = value();
    if (m_textField)
        writeBound(this, *this, Value(chosen > 0 ? m_buttons[size_t(chosen - 1)]->text() : QString()));
    else
        writeBound(this, *this, Value(chosen));
}

void MainOptionGroup::commit()
{
    guarded(this, objectName() + QStringLiteral(".Valid"), [this] { write(); });
    runLeaveHandler(this);
}

static void paintOption(QRadioButton* button, const QColor& colour)
{
    QPalette p = button->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Base, colour);
    button->setPalette(p);
}

bool MainOptionGroup::coloured(const MainOptionButton* button) const
{
    // Only the first two buttons change colour; those a form adds keep theirs.
    return (buttonCount() >= 1 && button == m_buttons[0]) || (buttonCount() >= 2 && button == m_buttons[1]);
}

void MainOptionGroup::buttonEntered(MainOptionButton* button)
{
    if (coloured(button))
        paintOption(button, focusColour);
}

void MainOptionGroup::buttonLeft(MainOptionButton* button, QFocusEvent* event)
{
    if (coloured(button))
        paintOption(button, optionLeaveColour);
    if (!focusOutLeaves(event, button))
        return;
    // Leaving the group, not moving between its buttons.
    QWidget* now = QApplication::focusWidget();
    if (now && isAncestorOf(now))
        return;
    commit();
}

// ---- combo box

MainComboBox::MainComboBox(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this] {
        guarded(this, objectName() + QStringLiteral(".InteractiveChange"), [this] { write(); });
    });
}

void MainComboBox::addChoice(const QString& text, const Value& stored)
{
    addItem(text);
    m_values.push_back(stored);
}

Value MainComboBox::value() const
{
    const int i = currentIndex();
    if (i < 0)
        return {};
    return i < int(m_values.size()) ? m_values[size_t(i)] : Value(itemText(i));
}

void MainComboBox::setValue(const Value& v)
{
    for (int i = 0; i < count(); ++i) {
        const Value item = i < int(m_values.size()) ? m_values[size_t(i)] : Value(itemText(i));
        if (sameValue(item, v)) {
            setCurrentIndex(i);
            return;
        }
    }
    setCurrentIndex(-1);
}

void MainComboBox::bind(const QString& controlSource)
{
    setControlSource(controlSource);
    refresh();
}

void MainComboBox::refresh()
{
    guarded(this, objectName() + QStringLiteral(".Refresh"), [this] {
        if (isBound())
            setValue(readBound(this, *this));
    });
}

void MainComboBox::write()
{
    if (currentIndex() >= 0)
        writeBound(this, *this, value());
}

void MainComboBox::commit()
{
    guarded(this, objectName() + QStringLiteral(".Valid"), [this] { write(); });
    runLeaveHandler(this);
}

void MainComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (focusOutLeaves(event, this))
        commit();
}

void MainComboBox::showPopup()
{
    if (!m_readOnly)
        QComboBox::showPopup();
}

void MainComboBox::keyPressEvent(QKeyEvent* event)
{
    if (m_readOnly)
        event->ignore();
    else
        QComboBox::keyPressEvent(event);
}

void MainComboBox::mousePressEvent(QMouseEvent* event)
{
    if (m_readOnly)
        setFocus(Qt::MouseFocusReason);
    else
        QComboBox::mousePressEvent(event);
}

void MainComboBox::wheelEvent(QWheelEvent* event)
{
    if (m_readOnly)
        event->ignore();
    else
        QComboBox::wheelEvent(event);
}

// ---- list box

MainListBox::MainListBox(QWidget* parent) : QListWidget(parent) {}

void MainListBox::commit() { runLeaveHandler(this); }

void MainListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    if (focusOutLeaves(event, this))
        commit();
}

// ---- the lists no screen uses

MainListBoxMulti::MainListBoxMulti(QWidget* parent) : MainListBox(parent)
{
    setSelectionMode(QAbstractItemView::MultiSelection);
    hide();
    raise();
}

void MainListBoxMulti::showEvent(QShowEvent* event)
{
    MainListBox::showEvent(event);
    if (count() > 0 && selectedItems().isEmpty())
        item(0)->setSelected(true);
}

void MainListBoxMulti::commit()
{
    MainListBox::commit();
    hide();
}

void MainListBoxMulti::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commit();
        return;
    }
    MainListBox::keyPressEvent(event);
}

MainOptionGroupCont::MainOptionGroupCont(QWidget* parent) : QWidget(parent), m_group(new MainOptionGroup(this))
{
    m_group->setObjectName(QStringLiteral("Mainoptiongroup1"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_group);
}

}  // namespace veld::ui

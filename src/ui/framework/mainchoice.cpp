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

bool MainOptionButton::event(QEvent* event)
{
    // A letter that chooses an option of this group, with or without Alt,
    // is the group's before it is a shortcut of the menu.
    if (event->type() == QEvent::ShortcutOverride &&
        m_group->keyChoice(static_cast<QKeyEvent*>(event), this) >= 0) {
        event->accept();
        return true;
    }
    return QRadioButton::event(event);
}

void MainOptionButton::keyPressEvent(QKeyEvent* event)
{
    const int chosen = m_group->keyChoice(event, this);
    if (chosen < 0) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    event->accept();
    m_group->chooseByKey(chosen);
}

MainOptionGroup::MainOptionGroup(QWidget* parent, int buttonCount)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // The options stand together at the start, as on the printed form.
    layout->addStretch(1);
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
        static_cast<QBoxLayout*>(layout())->insertWidget(buttonCount(), b);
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

int MainOptionGroup::keyChoice(const QKeyEvent* event, const MainOptionButton* from) const
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    int at = 0;
    for (int i = 0; i < buttonCount(); ++i)
        if (m_buttons[size_t(i)] == from)
            at = i;
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: return at > 0 ? at - 1 : buttonCount() - 1;
        case Qt::Key_Right:
        case Qt::Key_Down: return at + 1 < buttonCount() ? at + 1 : 0;
        default: break;
        }
    }
    if (mods != Qt::NoModifier && mods != Qt::AltModifier && mods != Qt::ShiftModifier)
        return -1;
    // The first letter of an option's caption chooses it; Alt+N the same
    // (with Alt the key's text may be empty: the key code gives the letter).
    QString typed = event->text();
    if (typed.isEmpty() && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        typed = QChar(u'a' + (event->key() - Qt::Key_A));
    if (typed.size() != 1 || !typed[0].isLetterOrNumber())
        return -1;
    const QChar letter = typed[0].toLower();
    // From the one after the current, so a letter shared by two options goes round them.
    for (int k = 1; k <= buttonCount(); ++k) {
        const int i = (at + k) % buttonCount();
        const QString caption = m_buttons[size_t(i)]->text().trimmed();
        if (!caption.isEmpty() && caption[0].toLower() == letter)
            return i;
    }
    return -1;
}

void MainOptionGroup::chooseByKey(int index)
{
    MainOptionButton* b = m_buttons.at(size_t(index));
    if (!b->isEnabled())
        return;
    b->setFocus(Qt::TabFocusReason);
    if (b->isChecked())
        return;
    b->setChecked(true);
    guarded(this, objectName() + QStringLiteral(".InteractiveChange"), [this] { write(); });
    emit interactiveChange();
}

void MainOptionGroup::write()
{
    const int chosen = value();
    if (m_textField) {
        const QString caption = chosen > 0 ? m_buttons[size_t(chosen - 1)]->text() : QString();
        // A stored answer in another case ("Ano" for "ano") is the same choice and stays as it is.
        if (MainForm* form = formOf(this); form && isBound()) {
            const Value stored = form->readBound(controlSource());
            if (stored.type() == ValueType::Text && !caption.isEmpty() &&
                stored.text().trimmed().compare(caption.trimmed(), Qt::CaseInsensitive) == 0)
                return;
        }
        writeBound(this, *this, Value(caption));
    } else {
        writeBound(this, *this, Value(chosen));
    }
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

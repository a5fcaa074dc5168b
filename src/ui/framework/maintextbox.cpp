#include "maintextbox.h"

#include "core/textrules.h"
#include "dbf/field.h"
#include "maingrid.h"
#include "mainform.h"
#include "ui/notice.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace veld::ui {

using dbf::Value;
using dbf::ValueType;

MainTextBox::MainTextBox(QWidget* parent) : QLineEdit(parent), m_value(QString())
{
    setBackground(this, leaveColour);
    connect(this, &QLineEdit::textEdited, this, [this] { emit interactiveChange(); });
    connect(this, &MainTextBox::interactiveChange, this, [this] { onInteractiveChange(); });
}

void MainTextBox::bind(const QString& controlSource)
{
    setControlSource(controlSource);
    if (MainForm* form = formOf(this)) {
        if (auto def = form->boundField(controlSource)) {
            FieldShape s = FieldShape::forField(*def);
            s.mask = m_shape.mask;
            setShape(s);
        }
    }
    refresh();
}

void MainTextBox::setShape(const FieldShape& shape)
{
    m_shape = shape;
    setAlignment(m_shape.type == FieldShape::Type::Number ? Qt::AlignRight : Qt::AlignLeft);
    applyLimits();
    showHeld();
}

void MainTextBox::setEditMask(const QString& mask)
{
    m_shape.mask = mask;
    applyLimits();
    showHeld();
}

void MainTextBox::setMaxLengthLimit(int length)
{
    m_maxLength = std::max(length, 0);
    applyLimits();
}

void MainTextBox::applyLimits()
{
    const InputMask mask = m_shape.editMask();
    if (!mask.isEmpty())
        setMaxLength(mask.length());
    else if (m_maxLength > 0)
        setMaxLength(m_maxLength);
    else if (m_shape.type == FieldShape::Type::Text && m_shape.width > 0)
        setMaxLength(m_shape.width);
    // A number field's width bounds what can be typed, sign and decimal comma included.
    else if (m_shape.type == FieldShape::Type::Number && m_shape.width > 0)
        setMaxLength(m_shape.width);
    else
        setMaxLength(32767);
}

void MainTextBox::showHeld()
{
    setText(showValue(m_value, m_shape));
    // Typing in a mask starts at its first position, not after its end.
    if (!m_shape.editMask().isEmpty())
        setCursorPosition(0);
}

Value MainTextBox::value() const
{
    if (auto v = takeValue(text(), m_shape))
        return *v;
    return m_value;
}

void MainTextBox::setValue(const Value& v)
{
    if (!isBound() && v.type() != ValueType::Null) {
        const FieldShape s = FieldShape::forValue(v);
        if (s.type != m_shape.type) {
            FieldShape keep = s;
            keep.mask = m_shape.mask;
            m_shape = keep;
            setAlignment(m_shape.type == FieldShape::Type::Number ? Qt::AlignRight : Qt::AlignLeft);
            applyLimits();
        }
    }
    m_value = v;
    showHeld();
}

void MainTextBox::refresh()
{
    if (!isBound())
        return;
    MainForm* form = formOf(this);
    if (!form)
        return;
    guarded(this, objectName() + QStringLiteral(".Refresh"), [&] {
        m_value = form->readBound(controlSource());
        showHeld();
    });
}

// ---- leaving

void MainTextBox::writeValue()
{
    auto v = takeValue(text(), m_shape);
    if (!v) {
        // Unreadable text (a date that does not exist): the last good value comes back.
        CINK();
        showHeld();
        return;
    }
    m_value = *v;
    if (MainForm* form = formOf(this); form && isBound()) {
        guarded(this, objectName() + QStringLiteral(".Valid"), [&] {
            if (!sameValue(form->readBound(controlSource()), *v))
                form->writeBound(controlSource(), *v);
        });
    }
    if (!m_shape.editMask().isEmpty() || m_shape.type == FieldShape::Type::Number)
        showHeld();
}

void MainTextBox::commit()
{
    writeValue();
    runLeaveHandler(this);
    lostFocusSteps();
    emit left();
}

void MainTextBox::lostFocusSteps()
{
    MainForm* form = formOf(this);
    if (!form)
        return;
    if (m_detailField && !form->gridPropertyEdit().isEmpty()) {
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
    form->setLastField(controlSource());
}

void MainTextBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Another application or a popup taking the focus is not leaving the field.
    if (!m_inField || !focusOutLeaves(event, this))
        return;
    beforeLeave();
    if (m_valid) {
        writeValue();
        bool ok = true;
        guarded(this, objectName() + QStringLiteral(".Valid"), [&] { ok = m_valid(); });
        if (!ok) {
            // Refused: the focus comes back and the box stays entered.
            QPointer<MainTextBox> self(this);
            QTimer::singleShot(0, this, [self] {
                if (self)
                    self->setFocus(Qt::OtherFocusReason);
            });
            return;
        }
    }
    m_inField = false;
    setBackground(this, leaveColour);
    commit();
}

// ---- entering

void MainTextBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (m_inField)
        return;  // back from another window or a popup
    m_inField = true;
    setBackground(this, focusColour);
    if (!selectsOnEntry()) {
        deselect();
        if (event->reason() != Qt::MouseFocusReason)
            setCursorPosition(0);
        return;
    }
    if (event->reason() == Qt::MouseFocusReason)
        m_selectOnMouse = true;  // the press that follows would place the cursor
    else
        selectAll();
}

void MainTextBox::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (m_selectOnMouse) {
        m_selectOnMouse = false;
        selectAll();
    }
}

// ---- keys

void MainTextBox::keyPressEvent(QKeyEvent* event)
{
    if (handleDetailArrows(event))
        return;
    if (m_shape.isDateLike() && handleDateKey(event))
        return;
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        pasteFromOtherRecord();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    if (handleMaskedKey(event))
        return;
    if (m_shape.type == FieldShape::Type::Number && !event->text().isEmpty() &&
        event->text()[0].isPrint()) {
        const QChar c = event->text()[0];
        if (c == u'.') {
            insert(QStringLiteral(","));
            emit interactiveChange();
            return;
        }
        if (!c.isDigit() && c != u',' && c != u'-' && c != u'+' && c != u' ')
            return;
    }
    QLineEdit::keyPressEvent(event);
}

bool MainTextBox::handleDateKey(QKeyEvent* event)
{
    const QString t = event->text();
    if (t != u" " && t != u"+" && t != u"-")
        return false;
    const auto typed = takeValue(text(), m_shape);
    if (m_shape.type == FieldShape::Type::Date) {
        const QDate current = typed ? typed->date() : QDate();
        QDate next;
        if (t == u" ")
            next = QDate::currentDate();
        else if (current.isValid())
            next = current.addDays(t == u"+" ? 1 : -1);
        if (next.isValid()) {
            m_value = Value(next);
            showHeld();
            emit interactiveChange();
        }
        return true;
    }
    // A date-time box keeps its seconds although it does not show them.
    QDateTime current;
    if (typed) {
        current = typed->dateTime();
        if (m_value.type() == ValueType::DateTime && m_value.dateTime().isValid()) {
            QDateTime held = m_value.dateTime();
            held.setTime(QTime(held.time().hour(), held.time().minute()));
            if (held == current)
                current = m_value.dateTime();
        }
    }
    QDateTime next;
    if (t == u" ") {
        next = QDateTime::currentDateTime();
        next.setTime(QTime(next.time().hour(), next.time().minute(), next.time().second()));
    } else if (current.isValid()) {
        next = current.addSecs(t == u"+" ? 1 : -1);
    }
    if (next.isValid()) {
        m_value = Value(next);
        showHeld();
        emit interactiveChange();
    }
    return true;
}

bool MainTextBox::handleMaskedKey(QKeyEvent* event)
{
    const InputMask mask = m_shape.editMask();
    if (mask.isEmpty())
        return false;
    QString t = text();
    if (t.size() != mask.length())
        t = mask.formatText(t);
    if (event->matches(QKeySequence::Paste)) {
        typeIntoMask(QApplication::clipboard()->text());
        return true;
    }
    if (event->matches(QKeySequence::Cut)) {
        if (hasSelectedText()) {
            QApplication::clipboard()->setText(selectedText());
            const int from = selectionStart();
            setText(mask.clear(t, from, from + int(selectedText().size())));
            setCursorPosition(from);
            emit interactiveChange();
        }
        return true;
    }
    const int key = event->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        if (hasSelectedText()) {
            const int from = selectionStart();
            setText(mask.clear(t, from, from + int(selectedText().size())));
            setCursorPosition(from);
        } else {
            const auto e = key == Qt::Key_Backspace ? mask.backspace(t, cursorPosition())
                                                    : mask.del(t, cursorPosition());
            if (!e.accepted)
                return true;
            setText(e.text);
            setCursorPosition(e.cursor);
        }
        emit interactiveChange();
        return true;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed[0].isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        typeIntoMask(typed);
        return true;
    }
    return false;
}

void MainTextBox::typeIntoMask(const QString& chars)
{
    const InputMask mask = m_shape.editMask();
    QString t = text();
    if (t.size() != mask.length())
        t = mask.formatText(t);
    int cursor = cursorPosition();
    if (hasSelectedText()) {
        cursor = selectionStart();
        t = mask.clear(t, cursor, cursor + int(selectedText().size()));
    }
    bool changed = false;
    for (const QChar c : chars) {
        const auto e = mask.type(t, cursor, c);
        if (!e.accepted)
            continue;
        t = e.text;
        cursor = e.cursor;
        changed = true;
    }
    setText(t);
    setCursorPosition(cursor);
    if (changed)
        emit interactiveChange();
}

void MainTextBox::replaceTextAsTyped(const QString& replacement)
{
    const InputMask mask = m_shape.editMask();
    if (!mask.isEmpty()) {
        setText(mask.blankText());
        setCursorPosition(0);
        typeIntoMask(replacement);
    } else {
        setText(replacement.left(maxLength()));
        emit interactiveChange();
    }
    setCursorPosition(0);
}

// ---- F2

void MainTextBox::pasteFromOtherRecord()
{
    if (!isBound())
        return;
    MainForm* form = formOf(this);
    if (!form)
        return;
    const qsizetype dot = controlSource().indexOf(u'.');
    const QString field = (dot >= 0 ? controlSource().mid(dot + 1) : controlSource()).toUpper();
    guarded(this, objectName() + QStringLiteral(".KeyPress"), [&] {
        const auto v = m_detailField ? form->previousRecordValue(field) : form->lastRecordValue(field);
        if (!v)
            return;
        QString pasted;
        switch (v->type()) {
        case ValueType::Text:
            pasted = v->text();
            break;
        case ValueType::Date:
            pasted = core::formatShortDate(v->date());
            break;
        case ValueType::Number:
            pasted = core::formatNumber(v->number(), 4, false);
            break;
        default:
            return;  // logical and other values paste nothing
        }
        replaceTextAsTyped(pasted);
    });
}

// ---- the countdown

void MainTextBox::onInteractiveChange()
{
    if (!m_pocetZnaku || m_maxLength <= 0)
        return;
    const int left = m_maxLength - int(text().trimmed().size());
    showStatus(QStringLiteral("Do konce řádku zbývá ") + QStringLiteral("%1").arg(left, 3) +
               QStringLiteral(" znaků..."));
    if (left <= 0)
        CINK();
}

// ---- detail rows

bool MainTextBox::handleDetailArrows(QKeyEvent* event)
{
    if (!m_detailField || (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down))
        return false;
    MainForm* form = formOf(this);
    if (!form || form->gridPropertyEdit().isEmpty())
        return false;
    guarded(this, objectName() + QStringLiteral(".KeyPress"), [&] {
        writeValue();
        form->moveDetailRow(event->key() == Qt::Key_Up ? -1 : 1);
        form->refreshControls();
    });
    return true;
}

}  // namespace veld::ui

#include "maintextbox.h"

#include "core/textrules.h"
#include "dbf/codepage.h"
#include "dbf/error.h"
#include "dbf/field.h"
#include "maingrid.h"
#include "mainform.h"
#include "ui/notice.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QMimeData>
#include <QInputMethodEvent>
#include <QPointer>
#include <QKeyEvent>
#include <QTimer>

namespace veld::ui {

using dbf::Value;
using dbf::ValueType;

MainTextBox::MainTextBox(QWidget* parent) : QLineEdit(parent), m_value(QString())
{
    m_shape.fullYears = true;
    setBackground(this, leaveColour);
    connect(this, &QLineEdit::textEdited, this, [this] { emit interactiveChange(); });
    // Any change of the text that the box did not make itself is the user's
    // (typing, pasting, a program setting it as if typed).
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_displaying)
            m_changed = true;
    });
    connect(this, &MainTextBox::interactiveChange, this, [this] {
        m_changed = true;
        onInteractiveChange();
    });
}

void MainTextBox::bind(const QString& controlSource)
{
    setControlSource(controlSource);
    if (MainForm* form = formOf(this)) {
        if (auto def = form->boundField(controlSource)) {
            FieldShape s = FieldShape::forField(*def);
            s.mask = m_shape.mask;
            s.latestYear = m_shape.latestYear;
            setShape(s);
            if (s.type == FieldShape::Type::Text)
                m_codePage = form->boundCodePage(controlSource);
        }
    }
    refresh();
}

void MainTextBox::setShape(const FieldShape& shape)
{
    m_shape = shape;
    m_shape.fullYears = true;  // a box shows and takes dates with their century
    setAlignment(m_shape.type == FieldShape::Type::Number ? Qt::AlignRight : Qt::AlignLeft);
    display();
    updateGeometry();
}

void MainTextBox::setEditMask(const QString& mask)
{
    m_shape.mask = mask;
    display();
    updateGeometry();
}

void MainTextBox::setThousands(bool on)
{
    m_shape.thousands = on && m_shape.type == FieldShape::Type::Number;
    display();
    updateGeometry();
}

void MainTextBox::setBirthDates(int taxYear)
{
    m_shape.latestYear = taxYear;
}

void MainTextBox::setMaxLengthLimit(int length)
{
    m_maxLength = std::max(length, 0);
    applyLimits();
    updateGeometry();
}

void MainTextBox::applyLimits()
{
    const bool was = m_displaying;
    m_displaying = true;  // a shorter limit cuts the text; the user changed nothing
    const InputMask mask = m_shape.editMask();
    if (m_shape.thousands && !m_inField)
        setMaxLength(32767);  // the groups take room the digits alone do not
    else if (!mask.isEmpty())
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
    m_displaying = was;
}

void MainTextBox::display()
{
    FieldShape shown = m_shape;
    shown.thousands = m_shape.thousands && !m_inField;
    m_displaying = true;
    applyLimits();
    setText(showValue(m_value, shown));
    m_displaying = false;
    // Typing in a mask starts at its first position, not after its end; a
    // text longer than a box not entered shows its beginning.
    if (!m_shape.editMask().isEmpty() || !m_inField)
        setCursorPosition(0);
}

void MainTextBox::showStored(const Value& v)
{
    m_value = v;
    m_enteredStored = v;
    m_changed = false;
    display();
    if (m_inField)
        selectForEntry();  // shown anew: as on entry, ready to be typed over
}

Value MainTextBox::storedValue(bool fresh)
{
    MainForm* form = formOf(this);
    if (!form || !isBound())
        return m_value;
    try {
        if (!form->boundField(controlSource()))
            return m_value;  // a binding that reaches no field holds nothing
        return fresh ? form->readBoundFresh(controlSource()) : form->readBound(controlSource());
    } catch (const dbf::Error&) {
        return m_value;  // reported where the read first failed
    }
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
            keep.fullYears = true;
            keep.latestYear = m_shape.latestYear;
            m_shape = keep;
            setAlignment(m_shape.type == FieldShape::Type::Number ? Qt::AlignRight : Qt::AlignLeft);
        }
    }
    m_value = v;
    display();
    m_changed = true;
}

void MainTextBox::refresh()
{
    if (!isBound() || (m_inField && m_changed))
        return;
    MainForm* form = formOf(this);
    if (!form)
        return;
    guarded(this, objectName() + QStringLiteral(".Refresh"), [&] { showStored(form->readBound(controlSource())); });
}

// ---- leaving

bool MainTextBox::textReadable() const
{
    return !m_changed || takeValue(text(), m_shape).has_value();
}

void MainTextBox::refuseText(bool keepTyped)
{
    CINK();
    showStatus(refusalOf(text(), m_shape));
    if (keepTyped)
        selectAll();  // typed over at once, or put right after an arrow key
    else
        showStored(storedValue(false));
}

bool MainTextBox::focusGoesToAnotherForm() const
{
    const QWidget* now = QApplication::focusWidget();
    return now && now != this && formOf(now) != formOf(this);
}

void MainTextBox::stayEntered()
{
    // Taken back at once, so the control the focus was going to is not
    // entered; but never from another form.
    if (isVisible() && isEnabled() && !focusGoesToAnotherForm()) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    QPointer<MainTextBox> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->setFocus(Qt::OtherFocusReason);
    });
}

void MainTextBox::settleOtherChange()
{
    if (!m_changed || !m_inField || !isBound() || isReadOnly())
        return;
    const auto typed = takeValue(text(), m_shape);
    MainForm* form = formOf(this);
    if (!typed || !form)
        return;
    const Value now = storedValue(true);
    if (sameValue(now, m_enteredStored) || sameValue(now, *typed))
        return;
    m_enteredStored = now;
    if (!MainForm::overwriteOtherChange())
        showStored(now);  // the other value stays; the box is ready to be typed over
}

void MainTextBox::writeValue()
{
    settleOtherChange();
    if (!m_changed)
        return;  // what the user did not change is not written over another instance's value
    const auto v = takeValue(text(), m_shape);
    if (!v)
        return;
    MainForm* form = formOf(this);
    if (!form || !isBound()) {
        m_value = *v;
        m_changed = false;
        if (!m_shape.editMask().isEmpty() || m_shape.type == FieldShape::Type::Number)
            display();
        return;
    }
    const Value typed = *v;
    m_value = typed;
    if (!isReadOnly()) {
        guarded(this, objectName() + QStringLiteral(".Valid"), [&] {
            if (!sameValue(form->readBoundFresh(controlSource()), *v))
                form->writeBound(controlSource(), *v);
        });
    }
    // Stored, refused or locked: the box shows what the record holds.
    showStored(storedValue(false));
}

bool MainTextBox::passesValid()
{
    if (!m_valid)
        return true;
    // A check that fails with an error (shown by the handler) has not
    // accepted the value either.
    bool ok = false;
    guarded(this, objectName() + QStringLiteral(".Valid"), [&] { ok = m_valid(); });
    return ok;
}

bool MainTextBox::acceptsValue()
{
    if (!m_inField)
        return true;
    if (!textReadable()) {
        refuseText(true);  // the box keeps the focus: the typed text stays to be put right
        return false;
    }
    settleOtherChange();
    return passesValid();
}

void MainTextBox::holdFocus(const QFocusEvent* event)
{
    if (event->reason() == Qt::MouseFocusReason && !focusGoesToAnotherForm())
        noteRefusedClick();
    stayEntered();
}

void MainTextBox::commit()
{
    if (!textReadable())
        refuseText();
    else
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
    if (!textReadable()) {
        // A date that does not exist: said, and the box stays entered with
        // what was typed, to be put right; the stored value comes back when
        // another form took the focus.
        const bool stays = !focusGoesToAnotherForm();
        refuseText(stays);
        if (stays) {
            holdFocus(event);
            return;
        }
    }
    // The check comes before the write: a refused value never reaches the
    // record; the focus comes back and the box stays entered. Another
    // instance's value since the entry is settled first, as the check writes.
    settleOtherChange();
    if (!passesValid()) {
        holdFocus(event);
        return;
    }
    m_inField = false;
    m_selectOnMouse = false;
    setBackground(this, leaveColour);
    const bool byPress = event->reason() == Qt::MouseFocusReason &&
                         (QGuiApplication::mouseButtons() & Qt::LeftButton);
    commit();
    if (byPress && !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        noteClickEndedDuringLeave();
    if (m_shape.thousands && !m_changed)
        display();  // the amount with its thousands apart again
}

// ---- entering

void MainTextBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = entryReason(event, this);
    if (m_inField)
        return;  // back from another window or a popup: the entry goes on
    enterField(reason);
}

void MainTextBox::enterField(Qt::FocusReason reason)
{
    m_inField = true;
    m_selectOnMouse = reason == Qt::MouseFocusReason;  // the press that follows would place the cursor
    setBackground(this, focusColour);
    // The record as it is on disk now, before a preset computes from it.
    if (isBound())
        (void)storedValue(true);
    if (isRealEntry(reason))
        runEnterHandler(this);
    if (isBound())
        showStored(storedValue(false));
    else if (m_shape.thousands && !m_changed)
        display();
    selectForEntry();
}

void MainTextBox::selectForEntry()
{
    if (!selectsOnEntry()) {
        deselect();
        if (!m_selectOnMouse)
            setCursorPosition(0);
        return;
    }
    if (!m_selectOnMouse)
        selectAll();
}

void MainTextBox::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (m_selectOnMouse) {
        m_selectOnMouse = false;
        if (selectsOnEntry())
            selectAll();
    }
    // The blanks of a mask after what was typed are no text: a click there
    // puts the cursor after the last character typed, as in any other box,
    // so what is typed next is what is entered.
    const InputMask mask = m_shape.editMask();
    if (!mask.isEmpty() && mask.kind() != InputMask::Kind::Number && !hasSelectedText())
        setCursorPosition(std::min(cursorPosition(), mask.typedEnd(text())));
}

// ---- keys

bool MainTextBox::handleReadOnlyKey(QKeyEvent* event)
{
    if (!isReadOnly())
        return false;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    if (handleDetailArrows(event))
        return true;
    // The line edit itself refuses every edit of a read-only text; our own
    // handling (masks, date keys, F2, paste) is not asked.
    QLineEdit::keyPressEvent(event);
    return true;
}

QString MainTextBox::encodable(const QString& text) const
{
    if (m_codePage == 0 || !dbf::isSupportedCodePage(m_codePage))
        return text;
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView c = QStringView(text).mid(i, n);
        if (dbf::canEncode(c, m_codePage))
            kept += c;
        i += n - 1;
    }
    return kept;
}

bool MainTextBox::refusedByCodePage(const QString& typed)
{
    if (typed.isEmpty() || encodable(typed) == typed)
        return false;
    CINK();
    return true;
}

void MainTextBox::pasteText(const QString& pasted)
{
    const QString kept = encodable(pasted);
    if (kept != pasted)
        CINK();
    if (!m_shape.editMask().isEmpty()) {
        typeIntoMask(kept);
        return;
    }
    insert(kept);
    emit interactiveChange();
}

void MainTextBox::paste()
{
    if (!isReadOnly())
        pasteText(QApplication::clipboard()->text());
}

void MainTextBox::cut()
{
    if (!hasSelectedText())
        return;
    if (isReadOnly()) {
        copy();
        return;
    }
    const InputMask mask = m_shape.editMask();
    if (mask.isEmpty()) {
        QLineEdit::cut();
        emit interactiveChange();
        return;
    }
    QString t = text();
    if (t.size() != mask.length())
        t = mask.formatText(t);
    QApplication::clipboard()->setText(selectedText());
    const int from = selectionStart();
    setText(mask.clear(t, from, from + int(selectedText().size())));
    setCursorPosition(from);
    emit interactiveChange();
}

void MainTextBox::deleteSelection()
{
    if (isReadOnly() || !hasSelectedText())
        return;
    const InputMask mask = m_shape.editMask();
    if (mask.isEmpty()) {
        del();
    } else {
        QString t = text();
        if (t.size() != mask.length())
            t = mask.formatText(t);
        const int from = selectionStart();
        setText(mask.clear(t, from, from + int(selectedText().size())));
        setCursorPosition(from);
    }
    emit interactiveChange();
}

void MainTextBox::contextMenuEvent(QContextMenuEvent* event)
{
    // Qt's own menu edits past the mask and the code page: the same entries,
    // in Qt's words, run the box's own editing.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto entry = [&](const char* text, QKeySequence::StandardKey key, bool enabled, std::function<void()> run) {
        QAction* a = menu->addAction(QCoreApplication::translate("QLineEdit", text) + u'\t' +
                                     QKeySequence(key).toString(QKeySequence::NativeText));
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, std::move(run));
    };
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText() && echoMode() == QLineEdit::Normal;
    entry("&Undo", QKeySequence::Undo, editable && isUndoAvailable(), [this] { undo(); });
    entry("&Redo", QKeySequence::Redo, editable && isRedoAvailable(), [this] { redo(); });
    menu->addSeparator();
    entry("Cu&t", QKeySequence::Cut, editable && selected, [this] { cut(); });
    entry("&Copy", QKeySequence::Copy, selected, [this] { copy(); });
    entry("&Paste", QKeySequence::Paste, editable && !QApplication::clipboard()->text().isEmpty(), [this] { paste(); });
    QAction* del = menu->addAction(QCoreApplication::translate("QLineEdit", "Delete"));
    del->setEnabled(editable && hasSelectedText());
    connect(del, &QAction::triggered, this, &MainTextBox::deleteSelection);
    menu->addSeparator();
    entry("Select All", QKeySequence::SelectAll, !text().isEmpty() && selectedText() != text(), [this] { selectAll(); });
    menu->popup(event->globalPos());
}

void MainTextBox::dropEvent(QDropEvent* event)
{
    if (isReadOnly() || !event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // Copied, never moved: the source is not cut past its own mask.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setFocus(Qt::MouseFocusReason);
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    pasteText(event->mimeData()->text());
}

void MainTextBox::undo()
{
    if (!isReadOnly())
        QLineEdit::undo();
}

void MainTextBox::redo()
{
    if (!isReadOnly())
        QLineEdit::redo();
}

void MainTextBox::keyPressEvent(QKeyEvent* event)
{
    if (handleReadOnlyKey(event))
        return;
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
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && !typed[0].isNull() && typed[0].unicode() >= 0x20 &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && refusedByCodePage(typed))
        return;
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

void MainTextBox::inputMethodEvent(QInputMethodEvent* event)
{
    const QString committed = event->commitString();
    if (isReadOnly() || committed.isEmpty() || !event->preeditString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Text from an input method is typed like keys: the mask and the code page hold.
    event->accept();
    if (!m_shape.editMask().isEmpty()) {
        pasteText(committed);
        return;
    }
    const QString kept = encodable(committed);
    if (kept != committed)
        CINK();
    QInputMethodEvent typed(QString(), event->attributes());
    typed.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&typed);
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
            display();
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
        display();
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
    if (event->matches(QKeySequence::Cut)) {
        cut();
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

// The value goes through the clipboard and stays there, for the user to paste again.
void MainTextBox::keepOnClipboard(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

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
            pasted = core::formatLongDate(v->date());  // the box's own form, century kept
            break;
        case ValueType::Number:
            pasted = core::formatNumber(v->number(), 4, false);
            break;
        default:
            return;  // logical and other values paste nothing
        }
        keepOnClipboard(pasted);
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

// ---- width

QString MainTextBox::longestText() const
{
    if (const InputMask mask = m_shape.editMask(); !mask.isEmpty()) {
        QString text = mask.blankText();
        for (int i = 0; i < mask.length(); ++i)
            if (mask.isEditable(i)) {
                const QChar m = mask.mask()[i];
                const bool digit = mask.kind() == InputMask::Kind::Number || m == u'9' || m == u'#';
                text[i] = digit ? u'0' : u'N';
            }
        return text;
    }
    switch (m_shape.type) {
    case FieldShape::Type::Number: {
        if (m_shape.width <= 0)
            return {};
        const int fraction = m_shape.decimals > 0 ? m_shape.decimals : 0;
        const int whole = std::max(m_shape.width - 1 - (fraction > 0 ? fraction + 1 : 0), 1);  // the sign before
        QString digits(whole, u'0');
        if (m_shape.thousands)
            for (int at = whole - 3; at > 0; at -= 3)
                digits.insert(at, u' ');
        return QLatin1Char('-') + digits + (fraction > 0 ? QLatin1Char(',') + QString(fraction, u'0') : QString());
    }
    case FieldShape::Type::Date: return QStringLiteral("00.00.0000");
    case FieldShape::Type::DateTime: return QStringLiteral("00.00.0000 00:00");
    case FieldShape::Type::Text: {
        const int length = m_maxLength > 0 ? m_maxLength : m_shape.width;
        // Letters as wide as a lower-case n: a name or an address, not a row of capitals.
        return length > 0 ? QString(length, u'n') : QString();
    }
    case FieldShape::Type::Logical: return {};
    }
    return {};
}

QSize MainTextBox::sizeHint() const
{
    QSize hint = QLineEdit::sizeHint();
    const QString longest = longestText();
    if (longest.isEmpty())
        return hint;
    const QFontMetrics metrics(font());
    // Qt's hint is seventeen x's and the frame around them; the frame stays.
    const int frame = hint.width() - metrics.horizontalAdvance(QString(17, u'x'));
    const int cursor = 2 * metrics.horizontalAdvance(u' ');
    const int page = 90 * metrics.horizontalAdvance(u'n');  // a line of the printed form
    hint.setWidth(std::min(metrics.horizontalAdvance(longest) + cursor, page) + std::max(frame, 0));
    return hint;
}

QSize MainTextBox::minimumSizeHint() const
{
    // A box whose width is known keeps it up to the room of a name; a longer
    // one gives way before the page scrolls.
    if (longestText().isEmpty())
        return QLineEdit::minimumSizeHint();
    const QFontMetrics metrics(font());
    const int frame = QLineEdit::sizeHint().width() - metrics.horizontalAdvance(QString(17, u'x'));
    const int name = metrics.horizontalAdvance(QString(32, u'n')) + std::max(frame, 0);
    return QSize(std::min(sizeHint().width(), name), QLineEdit::minimumSizeHint().height());
}

}  // namespace veld::ui

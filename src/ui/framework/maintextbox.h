#pragma once
// maintextbox: the field of every tax form. Light yellow while focused,
// white when left; the whole content selected on entry (not in date boxes);
// space, "+" and "-" set today, the next and the previous day in date boxes;
// F2 takes the same field from the last record of the table (or the previous
// detail row); with PocetZnaku and a maximum length it counts down the
// characters left; leaving it writes the field, runs its handler and sets the
// form's LastField.
//
// What the box shows is what the record holds: it reads its field when it is
// entered (another instance may have written it), writes only what the user
// changed, and after every write, stored or refused, shows the field again.
// A read-only box (the change lock) takes no key that would change its text.
// Characters the field's code page cannot hold are refused as they are typed.

#include "fieldcontrol.h"
// moc of Qt 6.4 cannot read the C++20 library headers behind these.
#ifndef Q_MOC_RUN
#include "fieldtext.h"
#endif

#include <QLineEdit>

namespace veld::ui {

class MainTextBox : public QLineEdit, public FieldControl {
    Q_OBJECT
public:
    explicit MainTextBox(QWidget* parent = nullptr);
    ControlKind controlKind() const override { return ControlKind::TextBox; }

    // Binding: the field's type, width and decimals shape the box.
    void bind(const QString& controlSource);
    // Reads the field; while the user is typing in the entered box, what he
    // typed stays until he leaves.
    void refresh() override;
    void commit() override;
    // The box's checks (a readable text, then its own check): false when it
    // refuses, said and with the focus kept.
    bool acceptsValue() override;

    // The value the box holds (the typed text read by its shape, or the last
    // good value while the text cannot be read).
    dbf::Value value() const;
    // The value as if the user put it in (a pick from a list, the calendar):
    // it is written when the box is left. An unbound box takes its type from
    // the value (a date box, a number box).
    void setValue(const dbf::Value& value);
    // Entered and not yet left.
    bool isEntered() const { return m_inField; }
    const FieldShape& shape() const { return m_shape; }
    void setShape(const FieldShape& shape);

    // A box of dates of birth: a two-digit year typed is the latest with
    // those digits not after the tax year ("12.04.50" is 1950). Other date
    // boxes read 54..99 as 19xx and 00..53 as 20xx.
    void setBirthDates(int taxYear);

    // The input mask ("999.999", "XXXXXXXXXX", "!!"); empty for none.
    QString editMask() const { return m_shape.mask; }
    void setEditMask(const QString& mask);
    // FoxPro's MaxLength: 0 for none.
    int maxLengthLimit() const { return m_maxLength; }
    void setMaxLengthLimit(int length);

    bool pocetZnaku() const { return m_pocetZnaku; }
    void setPocetZnaku(bool on) { m_pocetZnaku = on; }
    bool detailField() const { return m_detailField; }
    void setDetailField(bool on) { m_detailField = on; }
    bool detailFieldLast() const { return m_detailFieldLast; }
    void setDetailFieldLast(bool on) { m_detailFieldLast = on; }
    // FoxPro's Valid: a check run on leaving after the value is written; false
    // keeps the focus in the box (the check shows its own notice).
    void setValid(std::function<bool()> check) { m_valid = std::move(check); }

    // Amounts shown with their thousands apart while the box is not entered.
    void setThousands(bool on);

    // As wide as the longest value its field, mask or length takes, in its
    // own font, up to a page's width; a box that cannot tell keeps Qt's width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The longest text the box can show (its field's width of characters, the
    // mask's positions, a number's digits with its sign and groups); empty when unknown.
    QString longestText() const;
    // Date boxes and boxes whose format a form cleared do not select on entry.
    bool selectsOnEntry() const { return m_selectOnEntry && !m_shape.isDateLike(); }
    void setSelectOnEntry(bool on) { m_selectOnEntry = on; }

public slots:
    // The edit entries of the system menu call these by name: they go through
    // the box's mask and code page, and do nothing that edits a read-only box.
    void paste();
    void cut();
    void undo();
    void redo();

signals:
    // A change the user made to the text (FoxPro's InteractiveChange).
    void interactiveChange();
    // The leave steps have run.
    void left();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // The steps after the handler: detail row end and LastField.
    virtual void lostFocusSteps();
    // Runs when the box is really left, before its value is written.
    virtual void beforeLeave() {}
    // The countdown; maintextboxlist replaces it by its seek.
    virtual void onInteractiveChange();
    // F2 (the list text box shares it).
    void pasteFromOtherRecord();
    static void keepOnClipboard(const QString& text);
    // Replaces the whole text as if typed, cursor at the start.
    void replaceTextAsTyped(const QString& text);
    // Detail rows: Up and Down move between the rows of the master record.
    bool handleDetailArrows(QKeyEvent* event);
    // The keys of a read-only box: moving on and the detail arrows; nothing
    // that edits. True when the key was dealt with.
    bool handleReadOnlyKey(QKeyEvent* event);
    // A typed character the field's table cannot hold: the bell, and true.
    bool refusedByCodePage(const QString& typed);
    // Writes what the user changed into the field (refused under the lock).
    void writeValue();

private:
    bool handleDateKey(QKeyEvent* event);
    bool handleMaskedKey(QKeyEvent* event);
    void typeIntoMask(const QString& chars);
    void pasteText(const QString& text);
    void deleteSelection();
    // The characters of text the field's code page holds.
    QString encodable(const QString& text) const;
    void enterField(Qt::FocusReason reason);
    void selectForEntry();
    // Whether the text can be taken as the field's value (nothing changed counts).
    bool textReadable() const;
    // An unreadable text: the notice saying what the box takes, and the
    // stored value back unless the typed text is kept to be put right.
    void refuseText(bool keepTyped = false);
    void stayEntered();
    // Refused on a focus-out: the focus comes back, and a click that took it
    // does not act.
    void holdFocus(const QFocusEvent* event);
    // The check set by setValid: true when there is none or it takes the value.
    bool passesValid();
    // Another instance stored the field since the box was entered: the user
    // is asked whether his value goes over it; if not, the box shows the
    // stored one and writes nothing. Asked once per change.
    void settleOtherChange();
    bool focusGoesToAnotherForm() const;
    // The value the record holds, or the last one read when it cannot be read.
    dbf::Value storedValue(bool fresh);
    void showStored(const dbf::Value& value);
    void applyLimits();
    void display();

    FieldShape m_shape;
    dbf::Value m_value;  // last good value
    dbf::Value m_enteredStored;  // what the record held when the box last showed it
    int m_maxLength = 0;
    bool m_pocetZnaku = false;
    bool m_detailField = false;
    bool m_detailFieldLast = false;
    bool m_selectOnEntry = true;
    bool m_selectOnMouse = false;  // the press that follows an entry by the mouse selects
    bool m_inField = false;  // entered and not yet left
    bool m_changed = false;  // the user changed the text since it was last shown
    bool m_displaying = false;
    int m_codePage = 0;  // of the bound field's table; 0: not known
    std::function<bool()> m_valid;
};

}  // namespace veld::ui

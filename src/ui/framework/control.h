#pragma once
// What every framework control shares: its kind for the read-only switch, the
// NoReadOnly flag, the focus colours, and the form it stands on.

#include <QColor>
#include <Qt>
#include <QString>

class QFocusEvent;
class QWidget;

namespace veld::ui {

class MainForm;

enum class ControlKind {
    TextBox,
    EditBox,
    CheckBox,
    ListBox,
    ComboBox,
    Spinner,
    CommandButton,
    OptionButton,
    OptionGroup,
    CommandGroup,
    PageFrame,
    Page,
    Container,
    BoundOle,
    Other,  // labels, shapes, images, grids: the read-only switch leaves them alone
};

inline const QColor focusColour{250, 255, 210};
inline const QColor leaveColour{255, 255, 255};
inline const QColor optionLeaveColour{192, 192, 192};

class Control {
public:
    virtual ~Control() = default;
    virtual ControlKind controlKind() const = 0;

    // The read-only switches leave the control alone while this is set.
    bool noReadOnly() const { return m_noReadOnly; }
    void setNoReadOnly(bool on) { m_noReadOnly = on; }

private:
    bool m_noReadOnly = false;
};

// The kind of any widget: ours say it themselves, Qt's own are told by type.
ControlKind controlKindOf(const QWidget* w);
// NoReadOnly of ours, or the dynamic property "NoReadOnly" of another widget.
bool noReadOnlyOf(const QWidget* w);
// The framework form a widget stands on, or null.
MainForm* formOf(const QWidget* w);
// Whether a focus-out leaves the field: not when another application or a
// popup takes the focus (the field is still the window's), but when another
// form of the work area does.
bool focusOutLeaves(const QFocusEvent* event, const QWidget* self);
// Why a control is being entered. A box left by Tab or a click hands the focus
// on before its leave runs; when that leave shows a message box, the next
// control gets the focus only as its window becomes active again. Its entry
// still counts as the Tab or the click that led there.
Qt::FocusReason entryReason(const QFocusEvent* event, const QWidget* self);
// Whether the entry is the user's own move into the control (Tab, a click, a
// page's or the program's navigation), not the focus coming back from
// another window or a closed popup.
bool isRealEntry(Qt::FocusReason reason);
// A click that would take the focus from a box that refuses its value: the
// box keeps the focus, and the press itself must not act either (the button,
// the tab, the picture under the pointer). Noted by the box, taken by the
// form's event filter when the press arrives.
void noteRefusedClick();
bool takeRefusedClick();
// A click whose button went up while the box it left was still leaving (its
// leave showed a message): the release never reaches the button, so the
// press, when it arrives, is the whole click.
void noteClickEndedDuringLeave();
bool takeClickEndedDuringLeave();
// Paints the background of an input widget.
void setBackground(QWidget* w, const QColor& colour);

}  // namespace veld::ui

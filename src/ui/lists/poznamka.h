#pragma once
// poznamka: shows or edits the memo field poznamka of the selected table of
// the caller's set. The window registers under "Poznámka" and then takes the
// caller's caption when that is a non-empty text; its "Okno" entry goes with
// it all the same. With the read-only flag the text scrolls but does not change.

#include "ui/framework/mainformmodal.h"

namespace veld::ui {

class MainEditBox;

class Poznamka : public MainFormModal {
    Q_OBJECT
public:
    Poznamka(QWidget* owner, dbf::TableSet& callerSet, const QVariant& caption = {}, bool readOnly = false);
    MainEditBox* editBox() const { return m_edit; }

protected:
    void init(const QVariant& parameter) override;
    void destroyForm() override;

private:
    MainEditBox* m_edit = nullptr;
    QVariant m_caption;
    bool m_readOnly = false;
};

// Opens the note window over the caller's set and waits until it closes.
void openPoznamka(QWidget* owner, dbf::TableSet& callerSet, const QVariant& caption = {}, bool readOnly = false);

}  // namespace veld::ui

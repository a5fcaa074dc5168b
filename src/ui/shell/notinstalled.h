#pragma once
// The least of the pieces the program calls but does not hold: the intro
// dialog (answers 1 to go on, 2 to end), the about box, the printer setup.
// The users form, the print-layout form and the import form are not
// installed; opening them tells the user so.

#include "ui/framework/mainformmodal.h"

class QPushButton;

namespace veld::ui::shell {

class IntroForm : public MainFormModal {
    Q_OBJECT
public:
    IntroForm();
    void init(const QVariant& parameter) override;
    QPushButton* goOnButton() const { return m_goOn; }
    QPushButton* endButton() const { return m_end; }

private:
    QPushButton* m_goOn;
    QPushButton* m_end;
};

// The five texts of the about box.
struct AboutTexts {
    QString application;
    QString version;
    QString maker1;
    QString maker2;
    QString logo;
};
AboutTexts aboutTexts();
void showAboutBox(QWidget* parent);

// The platform's page and printer setup; whatever fails there is ignored.
void runPrinterSetup(QWidget* parent);

// Registers the shell's own forms under their names.
void registerShellForms();

}  // namespace veld::ui::shell

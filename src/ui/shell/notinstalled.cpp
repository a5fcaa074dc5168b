#include "notinstalled.h"

#include "filecommand.h"
#include "formregistry.h"
#include "loginform.h"
#include "startform.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace veld::ui::shell {

IntroForm::IntroForm()
    : m_goOn(new QPushButton(QStringLiteral("Pokračovat"), this)), m_end(new QPushButton(QStringLiteral("Konec"), this))
{
    setName(QStringLiteral("introform"));
    setCaption(QStringLiteral("Veld 2017"));
    setBorderStyle(BorderStyle::FixedDialog);
    auto* text = new QLabel(QStringLiteral("Daňová přiznání a přehledy za rok 2017"), this);
    m_goOn->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_goOn);
    buttons->addWidget(m_end);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
    connect(m_goOn, &QPushButton::clicked, this, [this] {
        setURetVal(1);
        release();
    });
    connect(m_end, &QPushButton::clicked, this, [this] {
        setURetVal(2);
        release();
    });
}

void IntroForm::init(const QVariant&)
{
    // Esc goes on as "Pokračovat" does.
    setURetVal(1);
    m_goOn->setFocus();
}

AboutTexts aboutTexts()
{
    return {QStringLiteral("Veld"), QStringLiteral("6.18"),
            QStringLiteral("Program pro přípravu daňových přiznání, přehledů a vyúčtování za rok 2017."),
            QStringLiteral("Data zůstávají v datovém adresáři; program nic neodesílá."),
            QDir::rootPath() + QStringLiteral("ORVESTA61/UTILITY/BITMAPS/ORVESTA6.BMP")};
}

void showAboutBox(QWidget* parent)
{
    const AboutTexts t = aboutTexts();
    QDialog box(parent);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.setWindowTitle(QStringLiteral("O aplikaci %1").arg(t.application));
    auto* layout = new QVBoxLayout(&box);
    if (QFileInfo::exists(t.logo)) {
        auto* logo = new QLabel(&box);
        logo->setPixmap(QPixmap(t.logo));
        layout->addWidget(logo);
    }
    auto* name = new QLabel(QStringLiteral("<b>%1</b> verze %2").arg(t.application, t.version), &box);
    layout->addWidget(name);
    layout->addWidget(new QLabel(t.maker1, &box));
    layout->addWidget(new QLabel(t.maker2, &box));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.exec();
}

void runPrinterSetup(QWidget* parent)
{
    try {
        QPrinter printer;
        QPageSetupDialog dialog(&printer, parent);
        dialog.exec();
    } catch (...) {
        // Ignored as the menu entry has it.
    }
}

void registerShellForms()
{
    FormRegistry& r = FormRegistry::instance();
    r.add(QStringLiteral("start"), [] { return new StartForm; });
    r.add(QStringLiteral("loginform"), [] { return new LoginForm; });
    r.add(QStringLiteral("introform"), [] { return new IntroForm; });
    r.add(QStringLiteral("file_command"), [] { return new FileCommandForm; });
}

}  // namespace veld::ui::shell

#pragma once
// A run of the whole program on the data folder FIRMA, whose container holds
// the thirteen form tables, with the personal return installed and its page
// layouts in reportd17: the steps run while the program waits, and open the
// return as the user does, through the "Formuláře" menu.

#include "shell_support.h"

#include "core/schema/veld2017.h"
#include "ui/forms/dan/dan.h"
#include "ui/shell/formregistry.h"
#include "ui/shell/systemmenu.h"
#include "ui/taxform/taxform.h"

#include <QDirIterator>

namespace veld::ui::test {

struct DanProgram {
    ProgramFolder program;
    User user;
    shell::ScopedForm dan{QStringLiteral("dan"), [] { return forms::newDanForm(); }};
    QString data;
    bool reachedWait = false;

    DanProgram()
    {
        data = program.make(QStringLiteral("FIRMA"));
        core::schema::VELD2017(data, {});
        const QString reports = program.make(QStringLiteral("reportd17"));
        QDirIterator layouts(QStringLiteral(VELD_SOURCE_DIR "/reportd17"), {QStringLiteral("R_DAN*.vlr")}, QDir::Files);
        while (layouts.hasNext()) {
            const QString from = layouts.next();
            QFile::copy(from, QDir(reports).filePath(QFileInfo(from).fileName()));
        }
    }

    void run(const std::function<void(shell::MainApplication&)>& steps)
    {
        ProgramRun run(program.path());
        pickFolder(QStringLiteral("FIRMA"));
        run.whileRunning = steps;
        run.start();
        reachedWait = run.reachedWait;
    }

    // "Formuláře" > "Daň z příjmu fyzických osob".
    static TaxForm* openDan(shell::MainApplication& app)
    {
        app.systemMenu()->entry(QStringLiteral("Formuláře"), QStringLiteral("Daň z příjmu fyzických osob"))->trigger();
        QCoreApplication::processEvents();
        const int n = MainForm::formNumber(QStringLiteral("DAN"));
        return n > 0 ? qobject_cast<TaxForm*>(MainForm::openForms()[size_t(n - 1)]) : nullptr;
    }

    // Clicks a button of the form's toolbar as the user does.
    static void click(TaxForm* form, const char* button)
    {
        auto* b = form->findChild<QAbstractButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

}  // namespace veld::ui::test

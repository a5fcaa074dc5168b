#pragma once
// A calling window over a table of firms in the data folder FIRMA, with the
// layouts' table SESTAVY, the selections' table EXPORT and the generic report
// layouts in the program folder, as the print-layout and export dialogs find
// them.

#include "framework_support.h"

#include "dbf/tableset.h"
#include "ui/framework/mainbuttons.h"

#include <QAbstractButton>
#include <QDir>
#include <QKeyEvent>

namespace veld::ui::test {

struct FirmsCaller {
    TestApp t;
    MainWindow main;
    QuietErrors errors;
    MainFormModal* form = new MainFormModal;
    QString data;

    explicit FirmsCaller(bool withStores = true)
    {
        t.app->setDataDir(QStringLiteral("FIRMA"));
        QDir(t.dir.path()).mkpath(QStringLiteral("FIRMA"));
        QDir(t.dir.path()).mkpath(QStringLiteral("reports"));
        data = QDir(t.dir.path()).filePath(QStringLiteral("FIRMA"));
        for (const char* name : {"R_PRINT.vlr", "R_PRINTS.vlr"})
            QFile::copy(QStringLiteral(VELD_SOURCE_DIR "/reports/") + QLatin1String(name),
                        QDir(t.dir.path()).filePath(QStringLiteral("reports/") + QLatin1String(name)));
        if (withStores) {
            dbf::Table::create(file("SESTAVY.DBF"),
                               {dbf::FieldDef::character("F_SOUBOR", 20), dbf::FieldDef::character("F_KLIC", 30),
                                dbf::FieldDef::character("F_NAZEV", 10), dbf::FieldDef::character("F_VYBER", 1),
                                dbf::FieldDef::numeric("F_PORADI", 2), dbf::FieldDef::character("F_NADPIS", 30),
                                dbf::FieldDef::logical("F_SUM")});
            dbf::Table::create(file("EXPORT.DBF"),
                               {dbf::FieldDef::character("SOUBOR", 10), dbf::FieldDef::character("NAZEV", 30),
                                dbf::FieldDef::character("POL", 15), dbf::FieldDef::logical("ZNAK")});
        }
        auto firms = dbf::Table::create(file("FIRMY.DBF"),
                                        {dbf::FieldDef::character("NAZEV", 20), dbf::FieldDef::numeric("CASTKA", 10, 2),
                                         dbf::FieldDef::date("DATUM"), dbf::FieldDef::logical("PLATCE")});
        firms->append({{0, dbf::Value("Žluťoučký kůň")}, {1, dbf::Value(dbf::Decimal::fromUnits(123450, 2))},
                       {2, dbf::Value(QDate(2017, 3, 9))}, {3, dbf::Value(true)}});
        firms->append({{0, dbf::Value("Řepka a syn")}, {1, dbf::Value(dbf::Decimal::fromUnits(-5, 2))}});
        firms->append({{0, dbf::Value("Ostrava")}, {1, dbf::Value(300)}});
        firms.reset();
        form->setName(QStringLiteral("FIRMY_LIST"));
        form->setModal(false);
        form->tables().use(file("FIRMY.DBF"), QStringLiteral("FIRMY"));
        form->startUp();
        form->tables().cursor(u"FIRMY").goTo(2);
    }
    ~FirmsCaller()
    {
        form->release();
        flushDeletes();
    }
    QString file(const QString& name) const { return QDir(data).filePath(name); }
};

template <class T = QWidget>
T* child(QWidget* parent, const char* name)
{
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A button of a button row, or a button of the window by its name.
inline MainButton* rowButton(QWidget* parent, const char* row, const char* name)
{
    auto* r = child<MainButtonRow>(parent, row);
    return r ? r->button(QString::fromLatin1(name)) : nullptr;
}

// Types the text into the focused widget one key at a time, letters with
// diacritics included (QTest::keyClicks takes only ASCII).
inline void typeText(QWidget* w, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

// Acts on the next modal window of that caption.
inline void onModal(const QString& caption, std::function<void(QWidget*)> act)
{
    onNextModal(std::move(act), [caption](QWidget* w) { return w->windowTitle() == caption; });
}

}  // namespace veld::ui::test

#pragma once
// What the widget tests of the tax forms share: a program folder whose data
// folder holds the thirteen form tables, an instruction table, and reading
// back what a form stored.

#include "framework_support.h"

#include "core/report/instructions.h"
#include "core/schema/veld2017.h"
#include "dbf/table.h"
#include "ui/framework/maintextbox.h"
#include "ui/shell/application.h"
#include "ui/shell/mainwindow.h"
#include "ui/taxform/taxform.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QPointer>
#include <array>
#include <initializer_list>
#include <memory>
#include <utility>

namespace veld::ui::test {

// Started by the accounting application: the program's own object says so.
class RovakApplication : public shell::ShellApplication {
public:
    RovakApplication(shell::MainWindow& screen, const shell::StartInfo& start) : ShellApplication(screen, start)
    {
        setRovak(true);
    }
};

struct TaxFormTest : ::testing::Test {
    TestApp app;
    MainWindow main;
    QuietErrors quiet;
    QString data;
    QPointer<TaxForm> form;

    // The data folder DATA with the form tables, and reportd17/<table>.DBF
    // holding the given entries (bound field, caption, instruction).
    void prepare(const char* instructionTable, std::initializer_list<std::array<const char*, 3>> entries)
    {
        app.app->setDataDir(QStringLiteral("DATA"));
        data = app.app->dataPath();
        QDir().mkpath(data);
        core::schema::VELD2017(data, {});
        QDir(app.dir.path()).mkpath("reportd17");
        auto pouc = dbf::Table::create(app.dir.path() + "/reportd17/" + instructionTable + ".DBF",
                                       core::report::instructionFields());
        for (const auto& e : entries)
            pouc->append({{0, dbf::Value(e[0])}, {1, dbf::Value(e[1])}, {2, dbf::Value(e[2])}});
    }
    void TearDown() override
    {
        if (form)
            form->release();
        flushDeletes();
    }
    TaxForm* open(TaxForm* created)
    {
        form = created;
        EXPECT_TRUE(form->startUp());
        return form;
    }
    int records(const char* table) { return int(dbf::Table::open(data + "/" + table + ".DBF")->recordCount()); }
    // Each table holds the one record of the year 2017.
    void expectOneYearRecordEach(std::initializer_list<const char*> tableNames)
    {
        for (const char* t : tableNames) {
            EXPECT_EQ(records(t), 1) << t;
            EXPECT_EQ(stored(t, "ROK"), dbf::Value(2017)) << t;
        }
    }
    dbf::Value stored(const char* table, const char* field)
    {
        return dbf::Table::open(data + "/" + table + ".DBF")->value(1, QString::fromLatin1(field));
    }
    MainTextBox* box(const char* binding) { return qobject_cast<MainTextBox*>(form->control(binding)); }
    // Types each text into the box and moves the focus to `other`: a refused
    // value keeps the focus in the box.
    void expectFocusKept(MainTextBox* months, MainTextBox* other,
                         std::initializer_list<std::pair<const char*, bool>> textsRefused)
    {
        ASSERT_NE(months, nullptr);
        ASSERT_NE(other, nullptr);
        form->activateWindow();
        for (const auto& [text, refused] : textsRefused) {
            months->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            ASSERT_TRUE(months->hasFocus());
            months->selectAll();
            const dbf::Value before = form->readBoundFresh(months->controlSource());
            QTest::keyClicks(months, QString::fromLatin1(text));
            other->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            EXPECT_EQ(months->hasFocus(), refused) << text;
            if (refused) {  // a refused value never reaches the record
                EXPECT_EQ(form->readBoundFresh(months->controlSource()), before) << text;
            }
        }
    }
    void type(const char* binding, const QString& text)
    {
        MainTextBox* b = box(binding);
        ASSERT_NE(b, nullptr) << binding;
        b->setText(text);
        b->commit();
    }
};

// A form test whose program the accounting application started; the
// program's object is made anew over the same program and data folder.
template <class FormTest>
struct StartedByRovak : FormTest {
    shell::MainWindow screen;
    std::unique_ptr<RovakApplication> rovak;
    void SetUp() override
    {
        FormTest::SetUp();
        shell::StartInfo start;
        start.programFolder = this->app.dir.path();
        this->app.app.reset();
        rovak = std::make_unique<RovakApplication>(screen, start);
        rovak->setDataDir(QStringLiteral("DATA"));
        ASSERT_EQ(rovak->dataPath(), this->data);
    }
    void TearDown() override
    {
        FormTest::TearDown();
        rovak.reset();
    }
};

}  // namespace veld::ui::test

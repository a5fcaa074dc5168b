#pragma once
// The personal return as a user types into it: the program runs on a data
// folder, the return opens through its "Formuláře" entry, boxes are entered
// by a click or Tab, typed into key by key and left with Tab; the record is
// then read back from the file.

#include "shell_support.h"

#include "core/schema/veld2017.h"
#include "dbf/table.h"
#include "ui/forms/dan/dan.h"
#include "ui/forms/dpril1/dpril1.h"
#include "ui/framework/maintextbox.h"
#include "ui/framework/mainpageframe.h"
#include "ui/shell/formregistry.h"
#include "ui/shell/systemmenu.h"
#include "ui/taxform/taxform.h"

#include <QApplication>
#include <QScrollArea>
#include <QMenu>

namespace veld::ui::test {

struct TypedDan {
    ProgramFolder program;
    QString data = program.make(QStringLiteral("FIRMA"));
    User user;
    shell::ScopedForm registered{QStringLiteral("dan"), [] { return forms::newDanForm(); }};
    shell::ScopedForm registeredPril1{QStringLiteral("dpril1"), [] { return forms::newDpril1Form(); }};
    shell::MainApplication* app = nullptr;

    TypedDan() { core::schema::VELD2017(data, {}); }

    // Runs the program (with its start arguments); steps run while it waits for events.
    void run(const std::function<void()>& steps, const QStringList& arguments = {})
    {
        ProgramRun run(program.path());
        pickFolder(QStringLiteral("FIRMA"));
        run.whileRunning = [&](shell::MainApplication& a) {
            app = &a;
            steps();
            for (MainForm* f : MainForm::openForms())
                f->release();
            flushReleased();
        };
        run.start(arguments);
        EXPECT_TRUE(run.reachedWait);
    }

    // Runs the program, opens the form through the menu and shows the page
    // (0-based) before the steps.
    void onPage(int page, const std::function<void(TaxForm*)>& steps,
                const QString& entry = QStringLiteral("Daň z příjmu fyzických osob"),
                const QString& name = QStringLiteral("DAN"))
    {
        run([&] {
            TaxForm* form = open(entry, name);
            ASSERT_NE(form, nullptr);
            showPage(form, page);
            steps(form);
        });
    }

    // Opens the return (or an attachment) through the menu and makes its
    // window the active one.
    TaxForm* open(const QString& entry = QStringLiteral("Daň z příjmu fyzických osob"),
                  const QString& name = QStringLiteral("DAN"))
    {
        app->systemMenu()->entry(QStringLiteral("Formuláře"), entry)->trigger();
        QCoreApplication::processEvents();
        const int n = MainForm::formNumber(name);
        EXPECT_GT(n, 0);
        if (n <= 0)
            return nullptr;
        auto* form = qobject_cast<TaxForm*>(MainForm::openForms()[size_t(n - 1)]);
        activate(form->window());
        QCoreApplication::processEvents();
        return form;
    }
    void close(TaxForm* form)
    {
        form->release();
        flushReleased();
    }

    // The page by a click on its tab, as the user picks it.
    static void showPage(TaxForm* form, int index)
    {
        form->enterPage(index);
        QCoreApplication::processEvents();
    }
    // The page by a click on its tab, through the window system.
    static void clickTab(TaxForm* form, int page)
    {
        WrapTabBar* bar = form->pageFrame()->tabBar();
        userClick(bar, bar->tabRect(page).center());
        ASSERT_EQ(form->pageFrame()->activePage(), page);
    }
    static MainTextBox* box(TaxForm* form, const char* binding)
    {
        auto* b = qobject_cast<MainTextBox*>(form->control(QString::fromLatin1(binding)));
        EXPECT_NE(b, nullptr) << binding;
        return b;
    }
    // A click into the box, as the user enters it with the mouse.
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
        QCoreApplication::processEvents();
    }
    // Keys go where the focus is, as the user's do.
    static QWidget* focused() { return QApplication::focusWidget(); }
    static void typeKeys(const QString& keys)
    {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClicks(focused(), keys);
    }
    // Each character as one key, a character outside the basic plane too.
    static void typeText(const QString& text)
    {
        ASSERT_NE(focused(), nullptr);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype n = text[i].isHighSurrogate() ? 2 : 1;
            const QString c = text.mid(i, n);
            i += n - 1;
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, c);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, c);
            QApplication::sendEvent(focused(), &press);
            QApplication::sendEvent(focused(), &release);
        }
    }
    static void tab()
    {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    // Clicks into the box, types over its content key by key and leaves it with Tab.
    static void enter(TaxForm* form, const char* binding, const char* typed)
    {
        MainTextBox* b = box(form, binding);
        ASSERT_NE(b, nullptr);
        click(b);
        ASSERT_TRUE(b->hasFocus()) << binding;
        b->selectAll();
        typeKeys(QString::fromLatin1(typed));
        tab();
    }

    // Clicks into the box where the user sees it (a wide page scrolled to it
    // first), through the window system, types over its content and leaves it with Tab.
    static void typeInto(TaxForm* form, const char* binding, const char* typed)
    {
        MainTextBox* b = box(form, binding);
        ASSERT_NE(b, nullptr);
        // The user scrolls a wide page to the box first.
        for (QWidget* w = b->parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                area->ensureWidgetVisible(b);
                QCoreApplication::processEvents();
                break;
            }
        userClick(b, QPoint(4, b->height() / 2));
        ASSERT_TRUE(b->hasFocus()) << binding;
        b->selectAll();
        typeKeys(QString::fromLatin1(typed));
        tab();
    }
    static QString shown(TaxForm* form, const char* binding)
    {
        MainTextBox* b = box(form, binding);
        return b ? b->text().trimmed() : QString();
    }

    dbf::Value stored(const char* table, const char* field) const
    {
        return dbf::Table::open(data + "/" + table + ".DBF")->value(1, QString::fromLatin1(field));
    }
    // Another instance writing the field.
    void storeElsewhere(const char* table, const char* field, const dbf::Value& v) const
    {
        dbf::Table::open(data + "/" + table + ".DBF")->setValue(1, QString::fromLatin1(field), v);
    }
};

// Answers the next message box the program shows as a user does: Enter on
// the box. Its title is kept.
struct AnsweredByEnter {
    ServiceOverride<MessageBoxes> real{MessageBoxes::standard()};
    QStringList titles;
    QTimer timer;
    AnsweredByEnter()
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            titles << modal->windowTitle();
            QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
            QTest::keyClick(target, Qt::Key_Return);
        });
        timer.start();
    }
};

}  // namespace veld::ui::test

// The multi-purpose list opened inside the running program, as the VAT-payer
// query opens it: over a cursor of the calling form's set, the mode in pubTyp.

#include "program_support.h"

#include "core/lists/vatcheckhook.h"
#include "dbf/field.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/maingrid.h"
#include "ui/framework/mainlabels.h"
#include "ui/lists/listvyber.h"

#include <QTemporaryDir>

using namespace veld::ui;
using namespace veld::ui::test;
using veld::dbf::FieldDef;
using veld::dbf::Value;

// The observations are kept in locals while the list is modal and checked only after openListVyber
// returns, because the handler given to onNextModal runs inside that call. A failed ASSERT in a
// lambda leaves only that lambda, not the test.
TEST(ListVyberProgram, ThePayerListOpensOverTheReturnAndEscClosesItWithoutAQuestion)
{
    DemoProgram demo;
    ASSERT_TRUE(demo.built);
    const QString danCaption = QStringLiteral("Daň z příjmu fyzických osob");
    runDemo(demo, [&](shell::MainApplication&) {
        User user;
        ASSERT_TRUE(chooseMenu("Formuláře", danCaption));
        MainForm* dan = openForm("DAN");
        ASSERT_NE(dan, nullptr);
        veld::dbf::TableSet& set = dan->tables();
        // Compared after the list closes, to show that the form gets its own table back, and
        // selected again at the end.
        const QString before = set.selectedAlias();

        QTemporaryDir cursor;
        const QString path = cursor.filePath("XPLATCEDIC.DBF");
        {
            // The block ends the life of t before the set opens the same path. Field 0 is POLOZKA
            // and field 1 is HODNOTA.
            auto t = veld::dbf::Table::create(
                path, {FieldDef::character("POLOZKA", 30), FieldDef::character("HODNOTA", 40)});
            t->append({{0, Value("Nespolehlivý plátce")}, {1, Value("NE")}});
            t->append({{0, Value("Účet")}, {1, Value("123-456/0100")}});
        }
        set.use(path, "XPLATCEDIC");
        set.setVariable("pubTyp", Value("PLATCEDIC"));
        // Lower case on purpose: the check below is expected to receive CZ7103192745, so the
        // prefix must be raised before the call.
        set.setVariable("pubDic", Value("cz7103192745"));
        QStringList checked;
        // The lambda holds checked by reference, so it has to be taken out again before that list
        // goes out of scope.
        veld::core::lists::setDicOkCheck([&](const QString& vat, bool) {
            checked << vat;
            return QStringLiteral("A");
        });

        QStringList entriesWhileOpen;
        QString firstLabel;
        bool boldSecond = false;
        onNextModal([&](QWidget* w) {
            auto* list = qobject_cast<ListVyber*>(w);
            ASSERT_NE(list, nullptr);
            activate(w);
            entriesWhileOpen = openRegisteredCaptions();
            firstLabel = list->firstLabel()->text();
            // Row 0, column 1 is the NE beside the unreliable payer entry.
            boldSecond = list->grid()->source()->data(list->grid()->source()->index(0, 1), Qt::FontRole)
                             .value<QFont>()
                             .bold();
            // One call to the check is expected in total, counting both the opening of the list
            // and this click.
            userClick(list->extra("cmdDic"));
            list->grid()->setFocus();
            userKey(Qt::Key_Escape);
        });
        const bool result = openListVyber(dan, set, "Plátce DPH", "PLATCEDIC_FILE");
        flushReleased();
        veld::core::lists::setDicOkCheck({});

        EXPECT_FALSE(result);
        EXPECT_EQ(entriesWhileOpen, QStringList({danCaption, QStringLiteral("Plátce DPH")}));
        EXPECT_EQ(openRegisteredCaptions(), QStringList({danCaption}));
        EXPECT_TRUE(firstLabel.isEmpty());
        EXPECT_TRUE(boldSecond);
        EXPECT_EQ(checked, QStringList({"CZ7103192745"}));
        EXPECT_TRUE(user.boxes.calls().isEmpty()) << "no question in this mode";
        // The return is the active window again, and with the focus in one
        // of its boxes its page table is in force, not the list's cursor.
        EXPECT_EQ(QApplication::activeWindow(), mainWindow());
        EXPECT_TRUE(dan->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(set.selectedAlias(), before);
        // Closed while the temporary directory still exists; its destructor removes the file at
        // the end of the lambda.
        set.close(u"XPLATCEDIC");
        set.removeVariable(u"pubTyp");
        set.removeVariable(u"pubDic");
        if (!before.isEmpty())
            set.select(before);
        escIn(dan);
    });
}

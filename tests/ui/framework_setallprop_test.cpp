#include "framework_support.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/maineditbox.h"
#include "ui/framework/maingrid.h"
#include "ui/framework/mainlabels.h"
#include "ui/framework/mainpageframe.h"
#include "ui/framework/mainspinner.h"
#include "ui/framework/maintextbox.h"
#include "ui/msgbox.h"

#include <QVBoxLayout>

using namespace veld::ui;
using namespace veld::ui::test;

namespace {

// A window with every kind of control, on the window, on pages, in a
// container and in groups; each kind once plain and once with NoReadOnly.
struct EveryKind {
    MainFormModal form;
    MainTextBox* text = new MainTextBox(&form);
    MainTextBox* textKeep = new MainTextBox(&form);
    MainEditBox* edit = new MainEditBox(&form);
    MainEditBox* editKeep = new MainEditBox(&form);
    MainCheckBox* check = new MainCheckBox(&form);
    MainCheckBox* checkKeep = new MainCheckBox(&form);
    MainComboBox* combo = new MainComboBox(&form);
    MainListBox* list = new MainListBox(&form);
    MainSpinner* spinner = new MainSpinner(&form);
    MainButton* button = new MainButton(&form);
    MainButton* buttonKeep = new MainButton(&form);
    MainOptionGroup* options = new MainOptionGroup(&form, 3);
    MainCommandGroup* commands = new MainCommandGroup(&form);
    MainButton* inCommands = new MainButton(commands);
    MainLabel* label = new MainLabel(QStringLiteral("Label1"), &form);
    MainShape* shape = new MainShape(&form);
    MainGrid* grid = new MainGrid(&form);
    MainPageFrame* frame = new MainPageFrame(&form, 2);
    MainTextBox* onPage = new MainTextBox(frame->page(1));
    MainContainer* box = new MainContainer(frame->page(0));
    MainSpinner* inContainer = new MainSpinner(box);
    MainBtnGrid* gridButtons = new MainBtnGrid(&form);

    EveryKind()
    {
        for (Control* c : std::initializer_list<Control*>{textKeep, editKeep, checkKeep, buttonKeep})
            c->setNoReadOnly(true);
        // NoReadOnly does not protect a button of a group.
        options->button(2)->setNoReadOnly(true);
        inCommands->setNoReadOnly(true);
    }
};

}  // namespace

TEST(FrameworkSetAllProp, TheRuleTableOnEveryControlKind)
{
    EveryKind f;
    f.form.setFormReadOnly(true);
    f.form.setAllProp();

    struct {
        const char* what;
        QWidget* w;
        bool enabled;
    } enabledCases[] = {
        {"text box", f.text, false},
        {"text box NoReadOnly", f.textKeep, true},
        {"check box", f.check, false},
        {"check box NoReadOnly", f.checkKeep, true},
        {"combo box", f.combo, false},
        {"list box", f.list, false},
        {"spinner", f.spinner, false},
        {"command button", f.button, false},
        {"command button NoReadOnly", f.buttonKeep, true},
        {"option 1", f.options->button(0), false},
        {"option 3 NoReadOnly", f.options->button(2), false},
        {"button of a command group", f.inCommands, false},
        {"text box on a page", f.onPage, false},
        {"spinner in a container on a page", f.inContainer, false},
        {"grid buttons", f.gridButtons->button("cmdAdd"), false},
        {"edit box stays enabled", f.edit, true},
        {"label", f.label, true},
        {"shape", f.shape, true},
        {"grid", f.grid, true},
        {"page frame", f.frame, true},
        {"option group itself", f.options, true},
    };
    for (const auto& c : enabledCases)
        EXPECT_EQ(c.w->isEnabled(), c.enabled) << c.what;
    EXPECT_TRUE(f.edit->isReadOnly());
    EXPECT_FALSE(f.editKeep->isReadOnly());

    f.form.setFormReadOnly(false);
    f.form.setAllProp();
    for (const auto& c : enabledCases)
        EXPECT_TRUE(c.w->isEnabled()) << c.what;
    EXPECT_FALSE(f.edit->isReadOnly());
}

TEST(FrameworkSetAllProp, StartingAtAContainer)
{
    EveryKind f;
    f.form.setFormReadOnly(true);
    f.form.setAllProp(f.frame);
    EXPECT_FALSE(f.onPage->isEnabled());
    EXPECT_FALSE(f.inContainer->isEnabled());
    EXPECT_TRUE(f.text->isEnabled()) << "outside the container";
    f.form.setAllProp(f.options);
    EXPECT_FALSE(f.options->button(2)->isEnabled());
    EXPECT_TRUE(f.check->isEnabled());
}

TEST(FrameworkButtons, CaptionsPicturesTipsAndStatusTexts)
{
    MainFormModal form;
    MainBtnClose close(&form);
    MainBtnCloseModal closeModal(&form);
    MainBtnOk ok(&form);
    MainBtnCancel cancel(&form);
    EXPECT_EQ(close.text(), "Zavřít");
    EXPECT_EQ(close.toolTip(), "Ukončit formulář (klávesa Esc)");
    EXPECT_EQ(close.statusTip(), "Ukončit formulář (klávesa Esc)");
    EXPECT_FALSE(close.icon().isNull());
    EXPECT_EQ(closeModal.text(), "");
    EXPECT_EQ(closeModal.toolTip(), "Uzavření formuláře");
    EXPECT_EQ(ok.text(), "OK");
    EXPECT_EQ(ok.toolTip(), "Výběr záznamu");
    EXPECT_EQ(cancel.text(), "Storno");
    EXPECT_EQ(cancel.toolTip(), "Návrat bez výběru");
    EXPECT_EQ(MainButton().text(), "Command1");

    MainBtnSearch search(&form);
    const QString hledat = "Zadání podmínky a hledání záznamu podle zadané podmínky (klávesa F5)";
    EXPECT_EQ(search.button("cmdHledat")->toolTip(), hledat);
    EXPECT_EQ(search.button("cmdHledat")->statusTip(), hledat + " ");
    EXPECT_EQ(search.button("cmdRadit")->text(), "Řadit");
    EXPECT_EQ(search.button("cmdSuma")->toolTip(), "Součet aktuálního sloupce (klávesa +)");
    MainBtnEdit edit(&form);
    EXPECT_EQ(edit.button("cmdSaveAdd")->toolTip(), "Uloží záznam a přidá nový (klávesy Ctrl + N) ");
    EXPECT_EQ(edit.button("cmdSaveAdd")->statusTip(), "Uloží záznam a přidá nový (klávesy Ctrl + N)");
    EXPECT_EQ(edit.button("cmdPrior")->text(), "Předchozí");
    MainBtnGrid grid(&form);
    EXPECT_EQ(grid.button("cmdDelete")->toolTip(), "Zruší označený řádek z detailní tabulky");
    for (auto* b : form.findChildren<MainButton*>()) {
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    }
}

TEST(FrameworkButtons, RowsCallTheirFormsMethods)
{
    struct Form : MainFormModal {
        QStringList calls;
        void gridAdd() override { calls << "GridAdd"; }
        void gridDelete() override { calls << "GridDelete"; }
        void undoRecord() override { calls << "UndoRecord"; }
        void searchHledat() override { calls << "SearchHledat"; }
    } form;
    MainBtnGrid grid(&form);
    MainBtnEdit edit(&form);
    MainBtnSearch search(&form);
    grid.button("cmdAdd")->click();
    grid.button("cmdDelete")->click();
    search.button("cmdHledat")->click();
    ScriptedMessageBoxes boxes;
    ServiceOverride<MessageBoxes> use(boxes);
    boxes.script({AnswerNo, AnswerYes});
    edit.button("cmdUndo")->click();
    edit.button("cmdUndo")->click();
    EXPECT_EQ(form.calls, QStringList({"GridAdd", "GridDelete", "SearchHledat", "UndoRecord"}));
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(boxes.calls()[0].kind, BoxKind::Yes);
    EXPECT_EQ(boxes.calls()[0].title, "OBNOVENÍ DAT");
    EXPECT_EQ(boxes.calls()[0].text, "Obnovením dat se zruší veškeré změny, které jste v dokladu provedli od "
                                     "posledního uložení.Chcete data obnovit ?");
    // An owner replaces a click without running the class's.
    grid.button("cmdAdd")->setClick([&] { form.calls << "vehicle sheet"; });
    grid.button("cmdAdd")->click();
    EXPECT_EQ(form.calls.back(), "vehicle sheet");
}

TEST(FrameworkButtons, PrintModalPaths)
{
    TestApp t;
    t.app->setDataDir(QStringLiteral("FIRMA"));
    MainBtnPrintModal pm;
    EXPECT_EQ(pm.dataPath(), t.dir.path() + "/FIRMA");
    EXPECT_EQ(pm.reportPath(), t.dir.path() + "/reports/");
    QList<bool> printed;
    pm.setMainPrint([&](bool print) { printed << print; });
    pm.button("cmdPreview")->click();
    pm.button("cmdPrint")->click();
    EXPECT_EQ(printed, QList<bool>({false, true}));
}

TEST(FrameworkButtons, EnterPressesOkAndEscStornoInADialog)
{
    struct Picker : MainFormModal {
        MainTextBox* box = new MainTextBox(this);
        MainBtnOk* ok = new MainBtnOk(this);
        MainBtnCancel* cancel = new MainBtnCancel(this);
        Picker()
        {
            auto* l = new QVBoxLayout(this);
            l->addWidget(box);
            l->addWidget(ok);
            l->addWidget(cancel);
            ok->setClick([this] {
                setURetVal(box->text());
                ok->classClick();
            });
        }
    };
    auto* a = new Picker;
    QTimer::singleShot(0, a, [a] {
        QApplication::setActiveWindow(a);
        a->box->setFocus();
        QTest::keyClicks(a->box, "FIRMA");
        QTest::keyClick(a->box, Qt::Key_Return);
    });
    EXPECT_EQ(a->exec().toString(), "FIRMA");
    auto* b = new Picker;
    QTimer::singleShot(0, b, [b] { QTest::keyClick(b->box, Qt::Key_Escape); });
    EXPECT_EQ(b->exec(), QVariant(false));
    flushDeletes();
}

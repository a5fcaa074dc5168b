#include "mainbuttons.h"

#include "appcontext.h"
#include "mainform.h"
#include "pictures.h"
#include "ui/errorhandler.h"
#include "ui/msgbox.h"

#include <QDir>
#include <QHBoxLayout>

namespace veld::ui {

MainButton::MainButton(QWidget* parent) : QPushButton(QStringLiteral("Command1"), parent)
{
    connect(this, &QPushButton::clicked, this, [this] {
        MainForm* form = formOf(this);
        guard(form ? static_cast<ErrorSite&>(*form) : noSite(),
              ErrorContext(objectName() + QStringLiteral(".Click")), [this] {
                  if (m_click)
                      m_click();
                  else
                      classClick();
              });
    });
}

void MainButton::look(const QString& caption, const QString& picture, const QString& toolTip,
                      const QString& statusText)
{
    setText(caption);
    setIcon(buttonPicture(picture));
    setIconSize(QSize(24, 24));
    setToolTip(toolTip);
    setStatusTip(statusText);
}

MainButtonTool::MainButtonTool(QWidget* parent) : MainButton(parent) { setText(QString()); }

MainBtnClose::MainBtnClose(QWidget* parent) : MainButton(parent)
{
    look(QStringLiteral("Zavřít"), QStringLiteral("close.bmp"), QStringLiteral("Ukončit formulář (klávesa Esc)"));
}

void MainBtnClose::classClick()
{
    if (MainForm* form = formOf(this))
        form->release();
}

MainBtnCloseModal::MainBtnCloseModal(QWidget* parent) : MainBtnClose(parent)
{
    look(QString(), QStringLiteral("close_modal.bmp"), QStringLiteral("Uzavření formuláře"));
}

MainBtnOk::MainBtnOk(QWidget* parent) : MainBtnClose(parent)
{
    look(QStringLiteral("OK"), QStringLiteral("ok.bmp"), QStringLiteral("Výběr záznamu"));
    setDefaultRole(true);
}

MainBtnCancel::MainBtnCancel(QWidget* parent) : MainBtnClose(parent)
{
    look(QStringLiteral("Storno"), QStringLiteral("cancel.bmp"), QStringLiteral("Návrat bez výběru"));
    setCancelRole(true);
}

MainBtnGraph::MainBtnGraph(QWidget* parent) : MainButton(parent)
{
    look(QString(), QStringLiteral("graf.bmp"), QStringLiteral("Zobrazení a přepočet grafu"));
}

MainBtnBrowseModal::MainBtnBrowseModal(QWidget* parent) : MainButton(parent)
{
    look(QString(), QStringLiteral("browse_modal.bmp"),
         QStringLiteral("Zobrazení výběru či souboru v okně procházení"));
}

MainBtnObalkaModal::MainBtnObalkaModal(QWidget* parent) : MainButton(parent)
{
    look(QString(), QStringLiteral("obalka_modal.bmp"), QStringLiteral("Tisk obálky pro vybrané firmy"));
}

MainBtnAkce::MainBtnAkce(QWidget* parent) : MainButton(parent)
{
    look(QString(), QStringLiteral("akce.bmp"), QString());
}

MainBtnEMail::MainBtnEMail(QWidget* parent) : MainButton(parent)
{
    look(QString(), QStringLiteral("e_mail.bmp"), QStringLiteral("Poslání formuláře jako přílohu e-mailu"));
}

// ---- rows

MainButtonRow::MainButtonRow(QWidget* parent) : MainContainer(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
}

MainButton* MainButtonRow::button(const QString& name) const
{
    return findChild<MainButton*>(name, Qt::FindDirectChildrenOnly);
}

MainButton* MainButtonRow::add(const QString& name, const QString& caption, const QString& picture,
                               const QString& toolTip, const QString& statusText,
                               std::function<void(MainForm&)> fn)
{
    return add(name, caption, picture, toolTip, statusText, [fn](MainForm* form) {
        if (form)
            fn(*form);
    });
}

MainButton* MainButtonRow::add(const QString& name, const QString& caption, const QString& picture,
                               const QString& toolTip, const QString& statusText,
                               std::function<void(MainForm*)> fn)
{
    auto* b = new MainButton(this);
    b->setObjectName(name);
    b->look(caption, picture, toolTip, statusText);
    b->setClick([b, fn] { fn(formOf(b)); });
    layout()->addWidget(b);
    return b;
}

void MainButtonRow::addMembers(std::initializer_list<Member> members)
{
    for (const Member& m : members) {
        auto method = m.method;
        add(QString::fromLatin1(m.name), QString::fromUtf8(m.caption), QString::fromLatin1(m.picture), m.tip, m.tip,
            [method](MainForm& f) { (f.*method)(); });
    }
}

MainBtnPrint::MainBtnPrint(QWidget* parent) : MainButtonRow(parent)
{
    const QString tip = QStringLiteral("Tisk údajů z tabulky a sestav (klávesy Ctrl + P)");
    add(QStringLiteral("cmdPrint"), QStringLiteral("Tisk"), QStringLiteral("print.bmp"), tip, tip,
        [](MainForm& f) { f.printRecord(); });
}

MainBtnList::MainBtnList(QWidget* parent) : MainButtonRow(parent)
{
    addMembers({
        {"cmdAdd", "Nový", "add.bmp", QStringLiteral("Přidání nového záznamu (klávesa Insert)"), &MainForm::addRecord},
        {"cmdEdit", "Editovat", "edit.bmp", QStringLiteral("Editace aktuálního záznamu (klávesa Enter)"),
         &MainForm::editRecord},
        {"cmdDelete", "Odstranit", "delete.bmp", QStringLiteral("Odstraní aktuální záznam (klávesa Delete)"),
         &MainForm::deleteRecord},
    });
}

MainBtnPrintModal::MainBtnPrintModal(QWidget* parent) : MainButtonRow(parent)
{
    add(QStringLiteral("cmdPrint"), QString(), QStringLiteral("print_modal.bmp"), QStringLiteral("Tisk sestavy"),
        QStringLiteral("Tisk sestavy"), [this](MainForm*) { mainPrint(true); });
    add(QStringLiteral("cmdPreview"), QString(), QStringLiteral("prev_modal.bmp"),
        QStringLiteral("Prohlížení sestavy před tiskem"), QStringLiteral("Prohlížení sestavy před tiskem"),
        [this](MainForm*) { mainPrint(false); });
    const Application* app = Application::instance();
    QString program = app ? app->programFolder() : QDir::currentPath();
    if (!program.endsWith(u'/'))
        program += u'/';
    m_dataPath = program + (app ? app->dataDir() : QString());
    m_reportPath = program + QStringLiteral("reports/");
}

void MainBtnPrintModal::mainPrint(bool print)
{
    if (m_mainPrint)
        m_mainPrint(print);
}

MainBtnSearch::MainBtnSearch(QWidget* parent) : MainButtonRow(parent)
{
    const QString hledat = QStringLiteral("Zadání podmínky a hledání záznamu podle zadané podmínky (klávesa F5)");
    add(QStringLiteral("cmdHledat"), QStringLiteral("Hledat"), QStringLiteral("find.bmp"), hledat,
        hledat + u' ', [](MainForm& f) { f.searchHledat(); });
    addMembers({
        {"cmdDalsi", "Další", "browse.bmp",
         QStringLiteral("Hledání dalšího záznamu, který vyhovuje zadané podmínce (klávesa F6)"), &MainForm::searchDalsi},
        {"cmdRadit", "Řadit", "sortup.bmp", QStringLiteral("Seřazení souboru dle zvýrazněného sloupce (klávesa F7)"),
         &MainForm::searchRadit},
        {"cmdFilter", "Výběr", "filter.bmp",
         QStringLiteral("Zadání podmínky a výběr záznamů podle zadané podmínky (klávesa F8)"), &MainForm::searchVyber},
        {"cmdZrusVyber", "Vše", "filterno.bmp",
         QStringLiteral("Zrušení výběru a zobrazení veškerých záznamů v tabulce"), &MainForm::searchVse},
        {"cmdSuma", "Suma", "sum.bmp", QStringLiteral("Součet aktuálního sloupce (klávesa +)"), &MainForm::searchSuma},
    });
}

MainBtnGrid::MainBtnGrid(QWidget* parent) : MainButtonRow(parent)
{
    setObjectName(QStringLiteral("Mainbtngrid1"));
    const QString add1 = QStringLiteral("Přidá nový řádek do detailní tabulky");
    const QString del1 = QStringLiteral("Zruší označený řádek z detailní tabulky");
    add(QStringLiteral("cmdAdd"), QString(), QStringLiteral("addgrid.bmp"), add1, add1,
        [](MainForm& f) { f.gridAdd(); });
    add(QStringLiteral("cmdDelete"), QString(), QStringLiteral("delegrid.bmp"), del1, del1,
        [](MainForm& f) { f.gridDelete(); });
}

MainBtnEdit::MainBtnEdit(QWidget* parent) : MainButtonRow(parent)
{
    const QString saveAdd = QStringLiteral("Uloží záznam a přidá nový (klávesy Ctrl + N)");
    add(QStringLiteral("cmdSaveAdd"), QStringLiteral("Uložit a nový"), QStringLiteral("saveadd.bmp"),
        saveAdd + u' ', saveAdd, [](MainForm& f) { f.saveAdd(); });
    const Member rows[] = {
        {"cmdSave", "Uložit", "save.bmp", QStringLiteral("Uloží záznam do tabulky (klávesy Ctrl + S)"),
         &MainForm::saveRecord},
        {"cmdUndo", "Obnovit", "undo.bmp", QStringLiteral("Obnovení původních údajů (klávesy Ctrl + O)"), nullptr},
        {"cmdClose", "Zavřít", "close.bmp", QStringLiteral("Zavře aktualizační formulář (klávesa Esc)"),
         &MainForm::preRelease},
        {"cmdFirst", "První", "recfirst.bmp", QStringLiteral("Skok na první záznam"), &MainForm::recFirst},
        {"cmdPrior", "Předchozí", "recprior.bmp", QStringLiteral("Skok na předchozí záznam"), &MainForm::recPrior},
        {"cmdNext", "Další", "recnext.bmp", QStringLiteral("Skok na další záznam"), &MainForm::recNext},
        {"cmdLast", "Poslední", "reclast.bmp", QStringLiteral("Skok na poslední záznam"), &MainForm::recLast},
    };
    for (const auto& r : rows) {
        auto method = r.method;
        add(QString::fromLatin1(r.name), QString::fromUtf8(r.caption), QString::fromLatin1(r.picture), r.tip, r.tip,
            [method](MainForm& f) {
                if (method) {
                    (f.*method)();
                    return;
                }
                // Undo asks first.
                if (MsgBoxYes(QStringLiteral("Obnovením dat se zruší veškeré změny, které jste v dokladu provedli "
                                             "od posledního uložení.") +
                                  QStringLiteral("Chcete data obnovit ?"),
                              QStringLiteral("OBNOVENÍ DAT")))
                    f.undoRecord();
            });
    }
}

}  // namespace veld::ui

#pragma once
// The frame of every tax form: a modeless window over a private set of open
// tables with one record per tax year in each form table, a page frame whose
// pages, boxes, bindings, masks, checks and actions come from the form's
// field and page tables (core/taxform), page fills on entry, line rules on
// leave, the change lock, tool tips from the instruction table and the
// tax-form toolbar. A form is this frame, its tables and its settings.
//
// Opening a form counts as entering its first page: the first page's fill
// runs (while unlocked) and its first field gets the focus, so page 1a shows
// the firm's data as soon as the form opens.
//
// Every fill and rule runs through the form's one registry of actions, which
// applies the change lock of the page table's record first, on the record as
// it is on disk.

#include "ui/framework/mainformmodal.h"

#ifndef Q_MOC_RUN
#include "core/taxform/form.h"
#endif

#include <QDate>
#include <QSet>
#include <optional>
#include <functional>

namespace veld::ui {

class MainCheckBox;
class MainPageFrame;
class FieldControl;

struct SideTable {
    QString name;           // file name, also the alias
    QString order;          // empty: none; else an order of that name, keyed by the field
    bool journal = false;   // left unopened when ROVAK started the program
    bool rovakOnly = false; // opened only when ROVAK started the program
};

// A button of the form's own on the toolbar, with its picture beside it, whose
// click does the same; both stay usable while the record is locked.
struct ToolButton {
    QString name;         // "btnPdfForm"
    QString caption;
    QString tip;          // the tool tip and the status-bar text
    QString picture;      // file of the picture beside it: "pdf.bmp"
    QString pictureName;  // "Image1"
    std::function<void(class TaxForm&)> run;
    int page = 0;         // 0: on the toolbar; else the page (1-based) it stands on
};

struct TaxFormSettings {
    QString name;             // window name: "DAN"
    QString caption;
    QStringList formTables;   // in the order their year's records are prepared, main last
    std::vector<SideTable> sideTables;
    QString instructionTable; // file in reportd17, opened as POUCENI
    QString printCode;
    bool filing = false;      // the "XML" and "EPO" buttons
    const core::taxform::Form* form = nullptr;  // its field and page tables and their actions
    std::function<void(class TaxForm&)> writeFiling;  // the "XML" button
    std::vector<ToolButton> tools;  // after the frame's own buttons
    // An action of the form run once when it opens, after the year's records
    // are prepared, while the main table's record is unlocked (an attachment's
    // payer and dates); a page's fill runs on every entry instead.
    QString openFill;
    // What the main table's record of the year gets when the form inserts it.
    std::vector<std::pair<QString, dbf::Value>> onInsert;
    // The form's own start, after the year's records are prepared and before
    // the lock is read (work tables of its lists, fills of the opening).
    std::function<void(class TaxForm&)> opened;
};

// "_" and the table name without "17", in small letters: 17D_PRIL2 -> _d_pril2.
QString formTableAlias(const QString& table);

// The address of the e-filing portal: [Portaly] EPO of ORVESTA.INI, or the
// tax administration's expert entry page.
QString epoAddress();
// An address of [Portaly] in ORVESTA.INI under the key, or the fallback.
QString portalAddress(const QString& key, const QString& fallback);
// A setting of ORVESTA.INI of the settings folder, or the fallback.
QString portalSetting(const QString& section, const QString& key, const QString& fallback);
// Opens a web address (http or https only; another is refused with a message
// titled `title`).
void openPortal(const QString& address, const QString& title);

class TaxForm : public MainFormModal {
    Q_OBJECT
public:
    explicit TaxForm(TaxFormSettings settings, QWidget* parent = nullptr);
    ~TaxForm() override;

    const TaxFormSettings& settings() const { return m_settings; }
    QString mainAlias() const;
    // The table the current page's line methods act on.
    QString pageTable() const { return m_pageAlias; }
    MainPageFrame* pageFrame() const { return m_pageFrame; }
    // The control bound to the field, as written in the field table: the one
    // on the given page (0-based), or on the active page, else the first.
    QWidget* control(const QString& binding, int page = -1) const;
    MainCheckBox* lockBox() const { return m_chkBlokz; }

    void init(const QVariant& parameter) override;
    void dataPath() override;
    // The tax forms' own setallprop: the lock and the tool tips.
    void setAllProp(QWidget* container = nullptr) override;

    // Toolbar and navigation.
    void enterPage(int index);  // as a click on the tab
    void nextPage();
    void previousPage();
    void setLock(bool locked);  // chkBlokz changed by the user
    void print();
    void calculator();
    void instructions();
    void epo();
    void filing();

    // Redraws the boxes of the current page from their fields.
    void redraw();

    // A form whose main table holds several records of the year, its sheets
    // (a page table of the form has `sheets`): the first is the header record,
    // which keeps the change lock and which the other pages show.
    bool hasSheets() const;
    // The change lock as it stands on disk: BLOKZ of the header record.
    bool headerLocked();
    // The sheet buttons: the next and the previous sheet (at the ends a
    // message, and the sheet stays), a new sheet (unless the page's check
    // refuses it) and deleting the current one (not the header record).
    void nextSheet();
    void previousSheet();
    void addSheet();
    void deleteSheet();
    void gridAdd() override { addSheet(); }
    void gridDelete() override { deleteSheet(); }
    // Pages with a `when` follow their field: those that cannot be chosen are greyed.
    void applyPageEnabling();

private:
    // Drops what the form's tables hold of the disk, so the next read sees
    // what another instance stored.
    void rereadRecords();
    bool m_followsActivation = false;
    void buildPages();
    void buildToolbar(QWidget* bar);
    void pageEntered(int index);
    // The page the next (step 1) or previous (step -1) button leads to from
    // the page, passing over those that cannot be chosen; -1 for none.
    int neighbourPage(int index, int step) const;
    void applyPageButtons();
    void focusPageField(int index);
    void boxLeft(const core::taxform::FormBox& box);
    void boxEntered(const core::taxform::FormBox& box, FieldControl* control);
    // The user picked an option or clicked a check box.
    void boxChanged(const core::taxform::FormBox& box);
    // Boxes usable only while a field is set follow that field.
    void applyEnabling();
    // Runs one action of the form on the page table's record; false when the
    // lock (or the start by the accounting application) held it back.
    bool runAction(const QString& call, const core::taxform::FormPage& page, const QString& binding,
                   const QString& where, core::taxform::Messages* messages = nullptr,
                   std::optional<bool> lock = std::nullopt);
    // Lines that follow their inputs: every line rule one of whose inputs is
    // among `changed` (every rule, with `all`) runs in dependency order, first
    // in memory; the results are written only when every one fits its field.
    void followLines(QSet<QString> changed, const QString& where, bool all = false);
    // Whether the typed value can stand: the box's own leave actions and the
    // lines that follow it, run tentatively, give every computed line a value
    // that fits its field. Otherwise says so and stores nothing.
    bool linesTake(const core::taxform::FormBox& box, const dbf::Value& typed);
    // Runs the graph over the record whose writes it keeps.
    void runLines(core::taxform::PendingRecord& pending, QSet<QString>& changed, bool all);
    // The box's field as the graph names it.
    QString graphField(const core::taxform::FormBox& box) const;
    // The refusal of a value that would make a computed line overflow.
    void refuseOverflow(const core::taxform::Overflow& overflow, const QString& where, const dbf::Value* typed);
    // The main table as a page of its own, for actions run outside any page.
    core::taxform::FormPage mainTablePage() const;
    void goHeader();
    void stepSheet(bool forward);
    // After a sheet button: the page shows the sheet, its first box the focus.
    void sheetShown();
    int sheetsPage() const;
    void buildList(const core::taxform::FormBox& box, class MainTextBoxList* t, QWidget* page);
    const core::taxform::Form& form() const { return *m_settings.form; }
    const std::vector<core::taxform::FormBox>& boxes() const { return form().boxes; }
    const std::vector<core::taxform::FormPage>& pages() const { return form().pages; }
    void openSideTables();
    void prepareYearRecords();
    // Reads every field of each form table's year record, so that damage in a
    // field no page shows is reported at the opening like that of a shown one.
    void readYearRecords();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // An activated window shows the record as it is on disk.
    bool event(QEvent* event) override;

    TaxFormSettings m_settings;
    QString m_pageAlias;
    MainPageFrame* m_pageFrame = nullptr;
    MainCheckBox* m_chkBlokz = nullptr;
    QHash<QString, QList<QWidget*>> m_controls;  // by binding in small letters, in page order
    std::vector<std::pair<QWidget*, int>> m_whileBoxes;  // boxes with a `while`
    QHash<QObject*, int> m_toolPictures;       // picture -> index into tools
    QHash<QWidget*, QString> m_instructionKeys;  // boxes keyed otherwise than by their binding
    QStringList m_formAliases;
    QSet<QString> m_changed;  // the fields the actions run since last followed have changed
    QMetaObject::Connection m_focusWatch;
    std::vector<std::pair<class MainListBoxList*, int>> m_lists;  // the drop-down lists and their boxes
};

}  // namespace veld::ui

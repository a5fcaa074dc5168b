#pragma once
// mainform: the base of every window. It applies the load settings to the
// window's set of open tables, remembers the window's place in ORVESTA.INI,
// registers the window in the "Okno" menu and oApp's count, switches the
// controls read-only (SetAllProp) and records the last field left.
//
// Opening a window: construct it (the base applies the load settings before
// the subclass opens tables and builds controls), then startUp() runs the
// DataPath hook and Init and shows it; see openForm() at the end.

// moc of Qt 6.4 cannot read the C++20 library headers behind these.
#ifndef Q_MOC_RUN
#include "dbf/value.h"
#endif

#include "ui/errorhandler.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QMdiArea;
class QMdiSubWindow;

namespace veld::dbf {
class TableSet;
class SharedFile;
struct FieldDef;
}

namespace veld::ui {

enum class BorderStyle { None, FixedSingle, FixedDialog, Sizable };

class MainForm : public QWidget, public ErrorSite {
    Q_OBJECT
public:
    // callerSet: a dialog that works on its caller's tables passes the
    // caller's set; null gives the window a private set that closes with it.
    explicit MainForm(QWidget* parent = nullptr, dbf::TableSet* callerSet = nullptr);
    ~MainForm() override;

    // The name (FoxPro's Name, the key in ORVESTA.INI) and the caption.
    QString name() const { return objectName(); }
    void setName(const QString& name) { setObjectName(name); }
    QString caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }

    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style) { m_borderStyle = style; }

    // The window's set of open tables, with the load settings applied.
    dbf::TableSet& tables();
    bool ownsTables() const;
    // Works from now on in the caller's set, or (null) in a private set of its own.
    void joinTables(dbf::TableSet* callerSet);

    // Properties that other parts read or set.
    QString lastField() const { return m_lastField; }
    void setLastField(const QString& field) { m_lastField = field; }
    bool hadError() const { return m_hadError; }
    void setHadError(bool on) { m_hadError = on; }

    // ErrorSite: the error handler marks the window and moves its selected table.
    void setHadError() override { m_hadError = true; }
    bool pastLastRecord() const override;
    void goTop() override;
    void goBottom() override;
    QString siteName() const override { return name(); }
    ReportedTables* reportedTables() override { return &m_reportedTables; }
    bool formReadOnly() const { return m_formReadOnly; }
    void setFormReadOnly(bool on) { m_formReadOnly = on; }
    QString ctoolbar() const { return m_ctoolbar; }
    void setCtoolbar(const QString& className) { m_ctoolbar = className; }
    QString gridProperty() const { return m_gridProperty; }
    void setGridProperty(const QString& path) { m_gridProperty = path; }
    QString gridPropertyChild() const { return m_gridPropertyChild; }
    void setGridPropertyChild(const QString& path) { m_gridPropertyChild = path; }
    QString gridPropertyEdit() const { return m_gridPropertyEdit; }
    void setGridPropertyEdit(const QString& path) { m_gridPropertyEdit = path; }
    QString gridEditButton() const { return m_gridEditButton; }
    void setGridEditButton(const QString& path) { m_gridEditButton = path; }
    QString pageFrameProperty() const { return m_pageFrameProperty; }
    void setPageFrameProperty(const QString& path) { m_pageFrameProperty = path; }
    int rcGrid() const { return m_rcGrid; }
    void setRcGrid(int recno) { m_rcGrid = recno; }
    QString gridVarread() const { return m_gridVarread; }
    void setGridVarread(const QString& field) { m_gridVarread = field; }
    bool gridChildActivate() const { return m_gridChildActivate; }
    void setGridChildActivate(bool on) { m_gridChildActivate = on; }
    bool logNoActivate() const { return m_logNoActivate; }
    void setLogNoActivate(bool on) { m_logNoActivate = on; }

    // The control at a path relative to the window ("MainPageframe1.Page1.txtDate").
    QWidget* controlAt(const QString& path) const;

    // Opening: DataPath hook and the load verdict, then Init, then shown.
    // False when loading failed; the window must then be deleted unshown.
    bool startUp(const QVariant& parameter = {});
    // Init(parameter): a window's own Init runs the base first.
    virtual void init(const QVariant& parameter);
    // DataPath: hook called once by the load.
    virtual void dataPath() {}

    // Window position in ORVESTA.INI under the entry (default: the name).
    void restoreWindowPos(const QString& entry = {});
    void saveWindowPos(const QString& entry = {});
    // The window's place as the user sees it: relative to the main window's
    // work area when there is one, else to the screen; width and height of
    // the form itself.
    QRect windowRect() const;
    void setWindowPlace(int top, int left);
    void setWindowSize(int width, int height);
    // A place that leaves the window (nearly) outside the work area is moved,
    // and the window made smaller where it must, so that it lies inside it.
    void keepInWorkArea();

    // "Okno" bar and oApp.nFormInstanceCount.
    void addToMenu();
    void removeFromMenu(const QString& caption = {});

    // Read-only switching of the controls by FormReadOnly.
    virtual void setAllProp(QWidget* container = nullptr);

    // Writes the focused box of this window and runs its leave handler while
    // it keeps the focus: toolbar buttons call it before they act. False when
    // the box refuses its value (nothing written; it says why and keeps the
    // focus): the caller then does not act.
    bool commitFocusedField();
    // Takes the focus out of the focused box of this window (its leave runs);
    // false when the box refuses its value and keeps the focus.
    bool leaveFocusedField();
    // The checks of the focused box of this window, nothing written: false
    // when it refuses its value (said, the focus kept).
    bool focusedFieldAccepts();
    // The control of this window that has (or, in an inactive window, will get) the focus.
    QWidget* focusedControl() const;

    // Closes the window now ("Release"): the focused box is left first, then
    // Destroy, then the window goes.
    void release();
    bool isReleased() const { return m_released; }
    // Brings the window forward (restored when minimised).
    void bringForward();

    // The open windows in the order of opening, and FormNumber.
    static const std::vector<MainForm*>& openForms();
    static int formNumber(const QString& name);

    // Where modeless windows live: the main window's work area.
    static void setMdiArea(QMdiArea* area);
    static QMdiArea* mdiArea();

    // Sees every key press before the focused control; true consumes it.
    virtual bool keyPreview(QKeyEvent* event);

    // Methods the framework's buttons call; the form kinds that need them give them a body.
    // PrintRecord: the system menu's "Tisk..." and the print buttons; RecPrint.
    virtual void printRecord();
    // A blank record in the selected table (the parent in master-detail
    // mode), buffered when the table is; IsAdd marks it.
    virtual void addRecord();
    virtual void editRecord() {}
    virtual void deleteRecord() {}
    virtual void saveAdd() {}
    virtual void saveRecord() { saveRecordChecked(); }
    virtual void undoRecord();
    virtual void preRelease() { release(); }
    virtual void recFirst();
    virtual void recPrior();
    virtual void recNext();
    virtual void recLast();
    // Search and filter over the selected table: the dialogs "Hledat" and
    // "Výběr", the next match, the sort into a standalone index file of the
    // data folder, removing the filter, and the sum or count of a column.
    virtual void searchHledat();
    virtual void searchDalsi();
    virtual void searchRadit();
    virtual void searchVyber();
    virtual void searchVse();
    virtual void searchSuma();
    // FormEdit: an edit form, whose "Hledat" searches its detail rows.
    virtual bool formEdit() const { return false; }
    // OldTag: the order in force before the first sort.
    QString oldTag() const { return m_oldTag; }
    void setOldTag(const QString& tag) { m_oldTag = tag; }
    // The field the search keys act on: of the focused grid column or bound box.
    QString fieldOfFocus() const;
    // The index file a sort of the alias writes: ALIAS.IDX in the folder, else
    // ALIAS1 .. ALIAS4 while the one before is in use, else ALIAS5.
    static QString sortFilePath(const QString& folder, const QString& alias);
    // Toolbar hooks: what the navigation toolbar's buttons call on the active
    // form. RecList opens a pick list over the selected table, RecPrint the
    // user print layouts and RecExport the export dialog over it; the detail
    // versions work on the child grid's table, filtered to the rows of the
    // master's current record, and drop that filter afterwards.
    virtual void recList();
    virtual void recPrint();
    virtual void recPrintDetail();
    virtual void recExport();
    virtual void recExportDetail();
    virtual void gridAdd();
    virtual void gridDelete();
    virtual void gridPop(int bar);

    // ---- buffered records: saving, undoing, moving, detail rows
    // SaveRecord: false when the save was refused (a wait for BEGTRANS that
    // ran out, SaveBefore refusing, a broken rule or key).
    bool saveRecordChecked();
    // The question before a value or record another user changed meanwhile
    // is written over: true to write it all the same.
    static bool overwriteOtherChange();
    bool isChanged();
    // SaveYesNo: true when the caller may go on; withoutCancel asks Yes/No only.
    bool saveYesNo(bool withoutCancel = false);
    bool isNewAndEmpty();
    void gridCopy();
    void activeRecnoToFormList();
    // Hooks a window may give a body; by default they do nothing and succeed.
    virtual bool saveBefore() { return true; }
    virtual void saveAfter() {}
    virtual void noEditRecord(bool afterMove = false) { Q_UNUSED(afterMove); }
    virtual void sumaRecord() {}
    virtual bool gridAddSpec() { return true; }

    bool isAdd() const { return m_isAdd; }
    void setIsAdd(bool on) { m_isAdd = on; }
    qint64 activeRecno() const { return m_activeRecno; }
    void setActiveRecno(qint64 recno) { m_activeRecno = recno; }
    // Master-detail mode (Form1_n): the first relation of the window's tables.
    struct Relation {
        QString parent;  // alias of the header table
        QString child;   // alias of the detail table
        QString key;     // the field the detail rows share with their header
    };
    bool form1N() const { return !m_relation.parent.isEmpty(); }
    const Relation& relation() const { return m_relation; }
    void setRelation(const Relation& relation) { m_relation = relation; }
    // gridstringinsert: the window's command that adds a detail row.
    bool hasGridInsert() const { return bool(m_gridInsert); }
    void setGridInsert(std::function<void()> insert) { m_gridInsert = std::move(insert); }
    QString firstFieldDetail() const { return m_firstFieldDetail; }
    void setFirstFieldDetail(const QString& path) { m_firstFieldDetail = path; }

    // ErrorSite: the buffered branches of the error handler.
    bool selectedBuffered() const override;
    void revertSelected() override;

    // Refreshes every bound control from its field.
    void refreshControls();

    // Bound fields: "alias.field" or "field" of the selected table.
    std::optional<dbf::FieldDef> boundField(const QString& controlSource);
    dbf::Value readBound(const QString& controlSource);
    // As it is on disk now, also when another instance wrote it since.
    dbf::Value readBoundFresh(const QString& controlSource);
    void writeBound(const QString& controlSource, const dbf::Value& value);
    // The code page of the bound field's table; 0 when the binding reaches no table.
    int boundCodePage(const QString& controlSource);
    // F2: the field's value in the last record, in record-number order, of the
    // selected table opened a second time under its alias + "F2" (no filter,
    // no order); or, for a detail field, in the previous record of the
    // selected table. Nothing when no table is selected or it lacks the field.
    std::optional<dbf::Value> lastRecordValue(const QString& field);
    std::optional<dbf::Value> previousRecordValue(const QString& field);
    // The value of an expression over the window's tables (text, number,
    // date or logical); an invalid QVariant when it has none.
    QVariant evaluate(const QString& expression);
    // The set of open tables of windows that work in the program-wide set.
    static dbf::TableSet& programTables();
    // Detail rows: one row up (-1) or down (+1) within the master record's rows.
    void moveDetailRow(int direction);

signals:
    void released();
    // Once, when the window is released or deleted without it: whoever works
    // on its set of open tables lets go of it now.
    void tablesClosing();

protected:
    // mainformmodal: modal windows show over the main window, not in its work area.
    virtual bool isModalWindow() const { return false; }
    virtual bool hasMinMaxButtons() const { return true; }

    // Destroy: the base removes the "Okno" bar, saves the position and drops
    // the toolbar; a window's own Destroy runs the base where it needs it.
    virtual void destroyForm();
    // Shows the window where it lives (a sub-window of the work area, or a
    // window of its own); mainformmodal shows modal windows over the main window.
    virtual void showForm();

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openTableSet(dbf::TableSet* callerSet);
    void applyLoadSettings();
    void prepareHost();
    void prepareDialog();
    void centreOverOwner();
    QWidget* placeWidget() const;  // the sub-window when there is one

    struct FormData;
    struct FormDataDeleter {
        void operator()(FormData* data) const;
    };
    std::unique_ptr<FormData, FormDataDeleter> m_data;
    BorderStyle m_borderStyle = BorderStyle::Sizable;
    QString m_lastField;
    bool m_hadError = false;
    bool m_formReadOnly = false;
    QString m_ctoolbar;
    QString m_gridProperty;
    QString m_gridPropertyChild;
    QString m_gridPropertyEdit;
    QString m_gridEditButton;
    QString m_pageFrameProperty;
    int m_rcGrid = 0;
    QString m_gridVarread;
    bool m_gridChildActivate = false;
    bool m_logNoActivate = false;
    bool m_isAdd = false;
    qint64 m_activeRecno = 0;
    Relation m_relation;
    std::function<void()> m_gridInsert;
    QString m_firstFieldDetail;
    bool m_released = false;
    bool m_destroyed = false;
    bool m_registered = false;
    ReportedTables m_reportedTables;  // for the whole opening of the window
    // Search and sort.
    QString searchField(bool fallBackToGrid);
    void openSearchDialog(bool selection);
    // The edit form's detail table: of its edit grid, else the relation's child.
    QString editDetailAlias();
    void focusMainGrid();
    QString m_oldTag;
    // The index file of each sorted alias, held open while its order is in force.
    std::map<QString, std::shared_ptr<dbf::SharedFile>> m_sortFiles;
};

// Builds, loads, initialises and shows a window; null when its loading failed
// (an error then has already been reported by the error handler).
template <class F, class... Args>
F* openForm(Args&&... args)
{
    F* form = nullptr;
    if (!guard(ErrorContext(QStringLiteral("Load")), [&] { form = new F(std::forward<Args>(args)...); }))
        return nullptr;
    if (!form->startUp()) {
        delete form;
        return nullptr;
    }
    return form;
}

}  // namespace veld::ui

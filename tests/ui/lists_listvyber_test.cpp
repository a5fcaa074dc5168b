// The multi-purpose list list_vyber in its modes, and its two small forms
// zak_m_hledat and poznamka, opened as their callers open them: the mode in
// pubTyp of the caller's set, the list's table selected.

#include "framework_support.h"

#include "core/lists/vatcheckhook.h"
#include "dbf/error.h"
#include "dbf/field.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/maineditbox.h"
#include "ui/framework/mainformlistbox.h"
#include "ui/framework/maingrid.h"
#include "ui/framework/mainlabels.h"
#include "ui/framework/maintextbox.h"
#include "ui/lists/listvyber.h"
#include "ui/lists/poznamka.h"
#include "ui/lists/zakmhledat.h"
#include "ui/notice.h"
#include "ui/report/reportoutput.h"

#include <QDir>
#include <QHeaderView>

using namespace veld::ui;
using namespace veld::ui::test;
using veld::dbf::FieldDef;
using veld::dbf::FieldList;
using veld::dbf::Table;
using veld::dbf::TableSet;
using veld::dbf::Value;

namespace {

const QColor Green(0, 255, 128);

// The caller: a window of the work area over a data folder DATA.
struct ListCaller {
    TestApp t;
    QuietErrors errors;
    MainWindow main;
    MainFormModal* form = new MainFormModal;
    ListCaller()
    {
        t.app->setDataDir("DATA");
        QDir(t.dir.path()).mkdir("DATA");
        form->setModal(false);
        form->setName("caller");
        form->setGridProperty({});
        form->startUp();
    }
    ~ListCaller()
    {
        form->release();
        flushDeletes();
    }
    TableSet& set() { return form->tables(); }
    QString data(const QString& file) const { return t.dir.filePath("DATA/" + file); }
    veld::dbf::Cursor& make(const QString& alias, const FieldList& fields,
                            const std::vector<std::vector<Value>>& rows)
    {
        auto table = Table::create(data(alias + ".DBF"), fields);
        for (const auto& row : rows) {
            std::vector<std::pair<int, Value>> values;
            for (size_t i = 0; i < row.size(); ++i)
                values.emplace_back(int(i), row[i]);
            table->append(values);
        }
        table.reset();
        return set().use(data(alias + ".DBF"), alias);
    }
    // Opens the list over the table in the mode, as a caller does; act runs on the open list.
    bool open(const QString& mode, const QString& alias, std::function<void(ListVyber*)> act)
    {
        set().setVariable("pubTyp", Value(mode));
        set().select(alias);
        onNextModal(
            [act](QWidget* w) {
                auto* list = qobject_cast<ListVyber*>(w);
                QApplication::setActiveWindow(w);
                act(list);
            },
            [](QWidget* w) { return qobject_cast<ListVyber*>(w) != nullptr; });
        const bool result = openListVyber(form, set(), "Seznam", "LIST_VYBER");
        flushDeletes();
        return result;
    }
};

FieldList numberedFields(int count)
{
    FieldList f;
    for (int i = 1; i <= count; ++i)
        f.push_back(FieldDef::character(QString("F%1").arg(i, 2, 10, QChar('0')), 10));
    return f;
}

void click(ListVyber* list, const char* name)
{
    auto* b = qobject_cast<MainButton*>(list->extra(QString::fromLatin1(name)));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

void clickButton(QWidget* form, const char* name)
{
    auto* b = form->findChild<MainButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

void toRow(ListVyber* list, int row, int column = 0)
{
    list->grid()->setFocus();
    list->grid()->setCurrentIndex(list->grid()->model()->index(row, column));
}

}  // namespace

// ---- the modes

struct ModeCase {
    const char* mode;
    std::vector<int> editable;  // field numbers, tick columns included
    std::vector<int> ticks;
    bool green;
    std::vector<std::pair<int, const char*>> headers;  // grid column (from 1), header
    bool first, second, frame;
    const char* firstText;  // null: the default
    std::vector<const char*> extras;
};

TEST(ListVyber, EachModeShowsItsColumnsLabelsAndControls)
{
    const char* rozvaha = "Změna částek u jednotlivých řádků nemá vliv na další řádky.";
    const ModeCase cases[] = {
        {"PRIJEM_VYDEJ", {7, 9, 13}, {}, true, {{1, "Sklad"}, {5, "Množství"}, {7, "Cena"}, {8, "Sleva %"}, {9, "F01"}},
         true, true, true, nullptr, {"cmdPrijemka"}},
        {"FIRMY_HQV", {}, {}, true, {{1, "Odběratel"}, {8, "Obchodní zástupce"}, {9, "F09"}}, false, false, false,
         nullptr, {}},
        {"FIRMY_BILANCE", {}, {}, true, {{7, "Pokladna"}, {11, "Klíč.text 2"}}, false, false, false, nullptr, {}},
        {"KEPACEN", {1, 2, 3}, {}, false, {{1, "F01"}}, false, false, false, nullptr, {}},
        {"DULAN_FYZ_PRIJEM", {1, 2, 3, 4, 5, 6, 7}, {}, true, {{1, "Datum"}, {11, "Množství"}, {12, "F12"}}, false,
         true, true, nullptr, {"txtDatum", "cmdDosadit", "edtPoznamka"}},
        {"VALMORAD", {4, 5, 6}, {}, true, {{6, "Název nové sklad.položky"}}, true, true, true, nullptr, {}},
        {"SKLADT_RECSKUP", {1}, {1}, true, {{1, "Výběr"}, {6, "Dodavatelské č."}}, false, true, true, nullptr,
         {"cmdOznacit", "cmdOdznacit"}},
        {"DULAN_ZAK_M_EDIT", {3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 16, 18}, {}, true, {{3, "F03"}}, false, true, true,
         nullptr, {}},
        {"DULAN_ZAK_M_ODESL", {1, 2, 3, 10, 11, 12}, {1}, true, {{13, "F13"}, {14, "Datum odeslání"}}, true, true,
         true, "Do kolonky Zbývá odeslat zapište množství k odeslání.", {"cmdHledatVyr", "chkStaryFormat"}},
        {"DULAN_SKLADT_OBJ", {1, 2, 11, 12}, {1}, true, {{14, "Fyzicky přijato"}}, true, true, true,
         "Do kolonky Objednat zapište množství k objednání.", {"cmdOznacit", "cmdOdznacit"}},
        {"BRIMO_UPOM", {1, 8}, {1}, false, {{8, "E-mail"}}, true, true, true,
         "Lze odliknout nezaplacené pohledávky, které nechcete odeslat.", {"cmdOznacit", "cmdOdznacit"}},
        {"BRIMO_FIR", {1}, {1}, true, {{8, "DIČ"}}, true, false, true,
         "Zakliknutím vyberete firmy pro synchronizaci údajů s adresářem v účetnictví.", {}},
        {"BRIMO_STITEK", {1, 2, 7}, {7}, true, {{8, "Cena s DPH"}}, false, false, false, nullptr,
         {"cmdStitek", "txtPocet"}},
        {"ROZVAHA_EDIT", {6, 7, 8, 9}, {}, true, {{9, "Netto (minulé období)"}}, true, true, true, rozvaha, {}},
        {"VYSLED_EDIT", {5, 6}, {}, true, {{6, "Netto (minulé období)"}}, true, true, true, rozvaha, {}},
        {"DPH_SOUHRH_EDIT", {5, 6}, {}, true, {{2, "Kód země"}}, true, true, true, "", {}},
        {"PLATCEDIC", {}, {}, true, {{1, "F01"}, {2, "F02"}}, true, true, true, "", {"cmdDic"}},
        {"ZONKYIMP", {1}, {1}, true, {{1, "OK"}, {2, "F02"}}, true, true, true, nullptr, {}},
        {"platcedic", {}, {}, true, {{1, "F01"}, {18, "F18"}}, true, true, true, nullptr, {}},
        {"", {}, {}, true, {{1, "F01"}}, true, true, true, nullptr, {}},
    };
    const char* allExtras[] = {"cmdPrijemka", "txtDatum", "cmdDosadit", "edtPoznamka", "cmdOznacit", "cmdOdznacit",
                               "cmdHledatVyr", "chkStaryFormat", "cmdStitek", "txtPocet", "cmdDic"};
    ListCaller c;
    c.make("XLIST", numberedFields(18), {{Value("a")}, {Value("b")}});
    for (const ModeCase& m : cases) {
        SCOPED_TRACE(m.mode);
        c.open(QString::fromUtf8(m.mode), "XLIST", [&](ListVyber* list) {
            auto* model = list->grid()->source();
            ASSERT_EQ(model->columnCount(), 18);
            for (const auto& [column, header] : m.headers)
                EXPECT_EQ(model->headerData(column - 1, Qt::Horizontal, Qt::DisplayRole).toString(),
                          QString::fromUtf8(header))
                    << column;
            for (int col = 0; col < 18; ++col) {
                const int field = model->fieldAt(col).mid(1).toInt();
                const QModelIndex cell = model->index(1, col);  // row 0 is highlighted
                const bool tick = std::find(m.ticks.begin(), m.ticks.end(), field) != m.ticks.end();
                const bool editable = std::find(m.editable.begin(), m.editable.end(), field) != m.editable.end();
                const Qt::ItemFlags flags = model->flags(cell);
                EXPECT_EQ(bool(flags & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)), editable) << field;
                EXPECT_EQ(bool(flags & Qt::ItemIsUserCheckable), tick) << field;
                const bool green = editable && (tick || m.green);
                EXPECT_EQ(model->data(cell, Qt::BackgroundRole).value<QColor>(), green ? Green : QColor(255, 255, 255))
                    << field;
            }
            EXPECT_EQ(!list->firstLabel()->isHidden(), m.first);
            EXPECT_EQ(!list->secondLabel()->isHidden(), m.second);
            EXPECT_EQ(!list->labelFrame()->isHidden(), m.frame);
            EXPECT_EQ(list->firstLabel()->text(),
                      m.firstText ? QString::fromUtf8(m.firstText)
                                  : QStringLiteral("Do kolonky Množství zapište vydané množství."));
            EXPECT_EQ(list->secondLabel()->text(), QStringLiteral("Zeleně označené sloupce je možno editovat."));
            for (const char* name : allExtras) {
                const bool wanted = std::find_if(m.extras.begin(), m.extras.end(), [&](const char* e) {
                                        return QLatin1String(e) == QLatin1String(name);
                                    }) != m.extras.end();
                EXPECT_EQ(list->extra(QString::fromLatin1(name)) != nullptr, wanted) << name;
            }
            EXPECT_FALSE(list->okButton()->isDefaultRole());
            clickButton(list, "Mainbtnok1");
        });
    }
}

TEST(ListVyber, PlatcedicShowsTheSecondColumnBoldAndBrimoStitekCannotPrint)
{
    ListCaller c;
    c.make("XLIST", numberedFields(8), {{Value("a"), Value("b")}});
    c.open("PLATCEDIC", "XLIST", [](ListVyber* list) {
        auto* model = list->grid()->source();
        EXPECT_TRUE(model->data(model->index(0, 1), Qt::FontRole).value<QFont>().bold());
        EXPECT_FALSE(model->data(model->index(0, 0), Qt::FontRole).value<QFont>().bold());
        EXPECT_TRUE(list->findChild<QWidget*>("cmdPrint")->isEnabled());
        clickButton(list, "Mainbtnok1");
    });
    c.open("BRIMO_STITEK", "XLIST", [](ListVyber* list) {
        EXPECT_FALSE(list->findChild<QWidget*>("cmdPrint")->isEnabled());
        EXPECT_EQ(qobject_cast<MainTextBox*>(list->extra("txtPocet"))->value(), Value(1));
        EXPECT_EQ(qobject_cast<MainTextBox*>(list->extra("txtPocet"))->maxLengthLimit(), 3);
        clickButton(list, "Mainbtnok1");
    });
}

// ---- the price column of PRIJEM_VYDEJ

TEST(ListVyber, ThePriceColumnIsFiveOnlyForTheFirmKepa)
{
    const std::pair<const char*, const char*> cases[] = {
        {"KEPA", "F05"}, {"KEPA s.r.o.", "F07"}, {"KEPAX", "F07"}, {"kepa", "F07"}, {"Novák", "F07"}};
    ListCaller c;
    c.make("XPRIJEMD", numberedFields(14), {{Value("a")}});
    auto& sys = c.make("SYS", {FieldDef::character("FIRMA", 30)}, {{Value("")}});
    for (const auto& [firma, price] : cases) {
        SCOPED_TRACE(firma);
        sys.setValue(u"FIRMA", Value(QString::fromUtf8(firma)));
        c.open("PRIJEM_VYDEJ", "XPRIJEMD", [&](ListVyber* list) {
            auto* model = list->grid()->source();
            EXPECT_EQ(model->fieldAt(6), QString::fromLatin1(price));
            EXPECT_EQ(model->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Cena"));
            EXPECT_TRUE(model->flags(model->index(0, 6)) & Qt::ItemIsEditable);
            const QString other = QLatin1String(price) == QLatin1String("F05") ? "F07" : "F05";
            for (int col = 0; col < model->columnCount(); ++col) {
                if (model->fieldAt(col) == other) {
                    EXPECT_FALSE(model->flags(model->index(0, col)) & Qt::ItemIsEditable) << other.toStdString();
                }
            }
            clickButton(list, "Mainbtnok1");
        });
    }
}

// ---- Enter and closing

TEST(ListVyber, EnterMovesWithinTheGridWhileThePlainPickListConfirms)
{
    ListCaller c;
    c.make("XLIST", numberedFields(6), {{Value("a")}, {Value("b")}});
    bool openAfterEnter = false;
    int columnAfterEnter = -1;
    const bool result = c.open("VALMORAD", "XLIST", [&](ListVyber* list) {
        toRow(list, 0, 0);
        QTest::keyClick(list->grid(), Qt::Key_Return);
        openAfterEnter = !list->isReleased();
        columnAfterEnter = list->grid()->currentIndex().column();
        clickButton(list, "Mainbtnok1");
    });
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(columnAfterEnter, 1);
    EXPECT_TRUE(result);

    // The plain pick list over the same table: Enter picks.
    PickResult picked;
    onNextModal([](QWidget* w) {
        auto* list = qobject_cast<MainFormListBox*>(w);
        QApplication::setActiveWindow(w);
        list->grid()->setFocus();
        list->grid()->setCurrentIndex(list->grid()->model()->index(1, 0));
        QTest::keyClick(list->grid(), Qt::Key_Return);
    });
    (new MainFormListBox(c.form, c.set(), "XLIST", "XLIST_FILE", &picked))->exec();
    flushDeletes();
    EXPECT_TRUE(picked.pubReturn);
}

TEST(ListVyber, PlatcedicClosesWithoutAQuestionOtherModesAsk)
{
    enum Close { Esc, Storno, Ok };
    struct Case {
        const char* mode;
        Close close;
        std::initializer_list<int> answers;  // to "Zrušit změny ?", in turn
        int questions;
        bool result;
    };
    const Case cases[] = {
        {"PLATCEDIC", Esc, {}, 0, false},      {"PLATCEDIC", Storno, {}, 0, false},
        {"VALMORAD", Esc, {AnswerYes}, 1, false}, {"VALMORAD", Storno, {AnswerNo, AnswerYes}, 2, false},
        {"VALMORAD", Ok, {}, 0, true},         {"ZONKYIMP", Storno, {AnswerYes}, 1, false},
    };
    ListCaller c;
    c.make("XLIST", numberedFields(6), {{Value("a")}});
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.mode) + " " + std::to_string(int(k.close)));
        c.errors.boxes.clear();
        c.errors.boxes.script(k.answers);
        bool stayedAfterNo = true;
        const bool result = c.open(k.mode, "XLIST", [&](ListVyber* list) {
            auto closeOnce = [&] {
                if (k.close == Esc)
                    QTest::keyClick(list->grid(), Qt::Key_Escape);
                else
                    clickButton(list, k.close == Ok ? "Mainbtnok1" : "Mainbtncancel1");
            };
            closeOnce();
            if (k.questions == 2) {
                stayedAfterNo = !list->isReleased();
                closeOnce();
            }
        });
        EXPECT_EQ(result, k.result);
        EXPECT_TRUE(stayedAfterNo);
        ASSERT_EQ(c.errors.boxes.calls().size(), qsizetype(k.questions));
        for (const auto& call : c.errors.boxes.calls()) {
            EXPECT_EQ(call.text, QStringLiteral("Zrušit změny ?"));
            EXPECT_EQ(call.title, QStringLiteral("ZRUŠENÍ ZMĚN"));
            EXPECT_EQ(call.kind, BoxKind::Yes);
        }
    }
}

// ---- editing in the grid

TEST(ListVyber, AGreenColumnTakesWhatIsTypedAndAGreyOneDoesNot)
{
    ListCaller c;
    auto& xl = c.make("XLIST", numberedFields(6), {{Value("a"), Value("b"), Value("c"), Value("d")}});
    c.open("VALMORAD", "XLIST", [&](ListVyber* list) {
        toRow(list, 0, 3);
        QTest::keyClick(list->grid(), 'N');  // opens the cell's editor
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, list->grid());
        QTest::keyClicks(editor, "ova");
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_FALSE(list->isReleased());
        toRow(list, 0, 0);
        QTest::keyClick(list->grid(), 'X');
        EXPECT_EQ(QApplication::focusWidget(), list->grid()) << "a grey column opens no editor";
        QTest::keyClick(list->grid(), Qt::Key_Return);
        EXPECT_FALSE(list->isReleased());
        clickButton(list, "Mainbtnok1");
    });
    xl.goTo(1);
    EXPECT_EQ(xl.value(u"F04").text().trimmed(), QStringLiteral("Nova"));
    EXPECT_EQ(xl.value(u"F01").text().trimmed(), QStringLiteral("a"));
}

TEST(ListVyber, ATickColumnTurnsWithSpaceAndOznacitVseMarksEveryRow)
{
    ListCaller c;
    auto& t = c.make("XSKLAD", {FieldDef::logical("VYBER"), FieldDef::character("SKLAD", 5)},
                     {{Value(false), Value("A")}, {Value(false), Value("B")}, {Value(true), Value("C")}});
    std::vector<bool> afterSpace, afterMark, afterUnmark;
    quint32 recnoAfterMark = 0;
    auto ticks = [&] {
        std::vector<bool> v;
        for (quint32 r = 1; r <= 3; ++r)
            v.push_back(t.table().value(r, 0).logical());
        return v;
    };
    c.open("SKLADT_RECSKUP", "XSKLAD", [&](ListVyber* list) {
        toRow(list, 1, 0);
        QTest::keyClick(list->grid(), Qt::Key_Space);
        afterSpace = ticks();
        toRow(list, 2, 0);
        click(list, "cmdOznacit");
        afterMark = ticks();
        recnoAfterMark = t.recno();
        click(list, "cmdOdznacit");
        afterUnmark = ticks();
        clickButton(list, "Mainbtnok1");
    });
    EXPECT_EQ(afterSpace, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(afterMark, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(recnoAfterMark, 1u);
    EXPECT_EQ(afterUnmark, (std::vector<bool>{false, false, false}));
}

TEST(ListVyber, ABrokenFieldRuleGetsTheListsMessageOtherErrorsGoOn)
{
    ListCaller c;
    RecordingNotices notices;
    ServiceOverride<Notices> bells(notices);
    c.make("XLIST", numberedFields(6), {{Value("a")}});
    bool ruleAnswered = false, otherAnswered = true;
    c.open("VALMORAD", "XLIST", [&](ListVyber* list) {
        ruleAnswered = list->answerGridError(veld::dbf::Error(veld::dbf::ErrorKind::Validation, "F04"));
        otherAnswered = list->answerGridError(veld::dbf::Error(veld::dbf::ErrorKind::ValueTooLarge, "F04"));
        clickButton(list, "Mainbtnok1");
    });
    EXPECT_TRUE(ruleAnswered);
    EXPECT_FALSE(otherAnswered);
    EXPECT_EQ(notices.bells(), 1);
    ASSERT_EQ(c.errors.boxes.calls().size(), 1);
    EXPECT_EQ(c.errors.boxes.calls()[0].text, QStringLiteral("Porušení pravidla položky, změny jsou vráceny..."));
    EXPECT_EQ(c.errors.boxes.calls()[0].title, QStringLiteral("PORUŠENÍ OVĚŘOVACÍHO PRAVIDLA"));
}

// ---- Dosadit datum

TEST(ListVyber, DosaditDatumFillsOnlyEmptyDatesWithEachRecordsOwnQuantity)
{
    ListCaller c;
    FixedClock clock(QDateTime(QDate(2018, 1, 15), QTime(9, 0)));
    ServiceOverride<Clock> now(clock);
    const QDate had(2017, 3, 1);
    auto& x = c.make("XPOMOBJ",
                     {FieldDef::date("DATUMF"), FieldDef::numeric("MNOZSTVIF", 10, 3),
                      FieldDef::numeric("MNOZSTVI", 10, 3)},
                     {{Value(QDate()), Value(0), Value(5)}, {Value(had), Value(2), Value(7)},
                      {Value(QDate()), Value(0), Value(9)}});
    c.make("OBJT", {FieldDef::memo("POZNAMKA")}, {{Value("Dodat do pátku")}});
    c.errors.boxes.script({AnswerNo, AnswerYes});
    bool untouchedAfterNo = false;
    c.open("DULAN_FYZ_PRIJEM", "XPOMOBJ", [&](ListVyber* list) {
        EXPECT_EQ(qobject_cast<MainTextBox*>(list->extra("txtDatum"))->value(), Value(QDate(2018, 1, 15)));
        auto* note = qobject_cast<MainEditBox*>(list->extra("edtPoznamka"));
        EXPECT_EQ(note->toPlainText(), QStringLiteral("Dodat do pátku"));
        EXPECT_TRUE(note->isReadOnly());
        click(list, "cmdDosadit");
        untouchedAfterNo = x.table().value(1, 0).isEmpty() && x.table().value(3, 0).isEmpty();
        click(list, "cmdDosadit");
        clickButton(list, "Mainbtnok1");
    });
    EXPECT_TRUE(untouchedAfterNo);
    ASSERT_EQ(c.errors.boxes.calls().size(), 2);
    EXPECT_EQ(c.errors.boxes.calls()[0].kind, BoxKind::No);
    EXPECT_EQ(c.errors.boxes.calls()[0].title, QStringLiteral("DOSAZENÍ PŘEDNASTAVENÉHO DATUMU A MNOŽSTVÍ"));
    Table& t = x.table();
    EXPECT_EQ(t.value(1, 0), Value(QDate(2018, 1, 15)));
    EXPECT_EQ(t.value(1, 1), Value(5));
    EXPECT_EQ(t.value(2, 0), Value(had));
    EXPECT_EQ(t.value(2, 1), Value(2));
    EXPECT_EQ(t.value(3, 0), Value(QDate(2018, 1, 15)));
    EXPECT_EQ(t.value(3, 1), Value(9));
}

// ---- the production order

TEST(ListVyber, TheProductionOrderSearchMovesToTheOrderAndAnEmptyOneStays)
{
    struct Case {
        const char* typed;
        quint32 recno;  // 0: past the last record
    };
    const Case cases[] = {{"", 2}, {"P3", 3}, {"P9", 0}};
    ListCaller c;
    auto& z = c.make("XZAK_M",
                     {FieldDef::logical("VYBER"), FieldDef::character("POLOZKA", 10),
                      FieldDef::character("VYR_PRIK", 10)},
                     {{Value(false), Value("A"), Value("P1")},
                      {Value(false), Value("B"), Value("P2")},
                      {Value(false), Value("C"), Value("P3")}});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        QString shown, caption;
        quint32 at = 99;
        bool eof = false;
        c.open("DULAN_ZAK_M_ODESL", "XZAK_M", [&](ListVyber* list) {
            toRow(list, 1, 0);
            onNextModal(
                [&](QWidget* w) {
                    auto* dialog = qobject_cast<ZakMHledat*>(w);
                    QApplication::setActiveWindow(w);
                    caption = dialog->caption();
                    shown = dialog->box()->text();
                    dialog->box()->setFocus();
                    dialog->box()->selectAll();
                    QTest::keyClick(dialog->box(), Qt::Key_Backspace);
                    QTest::keyClicks(dialog->box(), k.typed);
                    QTest::keyClick(dialog->box(), Qt::Key_Return);
                },
                [](QWidget* w) { return qobject_cast<ZakMHledat*>(w) != nullptr; });
            click(list, "cmdHledatVyr");
            flushDeletes();
            eof = z.eof();
            at = z.recno();
            clickButton(list, "Mainbtnok1");
        });
        EXPECT_EQ(caption, QStringLiteral("Hledat výrobní příkaz"));
        EXPECT_EQ(shown, QStringLiteral("P2"));
        if (k.recno == 0) {
            EXPECT_TRUE(eof);
        } else {
            EXPECT_FALSE(eof);
            EXPECT_EQ(at, k.recno);
        }
        EXPECT_FALSE(c.set().variable(u"pubVyr_Prik").has_value()) << "released with the list";
        z.goTo(1);
    }
}

TEST(ListVyber, F5InTheProductionOrderColumnOpensTheProductionOrderSearch)
{
    ListCaller c;
    c.make("XZAK_M", {FieldDef::logical("VYBER"), FieldDef::character("VYR_PRIK", 10)},
           {{Value(false), Value("P1")}, {Value(false), Value("P2")}});
    int searches = 0;
    c.open("DULAN_ZAK_M_ODESL", "XZAK_M", [&](ListVyber* list) {
        toRow(list, 0, 1);
        onNextModal(
            [&](QWidget* w) {
                ++searches;
                QApplication::setActiveWindow(w);
                qobject_cast<ZakMHledat*>(w)->box()->setFocus();
                QTest::keyClick(qobject_cast<ZakMHledat*>(w)->box(), Qt::Key_Escape);
            },
            [](QWidget* w) { return qobject_cast<ZakMHledat*>(w) != nullptr; });
        QTest::keyClick(list->grid(), Qt::Key_F5);
        flushDeletes();
        clickButton(list, "Mainbtnok1");
    });
    EXPECT_EQ(searches, 1);
}

// ---- Další informace o DIČ

TEST(ListVyber, DalsiInformaceODicRunsTheVatCheckOnTheNumberInCapitals)
{
    ListCaller c;
    c.make("XPLATCEDIC", numberedFields(3), {{Value("a")}});
    c.set().setVariable("pubDic", Value(" cz25596641 "));
    QStringList asked;
    veld::core::lists::setDicOkCheck([&](const QString& vat, bool noDisplay) {
        asked << vat + (noDisplay ? " quiet" : " shown");
        return QStringLiteral("A");
    });
    c.open("PLATCEDIC", "XPLATCEDIC", [&](ListVyber* list) {
        click(list, "cmdDic");
        clickButton(list, "Mainbtncancel1");
    });
    veld::core::lists::setDicOkCheck({});
    EXPECT_EQ(asked, QStringList({"CZ25596641 shown"}));
    EXPECT_TRUE(c.errors.boxes.calls().isEmpty());
}

// ---- prints

namespace {

QStringList textsOf(const veld::core::report::Document& doc)
{
    QStringList texts;
    for (const auto& page : doc.pages)
        for (const auto& op : page.ops)
            if (op.kind == veld::core::report::DrawOp::Text)
                texts << op.text;
    return texts;
}

void shipLayouts(const QString& programFolder)
{
    QDir(programFolder).mkdir("reports");
    for (const char* name : {"R_STITKY.vlr", "R_FYZKREDIT.vlr"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELD_SOURCE_DIR "/reports/") + name,
                                QDir(programFolder).filePath(QStringLiteral("reports/") + name)));
}

}  // namespace

TEST(ListVyber, StitekPrintsAsManyLabelsAsAskedStraightToThePrinter)
{
    ListCaller c;
    shipLayouts(c.t.dir.path());
    report::RecordingReportOutput output;
    ServiceOverride<report::ReportOutput> printer(output);
    c.make("FIRMY",
           {FieldDef::character("FIRMA", 30), FieldDef::character("ULICE", 30), FieldDef::character("PSC", 6),
            FieldDef::character("MESTO", 20), FieldDef::memo("POZNAMKA")},
           {{Value("Truhlářství Novák"), Value("Dlouhá 5"), Value("60200"), Value("Brno"), Value("x")}});
    c.make("XSTITEK", numberedFields(8), {{Value("1")}});
    c.open("BRIMO_STITEK", "XSTITEK", [&](ListVyber* list) {
        auto* count = qobject_cast<MainTextBox*>(list->extra("txtPocet"));
        count->setFocus();
        count->selectAll();
        QTest::keyClicks(count, "3");
        list->grid()->setFocus();
        click(list, "cmdStitek");
        EXPECT_EQ(c.set().selectedAlias(), QStringLiteral("XSTITEK"));
        EXPECT_FALSE(c.set().isUsed(u"XFIRSTITEK"));
        clickButton(list, "Mainbtnok1");
    });
    EXPECT_EQ(output.directPrints(), 1);
    EXPECT_EQ(output.printRequests(), 0) << "no printer dialog";
    ASSERT_EQ(output.printed().size(), 1u);
    EXPECT_EQ(textsOf(output.printed()[0]).count("Truhlářství Novák"), 3);
    EXPECT_TRUE(textsOf(output.printed()[0]).contains("60200  Brno"));

    // A layout of the data folder's own comes first.
    QFile own(c.data("R_STITKY.vlr"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("[layout]\nformat = 1\ntable = XFIRSTITEK\n\n[item]\nkind = text\nrect = 10 10 50 6\ntext = Vlastní\n");
    own.close();
    EXPECT_EQ(modeLayoutPath("R_STITKY"), c.data("R_STITKY.vlr"));
    EXPECT_EQ(modeLayoutPath("R_FYZKREDIT"), c.t.dir.filePath("reports/R_FYZKREDIT.vlr"));
}

TEST(ListVyber, FyzPrijemPrintsTheDatedRowsAndPutsTheTableBack)
{
    ListCaller c;
    shipLayouts(c.t.dir.path());
    report::RecordingReportOutput output;
    ServiceOverride<report::ReportOutput> printer(output);
    auto& x = c.make("XPOMOBJ",
                     {FieldDef::date("DATUMF"), FieldDef::numeric("MNOZSTVIF", 10, 3),
                      FieldDef::numeric("MNOZSTVI", 10, 3)},
                     {{Value(QDate(2017, 5, 2)), Value(4), Value(5)}, {Value(QDate()), Value(0), Value(7)},
                      {Value(QDate(2017, 6, 3)), Value(9), Value(9)}});
    bool filtered = true;
    quint32 at = 0;
    c.open("DULAN_FYZ_PRIJEM", "XPOMOBJ", [&](ListVyber* list) {
        toRow(list, 1, 0);
        clickButton(list, "cmdPrint");
        filtered = x.hasFilter();
        at = x.recno();
        clickButton(list, "Mainbtnok1");
    });
    ASSERT_EQ(output.previews().size(), 1u);
    EXPECT_EQ(output.previews()[0].kind, report::PreviewKind::Maximised);
    const QStringList texts = textsOf(output.previews()[0].doc);
    EXPECT_TRUE(texts.contains("02.05.17"));
    EXPECT_TRUE(texts.contains("03.06.17"));
    EXPECT_FALSE(texts.contains("7,000"));
    EXPECT_FALSE(filtered);
    EXPECT_EQ(at, 2u);
}

// ---- Výběr další příjemky

TEST(ListVyber, DalsiPrijemkaAppendsTheReceiptsLinesAndKepaClearsTheDiscount)
{
    for (const char* firma : {"Novák", "KEPA"}) {
        SCOPED_TRACE(firma);
        const bool kepa = QLatin1String(firma) == QLatin1String("KEPA");
        ListCaller c;
        c.make("SYS",
               {FieldDef::character("FIRMA", 30), FieldDef::character("PRIJOD", 10),
                FieldDef::character("PRIJDO", 10)},
               {{Value(QString::fromUtf8(firma)), Value("P02"), Value("P03")}});
        c.make("PRIJEMT", {FieldDef::character("DOKLAD", 10), FieldDef::numeric("ID", 5)},
               {{Value("P01"), Value(1)}, {Value("P02"), Value(2)}, {Value("P03"), Value(3)}});
        const FieldList lines = {FieldDef::numeric("ID", 5), FieldDef::character("SKLAD", 5),
                                 FieldDef::memo("POPIS"), FieldDef::numeric("NAK_CENA", 10, 2),
                                 FieldDef::numeric("RABAT", 5, 1)};
        c.make("PRIJEMD", lines,
               {{Value(2), Value("A"), Value("a"), Value(10), Value(3)},
                {Value(3), Value("B"), Value("b"), Value(20), Value(4)},
                {Value(3), Value("C"), Value("c"), Value(30), Value(5)},
                {Value(1), Value("D"), Value("d"), Value(40), Value(6)}});
        FieldList list = lines;
        list.push_back(FieldDef::numeric("NAKUP_ST", 10, 2));
        auto& x = c.make("XPRIJEMD", list, {{Value(9), Value("Z"), Value(""), Value(1), Value(1), Value(1)}});
        c.set().cursor(u"PRIJEMT").goTo(1);
        int shownReceipts = -1;
        c.open("PRIJEM_VYDEJ", "XPRIJEMD", [&](ListVyber* l) {
            onNextModal(
                [&](QWidget* w) {
                    auto* pick = qobject_cast<MainFormListBoxPrivate*>(w);
                    EXPECT_EQ(pick->caption(), QStringLiteral("PRIJEMT"));
                    shownReceipts = pick->grid()->model()->rowCount();
                    pick->grid()->setCurrentIndex(pick->grid()->model()->index(1, 0));
                    clickButton(pick, "Mainbtnok1");
                },
                [](QWidget* w) { return qobject_cast<MainFormListBoxPrivate*>(w) != nullptr; });
            click(l, "cmdPrijemka");
            flushDeletes();
            clickButton(l, "Mainbtnok1");
        });
        EXPECT_EQ(shownReceipts, 2) << "P02 and P03";
        ASSERT_EQ(c.errors.boxes.calls().size(), 1);
        EXPECT_EQ(c.errors.boxes.calls()[0].text,
                  QStringLiteral("Přidat skladové položky z příjemky č. P03 do seznamu pro prodej ?"));
        EXPECT_EQ(c.errors.boxes.calls()[0].title, QStringLiteral("PŘIDÁNÍ SKLADOVÝCH POLOŽEK Z PŘÍJEMKY"));
        Table& t = x.table();
        ASSERT_EQ(t.recordCount(), 3u);
        EXPECT_EQ(t.value(2, u"SKLAD").text().trimmed(), QStringLiteral("B"));
        EXPECT_EQ(t.value(3, u"SKLAD").text().trimmed(), QStringLiteral("C"));
        EXPECT_EQ(t.value(2, u"POPIS"), Value("")) << "memo fields are left out";
        EXPECT_EQ(t.value(2, u"NAKUP_ST"), Value(20));
        EXPECT_EQ(t.value(3, u"NAKUP_ST"), Value(30));
        EXPECT_EQ(t.value(2, u"RABAT"), Value(kepa ? 0 : 4));
        EXPECT_EQ(t.value(3, u"RABAT"), Value(kepa ? 0 : 5));
        EXPECT_EQ(c.set().cursor(u"PRIJEMT").recno(), 1u) << "back on the remembered receipt";
        EXPECT_TRUE(c.set().variable(u"pubPrijemOd").has_value());
    }
}

// ---- poznamka

TEST(Poznamka, CaptionIsTheCallersTextOrPoznamka)
{
    const std::pair<QVariant, const char*> cases[] = {{QVariant(), "Poznámka"},
                                                      {QVariant(QString()), "Poznámka"},
                                                      {QVariant(5), "Poznámka"},
                                                      {QVariant(QStringLiteral("Odpověď")), "Odpověď"}};
    ListCaller c;
    c.make("XDIC", {FieldDef::memo("POZNAMKA")}, {{Value("Platné DIČ")}});
    for (const auto& [given, caption] : cases) {
        QString shown, text;
        int barsWhileOpen = 0;
        const int barsBefore = int(c.t.app->windowMenu().bars().size());
        onNextModal([&](QWidget* w) {
            auto* p = qobject_cast<Poznamka*>(w);
            shown = p->caption();
            text = p->editBox()->toPlainText();
            barsWhileOpen = int(c.t.app->windowMenu().bars().size());
            clickButton(p, "Mainbtnclose_modal1");
        });
        openPoznamka(c.form, c.set(), given, false);
        flushDeletes();
        EXPECT_EQ(shown, QString::fromUtf8(caption));
        EXPECT_EQ(text, QStringLiteral("Platné DIČ"));
        EXPECT_EQ(barsWhileOpen, barsBefore + 1);
        EXPECT_EQ(int(c.t.app->windowMenu().bars().size()), barsBefore) << "its Okno bar goes with it";
    }
}

TEST(Poznamka, ReadOnlyScrollsButDoesNotChangeAndOtherwiseTabIsTyped)
{
    ListCaller c;
    auto& x = c.make("XDIC", {FieldDef::memo("POZNAMKA")}, {{Value("Původní")}});
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly);
        bool isReadOnly = !readOnly;
        onNextModal([&](QWidget* w) {
            auto* p = qobject_cast<Poznamka*>(w);
            QApplication::setActiveWindow(w);
            MainEditBox* box = p->editBox();
            isReadOnly = box->isReadOnly();
            box->setFocus();
            box->moveCursor(QTextCursor::End);
            QTest::keyClicks(box, "X");
            QTest::keyClick(box, Qt::Key_Tab);
            QTest::keyClicks(box, "Y");
            clickButton(p, "Mainbtnclose_modal1");
        });
        openPoznamka(c.form, c.set(), QString(), readOnly);
        flushDeletes();
        EXPECT_EQ(isReadOnly, readOnly);
        x.goTo(1);
        EXPECT_EQ(x.value(u"POZNAMKA"), Value(readOnly ? "Původní" : "PůvodníX\tY"));
    }
}

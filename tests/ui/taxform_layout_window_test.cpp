// The pages of the tax forms as the user sees them in the program on the demo
// folder, each form opened through its "Formuláře" entry: a box is as wide as
// its field's longest value and shows its beginning, a column head stands
// over its column, the months of a year stand evenly, the options of a group
// stand together and take their keys, and every window shows the program's icon.
#include "program_support.h"

#include "ui/framework/mainchoice.h"
#include "ui/framework/mainlabels.h"
#include "ui/framework/mainpageframe.h"
#include "ui/framework/maintextbox.h"
#include "ui/framework/pictures.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QMdiSubWindow>

using namespace veld;
using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;

namespace {

QString text(const char* s) { return QString::fromUtf8(s); }

TaxForm* openTaxForm(const char* entry, const char* window)
{
    if (!chooseMenu(QStringLiteral("Formuláře"), text(entry)))
        return nullptr;
    return qobject_cast<TaxForm*>(openForm(text(window)));
}

void showPage(TaxForm* form, int index)
{
    form->enterPage(index);
    QCoreApplication::processEvents();
}

// Where a widget's content stands across the form: a label's text from its
// left edge, any other widget as wide as it is.
struct Span {
    int left = 0;
    int right = 0;
    bool overlaps(const Span& o) const { return left < o.right && o.left < right; }
};

Span spanOf(QWidget* w, TaxForm* form)
{
    const int x = w->mapTo(form, QPoint()).x();
    if (auto* label = qobject_cast<QLabel*>(w))
        return {x, x + std::min(label->fontMetrics().horizontalAdvance(label->text()), label->width())};
    return {x, x + w->width()};
}

std::string describe(const Span& s) { return std::to_string(s.left) + ".." + std::to_string(s.right); }

// The label with that text on the page; with a box given, the one in the box's row.
QLabel* labelOn(TaxForm* form, int page, const QString& caption, QWidget* sameRow = nullptr)
{
    for (QLabel* l : form->pageFrame()->page(page)->findChildren<QLabel*>()) {
        if (l->text() != caption || !l->isVisible())
            continue;
        if (!sameRow)
            return l;
        const int middle = l->mapTo(form, l->rect().center()).y();
        const int top = sameRow->mapTo(form, QPoint()).y();
        if (middle >= top && middle <= top + sameRow->height())
            return l;
    }
    return nullptr;
}

// A name, an address: the letters of the forms' own values, cut to length.
QString sampleText(int length, bool upper)
{
    QString s;
    while (s.size() < length)
        s += text("Jan Novák - truhlářství, Palackého 1254/18, Kolín, jan.novak@seznam.cz ");
    s.truncate(length);
    return upper ? s.toUpper() : s;
}

// A box as wide as its field takes, its stored text shown from its beginning.
TEST(TaxFormLayoutWindow, BoxesAreAsWideAsTheirFieldsAndShowTheirBeginning)
{
    DemoProgram demo;
    runDemo(demo, [&](MainApplication&) {
        // a screen as wide as an accountant's: the page has room for its boxes
        mainWindow()->showNormal();
        mainWindow()->resize(1600, 1200);
        QCoreApplication::processEvents();
        struct Case {
            const char* entry;
            const char* window;
            int page;
            std::vector<const char*> boxes;
        };
        for (const Case& c : std::vector<Case>{
                 {"Daň z příjmu právnických osob", "danpu", 0, {"pu04", "pu04a", "pu01"}},
                 {"Daň z příjmu právnických osob", "danpu", 1, {"pu06d", "pu07"}},
                 {"Zdravotní pojištění podnikatele", "ZDR", 0, {"D2", "EMAIL", "D1", "D2a"}},
                 {"Přehled o počtu zaměstnanců", "DANZAM", 0, {"d2", "d3", "spravce"}}}) {
            TaxForm* form = openTaxForm(c.entry, c.window);
            ASSERT_NE(form, nullptr) << c.entry;
            showPage(form, c.page);
            for (const char* binding : c.boxes) {
                SCOPED_TRACE(std::string(c.window) + " " + binding);
                auto* box = qobject_cast<MainTextBox*>(form->control(QString::fromLatin1(binding)));
                ASSERT_NE(box, nullptr);
                ASSERT_GT(box->maxLength(), 0);
                ASSERT_LT(box->maxLength(), 100);
                const QFontMetrics metrics(box->font());
                const QString longest = sampleText(box->maxLength(), box->editMask().startsWith(u'!'));
                EXPECT_GE(box->width(), metrics.horizontalAdvance(longest) + 6) << box->maxLength();
                EXPECT_GE(box->width(), metrics.horizontalAdvance(box->text()) + 6) << box->text().toStdString();
                if (!box->hasFocus()) {
                    EXPECT_EQ(box->cursorPosition(), 0) << box->text().toStdString();
                }
            }
            // a window narrower than the page: a long box gives way, keeping the room of a name
            auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
            ASSERT_NE(sub, nullptr);
            sub->showNormal();
            sub->resize(600, sub->height());
            QCoreApplication::processEvents();
            for (const char* binding : c.boxes) {
                auto* box = qobject_cast<MainTextBox*>(form->control(QString::fromLatin1(binding)));
                EXPECT_GE(box->width(), std::min(box->sizeHint().width(),
                                                 box->fontMetrics().horizontalAdvance(QString(32, u'n'))))
                    << binding;
            }
            escIn(form);
        }
    });
}

// A head's text stands over the boxes or row numbers of its column.
TEST(TaxFormLayoutWindow, ColumnHeadsStandOverTheirColumnsAndMonthsStandEvenly)
{
    DemoProgram demo;
    runDemo(demo, [&](MainApplication&) {
        // the row numbers under "měsíc", "M." and "Č.ř."
        struct Numbers {
            const char* entry;
            const char* window;
            int page;
            const char* head;
            std::vector<std::pair<const char*, const char*>> rows;  // the row's box and its number
        };
        for (const Numbers& c : std::vector<Numbers>{
                 {"Vyúčtování daně z příjmu ze závislé činnosti", "danz", 1, "měsíc",
                  {{"vz9", "1"}, {"vz14", "6"}, {"vz20", "12"}}},
                 {"Vyúčtování daně z příjmu ze závislé činnosti", "danz", 2, "M.", {{"vz23a", "1"}}},
                 {"Přehled o počtu zaměstnanců", "DANZAM", 0, "Č.ř.", {{"r1a", "1"}, {"r2a", "2"}}}}) {
            TaxForm* form = openTaxForm(c.entry, c.window);
            ASSERT_NE(form, nullptr) << c.entry;
            showPage(form, c.page);
            QLabel* head = labelOn(form, c.page, text(c.head));
            ASSERT_NE(head, nullptr) << c.head;
            const Span over = spanOf(head, form);
            for (const auto& [binding, number] : c.rows) {
                QWidget* box = form->control(QString::fromLatin1(binding));
                ASSERT_NE(box, nullptr) << binding;
                QLabel* label = labelOn(form, c.page, text(number), box);
                ASSERT_NE(label, nullptr) << binding;
                EXPECT_TRUE(over.overlaps(spanOf(label, form)))
                    << c.head << " " << describe(over) << " over " << number << " " << describe(spanOf(label, form));
                EXPECT_LT(spanOf(label, form).right, box->mapTo(form, QPoint()).x()) << "beside its box";
            }
            escIn(form);
        }
        // the amounts of the legal-person return's lines under "Vyplní v celých Kč"
        TaxForm* danpu = openTaxForm("Daň z příjmu právnických osob", "danpu");
        ASSERT_NE(danpu, nullptr);
        for (const auto& [page, bindings] : std::vector<std::pair<int, std::vector<const char*>>>{
                 {2, {"pull10b", "pull20", "pull62b", "pull70"}},
                 {3, {"pull162b"}},
                 {14, {"pull240", "pull241b"}},
                 {15, {"pull301b"}}}) {
            showPage(danpu, page);
            QLabel* head = labelOn(danpu, page, text("Vyplní v celých Kč"));
            ASSERT_NE(head, nullptr) << page;
            for (const char* binding : bindings) {
                QWidget* amount = danpu->control(QString::fromLatin1(binding));
                ASSERT_NE(amount, nullptr) << binding;
                EXPECT_TRUE(spanOf(head, danpu).overlaps(spanOf(amount, danpu)))
                    << binding << " " << describe(spanOf(amount, danpu)) << " under " << describe(spanOf(head, danpu));
            }
            // the free item's text stands left of its amount, in the line's caption
            for (const char* binding : {"pull10a", "pull62a", "pull162a", "pull240a", "pull241a", "pull301a"})
                if (QWidget* item = danpu->control(QString::fromLatin1(binding), page);
                    item && danpu->pageFrame()->page(page)->isAncestorOf(item)) {
                    EXPECT_LT(spanOf(item, danpu).right, spanOf(head, danpu).left) << binding;
                }
        }
        escIn(danpu);
        // the months of the social overview, evenly apart, each under its number
        TaxForm* soc = openTaxForm("Sociální pojištění podnikatele", "SOC");
        ASSERT_NE(soc, nullptr);
        for (const auto& [page, stem] : std::vector<std::pair<int, const char*>>{{0, "HMES"}, {0, "VMES"}, {4, "UHRZAL"}}) {
            showPage(soc, page);
            std::vector<int> lefts;
            for (int m = 1; m <= 12; ++m) {
                QWidget* month = soc->control(QString::fromLatin1(stem) + QString::number(m));
                ASSERT_NE(month, nullptr) << stem << m;
                lefts.push_back(month->mapTo(soc, QPoint()).x());
            }
            for (size_t m = 2; m < lefts.size(); ++m)
                EXPECT_NEAR(lefts[m] - lefts[m - 1], lefts[1] - lefts[0], 1) << stem << " month " << m + 1;
            EXPECT_GT(lefts[1] - lefts[0], 10) << stem;
        }
        showPage(soc, 0);
        QWidget* first = soc->control(QStringLiteral("HMES1"));
        const int top = first->mapTo(soc, QPoint()).y();
        for (int m = 1; m <= 12; ++m) {
            QWidget* month = soc->control(QStringLiteral("HMES%1").arg(m));
            QLabel* number = nullptr;
            for (QLabel* l : soc->pageFrame()->page(0)->findChildren<QLabel*>())
                if (l->text() == QString::number(m) && l->mapTo(soc, QPoint()).y() < top &&
                    (!number || l->mapTo(soc, QPoint()).y() > number->mapTo(soc, QPoint()).y()))
                    number = l;
            ASSERT_NE(number, nullptr) << m;
            EXPECT_TRUE(spanOf(number, soc).overlaps(spanOf(month, soc))) << m;
        }
        escIn(soc);
    });
}

// The options of a group stand together at its start, beside its caption.
TEST(TaxFormLayoutWindow, TheOptionsOfAGroupStandTogether)
{
    DemoProgram demo;
    runDemo(demo, [&](MainApplication&) {
        struct Case {
            const char* entry;
            const char* window;
            int page;
            const char* binding;
        };
        for (const Case& c : std::vector<Case>{{"Daň z příjmu právnických osob", "danpu", 0, "pu02"},
                                               {"Daň z příjmu právnických osob", "danpu", 1, "pu08"},
                                               {"Sociální pojištění podnikatele", "SOC", 0, "RADOPR"},
                                               {"Zdravotní pojištění podnikatele", "ZDR", 0, "TYP"}}) {
            SCOPED_TRACE(std::string(c.window) + " " + c.binding);
            TaxForm* form = openTaxForm(c.entry, c.window);
            ASSERT_NE(form, nullptr);
            showPage(form, c.page);
            auto* group = qobject_cast<MainOptionGroup*>(form->control(QString::fromLatin1(c.binding)));
            ASSERT_NE(group, nullptr);
            ASSERT_GE(group->buttonCount(), 2);
            EXPECT_LE(group->button(0)->x(), 10);
            for (int k = 1; k < group->buttonCount(); ++k) {
                QWidget* before = group->button(k - 1);
                const int gap = group->button(k)->x() - (before->x() + before->sizeHint().width());
                EXPECT_LE(gap, 24) << "option " << k + 1;
            }
            escIn(form);
        }
    });
}

// Tab into line 08's group, then its keys: the first letters (with Alt too)
// and the arrows choose; leaving keeps a stored answer's case.
TEST(TaxFormLayoutWindow, TheOptionsOfAGroupTakeTheirKeysAndAStoredAnswerKeepsItsCase)
{
    DemoProgram demo;
    runDemo(demo, [&](MainApplication&) {
        TaxForm* form = openTaxForm("Daň z příjmu právnických osob", "danpu");
        ASSERT_NE(form, nullptr);
        showPage(form, 1);
        form->writeBound(QStringLiteral("pu08"), dbf::Value(QStringLiteral("Ano")));
        form->writeBound(QStringLiteral("pu10"), dbf::Value(QStringLiteral("Ne")));
        form->refreshControls();
        auto* adviser = qobject_cast<MainOptionGroup*>(form->control(QStringLiteral("pu08")));
        ASSERT_NE(adviser, nullptr);
        ASSERT_EQ(adviser->value(), 1);
        clickInto(form, "pu07");
        userKey(Qt::Key_Tab);
        ASSERT_TRUE(adviser->isAncestorOf(QApplication::focusWidget()));
        const auto stored = [&](const char* binding) {
            return form->readBoundFresh(QString::fromLatin1(binding)).text().trimmed();
        };
        struct Step {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* answer;
        };
        for (const Step& s : std::vector<Step>{{Qt::Key_N, {}, "ne"},
                                               {Qt::Key_A, {}, "ano"},
                                               {Qt::Key_N, Qt::AltModifier, "ne"},
                                               {Qt::Key_A, Qt::AltModifier, "ano"},
                                               {Qt::Key_Right, {}, "ne"},
                                               {Qt::Key_Left, {}, "ano"},
                                               {Qt::Key_Down, {}, "ne"},
                                               {Qt::Key_Up, {}, "ano"}}) {
            userKey(s.key, s.modifiers);
            EXPECT_EQ(stored("pu08"), text(s.answer)) << s.key << " " << int(s.modifiers);
            EXPECT_EQ(adviser->value(), text(s.answer) == "ano" ? 1 : 2);
            EXPECT_TRUE(adviser->isAncestorOf(QApplication::focusWidget())) << "the focus stays in the group";
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Alt+N opened the menu";
        // Tab through line 10's group, "Ne" chosen: it stays "Ne".
        userKey(Qt::Key_Tab);
        auto* audit = qobject_cast<MainOptionGroup*>(form->control(QStringLiteral("pu10")));
        ASSERT_NE(audit, nullptr);
        ASSERT_TRUE(audit->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(audit->value(), 2);
        userKey(Qt::Key_Tab);
        EXPECT_FALSE(audit->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(form->readBoundFresh(QStringLiteral("pu10")).text().trimmed(), text("Ne"));
        EXPECT_EQ(stored("pu08"), text("ano"));
        escIn(form);
    });
}

// The main window and a form of its work area show the program's own icon.
TEST(TaxFormLayoutWindow, EveryWindowShowsTheProgramsIcon)
{
    DemoProgram demo;
    runDemo(demo, [&](MainApplication&) {
        const QIcon own = QApplication::windowIcon();
        ASSERT_FALSE(own.isNull());
        EXPECT_EQ(mainWindow()->windowIcon().cacheKey(), own.cacheKey());
        TaxForm* form = openTaxForm("Daň z příjmu právnických osob", "danpu");
        ASSERT_NE(form, nullptr);
        auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        ASSERT_NE(sub, nullptr);
        EXPECT_FALSE(sub->windowIcon().isNull());
        EXPECT_EQ(sub->windowIcon().cacheKey(), own.cacheKey());
        // the program's own drawing, not Qt's logo
        EXPECT_EQ(own.pixmap(32, 32).toImage(), programIcon().pixmap(32, 32).toImage());
        escIn(form);
    });
}

}  // namespace

#include "framework_support.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/mainspinner.h"
#include "ui/framework/maintextbox.h"

#include "dbf/field.h"
#include "dbf/table.h"
#include "dbf/tableset.h"

using namespace veld::ui;
using namespace veld::ui::test;

namespace {

struct ChoiceForm : ColumnForm {
    MainOptionGroup* typ = new MainOptionGroup(nullptr, 3);
    MainOptionGroup* radopr = new MainOptionGroup(nullptr, 3);
    MainCheckBox* blokz = new MainCheckBox;
    MainComboBox* urad = new MainComboBox;
    MainSpinner* deti = new MainSpinner;
    MainTextBox* last = new MainTextBox;
    ChoiceForm()
    {
        const QString path = dir.filePath("17dan.dbf");
        {
            auto t = Table::create(path, {FieldDef::character("TYPDAP", 10), FieldDef::numeric("RADOPR", 1),
                                          FieldDef::logical("BLOKZ"), FieldDef::character("D1A", 3),
                                          FieldDef::numeric("DETI", 2)});
            t->append({{0, Value("opravné")}, {1, Value(2)}, {3, Value("452")}, {4, Value(1)}});
        }
        form->tables().use(path, QStringLiteral("_dan"));
        layOut({typ, radopr, blokz, urad, deti, last});
        const char* captions[] = {"řádné", "opravné", "dodatečné"};
        for (int i = 0; i < 3; ++i)
            typ->button(i)->setText(QString::fromUtf8(captions[i]));
        urad->addChoice(QStringLiteral("HLAVNÍ MĚSTO PRAHA"), Value("451"));
        urad->addChoice(QStringLiteral("STŘEDOČESKÝ KRAJ"), Value("452"));
        urad->addChoice(QStringLiteral("JIHOČESKÝ KRAJ"), Value("453"));
        typ->bind("_dan.typdap");
        radopr->bind("_dan.radopr");
        blokz->bind("_dan.blokz");
        urad->bind("_dan.d1a");
        deti->bind("_dan.deti");
        open();
    }
    Value field(const char16_t* name) { return form->tables().cursor(u"_dan").value(QStringView(name)); }
};

QColor windowColour(QWidget* w) { return w->palette().color(QPalette::Window); }

}  // namespace

TEST(FrameworkChoice, OptionGroupDefaultsAndColours)
{
    MainOptionGroup plain;
    EXPECT_EQ(plain.buttonCount(), 2);
    EXPECT_EQ(plain.button(0)->text(), "Option1");
    EXPECT_EQ(plain.value(), 1);

    ChoiceForm f;
    auto* third = f.typ->button(2);
    const QColor before = windowColour(third);
    third->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(windowColour(third), before) << "a third button keeps its colour";
    f.typ->button(0)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(windowColour(f.typ->button(0)), QColor(250, 255, 210));
    f.last->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(windowColour(f.typ->button(0)), QColor(192, 192, 192));
}

TEST(FrameworkChoice, ChoicesAreWrittenAtOnce)
{
    ChoiceForm f;
    EXPECT_EQ(f.typ->value(), 2) << "the stored caption chooses its button";
    EXPECT_EQ(f.radopr->value(), 2);
    EXPECT_EQ(f.urad->currentText(), "STŘEDOČESKÝ KRAJ");
    EXPECT_EQ(f.deti->value(), Decimal(1));

    QTest::mouseClick(f.typ->button(2), Qt::LeftButton);
    EXPECT_EQ(f.field(u"TYPDAP").text().trimmed(), "dodatečné");
    QTest::mouseClick(f.radopr->button(0), Qt::LeftButton);
    EXPECT_EQ(f.field(u"RADOPR"), Value(1));
    f.blokz->click();
    EXPECT_EQ(f.field(u"BLOKZ"), Value(true));
    f.urad->setFocus(Qt::TabFocusReason);
    f.urad->setCurrentIndex(2);
    emit f.urad->activated(2);
    EXPECT_EQ(f.field(u"D1A").text(), "453");
    f.deti->setFocus(Qt::TabFocusReason);
    f.deti->stepBy(2);
    f.last->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.field(u"DETI"), Value(3));
}

// A fill may write the answer in another case than the button's caption.
TEST(FrameworkChoice, AStoredCaptionChoosesItsButtonWhateverItsCase)
{
    ChoiceForm f;
    const std::pair<const char*, int> cases[] = {
        {"OPRAVNÉ", 2}, {"Řádné", 1}, {"dodatečné", 3}, {"", 0}, {"jiné", 0}};
    for (const auto& [stored, chosen] : cases) {
        f.form->tables().cursor(u"_dan").setValue(u"TYPDAP", Value(QString::fromUtf8(stored)));
        f.typ->refresh();
        EXPECT_EQ(f.typ->value(), chosen) << stored;
    }
}

TEST(FrameworkChoice, SpinnerSelectsOnEntryAndIsExact)
{
    ChoiceForm f;
    f.deti->setDecimals(2);
    f.deti->setIncrement(*Decimal::parse("0.1"));
    f.deti->setValue(*Decimal::parse("0.2"));
    f.deti->stepBy(1);
    EXPECT_EQ(f.deti->value(), *Decimal::parse("0.3"));
    EXPECT_EQ(f.deti->text(), "0,30");
    f.last->setFocus(Qt::TabFocusReason);
    f.deti->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.deti->palette().color(QPalette::Base), QColor(250, 255, 210));
}

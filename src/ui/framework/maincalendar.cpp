#include "maincalendar.h"

#include "appcontext.h"
#include "dbf/value.h"
#include "mainform.h"
#include "maintextbox.h"
#include "ui/notice.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>

namespace veld::ui {

using dbf::Value;

// ---- calendar

MainOleDate::MainOleDate(QWidget* parent) : QCalendarWidget(parent)
{
    setObjectName(QStringLiteral("Mainoledate1"));
    hide();
    connect(this, &QCalendarWidget::clicked, this, &MainOleDate::leave);
    connect(this, &QCalendarWidget::activated, this, &MainOleDate::leave);
    // The calendar's focus sits in its inner table: leaving that leaves the calendar.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (isVisible() && old && (old == this || isAncestorOf(old)) && now != this && !(now && isAncestorOf(now)))
            leave();
    });
}

void MainOleDate::leave()
{
    if (m_leaving || !isVisible())
        return;
    m_leaving = true;
    MainForm* form = formOf(this);
    auto* field = form ? qobject_cast<MainTextBox*>(form->controlAt(m_mainField)) : nullptr;
    hide();
    if (field) {
        field->setValue(Value(selectedDate()));
        field->setFocus(Qt::OtherFocusReason);
    }
    m_leaving = false;
}

void MainOleDate::focusOutEvent(QFocusEvent* event)
{
    QCalendarWidget::focusOutEvent(event);
}

void MainOleDate::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        leave();
        return;
    }
    QCalendarWidget::keyPressEvent(event);
}

MainButtonDate::MainButtonDate(QWidget* parent) : MainButton(parent)
{
    look(QString(), QStringLiteral("kalendar.bmp"), QStringLiteral("Zobrazení kalendáře pro výběr datumu"));
    setNoReadOnly(true);
}

void MainButtonDate::classClick()
{
    MainForm* form = formOf(this);
    if (!form)
        return;
    auto* field = qobject_cast<MainTextBox*>(form->controlAt(m_mainField));
    auto* ole = qobject_cast<MainOleDate*>(form->controlAt(m_mainOle));
    if (!ole) {
        // Made by the first click, in the container that MainOle names.
        const qsizetype dot = m_mainOle.lastIndexOf(u'.');
        QWidget* container = dot < 0 ? form : form->controlAt(m_mainOle.left(dot));
        if (!container)
            return;
        ole = new MainOleDate(container);
    }
    QWidget* container = ole->parentWidget();
    if (field) {
        const QPoint at = field->mapTo(container->window(), QPoint(0, 0)) -
                          container->mapTo(container->window(), QPoint(0, 0));
        ole->setGeometry(at.x() + m_mainLeft, at.y() + 23, 167, 179);
        const Value v = field->value();
        if (v.type() == dbf::ValueType::Date && v.date().isValid())
            ole->setSelectedDate(v.date());
    }
    ole->setMainField(m_mainField);
    ole->show();
    ole->raise();
}

// ---- ranges

namespace {

MainLabel* label(const QString& caption, QWidget* parent) { return new MainLabel(caption, parent); }

void refuse(const QString& notice)
{
    CINK();
    showStatus(notice);
}

}  // namespace

MainTextBoxOdDo::MainTextBoxOdDo(QWidget* parent)
    : MainContainer(parent), m_od(new MainTextBox(this)), m_do(new MainTextBox(this))
{
    setObjectName(QStringLiteral("Maintextbox_od_do1"));
    auto* shape = new MainShape(this);
    auto* layout = new QHBoxLayout(shape);
    m_od->setObjectName(QStringLiteral("txtOdData"));
    m_do->setObjectName(QStringLiteral("txtDoData"));
    m_od->setValue(Value(QDate::currentDate()));
    m_do->setValue(Value(QDate::currentDate()));
    auto* b1 = new MainButtonDate(this);
    auto* b2 = new MainButtonDate(this);
    b1->setObjectName(QStringLiteral("Mainbuttondate1"));
    b2->setObjectName(QStringLiteral("Mainbuttondate2"));
    b1->setMainField(QStringLiteral("MainPageframe1.Page2.Maintextbox_od_do1.txtOdData"));
    b2->setMainField(QStringLiteral("MainPageframe1.Page2.Maintextbox_od_do1.txtDoData"));
    b1->setMainOle(QStringLiteral("MainPageframe1.Page2.Mainoledate1"));
    b2->setMainOle(QStringLiteral("MainPageframe1.Page2.Mainoledate1"));
    layout->addWidget(label(QStringLiteral("Od data "), this));
    layout->addWidget(m_od);
    layout->addWidget(b1);
    layout->addWidget(label(QStringLiteral("Do data "), this));
    layout->addWidget(m_do);
    layout->addWidget(b2);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(shape);
    m_do->setValid([this] { return validDo(); });
}

bool MainTextBoxOdDo::validDo()
{
    if (m_do->value().date() < m_od->value().date()) {
        refuse(QStringLiteral("Datum musí být větší než předchozí..."));
        return false;
    }
    return true;
}

MainTextBoxDoklOdDo::MainTextBoxDoklOdDo(QWidget* parent)
    : MainContainer(parent), m_od(new MainTextBox(this)), m_do(new MainTextBox(this))
{
    auto* shape = new MainShape(this);
    auto* layout = new QHBoxLayout(shape);
    m_od->setObjectName(QStringLiteral("txtOd"));
    m_do->setObjectName(QStringLiteral("txtDo"));
    for (MainTextBox* box : {m_od, m_do}) {
        box->setValue(Value(0));
        FieldShape s = box->shape();
        s.decimals = 0;
        s.mask = QStringLiteral("9999999999");
        box->setShape(s);
    }
    layout->addWidget(label(QStringLiteral("Od dokladu"), this));
    layout->addWidget(m_od);
    layout->addWidget(label(QStringLiteral("Do dokladu"), this));
    layout->addWidget(m_do);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(shape);
    m_od->setValid([this] { return validOd(); });
    m_do->setValid([this] { return validDo(); });
}

bool MainTextBoxDoklOdDo::validOd()
{
    if (m_od->value().number() < dbf::Decimal(0)) {
        refuse(QStringLiteral("Vyplňte číslo dokladu..."));
        return false;
    }
    return true;
}

bool MainTextBoxDoklOdDo::validDo()
{
    if (m_do->value().number() < m_od->value().number()) {
        refuse(QStringLiteral("Číslo dokladu musí být větší než předchozí..."));
        return false;
    }
    return true;
}

// ---- list button

MainButtonList::MainButtonList(QWidget* parent) : MainButton(parent) { setText(QStringLiteral("...")); }

void MainButtonList::classClick()
{
    MainForm* form = formOf(this);
    if (!form)
        return;
    const QVariant key = m_searchKey.isEmpty() ? QVariant(false) : form->evaluate(m_searchKey);
    form->setLogNoActivate(true);
    if (m_formList.isEmpty())
        return;
    if (const int n = MainForm::formNumber(m_formList)) {
        MainForm::openForms()[size_t(n - 1)]->bringForward();
        return;
    }
    if (Application* app = Application::instance())
        app->doForm(m_formList, key);
}

}  // namespace veld::ui

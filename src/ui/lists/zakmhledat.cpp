#include "zakmhledat.h"

#include "dbf/tableset.h"
#include "ui/framework/mainlabels.h"
#include "ui/framework/maintextbox.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>

namespace veld::ui {

namespace {
const QString Variable = QStringLiteral("pubVyr_Prik");
}

ZakMHledat::ZakMHledat(QWidget* owner, dbf::TableSet& callerSet) : MainFormModal(owner, &callerSet)
{
    setName(QStringLiteral("zak_m_hledat"));
    setCaption(QStringLiteral("Hledat výrobní příkaz"));
    setBorderStyle(BorderStyle::FixedDialog);
    clearManagedGrids();
    auto* row = new QHBoxLayout(this);
    row->addWidget(new MainLabel(QStringLiteral("Výrobní příkaz"), this));
    m_box = new MainTextBox(this);
    m_box->setObjectName(QStringLiteral("txtVyr_Prik"));
    const std::optional<dbf::Value> v = callerSet.variable(Variable);
    m_box->setValue(v && v->type() == dbf::ValueType::Text ? *v : dbf::Value(QString()));
    row->addWidget(m_box);
    connect(m_box, &MainTextBox::left, this, [this] { take(); });
}

void ZakMHledat::init(const QVariant& parameter)
{
    MainFormModal::init(parameter);
    m_box->setFocus();
}

void ZakMHledat::take()
{
    if (m_cancelled || isReleased())
        return;
    tables().setVariable(Variable, dbf::Value(m_box->text()));
    release();
}

bool ZakMHledat::keyPreview(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        take();
        return true;
    }
    if (plain && event->key() == Qt::Key_Escape)
        m_cancelled = true;
    return MainFormModal::keyPreview(event);
}

void ZakMHledat::closeEvent(QCloseEvent* event)
{
    m_cancelled = true;
    MainFormModal::closeEvent(event);
}

}  // namespace veld::ui

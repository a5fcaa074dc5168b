#include "poznamka.h"

#include "ui/framework/mainbuttons.h"
#include "ui/framework/maineditbox.h"

#include <QVBoxLayout>

namespace veld::ui {

namespace {
const QString Registered = QStringLiteral("Poznámka");
}

Poznamka::Poznamka(QWidget* owner, dbf::TableSet& callerSet, const QVariant& caption, bool readOnly)
    : MainFormModal(owner, &callerSet), m_caption(caption), m_readOnly(readOnly)
{
    setName(QStringLiteral("poznamka"));
    setCaption(Registered);
    clearManagedGrids();
    auto* layout = new QVBoxLayout(this);
    m_edit = new MainEditBox(this);
    m_edit->setObjectName(QStringLiteral("Maineditbox1"));
    m_edit->setTabChangesFocus(false);  // Tab is a character of the note
    m_edit->bind(QStringLiteral("poznamka"));
    layout->addWidget(m_edit, 1);
    auto* close = new MainBtnCloseModal(this);
    close->setObjectName(QStringLiteral("Mainbtnclose_modal1"));
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(520, 360);
}

void Poznamka::init(const QVariant& parameter)
{
    MainFormModal::init(parameter);
    if (m_caption.typeId() == QMetaType::QString && !m_caption.toString().isEmpty())
        setCaption(m_caption.toString());
    if (m_readOnly)
        m_edit->setReadOnly(true);
    m_edit->refresh();
    m_edit->setFocus();
}

void Poznamka::destroyForm()
{
    // The "Okno" entry carries the caption under which the window registered.
    const QString shown = caption();
    setCaption(Registered);
    MainFormModal::destroyForm();
    setCaption(shown);
}

void openPoznamka(QWidget* owner, dbf::TableSet& callerSet, const QVariant& caption, bool readOnly)
{
    (new Poznamka(owner, callerSet, caption, readOnly))->exec();
}

}  // namespace veld::ui

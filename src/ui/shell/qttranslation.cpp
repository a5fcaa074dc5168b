#include "qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace veld::ui::shell {

QtCzechTexts::QtCzechTexts()
{
    if (QCoreApplication::instance() && m_translator.load(QStringLiteral("qtbase_cs"), folder()))
        m_installed = QCoreApplication::installTranslator(&m_translator);
}

QtCzechTexts::~QtCzechTexts()
{
    if (m_installed && QCoreApplication::instance())
        QCoreApplication::removeTranslator(&m_translator);
}

QString QtCzechTexts::folder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

}  // namespace veld::ui::shell

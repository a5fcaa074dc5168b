#include "appcontext.h"

#include "windowmenu.h"

#include <QDir>

namespace veld::ui {

namespace {
Application* g_instance = nullptr;
}

Application::Application()
    : m_programFolder(QDir::currentPath()), m_windowMenu(new WindowMenu(this))
{
    g_instance = this;
}

Application::~Application()
{
    if (g_instance == this)
        g_instance = nullptr;
}

Application* Application::instance() { return g_instance; }

void Application::raiseFormInstanceCount()
{
    ++m_formInstanceCount;
    emit formInstanceCountChanged(m_formInstanceCount);
}

void Application::lowerFormInstanceCount()
{
    if (m_formInstanceCount > 0)
        --m_formInstanceCount;
    emit formInstanceCountChanged(m_formInstanceCount);
}

QString Application::dataPath() const
{
    return QDir(m_programFolder).filePath(m_dataDir);
}

QString Application::settingsFolder() const
{
    return m_iniPath.isEmpty() ? m_programFolder : m_iniPath;
}

}  // namespace veld::ui

#include "windowmenu.h"

#include "mainform.h"

namespace veld::ui {

int WindowMenu::addBar(const QString& prompt, const QString& formName)
{
    int number;
    if (m_bars.empty() || m_bars.back().number < 0)
        number = int(m_bars.size()) + 1;
    else
        number = m_bars.back().number + 1;
    m_bars.push_back({number, prompt, formName});
    emit changed();
    return number;
}

void WindowMenu::addSystemBar(int number, const QString& prompt)
{
    m_bars.push_back({number, prompt, {}});
    emit changed();
}

bool WindowMenu::removeBar(const QString& prompt)
{
    for (auto it = m_bars.rbegin(); it != m_bars.rend(); ++it) {
        if (it->prompt == prompt) {
            m_bars.erase(std::next(it).base());
            emit changed();
            return true;
        }
    }
    return false;
}

void WindowMenu::choose(int index)
{
    if (index < 0 || index >= int(m_bars.size()))
        return;
    const int n = MainForm::formNumber(m_bars[size_t(index)].formName);
    if (n > 0)
        MainForm::openForms()[size_t(n - 1)]->bringForward();
}

}  // namespace veld::ui

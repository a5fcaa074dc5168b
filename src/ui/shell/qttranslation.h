#pragma once
// Qt's own dialogs and buttons (saving a file, printing, page setup, opening
// a table) speak Czech as the rest of the program does: the Czech catalogue
// of Qt's base texts, installed while the object lives.

#include <QTranslator>

namespace veld::ui::shell {

class QtCzechTexts {
public:
    QtCzechTexts();
    ~QtCzechTexts();
    QtCzechTexts(const QtCzechTexts&) = delete;
    QtCzechTexts& operator=(const QtCzechTexts&) = delete;

    // False when the system has no Czech catalogue for Qt (the texts then stay English).
    bool installed() const { return m_installed; }
    // Where the catalogue is looked for.
    static QString folder();

private:
    QTranslator m_translator;
    bool m_installed = false;
};

}  // namespace veld::ui::shell

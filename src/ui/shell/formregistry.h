#pragma once
// The forms oApp.DoForm can open, by name (without regard to case). Each form
// registers a factory that builds it unopened; a name nobody registered is a
// form that is not installed, and its menu entry and list-bar item stay
// disabled.

#include <QString>
#include <QStringList>
#include <functional>

namespace veld::ui {
class MainForm;
}

namespace veld::ui::shell {

using FormFactory = std::function<MainForm*()>;

class FormRegistry {
public:
    static FormRegistry& instance();

    void add(const QString& name, FormFactory factory);
    void remove(const QString& name);
    bool has(const QString& name) const;
    // A new form of that name, not yet started up; null when none is registered.
    MainForm* create(const QString& name) const;
    QStringList names() const;

private:
    struct Entry {
        QString name;  // in capitals
        FormFactory factory;
    };
    std::vector<Entry> m_entries;
};

// Registers a form for the length of a scope (tests).
class ScopedForm {
public:
    ScopedForm(const QString& name, FormFactory factory) : m_name(name)
    {
        FormRegistry::instance().add(name, std::move(factory));
    }
    ~ScopedForm() { FormRegistry::instance().remove(m_name); }
    ScopedForm(const ScopedForm&) = delete;
    ScopedForm& operator=(const ScopedForm&) = delete;

private:
    QString m_name;
};

}  // namespace veld::ui::shell

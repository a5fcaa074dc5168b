#pragma once
// The dialogs "Hledat" and "Výběr": three lines of field, operator and value
// (the condition builder searchclass) that the search operations of the form
// base open over the selected table of the window that opened them.

#include "mainformmodal.h"

#ifndef Q_MOC_RUN
#include "core/search/searchcondition.h"
#endif

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace veld::dbf {
class Table;
}

namespace veld::ui {

class MainTextBox;
class MainButton;

// A table's filter as it stands, to be put back later: its text, or the
// predicate a selection set.
struct FilterState {
    QString text;
    std::function<bool(quint32)> predicate;
    static FilterState of(dbf::TableSet& set, const QString& alias);
    void restore(dbf::TableSet& set, const QString& alias) const;
};

// searchclass: the fields of the table (without general and picture fields),
// the twelve operators and the value of each line.
class SearchClass : public QWidget {
    Q_OBJECT
public:
    SearchClass(const dbf::Table& table, QWidget* parent = nullptr);

    QComboBox* fields(int line) const { return m_fields[size_t(line)]; }
    QComboBox* operators(int line) const { return m_operators[size_t(line)]; }
    MainTextBox* value(int line) const { return m_values[size_t(line)]; }
    QRadioButton* orButton12() const { return m_or12; }
    QRadioButton* orButton23() const { return m_or23; }
    QCheckBox* caseSensitive() const { return m_case; }
    qint64 searchForId() const { return m_searchForId; }
    void setSearchForId(qint64 id) { m_searchForId = id; }

    // Line 0 on the field with the value; every operator list on op.
    void preset(const QString& field, const QString& value, core::SearchOperator op);
    core::SearchRequest request() const;

private:
    void operatorChosen(int line);

    std::array<QComboBox*, 3> m_fields{};
    std::array<QComboBox*, 3> m_operators{};
    std::array<MainTextBox*, 3> m_values{};
    QRadioButton* m_or12 = nullptr;
    QRadioButton* m_or23 = nullptr;
    QCheckBox* m_case = nullptr;
    qint64 m_searchForId = 0;
};

// The two dialogs' common part: the builder, "OK" and "Storno", and putting
// back the record (and for "Výběr" the filter) when the last try found nothing.
class SearchForm : public MainFormModal {
    Q_OBJECT
public:
    SearchForm(QWidget* owner, dbf::TableSet& callerSet, const QString& name, const QString& caption);

    SearchClass* builder() const { return m_builder; }
    MainButton* okButton() const { return m_ok; }
    bool changedFilter() const { return m_changedFilter; }
    // "OK": searches or filters; closes unless the condition met nothing.
    virtual void ok() = 0;

protected:
    void destroyForm() override;
    // The condition met nothing: the message, and the dialog stays open.
    void nothingFound();
    QString alias() const { return m_alias; }
    core::RecordPredicate condition() const;

    QString m_alias;
    quint32 m_recno = 0;
    FilterState m_filter;
    bool m_changedFilter = false;

private:
    SearchClass* m_builder = nullptr;
    MainButton* m_ok = nullptr;
};

class SearchFormHledat : public SearchForm {
    Q_OBJECT
public:
    SearchFormHledat(QWidget* owner, dbf::TableSet& callerSet);
    void ok() override;
};

class SearchFormVyber : public SearchForm {
    Q_OBJECT
public:
    SearchFormVyber(QWidget* owner, dbf::TableSet& callerSet);
    void ok() override;

protected:
    void destroyForm() override;
};

// The search that "Hledat" made last on a table of a set; "Další" continues it.
void rememberSearch(dbf::TableSet& set, const QString& alias, core::RecordPredicate condition);
core::RecordPredicate lastSearch(dbf::TableSet& set, const QString& alias);

inline const QString NothingMatches =
    QStringLiteral("Zadaná podmínka neobsahuje žádný záznam. Prosím, vytvořte platnou podmínku.");

}  // namespace veld::ui

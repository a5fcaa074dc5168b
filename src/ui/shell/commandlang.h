#pragma once
// The command window's little language: it reaches the tables of a set of
// open tables and nothing else. One command per line:
//
//   USE [table [ALIAS name] [ORDER tag] [EXCLUSIVE]]   SELECT alias
//   BROWSE        LIST [fields] [ALL] [FOR cond]       ? expr [, expr ...]
//   EDIT (CHANGE) the selected table in its list and edit forms
//   GO TOP | GO BOTTOM | GO n      SKIP [n]
//   SET FILTER TO [cond]           SET ORDER TO [tag]
//   REPLACE field WITH expr [, field WITH expr ...] [ALL] [FOR cond]
//   APPEND BLANK   DELETE [ALL] [FOR cond]   RECALL [ALL] [FOR cond]   PACK
//
// Keywords may be cut to four letters (REPL, APPE); expressions are those of
// the engine's evaluator over the set (fields, memory variables, functions
// of data). Without ALL or FOR a command acts on the current record. A
// table name without a folder is looked for in the data folder. Errors are
// veld::dbf::Error with a Czech message naming what is wrong.

#include <QString>
#include <QStringList>
#include <functional>

namespace veld::dbf {
class TableSet;
}

namespace veld::ui::shell {

class CommandInterpreter {
public:
    CommandInterpreter(dbf::TableSet& tables, QString dataFolder);

    // BROWSE shows the selected table; without this it is refused.
    void setBrowse(std::function<void()> browse) { m_browse = std::move(browse); }
    // EDIT and CHANGE keep the selected table's records; without this they are refused.
    void setEdit(std::function<void()> edit) { m_edit = std::move(edit); }

    // Runs every line of the text in turn; returns what LIST and ? printed.
    QString run(const QString& text);

private:
    QString runLine(const QString& line);
    QString use(const QString& rest);
    QString list(const QString& rest);
    QString print(const QString& rest);
    void go(const QString& rest);
    void skip(const QString& rest);
    void set(const QString& rest);
    void replace(const QString& rest);
    void append(const QString& rest);
    void markDeleted(const QString& rest, bool deleted);
    void pack();

    dbf::TableSet& m_tables;
    QString m_dataFolder;
    std::function<void()> m_browse;
    std::function<void()> m_edit;
};

}  // namespace veld::ui::shell

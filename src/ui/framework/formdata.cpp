// The window's set of open tables and the bound fields. (Waits for the
// engine's TableSet and Cursor.)
#include "mainform.h"

#include "dbf/error.h"
#include "dbf/field.h"

namespace veld::ui {

struct MainForm::FormData {};

void MainForm::FormDataDeleter::operator()(FormData* data) const { delete data; }

MainForm::~MainForm()
{
    auto& forms = const_cast<std::vector<MainForm*>&>(openForms());
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

void MainForm::openTableSet(dbf::TableSet*) { m_data.reset(new FormData); }
void MainForm::applyLoadSettings() {}
dbf::TableSet& MainForm::tables() { throw dbf::Error(dbf::ErrorKind::NoSuchAlias, QStringLiteral("no tables")); }
bool MainForm::ownsTables() const { return true; }
std::optional<dbf::FieldDef> MainForm::boundField(const QString&) { return std::nullopt; }
dbf::Value MainForm::readBound(const QString&) { return {}; }
void MainForm::writeBound(const QString&, const dbf::Value&) {}
std::optional<dbf::Value> MainForm::lastRecordValue(const QString&) { return std::nullopt; }
std::optional<dbf::Value> MainForm::previousRecordValue(const QString&) { return std::nullopt; }
void MainForm::moveDetailRow(int) {}
QVariant MainForm::evaluate(const QString&) { return {}; }
dbf::TableSet& MainForm::programTables() { throw dbf::Error(dbf::ErrorKind::NoSuchAlias, QStringLiteral("no tables")); }
bool MainForm::pastLastRecord() const { return false; }
void MainForm::goTop() {}
void MainForm::goBottom() {}

}  // namespace veld::ui

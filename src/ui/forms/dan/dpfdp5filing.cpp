#include "dpfdp5filing.h"

#include "core/dpfdp5/dpfdp5.h"
#include "ui/filing/savexml.h"
#include "ui/taxform/taxform.h"

namespace veld::ui::forms {

void writeDpfdp5(TaxForm& form)
{
    saveXmlFileOfForm(&form, QString::fromLatin1(core::dpfdp5::DefaultFileName),
                      [&form](const QString& path) { core::dpfdp5::writeFile(form.tables(), path); });
}

}  // namespace veld::ui::forms

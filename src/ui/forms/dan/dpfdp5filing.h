#pragma once
// The personal return's "XML" button: the filing file DPFDP5 with the return
// and both attachments, through the shared save step. Set as the return's
// writeFiling; lives beside attachment no. 1 because the file carries it.

namespace veld::ui {
class TaxForm;
}

namespace veld::ui::forms {

// Asks for the file ("DANFO.xml" proposed) and writes it from the form's
// year records; a cancelled dialog writes nothing. The focus then goes to
// the close button.
void writeDpfdp5(TaxForm& form);

}  // namespace veld::ui::forms

// The tax forms of the program. A new form adds its line here.
#include "form.h"

#include "core/dan/form.h"
#include "core/dans/form.h"
#include "core/danpu/form.h"
#include "core/danz/form.h"
#include "core/danzam/form.h"
#include "core/dansil/form.h"
#include "core/dpril1/form.h"
#include "core/dpril2/form.h"
#include "core/prilz/form.h"
#include "core/soc/form.h"
#include "core/zdr/form.h"

namespace veld::core::taxform {

const std::vector<const Form*>& registeredForms()
{
    static const std::vector<const Form*> forms = {&dan::form(),   &dpril1::form(), &dpril2::form(),
                                                   &danpu::form(), &soc::form(),    &zdr::form(),
                                                   &danz::form(),   &prilz::form(),  &danzam::form(),
                                                   &dans::form(),   &dansil::form()};
    return forms;
}

}  // namespace veld::core::taxform

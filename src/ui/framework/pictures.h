#pragma once
// The pictures of the framework's buttons, drawn here (no image files): each
// is named as the button tables name it ("close.bmp", "print_modal.bmp").

#include <QIcon>
#include <QString>

namespace veld::ui {

// A null icon for a name we do not draw.
QIcon buttonPicture(const QString& name);
// The program's icon, which every one of its windows shows.
QIcon programIcon();

}  // namespace veld::ui

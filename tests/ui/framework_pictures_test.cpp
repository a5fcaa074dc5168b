// Every picture a button or image of the program names is one we draw: a name
// without a drawing would leave the button blank.
#include "ui/framework/pictures.h"
#include "ui_test_main.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

namespace {

// Picture names handed to look() or to buttonPicture() anywhere in the sources.
QSet<QString> namedPictures()
{
    static const QRegularExpression named(
        QStringLiteral(R"re((?:look\([^;]*?|buttonPicture\()QStringLiteral\("([a-z0-9_]+\.bmp)"\))re"));
    QSet<QString> names;
    QDirIterator it(QStringLiteral(VELD_SOURCE_DIR "/src/ui"), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = named.globalMatch(text); m.hasNext();)
            names.insert(m.next().captured(1));
    }
    return names;
}

TEST(ButtonPictures, EveryNamedPictureIsDrawn)
{
    const QSet<QString> names = namedPictures();
    // the scan itself must see the tax-form toolbar's pictures
    for (const char* known : {"kalkulacka1.bmp", "pouceni.bmp", "predchozi.bmp", "dalsi.bmp", "xml.bmp"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(known))) << known;
    for (const QString& name : names) {
        const QIcon icon = veld::ui::buttonPicture(name);
        EXPECT_FALSE(icon.isNull()) << name.toStdString();
        // drawn, not just an empty transparent square
        const QImage image = icon.pixmap(32, 32).toImage();
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y)
            for (int x = 0; x < image.width() && !inked; ++x)
                inked = qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(inked) << name.toStdString();
    }
}

TEST(ButtonPictures, UnknownNameGivesNoPicture)
{
    EXPECT_TRUE(veld::ui::buttonPicture(QStringLiteral("nothing.bmp")).isNull());
}

}  // namespace

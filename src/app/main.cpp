#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Veld 2017     verze 6.18.1"));
    window.showMaximized();
    return app.exec();
}

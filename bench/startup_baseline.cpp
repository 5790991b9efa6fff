// The least a Qt Widgets program does to show a window of 57 line edits: the baseline for the
// editor's whole-process start-up. Ends after the first turn of the event loop.

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QGridLayout(&window);
    for (int index = 0; index < 57; ++index) {
        auto* field = new QLineEdit(&window);
        field->setText(QString::number(index) + QStringLiteral(".5"));
        layout->addWidget(field, index % 19, index / 19);
    }
    window.show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}

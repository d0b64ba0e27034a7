// floor-qt: the least a Qt 6 Widgets program does to show a window like the calculator's, as
// the floor that Qt sets for the start-up benchmark: a main window of the same size with a
// three-menu bar, a line edit and 23 push buttons at fixed places on a sky-blue client area.
// "7" appends a digit and "с" shows "0", so that the benchmark's click latency has a slot to
// time; the other buttons do nothing.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>

namespace tsifromer::startup {
namespace {

struct Place {
    const char* caption;
    int left, top, width, height;
};

constexpr Place kButtons[] = {
    {"7", 24, 56, 33, 25},    {"8", 64, 56, 33, 25},     {"9", 104, 56, 33, 25},
    {"4", 24, 88, 33, 25},    {"5", 64, 88, 33, 25},     {"6", 104, 88, 33, 25},
    {"1", 24, 120, 33, 25},   {"2", 64, 120, 33, 25},    {"3", 104, 120, 33, 25},
    {"0", 24, 152, 33, 25},   {"с", 104, 152, 33, 25},   {"+", 152, 120, 33, 57},
    {"-", 192, 120, 33, 25},  {"*", 152, 88, 33, 25},    {"/", 192, 88, 33, 25},
    {"sqr", 152, 56, 33, 25}, {"sqrt", 192, 56, 33, 25}, {",", 64, 152, 33, 25},
    {"sin", 232, 56, 33, 25}, {"=", 192, 152, 33, 25},   {"cos", 232, 88, 33, 25},
    {"tg", 232, 120, 33, 25}, {"ctg", 232, 152, 33, 25},
};

int run(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("floor-qt"));

    QMenuBar* bar = window.menuBar();
    bar->addMenu(QStringLiteral("Файл"))
        ->addAction(QStringLiteral("Выход"), &app, &QApplication::quit);
    QMenu* action = bar->addMenu(QStringLiteral("Действие"));
    for (const char* item : {"Сложение", "Вычитание", "Умножение", "Деление", "Квадрат числа",
                             "корень", "sin", "cos", "tg", "ctg"})
        action->addAction(QString::fromUtf8(item));
    bar->addMenu(QStringLiteral("Помощь"))->addAction(QStringLiteral("О программе"));

    auto* client = new QWidget;
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, QColor(166, 202, 240));
    client->setPalette(palette);
    client->setAutoFillBackground(true);
    auto* display = new QLineEdit(client);
    display->setGeometry(24, 24, 241, 21);
    for (const Place& place : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(place.caption), client);
        button->setGeometry(place.left, place.top, place.width, place.height);
        const QString caption = button->text();
        if (caption == QStringLiteral("с"))
            QObject::connect(button, &QPushButton::clicked, display,
                             [display] { display->setText(QStringLiteral("0")); });
        else if (caption == QStringLiteral("7"))
            QObject::connect(button, &QPushButton::clicked, display,
                             [display, caption] { display->setText(display->text() + caption); });
    }
    window.setCentralWidget(client);
    window.move(459, 310);
    window.resize(297, 256);
    window.show();
    return app.exec();
}

}  // namespace
}  // namespace tsifromer::startup

int main(int argc, char** argv) {
    return tsifromer::startup::run(argc, argv);
}

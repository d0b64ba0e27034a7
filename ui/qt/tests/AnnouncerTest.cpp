// What the main window tells a screen reader after each key, wherever the focus is: its
// notification comes into view once per computing key (hidden and shown again, which the
// accessibility bridge passes on as the showing state), named with the display's new text.
#include <QAccessible>
#include <QEvent>
#include <QPushButton>
#include <string>
#include <vector>

#include "ui/qt/Announcer.h"
#include "ui/qt/tests/OpenWindows.h"

namespace tsifromer::testing {
namespace {

// Writes down the name of every announcer each time it comes into view.
class ShowingOfAnnouncers : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<Announcer*>(watched) != nullptr) {
            QAccessibleInterface* object = QAccessible::queryAccessibleInterface(watched);
            shown.push_back(object->role() == QAccessible::Notification
                                ? object->text(QAccessible::Name).toStdString()
                                : "not a notification");
        }
        return false;
    }
    std::vector<std::string> shown;
};

TEST_F(OpenWindows, EachComputedResultIsToldOnceAsANotificationAndNoDigitIs) {
    ShowingOfAnnouncers showing;
    qApp->installEventFilter(&showing);
    struct Press {
        std::string_view caption;
        std::vector<std::string> told;
    };
    // The focus stays on each clicked button; "=" again tells its result again.
    const Press presses[] = {{"1", {}}, {"2", {}},     {"+", {"12"}}, {"3", {}},    {"*", {"15"}},
                             {"2", {}}, {"=", {"30"}}, {"=", {"30"}}, {"с", {"0"}}, {",", {}}};
    for (const Press& press : presses) {
        SCOPED_TRACE(std::string(press.caption));
        showing.shown.clear();
        auto* button = Form1->findChild<QPushButton*>(Q(ButtonRowWithCaption(press.caption).name));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(showing.shown, press.told);
        EXPECT_EQ(QApplication::focusWidget(), button);
    }
    qApp->removeEventFilter(&showing);
}

}  // namespace
}  // namespace tsifromer::testing

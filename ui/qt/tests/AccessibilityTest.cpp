// What assistive technology sees of the windows and the error box: the accessibility tree with
// its names and roles. (The display's announcements need a platform with an accessibility
// bridge: tests/atspi checks them on the real bus.)
#include <QAccessible>
#include <QPushButton>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ui/model/Layout.h"
#include "ui/qt/tests/OpenWindows.h"

namespace tsifromer::testing {
namespace {

struct Expected {
    QString name;
    QAccessible::Role role;
};

// Every named control of both windows, by window and object name ("Form1/Button12"), with what
// the layout tables give it.
std::map<QString, Expected> ExpectedFromTheTables() {
    const auto in = [](const layout::WindowRow& window, std::string_view name) {
        return Q(window.name) + '/' + Q(name);
    };
    using layout::kForm1;
    using layout::kForm2;
    std::map<QString, Expected> expected;
    expected[in(kForm1, kForm1.name)] = {Q(kForm1.caption), QAccessible::Window};
    expected[in(kForm1, layout::kDisplay.name)] = {Q(layout::kDisplay.accessibleName),
                                                   QAccessible::EditableText};
    for (const layout::ButtonRow& row : layout::kForm1Buttons)
        expected[in(kForm1, row.name)] = {Q(row.accessibleName), QAccessible::PushButton};
    for (const layout::MenuRow& row : layout::kForm1Menu)
        expected[in(kForm1, row.name)] = {Q(row.caption), QAccessible::MenuItem};
    expected[in(kForm2, kForm2.name)] = {Q(kForm2.caption), QAccessible::Window};
    for (const layout::LabelRow& row : layout::kForm2Labels)
        expected[in(kForm2, row.name)] = {Q(row.text), QAccessible::StaticText};
    expected[in(kForm2, layout::kForm2Image.name)] = {Q(layout::kForm2Image.accessibleName),
                                                      QAccessible::Graphic};
    expected[in(kForm2, layout::kForm2Button.name)] = {Q(layout::kForm2Button.accessibleName),
                                                       QAccessible::PushButton};
    return expected;
}

struct Node {
    QString objectName;  // with its window's: "Form1/Button12"
    QString name;
    QAccessible::Role role;
    bool focusable;
};

void Walk(QAccessibleInterface* node, const QString& window, std::vector<Node>& nodes,
          int depth = 0) {
    ASSERT_LT(depth, 16) << "the tree loops";
    const QObject* object = node->object();
    nodes.push_back({window + '/' + (object != nullptr ? object->objectName() : QString()),
                     node->text(QAccessible::Name), node->role(), node->state().focusable != 0});
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* child = node->child(i)) Walk(child, window, nodes, depth + 1);
}

std::vector<Node> TreeOf(QWidget* window) {
    std::vector<Node> nodes;
    Walk(QAccessible::queryAccessibleInterface(window), window->objectName(), nodes);
    return nodes;
}

TEST_F(OpenWindows, EveryControlIsSpokenByItsNameFromTheTable) {
    std::vector<Node> nodes = TreeOf(Form1);
    for (Node& node : TreeOf(Form2)) nodes.push_back(node);

    const std::map<QString, Expected> expected = ExpectedFromTheTables();
    std::set<QString> seen;
    int focusable = 0;
    for (const Node& node : nodes) {
        SCOPED_TRACE(node.objectName.toStdString() + " \"" + node.name.toStdString() + "\"");
        if (node.focusable || node.role == QAccessible::MenuItem) {
            focusable += node.focusable;
            EXPECT_FALSE(node.name.trimmed().isEmpty()) << "a control without a name";
            EXPECT_FALSE(node.name.contains('&')) << "an access-key mark is spoken";
        }
        const auto row = expected.find(node.objectName);
        if (row == expected.end()) continue;
        seen.insert(node.objectName);
        EXPECT_EQ(node.name, row->second.name);
        EXPECT_EQ(node.role, row->second.role);
    }
    for (const auto& [objectName, row] : expected)
        EXPECT_EQ(seen.count(objectName), 1u) << objectName.toStdString() << " is not in the tree";
    // The display, the 23 buttons and "ОК"; the menu items are chosen, not focused.
    EXPECT_EQ(focusable, 1 + 23 + 1);
}

// The About picture is decoded only when its window is first shown; assistive technology that
// reads the window before that finds a picture of its size all the same.
TEST_F(OpenWindows, AboutPictureReadsAsAPictureOfItsSizeBeforeItIsShown) {
    const auto read = [] {
        QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(Form2->Image1);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->role(), QAccessible::Graphic);
        EXPECT_EQ(picture->text(QAccessible::Name), Q(layout::kForm2Image.accessibleName));
        ASSERT_NE(picture->imageInterface(), nullptr);
        EXPECT_EQ(picture->imageInterface()->imageSize(), QSize(129, 145));
    };
    ASSERT_FALSE(Form2->isVisible());
    {
        SCOPED_TRACE("hidden, never shown");
        read();
    }
    ShowAbout();
    SCOPED_TRACE("shown");
    read();
    EXPECT_EQ(Form2->Image1->pixmap().size(), QSize(129, 145));
}

TEST_F(OpenWindows, ErrorBoxIsSpokenByItsCaptionTextAndButton) {
    std::vector<Node> nodes;
    QString text;
    const int boxes =
        WithBoxes([] { Form1->findChild<QPushButton*>(QStringLiteral("Button16"))->click(); },
                  [&](QMessageBox& box) {
                      nodes = TreeOf(&box);
                      text = box.text();
                  });
    ASSERT_EQ(boxes, 1);
    std::multiset<std::pair<QString, QAccessible::Role>> spoken;
    for (const Node& node : nodes) {
        if (node.focusable) {
            EXPECT_FALSE(node.name.trimmed().isEmpty()) << "nameless control";
        }
        if (!node.name.isEmpty()) spoken.insert({node.name, node.role});
    }
    // An alert, spoken as it comes up: the caption, then the text.
    EXPECT_EQ(spoken.count({QStringLiteral("Цифромер"), QAccessible::AlertMessage}), 1u);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(spoken.count({text, QAccessible::StaticText}), 1u);
    EXPECT_EQ(spoken.count({QStringLiteral("ОК"), QAccessible::PushButton}), 1u);
}

}  // namespace
}  // namespace tsifromer::testing

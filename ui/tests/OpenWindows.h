// What the window tests share: both windows made as start-up makes them, the main one shown, and
// a way to look at a message box while it is up.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string_view>

#include "engine/Calculator.h"
#include "ui/Application.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace tsifromer::testing {

inline QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class OpenWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        Calculator = {};
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Form1->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    }

    void TearDown() override {
        Application->DestroyForms();
        Form1 = nullptr;
        Form2 = nullptr;
    }

    static void ShowAbout() {
        Form1->N12Click();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    }
};

// Runs the action; each message box that comes up meanwhile is handed to look at and then
// closed with its first button, so that no test hangs on one. Returns how many came up.
inline int WithBoxes(const std::function<void()>& action,
                     const std::function<void(QMessageBox&)>& look) {
    int boxes = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        ++boxes;
        look(*box);
        if (box->buttons().isEmpty())
            box->close();
        else
            box->buttons().front()->click();
    });
    timer.start();
    action();
    return boxes;
}

}  // namespace tsifromer::testing

// Qt's own texts in the windows: Russian from Qt's catalogue where it is installed, English and
// no failure where it is not; the error box's "ОК" either way.
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "ui/qt/Translation.h"
#include "ui/qt/tests/OpenWindows.h"

namespace tsifromer::testing {
namespace {

// The display's context menu as the user sees it: captions without access-key marks or the
// shortcut shown after them.
QStringList ContextMenuCaptions() {
    // The caller owns the menu that createStandardContextMenu() builds. Because it is built anew
    // on each call, its captions follow whichever translator is installed at that moment.
    const std::unique_ptr<QMenu> menu(Form1->LabeledEdit1->createStandardContextMenu());
    QStringList captions;
    // An action text such as "&Undo\tCtrl+Z" is cut at the tab and loses its "&", which leaves
    // "Undo". Separators have no caption and are passed over.
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) captions << action->text().section('\t', 0, 0).remove('&');
    return captions;
}

QString CancelCaption() {
    // The box is never shown. Creating it is enough for Qt to give its standard button a text.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    return buttons.button(QDialogButtonBox::Cancel)->text().remove('&');
}

QStringList ErrorBoxButtons() {
    QStringList captions;
    // The captions are gathered only inside the box handler, so if the click raises no box the
    // list stays empty and the comparison with a single "ОК" fails.
    WithBoxes([] { Form1->findChild<QPushButton*>(QStringLiteral("Button16"))->click(); },
              [&](QMessageBox& box) {
                  for (const QAbstractButton* button : box.buttons()) captions << button->text();
              });
    return captions;
}

const QStringList kEnglishMenu{QStringLiteral("Undo"),      QStringLiteral("Redo"),
                               QStringLiteral("Cut"),       QStringLiteral("Copy"),
                               QStringLiteral("Paste"),     QStringLiteral("Delete"),
                               QStringLiteral("Select All")};

TEST_F(OpenWindows, RussianCatalogueSpeaksForQtsOwnTexts) {
    QTranslator* translator = InstallToolkitTranslation(ToolkitTranslationsFolder());
    if (translator == nullptr)
        GTEST_SKIP() << "Qt's Russian catalogue is not installed in "
                     << ToolkitTranslationsFolder().toStdString()
                     << " (Debian: qt6-translations-l10n)";
    // Collect every text while the translator is installed and compare afterwards, so that a
    // failed expectation cannot leave Russian texts behind for later tests.
    const QStringList russian = ContextMenuCaptions();
    const QString cancel = CancelCaption();
    const QStringList boxButtons = ErrorBoxButtons();
    QCoreApplication::removeTranslator(translator);
    delete translator;

    EXPECT_EQ(russian,
              (QStringList{QStringLiteral("Отменить действие"),
                           QStringLiteral("Повторить действие"), QStringLiteral("Вырезать"),
                           QStringLiteral("Копировать"), QStringLiteral("Вставить"),
                           QStringLiteral("Удалить"), QStringLiteral("Выделить всё")}));
    EXPECT_EQ(cancel, QStringLiteral("Отмена"));
    EXPECT_EQ(boxButtons, QStringList{QStringLiteral("ОК")});
    // Taken away again, Qt speaks English.
    EXPECT_EQ(ContextMenuCaptions(), kEnglishMenu);
}

TEST_F(OpenWindows, MissingOrBrokenCatalogueLeavesQtsEnglish) {
    const QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // A folder without the catalogue and a folder that does not exist must both give null, the
    // same answer as a file that cannot be read.
    EXPECT_EQ(InstallToolkitTranslation(empty.path()), nullptr);
    EXPECT_EQ(InstallToolkitTranslation(empty.filePath(QStringLiteral("absent"))), nullptr);
    const QTemporaryDir broken;
    // The file has the name of Qt's own Russian catalogue but not the contents of one, so finding
    // it is not enough: loading it has to fail.
    QFile garbage(QDir(broken.path()).filePath(QStringLiteral("qtbase_ru.qm")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("no catalogue");
    // Closing writes the buffered bytes out, so the loader below meets the garbage and not an
    // empty file.
    garbage.close();
    EXPECT_EQ(InstallToolkitTranslation(broken.path()), nullptr);
    // After three failed attempts the texts are still English, and the error box keeps its "ОК",
    // which does not depend on the catalogue.
    EXPECT_EQ(ContextMenuCaptions(), kEnglishMenu);
    EXPECT_EQ(CancelCaption(), QStringLiteral("Cancel"));
    EXPECT_EQ(ErrorBoxButtons(), QStringList{QStringLiteral("ОК")});
}

}  // namespace
}  // namespace tsifromer::testing

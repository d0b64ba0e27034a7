#include "ui/qt/Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

namespace tsifromer {

QTranslator* InstallToolkitTranslation(const QString& folder) {
    const QString file = QDir(folder).filePath(QStringLiteral("qtbase_ru.qm"));
    // Checked first: a missing file would make the loader try shorter names in turn.
    if (!QFileInfo(file).isFile() || QCoreApplication::instance() == nullptr) return nullptr;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(file) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

QString ToolkitTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

}  // namespace tsifromer

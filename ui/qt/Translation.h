// Qt's own texts (the display's context menu, any standard button Qt draws) in Russian, the
// interface's language whatever the user's locale.
#pragma once

#include <QString>
#include <QTranslator>

namespace tsifromer {

// The one catalogue qtbase_ru.qm, opened in the folder by its name, with no search through
// locale names. Returns the installed translator, owned by the application, or nullptr where
// the catalogue is missing or unreadable; then Qt's English stays.
QTranslator* InstallToolkitTranslation(const QString& folder);
// Where Qt's catalogues are installed.
QString ToolkitTranslationsFolder();

}  // namespace tsifromer

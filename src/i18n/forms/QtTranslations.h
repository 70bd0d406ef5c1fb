#pragma once
// Qt's own texts — the file dialogs, the buttons of message boxes and questions, the context menus
// of edit fields — in the program's language: German installs Qt's German catalogue (Debian's
// qt6-translations-l10n), English removes it. Without the catalogue Qt stays English.

// Installs or removes the catalogue; true when Qt now speaks the language.
bool ApplyQtTranslations(int language);
